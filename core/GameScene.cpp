#include "core/GameScene.h"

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
    image->SetSprite("ui_white");
    image->color = colour;
    return go;
}

engine::Text* Label(engine::Engine& e, const std::string& name, GameObject* parent, const std::string& text,
                    look::Type type, Vec2 anchor, Vec2 at, Vec2 box) {
    GameObject* go = look::Widget(e, name, parent, anchor, at, box);
    engine::Text* t = look::Label(e, go, text, type, look::palette::kTextLight);
    t->raycastTarget = false;
    return t;
}

}  // namespace

bool PlayCurrentLevel(ObjectManager& root) {
    Static& st = *Static::Instance();
    const std::string path = "Maps/" + LevelName(st.s_currentLevel);
    auto text = root.engine().resources().LoadText(path);
    if (!text) {
        engine::Log::Error("level ", st.s_currentLevel, " cannot be read: ", text.error());
        return false;
    }
    st.s_saveMapData = std::move(text).value();
    root.ForwardToGame(false);
    return true;
}

void BuildGameScene(engine::Engine& e) {
    board::RegisterBoard(e);
    // Built inactive, as a scene loads: every object wakes once the whole scene stands,
    // the root first.
    GameObject* scene = e.CreateObject(kSceneGame);
    scene->SetActive(false);
    AddSoundManagers(*scene);

    GameObject* camera = e.CreateObject("BoardCamera", scene);
    camera->SetTag("MainCamera");
    camera->transform().SetLocalPosition({0, 0, -10});
    camera->AddComponent<engine::Camera>()->orthographicSize = 6.4f;

    // The root first, so it is the instance before the screens and the board wake.
    auto* root = scene->AddComponent<ObjectManager>();
    root->m_releaseMapCount = Define::ReleaseMapCount;

    // Drawn through the board camera, below the board's sprites.
    GameObject* backgrounds = MakeCanvas(e, "Backgrounds", kBackgroundOrder, scene);
    auto* backgroundCanvas = backgrounds->GetComponent<engine::Canvas>();
    backgroundCanvas->mode = engine::Canvas::Mode::Camera;
    backgroundCanvas->camera = camera->GetComponent<engine::Camera>();
    backgroundCanvas->sortingLayer = -1;
    GameObject* backgroundMap = FullScreenImage(e, "BackgroundMap", backgrounds, kMapBackground);
    GameObject* backgroundGame = FullScreenImage(e, "BackgroundGame", backgrounds, kGameBackground);
    for (GameObject* b : {backgroundMap, backgroundGame}) b->GetComponent<engine::Image>()->raycastTarget = false;
    backgroundGame->SetActive(false);

    auto built = board::BuildBoard(e, {}, scene);
    if (!built) engine::Log::Error("game scene: the board cannot be built: ", built.error());
    board::PuzzleManager* board = built ? built.value() : nullptr;

    // The map screen: its counters, world map and buttons join once the popups stand.
    GameObject* canvasMap = MakeCanvas(e, "CanvasMap", kScreenOrder, scene);

    // The game screen: the board display with its goals, counters, boosters and the
    // way back to the map (also the screen's back-key target).
    GameObject* canvasGame = MakeCanvas(e, "CanvasGame", kScreenOrder, scene);
    canvasGame->SetActive(false);
    if (board) {
        board->m_canvasGame.life = canvasGame->Life();
        engine::Weak<GameObject> game(canvasGame);
        board->m_canvasGame.isActive = [game] { return game && game->activeSelf(); };
    }

    GameObject* canvasEditor = MakeCanvas(e, "CanvasEditor", kScreenOrder, scene);
    canvasEditor->SetActive(false);
    GameObject* canvasEditorScroll = MakeCanvas(e, "CanvasEditorScroll", kScreenOrder, scene);
    canvasEditorScroll->SetActive(false);

    // Popup holders go under this canvas.
    GameObject* canvasPopup = MakeCanvas(e, "CanvasPopup", kPopupOrder, scene);
    ui::AddScreensToGameScene(e, *root, board, canvasGame, canvasPopup);
    ui::BuildMapScreen(e, *root, canvasMap, canvasPopup);
    services::AddOnlineServices(e, *root, board, canvasPopup);

    GameObject* indicatorCanvas = MakeCanvas(e, "CanvasIndicator", kIndicatorOrder, scene);
    GameObject* indicator = FullScreenImage(e, "Indicator", indicatorCanvas, {0, 0, 0, 0.45f});
    Label(e, "Text", indicator, "...", look::Type::Display, {0.5f, 0.5f}, {0, 0}, {300, 100});
    indicator->AddComponent<Indicator>();

    // The cover takes every tap while it is up.
    GameObject* coverCanvas = MakeCanvas(e, "CanvasSwitch", kCoverOrder, scene);
    GameObject* coverImage = FullScreenImage(e, "ImageSwitch", coverCanvas, {0, 0, 0, 0});
    auto* cover = coverCanvas->AddComponent<ui::CanvasSwitch>();
    cover->m_imageSwitch = coverImage->GetComponent<engine::Image>();
    coverCanvas->SetActive(false);

    root->m_canvasMap = canvasMap;
    root->m_canvasGame = canvasGame;
    root->m_backgroundMap = backgroundMap;
    root->m_backgroundGame = backgroundGame;
    root->m_canvasEditor = canvasEditor;
    root->m_canvasEditorScroll = canvasEditorScroll;
    root->m_canvaSwitch = coverCanvas;
    scene->SetActive(true);
}

}  // namespace core
