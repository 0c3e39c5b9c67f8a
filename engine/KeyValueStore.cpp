/*
 * Keeps typed key-value entries in memory and mirrors them to an SQLite file. Open reads the whole
 * table once; after that the getters and setters touch only memory, and a change just marks its
 * key. Save hands the marked keys to Commit, which writes them in one transaction and drops the
 * marks only once that has succeeded, so a failed save can be tried again. A SaveGroup holds saves
 * back until the outermost group ends. OpenPlayerStore wraps Open with fallbacks: a fresh file in
 * place of one that cannot be read, or a store without a file.
 */
#include "engine/KeyValueStore.h"

#include <sqlite3.h>

#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/DataFiles.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Bumped when the table layout changes; a newer file is refused rather than misread.
constexpr int kSchemaVersion = 1;
// Another copy of the program holding the file gets this long before a save fails.
constexpr int kBusyTimeoutMs = 500;
// Open puts this text in its error and OpenPlayerStore searches for it to tell a newer file from a
// damaged one, so both must keep using this constant.
constexpr const char* kNewerSchema = " was written by a newer version";

// The stored kind of an entry is the index of its type in KeyValueStore::Value.
enum Kind : int { kInt = 0, kFloat = 1, kText = 2 };

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct ConnectionDeleter {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionDeleter>;

// The text is asked for before its length, because that call may convert the value and the length
// must be that of the converted text. The view is valid only until the statement moves on, so
// callers copy what they keep. NULL gives an empty view.
std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string_view();
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // Every bound text outlives the step that uses it, so SQLite need not copy it.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace

// Members are destroyed in reverse order, so the statements are finalized before the connection
// they belong to is closed; keep db first.
struct KeyValueStore::Database {
    Connection db;
    Statement begin, commit, rollback, upsert, erase, eraseAll;
    std::string lastError;  // of the last Run that failed

    // Prefers the message saved by Run, since later calls on the connection replace SQLite's own.
    // Commit empties lastError at its start so an older failure is not reported again.
    std::string Error(std::string_view what) const {
        return std::string(what) + ": " + (lastError.empty() ? sqlite3_errmsg(db.get()) : lastError);
    }

    // Runs a statement that returns no rows and leaves it ready for the next use.
    bool Run(sqlite3_stmt* statement) {
        int code = sqlite3_step(statement);
        // Copied before the reset below, which can change the connection's current message. A row
        // counts as a failure too, as only SQLITE_DONE is accepted.
        if (code != SQLITE_DONE) lastError = sqlite3_errmsg(db.get());
        sqlite3_reset(statement);
        // Bound text is held by pointer, so the bindings are dropped before the strings behind
        // them can go away.
        sqlite3_clear_bindings(statement);
        return code == SQLITE_DONE;
    }

    Result<Statement> Prepare(std::string_view sql) const {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(db.get(), sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw,
                               nullptr) != SQLITE_OK) {
            return Result<Statement>::Fail(Error("cannot prepare a statement"));
        }
        return Statement(raw);
    }

    // Runs several statements in one string and stops at the first that fails. A transaction begun
    // in that string may then still be open, and the caller has to roll it back.
    Status Exec(const char* sql) const {
        if (sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            return Status::Fail(sqlite3_errmsg(db.get()));
        }
        return {};
    }
};

