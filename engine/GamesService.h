#pragma once
// The platform's games service as a program sees it: sign-in, a leaderboard's scores
// in pages, player profiles whose pictures may arrive later, score and achievement
// reports, and the service's own leaderboard and achievement screens.
//
// Every call answers exactly once, on the main thread from the frame loop. The service
// that GamesServiceOf hands out stands behind a guard: a call the service has not
// answered within the guard's time-out (unscaled engine seconds) is answered with a
// time-out failure, and the service's late answer is dropped. So no caller waits
// forever, whatever the service does.
//
// The engine installs the local stand-in (engine/GamesStandIn.h) on first use;
// InstallGamesService puts another in its place.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Result.h"
#include "engine/render/Sprite.h"

namespace engine {

class Engine;

// A picture as the service delivers it: pixels, top row first.
struct ProfileTexture {
    int width = 0;
    int height = 0;
    std::vector<Rgba8> pixels;
};

// Where a profile's picture lands once it has been fetched; every copy of a profile
// shares it, so a row made before the picture arrived sees it when it comes.
struct ProfilePicture {
    std::optional<ProfileTexture> texture;
};

struct UserProfile {
    std::string id;
    std::string userName;
    std::shared_ptr<ProfilePicture> picture;  // null: the player has no picture

    // The picture, once it has arrived; null before (and for ever without one).
    const ProfileTexture* Texture() const { return picture && picture->texture ? &*picture->texture : nullptr; }
};

struct LeaderboardScore {
    std::string userId;
    int rank = 0;  // 1 for the best
    std::int64_t value = 0;
};

struct ScorePage {
    std::string leaderboardId;
    std::vector<LeaderboardScore> scores;       // in rank order
    std::optional<LeaderboardScore> localScore;  // the signed-in player's, when they have one
    std::string nextPageToken;                  // empty: no page after this one
};

struct ScoreQuery {
    enum class Start { TopScores, PlayerCentered };
    enum class Collection { Public, Social };
    enum class TimeSpan { Daily, Weekly, AllTime };
    std::string leaderboardId;
    Start start = Start::TopScores;
    int rowCount = 25;
    Collection collection = Collection::Public;
    TimeSpan timeSpan = TimeSpan::AllTime;
};

class GamesService {
public:
    virtual ~GamesService() = default;

    virtual void Authenticate(std::function<void(Status)> done) = 0;
    virtual bool IsAuthenticated() const = 0;
    // The signed-in player; an empty id while signed out.
    virtual UserProfile LocalUser() const = 0;

    virtual void LoadScores(const ScoreQuery& query, std::function<void(Result<ScorePage>)> done) = 0;
    // The page after the one that carried `pageToken`.
    virtual void LoadMoreScores(const std::string& pageToken, int rowCount,
                                std::function<void(Result<ScorePage>)> done) = 0;
    // The profiles the service knows of those ids (unknown ids are left out), in no
    // promised order.
    virtual void LoadUsers(const std::vector<std::string>& userIds,
                           std::function<void(Result<std::vector<UserProfile>>)> done) = 0;

    virtual void ReportScore(const std::string& leaderboardId, std::int64_t value, std::function<void(Status)> done) = 0;
    // Progress in percent, 0 to 100.
    virtual void ReportProgress(const std::string& achievementId, double percent, std::function<void(Status)> done) = 0;

    // The service's own screens, over the program.
    virtual void ShowLeaderboardUI(const std::string& leaderboardId) = 0;
    virtual void ShowAchievementsUI() = 0;
};

// The guard over the installed service (see the top of this file).
class GamesServiceGuard final : public GamesService {
public:
    static constexpr double kDefaultTimeout = 5.0;

    GamesServiceGuard(Engine& engine, std::unique_ptr<GamesService> inner);
    ~GamesServiceGuard() override;
    GamesServiceGuard(const GamesServiceGuard&) = delete;
    GamesServiceGuard& operator=(const GamesServiceGuard&) = delete;

    double timeout() const { return m_timeout; }
    void SetTimeout(double seconds) { m_timeout = seconds; }
    GamesService& inner() { return *m_inner; }
    void SetInner(std::unique_ptr<GamesService> inner);
    // Calls still waiting for their answer.
    std::size_t Waiting() const;

    void Authenticate(std::function<void(Status)> done) override;
    bool IsAuthenticated() const override { return m_inner->IsAuthenticated(); }
    UserProfile LocalUser() const override { return m_inner->LocalUser(); }
    void LoadScores(const ScoreQuery& query, std::function<void(Result<ScorePage>)> done) override;
    void LoadMoreScores(const std::string& pageToken, int rowCount,
                        std::function<void(Result<ScorePage>)> done) override;
    void LoadUsers(const std::vector<std::string>& userIds,
                   std::function<void(Result<std::vector<UserProfile>>)> done) override;
    void ReportScore(const std::string& leaderboardId, std::int64_t value, std::function<void(Status)> done) override;
    void ReportProgress(const std::string& achievementId, double percent, std::function<void(Status)> done) override;
    void ShowLeaderboardUI(const std::string& leaderboardId) override { m_inner->ShowLeaderboardUI(leaderboardId); }
    void ShowAchievementsUI() override { m_inner->ShowAchievementsUI(); }

private:
    struct Call {
        double deadline = 0;
        bool answered = false;
        std::function<void()> timeOut;  // answers the caller with the time-out failure
    };
    // Wraps `done` so it runs once: with the service's answer, or with the time-out.
    template <class Answer>
    std::function<void(Answer)> Guard(const std::string& what, std::function<void(Answer)> done);
    void Pump();

    Engine& m_engine;
    std::unique_ptr<GamesService> m_inner;
    double m_timeout = kDefaultTimeout;
    std::vector<std::shared_ptr<Call>> m_calls;
    std::uint64_t m_hook = 0;
};

GamesServiceGuard& GamesServiceOf(Engine& engine);
void InstallGamesService(Engine& engine, std::unique_ptr<GamesService> service);

}  // namespace engine
