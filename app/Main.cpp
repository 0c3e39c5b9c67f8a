// The game program: windowed by default, or headless for tests and scripts.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "core/Game.h"
#include "engine/DataDir.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"

namespace {

struct Options {
    bool headless = false;
    int frames = 600;
    std::uint64_t seed = 0;
    std::string dataDir;
    std::string assetsDir;
};

int RunHeadless(const Options& opt) {
    engine::EngineOptions eo;
    eo.headless = true;
    eo.seed = opt.seed;
    if (!opt.assetsDir.empty()) eo.assetsDir = opt.assetsDir;
    const auto dataDir = engine::ResolveDataDir(opt.dataDir.empty() ? std::nullopt : std::optional(opt.dataDir));
    eo.dataDir = dataDir;
    engine::Engine engine(eo);

    auto store = engine::KeyValueStore::Open(engine::StoreFilePath(dataDir));
    if (!store) {
        std::cerr << "quenlit: cannot open the player's store: " << store.error() << "\n";
        return 1;
    }
    engine.SetStore(std::move(store).value());

    core::RegisterGame(engine);
    engine.LoadScene(core::kSceneGame);
    engine.RunFrames(opt.frames);

    if (auto saved = engine.store().Save(); !saved) {
        std::cerr << "quenlit: saving the player's store failed: " << saved.error() << "\n";
        return 1;
    }
    std::printf("quenlit: %lld frames, %.2f s game time, seed %llu, scene %s, %zu objects, data %s\n",
                static_cast<long long>(engine.time().frameCount), engine.time().time,
                static_cast<unsigned long long>(opt.seed), engine.activeScene().c_str(), engine.ObjectCount(),
                dataDir.string().c_str());
    return 0;
}

int RunWindowed(const Options&) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::cerr << "quenlit: no display found. Run with a display, or use --headless "
                     "(see --help).\n";
        return 2;
    }
    std::cerr << "quenlit: the windowed game is not part of this build yet; use --headless.\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"quenlit: a tile-collapse puzzle game"};
    Options opt;
    app.add_flag("--headless", opt.headless, "Run without a window on a fixed-step clock");
    app.add_option("--frames", opt.frames, "Frames to run in headless mode")->check(CLI::NonNegativeNumber);
    app.add_option("--seed", opt.seed, "Seed of the random generator");
    app.add_option("--data-dir", opt.dataDir, "Folder of the player's saved data (default: $XDG_DATA_HOME/quenlit)");
    app.add_option("--assets", opt.assetsDir, "Folder of the game's assets")->check(CLI::ExistingDirectory);
    CLI11_PARSE(app, argc, argv);

    return opt.headless ? RunHeadless(opt) : RunWindowed(opt);
}
