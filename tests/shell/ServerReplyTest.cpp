// What the client sends and how it reads what comes back, with the connection replaced
// by a script: the request's printing and envelope, the choice of form encoding, the
// offline path, the chat notice, and every malformed reply shape refused safely.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ServerTestKit.h"
#include "core/Game.h"
#include "core/HVMisc.h"
#include "core/HVWWW.h"
#include "core/Indicator.h"
#include "core/ObjectManager.h"
#include "core/ServerCommands.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace core {
namespace {

using engine::Json;

// Two layers are tested here. The request and reply helpers and the settings loader are called
// directly, with no engine running. The ScriptedServerTest fixture then loads the game scene and
// swaps the HTTP transport for a lambda that records each request in `sent` and returns `answer`.
// Its tests follow one order: set `answer`, post through the game's own calls, let Settle step
// frames until nothing is pending, then look at the callbacks, the overlay and the stored data.
// The offline test skips Settle on purpose, and the closed-screen test puts in a slower transport.
TEST(ServerRequestTest, PrintsProperJsonInKeyOrder) {
    Json request = Json::object();
    request["map_name"] = "say \"hi\" \\ back";
    // 16777217 is 2^24 + 1, so a number that passed through a 32-bit float would print as
    // 16777216.
    request["stage_num"] = 16777217;  // not a whole 32-bit float
    request["status"] = "SUCCESS";
    EXPECT_EQ(PrintRequest(request), R"({"map_name":"say \"hi\" \\ back","stage_num":16777217,"status":"SUCCESS"})");
    const Json form = Envelope(request);
    // The envelope holds one field, map_info, whose value is the Base64 of the printed request.
    // Decoding it must give back the same bytes that PrintRequest produces.
    ASSERT_EQ(form.size(), 1u);
    EXPECT_EQ(HVMisc::DecodeBase64(form["map_info"].get<std::string>()).value(), PrintRequest(request));
    // Text that is not UTF-8 goes with replacement characters instead of stopping.
    request["map_name"] = std::string("\xff\xfe");
    // The bytes ff and fe cannot occur in valid UTF-8. EF BF BD is the UTF-8 form of U+FFFD, the
    // replacement character.
    EXPECT_NE(PrintRequest(request).find("\xEF\xBF\xBD"), std::string::npos);
}

TEST(ServerRequestTest, LevelNumbersTravelAsFourDigits) {
    // Short numbers are padded with zeros on the left, the same form the level resources use, as
    // in Maps/0007 below.
    EXPECT_EQ(LevelName(7), "0007");
    EXPECT_EQ(LevelName(1600), "1600");
}

TEST(ServerRequestTest, ReplyShapes) {
    struct Case {
        const char* what;
        engine::HttpReply text;
        bool ok;
        // Compared only when the reply was accepted, so the -1 in the refused rows is just a
        // filler.
        int status;
    };
    // The refused rows fail one level deeper as they go: no text, text that does not parse, wrong
    // top level, wrong packet, wrong status. 1e300 is a valid JSON number but fits no int, so the
    // range has to be checked before converting. 2.7 is cut to 2 and still accepted: ReadReply
    // judges the shape, and a status other than 0 is left to its caller.
    const std::vector<Case> cases = {
        {"no reply", std::nullopt, false, -1},
        {"not JSON", "<html>busy</html>", false, -1},
        {"not an object", "[1,2]", false, -1},
        {"no result_packet", R"({"map_list":[]})", false, -1},
        {"null result_packet", R"({"result_packet":null})", false, -1},
        {"result_packet not an object", R"({"result_packet":0})", false, -1},
        {"status not a number", R"({"result_packet":{"status":"0"}})", false, -1},
        {"status too large", R"({"result_packet":{"status":1e300}})", false, -1},
        {"success", R"({"result_packet":{"status":0}})", true, 0},
        {"status truncated", R"({"result_packet":{"status":2.7}})", true, 2},
    };
    for (const Case& c : cases) {
        auto reply = ReadReply(c.text);
        EXPECT_EQ(static_cast<bool>(reply), c.ok) << c.what;
        if (reply) {
            EXPECT_EQ(reply.value().status, c.status) << c.what;
        }
    }
}

