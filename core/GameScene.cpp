/*
 * Assembles the whole game scene in code, as a list of four steps that share the objects they make
 * through one SceneParts. The first step creates the inactive scene with its camera, root manager,
 * board, canvases and screens; the second fills the map canvas; the third adds online services,
 * the busy indicator and the switch cover. The last hands the canvases to ObjectManager and
 * activates the scene, so the steps must run in order. BuildGameScene runs them in one go, while
 * GameSceneSteps lets a caller spread them out. PlayCurrentLevel stands apart: it loads the
 * current level's text and moves on to the game screen.
 */
#include "core/GameScene.h"

#include <memory>
#include <string>

#include "board/BoardSetup.h"
#include "board/PuzzleManager.h"
#include "core/BackManager.h"
#include "core/Define.h"
#include "core/Game.h"
#include "core/HVWWW.h"
#include "core/Indicator.h"
#include "core/ObjectManager.h"
#include "core/SoundClips.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/OnlineServices.h"
#include "ui/CanvasSwitch.h"
#include "ui/GameScreens.h"
#include "ui/Look.h"
#include "ui/MapScreen.h"

namespace core {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace look = ui::look;

const Color kMapBackground{0.16f, 0.22f, 0.42f, 1};
const Color kGameBackground{0.10f, 0.12f, 0.22f, 1};

GameObject* MakeCanvas(engine::Engine& e, const std::string& name, int order, GameObject* parent) {
    GameObject* go = e.CreateObject(name, parent);
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->sortingOrder = order;
    return go;
}

GameObject* FullScreenImage(engine::Engine& e, const std::string& name, GameObject* parent, Color colour) {
    GameObject* go = look::Fill(e, name, parent);
    auto* image = go->AddComponent<engine::Image>();
    // One sprite serves every full-screen area; only the tint differs, from the solid backgrounds
    // to the indicator's 45% black and the cover's alpha of 0.
    image->SetSprite("ui_white");
    image->color = colour;
    return go;
}

engine::Text* Label(engine::Engine& e, const std::string& name, GameObject* parent, const std::string& text,
                    look::Type type, Vec2 anchor, Vec2 at, Vec2 box) {
    GameObject* go = look::Widget(e, name, parent, anchor, at, box);
    engine::Text* t = look::Label(e, go, text, type, look::palette::kTextLight);
    // Lets a tap on the words reach whatever lies beneath them.
    t->raycastTarget = false;
    return t;
}

}  // namespace

// Static's s_currentLevel must be set first, since it picks the file. On a read failure the result
// is false, and both the stored map data and the current screen stay as they were.
bool PlayCurrentLevel(ObjectManager& root) {
    Static& st = *Static::Instance();
    const std::string path = "Maps/" + LevelName(st.s_currentLevel);
    auto text = root.engine().resources().LoadText(path);
    if (!text) {
        engine::Log::Error("level ", st.s_currentLevel, " cannot be read: ", text.error());
        return false;
    }
    // Filled before ForwardToGame, so that code run by the switch finds the new level's text and
    // not that of the level before.
    st.s_saveMapData = std::move(text).value();
    root.ForwardToGame(false);
    return true;
}

namespace {

// What the steps of the build hand on to the later ones.
struct SceneParts {
    // Plain pointers that own nothing here. The first step fills them all except coverCanvas,
    // which the third one sets.
    GameObject* scene = nullptr;
    GameObject* camera = nullptr;
    ObjectManager* root = nullptr;
    GameObject* backgroundMap = nullptr;
    GameObject* backgroundGame = nullptr;
    // Stays null when the board cannot be built, and is passed on as null to the screens and the
    // online services.
    board::PuzzleManager* board = nullptr;
    GameObject* canvasMap = nullptr;
    GameObject* canvasGame = nullptr;
    GameObject* canvasEditor = nullptr;
    GameObject* canvasEditorScroll = nullptr;
    GameObject* canvasPopup = nullptr;
    GameObject* coverCanvas = nullptr;
};

}  // namespace

