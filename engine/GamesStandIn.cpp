/*
 * Answers games-service requests locally: sign-in, leaderboards, profiles and reports, following a
 * script that says which requests succeed, fail or go unanswered. A request picks its scripted
 * answer at once, but the work behind it waits in a queue of timed steps, which an engine hook
 * runs; the callback is called from there. Reports change the score and achievement tables, which
 * are saved to the state file and merged into the leaderboard pages built on demand. The tables
 * are loaded on construction, and sign-in has to have been answered before scores, profiles or
 * reports succeed. At the end, an engine slot builds this service behind a guard, whose inner
 * service can be exchanged.
 */
#include "engine/GamesStandIn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/DataFiles.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/PixelCanvas.h"

namespace engine {

namespace {

using Answer = GamesScript::Answer;

// Turns a single word into a list of one, so Next() handles both forms alike. An empty array and
// an unknown single value both leave the list empty and meet the same error at the end.
Result<std::vector<Answer>> ParseAnswers(const Json& j, const std::string& key) {
    using R = Result<std::vector<Answer>>;
    const auto one = [](const Json& v) -> std::optional<Answer> {
        if (v == "ok") return Answer::Ok;
        if (v == "fail") return Answer::Fail;
        if (v == "none") return Answer::Silent;
        return std::nullopt;
    };
    std::vector<Answer> out;
    if (j.is_array()) {
        for (const Json& v : j) {
            auto a = one(v);
            if (!a) return R::Fail("games script: \"" + key + "\" holds \"ok\", \"fail\" or \"none\"");
            out.push_back(*a);
        }
    } else if (auto a = one(j)) {
        out.push_back(*a);
    }
    if (out.empty()) return R::Fail("games script: \"" + key + "\" is \"ok\", \"fail\", \"none\" or a list of them");
    return out;
}

// Tokens name the leaderboard and where the next page starts: "<id>#<offset>".
std::string Token(const std::string& leaderboardId, int offset) { return leaderboardId + "#" + std::to_string(offset); }

// Reverse of Token(). The last '#' is the separator, so a leaderboard id may itself hold one:
// "a#b#25" gives "a#b" and 25. The outputs are left untouched when the token is refused.
bool ParseToken(const std::string& token, std::string& leaderboardId, int& offset) {
    const auto hash = token.rfind('#');
    // The size limit counts the '#' too, which leaves at most six digits: the largest offset is
    // 999999, so std::stoi cannot overflow and Page() can add its row count to it.
    if (hash == std::string::npos || hash == 0 || hash + 1 >= token.size() || token.size() - hash > 7) return false;
    const std::string digits = token.substr(hash + 1);
    // Digits alone are accepted, so a sign or a space is refused and the offset cannot be
    // negative.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    leaderboardId = token.substr(0, hash);
    offset = std::stoi(digits);
    return true;
}

// Derived from the id alone, so a player keeps the same colour from run to run. The unsigned
// arithmetic wraps on overflow, which is well defined.
Color PictureColour(const std::string& id) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : id) h = (h ^ c) * 16777619u;
    static const Color kColours[] = {{0.90f, 0.36f, 0.34f, 1}, {0.95f, 0.62f, 0.22f, 1}, {0.35f, 0.72f, 0.40f, 1},
                                     {0.26f, 0.58f, 0.90f, 1}, {0.62f, 0.42f, 0.86f, 1}, {0.20f, 0.70f, 0.72f, 1},
                                     {0.88f, 0.42f, 0.66f, 1}, {0.55f, 0.60f, 0.25f, 1}};
    return kColours[(h >> 8) % 8];
}

