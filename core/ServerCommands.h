#pragma once
// The game server's commands and what their replies mean. The editor's senders (the
// stage list, the save button, the saved-level popups) call these and act on what
// they answer: a failure is a value with the reason, to tell the player, never a
// success. Every reply that carries a level is put through the level checks first.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "engine/Result.h"

namespace engine {
class Engine;
}

namespace core::server {

inline constexpr const char* kLoadAllStage = "load_quenlit_all_stage";
inline constexpr const char* kLoadEditorStage = "load_quenlit_editor_stage";
inline constexpr const char* kSaveStage = "save_quenlit_stage";
inline constexpr const char* kOpenLoadMap = "QuenlitOpen/load_quenlit_map";
inline constexpr const char* kLoadMap = "load_quenlit_map";
inline constexpr const char* kSaveMap = "save_quenlit_map";
inline constexpr const char* kDeleteMaps = "delete_quenlit_map_by_ids";
inline constexpr const char* kStageUserData = "/Quenlit/set_stage_user_data";
inline constexpr const char* kUserFirstProduct = "/Quenlit/set_user_first_product";
inline constexpr float kTimeout = 10;

// One stage of the editor's stage list.
struct StageEntry {
    int level = 0;
    std::string id;
    int isSaved = 0;
    std::optional<std::string> obsId;
};

// One saved level of the saved-level popups.
struct SavedLevel {
    std::string name;
    std::string id;
    engine::Json mapData;
};

template <class T>
using Done = std::function<void(engine::Result<T>)>;
using DoneStatus = std::function<void(engine::Status)>;

// Whether a level from the server may be opened in the editor; the failure names
// each problem.
engine::Status CheckServerLevel(engine::Engine& engine, const engine::Json& mapData);

// Sends `request` in its envelope to the editor server's `command`; `done` gets the
// read reply or the reason there is none.
void Post(const std::string& command, const engine::Json& request,
          std::function<void(engine::Result<engine::Json>)> done);

// The stage list ("map_name" = "map"). Entries below level 1 are passed over.
void LoadAllStages(Done<std::vector<StageEntry>> done);
// One stage: its "map_list" object (with "map_data" when saved). A level that fails
// the checks is a failure.
void LoadEditorStage(int level, Done<engine::Json> done);
// Saves a stage; `levelText` is the level's JSON text.
void SaveStage(int level, const std::string& levelText, DoneStatus done);
// The saved levels whose name contains `search` (all for empty); `open` uses the
// open listing of the load popup. Entries whose level fails the checks are left out.
void LoadSavedLevels(bool open, const std::string& search, Done<std::vector<SavedLevel>> done);
// The editor's save of the selected stage: refused at once (nothing sent) when no
// level is selected or the level is beyond the stage list; on success only, the
// stage's record is marked saved and pictures `firstMissionId` when that is given.
void SaveSelectedStage(int level, const std::string& levelText, std::optional<int> firstMissionId,
                       DoneStatus done);
// Rebuilds Static.s_mapDatas from the stage list: `mapCount` default records, each
// entry's id, saved mark and goal on the record of its level; entries below 1 or
// beyond `mapCount` are passed over.
void ApplyStageList(const std::vector<StageEntry>& entries, int mapCount);

void SaveSavedLevel(const std::string& name, const std::string& levelText, DoneStatus done);
void DeleteSavedLevel(const std::string& id, DoneStatus done);

}  // namespace core::server