TEST(ServerSettingsTest, FileReplacesTheDefaultsOrIsRefused) {
    // The process id keeps test processes that run at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("quenlit-settings-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // reads it. Opening it also empties the file, so each write replaces the last.
    const auto write = [&](const std::string& text) { std::ofstream(dir / ServerSettings::kFile) << text; };
    // A directory without a settings file is no error: Load answers with the defaults.
    EXPECT_EQ(ServerSettings::Load(dir / "none").value().logServer, ServerSettings::Defaults().logServer);
    EXPECT_TRUE(ServerSettings::Defaults().chatWebhook.empty()) << "no notice unless set";
    write(R"({"LogServer": "http://127.0.0.1:9999/"})");
    auto loaded = ServerSettings::Load(dir);
    ASSERT_TRUE(loaded);
    // The slash at the end of the setting is dropped on loading, so EditorServer can add
    // "/Quenlit/" without doubling it.
    EXPECT_EQ(loaded.value().logServer, "http://127.0.0.1:9999");
    EXPECT_EQ(loaded.value().EditorServer(), "http://127.0.0.1:9999/Quenlit/");
    // In turn: broken JSON, a value of the wrong type, an unknown key, and an address whose scheme
    // is not http. Each one refuses the whole file instead of falling back to the defaults.
    for (const char* bad : {"{", R"({"LogServer": 5})", R"({"Other": "x"})", R"({"LogServer": "ftp://x"})"}) {
        write(bad);
        EXPECT_FALSE(ServerSettings::Load(dir)) << bad;
    }
    std::filesystem::remove_all(dir);
}

// The game scene with the connection replaced: each post is answered from `answer`.
class ScriptedServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::RegisterGame(e);
        ASSERT_TRUE(e.LoadScene(kSceneGame));
        // Loading takes effect during a step, so this one is needed before a test can reach the
        // scene's ObjectManager and Indicator.
        e.Step();
        engine::HttpClient::Of(e).SetTransport([this](const engine::HttpRequest& request) -> engine::HttpReply {
            // The transport may run away from the test's thread, so recording is locked. Tests
            // that post set `answer` beforehand and read `sent` only after Settle, and so take no
            // lock themselves.
            std::lock_guard lock(mutex);
            sent.push_back(request);
            return answer;
        });
    }
    // Returns at once, without a step, when nothing is pending. A timeout fails the test, but the
    // ASSERT leaves only this helper, not the test body that called it.
    void Settle() { ASSERT_TRUE(testkit::StepUntil(e, [&] { return engine::HttpClient::Of(e).Pending() == 0; })); }

    engine::Engine e;
    std::mutex mutex;
    std::vector<engine::HttpRequest> sent;
    engine::HttpReply answer;
};

TEST_F(ScriptedServerTest, FormEncodingFollowsTheLongestValue) {
    const std::string level = engine::Resources().LoadText("Maps/0007").value();
    // A whole level makes the save's value long, while the request for all stages stays short, so
    // the two posts fall on either side of the limit.
    server::SaveStage(7, level, {});
    server::LoadAllStages([](auto) {});
    Settle();
    ASSERT_EQ(sent.size(), 2u);
    // Requests are told apart by their address, so the order in which they reached the transport
    // does not matter.
    for (const auto& request : sent) {
        ASSERT_EQ(request.fields.size(), 1u);
        EXPECT_EQ(request.fields[0].name, "map_info");
        EXPECT_EQ(request.timeoutSeconds, 10);
        const bool isSave = request.url.ends_with("/Quenlit/save_quenlit_stage");
        EXPECT_EQ(request.multipart, isSave) << request.url;
        // With the line above, this pins both sides of the rule: the save's value is over 256
        // bytes and goes as multipart, the other has at most 256 and does not.
        EXPECT_EQ(request.multipart, request.fields[0].value.size() > 256);
    }
}

TEST_F(ScriptedServerTest, OfflineAnswersBeforeThePostReturns) {
    engine::HttpClient::Of(e).SetReachable(false);
    bool answered = false;
    Indicator* indicator = Indicator::Instance();
    ASSERT_NE(indicator, nullptr);
    // `answered` turns true only if the callback runs and gets an empty list. No frame is stepped
    // before the check, so an answer put off to a later frame would fail.
    ObjectManager::Instance()->LoadData(5, [&](const auto& list) { answered = !list.has_value(); });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(indicator->IsActive()) << "shown and hidden within the call";
    EXPECT_TRUE(sent.empty());
}

