/*
 * Registers the scene that plays one level, given by number or by file path. Loading it builds the
 * camera and the board, then adds a director component that holds weak references to both. One
 * frame later the director reads the level text, stores it with the level number in the shared
 * Static object and starts the game; from then on it moves the camera each frame. A failure at any
 * stage prints a line to stderr and leaves the scene loaded without a started level.
 */
#include "LevelScene.h"

#include <fstream>
#include <iostream>
#include <iterator>

#include "board/BoardSetup.h"
#include "board/LevelFileCommand.h"
#include "board/LevelFileBoard.h"
#include "board/PuzzleManager.h"
#include "board/StageRecords.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/render/Camera.h"

namespace {

using engine::Weak;

// Tells a level number from a path: "12" is a number, while "-3", "maps/12" and an empty string
// are not.
bool AllDigits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// Starts the level once the board has allocated its maps (its start step), and keeps
// the camera on the current map.
class LevelDirector : public engine::Component {
public:
    Weak<board::PuzzleManager> board;
    Weak<engine::GameObject> camera;
    std::string level;

protected:
    void Start() override { StartCoroutine("start", Begin()); }
    void LateUpdate() override {
        // Either object can be gone before this component, so both references are tested each
        // frame.
        if (!board || !camera) return;
        const engine::Vec3 at = board->GetCurrentMapPos(core::Static::Instance()->s_selectedMapIndex);
        camera->transform().SetPosition({at.x, at.y, -10});
    }

private:
    engine::Routine Begin() {
        co_await engine::WaitFrame();
        if (!board) co_return;
        int number = 1;
        std::string text;
        if (AllDigits(level)) {
            // Digits that do not parse to a value fall back to level 1.
            number = board::ParseDecimal(level).value_or(1);
            auto loaded = engine().resources().LoadText("Maps/" + board::LevelFileStem(number));
            if (!loaded) {
                std::cerr << "level: " << loaded.error() << "\n";
                co_return;
            }
            text = loaded.value();
        } else {
            // A level read from a path keeps number 1, which is then stored as the current level.
            std::ifstream in(level, std::ios::binary);
            if (!in) {
                std::cerr << "level: cannot read '" << level << "'\n";
                co_return;
            }
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        core::Static& st = *core::Static::Instance();
        // The number and the text go into the shared state before StartGame, which is not handed
        // either of them.
        st.s_currentLevel = number;
        st.s_saveMapData = text;
        if (auto started = board->StartGame(false); !started) std::cerr << "level: " << started.error() << "\n";
    }
};

}  // namespace

void RegisterLevelScene(engine::Engine& engine, const std::string& level) {
    // The level is captured by value, because this function runs at scene load, when the caller's
    // string may no longer exist.
    engine.RegisterScene("Level", [level](engine::Engine& e) {
        board::RegisterBoard(e);
        engine::GameObject* camera = e.CreateObject("BoardCamera");
        camera->SetTag("MainCamera");
        camera->transform().SetLocalPosition({0, 0, -10});
        camera->AddComponent<engine::Camera>()->orthographicSize = 6.4f;
        auto adjustments = board::LoadMoveAdjustments(e.resources());
        if (!adjustments) {
            std::cerr << "level: " << adjustments.error() << "\n";
            return;
        }
        auto built = board::BuildBoard(e);
        if (!built) {
            std::cerr << "level: " << built.error() << "\n";
            return;
        }
        // The adjustments were loaded before the board was built, so a load error ends the setup
        // early; here they move into the board's level data.
        built.value()->m_levelLinks.m_moveModifiedList = std::move(adjustments).value();
        auto* director = e.CreateObject("Level")->AddComponent<LevelDirector>();
        director->board = built.value();
        director->camera = camera;
        director->level = level.empty() ? std::string("1") : level;
    });
}
