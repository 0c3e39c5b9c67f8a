// The world map's templates (a group header and a level button) and its pictures:
// the header's play and lock marks, the three level-button faces and the earned-stars
// strips of one to three stars.
#include <cmath>

#include "engine/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/render/PixelCanvas.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Look.h"
#include "ui/WorldMap.h"

namespace ui {

namespace {

using engine::Color;
using engine::GameObject;
using engine::PixelCanvas;
using engine::Vec2;
namespace sdf = engine::sdf;
namespace palette = look::palette;

// The header bar and the level grid below it, in canvas pixels.
constexpr float kBarHeight = 150;
// Shared by the grid in BuildLevelTop and by ExpandedButtonsHeight, so the buttons and the room
// made for them change together.
constexpr int kColumns = 5;
constexpr Vec2 kCell{116, 128};
constexpr Vec2 kCellSpacing{10, 10};
constexpr float kGridTop = 22;    // between the bar and the first row of buttons, clear of their goal icons
constexpr float kGridBottom = 22;  // below the last row

const Color kInk{0.18f, 0.12f, 0.10f, 1};
const Color kWhite{1, 1, 1, 1};

// Paints from back to front, on the y-down canvas: a rim disc of radius 46, a face of radius 40
// that leaves 6 pixels of rim showing, then a faint highlight. The gradient runs from 8 to 88,
// exactly the top and bottom of the face on a 96-pixel canvas (48 - 40 and 48 + 40).
void Round(PixelCanvas& c, Color rim, Color top, Color bottom) {
    c.Fill(sdf::Circle(c.centre(), 46), Solid(rim));
    c.Fill(sdf::Circle(c.centre(), 40), engine::VerticalGradient(8, top, 88, bottom));
    c.Fill(sdf::Ellipse({48, 30}, {26, 12}), Solid(Color{1, 1, 1, 0.28f}));
}

void PlayMark(PixelCanvas& c) {
    c.Fill(sdf::Circle(c.centre(), 44), Solid(Color{0.16f, 0.55f, 0.22f, 1}));
    c.Fill(sdf::Circle(c.centre(), 38), engine::VerticalGradient(10, Color{0.45f, 0.88f, 0.40f, 1}, 86,
                                                                Color{0.22f, 0.66f, 0.26f, 1}));
    // The corners average to about (48.7, 48), so the triangle is balanced on the disc's centre by
    // its weight and not by its left and right edges.
    c.Fill(sdf::Polygon({{38, 26}, {70, 48}, {38, 70}}), Solid(kWhite));
}

// Every offset, size and stroke is multiplied by `scale`, so the lock keeps its proportions around
// `at`. The shackle goes first because the body has to cover its lower end.
void Padlock(PixelCanvas& c, Vec2 at, float scale, Color body) {
    c.Fill(sdf::Outline(sdf::Box({at.x, at.y - 10 * scale}, {12 * scale, 14 * scale}, 12 * scale), 3.5f * scale),
           Solid(Color{0.85f, 0.85f, 0.88f, 1}));
    c.Fill(sdf::Box({at.x, at.y + 10 * scale}, {18 * scale, 14 * scale}, 4 * scale), Solid(body));
    c.Fill(sdf::Circle({at.x, at.y + 8 * scale}, 4 * scale), Solid(kInk));
}

void LockMark(PixelCanvas& c) {
    c.Fill(sdf::Circle(c.centre(), 44), Solid(Color{0.30f, 0.30f, 0.36f, 1}));
    c.Fill(sdf::Circle(c.centre(), 38), Solid(Color{0.48f, 0.48f, 0.56f, 1}));
    Padlock(c, {48, 50}, 1.3f, Color{0.95f, 0.72f, 0.2f, 1});
}

// Draws all three stars whatever `lit` is, so the strips share one layout; with lit = 2, stars 0
// and 1 are gold and star 2 is dim. The centres at x = 20, 58 and 96 with radius 19 span 1 to 115
// of the 116-pixel canvas, and the middle star sits 4 pixels higher.
void Stars(PixelCanvas& c, int lit) {
    for (int i = 0; i < 3; ++i) {
        const Vec2 at{20.0f + 38.0f * i, i == 1 ? 18.0f : 22.0f};
        c.Fill(sdf::Star(at, 19, 8.5f, 5), Solid(kInk));
        c.Fill(sdf::Star(at, 16, 7, 5), Solid(i < lit ? palette::kGold : palette::kStarDim));
    }
}

void RegisterSprites(engine::SpriteTable& t) {
    // One name stands for the whole set: if it is present, nothing below is defined again. A new
    // picture therefore belongs in this function, after the check.
    if (t.Contains("map_top_play")) return;
    t.Define("map_top_play", 96, 96, PlayMark);
    t.Define("map_top_lock", 96, 96, LockMark);
    t.Define("map_level_normal", 96, 96, [](PixelCanvas& c) {
        Round(c, Color{0.72f, 0.34f, 0.06f, 1}, Color{1.0f, 0.80f, 0.30f, 1}, Color{0.96f, 0.52f, 0.14f, 1});
    });
    t.Define("map_level_complete", 96, 96, [](PixelCanvas& c) {
        Round(c, Color{0.10f, 0.30f, 0.62f, 1}, Color{0.45f, 0.75f, 1.0f, 1}, Color{0.20f, 0.48f, 0.90f, 1});
    });
    t.Define("map_level_lock", 96, 96, [](PixelCanvas& c) {
        Round(c, Color{0.30f, 0.30f, 0.34f, 1}, Color{0.62f, 0.62f, 0.66f, 1}, Color{0.46f, 0.46f, 0.50f, 1});
        Padlock(c, {72, 70}, 0.7f, Color{0.95f, 0.72f, 0.2f, 1});
    });
    t.Define("map_level_shine", 96, 96, [](PixelCanvas& c) {
        c.Fill(sdf::Outline(sdf::Circle(c.centre(), 44), 3), Solid(Color{1, 1, 0.7f, 0.95f}));
    });
    // Names run from map_stars_1 to map_stars_3. There is no strip for zero stars, so a level
    // without stars has to keep its stars object hidden. `lit` is captured by value so that each
    // painter keeps its own count after the loop ends.
    for (int lit = 1; lit <= 3; ++lit)
        t.Define("map_stars_" + std::to_string(lit), 116, 44, [lit](PixelCanvas& c) { Stars(c, lit); });
    t.Define("map_half_mark", 48, 48, [](PixelCanvas& c) {
        c.Fill(sdf::Circle(c.centre(), 22), Solid(Color{0.72f, 0.34f, 0.06f, 1}));
        c.Fill(sdf::Star(c.centre(), 17, 7.5f, 5), Solid(palette::kGold));
    });
}

// An empty sprite name leaves the picture for later (set when the cell is filled).
engine::Image* AddImage(GameObject* go, const std::string& sprite, Color colour = kWhite) {
    auto* image = go->AddComponent<engine::Image>();
    if (!sprite.empty()) image->SetSprite(sprite);
    image->color = colour;
    // These pictures are decoration; left as raycast targets they could take taps meant for the
    // button they lie on.
    image->raycastTarget = false;
    return image;
}

void BuildLevelCell(GameObject& root) {
    engine::Engine& e = root.engine();
    // The root may already have a RectTransform, which is then reused instead of adding a second
    // one.
    auto* rect = root.GetComponent<engine::RectTransform>();
    if (!rect) rect = root.AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(kCell);
    auto* cell = root.AddComponent<LevelCell>();

    GameObject* face = look::Widget(e, "ButtonLevel", &root, {0.5f, 1}, {0, -52}, {100, 100});
    // Added directly and not through AddImage, which would switch off the raycastTarget that the
    // button needs for its taps.
    auto* faceImage = face->AddComponent<engine::Image>();
    faceImage->SetSprite("map_level_normal");
    auto* button = face->AddComponent<engine::Button>();
    cell->m_btnLevel = button;

    // At 112 against the face's 100, the ring's radius comes to about 51 pixels (44 * 112 / 96)
    // and the face's rim to about 48, so the ring shows just outside the rim.
    GameObject* shine = look::Widget(e, "Shine", face, {0.5f, 0.5f}, {0, 0}, {112, 112});
    cell->m_imageShine = AddImage(shine, "map_level_shine");
    shine->SetActive(false);

    GameObject* number = look::Widget(e, "TextLevel", face, {0.5f, 0.5f}, {0, 2}, {84, 56});
    cell->m_textLevel = look::Label(e, number, "1", look::Type::Title, kWhite);
    cell->m_textLevel->raycastTarget = false;

    GameObject* goal = look::Widget(e, "Goal", face, {1, 1}, {-10, -10}, {40, 40});
    cell->m_missionImage = AddImage(goal, "");
    // The goal has no sprite yet, so the image component is disabled while its object stays
    // active. Showing it takes SetEnabled, whereas the shine and the stars are switched by
    // SetActive on their objects.
    cell->m_missionImage->SetEnabled(false);

    GameObject* stars = look::Widget(e, "Stars", &root, {0.5f, 0}, {0, 18}, {104, 40});
    cell->m_imageStars = AddImage(stars, "map_stars_3");
    stars->SetActive(false);
}

void BuildLevelTop(GameObject& root) {
    engine::Engine& e = root.engine();
    if (!root.GetComponent<engine::RectTransform>()) root.AddComponent<engine::RectTransform>();
    auto* top = root.AddComponent<LevelTop>();
    auto* control = root.AddComponent<engine::ExpandOnTap>();
    // Has to agree with the list's itemSize (150 by default), or a closed row would differ from
    // the height the list lays out for it.
    control->collapsedSize = kBarHeight;
    control->duration = 0.25f;

    // The group's card: it fills the row, so an open group shows its buttons on it.
    GameObject* card = look::Fill(e, "Card", &root);
    // The 12 pixels left free at the bottom are the gap between rows: a closed row of 150 gives a
    // card of 138, the same height as the bar, so no card shows below it.
    card->GetComponent<engine::RectTransform>()->SetOffsetMin({18, 12});
    card->GetComponent<engine::RectTransform>()->SetOffsetMax({-18, 0});
    look::Box(card, Color{0.10f, 0.14f, 0.30f, 0.86f})->raycastTarget = false;

    // The bar takes the taps that open and close the group.
    GameObject* bar = engine::CreateUiObject(e, "Bar", card);
    auto* barRect = bar->GetComponent<engine::RectTransform>();
    // Anchored to the card's top edge and stretched across its width, so the bar stays put at a
    // fixed height while the card grows downward.
    barRect->SetAnchors({0, 1}, {1, 1});
    barRect->SetPivot({0.5f, 1});
    barRect->SetSizeDelta({0, kBarHeight - 12});
    barRect->SetAnchoredPosition({0, 0});
    top->m_imageBar = look::Box(bar, palette::kSecondary);
    top->m_colorCloseBar = palette::kSecondary;
    top->m_colorOpenBar = palette::kTitleBar;
    auto* barButton = bar->AddComponent<engine::Button>();
    control->SetTrigger(barButton);

    GameObject* mark = look::Widget(e, "ImagePlay", bar, {0, 0.5f}, {58, 0}, {84, 84});
    GameObject* markImage = look::Widget(e, "Mark", mark, {0.5f, 0.5f}, {0, 0}, {84, 84});
    // The header keeps the inner image, so turning or swapping the mark leaves its outer holder in
    // place.
    top->m_imagePlay = AddImage(markImage, "map_top_play");

    GameObject* title = look::Widget(e, "TextTitle", bar, {0, 1}, {230, -40}, {260, 52});
    top->m_textTitle = look::Label(e, title, "", look::Type::Title, kWhite, engine::Alignment::MiddleLeft);
    GameObject* range = look::Widget(e, "TextSubTitle", bar, {0, 1}, {230, -84}, {260, 36});
    top->m_textSubTitle = look::Label(e, range, "", look::Type::Body, kWhite, engine::Alignment::MiddleLeft);
    top->m_colorCloseTitle = kWhite;
    top->m_colorOpenTitle = kWhite;
    top->m_colorCloseSubTitle = Color{0.85f, 0.90f, 1, 1};
    top->m_colorOpenSubTitle = Color{1, 0.95f, 0.85f, 1};

    // The star gauge with its count, and the mark from half the stars on.
    GameObject* well = look::Widget(e, "Gauge", bar, {0, 0}, {230, 26}, {260, 22});
    look::Box(well, Color{0, 0, 0, 0.35f})->raycastTarget = false;
    GameObject* fill = look::Fill(e, "Fill", well, 3);
    top->m_imageGuage = AddImage(fill, "ui_white", palette::kGold);
    // Filled shows a share of the picture by cropping, so the gauge can advance while its
    // rectangle stays stretched over the well.
    top->m_imageGuage->type = engine::Image::Type::Filled;
    top->m_imageGuage->fillMethod = engine::Image::FillMethod::Horizontal;
    GameObject* half = look::Widget(e, "Line", well, {0.5f, 0.5f}, {0, 0}, {34, 34});
    top->m_imageLine = AddImage(half, "map_half_mark");

    // The star, count and gift box are placed from the bar's right edge and the title and gauge
    // from its left, so a wider screen only widens the space between them.
    GameObject* star = look::Widget(e, "Star", bar, {1, 0.5f}, {-218, 0}, {44, 44});
    AddImage(star, "ui_star", palette::kGold);
    GameObject* count = look::Widget(e, "TextStarCount", bar, {1, 0.5f}, {-140, 0}, {110, 48});
    // Placeholder text in the form of a full group: twenty levels at three stars each make 60.
    top->m_textStarCount = look::Label(e, count, "0/60", look::Type::Body, kWhite, engine::Alignment::MiddleLeft);

    GameObject* gift = look::Widget(e, "GiftBox", bar, {1, 0.5f}, {-48, 0}, {72, 72});
    auto* giftImage = gift->AddComponent<engine::Image>();
    giftImage->SetSprite("ui_gift");
    auto* giftButton = gift->AddComponent<engine::Button>();
    top->m_giftBox = giftButton;
    // The listener holds a weak handle and tests it, so a tap that arrives after the header is
    // gone does nothing.
    const engine::Weak<LevelTop> self(top);
    giftButton->onClick.AddListener([self] {
        if (self) self->ShowGiftPopup();
    });

    // The level buttons of an open group, five to a row under the bar.
    GameObject* buttons = engine::CreateUiObject(e, "Buttons", card);
    auto* buttonsRect = buttons->GetComponent<engine::RectTransform>();
    buttonsRect->SetAnchors({0.5f, 1}, {0.5f, 1});
    buttonsRect->SetPivot({0.5f, 1});
    // Sized for a full group: 5 * 116 + 4 * 10 = 620 wide and 4 * 128 + 3 * 10 = 542 high. A
    // shorter group fills from the top and leaves the lower part empty.
    buttonsRect->SetSizeDelta({kColumns * kCell.x + (kColumns - 1) * kCellSpacing.x, 4 * kCell.y + 3 * kCellSpacing.y});
    // Starts 138 + 22 = 160 below the card's top, just past the bar and the upper margin.
    buttonsRect->SetAnchoredPosition({0, -(kBarHeight - 12) - kGridTop});
    auto* grid = buttons->AddComponent<engine::LayoutGroup>();
    grid->kind = engine::LayoutGroup::Kind::Grid;
    grid->cellSize = kCell;
    grid->gridSpacing = kCellSpacing;
    grid->columns = kColumns;
    grid->childAlignment = engine::Alignment::UpperCenter;
    top->m_parentButtons = buttonsRect;
}

}  // namespace

// Must match the grid built in BuildLevelTop, since a row grows by this amount. A full group adds
// 22 + 542 + 22 = 586, which makes the open row 736 high and its card 724; the buttons end at 702,
// leaving the 22-pixel lower margin.
float ExpandedButtonsHeight(int levels) {
    // Without this, zero levels would still add the two margins less one spacing.
    if (levels <= 0) return 0;
    // Rounds up so that a partial row counts whole: 7 levels give (7 + 4) / 5 = 2 rows and a
    // height of 22 + 256 + 10 + 22 = 310.
    const int rows = (levels + kColumns - 1) / kColumns;
    return kGridTop + rows * kCell.y + (rows - 1) * kCellSpacing.y + kGridBottom;
}

void RegisterWorldMapTemplates(engine::Engine& e) {
    RegisterSprites(engine::Graphics::Of(e).sprites());
    // LevelTop is registered last, so finding it means LevelCell is there too and a repeated call
    // changes nothing.
    if (e.FindTemplate(LevelTop::kTemplate)) return;
    e.RegisterTemplate(engine::Template{LevelCell::kTemplate, BuildLevelCell});
    e.RegisterTemplate(engine::Template{LevelTop::kTemplate, BuildLevelTop});
}

}  // namespace ui
