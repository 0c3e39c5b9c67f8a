/*
 * Turns one request into one JSON reply: Handle decodes the Base64 "map_info", parses it and
 * passes the object to the handler chosen by the command's name. Handlers read their keys through
 * Text and Integer, answer kBadRequest before touching the store, then call Database and turn its
 * failures into kStorageError. Both save commands send their level through CheckedLevel first, so
 * a refused level is not stored. Stages shipped with the game are indexed once in the constructor
 * and combined with the stored rows when stages are listed.
 */
#include "tools/server/Commands.h"

#include <charconv>
#include <optional>

#include "board/LevelFileCheck.h"
#include "core/HVMisc.h"
#include "tools/server/Database.h"

namespace server {

namespace {

using engine::Json;

// Absent and wrong-typed keys both give nullopt. An empty string is a present value, so a handler
// that needs some text has to test for emptiness itself.
std::optional<std::string> Text(const Json& request, const char* key) {
    const auto it = request.find(key);
    if (it == request.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Accepts JSON integers only: 12 passes, while "12" in quotes and 12.5 give nullopt.
std::optional<std::int64_t> Integer(const Json& request, const char* key) {
    const auto it = request.find(key);
    if (it == request.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
}

// A stage number as the game sends it: decimal digits, four of them usually, 1 to the
// last stage.
std::optional<int> LevelNumber(const std::string& text) {
    // from_chars stops at the first character that is not a digit, so the end pointer must reach
    // the end of the text: "0012" gives 12, while "12a", "", "0" and "1601" are refused. A number
    // too large for int is reported through ec.
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > kStageCount)
        return std::nullopt;
    return value;
}

// Pads on the left to the width used in asset names and replies: 7 has one digit, so three zeros
// are added and it becomes "0007"; 1600 is left as it is. The size test comes first because 4 -
// s.size() is unsigned and would wrap for longer numbers.
std::string FourDigits(int level) {
    std::string s = std::to_string(level);
    return std::string(s.size() < 4 ? 4 - s.size() : 0, '0') + s;
}

// The stored level text as a JSON object for a reply.
Json LevelObject(const std::string& text) {
    // Text that does not parse becomes {}, so one unreadable level does not fail the reply it
    // belongs to.
    auto json = engine::ParseJson(text);
    return json ? std::move(json).value() : Json::object();
}

// The goal pictured on the level's button: the first map's first mission.
std::string FirstMissionId(const std::string& levelText) {
    // Each step down is checked before it is used, and an empty string means no goal was found.
    // {"mapData":[{"m_id":[12,5]}]} gives "12"; an empty "mapData" or a first id that is not an
    // integer gives "".
    auto json = engine::ParseJson(levelText);
    if (!json) return {};
    const Json& level = json.value();
    const auto maps = level.find("mapData");
    if (maps == level.end() || !maps->is_array() || maps->empty()) return {};
    const auto ids = (*maps)[0].find("m_id");
    if (ids == (*maps)[0].end() || !ids->is_array() || ids->empty() || !(*ids)[0].is_number_integer()) return {};
    return std::to_string((*ids)[0].get<int>());
}

}  // namespace

// The database is held by reference and must outlive this object. Stage numbers are tried in
// rising order and those without an asset are skipped, so m_shipped is sorted by level with
// possible gaps; the merge in LoadAllStage depends on that order.
Commands::Commands(Database& db, engine::Resources resources, board::ObstacleCatalogues catalogues)
    : m_db(db), m_resources(std::move(resources)), m_catalogues(std::move(catalogues)) {
    for (int level = 1; level <= kStageCount; ++level)
        if (auto shipped = m_resources.LoadText("Maps/" + FourDigits(level)))
            m_shipped.push_back({level, FirstMissionId(shipped.value())});
}

// The base of each reply, successful or not: handlers add "map_list" beside the packet. The
// "message" key is left out entirely when there is nothing to say.
Json Commands::Reply(int status, std::string_view message) {
    Json reply = Json::object();
    reply["result_packet"] = Json::object();
    reply["result_packet"]["status"] = status;
    if (!message.empty()) reply["result_packet"]["message"] = std::string(message);
    return reply;
}

// The request is decoded before the command is looked at, so a malformed "map_info" answers
// kBadRequest even when the command is unknown too.
Json Commands::Handle(std::string_view command, const std::string& mapInfo) {
    auto text = core::HVMisc::DecodeBase64(mapInfo);
    if (!text) return Reply(kBadRequest, "\"map_info\" is not Base64 text: " + text.error());
    auto request = engine::ParseJson(text.value());
    if (!request || !request.value().is_object()) return Reply(kBadRequest, "\"map_info\" is not a JSON object");
    // A reference into `request`, which lives until the handler has returned its reply by value.
    const Json& r = request.value();
    if (command == "load_quenlit_all_stage") return LoadAllStage(r);
    if (command == "load_quenlit_editor_stage") return LoadEditorStage(r);
    if (command == "save_quenlit_stage") return SaveStage(r);
    if (command == "QuenlitOpen/load_quenlit_map" || command == "load_quenlit_map") return LoadMaps(r);
    if (command == "save_quenlit_map") return SaveMap(r);
    if (command == "delete_quenlit_map_by_ids") return DeleteMaps(r);
    if (command == "set_stage_user_data") return StageUserData(r);
    if (command == "set_user_first_product") return FirstProduct(r);
    return Reply(kUnknownCommand, "no such command");
}

// Has two outlets: on success the decoded level text is returned and `refusal` is untouched; on
// failure `refusal` holds the full reply for the client. Callers return `refusal` as it stands, so
// the short Fail texts never reach the client.
engine::Result<std::string> Commands::CheckedLevel(const Json& request, Json& refusal) const {
    using R = engine::Result<std::string>;
    const auto data = Text(request, "map_data");
    if (!data) {
        refusal = Reply(kBadRequest, "\"map_data\" is missing or not text");
        return R::Fail("bad request");
    }
    auto level = core::HVMisc::DecodeBase64(*data);
    if (!level) {
        refusal = Reply(kBadRequest, "\"map_data\" is not Base64 text");
        return R::Fail("bad request");
    }
    board::LevelCheckContext context;
    context.level = "the level";
    context.purpose = board::LevelPurpose::Edit;
    context.catalogues = board::CatalogueView::Of(m_catalogues);
    // The checks run on the decoded text with the catalogues given at construction. An empty
    // problem list means the level passed; otherwise the whole list is described in the reply's
    // message.
    const auto problems = board::CheckLevelText(level.value(), context);
    if (!problems.empty()) {
        refusal = Reply(kLevelRefused, board::Describe(problems));
        return R::Fail("refused");
    }
    return std::move(level).value();
}

// Every stage known, saved here or shipped with the game, in stage order.
Json Commands::LoadAllStage(const Json&) {
    // A merge of two lists sorted by level: the rows come ordered from the query and m_shipped
    // from the constructor. A stage in both is listed once, from its row. With shipped 1, 2, 3 and
    // rows 2, 5 the reply lists 1 (shipped), 2 (row), 3 (shipped), 5 (row).
    auto rows = m_db.Stages();
    if (!rows) return Reply(kStorageError, rows.error());
    Json reply = Reply(kOk);
    reply["map_list"] = Json::array();
    const auto add = [&reply](int level, const std::string& id, const char* isSaved, const std::string& obsId) {
        Json entry = Json::object();
        entry["map_name"] = FourDigits(level);
        entry["id"] = id;
        entry["is_saved"] = isSaved;
        entry["obs_id"] = obsId;
        reply["map_list"].push_back(std::move(entry));
    };
    auto shipped = m_shipped.begin();
    for (const StageRow& row : rows.value()) {
        // A row outside the known stages is passed over without moving the shipped position, so
        // the merge carries on unaffected.
        if (row.level < 1 || row.level > kStageCount) continue;
        for (; shipped != m_shipped.end() && shipped->level < row.level; ++shipped) add(shipped->level, "", "0", shipped->obsId);
        // Steps past the shipped copy of a stored stage; without this it would be added a second
        // time after the row.
        if (shipped != m_shipped.end() && shipped->level == row.level) ++shipped;
        add(row.level, row.id, row.isSaved ? "1" : "0", row.obsId);
    }
    // Shipped stages above the last row; with an empty table this loop lists all of them.
    for (; shipped != m_shipped.end(); ++shipped) add(shipped->level, "", "0", shipped->obsId);
    return reply;
}

// Looks in the store first and in the shipped assets second. A stage found in neither still
// answers kOk, with an empty "id" and no "map_data" key.
Json Commands::LoadEditorStage(const Json& request) {
    const auto name = Text(request, "map_name");
    const auto level = name ? LevelNumber(*name) : std::nullopt;
    if (!level) return Reply(kBadRequest, "\"map_name\" is not a stage number from 1 to " + std::to_string(kStageCount));
    auto row = m_db.Stage(*level);
    if (!row) return Reply(kStorageError, row.error());
    Json stage = Json::object();
    stage["map_name"] = FourDigits(*level);
    if (row.value()) {
        stage["id"] = row.value()->id;
        stage["is_saved"] = "1";
        stage["map_data"] = LevelObject(row.value()->mapData);
    } else {
        // A stage never saved here opens as the game ships it; one the game does not
        // ship has no level yet (the editor starts a new one).
        stage["id"] = "";
        stage["is_saved"] = "0";
        if (auto shipped = m_resources.LoadText("Maps/" + FourDigits(*level))) stage["map_data"] = LevelObject(shipped.value());
    }
    Json reply = Reply(kOk);
    // Here "map_list" is a single object, whereas the two listing commands send an array under the
    // same key.
    reply["map_list"] = std::move(stage);
    return reply;
}

Json Commands::SaveStage(const Json& request) {
    const auto name = Text(request, "map_name");
    const auto level = name ? LevelNumber(*name) : std::nullopt;
    if (!level) return Reply(kBadRequest, "\"map_name\" is not a stage number from 1 to " + std::to_string(kStageCount));
    Json refusal;
    auto text = CheckedLevel(request, refusal);
    if (!text) return refusal;
    // The goal id is worked out now and stored beside the level, so LoadAllStage can send it
    // without parsing each stored level.
    if (auto saved = m_db.SaveStage(*level, text.value(), FirstMissionId(text.value())); !saved)
        return Reply(kStorageError, saved.error());
    return Reply(kOk);
}

// An empty "map_name" is allowed here and matches each saved level; only a missing or non-text key
// is refused.
Json Commands::LoadMaps(const Json& request) {
    const auto search = Text(request, "map_name");
    if (!search) return Reply(kBadRequest, "\"map_name\" is missing or not text");
    auto rows = m_db.SavedMaps(*search);
    if (!rows) return Reply(kStorageError, rows.error());
    Json reply = Reply(kOk);
    reply["map_list"] = Json::array();
    for (const SavedMapRow& row : rows.value()) {
        Json entry = Json::object();
        entry["map_name"] = row.name;
        // Ids go out as text, and DeleteMaps takes them back as comma-separated text.
        entry["id"] = std::to_string(row.id);
        entry["map_data"] = LevelObject(row.mapData);
        reply["map_list"].push_back(std::move(entry));
    }
    return reply;
}

// The name is the key of a saved level, so saving under a name already in use replaces that
// level's text.
Json Commands::SaveMap(const Json& request) {
    const auto name = Text(request, "map_name");
    if (!name || name->empty()) return Reply(kBadRequest, "\"map_name\" is empty");
    Json refusal;
    auto text = CheckedLevel(request, refusal);
    if (!text) return refusal;
    if (auto saved = m_db.SaveMap(*name, text.value()); !saved) return Reply(kStorageError, saved.error());
    return Reply(kOk);
}

Json Commands::DeleteMaps(const Json& request) {
    const auto text = Text(request, "map_ids");
    if (!text || text->empty()) return Reply(kBadRequest, "\"map_ids\" is empty");
    std::vector<std::int64_t> ids;
    std::size_t start = 0;
    // The test is <= so that a trailing comma produces one last empty piece, which is refused.
    // "3,7" gives the pieces "3" and "7", then start becomes 4, past the size of 3, and the loop
    // ends. For "3," start becomes 2, equal to the size, and the empty piece is rejected.
    while (start <= text->size()) {
        // find gives npos when no comma is left; min turns that into the end of the text.
        const std::size_t comma = std::min(text->find(',', start), text->size());
        const std::string piece = text->substr(start, comma - start);
        std::int64_t id = 0;
        const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
        if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size())
            return Reply(kBadRequest, "\"map_ids\" is not a list of ids");
        ids.push_back(id);
        start = comma + 1;
    }
    // Reached only once the whole list has parsed, so a bad id anywhere means nothing is deleted.
    auto removed = m_db.DeleteMaps(ids);
    if (!removed) return Reply(kStorageError, removed.error());
    // Finding some of the ids counts as success; kNotFound is for when none was there.
    if (removed.value() == 0) return Reply(kNotFound, "no saved level with that id");
    return Reply(kOk);
}

Json Commands::StageUserData(const Json& request) {
    ResultLogRow row;
    const auto bundle = Text(request, "bundle_id"), version = Text(request, "app_version"),
               device = Text(request, "device_id"), status = Text(request, "status");
    const auto num = Integer(request, "stage_num"), score = Integer(request, "stage_score"),
               moves = Integer(request, "move_count"), remain = Integer(request, "remain_move_count");
    if (!bundle || !version || !device || !status || !num || !score || !moves || !remain)
        return Reply(kBadRequest, "a key of the level result is missing or of the wrong type");
    // Filled by position, so this order must follow the field order of ResultLogRow: three texts,
    // four integers, then the status.
    row = {*bundle, *version, *device, *num, *score, *moves, *remain, *status};
    if (auto added = m_db.AddResultLog(row); !added) return Reply(kStorageError, added.error());
    return Reply(kOk);
}

// Like StageUserData, needs each of its keys present with the right type. The price is kept as the
// text received, not as a number.
Json Commands::FirstProduct(const Json& request) {
    const auto num = Integer(request, "stage_num");
    const auto bundle = Text(request, "bundle_id"), version = Text(request, "app_version"),
               device = Text(request, "device_id"), product = Text(request, "product_id"),
               price = Text(request, "product_price");
    if (!num || !bundle || !version || !device || !product || !price)
        return Reply(kBadRequest, "a key of the first purchase is missing or of the wrong type");
    if (auto added = m_db.AddFirstProduct({*num, *bundle, *version, *device, *product, *price}); !added)
        return Reply(kStorageError, added.error());
    return Reply(kOk);
}

}  // namespace server
