// The local stand-in of the game server: the level editor's stage and saved-level
// commands and the two logs, over HTTP on the loopback address only, stored in SQLite.
//
//   quenlit-server [--port 8787] [--db FILE] [--assets DIR]
//
// --port 0 takes a free port; the first line printed names the address either way.
#include <CLI/CLI.hpp>
#include <httplib.h>
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <thread>
#include <vector>

#include "board/ObstacleCatalogue.h"
#include "core/Define.h"
#include "engine/DataDir.h"
#include "engine/Resources.h"
#include "tools/server/Commands.h"
#include "tools/server/Database.h"
#include "tools/server/FormBody.h"

namespace {

constexpr std::size_t kMaxRequestBytes = 16u * 1024u * 1024u;

// The form field as either encoding carries it, read as it streams in: the library's
// own form reading refuses URL-encoded bodies over 8 KB, which a level exceeds.
std::optional<std::string> MapInfo(const httplib::Request& req, const httplib::ContentReader& reader) {
    if (req.is_multipart_form_data()) {
        std::vector<httplib::MultipartFormData> parts;
        const bool read = reader(
            [&parts](const httplib::MultipartFormData& header) {
                parts.push_back(header);
                return true;
            },
            [&parts](const char* data, std::size_t length) {
                if (!parts.empty()) parts.back().content.append(data, length);
                return true;
            });
        if (!read) return std::nullopt;
        for (const auto& part : parts)
            if (part.name == "map_info") return part.content;
        return std::nullopt;
    }
    std::string body;
    if (!reader([&body](const char* data, std::size_t length) {
            body.append(data, length);
            return true;
        }))
        return std::nullopt;
    return server::UrlEncodedField(body, "map_info");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"quenlit-server: the local stand-in of the game server"};
    int port = core::Define::LocalServerPort;
    std::string dbPath;
    std::string assets;
    app.add_option("--port", port, "Port on 127.0.0.1 (0: any free port)")->check(CLI::Range(0, 65535));
    app.add_option("--db", dbPath, "SQLite file of the server's data (default: server.sqlite3 in the data folder)");
    app.add_option("--assets", assets, "Folder of the game's assets (the level checks' catalogues)")
        ->check(CLI::ExistingDirectory);
    CLI11_PARSE(app, argc, argv);

    if (dbPath.empty()) dbPath = (engine::ResolveDataDir(std::nullopt) / "server.sqlite3").string();
    auto db = server::Database::Open(dbPath);
    if (!db) {
        std::cerr << "quenlit-server: " << db.error() << "\n";
        return 1;
    }
    engine::Resources resources = assets.empty() ? engine::Resources() : engine::Resources(assets);
    auto catalogues = board::LoadObstacleCatalogues(resources);
    if (!catalogues) {
        std::cerr << "quenlit-server: the level checks cannot start: " << catalogues.error() << "\n";
        return 1;
    }
    server::Commands commands(*db.value(), resources, std::move(catalogues).value());

    // Stop on SIGINT or SIGTERM: the signals are taken by a thread of their own, so the
    // server is stopped outside a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::Server http;
    http.set_payload_max_length(kMaxRequestBytes);
    // A body over the limit is refused before it is read; the reply says what the limit is.
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.status != 413) return;
        const engine::Json reply = server::Commands::Reply(
            server::kTooLarge, "the request is larger than the limit of " + std::to_string(kMaxRequestBytes) + " bytes");
        res.set_content(reply.dump(), "application/json");
    });
    http.Post(R"(/Quenlit/(.+))", [&commands](const httplib::Request& req, httplib::Response& res,
                                              const httplib::ContentReader& reader) {
        const std::string command = req.matches[1];
        const auto mapInfo = MapInfo(req, reader);
        const engine::Json reply = mapInfo ? commands.Handle(command, *mapInfo)
                                           : server::Commands::Reply(server::kBadRequest, "no \"map_info\" field");
        res.set_content(reply.dump(-1, ' ', false, engine::Json::error_handler_t::replace), "application/json");
    });

    const char* host = "127.0.0.1";
    int bound = port;
    if (port == 0) {
        bound = http.bind_to_any_port(host);
    } else if (!http.bind_to_port(host, port)) {
        bound = -1;
    }
    if (bound <= 0) {
        std::cerr << "quenlit-server: cannot listen on " << host << ":" << port << "\n";
        return 1;
    }
    std::printf("quenlit-server: listening on http://%s:%d (data %s)\n", host, bound, dbPath.c_str());
    std::fflush(stdout);

    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        http.stop();
    });
    http.listen_after_bind();
    // Listening ended by itself (not by a signal): wake the stopper so it can end.
    kill(getpid(), SIGTERM);
    stopper.join();
    std::printf("quenlit-server: stopped\n");
    return 0;
}
