/*
 * Turns a server command into a form post and the reply text into a checked object. Envelope
 * prints a request and packs it into one text field, HVWWW::POST turns the members of such a form
 * into fields for the HTTP client, and ReadReply checks the text that comes back. Problems are
 * reported as failed results or as an empty reply. The server addresses are held by the HVWWW
 * service, which starts with the defaults and looks for a settings file when it awakes.
 */
#include "core/HVWWW.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/Define.h"
#include "core/HVMisc.h"
#include "engine/DataFiles.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace core {

ServerSettings ServerSettings::Defaults() {
    ServerSettings s;
    s.logServer = Define::LogServer;
    s.chatWebhook = Define::ChatWebhookUrl;
    return s;
}

engine::Result<ServerSettings> ServerSettings::Load(const std::filesystem::path& dataDir) {
    using R = engine::Result<ServerSettings>;
    ServerSettings s = Defaults();
    const std::filesystem::path path = dataDir / kFile;
    std::error_code ec;
    // The overload with an error code does not throw, so a path that cannot be examined counts as
    // an absent file and gives the defaults.
    if (dataDir.empty() || !std::filesystem::exists(path, ec)) return s;
    auto text = engine::ReadDataFile(path);
    if (!text) return R::Fail(text.error());
    auto json = engine::ParseJson(text.value());
    if (!json) return R::Fail(std::string(kFile) + ": " + json.error());
    if (!json.value().is_object()) return R::Fail(std::string(kFile) + ": not a JSON object");
    // One bad entry rejects the whole file: the values taken so far sit in the local copy and are
    // dropped with it.
    for (const auto& [key, value] : json.value().items()) {
        if (key != "LogServer" && key != "ChatWebhookUrl")
            return R::Fail(std::string(kFile) + ": unknown setting \"" + key + "\"");
        if (!value.is_string()) return R::Fail(std::string(kFile) + ": \"" + key + "\" is not text");
        std::string v = value.get<std::string>();
        if (key == "LogServer") {
            while (!v.empty() && v.back() == '/') v.pop_back();
            if (auto target = engine::SplitUrl(v); !target)
                return R::Fail(std::string(kFile) + ": \"LogServer\": " + target.error());
            s.logServer = v;
        } else {
            if (!v.empty())
                if (auto target = engine::SplitUrl(v); !target)
                    return R::Fail(std::string(kFile) + ": \"ChatWebhookUrl\": " + target.error());
            s.chatWebhook = v;
        }
    }
    return s;
}

std::string PrintRequest(const engine::Json& request) {
    // A typed name that is not valid UTF-8 goes with replacement characters rather
    // than stopping the program.
    return request.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

engine::Json Envelope(const engine::Json& request) {
    engine::Json form = engine::Json::object();
    form["map_info"] = HVMisc::EncodeBase64(PrintRequest(request));
    return form;
}

engine::Result<ServerReply> ReadReply(const engine::HttpReply& text) {
    using R = engine::Result<ServerReply>;
    if (!text) return R::Fail("no reply");
    auto json = engine::ParseJson(*text);
    if (!json) return R::Fail("reply is not JSON: " + json.error());
    if (!json.value().is_object()) return R::Fail("reply is not a JSON object");
    // A "result_packet" of null is treated like a missing one.
    const auto packet = json.value().find("result_packet");
    if (packet == json.value().end() || packet->is_null()) return R::Fail("reply has no \"result_packet\"");
    if (!packet->is_object()) return R::Fail("\"result_packet\" is not an object");
    const auto status = packet->find("status");
    if (status == packet->end() || !status->is_number()) return R::Fail("\"status\" is not a number");
    // Checked as a double first, since converting NaN or a number beyond int is undefined. The
    // cast then drops the fraction: 2.7 becomes 2.
    const double value = status->get<double>();
    if (!std::isfinite(value) || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return R::Fail("\"status\" is out of range");
    ServerReply reply;
    reply.status = static_cast<int>(value);
    reply.body = std::move(json).value();
    return reply;
}

// Four is a minimum width, so 12345 keeps its five digits.
std::string LevelName(int level) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", level);
    return text;
}

// This override replaces the base Awake, so it has to call SingletonAwake itself to register the
// service. A failed load leaves the defaults from the member's initialiser in place.
void HVWWW::Awake() {
    SingletonAwake();
    if (engine::Engine* e = engine::Engine::Current(); e && !e->options().dataDir.empty()) {
        if (auto loaded = ServerSettings::Load(e->options().dataDir); loaded) {
            m_settings = std::move(loaded).value();
        } else {
            engine::Log::Error("server settings: ", loaded.error(), "; the defaults apply");
        }
    }
}

// A refused form calls the callback before POST returns, so callers must be ready for it to run
// inside the call.
void HVWWW::POST(const std::string& url, const engine::Json& form, Callback callback, float timeout) {
    std::vector<engine::HttpField> fields;
    if (!form.is_object()) {
        engine::Log::Error("server: the form is not an object; nothing sent");
        if (callback) callback(std::nullopt);
        return;
    }
    // Fields are gathered completely before anything is sent, so a bad member late in the form
    // cannot leave half a request behind.
    for (const auto& [key, value] : form.items()) {
        if (!value.is_string()) {
            engine::Log::Error("server: form field \"", key, "\" is not text; nothing sent");
            if (callback) callback(std::nullopt);
            return;
        }
        fields.push_back({key, value.get<std::string>()});
    }
    engine::HttpClient::Of(engine()).PostForm(url, std::move(fields), timeout, std::move(callback));
}

}  // namespace core
