#pragma once
// The game-server link: every exchange with the game server, and the purchase notice
// to the team chat, is an asynchronous form post whose reply text comes back to a
// callback on the main thread (engine/Http.h). Also here: the envelope the server
// commands share (the request JSON, Base64, as the one field "map_info"), the check of
// a command's reply and the server addresses, which are settings.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/HVSingleton.h"
#include "engine/Http.h"
#include "engine/Json.h"
#include "engine/Result.h"

namespace core {

// Where the commands go. Defaults: the local stand-in server (Define) and no chat
// notice. A file "server_settings.json" in the data folder may replace them:
// {"LogServer": "http://host:port", "ChatWebhookUrl": "https://..."}. The webhook
// carries a token, so it is never logged.
struct ServerSettings {
    static constexpr const char* kFile = "server_settings.json";

    std::string logServer;    // scheme and host, no trailing slash
    std::string chatWebhook;  // empty: no notice is posted

    static ServerSettings Defaults();
    std::string EditorServer() const { return logServer + "/Quenlit/"; }
    // The defaults with what the file sets; an unreadable file is an error and the
    // caller keeps the defaults.
    static engine::Result<ServerSettings> Load(const std::filesystem::path& dataDir);
};

// The request of a server command: one JSON object printed compactly, keys in the
// order added, text escaped and whole numbers written as integers.
std::string PrintRequest(const engine::Json& request);
// The form of a server command: {"map_info": Base64 of the printed request}.
engine::Json Envelope(const engine::Json& request);

// A command's reply read: the parsed object when it has a "result_packet" object
// whose "status" is a number; otherwise a failure saying what was wrong. Status 0 is
// success; `status` holds the number truncated to an integer.
struct ServerReply {
    engine::Json body;
    int status = -1;
    bool Succeeded() const { return status == 0; }
};
engine::Result<ServerReply> ReadReply(const engine::HttpReply& text);

// Level numbers travel as four digits: 7 is "0007".
std::string LevelName(int level);

class HVWWW : public HVSingleton<HVWWW> {
public:
    using Callback = std::function<void(const engine::HttpReply&)>;

    // `form`: a JSON object of text members, each one form field in key order. Members
    // that are not text are refused (the callback gets nothing). Returns at once; the
    // callback runs later on the main thread exactly once (at once when offline).
    void POST(const std::string& url, const engine::Json& form, Callback callback, float timeout);

    const ServerSettings& Settings() const { return m_settings; }
    void SetSettings(ServerSettings settings) { m_settings = std::move(settings); }

protected:
    void Awake() override;

private:
    ServerSettings m_settings = ServerSettings::Defaults();
};

}  // namespace core