// A round portrait in the player's own colour: a head and shoulders.
ProfileTexture DrawPicture(const std::string& id) {
    constexpr int kSize = 96;
    PixelCanvas canvas(kSize, kSize);
    const Color back = PictureColour(id);
    canvas.Fill(sdf::Circle(canvas.centre(), 47), back);
    const Color figure{1, 1, 1, 0.85f};
    canvas.Fill(sdf::Circle({48, 38}, 18), figure);
    // The ellipse reaches down to y = 120, beyond the 96-pixel canvas. Cutting it with a circle of
    // radius 45 keeps the shoulders inside the round and leaves a rim of the background, whose
    // radius is 47.
    canvas.Fill(sdf::Intersect(sdf::Circle(canvas.centre(), 45), sdf::Ellipse({48, 92}, {32, 28})), figure);
    return {kSize, kSize, canvas.TakePixels()};
}

// Writes a temporary file beside the target and then renames it over the target, so a failure
// part-way leaves the earlier state file as it was. The ".new" file may stay behind; the next
// write starts it afresh.
Status WriteWhole(const std::filesystem::path& dir, const std::string& name, const std::string& text) {
    std::error_code ec;
    // The error code is not looked at here: if the folder could not be made, opening the file
    // below fails and reports it.
    std::filesystem::create_directories(dir, ec);
    const auto path = dir / name;
    const auto temp = dir / (name + ".new");
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return Status::Fail("games service: cannot write " + temp.string());
    // The order matters: fwrite may leave bytes in the stdio buffer, fflush hands them to the
    // system and fsync asks for them to reach the disk. This must come before the rename, or the
    // new name could stand for contents not yet stored.
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 &&
                         fsync(fileno(f)) == 0;
    std::fclose(f);
    if (!written) return Status::Fail("games service: writing " + temp.string() + " failed");
    std::filesystem::rename(temp, path, ec);
    if (ec) return Status::Fail("games service: cannot replace " + path.string() + ": " + ec.message());
    return Status::Ok();
}

}  // namespace

// ---------------------------------------------------------------- script

std::vector<GamesScript::Player> GamesScript::BuiltInField() {
    // Long names and one holding markup sit on the first page on purpose: the list
    // must show them whole-or-cut and as plain text.
    static const char* const kNames[] = {
        "Mina",      "Jae-won",   "Harper",    "김하늘",   "Oliver Strand", "박서준",   "Maximiliana Featherstonehaugh",
        "Noah",      "<color=red>Ruby</color>", "Amara", "Theo", "황금빛별사탕왕국의수호자", "Sven", "Priya",
        "정민호",    "Cleo",      "Mateo",     "한지민",   "Ingrid",        "Kofi",     "윤서아",
        "Aiyana",    "Felix",     "강태양",    "Rosalind", "Yuto",          "조은비",   "Dario",
        "Lucía",     "이도윤",    "최유나",    "Ezra",     "임채원",        "Beatrix",  "Omar",
        "송하윤",    "Linnea",    "Tariq",     "배준호",   "Wren",          "Kasimir",  "오지우",
        "Nadia",     "Elio",      "신예린",    "Rafferty", "Saoirse",       "류시우",   "Anouk",
        "Bodhi",     "문가은",    "Caspian",   "Isolde",   "장하람",        "Leilani",  "Otto",
        "서민재",    "Juniper",   "Idris",     "권나래"};
    // Gives ids "player-01" to "player-60" in falling score order: the first has 1480, the second
    // 1480 - 24 - 1 = 1455, the last 1480 - 1416 - 7 = 57. The subtracted remainder is at most 8,
    // less than the step of 24, so the order holds. The first player without a picture is
    // "player-06" (i = 5).
    std::vector<Player> out;
    int i = 0;
    for (const char* name : kNames) {
        char id[16];
        std::snprintf(id, sizeof id, "player-%02d", i + 1);
        // A spread from the far end of the map down to the first levels.
        const std::int64_t score = std::max(1, 1480 - 24 * i - (i * i) % 9);
        // A few players keep no picture, so rows without one show too.
        out.push_back({id, name, score, true, i % 11 != 5});
        ++i;
    }
    return out;
}

