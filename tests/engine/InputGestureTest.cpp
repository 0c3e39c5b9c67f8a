// The pointer through the gesture layer and the widgets, keys and the back key.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "RenderTestKit.h"
#include "engine/input/Collider.h"
#include "engine/input/Input.h"
#include "engine/input/Picking.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

// Fixture with one camera and a listener that records the gestures in the order they are reported.
// Tests queue pointer input, step the engine once to have it handled, then read the events.
class InputGestureTest : public ::testing::Test {
protected:
    InputGestureTest() : input(InputSystem::Of(engine)) {
        GameObject* cam = engine.CreateObject("Camera");
        cam->transform().SetLocalPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        // The value is half the view's height: 12.8 units over 1280 pixels give the 100 pixels a
        // unit that Screen() relies on. Change both together.
        camera->orthographicSize = 6.4f;  // world (0, 0) at (360, 640), 100 px a unit
        input.gestures().AddListener([this](const Gesture& g) { events.push_back(g); });
    }

    // The collider is one unit square around the given point, so a piece at (0, 0) covers -0.5 to
    // 0.5 on both axes, which is 50 pixels to each side of its centre on screen.
    GameObject* Piece(const std::string& name, Vec2 at, const std::string& tag = "Block") {
        GameObject* go = engine.CreateObject(name);
        go->SetTag(tag);
        go->transform().SetLocalPosition({at.x, at.y, 0});
        go->AddComponent<BoxCollider2D>()->SetSize({1, 1});
        return go;
    }
    // World y runs up and screen y runs down, hence the minus: world (0.2, -0.3) becomes pixel
    // (380, 670).
    static Vec2 Screen(Vec2 world) { return {360 + world.x * 100, 640 - world.y * 100}; }

    // Puts a space after each name, the last one too, so the expected strings in the tests end in
    // a space.
    std::string Types() const {
        std::string out;
        for (const Gesture& g : events) out += std::string(ToString(g.type)) + " ";
        return out;
    }

    // Declared before the input reference, because the constructor obtains the input system from
    // an engine that must already exist.
    Engine engine;
    InputSystem& input;
    Camera* camera = nullptr;
    std::vector<Gesture> events;
};

TEST_F(InputGestureTest, TapReportsTouchStartAndUpOnThePickedObject) {
    GameObject* a = Piece("a", {0, 0});
    Piece("b", {2, 0});
    input.Tap(Screen({0.2f, -0.3f}));
    EXPECT_TRUE(events.empty()) << "handled at the start of the next frame";
    engine.Step();
    EXPECT_EQ(Types(), "TouchStart TouchUp ");
    for (const Gesture& g : events) {
        EXPECT_TRUE(g.picked.Is(a));
        EXPECT_TRUE(g.current.Is(a));
        EXPECT_EQ(g.swipe, SwipeDirection::None);
        EXPECT_TRUE(g.camera.Is(camera));
        EXPECT_NEAR(g.world.x, 0.2f, 1e-4f);
        EXPECT_NEAR(g.world.y, -0.3f, 1e-4f);
    }
}

TEST_F(InputGestureTest, DragPastTheThresholdReportsItsDirectionAndWhatIsUnderThePointer) {
    struct Case {
        Vec2 to;
        SwipeDirection swipe;
    };
    // Two of the targets are a little off their axis, (-1, 0.2) by about 11 degrees and (0.1, 1)
    // by about 6, and must still count as plain left and up.
    const Case cases[] = {{{1, 0}, SwipeDirection::Right}, {{-1, 0.2f}, SwipeDirection::Left},
                          {{0.1f, 1}, SwipeDirection::Up}, {{0, -1}, SwipeDirection::Down}};
    GameObject* centre = Piece("centre", {0, 0});
    for (const Case& c : cases) {
        GameObject* neighbour = Piece("n", c.to);
        events.clear();
        input.PointerDown(Screen({0, 0}));
        input.PointerMove(Screen({0.05f, 0}));  // 5 px: not yet a drag
        // Half way is at least 50 pixels from the press, so this move starts the drag and the next
        // one reports as Drag. The release then gives two events, DragEnd and TouchUp.
        input.PointerMove(Screen(c.to * 0.5f));
        input.PointerMove(Screen(c.to));
        input.PointerUp(Screen(c.to));
        engine.Step();
        EXPECT_EQ(Types(), "TouchStart DragStart Drag DragEnd TouchUp ");
        const Gesture& end = events[3];
        EXPECT_TRUE(end.picked.Is(centre));
        EXPECT_TRUE(end.current.Is(neighbour));
        EXPECT_EQ(end.swipe, c.swipe);
        EXPECT_EQ(end.startPosition, Screen({0, 0}));
        EXPECT_EQ(events[0].swipe, SwipeDirection::None);
        EXPECT_EQ(events[4].swipe, c.swipe) << "the release of a drag tells its direction";
        EXPECT_TRUE(events[4].dragging);
        // Removed at once, so the next case finds no leftover piece beside the centre.
        engine.DestroyImmediate(neighbour);
    }
    events.clear();
    input.PointerDown(Screen({0, 0}));
    // Nine pixels is still a tap while the fifty above was a drag, so the threshold lies somewhere
    // between them.
    input.PointerMove(Screen({0.09f, 0}));
    input.PointerUp(Screen({0.09f, 0}));
    engine.Step();
    EXPECT_EQ(Types(), "TouchStart TouchUp ") << "a move under the threshold is still a tap";
}