engine::Engine::SceneSteps GameSceneSteps(engine::Engine& e) {
    // Each step holds its own reference to the parts, so they outlive this function and go when
    // the last step is destroyed. The engine is captured by reference and must outlive the steps.
    auto p = std::make_shared<SceneParts>();
    engine::Engine::SceneSteps steps;
    // Run each step once and in order: the later ones dereference p->root and p->scene, which are
    // null until this one has run.
    steps.push_back([&e, p] {
        board::RegisterBoard(e);
        // Built inactive, as a scene loads: every object wakes once the whole scene
        // stands, the root first.
        p->scene = e.CreateObject(kSceneGame);
        p->scene->SetActive(false);
        AddSoundManagers(*p->scene);

        p->camera = e.CreateObject("BoardCamera", p->scene);
        p->camera->SetTag("MainCamera");
        p->camera->transform().SetLocalPosition({0, 0, -10});
        p->camera->AddComponent<engine::Camera>()->orthographicSize = 6.4f;

        // The root first, so it is the instance before the screens and the board wake.
        p->root = p->scene->AddComponent<ObjectManager>();
        p->root->m_releaseMapCount = Define::ReleaseMapCount;

        // Drawn through the board camera, below the board's sprites.
        GameObject* backgrounds = MakeCanvas(e, "Backgrounds", kBackgroundOrder, p->scene);
        auto* backgroundCanvas = backgrounds->GetComponent<engine::Canvas>();
        backgroundCanvas->mode = engine::Canvas::Mode::Camera;
        // The camera object has to exist by now, which is why it is made before the backgrounds.
        backgroundCanvas->camera = p->camera->GetComponent<engine::Camera>();
        backgroundCanvas->sortingLayer = -1;
        p->backgroundMap = FullScreenImage(e, "BackgroundMap", backgrounds, kMapBackground);
        p->backgroundGame = FullScreenImage(e, "BackgroundGame", backgrounds, kGameBackground);
        // These images fill the screen and would otherwise be targets for taps meant for the
        // scene.
        for (GameObject* b : {p->backgroundMap, p->backgroundGame})
            b->GetComponent<engine::Image>()->raycastTarget = false;
        // The scene opens on the map: the map's background and canvas stay on, while the game and
        // editor ones are switched off as they are made.
        p->backgroundGame->SetActive(false);

        auto built = board::BuildBoard(e, {}, p->scene);
        if (!built) engine::Log::Error("game scene: the board cannot be built: ", built.error());
        // A failed board does not stop the build; the remaining steps still run, so code that uses
        // the board must check it, as the block below does.
        p->board = built ? built.value() : nullptr;

        // The map screen: its counters, world map and buttons join once the popups stand.
        p->canvasMap = MakeCanvas(e, "CanvasMap", kScreenOrder, p->scene);

        // The game screen: the board display with its goals, counters, boosters and the
        // way back to the map (also the screen's back-key target).
        p->canvasGame = MakeCanvas(e, "CanvasGame", kScreenOrder, p->scene);
        p->canvasGame->SetActive(false);
        if (p->board) {
            p->board->m_canvasGame.life = p->canvasGame->Life();
            // The closure may be called after the canvas is gone. It tests the weak handle first
            // and then answers false.
            engine::Weak<GameObject> game(p->canvasGame);
            p->board->m_canvasGame.isActive = [game] { return game && game->activeSelf(); };
        }

        p->canvasEditor = MakeCanvas(e, "CanvasEditor", kScreenOrder, p->scene);
        p->canvasEditor->SetActive(false);
        p->canvasEditorScroll = MakeCanvas(e, "CanvasEditorScroll", kScreenOrder, p->scene);
        p->canvasEditorScroll->SetActive(false);

        // Popup holders go under this canvas.
        p->canvasPopup = MakeCanvas(e, "CanvasPopup", kPopupOrder, p->scene);
        // Comes last in this step because it takes the root, the board and both the game and popup
        // canvases.
        ui::AddScreensToGameScene(e, *p->root, p->board, p->canvasGame, p->canvasPopup);
    });
    steps.push_back([&e, p] { ui::BuildMapScreen(e, *p->root, p->canvasMap, p->canvasPopup); });
    steps.push_back([&e, p] {
        services::AddOnlineServices(e, *p->root, p->board, p->canvasPopup);

        GameObject* indicatorCanvas = MakeCanvas(e, "CanvasIndicator", kIndicatorOrder, p->scene);
        GameObject* indicator = FullScreenImage(e, "Indicator", indicatorCanvas, {0, 0, 0, 0.45f});
        // A child of the dimming image, so the dots show and hide together with it; they sit
        // centred in a 300 by 100 box.
        Label(e, "Text", indicator, "...", look::Type::Display, {0.5f, 0.5f}, {0, 0}, {300, 100});
        indicator->AddComponent<Indicator>();

        // The cover takes every tap while it is up.
        p->coverCanvas = MakeCanvas(e, "CanvasSwitch", kCoverOrder, p->scene);
        GameObject* coverImage = FullScreenImage(e, "ImageSwitch", p->coverCanvas, {0, 0, 0, 0});
        auto* cover = p->coverCanvas->AddComponent<ui::CanvasSwitch>();
        cover->m_imageSwitch = coverImage->GetComponent<engine::Image>();
        // Starts switched off, since an active cover would block the map from the first moment.
        p->coverCanvas->SetActive(false);
    });
    steps.push_back([p] {
        ObjectManager* root = p->root;
        root->m_canvasMap = p->canvasMap;
        root->m_canvasGame = p->canvasGame;
        root->m_backgroundMap = p->backgroundMap;
        root->m_backgroundGame = p->backgroundGame;
        root->m_canvasEditor = p->canvasEditor;
        root->m_canvasEditorScroll = p->canvasEditorScroll;
        root->m_canvaSwitch = p->coverCanvas;
        // Must stay the last action: components wake here, and an earlier call would wake
        // ObjectManager before its canvases and backgrounds are assigned.
        p->scene->SetActive(true);
    });
    return steps;
}

void BuildGameScene(engine::Engine& e) {
    // The loop keeps the returned list alive until it ends; the scene is active when this returns,
    // and the shared parts are released with the list.
    for (const auto& step : GameSceneSteps(e)) step();
}

}  // namespace core
