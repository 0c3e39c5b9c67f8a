// The server logs and loads of the game-scene root.
#include <algorithm>
#include <cctype>

#include "core/Define.h"
#include "core/GameData.h"
#include "core/HVWWW.h"
#include "core/Indicator.h"
#include "core/ObjectManager.h"
#include "core/ServerCommands.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"

namespace core {

namespace {

using engine::Json;

// The install's random id without dashes, lower-case (never a hardware id).
std::string ServerDeviceId() {
    // With made-up digits, "3F2A-9B" becomes "3f2a9b". The lambda takes unsigned char because
    // std::tolower is undefined for the negative values a plain char can hold.
    std::string id = GameData::Instance()->DeviceId();
    std::erase(id, '-');
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return id;
}

// A log the player is not told about: the reply is ignored and nothing is retried.
void PostLog(const std::string& command, const Json& request) {
    // With no HVWWW the log is dropped. The command is joined to the server address by plain
    // concatenation, so the two log commands carry their own leading slash.
    HVWWW* www = HVWWW::Instance();
    if (!www) return;
    www->POST(www->Settings().logServer + command, Envelope(request), [](const engine::HttpReply&) {},
              server::kTimeout);
}

}  // namespace

// Reports one play of a stage through PostLog, so the caller gets no word of whether it arrived.
void ObjectManager::SendResult(int level, int score, int moveCount, int remainMoveCount, const std::string& status) {
    Json request = Json::object();
    request["bundle_id"] = Define::BundleId;
    request["app_version"] = Define::AppVersion;
    request["device_id"] = ServerDeviceId();
    request["stage_num"] = level;
    request["stage_score"] = score;
    request["move_count"] = moveCount;
    request["remain_move_count"] = remainMoveCount;
    request["status"] = status;
    PostLog(server::kStageUserData, request);
}

// Sends the first-purchase log at most once per stored install: a nonzero BuyProductCount ends the
// call before the server log and the analytics event. The flag is set without waiting for the
// reply, so a log that fails on the way is not sent again by a later purchase.
void ObjectManager::SendFirstBuyItem(int level, const std::string& product_id, const std::string& product_price) {
    engine::KeyValueStore& store = engine().store();
    if (store.GetInt(kBuyProductCountKey, 0) != 0) return;
    Json request = Json::object();
    request["stage_num"] = level;
    request["bundle_id"] = Define::BundleId;
    request["app_version"] = Define::AppVersion;
    request["device_id"] = ServerDeviceId();
    request["product_id"] = product_id;
    request["product_price"] = product_price;
    PostLog(server::kUserFirstProduct, request);
    store.SetInt(kBuyProductCountKey, 1);
    // Saved now: otherwise a restart before the next save sends the log again.
    if (auto saved = store.Save(); !saved) engine::Log::Warning("BuyProductCount not saved: ", saved.error());
    AnalyticsLogEvent("Purchase", "FirstBuy", LevelName(level));
}

// An empty webhook setting turns the message off. The form is posted as it stands, without the
// Envelope the other posts use, and the reply is ignored.
void ObjectManager::SendMessageJandi(const std::string& product) {
    HVWWW* www = HVWWW::Instance();
    if (!www || www->Settings().chatWebhook.empty()) return;
    Json form = Json::object();
    form["body"] = "Quenlit 구글 결제다! " + product;
    www->POST(www->Settings().chatWebhook, form, [](const engine::HttpReply&) {}, server::kTimeout);
}

// The indicator is shown before server::Post because Post can answer at once, when no HVWWW
// exists; the callback's Hide must come after this Show. A failed request, a misshapen reply or a
// refused level reaches the caller as nullopt.
void ObjectManager::LoadData(int level, std::function<void(const std::optional<Json>&)> done) {
    if (Indicator* indicator = Indicator::Instance()) indicator->Show();
    Json request = Json::object();
    request["map_name"] = LevelName(level);
    server::Post(server::kLoadEditorStage, request, [done = std::move(done)](engine::Result<Json> body) {
        // The overlay is the scene's; a reply after the scene closed finds none.
        if (Indicator* indicator = Indicator::Instance()) indicator->Hide();
        if (!body) {
            if (done) done(std::nullopt);
            return;
        }
        const auto list = body.value().find("map_list");
        if (list == body.value().end() || list->is_null()) return;  // nothing to hand over
        if (!list->is_object()) {
            engine::Log::Warning("server: ", server::kLoadEditorStage, ": \"map_list\" is not an object");
            if (done) done(std::nullopt);
            return;
        }
        // A stage without "map_data" has no level to check and is handed over as it is.
        if (const auto data = list->find("map_data"); data != list->end())
            if (engine::Engine* e = engine::Engine::Current())
                if (auto checked = server::CheckServerLevel(*e, *data); !checked) {
                    engine::Log::Error("server: the stage's level is refused: ", checked.error());
                    if (done) done(std::nullopt);
                    return;
                }
        // The caller gets the whole "map_list" object, not just the level inside it.
        if (done) done(*list);
    });
}

}  // namespace core
