/*
 * Runs the editor scene against a real server process that has its own temporary folder and
 * database, so tests can compare what the editor sent with what was stored. SetUp starts the
 * server and hands its location to HVWWW before the scene loads. Run then parses a script, steps
 * the engine until it ends and returns what it printed. StoredStage and CountRows read the
 * database file directly, without going through the editor.
 */
#pragma once
// The editor scene against the stand-in server on a free port, driven by scripts.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "../shell/ServerTestKit.h"
#include "board/LevelFile.h"
#include "board/LevelFileBoard.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "core/BackManager.h"
#include "core/HVWWW.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "editor/EditorScene.h"
#include "editor/EditorScript.h"
#include "engine/Engine.h"
#include "engine/Localization.h"

namespace editor::testkit {

namespace fs = std::filesystem;
using core::Static;

// Returns an empty string when the database cannot be read, the stage has no row or its text is
// null, so callers check for empty before comparing.
inline std::string StoredStage(const fs::path& db, int level) {
    sqlite3* handle = nullptr;
    std::string text;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT map_data FROM stages WHERE level = ?", -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_int(stmt, 1, level);
            // The column's text belongs to the statement and is gone after sqlite3_finalize, so it
            // is copied while the row is current.
            if (sqlite3_step(stmt) == SQLITE_ROW)
                if (const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) text = t;
        }
        sqlite3_finalize(stmt);
    }
    // A failed open can still leave a handle to release, and closing a null handle does nothing,
    // so this runs in both cases.
    sqlite3_close(handle);
    return text;
}

// Returns -1 when the count cannot be read, which keeps an unreadable table apart from an empty
// one, whose count is 0.
inline int CountRows(const fs::path& db, const char* table) {
    sqlite3* handle = nullptr;
    int n = -1;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // SQL cannot bind a table name as a parameter, so it is joined into the text.
        const std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            n = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(handle);
    return n;
}

// A derived test sets m_language in its constructor, because SetUp applies it before the scene is
// built.
class EditorServerTest : public ::testing::Test {
public:
    // The language the scene is built in; empty: as stored.
    std::string m_language;
protected:
    void SetUp() override {
        core::BackManager::m_activeList.clear();
        // The process id and test name keep tests that run side by side in separate folders.
        dir = fs::temp_directory_path() / ("quenlit-editor-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        db = dir / "server.sqlite3";
        StartServer();
        Static& st = *Static::Instance();
        st.s_saveMapData.clear();
        st.s_selectedLevel = 0;
        if (!m_language.empty()) engine::Localization::Of(e).SetCurrentLanguage(m_language);
        RegisterEditorScene(e);
        ASSERT_TRUE(e.LoadScene(kSceneEditor));
        e.Step();
        e.Step();
    }
    void TearDown() override {
        // The server goes first, since its database lies inside the folder being deleted.
        server.reset();
        fs::remove_all(dir);
    }
    // Tests call this again after stopping the server. The new process opens the same database, so
    // stored stages survive, but its port may differ and the settings are renewed each time.
    void StartServer() {
        server = std::make_unique<::testkit::ServerProcess>(db);
        ASSERT_GT(server->port(), 0) << server->firstLine();
        core::ServerSettings settings = core::ServerSettings::Defaults();
        settings.logServer = server->base();
        core::HVWWW::Instance()->SetSettings(settings);
    }
    // Runs the script's steps to their end; what it printed.
    std::string Run(const std::string& script, int expectedCode = 0) {
        StepTable table;
        AddScreenSteps(table);
        AddToolSteps(table);
        auto lines = ParseScript(script, table);
        EXPECT_TRUE(lines) << lines.error();
        if (!lines) return {};
        std::ostringstream out;
        ScriptRunner run(e, std::move(lines).value(), std::move(table), out);
        run.Install();
        // The script runs across engine frames, so its result is read only once the runner reports
        // its end or the limit is reached.
        EXPECT_TRUE(::testkit::StepUntil(e, [&] { return run.finished(); }, 120)) << out.str();
        EXPECT_EQ(run.exitCode(), expectedCode) << out.str();
        return out.str();
    }
    static const board::MissionSetting& Rules() { return Static::Instance()->s_missionSetting; }
    static std::string BoardText() {
        return board::WriteLevel(board::CaptureLevel(*board::PuzzleManager::Instance(), Rules()));
    }
    core::ObjectManager& Root() { return *core::ObjectManager::Instance(); }

    engine::Engine e;
    fs::path dir, db;
    std::unique_ptr<::testkit::ServerProcess> server;
};

}  // namespace editor::testkit