namespace {

const char* KindName(int kind) {
    switch (kind) {
        case kInt: return "a 32-bit integer";
        case kFloat: return "a number";
        case kText: return "text";
        default: return "an unknown kind";
    }
}

// One row's value by its stored kind, or, when the value is not of that kind, by
// what it holds, with why (empty when the row is as written).
std::pair<KeyValueStore::Value, std::string> DecodeRow(sqlite3_stmt* row) {
    using Value = KeyValueStore::Value;
    const int kind = sqlite3_column_int(row, 1);
    // The type must be read before any conversion of the column, since SQLite leaves it undefined
    // afterwards.
    const int storedType = sqlite3_column_type(row, 2);
    const sqlite3_int64 integer = sqlite3_column_int64(row, 2);
    const bool int32 = storedType == SQLITE_INTEGER && integer >= std::numeric_limits<std::int32_t>::min() &&
                       integer <= std::numeric_limits<std::int32_t>::max();
    switch (kind) {
        case kInt:
            if (int32) return {Value(static_cast<std::int32_t>(integer)), {}};
            break;
        case kFloat:
            // SQLite keeps NaN as NULL.
            if (storedType == SQLITE_NULL) return {Value(std::numeric_limits<float>::quiet_NaN()), {}};
            if (storedType == SQLITE_FLOAT || storedType == SQLITE_INTEGER)
                return {Value(static_cast<float>(sqlite3_column_double(row, 2))), {}};
            break;
        case kText:
            if (storedType == SQLITE_TEXT) return {Value(std::string(ColumnText(row, 2))), {}};
            break;
        default: break;
    }
    // Reached when kind and content disagree. Kind 0 holding 2.5 is read as the float 2.5; kind 0
    // holding 3000000000 does not fit 32 bits and is read as the text "3000000000"; kind 2 holding
    // 7 is read as the integer 7. The reason goes back with the value so that Open can log it.
    const std::string why = std::string("was written as ") + KindName(kind) + " but holds another kind";
    if (int32) return {Value(static_cast<std::int32_t>(integer)), why};
    if (storedType == SQLITE_FLOAT) return {Value(static_cast<float>(sqlite3_column_double(row, 2))), why};
    // Text, a blob, an integer beyond 32 bits or nothing: kept as the text it reads as.
    return {Value(std::string(ColumnText(row, 2))), why};
}

// A newly created database reports 0, which Open takes as a table still to be made.
Result<int> ReadSchemaVersion(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &raw, nullptr) != SQLITE_OK) {
        return Result<int>::Fail(sqlite3_errmsg(db));
    }
    Statement statement(raw);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) return Result<int>::Fail(sqlite3_errmsg(db));
    return sqlite3_column_int(statement.get(), 0);
}

}  // namespace

