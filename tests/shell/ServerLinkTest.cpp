// The game-server link against the stand-in server program: every command's round
// trip, the two logs read back from the server's store, refusals reported as failures,
// and a server that is down or slow never holding the game up.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ServerTestKit.h"
#include "core/Define.h"
#include "core/Game.h"
#include "core/GameData.h"
#include "core/HVMisc.h"
#include "core/HVWWW.h"
#include "core/ObjectManager.h"
#include "core/ServerCommands.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Http.h"
#include "engine/KeyValueStore.h"
#include "engine/Resources.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using engine::Json;

// Drives the game's server commands against a server process started for each test, and compares
// the answer given to the callback, the rows in the server's SQLite file and the game's own
// records. Each answer fills an optional, and Wait and WaitStatus step frames until it is set.
// Rows, defined here, reads the file through its own read-only connection, gives SQL nulls as
// empty text and returns no rows if the file or the query cannot be opened. The final test, on the
// stage list, needs no server.
std::vector<std::vector<std::string>> Rows(const fs::path& db, const char* sql) {
    sqlite3* handle = nullptr;
    std::vector<std::vector<std::string>> rows;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, so it has to be closed here too.
        sqlite3_close(handle);
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row.emplace_back(text ? text : "");
            }
            rows.push_back(std::move(row));
        }
    }
    // The statement goes before the connection, as sqlite3_close refuses while one is still open.
    // Finalizing a null statement, after a failed prepare, does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return rows;
}

// The text of a shipped level. The result is taken without a check, so n must be from 1 to
// Define::ReleaseMapCount.
std::string Level(int n) {
    return engine::Resources().LoadText("Maps/" + LevelName(n)).value();
}

class ServerLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name give each test a folder of its own, so it starts with
        // an empty store even when others run at the same time.
        dir = fs::temp_directory_path() / ("quenlit-server-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        db = dir / "server.sqlite3";
        server = std::make_unique<testkit::ServerProcess>(db);
        // No port means the server did not start; its first line of output then goes into the
        // failure message.
        ASSERT_GT(server->port(), 0) << server->firstLine();
        ServerSettings settings = ServerSettings::Defaults();
        settings.logServer = server->base();
        // Only the address differs from the default settings, and it must be set before a test
        // sends anything.
        HVWWW::Instance()->SetSettings(settings);
    }
    void TearDown() override {
        // The server goes before the folder, because its database lies inside.
        server.reset();
        fs::remove_all(dir);
    }
    // If no answer comes, the test is marked failed and the caller still gets a failed result
    // instead of reading an empty optional. The answer is moved out but the slot stays set, so
    // reset it before waiting on it again, or the next wait ends at once.
    template <class T>
    engine::Result<T> Wait(std::optional<engine::Result<T>>& slot) {
        EXPECT_TRUE(testkit::StepUntil(e, [&] { return slot.has_value(); }));
        if (!slot) return engine::Result<T>::Fail("no answer");
        return std::move(*slot);
    }
    // The status is copied, so the slot can still be read afterwards, as the tests do for their
    // failure messages.
    engine::Status WaitStatus(std::optional<engine::Status>& slot) {
        EXPECT_TRUE(testkit::StepUntil(e, [&] { return slot.has_value(); }));
        return slot ? *slot : engine::Status::Fail("no answer");
    }

    engine::Engine e;
    fs::path dir, db;
    std::unique_ptr<testkit::ServerProcess> server;
};

