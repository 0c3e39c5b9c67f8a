// Frames painted over the last one where the scene changed are the frames painted
// whole, pixel for pixel, through every kind of change a scene goes through.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RenderTestKit.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteClip.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class RenderFrameCacheTest : public testkit::UiScene {
protected:
    RenderFrameCacheTest() {
        GameObject* cam = engine.CreateObject("Camera");
        cam->transform().SetLocalPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 6.4f;  // 100 pixels a unit
        camera->backgroundColor = Color(0.1f, 0.1f, 0.2f);
        canvas->mode = Canvas::Mode::Overlay;

        // A board: tiles under pieces, with a frame edge; pieces of every kind of copy.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                const Vec3 at{(static_cast<float>(c) - 2) * 0.7f, (2 - static_cast<float>(r)) * 0.7f, 0};
                tiles.push_back(Put("tile_" + std::to_string((r + c) % 2), at, 0));
                pieces.push_back(Put("block_" + std::to_string((r + 2 * c) % 9), at, 2));
            }
        Put("frame_edge_top", {0, 1.75f, 0}, 1);
        pieces[1]->color = Color(1, 0.5f, 0.5f, 0.6f);                               // tinted, translucent
        pieces[2]->flipX = true;                                                     // mirrored
        pieces[3]->transform().SetLocalEulerAngles({0, 0, 90});                      // a quarter turn
        pieces[4]->transform().SetLocalEulerAngles({0, 0, 30});                      // triangles
        pieces[5]->transform().SetLocalScale({1.3f, 1.3f, 1});                       // scaled
        // Two pieces shown only inside a clip, as pieces entering a board are.
        GameObject* masked = engine.CreateObject("Masked");
        masked->transform().SetLocalPosition({0, -2.5f, 0});
        clip = masked->AddComponent<SpriteClip>();
        clip->areas = {{-0.7f, -0.35f, 1.0f, 0.7f}};
        for (float x : {-0.35f, 0.35f}) {
            SpriteRenderer* p = Put("block_3", {x, 0, 0}, 2);
            p->transform().SetParent(&masked->transform(), false);
            pieces.push_back(p);
        }
        // One that moves, between the tiles and the pieces in the order.
        mover = Put("block_7", {-1.4f, 0.35f, 0}, 1);

        // Widgets: a sliced button with a label, and a caption.
        GameObject* button = Widget("Button", {200, 1100}, {200, 80});
        auto* img = button->AddComponent<Image>();
        img->SetSprite("ui_rounded");
        img->type = Image::Type::Sliced;
        panel = img;
        GameObject* label = CreateUiObject(engine, "Label", button);
        label->GetComponent<RectTransform>()->Stretch();
        caption = label->AddComponent<Text>();
        caption->SetText("Play 1");
        GameObject* score = Widget("Score", {360, 200}, {400, 60});
        scoreText = score->AddComponent<Text>();
        scoreText->SetText("Score 0");
        engine.Step();

        for (float scale : {1.0f, 0.5f}) {
            const int w = static_cast<int>(Graphics::kScreenWidth * scale), h = static_cast<int>(Graphics::kScreenHeight * scale);
            auto reused = OffscreenTarget::Create(w, h, scale);
            auto whole = OffscreenTarget::Create(w, h, scale);
            EXPECT_TRUE(reused.ok() && whole.ok());
            whole.value()->SetReusesFrames(false);
            pairs.push_back({std::move(reused).value(), std::move(whole).value()});
        }
    }

    SpriteRenderer* Put(const std::string& sprite, Vec3 at, int order) {
        GameObject* go = engine.CreateObject(sprite);
        go->transform().SetLocalPosition(at);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(sprite);
        r->sortingOrder = order;
        return r;
    }

    // Paints the frame with reuse; with `compare`, also whole, and says where they differ.
    void Frame(const std::string& what, bool compare = true) {
        Graphics::Of(engine).BuildFrame(list);
        for (auto& [reused, whole] : pairs) {
            reused->Paint(list);
            if (!compare) continue;
            whole->Paint(list);
            EXPECT_EQ(FirstDifference(*reused, *whole), "") << what << " at scale " << reused->width() << " wide";
        }
    }

    static std::string FirstDifference(const OffscreenTarget& a, const OffscreenTarget& b) {
        const SDL_Surface* sa = a.surface();
        const SDL_Surface* sb = b.surface();
        for (int y = 0; y < sa->h; ++y) {
            const auto* ra = static_cast<const std::uint8_t*>(sa->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(sa->pitch);
            const auto* rb = static_cast<const std::uint8_t*>(sb->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(sb->pitch);
            if (std::memcmp(ra, rb, static_cast<std::size_t>(sa->w) * 4) == 0) continue;
            for (int x = 0; x < sa->w; ++x)
                if (std::memcmp(ra + x * 4, rb + x * 4, 4) != 0)
                    return std::to_string(x) + "," + std::to_string(y) + ": " + testkit::Show(a.PixelAt(x, y)) +
                           " painted over, " + testkit::Show(b.PixelAt(x, y)) + " whole";
        }
        return "";
    }

    // Frames with nothing changing, long enough for the still layer to take them.
    void HoldStill(const std::string& what) {
        for (int i = 0; i <= FrameCache::kStillFrames; ++i) Frame(what + ", held", i == FrameCache::kStillFrames);
    }

    Camera* camera = nullptr;
    std::vector<SpriteRenderer*> tiles, pieces;
    SpriteRenderer* mover = nullptr;
    SpriteClip* clip = nullptr;
    Image* panel = nullptr;
    Text* caption = nullptr;
    Text* scoreText = nullptr;
    DrawList list;
    std::vector<std::pair<std::unique_ptr<OffscreenTarget>, std::unique_ptr<OffscreenTarget>>> pairs;
};

TEST_F(RenderFrameCacheTest, EveryChangePaintsWhatAWholePaintDoes) {
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"a piece moves a few pixels", [&] { pieces[12]->transform().SetLocalPosition({0.03f, -0.02f, 0}); }},
        {"a piece moves over its neighbours", [&] { pieces[6]->transform().SetLocalPosition({-0.5f, 0.9f, 0}); }},
        {"the moving piece crosses the turned and scaled ones", [&] { mover->transform().SetLocalPosition({-0.2f, 1.2f, 0}); }},
        {"a piece is recoloured", [&] { pieces[7]->color = Color(0.3f, 1, 0.3f, 0.8f); }},
        {"a piece changes sprite", [&] { pieces[8]->SetSprite("block_0"); }},
        {"a piece goes above the others", [&] { pieces[9]->sortingOrder = 5; }},
        {"a piece is flipped", [&] { pieces[10]->flipY = true; }},
        {"a turned piece turns on", [&] { pieces[4]->transform().SetLocalEulerAngles({0, 0, 47}); }},
        {"a renderer is disabled", [&] { pieces[11]->SetEnabled(false); }},
        {"an object is hidden", [&] { pieces[13]->gameObject()->SetActive(false); }},
        {"a piece is destroyed", [&] {
             engine.Destroy(pieces[14]->gameObject());
             engine.Step();
         }},
        {"a piece is added", [&] { Put("block_5", {1.05f, -0.35f, 0}, 2); }},
        {"a masked piece slides under its clip", [&] { pieces[25]->transform().SetLocalPosition({-0.6f, 0.2f, 0}); }},
        {"the clip widens", [&] { clip->areas = {{-0.7f, -0.35f, 1.3f, 0.7f}}; }},
        {"a tile changes", [&] { tiles[3]->color = Color(0.8f, 0.8f, 1); }},
        {"the label's text changes", [&] { caption->SetText("Play 22"); }},
        {"the score's text changes", [&] { scoreText->SetText("Score 1250"); }},
        {"the panel is tinted", [&] { panel->SetColor(Color(1, 0.8f, 0.6f)); }},
        {"the camera moves", [&] { camera->transform().SetLocalPosition({0.13f, -0.07f, -10}); }},
        {"the camera's background changes", [&] { camera->backgroundColor = Color(0.2f, 0.1f, 0.1f); }},
    };
    Frame("the first frame");
    HoldStill("the first frame");
    for (const Change& c : changes) {
        c.apply();
        Frame(c.what);
        HoldStill(c.what);
    }
    // Changes on consecutive frames, as a piece falling and the score counting up.
    for (int i = 1; i <= 12; ++i) {
        mover->transform().SetLocalPosition({0.7f, 1.4f - 0.09f * static_cast<float>(i), 0});
        pieces[20]->transform().SetLocalEulerAngles({0, 0, 7.0f * static_cast<float>(i)});
        if (i % 3 == 0) scoreText->SetText("Score " + std::to_string(100 * i));
        Frame("falling, frame " + std::to_string(i));
    }
}