// Starts from a default script and overwrites the keys that are present, so an omitted key keeps
// its default. An unknown key is an error, which makes a misspelt one show up instead of being
// ignored.
Result<GamesScript> GamesScript::FromJson(const Json& json) {
    using R = Result<GamesScript>;
    if (!json.is_object()) return R::Fail("games script: must be a JSON object");
    GamesScript s;
    for (const auto& [key, value] : json.items()) {
        if (key == "sign_in" || key == "scores" || key == "profiles" || key == "reports") {
            auto a = ParseAnswers(value, key);
            if (!a) return R::Fail(a.error());
            (key == "sign_in" ? s.signIn : key == "scores" ? s.scores : key == "profiles" ? s.profiles : s.reports) =
                std::move(a).value();
        } else if (key == "answer_after" || key == "pictures_after") {
            // A negative delay is refused for "answer_after" but let through for "pictures_after",
            // where PictureOf() takes it to mean that no picture arrives.
            if (!value.is_number() || (key == "answer_after" && value.get<double>() < 0))
                return R::Fail("games script: \"" + key + "\" must be a number of seconds");
            (key == "answer_after" ? s.answerAfter : s.picturesAfter) = value.get<double>();
        } else if (key == "local") {
            // The kind of "id" is tested before it is read as text: reading a number as a string
            // would throw, and the short-circuit prevents that.
            if (!value.is_object() || !value.value("id", Json()).is_string() || value.value("id", "").empty())
                return R::Fail("games script: \"local\" needs a text \"id\"");
            s.localId = value["id"].get<std::string>();
            // A name that is not text is passed over without an error, and the default name stays.
            if (value.contains("name") && value["name"].is_string()) s.localName = value["name"].get<std::string>();
        } else if (key == "players") {
            if (!value.is_array()) return R::Fail("games script: \"players\" must be a list");
            for (std::size_t i = 0; i < value.size(); ++i) {
                const Json& p = value[i];
                const std::string where = "games script: players[" + std::to_string(i) + "]";
                // Scores must be whole numbers: 120 is taken, 120.5 is refused. The index in the
                // message counts from 0.
                if (!p.is_object() || !p.contains("id") || !p["id"].is_string() || p["id"].get<std::string>().empty() ||
                    !p.contains("score") || !p["score"].is_number_integer())
                    return R::Fail(where + " needs a text \"id\" and a whole-number \"score\"");
                Player player;
                player.id = p["id"].get<std::string>();
                // A player without a text name is shown by id, so rows do not come out blank.
                player.name = p.contains("name") && p["name"].is_string() ? p["name"].get<std::string>() : player.id;
                player.score = p["score"].get<std::int64_t>();
                player.profile = p.value("profile", true);
                player.picture = p.value("picture", true);
                s.players.push_back(std::move(player));
            }
        } else {
            return R::Fail("games script: unknown key \"" + key + "\"");
        }
    }
    return s;
}

Result<GamesScript> GamesScript::Load(const std::filesystem::path& path) {
    auto text = ReadDataFile(path);
    if (!text) return Result<GamesScript>::Fail("games script " + text.error());
    auto json = ParseJson(text.value());
    if (!json) return Result<GamesScript>::Fail("games script " + path.string() + ": " + json.error());
    auto script = FromJson(json.value());
    // FromJson() knows nothing of the file, so the path is put in front of its message here.
    if (!script) return Result<GamesScript>::Fail(path.string() + ": " + script.error());
    return script;
}

// ---------------------------------------------------------------- life

GamesStandIn::GamesStandIn(Engine& engine, GamesScript script, std::filesystem::path stateDir)
    : m_engine(engine), m_stateDir(std::move(stateDir)) {
    SetScript(std::move(script));
    LoadState();
    // Added last, when script and state are in place for Pump(). The hook captures this object, so
    // its handle is kept for the destructor.
    m_hook = m_engine.AddHook(Engine::Phase::BeforeUpdate, [this] { Pump(); });
}

// Without this the engine would go on calling Pump() on a destroyed object.
GamesStandIn::~GamesStandIn() { m_engine.RemoveHook(m_hook); }