TEST_F(InputGestureTest, PickingTakesTheTopmostTaggedEnabledCollider) {
    GameObject* low = Piece("low", {0, 0});
    GameObject* high = Piece("high", {0, 0});
    low->AddComponent<SpriteRenderer>()->sortingOrder = 5;
    high->AddComponent<SpriteRenderer>()->sortingOrder = 1;
    EXPECT_EQ(PickAt(engine, Screen({0, 0})).object, low) << "the higher sorting order is on top";
    low->GetComponent<SpriteRenderer>()->sortingOrder = 0;
    EXPECT_EQ(PickAt(engine, Screen({0, 0})).object, high);
    EXPECT_EQ(PickAll(engine, Screen({0, 0})).size(), 2u);

    GameObject* tile = Piece("tile", {0, 0}, "Tile");
    tile->AddComponent<SpriteRenderer>()->sortingOrder = 9;
    // The tile now has the highest order at this point and would win an unfiltered pick; the
    // filter has to look past it to the next piece below.
    PickFilter blocks;
    blocks.tags = {"Block"};
    EXPECT_EQ(PickAt(engine, Screen({0, 0}), blocks).object, high) << "other tags are looked through";
    high->GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_EQ(PickAt(engine, Screen({0, 0}), blocks).object, low) << "a switched-off collider is not hit";
    EXPECT_FALSE(PickAt(engine, Screen({3, 3})));
}

TEST_F(InputGestureTest, CollidersFollowScaleRotationAndShape) {
    GameObject* box = Piece("box", {0, 0});
    // Half extents are 1 and 0.25, so (0.9, 0) hits and (0, 0.4) misses. The quarter turn below
    // swaps the axes, and the doubled scale stretches the long half to 2, which takes in y = 1.9.
    box->GetComponent<BoxCollider2D>()->SetSize({2, 0.5f});
    EXPECT_TRUE(PickAt(engine, Screen({0.9f, 0})));
    EXPECT_FALSE(PickAt(engine, Screen({0, 0.4f})));
    box->transform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_TRUE(PickAt(engine, Screen({0, 0.9f})));
    EXPECT_FALSE(PickAt(engine, Screen({0.9f, 0})));
    box->transform().SetLocalScale({2, 2, 1});
    EXPECT_TRUE(PickAt(engine, Screen({0, 1.9f})));

    GameObject* round = engine.CreateObject("round");
    round->transform().SetLocalPosition({3, 0, 0});
    round->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    // This offset of (0.3, 0.3) is about 0.42 from the centre and inside the radius of 0.5. The
    // next one, (0.45, 0.45), is about 0.64 away and outside it.
    EXPECT_TRUE(PickAt(engine, Screen({3.3f, 0.3f})));
    EXPECT_FALSE(PickAt(engine, Screen({3.45f, 0.45f}))) << "inside the box around it, outside the circle";
}

TEST_F(InputGestureTest, TheHigherCameraIsAskedFirstForTheLayersItSees) {
    GameObject* boardPiece = Piece("board", {0, 0});
    GameObject* ui = engine.CreateObject("UiCamera");
    // Stands 100 units aside, so the middle of the screen shows world (100, 0) through this camera
    // and (0, 0) through the other. One pixel can then hit the badge or the board piece, depending
    // on the camera asked.
    ui->transform().SetLocalPosition({100, 0, -10});
    auto* uiCamera = ui->AddComponent<Camera>();
    uiCamera->depth = 1;
    uiCamera->cullingMask = 1u << 5;
    // The exact complement of the mask above: layer 5 belongs to the upper camera alone, and the
    // badge cannot be found through the lower one.
    camera->cullingMask = ~(1u << 5);
    GameObject* badge = Piece("badge", {100, 0});
    badge->SetLayer(5);
    const PickHit hit = PickAt(engine, {360, 640});
    EXPECT_EQ(hit.object, badge);
    EXPECT_EQ(hit.camera, uiCamera);
    badge->SetActive(false);
    EXPECT_EQ(PickAt(engine, {360, 640}).object, boardPiece) << "then the camera below";
}

