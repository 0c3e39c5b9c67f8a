/*
 * Lists the daily missions with their progress and pays out the finished ones. The popup makes one
 * row per mission, and each row fills itself from the stored slots in GameData. A tap checks the
 * day and the stored state again, then hands the reward to the reward popup or pays it directly;
 * the claim mark is written afterwards, and the row's callback refills the whole list. The build
 * functions put together the row and the popup as scene objects, and the last function makes an
 * object pulse through a looping animation event.
 */
#include "ui/PopupDailyMission.h"

#include <algorithm>

#include "core/GameDataStoredValues.h"
#include "core/GameData.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/CounterBar.h"
#include "ui/Look.h"
#include "ui/PopupController.h"
#include "ui/PopupLuckyWheel.h"
#include "ui/Terms.h"

namespace ui {

using core::GameData;

namespace {

// The shade of a row whose reward cannot be taken now.
constexpr float kShadeAlpha = 100.0f / 255.0f;

// The mission type's number serves as the slot: it finds the progress, the claim mark and the
// Ui_DailyMission_ text of a mission.
int SlotOf(const DailyMissionObjc& m) { return static_cast<int>(m.m_missionType); }

}  // namespace

// The result may refer to the ObjectManager's own list, so it is meant for use on the spot; the
// popup takes a copy for its longer life.
const std::vector<DailyMissionObjc>& MissionTable() {
    core::ObjectManager* root = core::ObjectManager::Instance();
    return root && !root->m_dailyMissionObjc.empty() ? root->m_dailyMissionObjc : ShippedDailyMissions();
}

// ---- one row --------------------------------------------------------------------------

void DailyMissionList::SetData(const DailyMissionObjc& details, std::function<void()> callback) {
    // SetData runs again on each refresh, so it first puts the row back to its closed state
    // (shaded, button off, not claimable) and opens it further down only if the stored data allows
    // it.
    m_callback = std::move(callback);
    if (m_textReward) m_textReward->SetActive(true);
    if (m_textAcquired) m_textAcquired->SetActive(false);
    if (m_imageEnabled) m_imageEnabled->color = {0, 0, 0, kShadeAlpha};
    if (m_buttonGetReward) m_buttonGetReward->interactable = false;
    m_claimable = false;

    if (m_imageReward) {
        // A type outside m_itemName gives an empty name, and a negative one becomes a huge index
        // that fails the same test. With no name and no picture found, the image keeps what it
        // had.
        const auto kind = static_cast<std::size_t>(details.m_rewardItemType);
        const std::string sprite = kind < m_itemName.size() ? m_itemName[kind] : std::string();
        // The scene's sprite table; outside the game scene the engine's table by name.
        engine::SpriteRef picture;
        if (core::ObjectManager* root = core::ObjectManager::Instance())
            if (auto found = root->m_dictSprites.find(sprite); found != root->m_dictSprites.end()) picture = found->second;
        if (picture)
            m_imageReward->SetSprite(picture);
        else if (!sprite.empty())
            m_imageReward->SetSprite(sprite);
    }
    // The amount a claim pays (bounded), which is the amount shown.
    if (m_textRewardCount) m_textRewardCount->SetText("x" + std::to_string(missions::RewardAmount(details)));

    const std::vector<DailyMissionObjc>& table = MissionTable();
    const int slot = SlotOf(details);
    const std::vector<missions::Slot> slots = missions::ReadSlots(*GameData::Instance(), table.size());
    // Takes the whole table and all slots, not just this row's, so the slots are read afresh for
    // every row that is filled.
    const int progress = missions::RowProgress(table, slots, slot);
    const int goal = details.m_missionCount;
    // Three outcomes: below the goal the row stays closed; at the goal with a claim mark it shows
    // as taken; at the goal without one the shade goes clear and the button opens. A goal of 0
    // counts as reached with progress 0.
    if (progress >= goal) {
        if (GameData::Instance()->GetDailyMissionReward(slot) != 0) {
            ShowTaken();
        } else {
            if (m_imageEnabled) m_imageEnabled->color = {0, 0, 0, 0};
            if (m_buttonGetReward) m_buttonGetReward->interactable = true;
            m_claimable = true;
        }
    }
    // Progress beyond the goal is cut for display: 45 of 30 shows 30/30 and a full bar, 12 of 30
    // shows 12/30 and a fill of 0.4. The inner max keeps the upper bound from dropping below 0,
    // which std::clamp does not allow, and a goal of 0 fills the bar instead of dividing by zero.
    const int shown = std::clamp(progress, 0, std::max(goal, 0));
    if (m_textProgress) m_textProgress->SetText(std::to_string(shown) + "/" + std::to_string(goal));
    if (m_imageProgress)
        m_imageProgress->SetFillAmount(goal > 0 ? static_cast<float>(shown) / static_cast<float>(goal) : 1.0f);
    SetTermText(m_textDesc.Get(), "Ui_DailyMission_" + std::to_string(slot), {std::to_string(goal)}, "FONT");

    if (m_buttonGetReward) {
        // The listener of the previous fill goes first; otherwise a row refreshed three times
        // would call GetReward several times for one tap.
        m_buttonGetReward->onClick.RemoveAllListeners();
        const engine::Weak<DailyMissionList> self(this);
        m_buttonGetReward->onClick.AddListener([self, details] {
            if (self) self->GetReward(details);
        });
    }
}

// Used both for a mission already marked in the data and right after a tap, when the mark may not
// be written yet.
void DailyMissionList::ShowTaken() {
    m_claimable = false;
    if (m_textReward) m_textReward->SetActive(false);
    if (m_textAcquired) m_textAcquired->SetActive(true);
    if (m_imageEnabled) m_imageEnabled->color = {0, 0, 0, kShadeAlpha};
    if (m_buttonGetReward) m_buttonGetReward->interactable = false;
}

void DailyMissionList::GetReward(const DailyMissionObjc& details) {
    // Once per row: the first tap takes the offer away (a double tap pays nothing more).
    if (!m_claimable) return;
    // This test comes before m_claimable is cleared, so a tap refused because a reward is on show
    // leaves the row open for a later one.
    PopupController* popups = PopupController::Instance();
    // One reward at a time: the popup that shows one is already up.
    if (popups && PopupController::Shown<PopupSpinReward>(popups->m_popupBonus)) return;
    m_claimable = false;

    GameData& data = *GameData::Instance();
    const int slot = SlotOf(details);
    // The day as it is now, not as it was when the list was filled: a row left over from
    // a day that has ended pays nothing, and the list shows the new day instead.
    if (core::ObjectManager* root = core::ObjectManager::Instance();
        root && root->DailyMissionDayStep(core::Static::NowTime())) {
        root->CheckDailyMissionReward();
        return;  // the day step refreshed the open list
    }
    const std::vector<DailyMissionObjc>& table = MissionTable();
    // The stored state decides, not the row's flag. If it says no, the row is filled again, since
    // m_claimable has just been cleared and the button may no longer match the data.
    if (!missions::Claimable(table, missions::ReadSlots(data, table.size()), slot)) {
        SetData(details, m_callback);
        return;
    }

    const RewardItem reward{details.m_rewardItemType, missions::RewardAmount(details)};
    // The claim mark belongs to the day the claim was made on; a reset while the reward
    // popup is up leaves the new day's mission open.
    const std::string day = data.DailyMissionTime();
    const engine::Weak<DailyMissionList> self(this);
    // Runs when the reward popup calls back, or directly below without one. Slot and day are
    // captured by value because the row may be gone by then: the mark is still written, and only
    // the list refresh is dropped.
    auto claim = [self, slot, day] {
        GameData& d = *GameData::Instance();
        if (d.DailyMissionTime() == day)
            d.SetDailyMissionReward(slot, 1);
        else
            engine::Log::Info("daily mission ", slot, ": taken after the day's reset; the new day stays open");
        if (core::ObjectManager* root = core::ObjectManager::Instance()) root->CheckDailyMissionReward();
        if (self && self->m_callback) {
            // Called through a copy, because the refresh runs SetData on this same row and
            // replaces m_callback while the function is still running.
            std::function<void()> done = self->m_callback;
            done();
        }
    };

    if (PopupSpinReward* popup = popups ? PopupController::Open<PopupSpinReward>(popups->m_popupBonus) : nullptr) {
        // The popup gets the reward and the claim together; the mission is marked only when the
        // popup calls back, not at the tap.
        popup->m_itemDetail = reward;
        popup->m_callback = std::move(claim);
    } else {
        // Nothing to show the reward in: it is paid all the same.
        const auto action = core::PlayerAction();
        if (auto paid = rewards::GrantReward(reward.m_itemType, reward.m_itemCount); !paid)
            engine::Log::Warning("daily mission ", slot, ": ", paid.error());
        core::Static::Instance()->SaveUserData();
        claim();
    }
    // On the popup's path the mark is still missing here, so the row is switched to its taken look
    // by hand instead of being filled from the data.
    ShowTaken();
}

// ---- the popup ------------------------------------------------------------------------

void PopupDailyMission::Start() {
    PopupStart();
    // A copy, so that m_table[i] and m_rows[i] go on describing the same mission even if the
    // source list changes while the popup is open.
    m_table = MissionTable();
    const engine::Weak<PopupDailyMission> self(this);
    const auto refresh = [self] {
        if (self) self->Refresh();
    };
    for (const DailyMissionObjc& mission : m_table) {
        // The mission for clearing all the others gets its own parent under the list. If a parent
        // is unset, the row hangs on the popup's own object.
        const bool last = mission.m_missionType == core::DailyMissionType::ClearAllMission;
        engine::GameObject* parent = last ? m_parentLastList.Get() : m_parentList.Get();
        engine::GameObject* go = engine().Instantiate(m_listObjc, parent ? parent : gameObject());
        auto* row = go ? go->GetComponent<DailyMissionList>() : nullptr;
        if (!row) {
            engine::Log::Warning("daily missions: the row template makes no row");
            m_rows.emplace_back();  // rows stay in slot order
            continue;
        }
        // The list's layout group arranges its rows, but the separate parent of the last row has
        // none, so that row relies on this reset to sit in its place.
        go->transform().SetLocalScale({1, 1, 1});
        if (auto* rt = go->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({0, 0});
        row->SetData(mission, refresh);
        m_rows.push_back(engine::Weak<DailyMissionList>(row));
    }
    ShowCounters();
}

void PopupDailyMission::ShowCounters() {
    core::Static& s = *core::Static::Instance();
    // The widgets count from 0 and the items from 1, so widget 0 shows item 1. With fewer than
    // five widgets none of them is filled.
    if (m_itemCount.size() >= 5)
        for (int i = 0; i < 5; ++i)
            if (engine::Text* t = m_itemCount[static_cast<std::size_t>(i)].Get())
                t->SetText(std::to_string(s.ItemCount(i + 1)));
    if (m_coinText) m_coinText->SetText(std::to_string(s.s_coinCount));
}

// Refills every row and not just the claimed one, together with the counters a reward may have
// changed. Rows that could not be made are empty references and are skipped.
void PopupDailyMission::Refresh() {
    ShowCounters();
    const engine::Weak<PopupDailyMission> self(this);
    for (std::size_t i = 0; i < m_rows.size() && i < m_table.size(); ++i)
        if (DailyMissionList* row = m_rows[i].Get())
            row->SetData(m_table[i], [self] {
                if (self) self->Refresh();
            });
}

// ---- templates ------------------------------------------------------------------------

namespace {

namespace palette = look::palette;
// Shared by the row template and the popup's layout, so the list's height follows when a row
// changes size.
constexpr engine::Vec2 kRowSize{608, 124};

}  // namespace

// Builds the row's widgets and stores them in the fields SetData writes to. Children made later
// lie over earlier ones, so the order of the blocks is part of the look.
void BuildDailyMissionList(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* rt = root.GetComponent<engine::RectTransform>();
    if (!rt) rt = root.AddComponent<engine::RectTransform>();
    rt->SetSizeDelta(kRowSize);
    auto* row = root.AddComponent<DailyMissionList>();
    look::Box(&root, palette::kInset)->raycastTarget = false;

    // The reward on the left, its amount under it.
    engine::GameObject* reward = look::Widget(e, "Reward", &root, {0, 0.5f}, {62, 0}, {96, 108});
    row->m_imageReward = look::Icon(e, reward, "ui_coin", {0.5f, 1}, {0, -38}, 68);
    engine::GameObject* amount = look::Widget(e, "RewardCount", reward, {0.5f, 0}, {0, 19}, {96, 34});
    row->m_textRewardCount = look::Label(e, amount, "x0", look::Type::Caption, palette::kTextDark);

    // The mission and its progress in the middle.
    engine::GameObject* desc = look::Widget(e, "Desc", &root, {0, 1}, {278, -38}, {316, 56});
    row->m_textDesc = look::Label(e, desc, "", look::Type::Body, palette::kTextDark, engine::Alignment::MiddleLeft);
    engine::GameObject* bar = look::Widget(e, "Bar", &root, {0, 0}, {278, 35}, {316, 38});
    // A light well under the fill: the count reads dark on it and on the fill alike.
    look::Box(bar, palette::kPanelEdge)->raycastTarget = false;
    look::Box(look::Fill(e, "Well", bar, 4), palette::kPanel)->raycastTarget = false;
    engine::GameObject* fill = look::Fill(e, "Fill", bar, 4);
    auto* fillImage = fill->AddComponent<engine::Image>();
    fillImage->SetSprite("ui_white");
    fillImage->color = palette::kGold;
    // The filled type makes SetFillAmount show a fraction of the width: 0.4 covers two fifths of
    // the bar.
    fillImage->type = engine::Image::Type::Filled;
    fillImage->fillMethod = engine::Image::FillMethod::Horizontal;
    fillImage->SetFillAmount(0);
    fillImage->raycastTarget = false;
    row->m_imageProgress = fillImage;
    // Made after the fill, so the count stays readable on top of it.
    engine::GameObject* progress = look::Fill(e, "Progress", bar, 4);
    row->m_textProgress = look::Label(e, progress, "0/0", look::Type::Caption, palette::kTextDark);

    // The take button on the right: "Take" while it can be used, "Taken" once used.
    look::ButtonParts take =
        look::MakeButton(e, &root, "ButtonGetReward", Term("Ui_Take"), look::ButtonStyle::Primary, {1, 0.5f}, {-87, 2},
                         {146, 84});
    row->m_buttonGetReward = take.button;
    // The button's own label and the second text share its face; SetData and ShowTaken switch them
    // in opposite ways, so that one shows at a time.
    row->m_textReward = take.label->gameObject();
    engine::GameObject* acquired = look::Fill(e, "TextAcquired", take.face->gameObject(), 8);
    look::Label(e, acquired, Term("Ui_Acquired"), look::Type::Button, palette::kTextLight);
    acquired->SetActive(false);
    row->m_textAcquired = acquired;

    // Over everything: darkens a row whose reward cannot be taken now.
    engine::GameObject* shade = look::Fill(e, "Shade", &root);
    auto* shadeImage = look::Box(shade, {0, 0, 0, kShadeAlpha});
    // The shade covers the button as well, so it must let taps through or a claimable row could
    // not be pressed.
    shadeImage->raycastTarget = false;
    row->m_imageEnabled = shadeImage;
}

void BuildPopupDailyMission(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupDailyMission>();
    // The row template has to be registered before this runs; otherwise m_listObjc stays empty and
    // Start has nothing to make rows from.
    if (const engine::Template* t = e.FindTemplate(DailyMissionList::kTemplate)) popup->m_listObjc = *t;
    look::PanelSpec spec;
    spec.title = Term("Ui_MissionsTitle");
    spec.size = {680, 1060};
    look::PanelParts p = look::MakePanel(e, &root, spec);
    popup->m_button = p.close;
    const engine::Weak<PopupDailyMission> weak(popup);
    if (p.close)
        p.close->onClick.AddListener([weak] {
            if (weak) weak->Close();
        });

    const CounterBar counters = MakeCounterBar(e, p.body, -34);
    // The order of the chips decides which item each shows, as ShowCounters goes by position.
    for (const look::ChipParts& chip : counters.items) popup->m_itemCount.push_back(engine::Weak<engine::Text>(chip.count));
    popup->m_coinText = counters.coins.count;

    // Five missions one under the other, and the sixth, done by the five, below them.
    constexpr float kListHeight = 5 * kRowSize.y + 4 * 10;
    // Five rows of 124 and four gaps of 10 make 660. Half of that, 330, is added to the offset of
    // 84, which puts the list's centre at -414 and its top edge 84 below the body's top.
    engine::GameObject* list = look::Widget(e, "List", p.body, {0.5f, 1}, {0, -84 - kListHeight / 2}, {kRowSize.x, kListHeight});
    auto* stack = list->AddComponent<engine::LayoutGroup>();
    stack->kind = engine::LayoutGroup::Kind::Vertical;
    stack->spacing = 10;
    stack->childAlignment = engine::Alignment::UpperCenter;
    popup->m_parentList = list;

    // The well is 16 larger than the row each way, which leaves a gold rim of 8 around it. Its
    // centre at 62 + 8 = 70 is half its height of 140, so it rests on the body's lower edge.
    engine::GameObject* lastWell = look::Widget(e, "LastList", p.body, {0.5f, 0}, {0, kRowSize.y / 2 + 8}, {kRowSize.x + 16, kRowSize.y + 16});
    look::Box(lastWell, palette::kGold)->raycastTarget = false;
    engine::GameObject* last = look::Widget(e, "Row", lastWell, {0.5f, 0.5f}, {0, 0}, kRowSize);
    popup->m_parentLastList = last;
}

// ---- the map's button -----------------------------------------------------------------

engine::Animator* AddMissionButtonPulse(engine::GameObject& target) {
    // The clip moves nothing itself: it serves as a clock whose event at time 0 fires once per
    // loop of 1.6 seconds. The punch takes 0.6 of them, leaving a second of rest.
    engine::AnimationClip clip;
    clip.name = "MissionsOpen";
    clip.length = 1.6f;
    clip.loop = true;
    clip.events = {{0.0f, "Pulse"}};
    auto* animator = target.AddComponent<engine::Animator>();
    animator->SetController(std::make_shared<engine::AnimatorController>(
        engine::AnimatorController::FromClips("DailyMissionButton", {clip}, clip.name)));
    const engine::Weak<engine::GameObject> weak(&target);
    animator->AddEventListener([weak](const engine::AnimationEvent&) {
        if (!weak) return;
        engine::Transform& t = weak->transform();
        // Completes a punch still running, which brings the scale back to rest. Starting from a
        // half-finished punch would take the wrong scale as the base and let the size drift.
        engine::DOKill(t, true);
        engine::DOPunchScale(t, {0.12f, 0.12f, 0}, 0.6f, 4, 1);
    });
    return animator;
}

}  // namespace ui