TEST_F(ServerLinkTest, LogsReachTheServersStore) {
    core::RegisterGame(e);
    ASSERT_TRUE(e.LoadScene(kSceneGame));
    e.Step();
    ObjectManager& root = *ObjectManager::Instance();
    root.SendResult(7, 12345, 18, 2, "SUCCESS");
    root.SendResult(7, 800, 20, 0, "FAILED");
    root.SendFirstBuyItem(12, "com.tolvane.iap.quenlit.coins5", "1.99");
    root.SendFirstBuyItem(13, "com.tolvane.iap.quenlit.coins10", "2.99");
    // These sends take no callback, so the test waits for the count of pending requests to reach
    // zero before it reads the store.
    ASSERT_TRUE(testkit::StepUntil(e, [&] { return engine::HttpClient::Of(e).Pending() == 0; }));

    std::string device = GameData::Instance()->DeviceId();
    // The server's rows hold the device id without hyphens, so they are taken out before
    // comparing.
    std::erase(device, '-');
    // Descending order puts SUCCESS before FAILED whichever request came first, so the row at
    // index 0 is known.
    const auto results = Rows(db, "SELECT bundle_id, app_version, device_id, stage_num, stage_score, move_count, "
                                  "remain_move_count, status FROM stage_user_data ORDER BY status DESC");
    ASSERT_EQ(results.size(), 2u);  // requests are independent: they may arrive in either order
    EXPECT_EQ(results[0], (std::vector<std::string>{std::string(Define::BundleId), std::string(Define::AppVersion),
                                                    device, "7", "12345", "18", "2", "SUCCESS"}));
    EXPECT_EQ(results[1][7], "FAILED");
    const auto firsts = Rows(db, "SELECT stage_num, product_id, product_price, device_id FROM user_first_product");
    ASSERT_EQ(firsts.size(), 1u) << "the first purchase is logged once";
    EXPECT_EQ(firsts[0], (std::vector<std::string>{"12", "com.tolvane.iap.quenlit.coins5", "1.99", device}));
    // Two calls leave the value at 1: the second purchase is neither sent nor counted.
    EXPECT_EQ(e.store().GetInt(ObjectManager::kBuyProductCountKey), 1);
    EXPECT_FALSE(e.store().HasUnsavedChanges()) << "the marker is saved at once";
}

TEST_F(ServerLinkTest, StagesSaveListAndLoadBack) {
    std::optional<engine::Status> saved;
    server::SaveStage(7, Level(7), [&](engine::Status s) { saved = s; });  // multipart: a whole level
    ASSERT_TRUE(WaitStatus(saved)) << saved->error();

    std::optional<engine::Result<std::vector<server::StageEntry>>> list;
    server::LoadAllStages([&](auto r) { list = std::move(r); });
    auto stages = Wait(list);
    ASSERT_TRUE(stages) << stages.error();
    // Every stage it knows: the shipped ones, and the saved one marked saved.
    ASSERT_EQ(stages.value().size(), static_cast<std::size_t>(Define::ReleaseMapCount));
    // The list comes in level order, so index i holds level i + 1, and level 7 is read at index 6
    // below.
    for (std::size_t i = 0; i < stages.value().size(); ++i) {
        const server::StageEntry& entry = stages.value()[i];
        EXPECT_EQ(entry.level, static_cast<int>(i) + 1);
        EXPECT_EQ(entry.isSaved, entry.level == 7 ? 1 : 0) << entry.level;
    }
    // The id is optional in an entry, so its presence is checked before its text.
    ASSERT_TRUE(stages.value()[6].obsId.has_value());
    EXPECT_FALSE(stages.value()[6].obsId->empty());

    std::optional<engine::Result<Json>> stage;
    server::LoadEditorStage(7, [&](auto r) { stage = std::move(r); });
    auto loaded = Wait(stage);
    ASSERT_TRUE(loaded) << loaded.error();
    // Both sides are compared as parsed JSON, so differences in spacing do not matter.
    EXPECT_EQ(loaded.value()["map_data"], Json::parse(Level(7)));

    // A stage never saved opens as shipped; one neither saved nor shipped has no level
    // yet; one outside the stage list is refused.
    stage.reset();
    server::LoadEditorStage(3, [&](auto r) { stage = std::move(r); });
    loaded = Wait(stage);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded.value()["map_data"], Json::parse(Level(3)));
    stage.reset();
    // 1599 lies within the server's range of 1 to 1600, so the request succeeds, and the absent
    // map_data alone tells that there is no level yet.
    server::LoadEditorStage(1599, [&](auto r) { stage = std::move(r); });
    loaded = Wait(stage);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_FALSE(loaded.value().contains("map_data"));
    EXPECT_EQ(loaded.value()["is_saved"], "0");
    // The two values sit just outside each end of the range. The load's error must carry the
    // server's own text, which shows that the refusal came from there, and a save to the same
    // number has to fail as well.
    for (int outside : {0, 1601}) {
        stage.reset();
        server::LoadEditorStage(outside, [&](auto r) { stage = std::move(r); });
        loaded = Wait(stage);
        ASSERT_FALSE(loaded) << outside;
        EXPECT_NE(loaded.error().find("1 to 1600"), std::string::npos) << "the server's message: " << loaded.error();
        std::optional<engine::Status> saved1601;
        server::SaveStage(outside, Level(1), [&](engine::Status st) { saved1601 = st; });
        EXPECT_FALSE(WaitStatus(saved1601)) << outside;
    }
}