Result<std::unique_ptr<KeyValueStore>> KeyValueStore::Open(const std::filesystem::path& path) {
    using OpenResult = Result<std::unique_ptr<KeyValueStore>>;
    const std::string where = "store '" + path.string() + "'";

    // A bare file name has no parent, and creating an empty path would be an error. A folder that
    // already exists is not one, so the error code is checked and not the return value.
    if (path.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            return OpenResult::Fail("cannot create the folder of " + where + ": " + error.message());
        }
    }

    auto database = std::make_unique<Database>();
    {
        sqlite3* raw = nullptr;
        int code = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        database->db.reset(raw);  // closed on every path, failed opens included
        if (code != SQLITE_OK) {
            // SQLite hands back a connection even for most failed opens, and it holds the detailed
            // message. Without one, only the general text for the code is available.
            return OpenResult::Fail("cannot open " + where + ": " +
                                    (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code)));
        }
    }
    sqlite3* db = database->db.get();
    sqlite3_extended_result_codes(db, 1);
    // Set before the first read, so that already waits for a lock held by another program.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // The first read of the file is where a file that is not a database shows.
    auto version = ReadSchemaVersion(db);
    if (!version) return OpenResult::Fail("cannot read " + where + ": " + version.error());
    if (version.value() > kSchemaVersion) {
        return OpenResult::Fail(where + kNewerSchema + " (schema " +
                                std::to_string(version.value()) + ")");
    }
    // Rollback journal with a full sync: each save is durable and the folder holds a
    // single file between saves.
    if (auto s = database->Exec("PRAGMA synchronous = FULL"); !s) return OpenResult::Fail(where + ": " + s.error());
    // Two programs may both read version 0. BEGIN IMMEDIATE makes the second wait, and IF NOT
    // EXISTS lets it pass over the table the first one made. The version is set in the same
    // transaction, so a failure leaves neither table nor version behind. The number in the SQL has
    // to match kSchemaVersion.
    if (version.value() < kSchemaVersion) {
        auto created = database->Exec(
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"
            " WITHOUT ROWID;"
            "PRAGMA user_version = 1;"
            "COMMIT;");
        if (!created) {
            // The result is ignored: if BEGIN itself failed there is no transaction to roll back.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return OpenResult::Fail("cannot set up " + where + ": " + created.error());
        }
    }

    struct {
        Statement* target;
        std::string_view sql;
    } const statements[] = {
        {&database->begin, "BEGIN IMMEDIATE"},
        {&database->commit, "COMMIT"},
        {&database->rollback, "ROLLBACK"},
        {&database->upsert, "INSERT OR REPLACE INTO entries(key, kind, value) VALUES(?1, ?2, ?3)"},
        {&database->erase, "DELETE FROM entries WHERE key = ?1"},
        {&database->eraseAll, "DELETE FROM entries"},
    };
    // Has to follow the set-up above, because SQLite checks table and column names while preparing
    // and would refuse these on a file without entries.
    for (const auto& [target, sql] : statements) {
        auto prepared = database->Prepare(sql);
        if (!prepared) return OpenResult::Fail(where + ": " + prepared.error());
        *target = std::move(prepared).value();
    }

    std::unique_ptr<KeyValueStore> store(new KeyValueStore(path, std::move(database)));

    auto select = store->m_database->Prepare("SELECT key, kind, value FROM entries");
    if (!select) return OpenResult::Fail(where + ": " + select.error());
    sqlite3_stmt* row = select.value().get();
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(row)) == SQLITE_ROW) {
        std::string key(ColumnText(row, 0));
        auto value = DecodeRow(row);
        if (!value.second.empty())
            Log::Warning(where, ": entry '", key, "' ", value.second, "; it is read as the value it holds");
        // Entries go straight into the map and not through Set, so loading marks nothing as
        // changed. A row read as another kind therefore stays as it is in the file until its key
        // is set.
        store->m_entries.emplace(std::move(key), std::move(value.first));
    }
    // The loop also ends on an error. Accepting that would pass off a partly read table as the
    // whole store.
    if (code != SQLITE_DONE) return OpenResult::Fail("cannot read " + where + ": " + sqlite3_errmsg(db));
    return store;
}

// The null database is what tells Commit that there is nothing to write to.
std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore({}, nullptr));
}

KeyValueStore::KeyValueStore(std::filesystem::path path, std::unique_ptr<Database> database)
    : m_path(std::move(path)), m_database(std::move(database)) {}

KeyValueStore::~KeyValueStore() = default;

void KeyValueStore::Set(std::string_view key, Value value) {
    auto found = m_entries.find(key);
    if (found == m_entries.end()) {
        m_entries.emplace(std::string(key), std::move(value));
    } else {
        found->second = std::move(value);
    }
    // Only the key is noted; Commit looks up the value it has by then. Ten calls for one key
    // between two saves thus cost one row. Setting an equal value marks the key as well.
    if (m_changed.find(key) == m_changed.end()) m_changed.emplace(key);
}

void KeyValueStore::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
void KeyValueStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void KeyValueStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

// Null both for a missing key and for an entry of another type. Nothing is converted: after
// SetFloat on a key, GetInt on it returns the default. The pointer refers into the map and is
// valid only until the entry changes.
template <class T>
const T* KeyValueStore::Find(std::string_view key) const {
    auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : std::get_if<T>(&found->second);
}

std::int32_t KeyValueStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto* value = Find<std::int32_t>(key);
    return value ? *value : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto* value = Find<float>(key);
    return value ? *value : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto* value = Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

std::optional<KeyValueStore::Kind> KeyValueStore::KindOf(std::string_view key) const {
    auto found = m_entries.find(key);
    if (found == m_entries.end()) return std::nullopt;
    // Relies on the enumerators of Kind standing in the same order as the types in Value.
    return static_cast<Kind>(found->second.index());
}

