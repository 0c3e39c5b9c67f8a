/*
 * Registers a scene that puts a 9 by 9 board of sprites in world space and a canvas of widgets
 * over it, then prints what input does to them. Loading the scene runs the registered function,
 * which makes the camera first, then the board, then the widgets. After that nothing here drives
 * the scene: gesture, toggle and button callbacks and a per-frame check of the back key send their
 * lines through one printing helper. Cell positions come from one function, so pieces, tiles and
 * frame stay aligned.
 */
#include "DemoScene.h"

#include <cstdio>
#include <string>

#include "engine/Engine.h"
#include "engine/input/Collider.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace engine;

namespace {

constexpr int kSize = 9;
// World units between cell centres. The camera shows 12.8 units over 1280 logical pixels, so one
// unit is 100 pixels and a cell is 70 pixels wide.
constexpr float kPitch = 0.7f;
// Moves the middle row 0.35 units below the camera's centre, which puts it at 640 + 35 = 675
// pixels from the top.
constexpr float kBoardCentreY = -0.35f;

void Say(const std::string& line) {
    std::printf("demo: %s\n", line.c_str());
    // Flushed line by line, because stdout into a pipe or file is buffered and a reader waiting
    // for a line would not see it in time.
    std::fflush(stdout);
}

// An empty reference gives "none", so a gesture that touched no object still prints a complete
// line.
std::string NameOf(const Weak<GameObject>& go) { return go ? go->name() : std::string("none"); }

// Tells what the board's gestures reach.
class GestureReporter : public Component {
protected:
    void Awake() override {
        // The listener is registered with this component as its owner and captures nothing; all it
        // prints comes from the gesture passed in.
        InputSystem::Of(engine()).gestures().AddListener(*this, [](const Gesture& g) {
            Say(std::string("gesture ") + ToString(g.type) + " picked=" + NameOf(g.picked) +
                " current=" + NameOf(g.current) + " swipe=" + ToString(g.swipe));
        });
    }
    void Update() override {
        if (InputSystem::Of(engine()).backKeyReleased()) Say("back key");
    }
};

Vec3 CellCentre(int row, int col) {
    return {(static_cast<float>(col) - 4) * kPitch, kBoardCentreY + (4 - static_cast<float>(row)) * kPitch, 0};
}

std::string PieceSprite(int row, int col) {
    if (row == 4 && col == 4) return "item_rainbow";
    if (row == 2 && col == 6) return "item_bomb";
    if (row == 6 && col == 2) return "item_linev";
    if (row == 6 && col == 6) return "item_lineh";
    if (row == 2 && col == 2) return "item_butterfly";
    if (row == 8 && col == 0) return "obstacle_3";
    if (row == 8 && col == 8) return "obstacle_1";
    // The step is 2 along a row and 1 down a column, so two plain blocks side by side or one above
    // the other never share a number. Row 1, column 3 gives (1 + 6) % 9 = 7, so block_7.
    return "block_" + std::to_string((row + 2 * col) % 9);
}

GameObject* Sprite(Engine& e, const std::string& name, const std::string& sprite, Vec3 at, int order, GameObject* parent) {
    GameObject* go = e.CreateObject(name, parent);
    go->transform().SetLocalPosition(at);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(sprite);
    r->sortingOrder = order;
    return go;
}

void BuildBoard(Engine& e) {
    GameObject* board = e.CreateObject("Board");
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c) {
            const Vec3 at = CellCentre(r, c);
            // Tiles take order 0, the frame 1 and pieces 2. The parity of r + c alternates the two
            // tile sprites like a chessboard.
            Sprite(e, "tile", "tile_" + std::to_string((r + c) % 2), at, 0, board);
            GameObject* piece = Sprite(e, "piece_" + std::to_string(r) + "_" + std::to_string(c), PieceSprite(r, c), at, 2, board);
            piece->SetTag("Block");
            // The collider is as large as the cell pitch, not the sprite, so neighbouring
            // colliders meet and a pointer between two pieces still falls on one.
            piece->AddComponent<BoxCollider2D>()->SetSize({kPitch, kPitch});
        }
    // Cell centres lie half a pitch inside the board's border, so each frame sprite is moved out
    // by that much. The top edge sits at y = 2.45 + 0.35 = 2.8.
    const float half = kPitch / 2;
    for (int i = 0; i < kSize; ++i) {
        const Vec3 top = CellCentre(0, i), bottom = CellCentre(kSize - 1, i);
        const Vec3 left = CellCentre(i, 0), right = CellCentre(i, kSize - 1);
        Sprite(e, "frame", "frame_edge_top", top + Vec3(0, half, 0), 1, board);
        Sprite(e, "frame", "frame_edge_bottom", bottom - Vec3(0, half, 0), 1, board);
        Sprite(e, "frame", "frame_edge_left", left - Vec3(half, 0, 0), 1, board);
        Sprite(e, "frame", "frame_edge_right", right + Vec3(half, 0, 0), 1, board);
    }
    Sprite(e, "frame", "frame_corner_tl", CellCentre(0, 0) + Vec3(-half, half, 0), 1, board);
    Sprite(e, "frame", "frame_corner_tr", CellCentre(0, kSize - 1) + Vec3(half, half, 0), 1, board);
    Sprite(e, "frame", "frame_corner_bl", CellCentre(kSize - 1, 0) + Vec3(-half, -half, 0), 1, board);
    Sprite(e, "frame", "frame_corner_br", CellCentre(kSize - 1, kSize - 1) + Vec3(half, -half, 0), 1, board);
}

