#pragma once
// The local stand-in of the games service. Its leaderboards hold a scripted field of
// other players with the signed-in player's best reported score merged in at its rank;
// what the player reports (best score per leaderboard, achievement progress) is kept
// in "games_state.json" in the data folder, replaced whole on each change (entries of
// the wrong kind are dropped, the file as it was first kept as "games_state.json.
// dropped-<UTC time>"; a file that is not JSON is moved aside as ".unreadable-<UTC
// time>"). Pictures are drawn here and arrive a scripted time after their profiles
// are loaded, or never.
// The service's own screens are counted and, with a presenter (the window), shown as
// a title and lines of plain text.
//
// Script ("games_script.json" in the data folder; JSON, every key optional):
//   {"sign_in": A, "scores": A, "profiles": A, "reports": A,
//    "answer_after": 0.2, "pictures_after": 1.0,
//    "local": {"id": "local-player", "name": "Player"},
//    "players": [{"id": "p1", "name": "Mina", "score": 120, "profile": true, "picture": true}]}
// where A is "ok", "fail" or "none" (never answers), or a list of them used in turn,
// the last one repeating. "pictures_after" below 0: pictures never arrive. Without
// "players" a built-in field of players is used.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/DelayedSteps.h"
#include "engine/GamesService.h"
#include "engine/Json.h"

namespace engine {

struct GamesScript {
    enum class Answer { Ok, Fail, Silent };
    struct Player {
        std::string id;
        std::string name;
        std::int64_t score = 0;
        bool profile = true;  // false: the service knows no profile for this id
        bool picture = true;  // false: the profile has no picture
    };
    std::vector<Answer> signIn{Answer::Ok};
    std::vector<Answer> scores{Answer::Ok};
    std::vector<Answer> profiles{Answer::Ok};
    std::vector<Answer> reports{Answer::Ok};
    double answerAfter = 0.2;
    double picturesAfter = 1.0;
    std::string localId = "local-player";
    std::string localName = "Player";
    std::vector<Player> players;  // empty: BuiltInField()

    static std::vector<Player> BuiltInField();
    static Result<GamesScript> FromJson(const Json& json);
    static Result<GamesScript> Load(const std::filesystem::path& path);
};

// What the window shows of the service's own screens. Called on the main thread.
class GamesPresenter {
public:
    virtual ~GamesPresenter() = default;
    virtual void ShowServiceScreen(const std::string& title, const std::vector<std::string>& lines) = 0;
};

class GamesStandIn final : public GamesService {
public:
    static constexpr const char* kScriptFile = "games_script.json";
    static constexpr const char* kStateFile = "games_state.json";

    // `stateDir` empty: what is reported lives in memory only.
    GamesStandIn(Engine& engine, GamesScript script, std::filesystem::path stateDir);
    ~GamesStandIn() override;
    GamesStandIn(const GamesStandIn&) = delete;
    GamesStandIn& operator=(const GamesStandIn&) = delete;

    void SetScript(GamesScript script);
    void SetPresenter(GamesPresenter* presenter) { m_presenter = presenter; }
    // The lines of the service's own screens.
    std::vector<std::string> LeaderboardLines(const std::string& leaderboardId) const;
    std::vector<std::string> AchievementLines() const;

    void Authenticate(std::function<void(Status)> done) override;
    bool IsAuthenticated() const override { return m_signedIn; }
    UserProfile LocalUser() const override;
    void LoadScores(const ScoreQuery& query, std::function<void(Result<ScorePage>)> done) override;
    void LoadMoreScores(const std::string& pageToken, int rowCount,
                        std::function<void(Result<ScorePage>)> done) override;
    void LoadUsers(const std::vector<std::string>& userIds,
                   std::function<void(Result<std::vector<UserProfile>>)> done) override;
    void ReportScore(const std::string& leaderboardId, std::int64_t value, std::function<void(Status)> done) override;
    void ReportProgress(const std::string& achievementId, double percent, std::function<void(Status)> done) override;
    void ShowLeaderboardUI(const std::string& leaderboardId) override;
    void ShowAchievementsUI() override;

    // --- what tests look at ---
    int SignInRequests() const { return m_signInRequests; }
    int LeaderboardScreensShown() const { return m_leaderboardScreens; }
    int AchievementScreensShown() const { return m_achievementScreens; }
    // The best reported score of a leaderboard, 0 when none.
    std::int64_t ReportedScore(const std::string& leaderboardId) const;
    // Achievement progress in percent, 0 when never reported.
    double AchievementProgress(const std::string& achievementId) const;
    // Every report that reached the service, in order ("score <id> <value>", "achievement <id> <percent>").
    const std::vector<std::string>& Reports() const { return m_reportLog; }
    // The state file could not be written (the report was answered as failed).
    const std::string& LastStateError() const { return m_stateError; }

private:
    void Schedule(double after, std::function<void()> run);
    void Pump();
    GamesScript::Answer Next(const std::vector<GamesScript::Answer>& list, std::size_t& index);
    // Answers `answer` after the script's delay: Ok runs `ok`, Fail runs `fail`.
    void Reply(GamesScript::Answer answer, std::function<void()> ok, std::function<void()> fail);
    Result<ScorePage> Page(const std::string& leaderboardId, int offset, int rowCount) const;
    std::shared_ptr<ProfilePicture> PictureOf(const std::string& id, bool has);
    void LoadState();
    Status SaveState() const;

    Engine& m_engine;
    GamesScript m_script;
    std::filesystem::path m_stateDir;
    std::string m_stateRefused;  // why the state file must not be written this run
    GamesPresenter* m_presenter = nullptr;
    std::uint64_t m_hook = 0;
    bool m_signedIn = false;
    std::size_t m_signInIndex = 0, m_scoresIndex = 0, m_profilesIndex = 0, m_reportsIndex = 0;
    int m_signInRequests = 0, m_leaderboardScreens = 0, m_achievementScreens = 0;
    std::map<std::string, std::int64_t> m_scores;     // best per leaderboard
    std::map<std::string, double> m_achievements;     // percent per achievement
    std::map<std::string, std::shared_ptr<ProfilePicture>> m_pictures;  // by user id
    std::vector<std::string> m_reportLog;
    std::string m_stateError;
    DelayedSteps m_steps;
};

}  // namespace engine
