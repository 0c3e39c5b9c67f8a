#pragma once
// The games-service link: signs the player in at start (unless the last automatic
// sign-in failed), opens the service's own leaderboard and achievement screens, loads
// the top scores for the leaderboard popup, and reports the best level and the level
// achievements. Reports made while signed out are dropped.
//
// "GameCenterFail" (stored int) is 1 after an automatic sign-in at start failed and 0
// after any sign-in that succeeded; while it is 1 the start makes no attempt, so a
// player without the service is not asked at every start.
#include <functional>
#include <string>

#include "core/HVSingleton.h"
#include "engine/GamesService.h"

namespace services {

class GameCenterManager : public core::HVSingleton<GameCenterManager> {
public:
    static constexpr const char* kFailKey = "GameCenterFail";
    static constexpr int kPageRows = 25;

    void ShowLeaderBoard();
    void ShowAchieveMent();
    // The first page of the level leaderboard (top, public, all time) under the busy
    // overlay. The callback always hears: the page, or why there is none (a failed
    // sign-in, a failed load, no answer in time), so a waiting popup never hangs.
    void ShowLeaderBoardForUI_AND(std::function<void(engine::Result<engine::ScorePage>)> callback);
    void ReportLeaderboard(const std::string& leaderboardId, int score);
    void ProgressAchievement(const std::string& achievementId);

    bool IsSignedIn() const;

protected:
    void Start() override;

private:
    engine::GamesService& Service() const;
    // Signs in (at once when already signed in); success stores "GameCenterFail" 0.
    void SignIn(std::function<void(bool ok)> done);
    void StoreFail(int value);
};

}  // namespace services
