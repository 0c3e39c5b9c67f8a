/*
 * Keeps stages, saved levels and two logs in SQLite tables over a single connection. Open creates
 * the tables if needed and hands back the owning object. Each operation takes m_mutex, prepares
 * its own Statement, binds values in the order of the question marks, and copies results out
 * before returning. The lock is declared before the statement, so the statement is finalised while
 * the lock is still held. SQLite's failures are passed on as engine::Result or engine::Status with
 * its own message text.
 */
#include "tools/server/Database.h"

#include <sqlite3.h>

#include <functional>

namespace server {

namespace {

// A prepared statement whose parameters are bound in order; finalised on every path.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : m_db(db) {
        // A failed prepare leaves a null statement, which ok() and Done report; finalising null
        // does nothing, so the destructor needs no test.
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) m_stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    // Copies are forbidden because two of them would finalise the same statement.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    std::string error() const { return sqlite3_errmsg(m_db); }
    Statement& Bind(const std::string& text) {
        // SQLite numbers parameters from 1, so the counter is raised before use: the first Bind
        // fills the first question mark. SQLITE_TRANSIENT makes SQLite take its own copy, so the
        // caller's string may go away before Step.
        sqlite3_bind_text(m_stmt, ++m_next, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(std::int64_t value) {
        sqlite3_bind_int64(m_stmt, ++m_next, value);
        return *this;
    }
    int Step() { return sqlite3_step(m_stmt); }
    std::string Text(int column) const {
        // Columns count from 0, unlike parameters. The text is fetched before its length, since
        // fetching may convert the value and change its size. SQLite's pointer lasts only until
        // the next step or finalise, hence the copy; an SQL NULL becomes an empty string.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string();
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    int m_next = 0;
};

// Runs a statement that returns no rows, so anything but SQLITE_DONE is a failure. It also reports
// a failed prepare, which is why the writing methods do not test ok() themselves.
engine::Status Done(Statement& s) {
    if (!s.ok()) return engine::Status::Fail(s.error());
    const int rc = s.Step();
    if (rc != SQLITE_DONE) return engine::Status::Fail(s.error());
    return {};
}

// Run at each Open; IF NOT EXISTS leaves existing tables and their rows alone. The upserts in
// SaveStage and SaveMap rely on the primary key on level and the UNIQUE name: without those
// constraints their ON CONFLICT clauses would not prepare.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS stages (
  level INTEGER PRIMARY KEY,
  map_data TEXT NOT NULL,
  is_saved INTEGER NOT NULL DEFAULT 1,
  obs_id TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS saved_maps (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL UNIQUE,
  map_data TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS stage_user_data (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  bundle_id TEXT NOT NULL, app_version TEXT NOT NULL, device_id TEXT NOT NULL,
  stage_num INTEGER NOT NULL, stage_score INTEGER NOT NULL, move_count INTEGER NOT NULL,
  remain_move_count INTEGER NOT NULL, status TEXT NOT NULL,
  received_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS user_first_product (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  stage_num INTEGER NOT NULL, bundle_id TEXT NOT NULL, app_version TEXT NOT NULL, device_id TEXT NOT NULL,
  product_id TEXT NOT NULL, product_price TEXT NOT NULL,
  received_at TEXT NOT NULL DEFAULT (datetime('now'))
);
)";

}  // namespace

engine::Result<std::unique_ptr<Database>> Database::Open(const std::filesystem::path& path) {
    using R = engine::Result<std::unique_ptr<Database>>;
    std::error_code ec;
    // The error code overload does not throw; if the folder could not be made, the open below
    // fails and reports it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    sqlite3* db = nullptr;
    // SQLite usually hands back a handle even when opening fails. The message is read from it
    // first, then it is closed; closing null is harmless.
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return R::Fail("cannot open " + path.string() + ": " + why);
    }
    // Waits up to 2000 ms when another connection holds the file's lock, instead of failing at
    // once.
    sqlite3_busy_timeout(db, 2000);
    char* error = nullptr;
    // SQLite reads the file lazily, so a file that is not a database is normally found out here,
    // not at sqlite3_open. The message belongs to SQLite and is copied before being freed.
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string why = error ? error : "unknown error";
        sqlite3_free(error);
        sqlite3_close(db);
        return R::Fail(path.string() + " is not a server store: " + why);
    }
    // The constructor is private, so make_unique cannot reach it. From here the object owns the
    // connection and closes it.
    return std::unique_ptr<Database>(new Database(db));
}

Database::~Database() { sqlite3_close(m_db); }

// Rows come in rising level order, which the merge in LoadAllStage requires. A stage has no id of
// its own: the id is its level as text, so level 12 has id "12".
engine::Result<std::vector<StageRow>> Database::Stages() {
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "SELECT level, map_data, is_saved, obs_id FROM stages ORDER BY level");
    if (!s.ok()) return engine::Result<std::vector<StageRow>>::Fail(s.error());
    std::vector<StageRow> rows;
    while (s.Step() == SQLITE_ROW)
        rows.push_back({static_cast<int>(s.Int(0)), std::to_string(s.Int(0)), s.Text(1), static_cast<int>(s.Int(2)),
                        s.Text(3)});
    return rows;
}