std::string KeyValueStore::AsText(std::string_view key) const {
    auto found = m_entries.find(key);
    if (found == m_entries.end()) return {};
    return std::visit(
        [](const auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return value;
            } else if constexpr (std::is_same_v<T, float>) {
                // Streaming gives up to six significant digits without trailing zeros, so 0.5
                // reads "0.5" where std::to_string would give "0.500000".
                std::ostringstream out;
                out << value;
                return std::move(out).str();
            } else {
                return std::to_string(value);
            }
        },
        found->second);
}

bool KeyValueStore::HasKey(std::string_view key) const { return m_entries.find(key) != m_entries.end(); }

void KeyValueStore::DeleteKey(std::string_view key) {
    auto found = m_entries.find(key);
    if (found == m_entries.end()) return;
    m_entries.erase(found);
    // A marked key with no entry is how Commit knows to delete the row. A key that was not in the
    // map returned above and marks nothing.
    if (m_changed.find(key) == m_changed.end()) m_changed.emplace(key);
}

void KeyValueStore::DeleteAll() {
    m_entries.clear();
    // Emptying the table covers the earlier marks. Keys set from here on are marked anew and
    // written after the table has been emptied.
    m_changed.clear();
    m_deleteAll = true;
}

Status KeyValueStore::Save() {
    if (m_groupDepth > 0) {
        // Success here means only that the save was noted; a write error comes out of the End of
        // the outermost group.
        m_groupSaveWanted = true;
        return {};
    }
    return Commit();
}

Status KeyValueStore::Commit() {
    if (!HasUnsavedChanges()) return {};
    // A store without a file just forgets its marks, so it no longer counts as having unsaved
    // changes.
    if (!m_database) {
        m_changed.clear();
        m_deleteAll = false;
        return {};
    }

    // The kind numbers are stored in files, so reordering the types in Value would misread
    // existing data. This stops the build instead.
    static_assert(std::is_same_v<std::variant_alternative_t<kInt, Value>, std::int32_t> &&
                  std::is_same_v<std::variant_alternative_t<kFloat, Value>, float> &&
                  std::is_same_v<std::variant_alternative_t<kText, Value>, std::string>);
    Database& database = *m_database;
    database.lastError.clear();
    const std::string where = "cannot save store '" + m_path.string() + "'";
    // A negative limit means none. With a limit of 2, two commits go through and the third fails
    // before it begins, its changes still marked.
    if (m_commitLimit >= 0 && m_commits >= m_commitLimit)
        return Status::Fail(where + ": writing stopped (crash test)");
    // Takes the write lock at once, so another program holding the file shows here, after the busy
    // time-out, and not halfway through the rows.
    if (!database.Run(database.begin.get())) return Status::Fail(database.Error(where));

    auto write = [&]() -> bool {
        // Must run before the rows are written, or it would delete what was set after DeleteAll.
        if (m_deleteAll && !database.Run(database.eraseAll.get())) return false;
        for (const std::string& key : m_changed) {
            auto found = m_entries.find(key);
            if (found == m_entries.end()) {
                BindText(database.erase.get(), 1, key);
                // Deleting a key the file never held, such as one set and removed between saves,
                // affects no row and still succeeds.
                if (!database.Run(database.erase.get())) return false;
                continue;
            }
            sqlite3_stmt* upsert = database.upsert.get();
            BindText(upsert, 1, key);
            sqlite3_bind_int(upsert, 2, static_cast<int>(found->second.index()));
            std::visit(
                [&](const auto& value) {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, std::int32_t>) {
                        sqlite3_bind_int(upsert, 3, value);
                    } else if constexpr (std::is_same_v<T, float>) {
                        // Widening a float to double is exact, so the cast back on loading returns
                        // the same number. NaN is stored as NULL, which DecodeRow turns back into
                        // NaN for this kind.
                        sqlite3_bind_double(upsert, 3, value);
                    } else {
                        BindText(upsert, 3, value);
                    }
                },
                found->second);
            if (!database.Run(upsert)) return false;
        }
        // The commit counts as part of the write, since it can fail too and leave the transaction
        // open.
        return database.Run(database.commit.get());
    };

    if (!write()) {
        // Taken before the rollback, which goes through Run and would replace the message if it
        // failed.
        std::string message = database.Error(where);
        // SQLite rolls back by itself after some errors, such as a full disk. Autocommit is off
        // only while a transaction is still open, and only then is there something to roll back.
        if (!sqlite3_get_autocommit(database.db.get())) database.Run(database.rollback.get());
        return Status::Fail(std::move(message));
    }
    m_changed.clear();
    m_deleteAll = false;
    ++m_commits;
    return {};
}

