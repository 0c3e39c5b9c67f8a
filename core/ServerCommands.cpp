/*
 * Sends the editor's commands to the game server and turns each reply into a value or a reason.
 * Requests go through Post, which wraps them, reads the reply and folds transport errors and
 * server refusals into one failed Result; the functions above it then check the shape of
 * "map_list" and convert its entries. Levels that arrive are run through CheckServerLevel before
 * they are passed on. SaveSelectedStage and ApplyStageList also write the shared record list in
 * Static, where level n sits at index n - 1.
 */
#include "core/ServerCommands.h"

#include <algorithm>

#include "board/LevelFileCheck.h"
#include "board/ObstacleCatalogue.h"
#include "core/HVMisc.h"
#include "core/HVWWW.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace core::server {

namespace {

using engine::Json;

// Entry members are JSON strings; anything else reads as absent.
std::optional<std::string> TextMember(const Json& entry, const char* key) {
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Turns a missing or null "map_list" into a failure, so callers test one Result and then only the
// type they expect, array or object.
engine::Result<Json> MapList(const Json& body) {
    const auto it = body.find("map_list");
    if (it == body.end() || it->is_null()) return engine::Result<Json>::Fail("the reply has no \"map_list\"");
    return *it;
}

}  // namespace

// Reads the obstacle catalogues anew on each call and fails when they cannot be read, so a level
// is not passed unchecked.
engine::Status CheckServerLevel(engine::Engine& engine, const Json& mapData) {
    auto catalogues = board::LoadObstacleCatalogues(engine.resources());
    if (!catalogues) return engine::Status::Fail("the obstacle catalogues cannot be read: " + catalogues.error());
    board::LevelCheckContext context;
    context.level = "the server's level";
    context.purpose = board::LevelPurpose::Edit;
    context.catalogues = board::CatalogueView::Of(catalogues.value());
    // A level may come as a JSON string holding its text or as a JSON value. The string is taken
    // as it is, since dump() would add quotes and escapes that are not part of the level text.
    const auto problems = board::CheckLevelText(mapData.is_string() ? mapData.get<std::string>() : mapData.dump(),
                                                context);
    if (problems.empty()) return {};
    return engine::Status::Fail(board::Describe(problems));
}

// Calls done either later, from the reply, or before returning when no HVWWW exists, so callers
// must have their state ready before the call. The command name is copied into the callback
// because the reply outlives this call's arguments.
void Post(const std::string& command, const Json& request, std::function<void(engine::Result<Json>)> done) {
    HVWWW* www = HVWWW::Instance();
    if (!www) {
        if (done) done(engine::Result<Json>::Fail("no engine runs"));
        return;
    }
    www->POST(www->Settings().EditorServer() + command, Envelope(request),
              [command, done = std::move(done)](const engine::HttpReply& text) {
                  auto reply = ReadReply(text);
                  // Starts as a success holding null; each branch below replaces it.
                  engine::Result<Json> out = Json();
                  if (!reply) {
                      out = engine::Result<Json>::Fail(command + ": " + reply.error());
                  } else if (!reply.value().Succeeded()) {
                      // The server says why; the designer reads it as it is.
                      std::string why = command + ": the server refused it (status " +
                                        std::to_string(reply.value().status) + ")";
                      // The server's own message is added only when it is a string. A refusal with
                      // status 3 and message "no map" ends as "save_quenlit_map: the server
                      // refused it (status 3): no map".
                      const Json& packet = reply.value().body["result_packet"];
                      if (const auto m = packet.find("message"); m != packet.end() && m->is_string())
                          why += ": " + m->get<std::string>();
                      out = engine::Result<Json>::Fail(why);
                  } else {
                      out = std::move(reply).value().body;
                  }
                  // Both kinds of failure are logged here, so callers need only pass the reason
                  // on.
                  if (!out) engine::Log::Warning("server: ", out.error());
                  if (done) done(std::move(out));
              },
              kTimeout);
}

// A reply of the wrong shape fails as a whole, while a single unusable entry is skipped and the
// rest are kept in the server's order.
void LoadAllStages(Done<std::vector<StageEntry>> done) {
    using R = engine::Result<std::vector<StageEntry>>;
    Json request = Json::object();
    request["map_name"] = "map";
    Post(kLoadAllStage, request, [done = std::move(done)](engine::Result<Json> body) {
        if (!body) return done(R::Fail(body.error()));
        auto list = MapList(body.value());
        if (!list || !list.value().is_array()) return done(R::Fail("the stage list is not a list"));
        std::vector<StageEntry> entries;
        for (const Json& item : list.value()) {
            if (!item.is_object()) continue;
            StageEntry e;
            const auto name = TextMember(item, "map_name");
            try {
                // std::stoi throws on text such as "abc" or on a number too large for int. Both
                // become 0, as a missing name does, and the test below drops the entry; "12" gives
                // level 12.
                e.level = name ? std::stoi(*name) : 0;
            } catch (const std::exception&) {
                e.level = 0;
            }
            if (e.level < 1) continue;
            e.id = TextMember(item, "id").value_or("");
            try {
                e.isSaved = std::stoi(TextMember(item, "is_saved").value_or("0"));
            } catch (const std::exception&) {
                e.isSaved = 0;
            }
            // Stays empty when absent, so that ApplyStageList can tell "no goal sent" from a goal
            // and leave the record's default.
            e.obsId = TextMember(item, "obs_id");
            entries.push_back(std::move(e));
        }
        done(std::move(entries));
    });
}

void LoadEditorStage(int level, Done<Json> done) {
    using R = engine::Result<Json>;
    Json request = Json::object();
    request["map_name"] = LevelName(level);
    Post(kLoadEditorStage, request, [done = std::move(done)](R body) {
        if (!body) return done(std::move(body));
        auto stage = MapList(body.value());
        if (!stage || !stage.value().is_object()) return done(R::Fail("the stage is not an object"));
        // A stage without "map_data" is still a success; only a level that is there can be
        // refused.
        if (const auto data = stage.value().find("map_data"); data != stage.value().end()) {
            if (engine::Engine* e = engine::Engine::Current())
                if (auto checked = CheckServerLevel(*e, *data); !checked)
                    return done(R::Fail("the stage's level is refused: " + checked.error()));
        }
        done(std::move(stage).value());
    });
}

namespace {

// For commands whose reply body is of no interest: a success drops the body and a failure keeps
// its reason. An empty done is allowed.
void PostForStatus(const char* command, Json request, DoneStatus done) {
    Post(command, request, [done = std::move(done)](engine::Result<Json> body) {
        if (!done) return;
        done(body ? engine::Status() : engine::Status::Fail(body.error()));
    });
}

}  // namespace

void SaveStage(int level, const std::string& levelText, DoneStatus done) {
    Json request = Json::object();
    request["map_name"] = LevelName(level);
    // Base64 is plain ASCII, so the level's own quotes and line breaks need no escaping inside the
    // request's JSON.
    request["map_data"] = HVMisc::EncodeBase64(levelText);
    PostForStatus(kSaveStage, std::move(request), std::move(done));
}

void SaveSelectedStage(int level, const std::string& levelText, std::optional<int> firstMissionId,
                       DoneStatus done) {
    Static* st = Static::Instance();
    // Level is tested against 1 before the cast, since a negative int would turn into a huge size.
    // With 4 records, levels 1 to 4 pass and 5 is refused.
    if (!st || level < 1 || static_cast<std::size_t>(level) > st->s_mapDatas.size()) {
        if (done) done(engine::Status::Fail("no stage is selected to save (level " + std::to_string(level) + ")"));
        return;
    }
    SaveStage(level, levelText, [level, firstMissionId, done = std::move(done)](engine::Status saved) {
        // Looked up again: the list may have been rebuilt while the save was under way.
        Static* now = Static::Instance();
        // The lower bound was tested before sending and level is captured by value, so only the
        // list's size can have changed. If the list is now too short the record is left alone, yet
        // the caller still hears that the save succeeded.
        if (saved && now && static_cast<std::size_t>(level) <= now->s_mapDatas.size()) {
            MapData& record = now->s_mapDatas[static_cast<std::size_t>(level - 1)];
            record.m_isSaved = 1;
            if (firstMissionId) record.m_obsId = std::to_string(*firstMissionId);
        }
        if (done) done(saved);
    });
}

// Static must exist when this is called. If two entries share a level, the later one's id and
// saved mark win, but an earlier goal stays when the later entry has none.
void ApplyStageList(const std::vector<StageEntry>& entries, int mapCount) {
    Static& st = *Static::Instance();
    // A negative mapCount gives an empty list, and the range test below then passes over every
    // entry.
    st.s_mapDatas.assign(static_cast<std::size_t>(std::max(0, mapCount)), MapData{});
    for (const StageEntry& e : entries) {
        if (e.level < 1 || e.level > mapCount) continue;
        MapData& record = st.s_mapDatas[static_cast<std::size_t>(e.level - 1)];
        record.m_id = e.id;
        record.m_isSaved = e.isSaved;
        if (e.obsId) record.m_obsId = *e.obsId;
    }
}

// Only the command differs between the two listings; the replies are read alike. One refused level
// costs its own entry, not the whole list.
void LoadSavedLevels(bool open, const std::string& search, Done<std::vector<SavedLevel>> done) {
    using R = engine::Result<std::vector<SavedLevel>>;
    Json request = Json::object();
    request["map_name"] = search;
    Post(open ? kOpenLoadMap : kLoadMap, request, [done = std::move(done)](engine::Result<Json> body) {
        if (!body) return done(R::Fail(body.error()));
        auto list = MapList(body.value());
        if (!list || !list.value().is_array()) return done(R::Fail("the saved-level list is not a list"));
        engine::Engine* e = engine::Engine::Current();
        std::vector<SavedLevel> out;
        for (const Json& item : list.value()) {
            if (!item.is_object()) continue;
            SavedLevel level;
            // Name is read before the level check because the warning below quotes it.
            level.name = TextMember(item, "map_name").value_or("");
            level.id = TextMember(item, "id").value_or("");
            const auto data = item.find("map_data");
            // An entry without a level has nothing to open, so it is left out without a warning.
            if (data == item.end()) continue;
            if (e)
                if (auto checked = CheckServerLevel(*e, *data); !checked) {
                    engine::Log::Warning("server: saved level \"", level.name, "\" left out: ", checked.error());
                    continue;
                }
            level.mapData = *data;
            out.push_back(std::move(level));
        }
        done(std::move(out));
    });
}

void SaveSavedLevel(const std::string& name, const std::string& levelText, DoneStatus done) {
    Json request = Json::object();
    request["map_name"] = name;
    request["map_data"] = HVMisc::EncodeBase64(levelText);
    PostForStatus(kSaveMap, std::move(request), std::move(done));
}

void DeleteSavedLevel(const std::string& id, DoneStatus done) {
    Json request = Json::object();
    request["map_ids"] = id;
    PostForStatus(kDeleteMaps, std::move(request), std::move(done));
}

}  // namespace core::server