// The stand-in reads "map_info" at every level size in both form encodings (the HTTP
// library's own form reading stops URL-encoded bodies at 8 KB), and a body over its
// limit gets a reply naming the limit.
TEST_F(ServerLinkTest, LevelsOfAnySizeArriveInBothEncodings) {
    // The largest shipped level is searched for, not named, so the test follows changes to the
    // levels. It must exceed 8 KB, or the sizes in question would not be reached.
    std::string largest;
    for (int n = 1; n <= Define::ReleaseMapCount; ++n)
        if (Level(n).size() > largest.size()) largest = Level(n);
    ASSERT_GT(largest.size(), 8u * 1024u);
    // The request is built and posted by hand, so that the same level can be sent in each
    // encoding.
    Json request = Json::object();
    request["map_name"] = "0011";
    request["map_data"] = HVMisc::EncodeBase64(largest);
    // Base64 is applied twice: to the level inside the request, and then to the whole printed
    // request.
    const std::string mapInfo = HVMisc::EncodeBase64(PrintRequest(request));

    httplib::Client client("127.0.0.1", server->port());
    // Base64 text may contain "+", "/" and "=", and an unescaped "+" would be read as a space in a
    // form, so the value has to be encoded.
    auto urlEncoded = client.Post("/Quenlit/save_quenlit_stage", "map_info=" + engine::FormEncode(mapInfo),
                                  "application/x-www-form-urlencoded");
    ASSERT_TRUE(urlEncoded);
    EXPECT_EQ(urlEncoded->status, 200);
    EXPECT_EQ(Json::parse(urlEncoded->body)["result_packet"]["status"], 0) << urlEncoded->body;
    // A second name gives this save a row of its own, so the table shows both encodings. The names
    // 0011 and 0012 are stored as the numbers 11 and 12.
    request["map_name"] = "0012";
    httplib::MultipartFormDataItems items{{"map_info", HVMisc::EncodeBase64(PrintRequest(request)), "", ""}};
    auto multipart = client.Post("/Quenlit/save_quenlit_stage", items);
    ASSERT_TRUE(multipart);
    EXPECT_EQ(Json::parse(multipart->body)["result_packet"]["status"], 0) << multipart->body;
    EXPECT_EQ(Rows(db, "SELECT level FROM stages ORDER BY level"),
              (std::vector<std::vector<std::string>>{{"11"}, {"12"}}));

    // 17 × 1024 × 1024 is 17825792 bytes, just over the limit of 16777216. The refusal must still
    // be JSON in the usual result_packet form, with the 413 status beside it.
    auto tooLarge = client.Post("/Quenlit/save_quenlit_stage", std::string(17u * 1024u * 1024u, 'a'),
                                "application/x-www-form-urlencoded");
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(tooLarge->status, 413);
    const Json refusal = Json::parse(tooLarge->body);
    EXPECT_NE(refusal["result_packet"]["status"], 0);
    EXPECT_NE(refusal["result_packet"]["message"].get<std::string>().find("16777216"), std::string::npos);
}