// Keeps two answers apart: a failed Result when the query cannot be prepared, and a successful
// Result holding an empty optional when no row came back.
engine::Result<std::optional<StageRow>> Database::Stage(int level) {
    using R = engine::Result<std::optional<StageRow>>;
    std::lock_guard lock(m_mutex);
    Statement s(m_db, "SELECT level, map_data, is_saved, obs_id FROM stages WHERE level = ?");
    if (!s.ok()) return R::Fail(s.error());
    s.Bind(std::int64_t{level});
    if (s.Step() != SQLITE_ROW) return std::optional<StageRow>();
    return std::optional<StageRow>(
        StageRow{static_cast<int>(s.Int(0)), std::to_string(s.Int(0)), s.Text(1), static_cast<int>(s.Int(2)), s.Text(3)});
}

// Inserts the stage or, when its level is already there, overwrites text and goal in place;
// `excluded` names the values that were about to be inserted. Both branches set is_saved to 1.
engine::Status Database::SaveStage(int level, const std::string& mapData, const std::string& obsId) {
    std::lock_guard lock(m_mutex);
    Statement s(m_db,
                "INSERT INTO stages (level, map_data, is_saved, obs_id) VALUES (?, ?, 1, ?) "
                "ON CONFLICT(level) DO UPDATE SET map_data = excluded.map_data, is_saved = 1, obs_id = excluded.obs_id");
    s.Bind(std::int64_t{level}).Bind(mapData).Bind(obsId);
    return Done(s);
}

engine::Result<std::vector<SavedMapRow>> Database::SavedMaps(const std::string& search) {
    std::lock_guard lock(m_mutex);
    // The search is text to find, not a pattern: the pattern characters are escaped.
    std::string pattern = "%";
    for (const char c : search) {
        // The backslash is escaped too, as it is the ESCAPE character itself. Searching 50%_a
        // builds %50\%\_a%, and an empty search builds %%, which matches each name.
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    Statement s(m_db, "SELECT id, name, map_data FROM saved_maps WHERE name LIKE ? ESCAPE '\\' ORDER BY id");
    if (!s.ok()) return engine::Result<std::vector<SavedMapRow>>::Fail(s.error());
    s.Bind(pattern);
    std::vector<SavedMapRow> rows;
    while (s.Step() == SQLITE_ROW) rows.push_back({s.Int(0), s.Text(1), s.Text(2)});
    return rows;
}

// When the name exists only map_data changes, so the saved level keeps its id and its place in the
// listing.
engine::Status Database::SaveMap(const std::string& name, const std::string& mapData) {
    std::lock_guard lock(m_mutex);
    Statement s(m_db,
                "INSERT INTO saved_maps (name, map_data) VALUES (?, ?) "
                "ON CONFLICT(name) DO UPDATE SET map_data = excluded.map_data");
    s.Bind(name).Bind(mapData);
    return Done(s);
}

// One DELETE per id. An unknown id adds 0 and a repeated id counts once: with 4 present, {4, 4}
// gives 1 + 0 = 1. An empty list returns 0.
engine::Result<int> Database::DeleteMaps(const std::vector<std::int64_t>& ids) {
    std::lock_guard lock(m_mutex);
    int removed = 0;
    for (const std::int64_t id : ids) {
        Statement s(m_db, "DELETE FROM saved_maps WHERE id = ?");
        s.Bind(id);
        if (auto done = Done(s); !done) return engine::Result<int>::Fail(done.error());
        // Must be read before another statement changes rows on this connection; the lock held
        // here ensures that.
        removed += sqlite3_changes(m_db);
    }
    return removed;
}

// Adds a new row per call, so repeated results are all kept. received_at is left out of the column
// list and takes its default, the current UTC time.
engine::Status Database::AddResultLog(const ResultLogRow& r) {
    std::lock_guard lock(m_mutex);
    Statement s(m_db,
                "INSERT INTO stage_user_data (bundle_id, app_version, device_id, stage_num, stage_score, move_count, "
                "remain_move_count, status) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    s.Bind(r.bundleId).Bind(r.appVersion).Bind(r.deviceId).Bind(r.stageNum).Bind(r.stageScore).Bind(r.moveCount);
    // Continues the same parameter count: these fill the seventh and eighth question marks.
    s.Bind(r.remainMoveCount).Bind(r.status);
    return Done(s);
}

// stage_num comes first in this table, unlike in the result log, and the binds follow that order.
engine::Status Database::AddFirstProduct(const FirstProductRow& r) {
    std::lock_guard lock(m_mutex);
    Statement s(m_db,
                "INSERT INTO user_first_product (stage_num, bundle_id, app_version, device_id, product_id, "
                "product_price) VALUES (?, ?, ?, ?, ?, ?)");
    s.Bind(r.stageNum).Bind(r.bundleId).Bind(r.appVersion).Bind(r.deviceId).Bind(r.productId).Bind(r.productPrice);
    return Done(s);
}

}  // namespace server