// Restarts the answer lists from their first entry. Sign-in, reported scores, pictures already
// handed out and answers already waiting are kept; a waiting answer keeps its outcome but reads
// the new script's players when it runs.
void GamesStandIn::SetScript(GamesScript script) {
    if (script.players.empty()) script.players = GamesScript::BuiltInField();
    m_script = std::move(script);
    m_signInIndex = m_scoresIndex = m_profilesIndex = m_reportsIndex = 0;
}

void GamesStandIn::Schedule(double after, std::function<void()> run) {
    // Uses unscaled time, so slowing or pausing the game's own time does not hold back answers.
    // Pump() has to compare against the same clock.
    m_steps.Schedule(m_engine.time().unscaledTime + after, std::move(run));
}

void GamesStandIn::Pump() { m_steps.RunDue(m_engine.time().unscaledTime); }

// Takes the next scripted answer and stays on the last one when the list runs out: with fail, ok
// the calls give fail, ok, ok and so on. An empty list, possible in a script built in code, counts
// as Ok instead of indexing past the end.
GamesScript::Answer GamesStandIn::Next(const std::vector<GamesScript::Answer>& list, std::size_t& index) {
    if (list.empty()) return GamesScript::Answer::Ok;
    const GamesScript::Answer a = list[std::min(index, list.size() - 1)];
    ++index;
    return a;
}

// The outcome is fixed when the request is made, but the handlers run after the delay and
// therefore see the sign-in, script and scores of that later moment. For Silent both handlers are
// dropped, so the caller's callback is not called at all.
void GamesStandIn::Reply(GamesScript::Answer answer, std::function<void()> ok, std::function<void()> fail) {
    if (answer == GamesScript::Answer::Silent) return;
    Schedule(m_script.answerAfter, answer == GamesScript::Answer::Ok ? std::move(ok) : std::move(fail));
}

// ---------------------------------------------------------------- state

void GamesStandIn::LoadState() {
    if (m_stateDir.empty()) return;
    const auto path = m_stateDir / kStateFile;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    auto text = ReadDataFile(path);
    // A failed read is turned into a failed parse result, so one branch below deals with
    // unreadable files, broken JSON and JSON that is not an object.
    auto json = text ? ParseJson(text.value(), JsonLimits{kDataFileLimit}) : Result<Json>::Fail(text.error());
    if (!json || !json.value().is_object()) {
        // Kept aside, never overwritten: it holds what the player earned.
        auto aside = MoveAside(path, "unreadable", m_engine.utc().Now());
        if (!aside) {
            // The file could not be moved away, so saving is blocked for this run; otherwise the
            // next SaveState() would replace it.
            m_stateRefused = aside.error();
            Log::Error("games service: ", path.string(), " cannot be read and ", aside.error(),
                       "; nothing is recorded this run");
            return;
        }
        Log::Error("games service: ", path.string(), " cannot be read (",
                   json ? std::string("not a JSON object") : json.error(), "); kept as ", aside.value().string());
        // With the file moved aside the tables stay empty, and the next change writes a new file.
        return;
    }
    const Json& j = json.value();
    std::vector<std::string> dropped;
    // Reads one table entry by entry, keeping good entries and noting the others. With "scores"
    // holding a: 5 and b: "x", a is loaded and "scores.b" is noted; a "scores" that is not an
    // object is noted as a whole. A missing table is no error.
    auto table = [&](const char* name, auto&& take) {
        if (!j.contains(name)) return;
        if (!j[name].is_object()) {
            dropped.push_back(name);
            return;
        }
        for (const auto& [id, v] : j[name].items())
            if (!take(id, v)) dropped.push_back(std::string(name) + "." + id);
    };
    table("scores", [this](const std::string& id, const Json& v) {
        if (!v.is_number_integer()) return false;
        m_scores[id] = v.get<std::int64_t>();
        return true;
    });
    table("achievements", [this](const std::string& id, const Json& v) {
        if (!v.is_number()) return false;
        m_achievements[id] = v.get<double>();
        return true;
    });
    // SaveState() writes these two tables and nothing else, so any other key would be lost at the
    // next save and counts as dropped as well.
    for (const auto& [key, v] : j.items())
        if (key != "scores" && key != "achievements") dropped.push_back(key);
    if (dropped.empty()) return;
    // The next save writes the file without them: the file as it was is kept first.
    std::string names;
    for (const std::string& d : dropped) names += (names.empty() ? "" : ", ") + d;
    // Copied instead of moved, because the file still holds the good entries and must stay in
    // place until a save replaces it.
    auto copy = CopyAside(path, "dropped", m_engine.utc().Now());
    if (!copy) {
        // The entries loaded so far remain in use, but saving is refused, so a report that would
        // change them is answered as failed.
        m_stateRefused = copy.error();
        Log::Error("games service: ", path.string(), ": entries ", names, " are not of their kind and ",
                   copy.error(), "; the file is not written this run");
        return;
    }
    Log::Error("games service: ", path.string(), ": entries ", names,
               " are not of their kind and are dropped; the file as it was is kept as ", copy.value().string());
}