TEST_F(ServerLinkTest, SavedLevelsSaveSearchAndDelete) {
    for (const char* name : {"big 100% level", "big_one", "other"}) {
        std::optional<engine::Status> saved;
        server::SaveSavedLevel(name, Level(2), [&](engine::Status s) { saved = s; });
        ASSERT_TRUE(WaitStatus(saved)) << name;
    }
    std::optional<engine::Result<std::vector<server::SavedLevel>>> found;
    // With true, the text narrows the list to the names that hold it; with false, further down,
    // all three come back.
    server::LoadSavedLevels(true, "100%", [&](auto r) { found = std::move(r); });
    auto levels = Wait(found);
    ASSERT_TRUE(levels) << levels.error();
    ASSERT_EQ(levels.value().size(), 1u) << "a search is text, not a pattern";
    EXPECT_EQ(levels.value()[0].name, "big 100% level");
    EXPECT_EQ(levels.value()[0].mapData, Json::parse(Level(2)));

    found.reset();
    server::LoadSavedLevels(false, "", [&](auto r) { found = std::move(r); });
    levels = Wait(found);
    ASSERT_TRUE(levels);
    ASSERT_EQ(levels.value().size(), 3u);

    std::optional<engine::Status> deleted;
    // The id is taken from the list the server has just given. The same id is sent again below,
    // when its row is already gone.
    server::DeleteSavedLevel(levels.value()[1].id, [&](engine::Status s) { deleted = s; });
    EXPECT_TRUE(WaitStatus(deleted));
    deleted.reset();
    server::DeleteSavedLevel(levels.value()[1].id, [&](engine::Status s) { deleted = s; });
    EXPECT_FALSE(WaitStatus(deleted)) << "deleting what is not there is reported";
    deleted.reset();
    server::DeleteSavedLevel("1; DROP TABLE saved_maps", [&](engine::Status s) { deleted = s; });
    EXPECT_FALSE(WaitStatus(deleted));
    // Three saved less one deleted leaves two, so the refused deletes changed nothing. Rows gives
    // an empty list for a missing table, so the count also shows that the table is still there.
    EXPECT_EQ(Rows(db, "SELECT name FROM saved_maps ORDER BY id").size(), 2u);
}

TEST_F(ServerLinkTest, RefusedLevelsAreReportedAndNotStored) {
    struct Case {
        const char* what;
        std::string text;
    };
    // The texts fail in different ways: JSON that breaks off, valid JSON with a board of a single
    // cell, and no text at all.
    const std::vector<Case> cases = {
        {"not JSON", "{\"mapCount\": "},
        {"a board of the wrong size", R"({"mapCount":1,"mapData":[{"m_dt":[[[1]]]}]})"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        std::optional<engine::Status> stage, map;
        server::SaveStage(9, c.text, [&](engine::Status s) { stage = s; });
        server::SaveSavedLevel("bad", c.text, [&](engine::Status s) { map = s; });
        // Both saves are under way together, each with its own slot, so it does not matter which
        // answer comes first.
        const engine::Status stageDone = WaitStatus(stage), mapDone = WaitStatus(map);
        EXPECT_FALSE(stageDone) << c.what;
        EXPECT_FALSE(mapDone) << c.what;
        EXPECT_NE(stageDone.error().find("refused"), std::string::npos) << stageDone.error();
    }
    EXPECT_TRUE(Rows(db, "SELECT level FROM stages").empty());
    EXPECT_TRUE(Rows(db, "SELECT id FROM saved_maps").empty());
}

TEST_F(ServerLinkTest, ServerDownOrSlowHoldsNothingUp) {
    core::RegisterGame(e);
    ASSERT_TRUE(e.LoadScene(kSceneGame));
    e.Step();
    ObjectManager& root = *ObjectManager::Instance();

    // Down: the log is lost, nothing else.
    server->Stop();
    // The time covers both posts. SendResult gives no answer to wait for, so only the save is
    // followed to its failure.
    const auto before = std::chrono::steady_clock::now();
    root.SendResult(3, 100, 10, 5, "REPLAY");
    std::optional<engine::Status> saved;
    server::SaveStage(3, Level(3), [&](engine::Status s) { saved = s; });
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(200)) << "posting returns at once";
    EXPECT_FALSE(WaitStatus(saved));

    // Slow: frames go on while the reply is on its way, and it arrives whole.
    httplib::Server slow;
    // The handler runs on a server thread while the test reads the count on its own, hence the
    // atomic.
    std::atomic<int> got{0};
    slow.Post("/Quenlit/load_quenlit_all_stage", [&](const httplib::Request&, httplib::Response& res) {
        // The 0.6 s delay is long against five steps, so the list must still be empty after them.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        ++got;
        res.set_content(R"({"result_packet":{"status":0},"map_list":[{"map_name":"0004","id":"9","is_saved":"1"}]})",
                        "application/json");
    });
    const int port = slow.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { slow.listen_after_bind(); });
    while (!slow.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ServerSettings settings = ServerSettings::Defaults();
    settings.logServer = "http://127.0.0.1:" + std::to_string(port);
    // From here on the commands go to the slow server; the process started in SetUp has been
    // stopped.
    HVWWW::Instance()->SetSettings(settings);

    std::optional<engine::Result<std::vector<server::StageEntry>>> list;
    server::LoadAllStages([&](auto r) { list = std::move(r); });
    const long long frameBefore = e.time().frameCount;
    for (int i = 0; i < 5; ++i) e.Step();
    // Exactly five more frames with the answer still outstanding: no step waited for the reply.
    EXPECT_EQ(e.time().frameCount, frameBefore + 5);
    EXPECT_FALSE(list.has_value());
    auto stages = Wait(list);
    // The server is stopped and its thread joined before the assertions. A failed ASSERT returns
    // from the test, and a std::thread destroyed while still joinable ends the whole program.
    slow.stop();
    serving.join();
    ASSERT_TRUE(stages) << stages.error();
    ASSERT_EQ(stages.value().size(), 1u);
    // The name "0004" in the reply is read as level 4.
    EXPECT_EQ(stages.value()[0].level, 4);
    EXPECT_EQ(got.load(), 1);
}