// A widget anchored at a point of its parent (0..1, y up), placed from that point.
RectTransform* Place(GameObject* go, Vec2 anchor, Vec2 at, Vec2 size) {
    auto* rt = go->GetComponent<RectTransform>();
    // With both anchors on one point the size delta is the widget's whole size and does not follow
    // the parent's. The title, anchored at the top centre and placed at -70 with height 80, covers
    // y 30 to 110.
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return rt;
}

// Fills the parent with centred text. It is no raycast target, so a press on the words reaches the
// button underneath instead of stopping at the label.
Text* Label(Engine& e, GameObject* parent, const std::string& s, int size, Color color) {
    GameObject* go = CreateUiObject(e, "Label", parent);
    go->GetComponent<RectTransform>()->Stretch();
    auto* t = go->AddComponent<Text>();
    t->SetText(s);
    t->SetFontSize(size);
    t->color = color;
    t->alignment = Alignment::MiddleCenter;
    t->raycastTarget = false;
    return t;
}

void BuildWidgets(Engine& e) {
    GameObject* canvasGo = e.CreateObject("Canvas");
    canvasGo->AddComponent<Canvas>();

    GameObject* title = CreateUiObject(e, "Title", canvasGo);
    Place(title, {0.5f, 1}, {0, -70}, {600, 80});
    auto* titleText = title->AddComponent<Text>();
    titleText->SetText("Quenlit demo");
    titleText->SetFontSize(48);
    titleText->color = {1, 0.85f, 0.2f, 1};
    titleText->alignment = Alignment::MiddleCenter;
    titleText->raycastTarget = false;

    GameObject* korean = CreateUiObject(e, "Korean", canvasGo);
    Place(korean, {0.5f, 1}, {0, -140}, {600, 40});
    auto* koreanText = korean->AddComponent<Text>();
    // The tags change colour and size inside the line: the Latin word is drawn at 34 while the
    // rest keeps the 28 set below.
    koreanText->SetText("<color=#9fd8ff>한국어</color> 글꼴과 <size=34>Latin</size> text");
    koreanText->SetFontSize(28);
    koreanText->alignment = Alignment::MiddleCenter;
    koreanText->raycastTarget = false;

    GameObject* barBack = CreateUiObject(e, "StarBarFrame", canvasGo);
    Place(barBack, {0.5f, 1}, {40, -220}, {440, 36});
    auto* back = barBack->AddComponent<Image>();
    back->SetSprite("ui_rounded");
    back->type = Image::Type::Sliced;
    back->color = {0.15f, 0.18f, 0.3f, 1};
    GameObject* bar = CreateUiObject(e, "StarBar", barBack);
    // The bar stretches over its 440 pixel frame, so a fill amount of 0.6 colours 264 pixels of
    // it.
    bar->GetComponent<RectTransform>()->Stretch();
    auto* fill = bar->AddComponent<Image>();
    fill->SetSprite("ui_white");
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->SetFillAmount(0.6f);
    fill->color = {0.3f, 0.85f, 0.4f, 1};

    GameObject* clock = CreateUiObject(e, "Timer", canvasGo);
    Place(clock, {0.5f, 1}, {-250, -220}, {70, 70});
    auto* radial = clock->AddComponent<Image>();
    radial->SetSprite("ui_circle");
    radial->type = Image::Type::Filled;
    radial->fillMethod = Image::FillMethod::Radial360;
    radial->fillOrigin = 2;
    radial->SetFillAmount(0.75f);
    radial->color = {1, 0.6f, 0.15f, 1};

    GameObject* toggleGo = CreateUiObject(e, "SoundToggle", canvasGo);
    Place(toggleGo, {0.5f, 1}, {300, -220}, {60, 60});
    auto* box = toggleGo->AddComponent<Image>();
    box->SetSprite("ui_rounded");
    box->type = Image::Type::Sliced;
    box->color = {0.9f, 0.9f, 0.95f, 1};
    GameObject* check = CreateUiObject(e, "Check", toggleGo);
    check->GetComponent<RectTransform>()->Stretch();
    auto* mark = check->AddComponent<Image>();
    mark->SetSprite("ui_check");
    mark->color = {0.1f, 0.6f, 0.2f, 1};
    // The check mark covers the whole box, so it must let the pointer through to the image that
    // belongs to the toggle.
    mark->raycastTarget = false;
    auto* toggle = toggleGo->AddComponent<Toggle>();
    toggle->graphic = mark;
    // The mark is assigned first, so the toggle has its graphic when the state is set. Setting it
    // without notifying keeps start-up from counting as a change made by the player.
    toggle->SetIsOnWithoutNotify(true);
    toggle->onValueChanged.AddListener([](bool on) { Say(std::string("toggle Sound ") + (on ? "on" : "off")); });

    GameObject* play = CreateUiObject(e, "Play", canvasGo);
    Place(play, {0.5f, 0}, {150, 140}, {260, 100});
    auto* playImage = play->AddComponent<Image>();
    playImage->SetSprite("ui_rounded");
    playImage->type = Image::Type::Sliced;
    playImage->color = {0.2f, 0.5f, 1, 1};
    Label(e, play, "Play", 40, Color::White());
    play->AddComponent<Button>()->onClick.AddListener([] { Say("clicked Play"); });

    GameObject* listGo = CreateUiObject(e, "List", canvasGo);
    Place(listGo, {0.5f, 0}, {-170, 140}, {300, 220});
    auto* listBack = listGo->AddComponent<Image>();
    listBack->color = {0.12f, 0.14f, 0.24f, 1};
    auto* list = listGo->AddComponent<ScrollList>();
    list->defaultRowSize = 56;
    list->spacing = 0;
    // Makes a bare row with an empty label and no listener; whatever depends on the index is left
    // to bindRow. The engine is captured by reference, so the callback is valid only while the
    // engine lives.
    list->createRow = [&e](int) {
        GameObject* row = CreateUiObject(e, "Row");
        auto* img = row->AddComponent<Image>();
        img->SetSprite("ui_white");
        Label(e, row, "", 26, Color::White());
        row->AddComponent<Button>();
        return row;
    };
    list->bindRow = [](GameObject& row, int index) {
        row.GetComponent<Image>()->color = index % 2 ? Color(0.25f, 0.3f, 0.5f) : Color(0.2f, 0.24f, 0.4f);
        row.GetComponentInChildren<Text>()->SetText("Row " + std::to_string(index));
        auto* button = row.GetComponent<Button>();
        // A row object may be bound again to another index. Without this removal, one click would
        // print the old row's number as well as the new one.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([index] { Say("clicked Row " + std::to_string(index)); });
    };
    // Comes last, so that the row size and both callbacks are in place once the list has rows to
    // show. At 56 pixels a row, the 220 pixel list shows about four of the 40 at a time.
    list->SetRowCount(40);
}

}  // namespace

void RegisterDemoScene(Engine& engine) {
    engine.RegisterScene(kSceneDemo, [](Engine& e) {
        GameObject* camera = e.CreateObject("BoardCamera");
        camera->SetTag("MainCamera");
        camera->transform().SetLocalPosition({0, 0, -10});
        auto* cam = camera->AddComponent<Camera>();
        // Half the visible height in world units. The pixel positions of the board depend on this
        // value together with kPitch and kBoardCentreY.
        cam->orthographicSize = 6.4f;
        camera->AddComponent<GestureReporter>();
        BuildBoard(e);
        BuildWidgets(e);
    });
}
