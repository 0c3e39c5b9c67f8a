// The shared look: labels fit their boxes in both scripts, buttons are real buttons,
// and a panel built from the helpers lays out as a popup should.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Look.h"

namespace look = ui::look;
using engine::Vec2;

namespace {

class LookTest : public ::testing::Test {
protected:
    LookTest() {
        canvasObject = engine.CreateObject("Canvas");
        canvasObject->AddComponent<engine::Canvas>();
    }
    void Layout() { engine::Canvas::UpdateAllLayouts(engine); }

    engine::Engine engine;
    engine::GameObject* canvasObject = nullptr;
};

// Text that overflows at the type-scale size is shrunk until it fits, never below the
// readable floor; text that fits keeps its size.
TEST_F(LookTest, LabelsShrinkToFitTheirBoxInEitherScript) {
    struct Case {
        const char* text;
        Vec2 box;
        bool shrinks;
    } cases[] = {
        {"OK", {200, 60}, false},
        {"확인", {200, 60}, false},
        {"Watch a video to get five more moves and keep playing", {260, 80}, true},
        {"동영상을 보고 이동 횟수 5회를 더 받아 계속 플레이하세요", {260, 80}, true},
        {"Supercalifragilisticexpialidocious", {300, 60}, true},
    };
    for (const Case& c : cases) {
        engine::GameObject* box = look::Widget(engine, "Box", canvasObject, {0.5f, 0.5f}, {0, 0}, c.box);
        engine::Text* label = look::Label(engine, box, c.text, look::Type::Button);
        Layout();
        const engine::TextBlock* block = label->Layout();
        ASSERT_NE(block, nullptr) << c.text;
        EXPECT_LE(block->width, c.box.x + 0.5f) << c.text;
        EXPECT_LE(block->height, c.box.y + 0.5f) << c.text;
        EXPECT_GE(label->laidOutFontSize(), look::kMinFontSize) << c.text;
        EXPECT_EQ(label->laidOutFontSize() < look::FontSize(look::Type::Button), c.shrinks) << c.text;
        engine.DestroyImmediate(box);
    }
}

// A panel is a full-screen backdrop that takes taps, a card with a title inside the
// band and clear of the close button, and a body below the band.
TEST_F(LookTest, PanelHasTitleBodyAndCloseButtonInTheirPlaces) {
    engine::GameObject* root = engine::CreateUiObject(engine, "Popup", canvasObject);
    look::PanelSpec spec;
    spec.title = "Settings";
    look::PanelParts p = look::MakePanel(engine, root, spec);
    ASSERT_NE(p.title, nullptr);
    ASSERT_NE(p.close, nullptr);
    look::ButtonParts ok = look::MakeButton(engine, p.body, "ButtonOk", "OK", look::ButtonStyle::Primary, {0.5f, 0}, {0, 60});
    int clicks = 0;
    ok.button->onClick.AddListener([&] { ++clicks; });
    engine.RunSeconds(0.5f);  // the appear animation ends
    Layout();

    const engine::Rect screen = root->GetComponent<engine::RectTransform>()->ScreenBounds();
    EXPECT_EQ(screen.width, 720);
    EXPECT_EQ(screen.height, 1280);
    const engine::Rect card = p.panel->GetComponent<engine::RectTransform>()->ScreenBounds();
    const engine::Rect title = p.title->rectTransform()->ScreenBounds();
    const engine::Rect close = p.close->GetComponent<engine::RectTransform>()->ScreenBounds();
    const engine::Rect body = p.body->GetComponent<engine::RectTransform>()->ScreenBounds();
    EXPECT_NEAR(card.width, spec.size.x, 0.5f);
    EXPECT_LE(title.x + title.width, close.x) << "the title stays clear of the close button";
    EXPECT_GE(body.y, title.y + title.height) << "the body starts below the title band (y down)";
    EXPECT_TRUE(ok.button->Click());
    EXPECT_EQ(clicks, 1);
    ok.button->interactable = false;
    EXPECT_FALSE(ok.button->Click());

    const auto file = std::filesystem::current_path() / "look_panel.png";
    ASSERT_TRUE(engine::Graphics::Of(engine).CaptureFrame(file).ok());
}

}  // namespace
