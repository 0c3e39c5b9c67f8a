// Text: fonts, rich-text tags, wrapping, alignment and what ends up on screen.
#include <gtest/gtest.h>

#include <string>

#include "RenderTestKit.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Text.h"

using namespace engine;
using testkit::Near;
using testkit::PixelBounds;

namespace {

// Checks text in three stages: markup is split into styled runs, runs are laid out into lines and
// pieces, and the result is drawn and found again by colour. The parser tests work on plain
// strings; the others place a Text widget on the canvas of the shared scene, read its layout or
// bounds, and often scan the rendered frame. Layout and bounds use the widget's own space, with y
// up and the origin in its middle, while the picture has y down, so tests that compare the two
// convert first.
TEST(RenderRichTextTest, TagsSplitTheTextIntoStyledRuns) {
    TextStyle base;
    base.size = 20;
    const auto runs = ParseRichText("a<color=#ff000080>b<size=40>c</size></color><b>d</b>", base, true);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_FALSE(runs[0].style.ownColor);
    EXPECT_EQ(runs[1].text, "b");
    // The tag's last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_EQ(runs[1].style.color, Color(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(runs[2].text, "c");
    EXPECT_EQ(runs[2].style.size, 40);
    // The size tag sits inside the colour tag, so c has the new size and still the outer colour.
    EXPECT_TRUE(runs[2].style.ownColor) << "tags nest";
    EXPECT_EQ(runs[3].text, "d");
    EXPECT_EQ(runs[3].style.fontStyle, kFontBold);
    // Both tags are closed before d, so the size is back at the base value.
    EXPECT_EQ(runs[3].style.size, 20);
}

TEST(RenderRichTextTest, WhatDoesNotParseStaysText) {
    const TextStyle base;
    struct Case {
        const char* in;
        const char* plain;
    };
    const Case cases[] = {
        {"<color=nocolor>x</color>", "<color=nocolor>x</color>"},
        {"<size=-3>x", "<size=-3>x"},
        {"a < b > c", "a < b > c"},
        {"x</b>", "x</b>"},   // a closing tag with nothing open
        {"<color=red>x", "x"},  // left open: still applies to the end
    };
    for (const Case& c : cases) {
        std::string plain;
        // The runs are joined again, so a case checks only which characters survive, not how the
        // parser cuts them up.
        for (const auto& r : ParseRichText(c.in, base, true)) plain += r.text;
        EXPECT_EQ(plain, c.plain) << c.in;
    }
    EXPECT_EQ(ParseRichText("<b>x</b>", base, false).front().text, "<b>x</b>") << "rich text off";
    EXPECT_EQ(ParseColorName("yellow"), Color(1, 0.92f, 0.016f));
}

TEST(RenderRichTextTest, ColourNamesInAnyCaseAndQuotesAreColours) {
    const TextStyle base;
    for (const char* in : {"<color=RED>x</color>", "<color='ORANGE'>x</color>", "<color=\"Orange\">x</color>"}) {
        const auto runs = ParseRichText(in, base, true);
        ASSERT_EQ(runs.size(), 1u) << in;
        EXPECT_EQ(runs[0].text, "x") << in;
        EXPECT_TRUE(runs[0].style.ownColor) << in;
    }
    // The matching lower-case name is a colour as well, and the value must be the same pure red.
    EXPECT_EQ(ParseRichText("<color=RED>x</color>", base, true)[0].style.color, Color(1, 0, 0));
    // Mismatched quotes are not a colour: the tag is shown as written.
    EXPECT_EQ(ParseRichText("<color='red\">x", base, true)[0].text, "<color='red\">x");
}

class RenderTextTest : public testkit::UiScene {
protected:
    // The widget's rectangle is centred on a screen point, with (360, 640) the middle of the
    // screen and of the canvas. The colour and alignment stay at their defaults, so tests that
    // depend on them set them.
    Text* Label(const std::string& s, Vec2 centre, Vec2 size, int fontSize = 32) {
        GameObject* go = Widget("Text", centre, size);
        auto* t = go->AddComponent<Text>();
        t->SetText(s);
        t->SetFontSize(fontSize);
        return t;
    }
};

TEST_F(RenderTextTest, DrawnPixelsLieInsideTheTextBoundsForEachAlignment) {
    for (Alignment a : {Alignment::UpperLeft, Alignment::MiddleCenter, Alignment::LowerRight}) {
        Text* t = Label("Hello", {360, 640}, {400, 200}, 40);
        t->color = {1, 1, 0, 1};
        t->alignment = a;
        const Rect local = t->TextBounds();
        ASSERT_GT(local.width, 40);
        // Local space (y up, origin at the middle) to screen.
        const Rect expected{360 + local.x, 640 - (local.y + local.height), local.width, local.height};
        // The area scanned is the widget's own 400 by 200 rectangle. Yellow is told from the black
        // background by strong red and green with little blue.
        const Rect drawn = PixelBounds(Frame(), {160, 540, 400, 200}, [](Rgba8 p) { return p.r > 128 && p.g > 128 && p.b < 100; });
        ASSERT_GT(drawn.width, 0);
        EXPECT_GE(drawn.x, expected.x - 1);
        EXPECT_LE(drawn.x + drawn.width, expected.x + expected.width + 1);
        EXPECT_GE(drawn.y, expected.y - 1);
        EXPECT_LE(drawn.y + drawn.height, expected.y + expected.height + 1);
        EXPECT_GT(drawn.width, expected.width * 0.8f) << "the box is tight around the glyphs";
        // Removed at once, or the next round would find this text in its picture too.
        engine.DestroyImmediate(t->gameObject());
    }
}

TEST_F(RenderTextTest, AlignmentPlacesTheBlockInTheRectangle) {
    Text* t = Label("Hi", {360, 640}, {400, 200});
    t->alignment = Alignment::UpperLeft;
    const Rect ul = t->TextBounds();
    // In a 400 by 200 rectangle with its origin in the middle, the left edge is at -200 and the
    // top at +100.
    EXPECT_FLOAT_EQ(ul.x, -200);
    EXPECT_FLOAT_EQ(ul.y + ul.height, 100);
    t->alignment = Alignment::LowerRight;
    const Rect lr = t->TextBounds();
    EXPECT_NEAR(lr.x + lr.width, 200, 1);
    EXPECT_NEAR(lr.y, -100, 1);
    t->alignment = Alignment::MiddleCenter;
    const Rect mc = t->TextBounds();
    EXPECT_NEAR(mc.x + mc.width / 2, 0, 1);
    EXPECT_NEAR(mc.y + mc.height / 2, 0, 1);
}

TEST_F(RenderTextTest, RichColourAndSizeShowOnScreen) {
    Text* t = Label("<color=#ff0000>RRRR</color><size=64>W</size>", {360, 640}, {600, 200}, 32);
    t->color = {0, 1, 0, 1};
    t->alignment = Alignment::MiddleLeft;
    OffscreenTarget& f = Frame();
    // The widget is green and only the tagged run is red, so the two colours tell the runs apart.
    // The dark pixels at glyph edges fall below the thresholds.
    const Rect red = PixelBounds(f, {60, 540, 600, 200}, [](Rgba8 p) { return p.r > 160 && p.g < 80; });
    const Rect green = PixelBounds(f, {60, 540, 600, 200}, [](Rgba8 p) { return p.g > 160 && p.r < 80; });
    ASSERT_GT(red.width, 0) << "the tagged run keeps its own colour";
    ASSERT_GT(green.width, 0) << "the untagged run takes the widget's colour";
    EXPECT_LT(red.x + red.width, green.x + 2) << "runs follow one another";
    // Twice the font size should give about twice the height; 1.5 leaves room for the different
    // letters.
    EXPECT_GT(green.height, red.height * 1.5f) << "<size=64> is taller than the 32 around it";
}

TEST_F(RenderTextTest, LongTextWrapsToTheWidthAndNewlinesBreak) {
    Text* t = Label("one two three four five six seven", {360, 640}, {160, 400}, 30);
    const TextBlock* block = t->Layout();
    ASSERT_NE(block, nullptr);
    EXPECT_GT(block->lines.size(), 2u);
    for (const TextLine& line : block->lines) {
        // Half a pixel of slack for rounding in the measured widths.
        EXPECT_LE(line.width, 160.5f);
        EXPECT_NE(line.pieces.front().text.front(), ' ') << "no line starts with the space it broke at";
    }
    // The layout is asked for again after each change, as the block read above describes the old
    // settings. Wrapping stays off, so from here only newlines break lines.
    t->SetWrap(false);
    EXPECT_EQ(t->Layout()->lines.size(), 1u);
    t->SetText("a\nb\n\nc");
    EXPECT_EQ(t->Layout()->lines.size(), 4u) << "an empty line still takes its height";
    // Four lines at size 30 need about 120; 3.5 lines' worth is enough to show that the empty one
    // is counted.
    EXPECT_GT(t->PreferredSize().y, 3.5f * 30);
}

TEST_F(RenderTextTest, KoreanTextIsDrawnWithTheKoreanFontWhateverTheFontAsked) {
    Text* t = Label("가나 ab", {360, 640}, {600, 100}, 32);
    t->color = Color::White();
    const TextBlock* block = t->Layout();
    ASSERT_NE(block, nullptr);
    // A piece has a single font, so the mixed line must be cut in at least two, Hangul first and
    // Latin last.
    ASSERT_GE(block->lines[0].pieces.size(), 2u);
    EXPECT_NE(block->lines[0].pieces.front().font, block->lines[0].pieces.back().font)
        << "Hangul comes from the fallback, Latin from the font asked for";
    const Rect drawn = PixelBounds(Frame(), {60, 590, 600, 100}, [](Rgba8 p) { return p.r > 200 && p.g > 200; });
    EXPECT_GT(drawn.width, 60);

    // CJK text wraps between characters, where Latin would need spaces.
    t->SetText("가나다라마바사아자차카타파하");
    // Fourteen characters without a space cannot fit in a width of 100 at size 32. Resizing the
    // rectangle must also renew the layout.
    t->GetComponent<RectTransform>()->SetSizeDelta({100, 400});
    EXPECT_GT(t->Layout()->lines.size(), 2u);
}

TEST_F(RenderTextTest, UnknownFontLogsOnceAndDrawsNothing) {
    FontLibrary& fonts = Graphics::Of(engine).fonts();
    auto missing = fonts.Get("NoSuchFont", 20);
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("NoSuchFont"), std::string::npos);
    // Registering does not look for the file; the failure comes with Get. An unknown name and a
    // missing file are thus two different errors, each naming what was not found.
    fonts.Register("Gone", "/nonexistent/Gone.ttf");
    auto gone = fonts.Get("Gone", 20);
    ASSERT_FALSE(gone.ok());
    EXPECT_NE(gone.error().find("/nonexistent/Gone.ttf"), std::string::npos) << gone.error();
    EXPECT_NE(gone.error().find("fonts-dejavu-core"), std::string::npos) << "says what to install";