// Only a pointer to the store is kept, so the store has to outlive the group.
SaveGroup::SaveGroup(KeyValueStore& store) : m_store(&store) { ++store.m_groupDepth; }

SaveGroup::~SaveGroup() {
    // A destructor cannot return the failure, so it is logged. Callers that need to react to it
    // call End themselves, after which this does nothing.
    if (Status ended = End(); !ended) Log::Error(ended.error());
}

Status SaveGroup::End() {
    if (!m_store) return {};
    KeyValueStore& store = *m_store;
    m_store = nullptr;
    // With two groups nested, the inner End takes the depth from 2 to 1 and returns success
    // without writing; the outer one reaches 0 and commits for both.
    if (--store.m_groupDepth > 0) return {};
    // A group in which nobody called Save writes nothing, and its changes stay marked for a later
    // save.
    if (!store.m_groupSaveWanted) return {};
    store.m_groupSaveWanted = false;
    return store.Commit();
}

std::unique_ptr<KeyValueStore> OpenPlayerStore(const std::filesystem::path& path,
                                               std::chrono::system_clock::time_point now) {
    std::error_code ec;
    // Asked before Open, which creates a missing file and would make the answer useless.
    const bool existed = std::filesystem::exists(path, ec);
    auto opened = KeyValueStore::Open(path);
    if (opened) return std::move(opened).value();

    auto inMemory = [&](const std::string& why) {
        Log::Error("the player's store: ", why, "; this run plays on without keeping progress");
        auto store = KeyValueStore::InMemory();
        store->SetNotice("Progress cannot be saved (" + why + "). You can play, but this session's progress will not be kept.");
        return store;
    };
    // Not damage: the file is kept for the version that wrote it.
    if (!existed || opened.error().find(kNewerSchema) != std::string::npos) return inMemory(opened.error());

    Log::Error("the player's store cannot be opened: ", opened.error());
    auto aside = MoveAside(path, "damaged", now);
    if (!aside) return inMemory(aside.error());
    // The journal of the damaged file belongs to it, never to the fresh one.
    const std::filesystem::path journal = path.string() + "-journal";
    // SQLite finds a journal by the database's name plus "-journal". Renaming both alike keeps the
    // pair together and stops the new file from picking up the old journal. A failed rename does
    // not stop the start of a new store.
    if (std::filesystem::exists(journal, ec)) std::filesystem::rename(journal, aside.value().string() + "-journal", ec);
    auto fresh = KeyValueStore::Open(path);
    if (!fresh) return inMemory(fresh.error());
    Log::Error("the player's store was damaged; it is kept as ", aside.value().string(), " and a new one is started");
    std::unique_ptr<KeyValueStore> store = std::move(fresh).value();
    // The notice tells the player what happened, since the new store is otherwise an ordinary,
    // empty one that does save.
    store->SetNotice("Your progress could not be read. The damaged file was kept as " +
                     aside.value().filename().string() + " in " + path.parent_path().string() +
                     ", and a new game was started.");
    return store;
}

}  // namespace engine
