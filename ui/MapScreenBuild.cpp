// The map screen as built from code: the counters bar, the world map, the booster row
// with the free-coin video, the remote gift box, and the title popup.
#include <cmath>
#include <string>
#include <vector>

#include "core/Define.h"
#include "core/HVAutoLoader.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/render/PixelCanvas.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "ui/BannerLoop.h"
#include "ui/DailyMissions.h"
#include "ui/GameUi.h"
#include "ui/Look.h"
#include "ui/MapScreen.h"
#include "ui/OfferSprites.h"
#include "ui/PopupCommon.h"
#include "ui/PopupController.h"
#include "ui/PopupDailyMission.h"
#include "ui/PopupLeaderboard.h"
#include "ui/PopupTolvane.h"
#include "ui/Terms.h"
#include "ui/UiSprites.h"
#include "ui/WorldMap.h"

namespace ui {

namespace {

using core::ObjectManager;
using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace palette = look::palette;
namespace sdf = engine::sdf;

// These heights stack into the map's insets: the counters and shortcuts take 124 + 116 = 240 units
// from the top, the boosters and banner strip 164 + 104 = 268 from the bottom. BuildWorldMap,
// BuildShortcutRow and BuildBanner derive their places from the same constants, so a change here
// moves neighbours together.
constexpr float kTopBar = 124;
constexpr float kBottomBar = 164;
// The strip above the boosters that shows the maker's game banner.
constexpr float kBannerStrip = 104;
// The row of round shortcuts (wheel, missions, ...) between the counters and the map.
constexpr float kShortcutBar = 116;
constexpr float kShortcutIcon = 76;
// Slot centres lie at 70 + 116 * slot, so slots 0 to 4 stand at 70, 186, 302, 418 and 534. The
// gift box is placed 70 from the right edge of the 720-unit row, at 650, which is where a slot 5
// would be.
constexpr float kShortcutPitch = 116;  // five shortcuts and the gift box share the row
// Comes to 132, so the caption boxes of two neighbours overlap by 16 units, 8 on either side of
// the pitch.
constexpr float kCaptionWidth = kShortcutPitch + 16;

// Defines the sprites of the map's buttons and title once per sprite table. The first name stands
// for the whole set in the check, so the four definitions have to stay together: a table that
// already holds "map_item_bg" gets none of the others from here.
void RegisterMapSprites(engine::SpriteTable& t) {
    if (t.Contains("map_item_bg")) return;
    // Two discs, the darker of radius 46 under one of radius 42, leave a rim 4 pixels wide.
    // "map_item_free" uses the same radii, so one can replace the other on a slot without a change
    // of size.
    t.Define("map_item_bg", 96, 96, [](engine::PixelCanvas& c) {
        c.Fill(sdf::Circle(c.centre(), 46), engine::Solid(Color{0.08f, 0.06f, 0.18f, 1}));
        c.Fill(sdf::Circle(c.centre(), 42), engine::Solid(Color{0.26f, 0.22f, 0.48f, 1}));
    });
    t.Define("map_item_free", 96, 96, [](engine::PixelCanvas& c) {
        c.Fill(sdf::Circle(c.centre(), 46), engine::Solid(Color{0.72f, 0.34f, 0.06f, 1}));
        c.Fill(sdf::Circle(c.centre(), 42), engine::Solid(palette::kGold));
    });
    // The lucky wheel in small: eight coloured wedges, a gold rim and a hub.
    t.Define("map_wheel", 96, 96, [](engine::PixelCanvas& c) {
        const Vec2 o = c.centre();
        c.Fill(sdf::Circle(o, 46), engine::Solid(Color{0.72f, 0.34f, 0.06f, 1}));
        c.Fill(sdf::Circle(o, 42), engine::Solid(palette::kGold));
        const Color wedges[] = {{0.95f, 0.30f, 0.30f, 1}, {1, 1, 1, 1}, {0.30f, 0.58f, 1.0f, 1}, {1, 1, 1, 1}};
        for (int i = 0; i < 8; ++i) {
            // The step is an eighth of a turn in radians (pi / 4), so eight wedges close the
            // circle. The extra corner at the middle angle rounds the outer edge: with it the edge
            // falls at most about 0.7 pixels short of radius 36, without it about 2.7. With i % 4
            // the white entries fall between the red and the blue ones.
            const float a0 = static_cast<float>(i) * 0.785398f, a1 = a0 + 0.785398f;
            c.Fill(sdf::Polygon({o, {o.x + 36 * std::cos(a0), o.y + 36 * std::sin(a0)},
                                 {o.x + 36 * std::cos((a0 + a1) / 2), o.y + 36 * std::sin((a0 + a1) / 2)},
                                 {o.x + 36 * std::cos(a1), o.y + 36 * std::sin(a1)}}),
                   engine::Solid(wedges[i % 4]));
        }
        c.Fill(sdf::Circle(o, 9), engine::Solid(Color{0.72f, 0.34f, 0.06f, 1}));
    });
    // Drawn in white because BuildPopupMain gives each piece its colour through Picture.
    t.Define("map_title_piece", 96, 96, [](engine::PixelCanvas& c) {
        c.Fill(sdf::Box(c.centre(), {42, 42}, 16), engine::Solid(Color{1, 1, 1, 1}));
        c.Fill(sdf::Ellipse({40, 30}, {22, 10}), engine::Solid(Color{1, 1, 1, 0.55f}));
    });
}

// Adds a decorative image that lets the pointer through, so a tap on it reaches the button it lies
// on. The component is returned for callers that need other settings, such as the mission bar,
// which turns the kept aspect off again.
engine::Image* Picture(GameObject* go, const std::string& sprite, Color colour = {1, 1, 1, 1}) {
    auto* image = go->AddComponent<engine::Image>();
    image->SetSprite(sprite);
    image->color = colour;
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

// A round picture button.
engine::Button* IconButton(engine::Engine& e, GameObject* parent, const std::string& name, const std::string& sprite,
                           Vec2 anchor, Vec2 at, float size) {
    GameObject* go = look::Widget(e, name, parent, anchor, at, {size, size});
    // Unlike a Picture, this image keeps its pointer target: it is the button's own face and there
    // is no other area to take the tap.
    auto* image = go->AddComponent<engine::Image>();
    image->SetSprite(sprite);
    image->preserveAspect = true;
    return go->AddComponent<engine::Button>();
}

// Makes a full-width bar on the top or bottom edge of `parent`. Both anchors share one height, so
// the size delta is the bar's real height, while its 0 in x means the parent's full width. The
// pivot lies on the same edge, so a taller bar grows inward and stays on the screen.
GameObject* Bar(engine::Engine& e, GameObject* parent, const std::string& name, bool top, float height) {
    GameObject* go = engine::CreateUiObject(e, name, parent);
    auto* rt = go->GetComponent<engine::RectTransform>();
    rt->SetAnchors({0, top ? 1.0f : 0.0f}, {1, top ? 1.0f : 0.0f});
    rt->SetPivot({0.5f, top ? 1.0f : 0.0f});
    rt->SetSizeDelta({0, height});
    rt->SetAnchoredPosition({0, 0});
    auto* image = go->AddComponent<engine::Image>();
    image->SetSprite("ui_white");
    image->color = palette::kHud;
    return go;
}

// Places the counters from the left edge and the share and settings buttons from the right. On a
// 720-unit canvas the spans are 20 to 224 for coins, 238 to 418 for stars, 426 to 498 for the
// gift, 506 to 630 for share and 638 to 706 for settings. The gaps are 8 to 14 units, so a wider
// part needs its neighbours moved.
void BuildTopBar(engine::Engine& e, ObjectManager& root, GameObject* canvas) {
    GameObject* bar = Bar(e, canvas, "TopBar", true, kTopBar);
    look::ChipParts coins = look::MakeChip(e, bar, "Coins", "ui_coin", {1, 1, 1, 1}, "0", {0, 0.5f}, {122, -4}, {204, 68});
    root.m_textCoin = coins.count;
    // The coin counter is the way to the coin shop; its plus mark says so.
    if (auto* chip = coins.root->GetComponent<engine::Image>()) chip->raycastTarget = true;
    // Pulls the right edge of the number's box in by 50. The plus mark is 40 wide and centred 26
    // from the chip's edge, so it reaches 46 units inward and a long amount stays clear of it by
    // 4.
    if (auto* count = coins.count->transform().parent())
        if (auto* rt = count->gameObject().GetComponent<engine::RectTransform>()) rt->SetOffsetMax({-50, -4});
    GameObject* plus = look::Widget(e, "Plus", coins.root, {1, 0.5f}, {-26, 0}, {40, 40});
    Picture(plus, "ui_circle", palette::kPrimary);
    look::Label(e, look::Fill(e, "Text", plus), "+", look::Type::Button, palette::kTextLight);
    auto* coinButton = coins.root->AddComponent<engine::Button>();
    // The controller is looked up at the tap, not now, so the popups may be built later than this
    // bar. Without a controller or a shop popup the tap plays its click and does nothing more.
    coinButton->onClick.AddListener([] {
        PlayClick();
        if (PopupController* c = PopupController::Instance(); c && c->m_popupShop) c->m_popupShop->SetActive(true);
    });
    look::ChipParts stars =
        look::MakeChip(e, bar, "Stars", "ui_star", palette::kGold, "0/5", {0, 0.5f}, {328, -4}, {180, 68});
    root.m_textGetStarCount = stars.count;

    engine::Button* gift = IconButton(e, bar, "ButtonStarGiftBox", "ui_gift", {0, 0.5f}, {462, -4}, 72);
    auto* giftBox = gift->gameObject()->AddComponent<ButtonStarGiftBox>();
    // The listener holds the box weakly and tests it at the tap, so it neither keeps the component
    // alive nor calls into a destroyed one. The other listeners here that reach the root or the
    // map UI follow the same pattern.
    const engine::Weak<ButtonStarGiftBox> box(giftBox);
    gift->onClick.AddListener([box] {
        if (box) box->GetReward();
    });
    root.m_buttonGiftBox = gift->gameObject();

    const engine::Weak<ObjectManager> r(&root);
    look::ButtonParts share =
        look::MakeButton(e, bar, "ButtonShare", Term("Ui_Share"), look::ButtonStyle::Secondary, {1, 0.5f}, {-152, -4}, {124, 68});
    share.button->onClick.AddListener([r] {
        if (r) r->OnShare();
    });
    engine::Button* settings = IconButton(e, bar, "ButtonSetting", "ui_gear", {1, 0.5f}, {-48, -4}, 68);
    settings->onClick.AddListener([] {
        PlayClick();
        if (PopupController* c = PopupController::Instance(); c && c->m_popupSetting) c->m_popupSetting->SetActive(true);
    });
}

// The row under the counters that holds the round shortcuts, each a picture with its
// name below; `slot` counts from the left.
GameObject* BuildShortcutRow(engine::Engine& e, GameObject* canvas) {
    // The centre lies 124 + 58 = 182 units below the canvas top, so the row covers 124 to 240 and
    // ends where the world map begins.
    return look::Widget(e, "Shortcuts", canvas, {0.5f, 1}, {0, -kTopBar - kShortcutBar / 2}, {720, kShortcutBar});
}

// Hands the parts of a new shortcut back to its builder, which adds marks and a listener to them.
// The pointers are plain ones for use during the build; no listener captures them.
struct Shortcut {
    GameObject* root = nullptr;
    GameObject* face = nullptr;  // the round picture, what pulses
    engine::Button* button = nullptr;
    engine::Text* caption = nullptr;
};

// Builds one shortcut of the row. Its place comes from `slot` alone, not from the order of the
// calls: the leaderboard is built after the missions and the gift box, yet slot 2 puts it between
// the missions and the membership.
Shortcut MakeShortcut(engine::Engine& e, GameObject* row, const std::string& name, const std::string& sprite,
                      const std::string& caption, int slot) {
    Shortcut s;
    s.root = look::Widget(e, name, row, {0, 0.5f}, {70 + kShortcutPitch * static_cast<float>(slot), 0},
                          {kShortcutPitch - 8, kShortcutBar});
    // The face starts 6 units below the top and ends at 82 of the row's 116. The caption below it
    // covers 85 to 115, which leaves 3 units between them, so a larger icon size runs into the
    // text.
    s.face = look::Widget(e, "Face", s.root, {0.5f, 1}, {0, -6 - kShortcutIcon / 2}, {kShortcutIcon, kShortcutIcon});
    Picture(s.face, "map_item_bg");
    Picture(look::Widget(e, "Icon", s.face, {0.5f, 0.5f}, {0, 0}, {kShortcutIcon - 14, kShortcutIcon - 14}), sprite);
    // The whole shortcut takes the pointer (its pictures take none).
    s.root->AddComponent<engine::Image>()->color = {1, 1, 1, 0};
    s.button = s.root->AddComponent<engine::Button>();
    // As wide as the pitch and a little more: the captions share one size (below), and
    // a long one may reach over the gap toward a short neighbour.
    GameObject* label = look::Widget(e, "Caption", s.root, {0.5f, 0}, {0, 16}, {kCaptionWidth, 30});
    // ShareCaptionSize finds this text through its parent's object name "Caption"; under another
    // name it would drop out of the shared size.
    s.caption = look::Label(e, label, caption, look::Type::Caption, palette::kTextLight);
    return s;
}

// The row's captions at one size, the largest at which each fits its box on one line,
// so no shortcut reads smaller than its neighbours.
void ShareCaptionSize(GameObject* row) {
    // Walks the direct children of the row and takes those with a "Caption" child. The gift box
    // has none and is left out, so its "+0" text keeps its own size.
    std::vector<engine::Text*> captions;
    for (int i = 0; i < row->transform().childCount(); ++i)
        if (engine::Transform* caption = row->transform().GetChild(i)->Find("Caption"))
            if (auto* text = caption->gameObject().GetComponentInChildren<engine::Text>(true)) captions.push_back(text);
    // Testing a size also sets it: the captions are really laid out at the trial size, with best
    // fit off so that none picks a size of its own. The first caption that does not fit ends the
    // trial, and those after it are not touched by that call.
    const auto fits = [&](int size) {
        for (engine::Text* t : captions) {
            t->SetBestFit(false);
            t->SetFontSize(size);
            const engine::TextBlock* block = t->Layout();
            const engine::Vec2 box = t->rectTransform() ? t->rectTransform()->size() : engine::Vec2{};
            // A text without a layout counts as not fitting, and a missing rectangle gives a zero
            // box that any visible width exceeds. The line count is tested as well, because a
            // wrapped caption can be narrow enough and still take two lines.
            if (!block || block->width > box.x || block->lines.size() > 1) return false;
        }
        return true;
    };
    int size = look::FontSize(look::Type::Caption);
    while (size > look::kMinFontSize && !fits(size)) --size;
    // The loop leaves at kMinFontSize without calling `fits`, since the first half of its
    // condition is already false. This call is what applies the smallest size; after a size that
    // did fit it merely repeats the same layout.
    fits(size);
}

// The leaderboard's shortcut: it opens the in-game leaderboard popup.
void BuildLeaderboardButton(engine::Engine& e, GameObject* row) {
    RegisterLeaderboardTemplates(e);
    Shortcut board = MakeShortcut(e, row, "ButtonLeaderboard", PopupLeaderboard::kButtonIcon, Term("Ui_Leaderboard"), 2);
    board.button->onClick.AddListener([] {
        PlayClick();
        if (PopupController* c = PopupController::Instance(); c && c->m_popupLeaderboard)
            c->m_popupLeaderboard->SetActive(true);
    });
}

// The lucky wheel's shortcut; it pulses while a free spin waits.
void BuildWheelButton(engine::Engine& e, ObjectManager& root, GameObject* row) {
    Shortcut wheel = MakeShortcut(e, row, "ButtonLuckyWheel", "map_wheel", Term("Ui_WheelTitle"), 0);
    GameObject* face = wheel.face;
    // The root gets the face, not the whole shortcut, so a pulse moves the picture and leaves the
    // caption still. The star mark is a child of the face and moves along with it.
    root.m_wheelImage = face;
    GameObject* ring = look::Widget(e, "Ring", face, {1, 1}, {-8, -8}, {34, 34});
    auto* ringImage = ring->AddComponent<engine::Image>();
    ringImage->SetSprite("ui_star");
    ringImage->color = palette::kGold;
    ringImage->raycastTarget = false;
    root.m_wheelInImage = ring;
    wheel.button->onClick.AddListener([] {
        PlayClick();
        if (PopupController* c = PopupController::Instance(); c && c->m_popupLuckyWheel) c->m_popupLuckyWheel->SetActive(true);
    });
}

// The daily missions' shortcut: the finished count on a bar across the foot of its
// face, a red dot while a reward waits, and a pulse while missions are open.
void BuildMissionButton(engine::Engine& e, ObjectManager& root, GameObject* row) {
    Shortcut missions = MakeShortcut(e, row, "ButtonDailyMission", "ui_check", Term("Ui_Missions"), 1);
    GameObject* face = missions.face;
    // The check sits higher, clear of the bar at the foot of the face.
    if (engine::Transform* icon = face->transform().Find("Icon")) {
        if (auto* image = icon->gameObject().GetComponent<engine::Image>()) image->color = palette::kGold;
        look::Place(&icon->gameObject(), {0.5f, 0.5f}, {0, 9}, {48, 48});
    }
    GameObject* bar = look::Widget(e, "Progress", face, {0.5f, 0}, {0, 13}, {74, 26});
    look::Box(bar, palette::kChip)->raycastTarget = false;
    GameObject* fill = look::Fill(e, "Fill", bar, 3);
    auto* fillImage = Picture(fill, "ui_white", palette::kPrimary);
    // Picture keeps the aspect by default, but this white sprite has to stretch over the whole bar
    // for the fill amount to read as a share of its width. It starts at 0, an empty bar.
    fillImage->preserveAspect = false;
    fillImage->type = engine::Image::Type::Filled;
    fillImage->fillMethod = engine::Image::FillMethod::Horizontal;
    fillImage->SetFillAmount(0);
    root.m_imageDailyMissionProgress = fillImage;
    GameObject* count = look::Fill(e, "Count", bar, 1);
    root.m_textDailyMissionProgress = look::Label(e, count, "0/6", look::Type::Caption, palette::kTextLight);
    // Two discs make the dot: an untinted one of 28 units and a red one inset by 4, which leaves a
    // rim around the red. It stays hidden until a reward waits.
    GameObject* dot = look::Widget(e, "RedDot", face, {1, 1}, {-8, -8}, {28, 28});
    Picture(dot, "ui_circle");
    Picture(look::Fill(e, "Face", dot, 4), "ui_circle", palette::kDanger);
    dot->SetActive(false);
    root.m_dailyMissionChecker = dot;
    root.m_dailyMissionAnimator = AddMissionButtonPulse(*face);
    missions.button->onClick.AddListener([] {
        PlayClick();
        if (PopupController* c = PopupController::Instance(); c && c->m_popupDailyMission)
            c->m_popupDailyMission->SetActive(true);
    });
    // A list already present on the root is kept; the shipped missions serve only an empty one.
    // This has to come before the check below, and the check after the bar, count, dot and
    // animator have been stored, so that it finds both the missions and the widgets that show
    // them.
    if (root.m_dailyMissionObjc.empty()) root.m_dailyMissionObjc = ShippedDailyMissions();
    root.CheckDailyMissionReward();  // the marks of what is stored from earlier today
}

// Builds the free-coin button and the five booster slots. `canvas` is the bottom area, not the map
// canvas itself, so the bar rises together with the banner strip. The button covers 16 to 180 and
// the slots begin at 188.
void BuildBottomBar(engine::Engine& e, ObjectManager& root, CanvasMapUi& mapUi, GameObject* canvas) {
    GameObject* bar = Bar(e, canvas, "BottomBar", false, kBottomBar);

    look::ButtonParts freeCoin = look::MakeButton(e, bar, "ButtonFreeCoin", Term("Ui_FreeCoins"),
                                                  look::ButtonStyle::Video, {0, 0.5f}, {98, 4}, {164, 116});
    // Two holders share this button: the root keeps its game object, the map UI its Button
    // component.
    root.m_buttonFreeCoin = freeCoin.root;
    mapUi.m_buttonFreeCoin = freeCoin.button;
    root.m_textCoinObject = freeCoin.label->gameObject();
    // The countdown lies over the same face as the "free coins" label. The root holds both objects
    // and can show one in place of the other; the timer starts hidden so that the two texts do not
    // overlap.
    GameObject* timer = look::Fill(e, "Timer", freeCoin.face->gameObject(), 8);
    root.m_textTimer = look::Label(e, timer, "0:00:00", look::Type::Body, palette::kTextLight);
    root.m_textTimerObject = timer;
    timer->SetActive(false);
    const engine::Weak<CanvasMapUi> ui(&mapUi);
    freeCoin.button->onClick.AddListener([ui] {
        if (ui) ui->GetFreeCoin();
    });

    // The root has a separate numbered field per booster, and these arrays of addresses let one
    // loop fill them. Index i stands for item i + 1 in all three, so their order has to match, or
    // a slot would show another booster's count or glow.
    engine::Weak<engine::Text>* texts[5] = {&root.m_textItem1Count, &root.m_textItem2Count, &root.m_textItem3Count,
                                           &root.m_textItem4Count, &root.m_textItem5Count};
    engine::Weak<engine::Image>* backs[5] = {&root.m_imageItem1Bg, &root.m_imageItem2Bg, &root.m_imageItem3Bg,
                                            &root.m_imageItem4Bg, &root.m_imageItem5Bg};
    engine::Weak<GameObject>* glows[5] = {&root.m_particleItem1, &root.m_particleItem2, &root.m_particleItem3,
                                         &root.m_particleItem4, &root.m_particleItem5};
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        // Centres run from 236 in steps of 104 to 652, so the 96-unit slots leave gaps of 8 and
        // the last one ends at 700.
        GameObject* slot = look::Widget(e, "Item" + n, bar, {0, 0.5f}, {236.0f + 104.0f * i, 8}, {96, 96});
        *backs[i] = Picture(slot, "map_item_bg");
        // At 108 units the glow reaches 6 beyond each side of the slot. It is created before the
        // icon and the badge, so both are drawn over it.
        GameObject* glow = look::Widget(e, "Glow", slot, {0.5f, 0.5f}, {0, 0}, {108, 108});
        Picture(glow, "map_level_shine");
        glow->SetActive(false);
        *glows[i] = glow;
        // The loop number is part of the sprite name, "Item_1" to "Item_5". These sprites do not
        // come from RegisterMapSprites.
        Picture(look::Widget(e, "Icon", slot, {0.5f, 0.5f}, {0, 4}, {70, 70}), "Item_" + n);
        GameObject* badge = look::Widget(e, "Count", slot, {0.5f, 0}, {0, -6}, {70, 38});
        look::Box(badge, palette::kPrimary)->raycastTarget = false;
        *texts[i] = look::Label(e, badge, "0", look::Type::Caption, palette::kTextLight);
    }
}

// Builds the gift box at the right end of the shortcut row. The chip-coloured box keeps its
// pointer target and takes the tap, since the icon on it lets the pointer through.
void BuildGiftBox(engine::Engine& e, ObjectManager& root, GameObject* row) {
    GameObject* gift = look::Widget(e, "GiftBox", row, {1, 0.5f}, {-70, 0}, {kShortcutPitch - 8, kShortcutBar - 8});
    look::Box(gift, palette::kChip);
    auto* button = gift->AddComponent<engine::Button>();
    Picture(look::Widget(e, "Icon", gift, {0.5f, 1}, {0, -36}, {64, 64}), "ui_gift");
    GameObject* label = look::Widget(e, "Coin", gift, {0.5f, 0}, {0, 18}, {116, 32});
    root.m_textGiftBoxCoin = look::Label(e, label, "+0", look::Type::Body, palette::kGold);
    const engine::Weak<ObjectManager> r(&root);
    button->onClick.AddListener([r] {
        if (r) r->OnGetGift();
    });
    // Hidden from the start, with "+0" as its text; the root holds both the box and the text, so
    // it can set the amount before it shows the box.
    gift->SetActive(false);
    root.m_giftBox = gift;
}

// The membership and maker-games shortcuts (after the wheel, the missions and the leaderboard);
// the maker-games one carries the coin mark of its reward.
void BuildOfferButtons(engine::Engine& e, ObjectManager& root, CanvasMapUi& mapUi, GameObject* row) {
    Shortcut member = MakeShortcut(e, row, "ButtonMemberShip", "ui_crown", Term("Ui_MemberButton"), 3);
    const engine::Weak<CanvasMapUi> ui(&mapUi);
    member.button->onClick.AddListener([ui] {
        if (ui) ui->OnShowMemberShip();
    });
    Shortcut games = MakeShortcut(e, row, "ButtonTolvaneGame", "ui_more_games", Term("Ui_MakerGamesButton"), 4);
    const engine::Weak<ObjectManager> r(&root);
    games.button->onClick.AddListener([r] {
        PlayClick();
        if (r) r->OpenTolvaneGame();
    });
    look::ChipParts coin = look::MakeChip(e, games.root, "Coin", "ui_coin", {1, 1, 1, 1}, "100", {1, 1}, {-22, -12}, {84, 30});
    root.m_tolvaneCoin = coin.root;
    root.m_textTolvaneCoin = coin.count;
    // Comes after the coin mark and its text are stored on the root, and before BuildBanner, which
    // reads root.m_banners.
    SetMakerGames(root);
}

// The cross-promotion banner between the map and the boosters (the banners come from
// the maker-games table, so this follows BuildOfferButtons).
void BuildBanner(engine::Engine& e, ObjectManager& root, GameObject* canvas) {
    // The centre lies at 164 + 52 = 216 above the bottom, so the strip covers 164 to 268, from the
    // top of the booster bar to the lower edge of the world map.
    GameObject* strip = look::Widget(e, "BannerStrip", canvas, {0.5f, 0}, {0, kBottomBar + kBannerStrip / 2}, {720, kBannerStrip});
    look::Box(look::Fill(e, "Back", strip, 6), palette::kChip);
    // The picture on the left, the game's name beside it; the whole strip takes the tap.
    auto* button = strip->AddComponent<engine::Button>();
    // Comes to 84, which leaves 10 units above and below. The picture is then 2.9 * 84 = 243.6
    // wide and covers 20 to 263.6, the title 272 to 492 and the package button 502 to 706. A
    // higher strip widens the picture too, and it would soon reach the title, whose place is
    // fixed.
    const float h = kBannerStrip - 20;
    GameObject* go = look::Widget(e, "Banner", strip, {0, 0.5f}, {20 + 1.45f * h, 0}, {2.9f * h, h});
    auto* image = go->AddComponent<engine::Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    // With an empty banner list the image gets no sprite here; the test keeps front() from being
    // called on an empty vector, which is undefined behaviour.
    if (!root.m_banners.empty()) image->SetSprite(root.m_banners.front());
    GameObject* title = look::Widget(e, "Title", strip, {0, 0.5f}, {382, 0}, {220, h});
    // The strip's button gets no listener in this function. It is handed to the BannerLoop with
    // the image and the title, so the three belong to one component.
    auto* loop = strip->AddComponent<BannerLoop>();
    loop->m_title = look::Label(e, title, "", look::Type::Title, palette::kTextLight);
    loop->m_button = button;
    loop->m_image = image;

    // The package offer: its name and price, and a press opens the shop on it.
    look::ButtonParts pack = look::MakeButton(e, strip, "ButtonPackage", "", look::ButtonStyle::Primary, {1, 0.5f},
                                              {-116, 0}, {204, h});
    // The package button is made with an empty label, because its face carries two texts, the name
    // above and the price below.
    GameObject* face = pack.face->gameObject();
    root.m_textPackageName =
        look::Label(e, look::Widget(e, "Name", face, {0.5f, 1}, {0, -22}, {188, 36}), "", look::Type::Body, palette::kTextLight);
    root.m_textPackagePrice =
        look::Label(e, look::Widget(e, "Price", face, {0.5f, 0}, {0, 22}, {188, 36}), "", look::Type::Button, palette::kTextLight);
    const engine::Weak<ObjectManager> r(&root);
    pack.button->onClick.AddListener([r] {
        if (r) r->OnShowShopForPackage();
    });
    // Has to follow the two labels above, which are the fields the root uses for the offer's
    // texts.
    root.SetPackageName();
}

// Makes the scrolling list that fills the canvas between the bars: 268 units free at the bottom,
// 240 at the top. The object is returned because BuildMapScreen adds its rectangle to those that
// move with the bottom banner.
GameObject* BuildWorldMap(engine::Engine& e, GameObject* canvas) {
    GameObject* list = look::Fill(e, "WorldMap", canvas);
    auto* rt = list->GetComponent<engine::RectTransform>();
    rt->SetOffsetMin({0, kBottomBar + kBannerStrip});
    rt->SetOffsetMax({0, -kTopBar - kShortcutBar});
    // Catches drags and wheel turns between the rows.
    auto* catcher = list->AddComponent<engine::Image>();
    catcher->SetSprite("ui_white");
    catcher->color = {0, 0, 0, 0};
    auto* scroll = list->AddComponent<engine::ScrollList>();
    scroll->spacing = 0;
    // No level row is added here. The adapter gets the list through adapterParams.scrollView, and
    // that assignment is what ties the two together.
    auto* adapter = list->AddComponent<ScrollViewAdapterLevelTop>();
    adapter->adapterParams.scrollView = scroll;
    adapter->m_paddingTop = 16;
    adapter->m_paddingBottom = 24;
    return list;
}

// Fills the title popup's template. It runs when the template is instantiated, not while the map
// is built, and receives just the new object; that is why it takes the engine from `root` and has
// no ObjectManager to capture. Later children are drawn over earlier ones, so the backdrop and the
// pieces come before the title and the buttons.
void BuildPopupMain(GameObject& root) {
    engine::Engine& e = root.engine();
    // An object made by CreateUiObject already has a rectangle, so one is added only where it is
    // missing.
    if (!root.GetComponent<engine::RectTransform>()) root.AddComponent<engine::RectTransform>();
    auto* popup = root.AddComponent<PopupMain>();
    root.AddComponent<engine::CanvasGroup>();
    look::MakeBackdrop(&root, Color{0.12f, 0.16f, 0.36f, 1});
    // A scatter of pieces in the board's colours behind the title.
    const Color colours[] = {{0.95f, 0.30f, 0.30f, 1}, {1.0f, 0.75f, 0.20f, 1}, {0.30f, 0.78f, 0.38f, 1},
                             {0.30f, 0.58f, 1.0f, 1},  {0.70f, 0.40f, 0.92f, 1}, {1.0f, 0.55f, 0.20f, 1}};
    const Vec2 spots[] = {{-250, 430}, {-120, 500}, {40, 470}, {190, 520}, {280, 400}, {-290, 250},
                          {300, 230},  {-250, -330}, {-110, -400}, {60, -370}, {220, -410}, {300, -300}};
    int i = 0;
    for (Vec2 at : spots) {
        GameObject* piece = look::Widget(e, "Piece", &root, {0.5f, 0.5f}, at, {86, 86});
        // The index moves on inside this line, so the turn below sees the next number. The first
        // piece takes colour 0 and turns by 17 - 15 = 2 degrees, the second colour 1 and 34 % 30 -
        // 15 = -11. Angles stay between -15 and 14, and the twelve spots use each of the six
        // colours twice.
        Picture(piece, "map_title_piece", colours[i++ % 6]);
        piece->transform().SetLocalEulerAngles({0, 0, static_cast<float>((i * 17) % 30) - 15.0f});
    }
    GameObject* title = look::Widget(e, "Title", &root, {0.5f, 0.5f}, {0, 230}, {660, 150});
    engine::Text* titleText = look::Label(e, title, core::Define::GameTitle, look::Type::Display, palette::kGold);
    titleText->SetFontSize(110);
    GameObject* tagline = look::Widget(e, "Tagline", &root, {0.5f, 0.5f}, {0, 120}, {620, 60});
    look::Label(e, tagline, Term("Ui_TitleTagline"), look::Type::Body, palette::kTextLight);
    look::ButtonParts play =
        look::MakeButton(e, &root, "ButtonPlay", Term("Ui_Play"), look::ButtonStyle::Primary, {0.5f, 0.5f}, {0, -120}, {380, 130});
    // No listener is added to the button here; SetPlayButton supplies what a tap does, so the
    // popup can be built without knowing the start-up chain.
    popup->m_playButton = play.button;

    // The terms note: English-language players see where the terms are.
    GameObject* note = look::Widget(e, "ByProceeding", &root, {0.5f, 0}, {0, 110}, {660, 120});
    auto* terms = note->AddComponent<ByProceeding>();
    terms->TermsOfService = core::Define::TermsOfService;
    terms->PrivacyPolicy = core::Define::PrivacyPolicy;
    GameObject* line = look::Widget(e, "Text", note, {0.5f, 1}, {0, -22}, {660, 40});
    look::Label(e, line, Term("Ui_ByProceeding"), look::Type::Caption, palette::kTextLight);
    const engine::Weak<ByProceeding> t(terms);
    look::ButtonParts tos = look::MakeButton(e, note, "ButtonTerms", Term("Ui_TermsOfService"),
                                             look::ButtonStyle::Secondary, {0.5f, 0}, {-160, 34}, {290, 60});
    tos.button->onClick.AddListener([t] {
        if (t) t->OnClickTermsOfService();
    });
    look::ButtonParts privacy = look::MakeButton(e, note, "ButtonPrivacy", Term("Ui_PrivacyPolicy"),
                                                 look::ButtonStyle::Secondary, {0.5f, 0}, {160, 34}, {290, 60});
    // Goes to the scene root instead of the note component, and looks it up at the tap because
    // this builder is given none. With no root the tap does nothing.
    privacy.button->onClick.AddListener([] {
        if (ObjectManager* r = ObjectManager::Instance()) r->OpenPrivacyPolicy();
    });
}

// Makes a hidden, stretched placeholder whose loader knows the template, so the popup's content
// need not be built with the map. Returns null without a parent or when the template is not
// registered, so registration has to come first.
GameObject* MakeHolder(engine::Engine& e, GameObject* parent, const std::string& name, const std::string& templateName) {
    const engine::Template* t = e.FindTemplate(templateName);
    if (!t || !parent) return nullptr;
    GameObject* go = engine::CreateUiObject(e, name, parent);
    go->GetComponent<engine::RectTransform>()->Stretch();
    // Switched off before the loader is added, so the loader does not sit on an active object
    // while its template is still unset.
    go->SetActive(false);
    go->AddComponent<core::HVAutoLoader>()->prefabForLoad = *t;
    return go;
}

}  // namespace

// The order of the steps matters: sprites and templates first, then the root's sprite fields, the
// widgets, a layout pass, and last the links to popups and stored state. Without `canvasMap`
// nothing is done at all; without `canvasPopup` the map is still built, but the title's holder and
// the popups' calls to the root are skipped.
void BuildMapScreen(engine::Engine& e, ObjectManager& root, GameObject* canvasMap, GameObject* canvasPopup) {
    if (!canvasMap) return;
    engine::SpriteTable& sprites = engine::Graphics::Of(e).sprites();
    RegisterUiSprites(sprites);
    RegisterMapSprites(sprites);
    RegisterOfferSprites(sprites);
    RegisterWorldMapTemplates(e);
    // The check keeps a second build on the same engine from registering the template again.
    if (!e.FindTemplate(PopupMain::kTemplate)) e.RegisterTemplate(engine::Template{PopupMain::kTemplate, BuildPopupMain});

    // These lookups go by name, so they have to stay below the registrations above.
    root.m_levelTopPlay = sprites.Find("map_top_play");
    root.m_levelTopLock = sprites.Find("map_top_lock");
    root.m_levelLock = sprites.Find("map_level_lock");
    root.m_levelComplete = sprites.Find("map_level_complete");
    root.m_levelNormal = sprites.Find("map_level_normal");
    root.m_levelLockTextColor = Color{0.86f, 0.86f, 0.90f, 1};
    root.m_levelCompleteTextColor = Color{1, 1, 1, 1};
    root.m_levelNormalTextColor = Color{0.45f, 0.20f, 0.02f, 1};
    // The index is the number of stars: entry 0 is null, for a level without stars, and entries 1
    // to 3 hold the matching pictures.
    root.m_spriteStars = {nullptr, sprites.Find("map_stars_1"), sprites.Find("map_stars_2"), sprites.Find("map_stars_3")};
    root.m_spriteItemBg1 = sprites.Find("map_item_bg");
    root.m_spriteItemBg2 = sprites.Find("map_item_free");

    auto* mapUi = canvasMap->AddComponent<CanvasMapUi>();
    canvasMap->AddComponent<CanvasLevel>();
    // Created before the bars, the map lies beneath them, so rows that scroll to the edges pass
    // under the counters and the boosters.
    GameObject* worldMap = BuildWorldMap(e, canvasMap);
    BuildTopBar(e, root, canvasMap);
    GameObject* shortcuts = BuildShortcutRow(e, canvasMap);
    BuildWheelButton(e, root, shortcuts);
    // What stands along the bottom edge sits in one area that the banner raises.
    GameObject* bottomArea = look::Fill(e, "BottomArea", canvasMap);
    BuildBottomBar(e, root, *mapUi, bottomArea);
    BuildGiftBox(e, root, shortcuts);
    BuildMissionButton(e, root, shortcuts);
    BuildLeaderboardButton(e, shortcuts);
    BuildOfferButtons(e, root, *mapUi, shortcuts);
    // ShareCaptionSize compares text widths with the real sizes of the caption boxes, so the
    // rectangles of the new widgets have to be computed before it runs.
    engine::Canvas::UpdateAllLayouts(e);
    ShareCaptionSize(shortcuts);
    BuildBanner(e, root, bottomArea);

    // Raised over the bottom banner: the map's bottom area, the board display's (the
    // board's framing reads the second), and the world map's lower edge with them.
    root.m_moveBottom.clear();
    // The list was just cleared, so a repeated build does not leave rectangles of an earlier
    // screen in it.
    root.m_moveBottom.emplace_back(bottomArea->GetComponent<engine::RectTransform>());
    if (CanvasGame* display = CanvasGame::Find(); display && display->m_bottomArea)
        root.m_moveBottom.push_back(display->m_bottomArea);
    // The map's lower edge rests on the banner strip, which rises with the bottom area. If this
    // rectangle stayed behind, the raised strip would cover the lowest rows.
    root.m_moveBottom.emplace_back(worldMap->GetComponent<engine::RectTransform>());

    if (PopupController* popups = canvasPopup ? canvasPopup->GetComponentInChildren<PopupController>(true) : nullptr) {
        if (!popups->m_popupMainImage)
            popups->m_popupMainImage = MakeHolder(e, popups->gameObject(), "PopupMainImage", PopupMain::kTemplate);
        // The title is the screen under every popup: the exit popup and the consent
        // questions open over it.
        if (popups->m_popupMainImage) popups->m_popupMainImage->transform().SetAsFirstSibling();
        const engine::Weak<ObjectManager> r(&root);
        RootCalls& calls = popups->m_link.root;
        // This and the calls below are filled in only where they are still unset, so handlers put
        // there earlier keep their place. The lambdas hold the root weakly and do nothing once it
        // is gone; hasNoneTypeBlock then answers false.
        if (!calls.life.Alive()) calls.life = root.Life();
        if (!calls.openPrivacyPolicy)
            calls.openPrivacyPolicy = [r] {
                if (r) r->OpenPrivacyPolicy();
            };
        if (!calls.openUrl)
            calls.openUrl = [r](const std::string& url) {
                if (r) r->OpenUrl(url);
            };
        if (!calls.showButtonRandomItem)
            calls.showButtonRandomItem = [r](bool show) {
                if (r) r->ShowButtonRandomItem(show);
            };
        if (!calls.hasNoneTypeBlock)
            calls.hasNoneTypeBlock = [r] { return r && r->m_hasNoneTypeBlock; };
    }

    // The counters follow the stored state whenever it loads or saves.
    core::Static& st = *core::Static::Instance();
    // Starts from the link already in place and changes five of its entries, so the others
    // survive. Nothing takes effect until SetSceneRoot at the end hands the changed link back.
    core::SceneRootLink link = st.SceneRoot();
    const engine::Weak<ObjectManager> r(&root);
    link.setTextCoin = [r] {
        if (r) r->SetTextCoin();
    };
    link.setTextStarCount = [r] {
        if (r) r->SetTextStarCount();
    };
    // The board display keeps its own booster counters; both follow.
    link.setTextItemCount = [r, display = std::move(link.setTextItemCount)] {
        // `display` is the handler that was in the link before, moved into the capture before the
        // new one is assigned over it. It may be empty, as when no board display has set one,
        // hence the test.
        if (display) display();
        if (r) r->SetTextItemCount();
    };
    link.dailyMissions = [r] {
        // The rows are built anew at each call, so later changes to the root's mission list are
        // seen. Once the root is gone the answer is an empty list.
        std::vector<core::DailyMissionRow> rows;
        if (r)
            for (const DailyMissionObjc& m : r->m_dailyMissionObjc) rows.push_back({m.m_missionType, m.m_missionCount});
        return rows;
    };
    link.checkDailyMissionReward = [r] {
        if (r) r->CheckDailyMissionReward();
    };
    st.SetSceneRoot(std::move(link));
}

}  // namespace ui