TEST_F(ServerLinkTest, TheServerStopsCleanlyOnRequest) {
    EXPECT_NE(server->firstLine().find("listening on http://127.0.0.1:"), std::string::npos);
    // TearDown still destroys the server object after this, so destroying one that has already
    // stopped must work.
    EXPECT_EQ(server->Stop(), 0);
}

}  // namespace
}  // namespace core

namespace core {
namespace {

// Uses the same server fixture under a suite name of its own, for the checks on the game's stage
// records.
class StageRecordTest : public ServerLinkTest {};

TEST_F(StageRecordTest, TheSelectedStageIsMarkedOnSuccessOnly) {
    Static& st = *Static::Instance();
    // Levels count from 1 and records from 0, so level 5 is at index 4, and 41 is the first level
    // beyond these 40 records.
    st.s_mapDatas.assign(40, MapData{});
    // No level selected, or one beyond the list: refused without sending.
    for (int level : {0, -3, 41}) {
        std::optional<engine::Status> done;
        server::SaveSelectedStage(level, Level(1), 401, [&](engine::Status s) { done = s; });
        // No frame has been stepped, so the refusal must call back inside SaveSelectedStage
        // itself.
        ASSERT_TRUE(done.has_value()) << level;
        EXPECT_FALSE(*done) << level;
    }
    std::optional<engine::Status> refused;
    // The level number is within the list, so the save is sent and the refusal has to be waited
    // for.
    server::SaveSelectedStage(5, R"({"mapCount":1,"mapData":[{"m_dt":[[[1]]]}]})", 401, [&](engine::Status s) { refused = s; });
    EXPECT_FALSE(WaitStatus(refused));
    EXPECT_EQ(st.s_mapDatas[4].m_isSaved, 0) << "a refused save leaves the record as it was";

    std::optional<engine::Status> saved;
    server::SaveSelectedStage(5, Level(5), 401, [&](engine::Status s) { saved = s; });
    EXPECT_TRUE(WaitStatus(saved));
    EXPECT_EQ(st.s_mapDatas[4].m_isSaved, 1);
    // The number 401 passed with the save is kept in the record as text.
    EXPECT_EQ(st.s_mapDatas[4].m_obsId, "401");

    server->Stop();
    std::optional<engine::Status> down;
    st.s_mapDatas[6] = MapData{};
    server::SaveSelectedStage(7, Level(7), 401, [&](engine::Status s) { down = s; });
    EXPECT_FALSE(WaitStatus(down)) << "no reply is no success";
    EXPECT_EQ(st.s_mapDatas[6].m_isSaved, 0);
}

TEST(StageListTest, EntriesLandOnTheirLevelsWithinTheList) {
    engine::Engine e;
    // The list length of 5 sets how many records there are. Levels 1 and 5 land at indexes 0 and
    // 4, while levels 0 and 6, just outside each end, are dropped. Level 2 has no entry and keeps
    // an empty record, and an absent last field becomes empty text.
    server::ApplyStageList({{1, "a", 1, "401"}, {0, "zero", 1, "9"}, {5, "e", 0, std::nullopt}, {6, "beyond", 1, "7"}},
                           5);
    const auto& records = Static::Instance()->s_mapDatas;
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].m_id, "a");
    EXPECT_EQ(records[0].m_obsId, "401");
    EXPECT_EQ(records[4].m_id, "e");
    EXPECT_TRUE(records[4].m_obsId.empty());
    EXPECT_TRUE(records[1].m_id.empty());
}

}  // namespace
}  // namespace core
