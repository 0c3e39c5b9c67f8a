// The game program: windowed by default, or headless for tests and scripts.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "board/LevelFileCommand.h"
#include "LevelScene.h"
#include "ShowcaseScene.h"
#include "StartupTimings.h"
#include "core/Game.h"
#include "core/GameAssets.h"
#include "core/HVCipher.h"
#include "core/Splash.h"
#include "editor/EditorScene.h"
#include "editor/EditorScript.h"
#include "engine/AdNetworkStandIn.h"
#include "engine/AssetsDir.h"
#include "engine/Audio.h"
#include "engine/DataDir.h"
#include "engine/Engine.h"
#include "engine/LaunchLinks.h"
#include "engine/Localization.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/StoreStandIn.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/render/Window.h"
#include "ui/ScreenPreview.h"

namespace {

// A tap in logical pixels and the frame it comes before. Frames count from 1, so the default taps
// before the first one.
struct Tap {
    engine::Vec2 at;
    long long frame = 1;
};

// The parsed command line. The given flags record whether an option was typed, since a typed value
// can equal the default: --frames 600 in a window sets a limit, while the default 600 does not.
struct Options {
    bool headless = false;
    int frames = 600;
    bool framesGiven = false;
    std::uint64_t seed = 0;
    std::string dataDir;
    std::string assetsDir;
    std::string scene = core::kSceneStart;
    std::string screenshot;
    // Empty unless --at was given, so a screenshot at time 0 stays distinct from one chosen by
    // frame count.
    std::optional<double> at;
    std::vector<Tap> taps;
    std::string adsScript;    // answers of the local advertisement network
    std::string storeScript;  // answers of the local store
    std::string link;         // the launch link
    ui::PreviewOptions preview;
    std::string level;  // the level the "Level" scene plays
    std::string editorScript;  // steps that drive the editor
    bool languageGiven = false;
    bool timings = false;  // print the start-up and exit figures
};

// "X,Y" or "X,Y@FRAME" in logical screen pixels.
std::optional<Tap> ParseTap(const std::string& text) {
    Tap tap;
    long long frame = 1;
    int used = 0;
    const int whole = static_cast<int>(text.size());
    // %n stores how many characters were read and is not counted in the result. Comparing it with
    // the length rejects trailing text: "100,200@5" reads all 9 characters, while "100,200@" fails
    // here and also below, where only 7 of 8 are read.
    if (std::sscanf(text.c_str(), "%f,%f@%lld%n", &tap.at.x, &tap.at.y, &frame, &used) == 3 && used == whole) {
        tap.frame = frame;
    } else if (std::sscanf(text.c_str(), "%f,%f%n", &tap.at.x, &tap.at.y, &used) == 2 && used == whole) {
        tap.frame = 1;
    } else {
        return std::nullopt;
    }
    // Frame 0 and negative frames would never match a coming frame, so they are refused here
    // instead of being silently ignored.
    if (tap.frame < 1) return std::nullopt;
    return tap;
}

// Used both for the real run and for the help text, so a scene added here also appears in the list
// that --scene prints.
void RegisterScenes(engine::Engine& e, const Options& opt) {
    core::RegisterGame(e);
    editor::RegisterEditorScene(e);
    RegisterDemoScene(e);
    RegisterShowcaseScenes(e);
    ui::RegisterPreviewScene(e, opt.preview);
    RegisterLevelScene(e, opt.level);
}

// The names --scene takes, for its help.
std::string SceneList() {
    // A throwaway engine with default options: the help text is put together before the command
    // line is parsed, and names are all that is needed from it.
    engine::Engine e;
    RegisterScenes(e, Options{});
    std::string out;
    for (const std::string& name : e.SceneNames()) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

// The shared part of both modes: engine, store, scenes, and what is scheduled per frame.
class Run {
public:
    // m_opt is bound before m_dataDir is computed, because DataDirOption reads it. The members
    // must keep their declaration order for this to hold.
    Run(const Options& opt, bool headless) : m_opt(opt), m_dataDir(engine::ResolveDataDir(DataDirOption())) {
        engine::EngineOptions eo;
        eo.headless = headless;
        eo.seed = opt.seed;
        // Set only when a folder is given, which leaves the engine's own default in place
        // otherwise.
        if (!opt.assetsDir.empty()) eo.assetsDir = opt.assetsDir;
        eo.dataDir = m_dataDir;
        m_engine = std::make_unique<engine::Engine>(eo);
    }

    engine::Engine& engine() { return *m_engine; }
    void SetWindow(engine::Window* window) { m_window = window; }

    // Store, scenes and the screenshot; false (with the message printed) on failure.
    bool Prepare() {
        // Without the scrambler key no stored value can be read or written safely.
        if (auto key = core::HVCipher::RequireKey(); !key) {
            std::cerr << "quenlit: " << key.error() << "\n";
            return false;
        }
        // A damaged or unwritable store never stops the game; the title tells the player.
        m_engine->SetStore(engine::OpenPlayerStore(engine::StoreFilePath(m_dataDir), std::chrono::system_clock::now()));
        if (!InstallScripts()) return false;
        RegisterScenes(*m_engine, m_opt);
        // The editor is opened straight from the command line, past the start-up scene
        // that would choose the language.
        if (m_opt.scene == editor::kSceneEditor && m_opt.languageGiven)
            engine::Localization::Of(*m_engine).SetCurrentLanguage(m_opt.preview.language);
        if (!m_engine->LoadScene(m_opt.scene)) {
            // The engine has said which, and listed the scenes there are.
            return false;
        }
        if (!m_opt.editorScript.empty()) {
            auto script = editor::ScriptRunner::Load(*m_engine, m_opt.editorScript, std::cout);
            if (!script) {
                std::cerr << "quenlit: " << script.error() << "\n";
                return false;
            }
            m_script = std::move(script).value();
            m_script->Install();
        }
        if (!m_opt.screenshot.empty()) {
            // Taken in the drawing phase of its frame, so it shows that frame as drawn.
            m_engine->AddHook(engine::Engine::Phase::Render, [this] {
                // The hook is called in each frame's render phase, so the flag keeps a second
                // picture from being taken if another frame is drawn before the quit request takes
                // effect.
                if (m_shotTaken || !ShotDue()) return;
                m_shotTaken = true;
                // In a window the picture is the window's own, at its size and scale.
                if (m_window)
                    m_window->CaptureNextFrame(m_opt.screenshot);
                else
                    m_shotStatus = engine::Graphics::Of(*m_engine).CaptureFrame(m_opt.screenshot);
                m_engine->RequestQuit();
            });
        }
        return true;
    }

    // The scripts given on the command line replace those of the data folder.
    bool InstallScripts() {
        if (!m_opt.link.empty()) engine::LaunchLinksOf(*m_engine).SetLaunchLink(m_opt.link);
        if (!m_opt.adsScript.empty()) {
            auto script = engine::AdScript::Load(m_opt.adsScript);
            if (!script) {
                std::cerr << "quenlit: " << script.error() << "\n";
                return false;
            }
            engine::InstallAdNetwork(*m_engine, std::make_unique<engine::AdNetworkStandIn>(*m_engine, std::move(script).value()));
        }
        if (!m_opt.storeScript.empty()) {
            auto script = engine::StoreScript::Load(m_opt.storeScript);
            if (!script) {
                std::cerr << "quenlit: " << script.error() << "\n";
                return false;
            }
            engine::InstallStoreService(*m_engine, std::make_unique<engine::StoreStandIn>(
                                                        *m_engine, std::move(script).value(), m_dataDir));
        }
        return true;
    }

    // The frames to run: as asked, or until the screenshot's time; a script runs to
    // its end unless frames are given.
    int FrameLimit() const {
        // An editor script decides its own length, so the limit is set out of reach and the loop
        // ends on a quit request.
        if (m_script && !m_opt.framesGiven) return std::numeric_limits<int>::max();
        if (!m_opt.screenshot.empty() && m_opt.at)
            return static_cast<int>(std::ceil(*m_opt.at / m_engine->options().fixedDeltaTime)) + 2;
        // At least one frame has to be drawn for there to be a picture, even with --frames 0.
        if (!m_opt.screenshot.empty()) return std::max(1, m_opt.frames);
        return m_opt.frames;
    }

    // The taps of the coming frame.
    std::vector<engine::Vec2> TapsBefore(long long frame) const {
        std::vector<engine::Vec2> out;
        for (const Tap& t : m_opt.taps)
            if (t.frame == frame) out.push_back(t.at);
        return out;
    }

    // Saves the store and prints the summary; the exit code.
    int Finish() {
        // The checks run from script to screenshot to store, and the first failure decides the
        // exit code. A run that fails the first two returns before the save below.
        if (m_script && !m_script->finished()) {
            std::cerr << "quenlit: the run ended before the editor script did\n";
            return 1;
        }
        if (m_script && m_script->exitCode() != 0) return m_script->exitCode();
        if (!m_opt.screenshot.empty()) {
            // The window finishes its capture after the hook has run, so its status is fetched
            // only now. This needs the window to be still open.
            if (m_window && m_shotTaken) m_shotStatus = m_window->captureStatus();
            if (!m_shotTaken) {
                std::cerr << "quenlit: the run ended before the screenshot's frame\n";
                return 1;
            }
            if (!m_shotStatus) {
                std::cerr << "quenlit: screenshot failed: " << m_shotStatus.error() << "\n";
                return 1;
            }
        }
        if (auto saved = m_engine->store().Save(); !saved) {
            std::cerr << "quenlit: saving the player's store failed: " << saved.error() << "\n";
            return 1;
        }
        std::printf("quenlit: %lld frames, %.2f s game time, seed %llu, scene %s, %zu objects, data %s, assets %s\n",
                    static_cast<long long>(m_engine->time().frameCount), m_engine->time().time,
                    static_cast<unsigned long long>(m_opt.seed), m_engine->activeScene().c_str(),
                    m_engine->ObjectCount(), m_dataDir.string().c_str(),
                    m_engine->resources().Root().string().c_str());
        if (!m_opt.screenshot.empty()) std::printf("quenlit: screenshot %s\n", m_opt.screenshot.c_str());
        return 0;
    }

private:
    std::optional<std::filesystem::path> DataDirOption() const {
        // An empty string means the option was not given and becomes nullopt, which leaves the
        // choice of folder to ResolveDataDir.
        return m_opt.dataDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(m_opt.dataDir);
    }
    bool ShotDue() const {
        const auto& t = m_engine->time();
        // Game time is a sum of steps and can land just below the wanted value. With the
        // tolerance, 0.9999999 counts as 1.0 and the picture is not taken a frame late.
        if (m_opt.at) return t.time + 1e-6 >= *m_opt.at;
        return t.frameCount >= std::max(1, m_opt.frames);
    }

    // A reference, not a copy: the options must outlive this object, as the ones in main do.
    const Options& m_opt;
    std::filesystem::path m_dataDir;
    std::unique_ptr<engine::Engine> m_engine;
    // Not owned, and null in headless mode, which is how the screenshot code tells the two modes
    // apart.
    engine::Window* m_window = nullptr;
    bool m_shotTaken = false;
    engine::Status m_shotStatus;
    // Declared after the engine it was loaded with, so it is destroyed before it.
    std::unique_ptr<editor::ScriptRunner> m_script;
};

int RunHeadless(const Options& opt) {
    Run run(opt, true);
    if (!run.Prepare()) return 1;
    engine::Engine& e = run.engine();
    const int limit = run.FrameLimit();
    for (int i = 0; i < limit && !e.quitRequested(); ++i) {
        // The counter holds the frames already run, so + 1 names the one about to run. Taps are
        // given before Step so that this frame sees them.
        for (engine::Vec2 p : run.TapsBefore(e.time().frameCount + 1)) engine::InputSystem::Of(e).Tap(p);
        e.Step();
    }
    return run.Finish();
}

void PushClick(engine::Window& window, engine::Vec2 logical) {
    const engine::Vec2 w = window.LogicalToWindow(logical);
    // Press and release are queued together as a left click at one point. Tests and mouse users
    // therefore go through the same event handling.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(window.handle());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        // LogicalToWindow gives fractions when the window is scaled, while SDL mouse events carry
        // whole pixels; 359.6 becomes 360, where a plain cast would give 359.
        e.button.x = static_cast<Sint32>(std::lround(w.x));
        e.button.y = static_cast<Sint32>(std::lround(w.y));
        SDL_PushEvent(&e);
    }
}

int RunWindowed(const Options& opt) {
    // Checked before an engine is made, so a machine with neither X11 nor Wayland gets a clear
    // message and exit code 2. Failures in Prepare return 1 instead.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::cerr << "quenlit: no display found (DISPLAY is not set). Run it on a desktop, under xvfb-run, "
                     "or use --headless (see --help).\n";
        return 2;
    }
    Run run(opt, false);
    auto window = engine::Window::Open(run.engine());
    if (!window) {
        std::cerr << "quenlit: " << window.error() << ". Use --headless to run without a window.\n";
        return 2;
    }
    // Declared after run, so on the early return below the window is destroyed before the engine
    // it was opened with.
    std::unique_ptr<engine::Window> owned = std::move(window).value();
    engine::Window& w = *owned;
    run.SetWindow(&w);
    if (!run.Prepare()) return 1;
    engine::Engine& e = run.engine();