TEST_F(RenderFrameCacheTest, RepaintsOnlyAroundAChange) {
    OffscreenTarget& target = *pairs[0].first;
    Frame("the first frame", false);
    EXPECT_TRUE(target.lastPaint().whole);
    HoldStill("the first frame");
    EXPECT_FALSE(target.lastPaint().whole);
    EXPECT_EQ(target.lastPaint().stillSteps, 0u);  // nothing to keep it for yet

    // The first change takes the still layer: everything before the moving piece.
    mover->transform().SetLocalPosition({-1.35f, 0.35f, 0});
    Frame("the piece moved");
    EXPECT_TRUE(target.lastPaint().whole);
    EXPECT_GT(target.lastPaint().stillSteps, 0u);

    mover->transform().SetLocalPosition({-1.3f, 0.35f, 0});
    Frame("the piece moved again");
    const FrameCache::Report moved = target.lastPaint();
    EXPECT_FALSE(moved.whole);
    EXPECT_GT(moved.stillSteps, 0u);
    // The piece's old and new places, and the turned and scaled pieces it reaches.
    EXPECT_GT(moved.pixels, 0);
    EXPECT_LT(moved.pixels, Graphics::kScreenWidth * Graphics::kScreenHeight / 20);

    Frame("nothing changed");
    EXPECT_FALSE(target.lastPaint().whole);
    EXPECT_EQ(target.lastPaint().pixels, 0);
}

// A list that does not clear the picture first is drawn over the last frame, so
// painting it again changes the picture: it is always painted whole.
TEST(RenderFrameCache, AListThatDrawsOverTheLastFrameIsPaintedWhole) {
    auto reused = OffscreenTarget::Create(64, 64);
    auto whole = OffscreenTarget::Create(64, 64);
    ASSERT_TRUE(reused.ok() && whole.ok());
    whole.value()->SetReusesFrames(false);
    DrawList list;
    MeshBuilder mesh(list);
    const Vec2 corners[4] = {{8, 56}, {8, 8}, {56, 8}, {56, 56}};
    const Vec2 uvs[4] = {};
    mesh.AddQuad(nullptr, corners, uvs, Color(1, 0, 0, 0.3f));
    for (int i = 0; i < 3; ++i) {
        reused.value()->Paint(list);
        whole.value()->Paint(list);
        EXPECT_EQ(reused.value()->PixelAt(30, 30), whole.value()->PixelAt(30, 30)) << "paint " << i;
    }
    EXPECT_GT(reused.value()->PixelAt(30, 30).r, 150);  // three coats of red
}

}  // namespace
