/*
 * Builds the editor's scene in code, when the engine loads the scene registered here. Everything
 * hangs under one inactive root object that is activated last: the camera, the board, the three
 * screens, the popups and the covering canvases. The order of building matters, since the camera
 * exists before the canvas that draws through it, the board before it is linked to the board
 * editor, and the popups before the buttons that open them. The root ObjectManager gets the
 * finished canvases at the end, and the buttons that call into the scene's components hold them
 * weakly.
 */
#include "editor/EditorScene.h"

#include <string>

#include "board/BoardSetup.h"
#include "board/PuzzleManager.h"
#include "core/Game.h"
#include "core/GameScene.h"
#include "core/Indicator.h"
#include "core/ObjectManager.h"
#include "core/SoundClips.h"
#include "editor/CanvasEditor.h"
#include "editor/CanvasStageEditor.h"
#include "editor/EditorLayout.h"
#include "editor/SavedLevels.h"
#include "editor/StageList.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Text.h"
#include "ui/CanvasSwitch.h"
#include "ui/Look.h"
#include "ui/Terms.h"

namespace editor {

namespace {

using engine::Color;
using engine::GameObject;
namespace look = ui::look;
namespace palette = ui::look::palette;

const Color kEditorBackground{0.12f, 0.16f, 0.26f, 1};

// Returns the object, not the Canvas on it, because callers mostly parent things to it; the
// backdrop's builder fetches the Canvas again to change its mode.
GameObject* MakeCanvas(engine::Engine& e, const std::string& name, int order, GameObject* parent) {
    GameObject* go = e.CreateObject(name, parent);
    go->AddComponent<engine::Canvas>()->sortingOrder = order;
    return go;
}

// The alpha of the colour decides how much of what lies beneath still shows: 1 for the backdrops,
// 0.45 for the busy overlay, 0 for the cover before it is used.
GameObject* FullScreenImage(engine::Engine& e, const std::string& name, GameObject* parent, Color colour) {
    GameObject* go = look::Fill(e, name, parent);
    auto* image = go->AddComponent<engine::Image>();
    image->SetSprite("ui_white");
    image->color = colour;
    return go;
}

// The editor's own map screen: the way to the stage list and the way out of the editor.
void BuildMapScreen(engine::Engine& e, GameObject* canvas, core::ObjectManager& root) {
    FullScreenImage(e, "Background", canvas, kEditorBackground);
    look::Line(e, canvas, ui::Term("Ed_Title"), look::Type::Display, {0, -360}, {600, 100}, palette::kTextLight);
    // The listener keeps a weak reference and tests it on each click, so a click that comes after
    // the root is gone does nothing.
    engine::Weak<core::ObjectManager> r(&root);
    auto stages = look::MakeButton(e, canvas, "ButtonStages", ui::Term("Ed_Stages"), look::ButtonStyle::Primary, {0.5f, 0.5f},
                                   {0, 40}, {320, 110});
    stages.button->onClick.AddListener([r] {
        if (r) r->ForwardToStageEditor();
    });
    auto leave = look::MakeButton(e, canvas, "ButtonLeave", ui::Term("Ed_Leave"), look::ButtonStyle::Danger,
                                  {0.5f, 0.5f}, {0, -120}, {320, 96});
    // Captures the engine alone, by reference, so this way out does not depend on the root or on
    // the other screens.
    leave.button->onClick.AddListener([&e] { e.LoadScene(core::kSceneGame); });
}

void BuildStageScreen(engine::Engine& e, GameObject* canvas) {
    FullScreenImage(e, "Background", canvas, kEditorBackground);
    auto* screen = canvas->AddComponent<CanvasStageEditor>();
    screen->m_isCanvas = true;
    auto back = look::MakeButton(e, canvas, "ButtonBackToMap", ui::Term("Ed_Back"), look::ButtonStyle::Danger, {0, 1}, {75, -36},
                                 {130, 56});
    engine::Weak<CanvasStageEditor> s(screen);
    back.button->onClick.AddListener([s] {
        if (s) s->OnBackToMap();
    });
    screen->m_button = back.button;
    look::Line(e, canvas, ui::Term("Ed_Stages"), look::Type::Title, {0, -36}, {300, 60}, palette::kTextLight);
    GameObject* bar = look::Widget(e, "MessageBar", canvas, {0.5f, 1}, {0, -90}, {720, 36});
    AddMessageLine(e, bar, 8, 4, 704, 28);

    GameObject* list = look::Fill(e, "StageList", canvas);
    // Leaves 112 pixels free at the top for the back button, the title and the message bar, so
    // that rows do not run under them.
    list->GetComponent<engine::RectTransform>()->SetOffsetMax({0, -112});
    auto* catcher = list->AddComponent<engine::Image>();
    catcher->SetSprite("ui_white");
    // Alpha 0 keeps this image unseen; it is there as a target for the pointer over the list's
    // whole area, the gaps between rows included.
    catcher->color = {0, 0, 0, 0};
    auto* scroll = list->AddComponent<engine::ScrollList>();
    auto* adapter = list->AddComponent<ScrollViewAdapterEditorScroll>();
    adapter->m_scrollView = scroll;
}

}  // namespace

// Only hands over the builder; nothing is made until the engine loads the scene by this name.
void RegisterEditorScene(engine::Engine& engine) {
    engine.RegisterScene(kSceneEditor, [](engine::Engine& e) { BuildEditorScene(e); });
}

void BuildEditorScene(engine::Engine& e) {
    // The templates are registered before the screens and the board are built, so that the rows
    // made from them can be found.
    board::RegisterBoard(e);
    RegisterStageRowTemplate(e);
    RegisterEditorTemplates(e);
    // Built inactive, as a scene loads: every object wakes once the whole scene stands.
    GameObject* scene = e.CreateObject(kSceneEditor);
    scene->SetActive(false);
    core::AddSoundManagers(*scene);

    GameObject* camera = e.CreateObject("BoardCamera", scene);
    // Editor scripts look the camera up by this tag when they turn a board position into a screen
    // point.
    camera->SetTag("MainCamera");
    camera->transform().SetLocalPosition({0, 0, -10});
    camera->AddComponent<engine::Camera>()->orthographicSize = 5.67f;

    auto* root = scene->AddComponent<core::ObjectManager>();
    const engine::SpriteTable& sprites = engine::Graphics::Of(e).sprites();
    root->m_levelComplete = sprites.Find("map_level_complete");
    root->m_levelNormal = sprites.Find("map_level_normal");

    GameObject* backgrounds = MakeCanvas(e, "Backgrounds", core::kBackgroundOrder, scene);
    auto* backgroundCanvas = backgrounds->GetComponent<engine::Canvas>();
    // Drawn through the board's camera on layer -1, which puts it beneath what that camera draws
    // on layer 0 and above.
    backgroundCanvas->mode = engine::Canvas::Mode::Camera;
    backgroundCanvas->camera = camera->GetComponent<engine::Camera>();
    backgroundCanvas->sortingLayer = -1;
    // The backdrop fills the screen, so it must not take the pointer from the board in front of
    // it.
    FullScreenImage(e, "BackgroundEditor", backgrounds, kEditorBackground)->GetComponent<engine::Image>()->raycastTarget =
        false;

    auto built = board::BuildBoard(e, {}, scene);
    // A failed build is logged and the rest still goes up: the screens appear, and the board
    // editor is left unlinked.
    if (!built) engine::Log::Error("editor scene: the board cannot be built: ", built.error());
    board::PuzzleManager* board = built ? built.value() : nullptr;

    GameObject* canvasMap = MakeCanvas(e, "CanvasMap", core::kScreenOrder, scene);
    BuildMapScreen(e, canvasMap, *root);

    GameObject* canvasEditorScroll = MakeCanvas(e, "CanvasEditorScroll", core::kScreenOrder, scene);
    BuildStageScreen(e, canvasEditorScroll);
    // The stage list and the board editor each have their own flag turned off, so activating the
    // scene at the end leaves the map as the screen shown first.
    canvasEditorScroll->SetActive(false);

    GameObject* canvasEditor = MakeCanvas(e, "CanvasEditor", core::kScreenOrder, scene);
    auto* editor = canvasEditor->AddComponent<CanvasEditor>();
    editor->m_mainCamera = camera->GetComponent<engine::Camera>();
    BuildCanvasEditor(e, *canvasEditor, *editor);
    if (board) editor->LinkBoard(*board);
    canvasEditor->SetActive(false);

    GameObject* popupCanvas = MakeCanvas(e, "CanvasPopup", core::kPopupOrder, scene);
    const SavedLevelPopups popups = BuildSavedLevelPopups(e, popupCanvas);
    // Both fields are filled before the buttons are built, because those buttons open whatever
    // popups the editor holds.
    editor->m_popupSave = popups.save;
    editor->m_popupLoad = popups.load;
    BuildSavedLevelButtons(e, *editor);

    GameObject* indicatorCanvas = MakeCanvas(e, "CanvasIndicator", core::kIndicatorOrder, scene);
    GameObject* indicator = FullScreenImage(e, "Indicator", indicatorCanvas, {0, 0, 0, 0.45f});
    look::Line(e, indicator, "...", look::Type::Display, {0, -590}, {300, 100}, palette::kTextLight);
    indicator->AddComponent<core::Indicator>();

    GameObject* coverCanvas = MakeCanvas(e, "CanvasSwitch", core::kCoverOrder, scene);
    // Starts fully transparent on an inactive canvas, so it neither shows nor blocks anything
    // until a screen change needs it.
    GameObject* coverImage = FullScreenImage(e, "ImageSwitch", coverCanvas, {0, 0, 0, 0});
    auto* cover = coverCanvas->AddComponent<ui::CanvasSwitch>();
    cover->m_imageSwitch = coverImage->GetComponent<engine::Image>();
    coverCanvas->SetActive(false);

    // Set while the scene is still inactive, so the root has its canvases before any object wakes
    // and can ask for them.
    root->m_canvasMap = canvasMap;
    root->m_canvasEditor = canvasEditor;
    root->m_canvasEditorScroll = canvasEditorScroll;
    root->m_canvaSwitch = coverCanvas;
    scene->SetActive(true);
}

}  // namespace editor