// The release of a tap answers with the press's pick while nothing it read has changed;
// whatever a touch-start listener changes in between must show in the release's pick.
TEST(InputGestureReleaseTest, ChangesBetweenPressAndReleaseShowInTheRelease) {
    struct Scene {
        Engine engine;
        Camera* camera = nullptr;
        GameObject* low = nullptr;
        GameObject* high = nullptr;
    };
    struct Case {
        const char* change;
        std::function<void(Scene&)> apply;
        const char* under;  // at the release; "" for nothing
    };
    // Each change is applied between press and release. Those made to the upper piece uncover the
    // lower one, and those made to the camera leave nothing under the pointer. The zoom to 64
    // makes a unit 10 pixels, so the same tap lands at world (3, 3), clear of both pieces.
    const Case cases[] = {
        {"nothing", [](Scene&) {}, "high"},
        {"moved away", [](Scene& s) { s.high->transform().SetLocalPosition({5, 0, 0}); }, "low"},
        {"scaled down", [](Scene& s) { s.high->transform().SetLocalScale({0.2f, 0.2f, 1}); }, "low"},
        {"collider off", [](Scene& s) { s.high->GetComponent<BoxCollider2D>()->SetEnabled(false); }, "low"},
        {"shape shrunk", [](Scene& s) { s.high->GetComponent<BoxCollider2D>()->SetSize({0.2f, 0.2f}); }, "low"},
        {"destroyed", [](Scene& s) { s.engine.DestroyImmediate(s.high); }, "low"},
        {"hidden", [](Scene& s) { s.high->SetActive(false); }, "low"},
        {"retagged", [](Scene& s) { s.high->SetTag("Tile"); }, "low"},
        {"layer unseen", [](Scene& s) { s.high->SetLayer(4); }, "low"},
        {"sorting raised", [](Scene& s) { s.low->GetComponent<SpriteRenderer>()->sortingOrder = 9; }, "low"},
        {"new piece on top",
         [](Scene& s) {
             GameObject* top = s.engine.CreateObject("top");
             // Needs the tag, or the gesture filter would look through the new piece however high
             // it is sorted.
             top->SetTag("Block");
             top->AddComponent<BoxCollider2D>();
             top->AddComponent<SpriteRenderer>()->sortingOrder = 9;
         },
         "top"},
        {"camera moved", [](Scene& s) { s.camera->transform().SetLocalPosition({5, 0, -10}); }, ""},
        {"camera zoomed", [](Scene& s) { s.camera->orthographicSize = 64; }, ""},
        {"camera culls", [](Scene& s) { s.camera->cullingMask = 0; }, ""},
        {"camera off", [](Scene& s) { s.camera->SetEnabled(false); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Scene s;
        InputSystem& input = InputSystem::Of(s.engine);
        GameObject* cam = s.engine.CreateObject("Camera");
        cam->transform().SetLocalPosition({0, 0, -10});
        s.camera = cam->AddComponent<Camera>();
        // Hides layer 4 from the start, so that moving a piece there is enough to take it out of
        // the camera's sight.
        s.camera->cullingMask = ~(1u << 4);
        // Both pieces sit at the origin and differ in sorting order alone, so the press picks
        // "high" and "low" is what remains under it.
        for (auto [piece, name, order] : {std::tuple{&s.low, "low", 0}, std::tuple{&s.high, "high", 1}}) {
            *piece = s.engine.CreateObject(name);
            (*piece)->SetTag("Block");
            (*piece)->AddComponent<BoxCollider2D>();
            (*piece)->AddComponent<SpriteRenderer>()->sortingOrder = order;
        }
        input.gestures().filter.tags = {"Block"};
        // The question mark matches no expected name, nor the empty one, so a release that is not
        // reported fails in every case.
        std::string atStart, atRelease = "?";
        input.gestures().AddListener([&](const Gesture& g) {
            GameObject* under = g.current.Get();
            if (g.type == GestureType::TouchStart) {
                // The name is copied before the change is applied, since the change may destroy
                // the object that was picked.
                atStart = under ? under->name() : "";
                c.apply(s);
            } else if (g.type == GestureType::TouchUp) {
                atRelease = under ? under->name() : "";
            }
        });
        // Off the centre on purpose: a piece shrunk around its middle would still be hit at (0,
        // 0), but no longer reaches (0.3, 0.3).
        input.Tap({390, 610});  // world (0.3, 0.3)
        s.engine.Step();
        EXPECT_EQ(atStart, "high");
        EXPECT_EQ(atRelease, c.under);
    }
}

TEST_F(InputGestureTest, AReleaseAwayFromThePressPicksAgain) {
    Piece("left", {-0.5f, 0});
    Piece("right", {0.5f, 0});
    // The pieces meet at x = 0. The press at pixel 358 is on the left one and the release at 362
    // on the right one, so reusing the press's pick would name the wrong piece.
    input.PointerDown(Screen({-0.02f, 0}));
    input.PointerUp(Screen({0.02f, 0}));  // 4 pixels: still a tap
    engine.Step();
    ASSERT_EQ(Types(), "TouchStart TouchUp ");
    EXPECT_EQ(events[0].current.Get()->name(), "left");
    EXPECT_EQ(events[1].current.Get()->name(), "right");
}

TEST_F(InputGestureTest, WidgetsTakeThePressBeforeTheBoard) {
    Piece("under", {0, 0});
    GameObject* canvasGo = engine.CreateObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    GameObject* buttonGo = CreateUiObject(engine, "Button", canvasGo);
    buttonGo->GetComponent<RectTransform>()->SetSizeDelta({100, 100});
    buttonGo->AddComponent<Image>();
    int clicks = 0;
    buttonGo->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

    input.Tap({360, 640});
    engine.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(events.empty()) << "the board never hears of a press on a widget";

    // A group that lets the pointer through hands the press to the board.
    buttonGo->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    input.Tap({360, 640});
    engine.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Types(), "TouchStart TouchUp ");

    events.clear();
    input.gestures().enabled = false;
    input.Tap({360, 640});
    engine.Step();
    EXPECT_TRUE(events.empty()) << "a switched-off gesture layer reports nothing";
}

TEST_F(InputGestureTest, BackKeyIsReleasedForExactlyOneFrame) {
    input.KeyDown(Key::Escape);
    engine.Step();
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    EXPECT_TRUE(input.GetKey(Key::Escape));
    EXPECT_FALSE(input.backKeyReleased());
    input.KeyUp(Key::Escape);
    engine.Step();
    EXPECT_TRUE(input.backKeyReleased());
    EXPECT_FALSE(input.GetKey(Key::Escape));
    // With no new input, one more step must clear the release, so code that polls it acts once for
    // one press.
    engine.Step();
    EXPECT_FALSE(input.backKeyReleased());
    input.PressKey(Key::Escape);
    engine.Step();
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    EXPECT_TRUE(input.backKeyReleased()) << "a press and release within one frame still counts";
}

TEST_F(InputGestureTest, ListenersOfADestroyedOwnerAreDropped) {
    GameObject* owner = engine.CreateObject("owner");
    auto* c = owner->AddComponent<BoxCollider2D>();
    int heard = 0;
    input.gestures().AddListener(*c, [&](const Gesture&) { ++heard; });
    input.Tap({0, 0});
    engine.Step();
    // One tap is two gestures, TouchStart and TouchUp. They are reported even here, in the
    // screen's corner, where no object lies under the pointer.
    EXPECT_EQ(heard, 2);
    engine.Destroy(owner);
    engine.Step();
    input.Tap({0, 0});
    engine.Step();
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(input.gestures().ListenerCount(), 1u) << "only the fixture's listener is left";
}

TEST(InputSwipeTest, EightSectorsOf45Degrees) {
    struct Case {
        Vec2 move;
        SwipeDirection swipe;
    };
    // Screen y runs down; the sector edges lie at 22.5 degrees either side of an axis.
    const Case cases[] = {
        {{10, 3}, SwipeDirection::Right},     {{-10, 4}, SwipeDirection::Left},
        {{3, -10}, SwipeDirection::Up},       {{3, 10}, SwipeDirection::Down},
        {{-10, 9}, SwipeDirection::DownLeft}, {{10, 5}, SwipeDirection::DownRight},
        {{-6, -10}, SwipeDirection::UpLeft},  {{10, -10}, SwipeDirection::UpRight},
        {{0, 0}, SwipeDirection::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SwipeOf(c.move), c.swipe) << c.move.x << "," << c.move.y << " gave " << ToString(SwipeOf(c.move));
}

}  // namespace