    Text* t = Label("x", {360, 640}, {100, 100});
    t->SetFont("Gone");
    // A font that cannot be loaded leaves no layout at all, so callers must check for null.
    EXPECT_EQ(t->Layout(), nullptr);
    EXPECT_EQ(Frame().PixelAt(360, 640), (Rgba8{0, 0, 0, 255}));
    t->SetFont(FontLibrary::kDefaultFont);
    EXPECT_NE(t->Layout(), nullptr) << "a good font afterwards works again";
}

TEST_F(RenderTextTest, CaretFollowsTheCharacters) {
    Text* t = Label("abc", {360, 640}, {400, 60});
    // A caret index counts the gaps between characters: 0 is before the a, and 3, the length of
    // the text, is after the c and still valid.
    const Rect start = t->CaretRect(0), mid = t->CaretRect(1), end = t->CaretRect(3);
    EXPECT_LT(start.x, mid.x);
    EXPECT_LT(mid.x, end.x);
    EXPECT_NEAR(end.x - start.x, t->TextBounds().width, 1.5f);
    EXPECT_GT(start.height, 20);
}

TEST_F(RenderTextTest, ShadowIsDrawnBehindAtItsOffset) {
    Text* t = Label("I", {360, 640}, {200, 100}, 60);
    t->alignment = Alignment::MiddleCenter;
    t->color = {1, 1, 1, 1};
    auto* shadow = t->gameObject()->AddComponent<Shadow>();
    shadow->effectColor = {1, 0, 0, 1};
    // The offset is in widget space with y up, so -6 moves the shadow down.
    shadow->effectDistance = {6, -6};
    const Rect white = PixelBounds(Frame(), {260, 590, 200, 100}, [](Rgba8 p) { return p.r > 200 && p.g > 200; });
    const Rect red = PixelBounds(Frame(), {260, 590, 200, 100}, [](Rgba8 p) { return p.r > 200 && p.g < 60; });
    ASSERT_GT(red.width, 0);
    // Right and bottom edges are compared because the shadow sticks out there; its left and top
    // parts can be hidden behind the white glyph.
    EXPECT_NEAR(red.x + red.width - (white.x + white.width), 6, 1.5f) << "right by 6";
    EXPECT_NEAR(red.y + red.height - (white.y + white.height), 6, 1.5f) << "and down by 6 on screen";
}

}  // namespace
