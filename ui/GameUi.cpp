/*
 * Drives what a player sees around the board during a level: score and star bar, moves left, goal
 * slots, booster counters and the camera's zooms. BuildCanvasGame assembles the widget tree and
 * leaves weak references to its parts in CanvasGame; the setters write through those and skip a
 * part that is gone. ResetStarBar puts out the marks of the level before, InitStarBar sets the
 * thresholds, and only then can SetStarBar light a mark. Likewise InitMissionParent empties the
 * goal row before SetMission fills it and SetMissionCount updates it. Clicks on the boosters and
 * the map button leave through m_link for the board and the root.
 */
#include "ui/GameUi.h"

#include <algorithm>

#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/TransformTweens.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Fades.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Look.h"
#include "ui/MissionObject.h"
#include "ui/PopupSetting.h"
#include "ui/Terms.h"

namespace ui {

// ---- ScoreStar ------------------------------------------------------------------------

void ScoreStar::StarOn() {
    // SetStarBar calls this on every score change past the threshold, so a mark already lit
    // returns here; otherwise the punch would restart with each gain.
    if (!m_star || m_isStarOn) return;
    m_star->SetSprite(m_starOn);
    m_star->color = m_colorOn;
    if (m_animator) m_animator->SetActive(true);
    m_isStarOn = true;
    engine::DOPunchScale(transform(), {0.5f, 0.5f, 0}, 0.4f);
}

// Works on a mark that is already off as well: BuildCanvasGame relies on that to paint the unlit
// colour on a new mark, whose flag starts out false.
void ScoreStar::StarOff() {
    if (!m_star) return;
    m_star->SetSprite(m_starOff);
    m_star->color = m_colorOff;
    if (m_animator) m_animator->SetActive(false);
    m_isStarOn = false;
}

// ---- GameUi ---------------------------------------------------------------------------

void GameUi::ResetStarBar() {
    if (m_starBar) m_starBar->SetFillAmount(0);
    // With the maximum at 0, SetStarBar shows an empty bar and lights no mark until InitStarBar
    // has run again.
    m_maxScore = 0;
    m_percentages.clear();
    for (auto& star : m_star)
        if (star) star->StarOff();
    if (m_textScore) m_textScore->SetText("0");
}

// Takes exactly three score thresholds, lowest star first; a list of another length changes
// nothing. Marks already lit stay lit, so ResetStarBar has to come before this for a new level.
void GameUi::InitStarBar(const std::vector<int>& scores) {
    if (scores.size() != 3) return;
    // The bar's full length stands for one and a half times the third threshold, which leaves room
    // to the right of the last mark. Thresholds 1000, 2000 and 3000 give a maximum of 4500 and
    // fractions of about 0.22, 0.44 and 0.67.
    m_maxScore = static_cast<int>(static_cast<double>(scores[2]) * 1.5);
    m_percentages.clear();
    for (int s : scores) m_percentages.push_back(m_maxScore > 0 ? static_cast<float>(s) / static_cast<float>(m_maxScore) : 0);
    if (!m_starBar) return;
    const engine::Image::FillMethod method = m_starBar->fillMethod;
    for (std::size_t i = 0; i < m_star.size() && i < m_percentages.size(); ++i) {
        ScoreStar* star = m_star[i].Get();
        if (!star) continue;
        const float f = m_percentages[i];
        if (method == engine::Image::FillMethod::Horizontal) {
            // The marks are anchored to the frame's left edge, so x is the distance from there. On
            // the 640 wide frame a fraction of 0.67 puts the third mark near 427.
            if (m_starBarParent)
                if (auto* rt = star->GetComponent<engine::RectTransform>())
                    rt->SetAnchoredPosition({m_starBarParent->size().x * f, 0});
        } else if (method == engine::Image::FillMethod::Radial360) {
            // A full ring is one turn, and the minus sign runs the marks clockwise: a fraction of
            // 0.5 gives -180 degrees.
            star->transform().SetLocalEulerAngles({0, 0, -360 * f});
        } else if (method == engine::Image::FillMethod::Radial90) {
            // Here the marks sweep from -15 degrees at fraction 0 to 115 at fraction 1, so 0.5
            // lands on 50.
            star->transform().SetLocalEulerAngles({0, 0, 130 * f - 15});
        }
    }
}

void GameUi::SetStarBar(int score) {
    // Before a maximum is set the bar shows nothing rather than a division by zero.
    const float fraction = m_maxScore > 0 ? static_cast<float>(score) / static_cast<float>(m_maxScore) : 0;
    if (m_starBar) m_starBar->SetFillAmount(fraction);
    // This only lights marks, so a score that drops later keeps its stars. Score and threshold go
    // through the same float division by the same maximum, so a score exactly on the threshold
    // compares equal and counts.
    for (std::size_t i = 0; i < m_star.size() && i < m_percentages.size(); ++i)
        if (m_maxScore > 0 && fraction >= m_percentages[i] && m_star[i]) m_star[i]->StarOn();
    if (m_textScore) m_textScore->SetText(std::to_string(score));
}

// Counts the lit flags rather than comparing scores, so the result is as current as the last
// SetStarBar call. Marks that no longer exist are left out.
int GameUi::GetStarCount() const {
    return static_cast<int>(std::count_if(m_star.begin(), m_star.end(), [](const engine::Weak<ScoreStar>& s) {
        return s && s->m_isStarOn;
    }));
}

void GameUi::SetMoveCount() {
    if (!m_textMoveCount) return;
    const board::MissionSetting& rules = core::Static::Instance()->s_missionSetting;
    // The rules keep the moves used, the display shows the moves left: a limit of 30 with 12 used
    // reads 18.
    m_textMoveCount->SetText(std::to_string(rules.m_limitMoveCount - rules.m_moveCount));
}

void GameUi::SetLevel(int level) {
    if (m_textLevel) SetTermText(m_textLevel.Get(), "Ui_Level", {std::to_string(level)}, "FONT3");
}

// A zoom asked for while another runs takes over from it: the camera goes where it was
// sent last, and every caller's done step still runs, once, in the order asked, when
// it arrives (a dropped done step left its caller waiting for good).
void GameUi::MapZoom(engine::Vec3 position, float orthoSize, std::function<void()> done) {
    // Queued before the camera check, so the path without a camera hands it over at once and the
    // caller is not left waiting.
    if (done) m_zoomDone.push_back(std::move(done));
    // The UI camera takes its new size in one step; only the main camera glides.
    if (m_uiCamera) m_uiCamera->orthographicSize = orthoSize;
    engine::Camera* camera = m_mainCamera.Get();
    if (!camera) {
        FinishZoom();
        return;
    }
    if (isZooming) {
        // The move runs on the transform and the size change on the camera, so stopping the old
        // zoom takes two kills. With one left running, two tweens would pull the same value in
        // different directions.
        engine().tweens().Kill(&camera->transform());
        engine().tweens().Kill(camera);
    }
    isZooming = true;
    engine::DOMove(camera->transform(), position, 0.3f);
    const engine::Weak<GameUi> self(this);
    // Both tweens last 0.3 seconds, so the end of the size change stands for the end of the whole
    // zoom. The weak reference covers a display destroyed before then.
    engine::OrthoSizeTo(*camera, orthoSize, 0.3f).OnComplete([self] {
        if (self) self->FinishZoom();
    });
}

// Ends a zoom for both the gliding and the immediate variant, and also when there is no camera to
// move.
void GameUi::FinishZoom() {
    isZooming = false;
    std::vector<std::function<void()>> waiting;
    // The list is swapped out before anything runs because a done step may ask for the next zoom,
    // which appends to m_zoomDone. Looping over the member itself would then break its iterators.
    // The flag is already cleared, so that next zoom starts as a fresh one.
    waiting.swap(m_zoomDone);
    for (auto& done : waiting) done();
}

void GameUi::MapZoomImmediate(engine::Vec3 position, float orthoSize, std::function<void()> done) {
    if (m_uiCamera) m_uiCamera->orthographicSize = orthoSize;
    if (engine::Camera* camera = m_mainCamera.Get()) {
        // Killed whether or not a zoom is marked as running, which also stops a pan from
        // MoveCameraNextMap. A tween left alive would drag the camera away from the position set
        // below.
        engine().tweens().Kill(&camera->transform());
        engine().tweens().Kill(camera);
        camera->transform().SetPosition(position);
        camera->orthographicSize = orthoSize;
    }
    // A zoom it cut short still hands over its done steps, before this one's.
    if (done) m_zoomDone.push_back(std::move(done));
    FinishZoom();
}

// Pans without changing the size. It leaves isZooming and the waiting done steps alone, so the
// caller gets no word of the arrival.
void GameUi::MoveCameraNextMap(engine::Vec3 position, float duration) {
    if (engine::Camera* camera = m_mainCamera.Get()) engine::DOMove(camera->transform(), position, duration);
}

// All five booster buttons end up here. The choice itself is left to the board, and nothing on the
// display is marked at this point.
void GameUi::SelectItem(board::ItemType item) { Call(m_link.board, m_link.board.selectItem, item); }

// ---- CanvasGame -----------------------------------------------------------------------

CanvasGame* CanvasGame::Find() {
    // Looks the display up afresh on each call instead of caching it, so a replaced scene cannot
    // leave a stale pointer behind.
    engine::Engine* e = engine::Engine::Current();
    return e ? e->FindObjectOfType<CanvasGame>(true) : nullptr;
}

void CanvasGame::InitMissionParent() {
    // The caption of the level being started shows from the first frame, also while the
    // camera shows a level's maps one after another before its goals are listed.
    SetLevel(core::Static::Instance()->s_currentLevel);
    // The slot list is emptied even when there is no row, so SetMissionCount cannot match a goal
    // of the level before.
    m_missionObjects.clear();
    if (!m_missionParent) return;
    engine::Transform& parent = m_missionParent->transform();
    // Counts down because each destroyed child shortens the list; counting up would skip every
    // second one. The immediate destroy keeps old slots from sharing the layout row with the ones
    // SetMission adds next.
    for (int i = parent.childCount() - 1; i >= 0; --i)
        if (engine::Transform* child = parent.GetChild(i)) engine().DestroyImmediate(&child->gameObject());
}

// Call once per goal, after InitMissionParent. Each call adds a slot at the end of the row, and a
// repeated id adds a second slot instead of updating the first.
void CanvasGame::SetMission(int id, const std::string& sprite, int count) {
    SetLevel(core::Static::Instance()->s_currentLevel);
    if (!m_missionParent) return;
    engine::GameObject* copy = engine().Instantiate(m_missionObjc, m_missionParent.Get());
    if (!copy) return;
    copy->transform().SetLocalScale({1, 1, 1});
    // A copy without a MissionObject stays visible in the row but is not recorded, so its count
    // cannot be updated later.
    if (auto* slot = copy->GetComponent<MissionObject>()) {
        slot->SetMission(id, sprite, count);
        m_missionObjects.push_back(slot);
    }
}

// Updates the first living slot with this id and stops; an id that has no slot is ignored. A count
// of zero or less also brings up the slot's check mark.
void CanvasGame::SetMissionCount(int id, int count) {
    for (auto& slot : m_missionObjects) {
        if (!slot || slot->m_missionId != id) continue;
        slot->SetCount(count);
        if (count <= 0) slot->ShowChecker();
        return;
    }
}

void CanvasGame::ShowPopupSetting() {
    const BoardCalls& board = m_link.board;
    // The settings stay shut while a booster is being used or the last pang runs.
    if (Ask<bool>(board, board.isUsingItem, false) || Ask<bool>(board, board.isLastPang, false)) return;
    PopupController* controller = PopupController::Instance();
    if (!controller || !controller->m_popupSettingInGame) return;
    if (controller->m_popupSettingInGame->activeSelf()) return;  // already open
    // A booster that was chosen but not used is dropped first, and the blocks stop taking input
    // while the popup is up.
    Call(board, board.selectItem, board::ItemType::None);
    Call(board, board.setBlockCollider, false);
    if (PopupSetting* popup = PopupController::Open<PopupSetting>(controller->m_popupSettingInGame)) {
        // The callback keeps its own copy of the calls, so it does not depend on this display when
        // it gives the blocks their input back.
        const BoardCalls calls = board;
        popup->m_callback = [calls] { Call(calls, calls.setBlockCollider, true); };
    }
}

// The map button's action. Unlike the settings, it is held back by the last pang alone and not by
// a booster in use.
void CanvasGame::BackToLevel() {
    if (Ask<bool>(m_link.board, m_link.board.isLastPang, false)) return;
    Call(m_link.root, m_link.root.backToLevel);
}

engine::GameObject* CanvasGame::ItemParticle(int item) const {
    // Booster ids run from 1 to 5 and the arrays from 0 to 4, so id 5 reads slot 4. Any other id
    // gives null instead of reading outside the array.
    if (item < 1 || item > 5) return nullptr;
    return m_particleItem[static_cast<std::size_t>(item - 1)].Get();
}

void SetTextItemCount(CanvasGame* display) {
    core::Static& s = *core::Static::Instance();
    // The flags decide whether the level offers its free booster, so they follow the
    // level even while no display shows the counters.
    s.SetItemFreeForLevel(s.s_currentLevel);
    if (!display) return;
    for (int item = 1; item <= 5; ++item) {
        const auto i = static_cast<std::size_t>(item - 1);
        engine::Text* text = display->m_textItemCount[i].Get();
        if (!text) continue;
        const bool free = s.ItemFree(item);
        text->SetText(free ? "∞" : std::to_string(s.ItemCount(item)));
        // The scale is written in both cases, so a counter enlarged for a free booster shrinks
        // back on a level where it is counted again.
        text->transform().SetLocalScale(free ? engine::Vec3{1.5f, 1.5f, 1} : engine::Vec3{1, 1, 1});
        if (engine::Image* bg = display->m_imageItemBg[i].Get()) bg->color = free ? look::palette::kGold : look::palette::kChip;
        // Only switched off here. For a free booster the effect keeps whatever state it has.
        if (!free)
            if (engine::GameObject* particle = display->m_particleItem[i].Get()) particle->SetActive(false);
    }
}

// ---- StarEffect ---------------------------------------------------------

void StarEffect::SetColor(int index) {
    if (!m_render) return;
    const std::string name = "rainbow_" + std::to_string(index);
    engine::SpriteTable& table = engine::Graphics::Of(engine()).sprites();
    // Index 3 asks for "rainbow_3". A name the table lacks leaves the present sprite in place.
    if (table.Contains(name)) m_render->SetSprite(name);
}

// ---- templates ------------------------------------------------------------------------

namespace {

// Makes a text in a box of its own, placed from the parent's centre. `out` is for texts that
// change during play; fixed captions leave it out.
engine::GameObject* Caption(engine::Engine& e, engine::GameObject* parent, const std::string& text, engine::Vec2 at,
                            engine::Vec2 size, look::Type type, engine::Text** out = nullptr) {
    engine::GameObject* go = look::Widget(e, "Caption", parent, {0.5f, 0.5f}, at, size);
    engine::Text* t = look::Label(e, go, text, type, look::palette::kTextLight);
    if (out) *out = t;
    return go;
}

}  // namespace

// Adds the CanvasGame to `root` and fills in its references as the widgets are made. The links in
// m_link are not set here.
void BuildCanvasGame(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* rootRect = root.GetComponent<engine::RectTransform>();
    if (!rootRect) rootRect = root.AddComponent<engine::RectTransform>();
    rootRect->Stretch();
    auto* display = root.AddComponent<CanvasGame>();
    display->m_isCanvas = true;

    // Top: moves on the left, goals in the middle, score on the right, star bar below.
    engine::GameObject* top = look::Widget(e, "Top", &root, {0.5f, 1}, {0, -128}, {704, 236});
    look::Box(top, look::palette::kHud);
    engine::GameObject* moves = look::Widget(e, "Moves", top, {0, 0.5f}, {86, 22}, {150, 170});
    look::Box(moves, {1, 1, 1, 0.10f})->raycastTarget = false;
    Caption(e, moves, Term("Ui_Moves"), {0, 58}, {140, 36}, look::Type::Caption);
    // Caption writes through a plain Text pointer, which a weak field cannot offer, hence the
    // local variable and the assignment after it. The level and score texts do the same.
    engine::Text* moveText = nullptr;
    Caption(e, moves, "0", {0, -14}, {140, 100}, look::Type::Display, &moveText);
    display->m_textMoveCount = moveText;

    engine::Text* level = nullptr;
    Caption(e, top, "", {0, 88}, {360, 44}, look::Type::Button, &level);
    display->m_textLevel = level;
    engine::GameObject* goals = look::Widget(e, "Goals", top, {0.5f, 0.5f}, {0, 6}, {360, 120});
    // The layout group spaces the slots, so SetMission can add copies without working out
    // positions.
    auto* row = goals->AddComponent<engine::LayoutGroup>();
    row->kind = engine::LayoutGroup::Kind::Horizontal;
    row->spacing = 10;
    row->childAlignment = engine::Alignment::MiddleCenter;
    display->m_missionParent = goals;
    display->m_missionBoard = goals;

    engine::GameObject* score = look::Widget(e, "Score", top, {1, 0.5f}, {-86, 22}, {150, 170});
    look::Box(score, {1, 1, 1, 0.10f})->raycastTarget = false;
    Caption(e, score, Term("Ui_Score"), {0, 58}, {140, 36}, look::Type::Caption);
    engine::Text* scoreText = nullptr;
    Caption(e, score, "0", {0, -10}, {140, 60}, look::Type::Button, &scoreText);
    display->m_textScore = scoreText;

    engine::GameObject* barFrame = look::Widget(e, "StarBarFrame", top, {0.5f, 0}, {0, 32}, {640, 26});
    look::Box(barFrame, {0, 0, 0, 0.45f})->raycastTarget = false;
    display->m_starBarParent = barFrame->GetComponent<engine::RectTransform>();
    engine::GameObject* bar = look::Fill(e, "StarBar", barFrame, 3);
    auto* fill = bar->AddComponent<engine::Image>();
    fill->SetSprite("ui_white");
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->SetFillAmount(0);
    fill->color = look::palette::kPrimary;
    fill->raycastTarget = false;
    display->m_starBar = fill;
    for (int i = 0; i < 3; ++i) {
        // All three marks start at the left end of the frame; InitStarBar spreads them once the
        // thresholds are known.
        engine::GameObject* mark = look::Widget(e, "Star" + std::to_string(i + 1), barFrame, {0, 0.5f}, {0, 0}, {46, 46});
        auto* image = mark->AddComponent<engine::Image>();
        image->SetSprite("ui_star");
        image->raycastTarget = false;
        auto* star = mark->AddComponent<ScoreStar>();
        star->m_star = image;
        // Needs m_star set on the line before, since StarOff returns early without an image.
        star->StarOff();
        // The order of this list matters: mark i belongs to threshold i in InitStarBar and
        // SetStarBar.
        display->m_star.push_back(star);
    }

    // Bottom: the map button, the five boosters, the settings button, and above them on
    // the left the random-special offer (off screen until a level offers it).
    engine::GameObject* bottomArea = look::Fill(e, "BottomArea", &root);
    // The banner raises the area, and the board's framing moves the board up by half as
    // much (the area's anchored height), so the offer's row stays clear of both.
    display->m_bottomArea = bottomArea->GetComponent<engine::RectTransform>();
    engine::GameObject* bottom = look::Widget(e, "Bottom", bottomArea, {0.5f, 0}, {0, 92}, {704, 160});
    // The offer's own corner, between the boosters and the board's lowest row.
    engine::GameObject* dock = look::Widget(e, "RandomItemDock", bottomArea, {0, 0}, {125, 154 + 62}, {250, 124});
    // Parked left of the screen: centred at -250 and 84 wide, it spans -292 to -208 from the
    // dock's left edge. Its height runs from 174 to 258 in the bottom area, just above the booster
    // bar, which ends at 172.
    engine::GameObject* offer = look::Widget(e, "ButtonRandomItem", dock, {0, 0}, {-250, 62}, {84, 84});
    auto* offerRect = offer->GetComponent<engine::RectTransform>();
    offerRect->SetPivot({0.5f, 0.5f});
    offerRect->SetAnchoredPosition({-250, 62});
    auto* offerFace = look::Box(offer, look::palette::kVideo);
    engine::GameObject* offerIcon = look::Widget(e, "Icon", offer, {0.5f, 0.5f}, {-4, 4}, {56, 56});
    auto* offerImage = offerIcon->AddComponent<engine::Image>();
    offerImage->SetSprite("block_bomb");
    offerImage->preserveAspect = true;
    offerImage->raycastTarget = false;
    // The video mark in the corner: the special costs a rewarded video.
    engine::GameObject* videoMark = look::Widget(e, "Video", offer, {1, 0}, {-16, 16}, {30, 30});
    auto* videoImage = videoMark->AddComponent<engine::Image>();
    videoImage->SetSprite("ui_video");
    videoImage->preserveAspect = true;
    videoImage->raycastTarget = false;
    auto* offerButton = offer->AddComponent<engine::Button>();
    offerButton->targetGraphic = offerFace;
    // The root is looked up at the moment of the click, so the handler holds no pointer to it.
    offerButton->onClick.AddListener([] {
        if (core::ObjectManager* r = core::ObjectManager::Instance()) r->OnGetRandomItem();
    });
    offer->SetActive(false);
    display->m_buttonRandomItem = offerRect;
    display->m_imageRandomItem = offerImage;
    look::Box(bottom, look::palette::kHud);
    // The click handlers below hold the display weakly, so a click that comes after its end does
    // nothing.
    const engine::Weak<CanvasGame> weak(display);
    look::ButtonParts map = look::MakeButton(e, bottom, "ButtonMap", "", look::ButtonStyle::Secondary, {0.5f, 0.5f}, {-302, 8}, {84, 84});
    look::Widget(e, "Icon", map.face->gameObject(), {0.5f, 0.5f}, {0, 0}, {60, 60})->AddComponent<engine::Image>()->SetSprite("ui_home");
    map.button->onClick.AddListener([weak] {
        if (weak) weak->BackToLevel();
    });
    display->m_mapButton = map.button;
    look::ButtonParts settings =
        look::MakeButton(e, bottom, "ButtonSetting", "", look::ButtonStyle::Secondary, {0.5f, 0.5f}, {302, 8}, {84, 84});
    look::Widget(e, "Icon", settings.face->gameObject(), {0.5f, 0.5f}, {0, 0}, {62, 62})->AddComponent<engine::Image>()->SetSprite("ui_gear");
    settings.button->onClick.AddListener([weak] {
        if (weak) weak->ShowPopupSetting();
    });
    // Booster order on screen: hammer, line, rainbow, bomb, shuffle.
    const int order[] = {1, 2, 3, 5, 4};
    // Indexed by booster id minus one, not by screen slot. The fourth button on screen is id 5 and
    // takes entry 4, the bomb; listing these in screen order would swap bomb and shuffle.
    const std::function<void(CanvasGame&)> select[] = {
        [](CanvasGame& c) { c.SelectItemHammer(); }, [](CanvasGame& c) { c.SelectItemLine(); },
        [](CanvasGame& c) { c.SelecteItemStar(); },  [](CanvasGame& c) { c.SelectItemShuffle(); },
        [](CanvasGame& c) { c.SelectItemBomb(); }};
    for (int slot = 0; slot < 5; ++slot) {
        const int item = order[slot];
        const auto i = static_cast<std::size_t>(item - 1);
        // The centres fall at -196, -98, 0, 98 and 196. Buttons 90 wide leave gaps of 8, and the
        // outer edge at 241 stays clear of the map and settings buttons, which begin at 260.
        const float x = -196 + 98.0f * static_cast<float>(slot);
        engine::GameObject* button = look::Widget(e, "ButtonItem" + std::to_string(item), bottom, {0.5f, 0.5f}, {x, 12}, {90, 90});
        auto* face = look::Box(button, {1, 1, 1, 0.16f});
        // A negative inset makes the highlight larger than the button: 6 more on each side, 102 in
        // all.
        engine::GameObject* blend = look::Fill(e, "Chosen", button, -6);
        look::Box(blend, {1, 0.9f, 0.3f, 0.55f})->raycastTarget = false;
        blend->SetActive(false);
        display->m_blendItem[i] = blend;
        engine::GameObject* icon = look::Fill(e, "Icon", button, 12);
        auto* iconImage = icon->AddComponent<engine::Image>();
        iconImage->SetSprite("Item_" + std::to_string(item));
        iconImage->preserveAspect = true;
        iconImage->raycastTarget = false;
        engine::GameObject* particle = look::Fill(e, "Particle", button, -10);
        auto* glow = particle->AddComponent<engine::Image>();
        glow->SetSprite("ui_star");
        glow->color = {1, 0.9f, 0.35f, 0.5f};
        glow->raycastTarget = false;
        particle->SetActive(false);
        display->m_particleItem[i] = particle;
        engine::GameObject* chip = look::Widget(e, "Count", button, {1, 0}, {-6, 4}, {56, 36});
        display->m_imageItemBg[i] = look::Box(chip, look::palette::kChip);
        display->m_imageItemBg[i]->raycastTarget = false;
        display->m_textItemCount[i] = look::Label(e, chip, "0", look::Type::Caption, look::palette::kTextLight);
        auto* b = button->AddComponent<engine::Button>();
        b->targetGraphic = face;
        b->pressedScale = 0.92f;
        // The function is copied into the handler because the `select` array ends with this call
        // while the button lives on.
        b->onClick.AddListener([weak, fn = select[i]] {
            if (weak) fn(*weak.Get());
        });
    }
}

void BuildCanvasSwitch(engine::GameObject& root) {
    auto* rt = root.GetComponent<engine::RectTransform>();
    if (!rt) rt = root.AddComponent<engine::RectTransform>();
    rt->Stretch();
    auto* cover = root.AddComponent<engine::Image>();
    // The alpha starts at 0, so the cover is in place over the whole canvas but shows nothing yet.
    cover->color = {0.02f, 0.03f, 0.08f, 0};
    auto* sw = root.AddComponent<CanvasSwitch>();
    sw->m_imageSwitch = cover;
}

}  // namespace ui
