#pragma once
// The commands of the stand-in game server. Each takes the decoded "map_info" request
// and answers {"result_packet": {"status": N, "message": ...}, ...}: status 0 for
// success, otherwise one of the refusals below with a message saying why.
#include <string>
#include <string_view>
#include <vector>

#include "board/ObstacleCatalogue.h"
#include "engine/Json.h"
#include "engine/Resources.h"

namespace server {

class Database;

enum Status {
    kOk = 0,
    kBadRequest = 1,     // no "map_info", not Base64 or JSON, a key missing or of the wrong type
    kLevelRefused = 2,   // a "map_data" that fails the level checks
    kNotFound = 3,       // no such stage or saved level
    kStorageError = 4,   // the store could not do it
    kUnknownCommand = 5,
    kTooLarge = 6,       // a request over the server's size limit
};

// The stages the editor knows: 1 to this. Others are refused.
inline constexpr int kStageCount = 1600;

class Commands {
public:
    Commands(Database& db, engine::Resources resources, board::ObstacleCatalogues catalogues);

    // `command` is the path after "/Quenlit/"; `mapInfo` the form field as sent (Base64).
    engine::Json Handle(std::string_view command, const std::string& mapInfo);

    // A reply with its status packet.
    static engine::Json Reply(int status, std::string_view message = {});

    // A stage the game ships, with the goal its button pictures.
    struct ShippedStage {
        int level = 0;
        std::string obsId;
    };

private:
    engine::Json LoadAllStage(const engine::Json& request);
    engine::Json LoadEditorStage(const engine::Json& request);
    engine::Json SaveStage(const engine::Json& request);
    engine::Json LoadMaps(const engine::Json& request);
    engine::Json SaveMap(const engine::Json& request);
    engine::Json DeleteMaps(const engine::Json& request);
    engine::Json StageUserData(const engine::Json& request);
    engine::Json FirstProduct(const engine::Json& request);

    // The level text of a Base64 "map_data", checked; or the refusal reply.
    engine::Result<std::string> CheckedLevel(const engine::Json& request, engine::Json& refusal) const;

    Database& m_db;
    engine::Resources m_resources;
    board::ObstacleCatalogues m_catalogues;
    std::vector<ShippedStage> m_shipped;  // read once: the assets do not change while it runs
};

}  // namespace server