Status GamesStandIn::SaveState() const {
    // With no folder, keeping the values in memory is the whole job, so this counts as success and
    // reports do not fail.
    if (m_stateDir.empty()) return Status::Ok();
    if (!m_stateRefused.empty()) return Status::Fail("games service: the state is not written: " + m_stateRefused);
    Json j;
    // Set up front so that a table without entries is still written, as an empty object.
    j["scores"] = Json::object();
    for (const auto& [id, v] : m_scores) j["scores"][id] = v;
    j["achievements"] = Json::object();
    for (const auto& [id, v] : m_achievements) j["achievements"][id] = v;
    return WriteWhole(m_stateDir, kStateFile, j.dump(1));
}

std::int64_t GamesStandIn::ReportedScore(const std::string& leaderboardId) const {
    // Looked up with find, since operator[] would add an entry for a leaderboard that was merely
    // asked about.
    auto it = m_scores.find(leaderboardId);
    return it == m_scores.end() ? 0 : it->second;
}

double GamesStandIn::AchievementProgress(const std::string& achievementId) const {
    auto it = m_achievements.find(achievementId);
    return it == m_achievements.end() ? 0 : it->second;
}

// ---------------------------------------------------------------- players

std::shared_ptr<ProfilePicture> GamesStandIn::PictureOf(const std::string& id, bool has) {
    if (!has) return nullptr;
    std::shared_ptr<ProfilePicture>& slot = m_pictures[id];
    if (slot) return slot;
    slot = std::make_shared<ProfilePicture>();
    // With a negative delay the picture stays empty, also after a later SetScript(), because its
    // slot is then already filled.
    if (m_script.picturesAfter >= 0) {
        // Held weakly so that the waiting step does not keep the picture alive by itself; if it is
        // gone by then, nothing is drawn.
        const std::weak_ptr<ProfilePicture> weak = slot;
        Schedule(m_script.picturesAfter, [weak, id] {
            if (auto p = weak.lock()) p->texture = DrawPicture(id);
        });
    }
    return slot;
}

void GamesStandIn::Authenticate(std::function<void(Status)> done) {
    // Counted on request, before the answer is chosen, so sign-ins that fail or go unanswered
    // count too.
    ++m_signInRequests;
    Reply(
        Next(m_script.signIn, m_signInIndex),
        [this, done] {
            m_signedIn = true;
            // Creates the player's picture now, because LocalUser() is const and can just look it
            // up.
            PictureOf(m_script.localId, true);
            if (done) done(Status::Ok());
        },
        [this, done] {
            // A failed attempt also ends an earlier successful sign-in.
            m_signedIn = false;
            if (done) done(Status::Fail("games service: sign-in failed"));
        });
}

