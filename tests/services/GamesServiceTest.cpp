// The games-service link: the start-up sign-in and its stored failure, the sign-in of
// the leaderboard and achievement buttons, reports dropped while signed out and kept
// across runs when signed in, the level achievements, and the guard that answers
// every call that the service leaves unanswered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/Define.h"
#include "engine/GamesStandIn.h"
#include "services/AchieveManager.h"
#include "services/GameCenterManager.h"
#include "services/GamesScreen.h"
#include "tests/services/OnlineFixture.h"

namespace online_test {
namespace {

// Runs the sign-in, the reports and the screens of the game's managers against a games service
// that answers from a JSON script. Install hands that service to the engine, then Start touches
// the manager and gives the sign-in a second to be answered; the tests compare the service's
// counters with the stored failure key. Two tests go below the managers: one uses a service that
// does not answer, to watch the guard's time-out, and one feeds in bad scripts and page tokens.
std::string ReadAll(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using services::AchieveManager;
using services::GameCenterManager;

engine::GamesScript Script(const std::string& json) {
    auto parsed = engine::ParseJson(json);
    EXPECT_TRUE(parsed) << parsed.error();
    auto script = engine::GamesScript::FromJson(parsed.value());
    EXPECT_TRUE(script) << script.error();
    // A refused script has already failed the test through EXPECT; the default script only lets
    // the function return a value.
    return script ? std::move(script).value() : engine::GamesScript{};
}

class GamesTest : public OnlineScene {
protected:
    engine::GamesStandIn& Install(const std::string& json) {
        auto owned = std::make_unique<engine::GamesStandIn>(e, Script(json), dir);
        engine::GamesStandIn& standIn = *owned;
        engine::InstallGamesService(e, std::move(owned));
        return standIn;
    }
    // The fallback of -1 tells a key that was never written from a stored 0 or 1.
    int FailKey() { return e.store().GetInt(GameCenterManager::kFailKey, -1); }
    // Install the service before this call: the start-up sign-in goes out and is answered within
    // the second that runs here.
    void Start() {
        GameCenterManager::Instance()->Touch();
        Seconds(1);
    }
};

TEST_F(GamesTest, StartSignsInUnlessTheLastStartFailed) {
    struct Case {
        int storedFail;
        const char* signIn;
        int requests;
        int failAfter;
        bool signedIn;
    };
    // A stored 0 lets the start ask once, and the key then takes the outcome. A stored 1 holds the
    // start back, so even a service that would agree gets no request and the key stays 1.
    const Case cases[] = {
        {0, "ok", 1, 0, true},
        {0, "fail", 1, 1, false},
        {1, "ok", 0, 1, false},  // no attempt: the player is not asked again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.signIn) + " with GameCenterFail " + std::to_string(c.storedFail));
        // Each case gets its own engine and store, so a failure stored by one cannot decide the
        // next.
        engine::Engine run(Options(dir));
        // The distance of the case from the start of the array is its index, which gives the files
        // case0.db to case2.db.
        auto store = engine::KeyValueStore::Open(dir / ("case" + std::to_string(&c - cases) + ".db"));
        ASSERT_TRUE(store);
        run.SetStore(std::move(store).value());
        // Written before the manager is touched, because its start reads the key to decide whether
        // to sign in.
        run.store().SetInt(GameCenterManager::kFailKey, c.storedFail);
        auto owned = std::make_unique<engine::GamesStandIn>(run, Script(std::string("{\"sign_in\":\"") + c.signIn + "\"}"), "");
        engine::GamesStandIn& standIn = *owned;
        engine::InstallGamesService(run, std::move(owned));
        GameCenterManager::Instance()->Touch();
        run.RunSeconds(1);
        EXPECT_EQ(standIn.SignInRequests(), c.requests);
        EXPECT_EQ(run.store().GetInt(GameCenterManager::kFailKey, -1), c.failAfter);
        EXPECT_EQ(GameCenterManager::Instance()->IsSignedIn(), c.signedIn);
    }
}

TEST_F(GamesTest, TheButtonsSignInAndOnlySuccessClearsTheStoredFailure) {
    struct Case {
        const char* signIn;
        int failAfter;
        int leaderboardScreens;
        int achievementScreens;
    };
    const Case cases[] = {{"ok", 0, 1, 1}, {"fail", 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signIn);
        // The stored failure holds back the start-up sign-in, so the requests counted below come
        // from the buttons.
        e.store().SetInt(GameCenterManager::kFailKey, 1);
        engine::GamesStandIn& standIn = Install(std::string("{\"sign_in\":\"") + c.signIn + "\"}");
        Start();
        EXPECT_EQ(standIn.SignInRequests(), 0);
        // The button signs in first and opens the screen only on success. After a refusal the
        // stored 1 stays and no screen is shown.
        GameCenterManager::Instance()->ShowLeaderBoard();
        Seconds(1);
        EXPECT_EQ(FailKey(), c.failAfter);
        EXPECT_EQ(standIn.LeaderboardScreensShown(), c.leaderboardScreens);
        // After a refusal this second button asks once more instead of relying on the earlier
        // answer, which makes two requests.
        GameCenterManager::Instance()->ShowAchieveMent();
        Seconds(1);
        EXPECT_EQ(standIn.AchievementScreensShown(), c.achievementScreens);
        // Signed in, the second screen opened without a second sign-in.
        EXPECT_EQ(standIn.SignInRequests(), c.failAfter == 0 ? 1 : 2);
    }
}

TEST_F(GamesTest, ReportsWhileSignedOutAreDroppedAndSignedInOnesOutliveTheRun) {
    // The list is used in order: the start-up sign-in fails, and the next one, made by the
    // achievement button, succeeds.
    engine::GamesStandIn& standIn = Install(R"({"sign_in": ["fail", "ok"]})");
    Start();
    GameCenterManager& manager = *GameCenterManager::Instance();
    manager.ReportLeaderboard(core::Define::LEADER_BOARD_LEVEL, 12);
    manager.ProgressAchievement(core::Define::ACHIEVEMENT_LEVEL_IDS[0]);
    Seconds(1);
    EXPECT_TRUE(standIn.Reports().empty());
    // A dropped report leaves nothing behind, not even an empty state file that a later run would
    // read.
    EXPECT_FALSE(fs::exists(dir / engine::GamesStandIn::kStateFile));

    manager.ShowAchieveMent();  // signs in
    Seconds(1);
    ASSERT_TRUE(manager.IsSignedIn());
    manager.ReportLeaderboard(core::Define::LEADER_BOARD_LEVEL, 12);
    manager.ReportLeaderboard(core::Define::LEADER_BOARD_LEVEL, 9);  // a worse one keeps the best
    manager.ProgressAchievement(core::Define::ACHIEVEMENT_LEVEL_IDS[0]);
    Seconds(1);
    // The worse score counts as a report like the others; it is only the kept score that ignores
    // it and stays at 12.
    EXPECT_EQ(standIn.Reports().size(), 3u);
    EXPECT_EQ(standIn.ReportedScore(core::Define::LEADER_BOARD_LEVEL), 12);

    engine::GamesStandIn next(e, {}, dir);
    EXPECT_EQ(next.ReportedScore(core::Define::LEADER_BOARD_LEVEL), 12);
    EXPECT_EQ(next.AchievementProgress(core::Define::ACHIEVEMENT_LEVEL_IDS[0]), 100);
}

TEST_F(GamesTest, AnUnreadableStateFileIsKeptAsideNotOverwritten) {
    { std::ofstream(dir / engine::GamesStandIn::kStateFile) << "{not json"; }
    engine::GamesStandIn standIn(e, {}, dir);
    EXPECT_EQ(standIn.ReportedScore(core::Define::LEADER_BOARD_LEVEL), 0);
    // The end of the name varies from run to run, so the folder is searched by prefix and the
    // bytes are compared.
    const std::string prefix = std::string(engine::GamesStandIn::kStateFile) + ".unreadable-";
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(prefix) && ReadAll(entry.path()) == "{not json") ++kept;
    EXPECT_EQ(kept, 1) << "moved aside with its bytes, under a name with the time";
}

TEST_F(GamesTest, AWonLevelReportsTheAchievementOfThePlayedLevel) {
    engine::GamesStandIn& standIn = Install("{}");
    Start();
    ASSERT_TRUE(GameCenterManager::Instance()->IsSignedIn());
    AchieveManager* achieve = e.CreateObject("Achievements")->AddComponent<AchieveManager>();
    ASSERT_EQ(AchieveManager::Instance(), achieve);
    struct Case {
        int level;
        int best;
        std::vector<std::string> reports;
    };
    // The level played has to match exactly. Level 50 reports although the best level is already
    // 51, and level 51 has no achievement of its own, so it reports nothing.
    const Case cases[] = {
        {50, 51, {"achievement local.achievement.level50 100"}},
        {51, 52, {}},
        // A replay after the best level passed it: the level played counts.
        {10, 30, {"achievement local.achievement.level10 100"}},
        {1000, 1001, {"achievement local.achievement.level1000 100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Reports pile up over the cases, so only those from this position on belong to the
        // present one.
        const std::size_t before = standIn.Reports().size();
        S().s_currentLevel = c.level;
        S().s_bestLevel = c.best;
        achieve->LevelChecker();
        Seconds(1);
        const std::vector<std::string> made(standIn.Reports().begin() + static_cast<std::ptrdiff_t>(before),
                                            standIn.Reports().end());
        EXPECT_EQ(made, c.reports);
    }
    // Mismatched lists report nothing rather than a wrong id.
    achieve->m_levelCheckerId.pop_back();
    // Level 50 did report in the first case, so silence now can only come from the lists no longer
    // having the same length.
    S().s_currentLevel = 50;
    const std::size_t before = standIn.Reports().size();
    achieve->LevelChecker();
    Seconds(1);
    EXPECT_EQ(standIn.Reports().size(), before);
}

TEST_F(GamesTest, TheServiceScreensShowTheFieldAndTheAchievementsAsPlainText) {
    engine::GamesStandIn& standIn = Install("{}");
    services::GamesScreen* screen = services::GamesScreen::Install(e);
    Start();
    GameCenterManager& manager = *GameCenterManager::Instance();
    manager.ReportLeaderboard(core::Define::LEADER_BOARD_LEVEL, 5);
    manager.ProgressAchievement(core::Define::ACHIEVEMENT_LEVEL_IDS[1]);
    Seconds(1);
    manager.ShowLeaderBoard();
    Seconds(0.5f);
    ASSERT_TRUE(screen->Shown());
    const std::vector<std::string> lines = screen->Lines();
    ASSERT_EQ(lines.size(), 11u);  // the top ten and the player's own line
    EXPECT_EQ(lines.front(), "1. Mina  1480");
    // A score of 5 ranks 61st, outside the ten at the top, which is why the player appears as an
    // extra line.
    EXPECT_EQ(lines.back(), "61. Player  5");
    EXPECT_EQ(standIn.LeaderboardScreensShown(), 1);
    manager.ShowAchieveMent();
    Seconds(0.5f);
    // The leaderboard was not closed, so the new content has to replace its lines. Only the
    // achievement that was reported is listed.
    EXPECT_EQ(screen->Lines(), std::vector<std::string>{"local.achievement.level50  100%"});
    screen->Close();
    EXPECT_FALSE(screen->Shown());
}

// A service that keeps its callbacks and answers only when told.
class HeldService final : public engine::GamesService {
public:
    // Holds the latest sign-in callback, so that a test can answer late or twice. It is empty
    // until Authenticate has been called.
    std::function<void(engine::Status)> auth;
    void Authenticate(std::function<void(engine::Status)> done) override { auth = std::move(done); }
    bool IsAuthenticated() const override { return false; }
    engine::UserProfile LocalUser() const override { return {}; }
    // The callback is let go without an answer, which leaves the caller to the guard's time-out.
    void LoadScores(const engine::ScoreQuery&, std::function<void(engine::Result<engine::ScorePage>)>) override {}
    void LoadMoreScores(const std::string&, int, std::function<void(engine::Result<engine::ScorePage>)>) override {}
    void LoadUsers(const std::vector<std::string>&,
                   std::function<void(engine::Result<std::vector<engine::UserProfile>>)>) override {}
    void ReportScore(const std::string&, std::int64_t, std::function<void(engine::Status)>) override {}
    void ReportProgress(const std::string&, double, std::function<void(engine::Status)>) override {}
    void ShowLeaderboardUI(const std::string&) override {}
    void ShowAchievementsUI() override {}
};

TEST_F(GamesTest, EveryCallIsAnsweredOnceEvenWhenTheServiceNeverAnswers) {
    auto owned = std::make_unique<HeldService>();
    HeldService& held = *owned;
    // The guard is fetched before the service is replaced and used afterwards: it stays the same
    // object while the service behind it changes.
    engine::GamesServiceGuard& guard = engine::GamesServiceOf(e);
    guard.SetTimeout(2);
    engine::InstallGamesService(e, std::move(owned));

    std::vector<std::string> heard;
    guard.Authenticate([&](engine::Status s) { heard.push_back(s ? "ok" : s.error()); });
    guard.LoadScores({}, [&](engine::Result<engine::ScorePage> p) { heard.push_back(p ? "page" : p.error()); });
    // Still short of the limit of 2 seconds, so both calls wait. The further second below makes
    // 2.5, and each gets its error.
    Seconds(1.5f);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(guard.Waiting(), 2u);
    Seconds(1);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NE(heard[0].find("no answer within 2 s"), std::string::npos) << heard[0];
    EXPECT_NE(heard[1].find("loading scores"), std::string::npos) << heard[1];
    held.auth(engine::Status::Ok());  // too late: dropped
    EXPECT_EQ(heard.size(), 2u);

    // An answer in time is heard once, and no time-out follows it.
    heard.clear();
    guard.Authenticate([&](engine::Status s) { heard.push_back(s ? "ok" : s.error()); });
    held.auth(engine::Status::Ok());
    // The first answer has settled the call, so the guard must not pass this second one on.
    held.auth(engine::Status::Ok());
    // Longer than the limit of 2 seconds, so a time-out left over from the answered call would
    // show up in the list.
    Seconds(3);
    EXPECT_EQ(heard, std::vector<std::string>{"ok"});
    EXPECT_EQ(guard.Waiting(), 0u);
}

TEST(GamesScriptTest, ScriptsAndTokensFromOutsideAreChecked) {
    // Each text is valid JSON, so it passes ParseJson and the refusal has to come from FromJson: a
    // list at the top, an unknown or empty sign-in, a negative delay, a player without a score or
    // with an empty id, a local entry with only a name, and an unknown key.
    for (const char* bad : {R"([])", R"({"sign_in": "maybe"})", R"({"sign_in": []})", R"({"answer_after": -1})",
                            R"({"players": [{"id": "p1"}]})", R"({"players": [{"id": "", "score": 3}]})",
                            R"({"local": {"name": "x"}})", R"({"colour": 1})"}) {
        auto parsed = engine::ParseJson(bad);
        ASSERT_TRUE(parsed) << bad;
        EXPECT_FALSE(engine::GamesScript::FromJson(parsed.value())) << bad;
    }
    engine::Engine e;
    // A delay of 0 lets a single Step deliver the answers, so the test needs no waiting time.
    engine::GamesStandIn standIn(e, Script(R"({"answer_after": 0})"), "");
    // The empty callback is allowed here: the sign-in still takes effect, as the assertion below
    // shows.
    standIn.Authenticate({});
    e.Step();
    ASSERT_TRUE(standIn.IsAuthenticated());
    std::vector<std::string> heard;
    // A token is a board name, a hash sign and a number. An empty name, a missing or non-numeric
    // number and one far too large are refused; "board#25" passes and brings the 25 scores asked
    // for. The answers are expected in the order of the calls.
    for (const char* token : {"", "#25", "board#", "board#x1", "board#99999999", "board#25"})
        standIn.LoadMoreScores(token, 25, [&heard](engine::Result<engine::ScorePage> p) {
            heard.push_back(p ? std::to_string(p.value().scores.size()) : "refused");
        });
    e.Step();
    EXPECT_EQ(heard, (std::vector<std::string>{"refused", "refused", "refused", "refused", "refused", "25"}));
}

}  // namespace
}  // namespace online_test