    engine::Window::RunOptions ro;
    // -1 sets no frame limit, so the window runs until it is closed. A limit applies when --frames
    // was typed or a screenshot is wanted.
    ro.maxFrames = opt.framesGiven || !opt.screenshot.empty() ? run.FrameLimit() : -1;
    // Taps go in as window events, so they take the path the mouse takes.
    const auto pushTaps = [&] {
        for (engine::Vec2 p : run.TapsBefore(e.time().frameCount + 1)) PushClick(w, p);
    };
    // This call covers the first frame; afterStep then queues the taps for each following one.
    // Without it, taps for frame 1 would be lost.
    pushTaps();
    ro.afterStep = pushTaps;
    // Looking for a sound card takes a while where there is none: after the first frame.
    ro.afterFirstFrame = [&e] {
        if (auto device = engine::SdlAudioDevice::Open(); device)
            e.audio().SetDevice(std::move(device).value());
        else
            engine::Log::Info("playing without sound: ", device.error());
    };
    // Lives outside the if, because the callback set below refers to it for as long as the window
    // runs.
    std::optional<StartupTimings> timings;
    if (opt.timings) {
        timings.emplace(stdout);
        ro.afterPresent = [&] {
            // The bar is up from the logo's end until the game scene stands.
            const auto* splash = e.FindObjectOfType<core::Splash>();
            // The splash is looked up again after each present, since it can disappear between
            // frames. No splash counts as no bar.
            timings->FrameShown(splash && splash->BarShown());
        };
    }
    w.Run(ro);
    // Noted before Finish, so that saving the store is not counted as part of the frame loop.
    if (timings) timings->LoopEnded();
    // Must come before the window is released, because it may ask the window how the capture went.
    const int code = run.Finish();
    // Everything of SDL goes before it shuts down, which also lets go of the system's
    // desktop connections; its sound system goes with the process.
    e.audio().SetDevice(nullptr);
    owned.reset();
    engine::SdlAudioDevice::QuitSdlButSound();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"quenlit: a tile-collapse puzzle game"};
    Options opt;
    std::vector<std::string> taps;
    // Negative means not given. The option's own check refuses negative input, so a user cannot
    // type this value.
    double at = -1;
    app.add_flag("--headless", opt.headless, "Run without a window on a fixed-step clock");
    app.add_flag("--timings", opt.timings,
                 "Windowed: print when the first frame was shown, the longest loading-bar frame and when the "
                 "frame loop ended (monotonic clock, for the start-up benchmark)");
    // The option handle is kept to ask later whether --frames was typed; opt.frames alone cannot
    // tell.
    auto* frames = app.add_option("--frames", opt.frames, "Frames to run (headless: default 600; windowed: until closed)")
                       ->check(CLI::NonNegativeNumber);
    app.add_option("--seed", opt.seed, "Seed of the random generator");
    app.add_option("--data-dir", opt.dataDir, "Folder of the player's saved data (default: $XDG_DATA_HOME/quenlit)");
    app.set_version_flag("--version", std::string("quenlit ") + QUENLIT_VERSION);
    app.add_option("--assets", opt.assetsDir,
                   "Folder of the game's assets (default: $QUENLIT_ASSETS, else share/quenlit beside the program's "
                   "folder, else the build's)");
    app.add_option("--scene", opt.scene,
                   "Scene to start in: " + SceneList() + " (default " + opt.scene +
                       "; Popups with --popup, Level plays --level with --tap)");
    app.add_option("--screenshot", opt.screenshot, "Write a PNG of one frame (the last of --frames, or at --at) and stop");
    app.add_option("--at", at, "Game time in seconds of the --screenshot frame")->check(CLI::NonNegativeNumber);
    app.add_option("--ads-script", opt.adsScript, "JSON answers of the local advertisement network")
        ->check(CLI::ExistingFile);
    app.add_option("--store-script", opt.storeScript, "JSON answers of the local store")->check(CLI::ExistingFile);
    app.add_option("--link", opt.link, "The link the game is opened with (a query ?showPopup=shop or ?doEvent=playLevel)");
    app.add_option("--editor-script", opt.editorScript,
                   "Drive the editor (--scene SceneEditor) from a file of steps, one a line")
        ->check(CLI::ExistingFile);
    app.add_option("--tap", taps, "Tap the logical screen point X,Y (720 by 1280) before frame N: X,Y[@N]");
    std::string popupNames;
    // Joins the names with commas for the help text. The same list is the check on --popup, so the
    // help and the accepted values agree.
    for (const std::string& n : ui::PreviewPopups()) popupNames += (popupNames.empty() ? "" : ", ") + n;
    app.add_option("--popup", opt.preview.popup,
                   "With --scene Popups: the popup to open over the board display (" + popupNames + ")")
        ->check(CLI::IsMember(ui::PreviewPopups()));
    app.add_option("--popup-level", opt.preview.level, "With --scene Popups: the level the screens show (default 12)")
        ->check(CLI::PositiveNumber);
    auto* language =
        app.add_option("--language", opt.preview.language, "With --scene Popups or SceneEditor: English or Korean")
        ->check(CLI::IsMember({"English", "Korean"}));
    board::LevelPrintRequest level;
    bool levelSummaryOnly = false;
    app.add_option("--level", level.level,
                   "With --headless: read a level (a number such as 12 for Maps/0012, or a level file), print it "
                   "as the writer writes it and a one-line summary, and stop");
    app.add_flag("--level-summary", levelSummaryOnly, "With --level: print only the one-line summary");
    app.add_flag("--level-editor", level.editor, "With --level: read it as the editor does (no move adjustment)");
    // Returns from main on a parse error, and also after --help or --version. Code below can rely
    // on the option checks having passed.
    CLI11_PARSE(app, argc, argv);
    // One folder for the whole run, checked before anything reads from it.
    const engine::AssetsDir assets = engine::ResolveAssetsDir(opt.assetsDir);
    if (auto ok = core::CheckGameAssets(assets); !ok) {
        std::cerr << "quenlit: " << ok.error() << "\n";
        return 2;
    }
    // The resolved folder replaces what was typed, so the level printer and the engine both read
    // from the folder that was just checked.
    opt.assetsDir = assets.dir.string();

    // --level has two uses. With the Level scene it picks what is played, and may be empty; with
    // another scene it prints the level and exits without starting a run, which needs --headless.
    if (opt.scene == "Level") {
        opt.level = level.level;
    } else if (!level.level.empty()) {
        if (!opt.headless) {
            std::cerr << "quenlit: --level runs headless; add --headless\n";
            return 2;
        }
        level.printLevel = !levelSummaryOnly;
        level.assetsDir = opt.assetsDir;
        return board::RunLevelPrint(level, std::cout, std::cerr);
    }

    opt.framesGiven = frames->count() > 0;
    opt.languageGiven = language->count() > 0;
    if (at >= 0) opt.at = at;
    // Taps are parsed after the command line, and the first malformed one ends the program with
    // code 2, so a run never starts with some of its taps missing.
    for (const std::string& t : taps) {
        auto tap = ParseTap(t);
        if (!tap) {
            std::cerr << "quenlit: --tap wants X,Y or X,Y@FRAME (frame 1 or later), not '" << t << "'\n";
            return 2;
        }
        opt.taps.push_back(*tap);
    }
    return opt.headless ? RunHeadless(opt) : RunWindowed(opt);
}
