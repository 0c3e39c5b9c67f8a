/*
 * Puts a deadline on requests to a wrapped games service. Each request passes through Guard, which
 * records a Call in m_calls and gives the inner service a wrapper around the caller's callback.
 * Either that wrapper or Pump, run by the engine before Update, marks the call answered and runs
 * the callback; an answer that finds its call marked or gone is dropped. Nothing here locks, so
 * answers must arrive on the thread that runs the frames.
 */
#include "engine/GamesService.h"

#include <algorithm>
#include <cstdio>

#include "engine/Engine.h"

namespace engine {

GamesServiceGuard::GamesServiceGuard(Engine& engine, std::unique_ptr<GamesService> inner)
    : m_engine(engine), m_inner(std::move(inner)) {
    m_hook = m_engine.AddHook(Engine::Phase::BeforeUpdate, [this] { Pump(); });
}

// The hook captures this, so it must not outlive the guard; the engine must still exist here.
GamesServiceGuard::~GamesServiceGuard() { m_engine.RemoveHook(m_hook); }

void GamesServiceGuard::SetInner(std::unique_ptr<GamesService> inner) {
    // Null keeps the present service, as the forwarding methods use m_inner unchecked. Calls
    // already waiting stay in m_calls and can still time out.
    if (inner) m_inner = std::move(inner);
}

std::size_t GamesServiceGuard::Waiting() const {
    // Answered calls stay listed until the next Pump, so the list's size would count too many.
    return static_cast<std::size_t>(
        std::count_if(m_calls.begin(), m_calls.end(), [](const std::shared_ptr<Call>& c) { return !c->answered; }));
}

// Answer must offer Fail(message), which builds the time-out's reply.
template <class Answer>
std::function<void(Answer)> GamesServiceGuard::Guard(const std::string& what, std::function<void(Answer)> done) {
    auto call = std::make_shared<Call>();
    // Fixed when the call is made, so a later SetTimeout leaves it alone. Asked at 12 s with the
    // default 5 s, it expires in the first Pump at 17 s or later.
    call->deadline = m_engine.time().unscaledTime + m_timeout;
    auto caller = std::make_shared<std::function<void(Answer)>>(std::move(done));
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", m_timeout);
    call->timeOut = [caller, message = "games service: " + what + " had no answer within " + seconds + " s"] {
        if (*caller) (*caller)(Answer::Fail(message));
    };
    // The list keeps the call alive after Guard returns; without it the weak pointer below would
    // expire and the service's answer would be lost.
    m_calls.push_back(call);
    // Held weakly: once answered (or timed out) the call is gone and a late or second
    // answer finds nothing to run.
    return [weak = std::weak_ptr<Call>(call), caller](Answer answer) {
        const std::shared_ptr<Call> c = weak.lock();
        if (!c || c->answered) return;
        // Marked before the callback runs, so a second answer given from inside it is ignored.
        c->answered = true;
        if (*caller) (*caller)(std::move(answer));
    };
}

void GamesServiceGuard::Pump() {
    const double now = m_engine.time().unscaledTime;
    std::vector<std::shared_ptr<Call>> expired;
    for (const std::shared_ptr<Call>& c : m_calls)
        if (!c->answered && c->deadline <= now) expired.push_back(c);
    std::erase_if(m_calls, [now](const std::shared_ptr<Call>& c) { return c->answered || c->deadline <= now; });
    // Answered after the list is settled: a caller may start a new call from its answer.
    for (const std::shared_ptr<Call>& c : expired) {
        c->answered = true;
        c->timeOut();
    }
}

void GamesServiceGuard::Authenticate(std::function<void(Status)> done) {
    m_inner->Authenticate(Guard<Status>("sign-in", std::move(done)));
}

void GamesServiceGuard::LoadScores(const ScoreQuery& query, std::function<void(Result<ScorePage>)> done) {
    m_inner->LoadScores(query, Guard<Result<ScorePage>>("loading scores", std::move(done)));
}

void GamesServiceGuard::LoadMoreScores(const std::string& pageToken, int rowCount,
                                       std::function<void(Result<ScorePage>)> done) {
    m_inner->LoadMoreScores(pageToken, rowCount, Guard<Result<ScorePage>>("loading more scores", std::move(done)));
}

void GamesServiceGuard::LoadUsers(const std::vector<std::string>& userIds,
                                  std::function<void(Result<std::vector<UserProfile>>)> done) {
    m_inner->LoadUsers(userIds, Guard<Result<std::vector<UserProfile>>>("loading profiles", std::move(done)));
}

void GamesServiceGuard::ReportScore(const std::string& leaderboardId, std::int64_t value,
                                    std::function<void(Status)> done) {
    m_inner->ReportScore(leaderboardId, value, Guard<Status>("a score report", std::move(done)));
}

void GamesServiceGuard::ReportProgress(const std::string& achievementId, double percent,
                                       std::function<void(Status)> done) {
    // The label ends up in the failure text, here "games service: an achievement report had no
    // answer within 5 s" at the default time-out.
    m_inner->ReportProgress(achievementId, percent, Guard<Status>("an achievement report", std::move(done)));
}

}  // namespace engine
