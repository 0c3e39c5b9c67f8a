/*
 * Places sign-in in front of the games service. Screens and scores that the player asks for go
 * through SignIn, which authenticates first if needed, while score and achievement reports are
 * sent only if the player is already signed in. Answers may arrive later, so callbacks that use
 * the manager hold a weak handle and check it. The stored failure flag links runs: Start reads it
 * before trying, and a successful SignIn clears it.
 */
#include "services/GameCenterManager.h"

#include "core/Define.h"
#include "core/Indicator.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "services/GamesScreen.h"

namespace services {

namespace {

void ShowIndicator() {
    // Without an indicator in the scene the request does nothing.
    if (core::Indicator* i = core::Indicator::Instance()) i->Show();
}

void HideIndicator() {
    if (core::Indicator* i = core::Indicator::Instance()) i->Hide();
}

}  // namespace

engine::GamesService& GameCenterManager::Service() const { return engine::GamesServiceOf(engine()); }

bool GameCenterManager::IsSignedIn() const { return Service().IsAuthenticated(); }

void GameCenterManager::StoreFail(int value) {
    engine::KeyValueStore& store = engine().store();
    store.SetInt(kFailKey, value);
    // Saved at once, because the flag is meant for the next run. A failed save is only logged.
    if (engine::Status saved = store.Save(); !saved) engine::Log::Warning(kFailKey, ": ", saved.error());
}

void GameCenterManager::Start() {
    // The platform is made once per run (this service outlives scene loads).
    Service();
    if (!engine().options().headless) GamesScreen::Install(engine());
    // A missing key reads as 0, so the first run does try. Once the flag is 1, Start returns here
    // and cannot clear it; a sign-in started by the player does.
    if (engine().store().GetInt(kFailKey, 0) != 0) {
        engine::Log::Info("games service: no sign-in at start (the last one failed)");
        return;
    }
    const engine::Weak<GameCenterManager> self(this);
    Service().Authenticate([self](engine::Status result) {
        if (!self) return;
        if (!result) engine::Log::Info("games service: ", result.error());
        self->StoreFail(result ? 0 : 1);
    });
}

// When already signed in, done runs inside this call; otherwise it runs with the service's answer.
// It is called without an empty check, so callers must pass a real function.
void GameCenterManager::SignIn(std::function<void(bool ok)> done) {
    if (IsSignedIn()) {
        done(true);
        return;
    }
    const engine::Weak<GameCenterManager> self(this);
    Service().Authenticate([self, done = std::move(done)](engine::Status result) {
        if (!self) return;
        // A failure here leaves the flag as it was: a player who declines a sign-in they opened
        // does not turn off the automatic one at the next start.
        if (result) self->StoreFail(0);
        else engine::Log::Info("games service: ", result.error());
        done(result.ok());
    });
}

void GameCenterManager::ShowLeaderBoard() {
    const engine::Weak<GameCenterManager> self(this);
    SignIn([self](bool ok) {
        if (ok && self) self->Service().ShowLeaderboardUI(core::Define::LEADER_BOARD_LEVEL);
    });
}

void GameCenterManager::ShowAchieveMent() {
    const engine::Weak<GameCenterManager> self(this);
    SignIn([self](bool ok) {
        if (ok && self) self->Service().ShowAchievementsUI();
    });
}

void GameCenterManager::ShowLeaderBoardForUI_AND(std::function<void(engine::Result<engine::ScorePage>)> callback) {
    // Shown before SignIn, so the overlay covers the sign-in as well as the load.
    ShowIndicator();
    const engine::Weak<GameCenterManager> self(this);
    // Success and failure share this one exit. The overlay is hidden before the callback runs, so
    // the callback may show it again for work of its own.
    auto answer = [callback](engine::Result<engine::ScorePage> page) {
        HideIndicator();
        if (!page) engine::Log::Info("leaderboard: ", page.error());
        if (callback) callback(std::move(page));
    };
    SignIn([self, answer](bool ok) {
        if (!self) return answer(engine::Result<engine::ScorePage>::Fail("games service: gone"));
        if (!ok) return answer(engine::Result<engine::ScorePage>::Fail("games service: sign-in failed"));
        engine::ScoreQuery query;
        query.leaderboardId = core::Define::LEADER_BOARD_LEVEL;
        query.start = engine::ScoreQuery::Start::TopScores;
        query.rowCount = kPageRows;
        query.collection = engine::ScoreQuery::Collection::Public;
        query.timeSpan = engine::ScoreQuery::TimeSpan::AllTime;
        self->Service().LoadScores(query, answer);
    });
}

void GameCenterManager::ReportLeaderboard(const std::string& leaderboardId, int score) {
    if (!IsSignedIn()) return;
    // The id is captured by copy, since the answer can arrive after the caller's string is gone.
    Service().ReportScore(leaderboardId, score, [leaderboardId](engine::Status result) {
        if (!result) engine::Log::Info("games service: score for ", leaderboardId, ": ", result.error());
    });
}

void GameCenterManager::ProgressAchievement(const std::string& achievementId) {
    if (!IsSignedIn()) return;
    // Reported as complete in one step, 100 percent; no partial progress is sent from here.
    Service().ReportProgress(achievementId, 100.0, [achievementId](engine::Status result) {
        if (!result) engine::Log::Info("games service: achievement ", achievementId, ": ", result.error());
    });
}

}  // namespace services