UserProfile GamesStandIn::LocalUser() const {
    if (!m_signedIn) return {};
    // The picture can be missing, for example when SetScript() changed the local id after sign-in;
    // the profile then carries a null picture.
    auto it = m_pictures.find(m_script.localId);
    return {m_script.localId, m_script.localName, it == m_pictures.end() ? nullptr : it->second};
}

// Rebuilds and ranks the whole field on each call, so a page reflects the scores of that moment.
// An offset past the end gives an empty page without a token.
Result<ScorePage> GamesStandIn::Page(const std::string& leaderboardId, int offset, int rowCount) const {
    if (rowCount < 1 || rowCount > 100) return Result<ScorePage>::Fail("games service: a page holds 1 to 100 rows");
    struct Entry {
        // Points into m_script to avoid copying ids, which is fine because the entries do not
        // outlive this call.
        const std::string* id;
        std::int64_t score;
    };
    std::vector<Entry> field;
    for (const GamesScript::Player& p : m_script.players) field.push_back({&p.id, p.score});
    const std::int64_t own = ReportedScore(leaderboardId);
    // A best of 0 is the same as no report, so the player joins the field from 1 point up.
    if (own > 0) field.push_back({&m_script.localId, own});
    // Equal scores keep the field's order; the player, reported last, comes after them.
    std::stable_sort(field.begin(), field.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
    ScorePage page;
    page.leaderboardId = leaderboardId;
    // Walks the whole field and not just the page, so localScore is filled in even when the
    // player's row lies elsewhere. Ranks are positions counted from 1, and ties do not share one:
    // with 120, 100, 100 and an own score of 100, the player is fourth.
    for (std::size_t i = 0; i < field.size(); ++i) {
        const LeaderboardScore s{*field[i].id, static_cast<int>(i) + 1, field[i].score};
        if (*field[i].id == m_script.localId) page.localScore = s;
        if (static_cast<int>(i) >= offset && static_cast<int>(i) < offset + rowCount) page.scores.push_back(s);
    }
    // A token is given as long as rows remain. With 61 entries and 25 rows a page, the pages start
    // at 0, 25 and 50; the last has no token, since 75 is past the end.
    if (offset + rowCount < static_cast<int>(field.size())) page.nextPageToken = Token(leaderboardId, offset + rowCount);
    return page;
}

// A scripted "ok" means that the service answers, not that the request succeeds: a missing
// sign-in, an unsupported query or an empty id still gives an error, checked in that order.
void GamesStandIn::LoadScores(const ScoreQuery& query, std::function<void(Result<ScorePage>)> done) {
    const bool supported = query.start == ScoreQuery::Start::TopScores &&
                           query.collection == ScoreQuery::Collection::Public &&
                           query.timeSpan == ScoreQuery::TimeSpan::AllTime;
    Reply(
        Next(m_script.scores, m_scoresIndex),
        [this, query, supported, done] {
            if (!done) return;
            if (!m_signedIn) return done(Result<ScorePage>::Fail("games service: not signed in"));
            if (!supported)
                return done(Result<ScorePage>::Fail("games service: only the public all-time top scores are kept here"));
            if (query.leaderboardId.empty()) return done(Result<ScorePage>::Fail("games service: no leaderboard named"));
            done(Page(query.leaderboardId, 0, query.rowCount));
        },
        [done] {
            if (done) done(Result<ScorePage>::Fail("games service: the scores could not be loaded"));
        });
}

// Draws from the same answer list and index as LoadScores(), so a scripted list for "scores"
// counts first pages and further pages together.
void GamesStandIn::LoadMoreScores(const std::string& pageToken, int rowCount,
                                  std::function<void(Result<ScorePage>)> done) {
    Reply(
        Next(m_script.scores, m_scoresIndex),
        [this, pageToken, rowCount, done] {
            if (!done) return;
            if (!m_signedIn) return done(Result<ScorePage>::Fail("games service: not signed in"));
            std::string id;
            int offset = 0;
            if (!ParseToken(pageToken, id, offset))
                return done(Result<ScorePage>::Fail("games service: the page token is not one of ours"));
            // The token carries a position and no snapshot: if the player's score changed between
            // two pages, rows may have shifted by one.
            done(Page(id, offset, rowCount));
        },
        [done] {
            if (done) done(Result<ScorePage>::Fail("games service: the scores could not be loaded"));
        });
}

// Results follow the order of the requested ids, but ids that are unknown or marked as having no
// profile are left out without an error. The list can be shorter than the request, so match
// entries by id and not by index.
void GamesStandIn::LoadUsers(const std::vector<std::string>& userIds,
                             std::function<void(Result<std::vector<UserProfile>>)> done) {
    using R = Result<std::vector<UserProfile>>;
    Reply(
        Next(m_script.profiles, m_profilesIndex),
        [this, userIds, done] {
            if (!done) return;
            if (!m_signedIn) return done(R::Fail("games service: not signed in"));
            std::vector<UserProfile> out;
            for (const std::string& id : userIds) {
                if (id == m_script.localId) {
                    // Asking for the profile is what starts the delay of a picture not handed out
                    // before.
                    out.push_back({id, m_script.localName, PictureOf(id, true)});
                    continue;
                }
                auto p = std::find_if(m_script.players.begin(), m_script.players.end(),
                                      [&](const GamesScript::Player& pl) { return pl.id == id; });
                if (p != m_script.players.end() && p->profile) out.push_back({id, p->name, PictureOf(id, p->picture)});
            }
            done(std::move(out));
        },
        [done] {
            if (done) done(R::Fail("games service: the profiles could not be loaded"));
        });
}

// Raises the stored best and saves when it changed. With a best of 100, a report of 80 is logged
// and answered Ok, but nothing is written.
void GamesStandIn::ReportScore(const std::string& leaderboardId, std::int64_t value, std::function<void(Status)> done) {
    Reply(
        Next(m_script.reports, m_reportsIndex),
        [this, leaderboardId, value, done] {
            Status result = Status::Ok();
            if (!m_signedIn) {
                result = Status::Fail("games service: not signed in");
            } else {
                m_reportLog.push_back("score " + leaderboardId + " " + std::to_string(value));
                // Creates the entry at 0 for a first report, so a first value of 0 or less changes
                // nothing and is not saved.
                std::int64_t& best = m_scores[leaderboardId];
                const std::int64_t before = best;
                // A leaderboard keeps each player's best.
                best = std::max(best, value);
                if (best != before) {
                    result = SaveState();
                    if (!result) {
                        // Put back so that memory matches the file. If the new best stayed,
                        // repeating the same report would find no change and be answered Ok
                        // without having been saved.
                        best = before;
                        m_stateError = result.error();
                        Log::Error(result.error());
                    }
                }
            }
            if (done) done(std::move(result));
        },
        [done] {
            if (done) done(Status::Fail("games service: the score report failed"));
        });
}

void GamesStandIn::ReportProgress(const std::string& achievementId, double percent, std::function<void(Status)> done) {
    Reply(
        Next(m_script.reports, m_reportsIndex),
        [this, achievementId, percent, done] {
            Status result = Status::Ok();
            if (!m_signedIn) {
                result = Status::Fail("games service: not signed in");
            } else if (!std::isfinite(percent)) {
                result = Status::Fail("games service: progress must be a number");
            } else {
                char text[32];
                // The log takes the value as reported, before clamping, in the short form of %g:
                // 50.0 becomes "50" and 150 stays "150".
                std::snprintf(text, sizeof text, "%g", percent);
                m_reportLog.push_back("achievement " + achievementId + " " + text);
                double& kept = m_achievements[achievementId];
                const double before = kept;
                // Progress does not go down, and a report counts as 0 to 100: after 40, a report
                // of 25 leaves 40 and one of 150 gives 100.
                kept = std::max(kept, std::clamp(percent, 0.0, 100.0));
                if (kept != before) {
                    result = SaveState();
                    if (!result) {
                        // Undone for the same reason as in ReportScore(): a repeated report must
                        // try to save again.
                        kept = before;
                        m_stateError = result.error();
                        Log::Error(result.error());
                    }
                }
            }
            if (done) done(std::move(result));
        },
        [done] {
            if (done) done(Status::Fail("games service: the achievement report failed"));
        });
}

// Gives the top ten rows, plus the player's own row when it ranks lower, so at most eleven lines.
// It goes straight to Page(), without the script's delay or a sign-in check.
std::vector<std::string> GamesStandIn::LeaderboardLines(const std::string& leaderboardId) const {
    constexpr int kTop = 10;
    auto page = Page(leaderboardId, 0, kTop);
    std::vector<std::string> lines;
    if (!page) return lines;
    const auto nameOf = [this](const std::string& id) {
        if (id == m_script.localId) return m_script.localName;
        for (const GamesScript::Player& p : m_script.players)
            if (p.id == id) return p.name;
        return id;
    };
    for (const LeaderboardScore& s : page.value().scores)
        lines.push_back(std::to_string(s.rank) + ". " + nameOf(s.userId) + "  " + std::to_string(s.value));
    // Ranks up to ten are already among the rows above, so this test keeps the player from being
    // listed twice.
    if (const auto& own = page.value().localScore; own && own->rank > kTop)
        lines.push_back(std::to_string(own->rank) + ". " + m_script.localName + "  " + std::to_string(own->value));
    return lines;
}

std::vector<std::string> GamesStandIn::AchievementLines() const {
    std::vector<std::string> lines;
    // The map is ordered by id, so the lines come out in id order and not in the order of the
    // reports.
    for (const auto& [id, percent] : m_achievements) {
        char text[32];
        std::snprintf(text, sizeof text, "%g%%", percent);
        lines.push_back(id + "  " + text);
    }
    // A placeholder, so the screen has a line to show before anything is reported.
    if (lines.empty()) lines.push_back("-");
    return lines;
}

void GamesStandIn::ShowLeaderboardUI(const std::string& leaderboardId) {
    // Counted before the presenter is looked at, so the count also works without a window.
    ++m_leaderboardScreens;
    Log::Info("games service: the leaderboard screen of ", leaderboardId, " was asked for");
    if (m_presenter) m_presenter->ShowServiceScreen("Leaderboard", LeaderboardLines(leaderboardId));
}

void GamesStandIn::ShowAchievementsUI() {
    ++m_achievementScreens;
    Log::Info("games service: the achievements screen was asked for");
    if (m_presenter) m_presenter->ShowServiceScreen("Achievements", AchievementLines());
}

// ---------------------------------------------------------------- the engine's service

namespace {

struct GamesSlot {
    explicit GamesSlot(Engine& engine) {
        GamesScript script;
        const auto& dir = engine.options().dataDir;
        if (!dir.empty()) {
            std::error_code ec;
            const auto path = dir / GamesStandIn::kScriptFile;
            // No script file is the normal case and gives the default answers without a message. A
            // script that fails to load is logged and the defaults are used, so the service exists
            // either way.
            if (std::filesystem::exists(path, ec)) {
                auto loaded = GamesScript::Load(path);
                if (loaded) script = std::move(loaded).value();
                else Log::Error(loaded.error(), " (the default answers are used)");
            }
        }
        guard = std::make_unique<GamesServiceGuard>(engine, std::make_unique<GamesStandIn>(engine, std::move(script), dir));
    }
    std::unique_ptr<GamesServiceGuard> guard;
};

}  // namespace

GamesServiceGuard& GamesServiceOf(Engine& engine) { return *engine.Service<GamesSlot>().guard; }

void InstallGamesService(Engine& engine, std::unique_ptr<GamesService> service) {
    engine.Service<GamesSlot>().guard->SetInner(std::move(service));
}

}  // namespace engine