TEST_F(ScriptedServerTest, ChatNoticeOnlyWithAWebhookAndNeverLogged) {
    ObjectManager& root = *ObjectManager::Instance();
    root.SendMessageJandi("coins5");
    Settle();
    EXPECT_TRUE(sent.empty()) << "no webhook set: nothing is sent";

    const std::string webhook = "https://chat.invalid/webhook/1234/0123456789abcdef0123456789abcdef";
    ServerSettings settings = ServerSettings::Defaults();
    settings.chatWebhook = webhook;
    HVWWW::Instance()->SetSettings(settings);
    std::vector<std::string> lines;
    // The sink holds `lines` by reference, so it is taken off again before that vector goes out of
    // scope.
    engine::Log::SetSink([&](engine::LogLevel, std::string_view text) { lines.emplace_back(text); });
    answer = std::string(engine::HttpClient::kMaxReplyBytes + 1, 'x');  // a reply it must drop, and not log
    root.SendMessageJandi("0");
    Settle();
    engine::Log::SetSink({});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].url, webhook);
    ASSERT_EQ(sent[0].fields.size(), 1u);
    EXPECT_EQ(sent[0].fields[0].name, "body");
    // The notice is a fixed text followed by the argument, here "0". It travels as plain text in
    // `body`, not as Base64 in map_info.
    EXPECT_EQ(sent[0].fields[0].value, "Quenlit 구글 결제다! 0");
    // Looking for the host alone also catches an address that was logged only in part.
    for (const std::string& line : lines) EXPECT_EQ(line.find("chat.invalid"), std::string::npos) << line;
}

TEST_F(ScriptedServerTest, MalformedStageRepliesChangeNothing) {
    const std::string good = engine::Resources().LoadText("Maps/0002").value();
    // Valid JSON under the expected keys, so it passes the reply's shape checks and has to be
    // stopped by the checks on the level itself.
    const std::string bad = R"({"mapCount":1,"mapData":[{"m_dt":[[[1]]]}]})";
    struct Case {
        const char* what;
        engine::HttpReply reply;
        bool called;  // whether the waiting step hears back (always with nothing)
    };
    const std::vector<Case> cases = {
        {"no reply", std::nullopt, true},
        {"not JSON", "not json at all", true},
        {"no result_packet", R"({"map_list":{}})", true},
        {"null result_packet", R"({"result_packet":null,"map_list":{}})", true},
        {"status not a number", R"({"result_packet":{"status":"0"},"map_list":{}})", true},
        {"status refused", R"({"result_packet":{"status":3}})", true},
        {"map_list of the wrong type", R"({"result_packet":{"status":0},"map_list":[1,2]})", true},
        {"a level failing the checks", R"({"result_packet":{"status":0},"map_list":{"map_data":)" + bad + "}}",
         true},
        {"a huge body", std::string(engine::HttpClient::kMaxReplyBytes + 1, '{'), true},
        {"status 0 without map_list", R"({"result_packet":{"status":0}})", false},
    };
    Static& st = *Static::Instance();
    for (const Case& c : cases) {
        // Set afresh for each row, so a change made by one reply cannot hide in the next.
        st.s_saveMapData = good;
        answer = c.reply;
        int calls = 0;
        bool gotSomething = false;
        ObjectManager::Instance()->LoadData(2, [&](const std::optional<Json>& list) {
            // Counted rather than flagged, so a callback that ran twice for one reply would show.
            ++calls;
            gotSomething = list.has_value();
        });
        // Checked before any step: the overlay is up while the reply is out, and must be down
        // after Settle even in the row where the callback is not called.
        EXPECT_TRUE(Indicator::Instance()->IsActive()) << c.what;
        Settle();
        EXPECT_EQ(calls, c.called ? 1 : 0) << c.what;
        EXPECT_FALSE(gotSomething) << c.what;
        EXPECT_FALSE(Indicator::Instance()->IsActive()) << c.what << ": the overlay is hidden";
        EXPECT_EQ(st.s_saveMapData, good) << c.what;
    }

    // The good shape hands the stage over.
    answer = R"({"result_packet":{"status":0},"map_list":{"map_data":)" + good + "}}";
    std::optional<Json> list;
    ObjectManager::Instance()->LoadData(2, [&](const std::optional<Json>& l) { list = l; });
    Settle();
    ASSERT_TRUE(list.has_value());
    // Compared as parsed JSON, so spacing in the level file makes no difference.
    EXPECT_EQ((*list)["map_data"], Json::parse(good));
}

TEST_F(ScriptedServerTest, AReplyAfterItsScreenClosedTouchesNothing) {
    answer = R"({"result_packet":{"status":0},"map_list":{}})";
    bool called = false;
    // The 100 ms wait keeps the reply out while the scene is changed below, so it arrives when the
    // screen that asked for it is gone.
    engine::HttpClient::Of(e).SetTransport([](const engine::HttpRequest&) -> engine::HttpReply {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return std::string(R"({"result_packet":{"status":0},"map_list":{}})");
    });
    ObjectManager::Instance()->LoadData(2, [&](const auto&) { called = true; });
    ASSERT_TRUE(e.LoadScene("SceneStart"));  // the game scene, its overlay and root go
    e.Step();
    EXPECT_EQ(ObjectManager::Instance(), nullptr);
    Settle();
    EXPECT_TRUE(called) << "the waiting step still hears back, with the overlay gone";
}

}  // namespace
}  // namespace core
