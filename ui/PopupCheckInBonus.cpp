/*
 * Runs the daily claim: shows which day is next, pays it, and counts down to the following one.
 * InitPopup derives the display from the stored day count, the two stored due times and the clock,
 * and runs again when the countdown ends. OnGetBonus pays from the lists held by the day's cell,
 * which the builder fills from CheckInDays, then moves the day and the due time on and starts the
 * countdown. The video reward has its own due time and leaves the day alone. Callbacks that fire
 * later hold the popup weakly, as it can close before they run.
 */
#include "ui/PopupCheckInBonus.h"

#include "core/FxManager.h"
#include "core/GameData.h"
#include "core/GameDataStoredValues.h"
#include "core/Static.h"
#include "engine/Coroutine.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Fades.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/CounterBar.h"
#include "ui/Look.h"
#include "ui/PopupController.h"
#include "ui/PopupGetFreeCoin.h"
#include "ui/RewardSprites.h"
#include "ui/RewardVideo.h"
#include "ui/Terms.h"

namespace ui {

using core::GameData;
using core::Static;

const std::vector<CheckInDay>& CheckInDays() {
    using K = BonusItemType;
    // Index 0 is day 1. The builder lays out the seventh entry as a wide cell in a row of its own,
    // so a longer table needs a new layout there.
    static const std::vector<CheckInDay> days = {
        {{{K::Coin, 100}}},
        {{{K::Hammer, 1}}},
        {{{K::Line, 1}, {K::Coin, 100}}},
        {{{K::Shuffle, 1}}},
        {{{K::Bomb, 1}}},
        {{{K::Star, 1}, {K::Coin, 150}}},
        {{{K::Hammer, 1}, {K::Bomb, 1}, {K::Coin, 300}}},
    };
    return days;
}

void CheckInBonus::Start() {
    if (textDay) SetTermText(textDay.Get(), "UI_Day", {std::to_string(day)}, "FONT3");
}

int PopupCheckInBonus::StoredDayCount() {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return 0;
    // An empty or unreadable "DayCount" is day 0, as a new player's.
    return core::ReadScrambledInt(e->store(), kDayCountKey, "", 0);
}

void PopupCheckInBonus::Start() {
    PopupStart();
    InitPopup();
}

void PopupCheckInBonus::SetButton(engine::Button* button, bool enabled) {
    if (!button) return;
    button->interactable = enabled;
    // A button without a CanvasGroup is still switched, only not dimmed.
    if (auto* group = button->GetComponent<engine::CanvasGroup>()) group->alpha = enabled ? 1.0f : 0.6f;
}

void PopupCheckInBonus::InitPopup() {
    const int cells = static_cast<int>(checkInItems.size());
    // After the seventh claim the stored count is 7, one past the last cell; CheckInDayIndex turns
    // the stored value into the day index used below.
    m_dayCount = rewards::CheckInDayIndex(StoredDayCount(), cells);
    // Both buttons start switched off and are switched on below only when their own reward is due.
    SetButton(m_getButton.Get(), false);
    SetButton(m_adsButton.Get(), false);

    const std::int64_t now = Static::NowTime();
    GameData& data = *GameData::Instance();
    m_dailyBonusTime = GameData::ParseTime(data.DailyBonusTime());
    m_remainTime = m_dailyBonusTime - now;
    if (m_textLoading) m_textLoading->gameObject()->SetActive(false);
    if (rewards::IsDue(m_dailyBonusTime, now)) {
        // Plays on opening and also when the countdown runs out with the popup open, as that calls
        // InitPopup again.
        core::FxManager* fx = core::FxManager::Instance();
        if (fx && m_dailyBonus) fx->PlayFx(m_dailyBonus, 1, 0);
        if (m_textGet) m_textGet->gameObject()->SetActive(true);
        if (m_textTimer) m_textTimer->gameObject()->SetActive(false);
        SetButton(m_getButton.Get(), true);
    } else {
        if (m_textGet) m_textGet->gameObject()->SetActive(false);
        if (m_textTimer) m_textTimer->gameObject()->SetActive(true);
        StartCountdown();
    }
    m_dailyVideoBonusTime = GameData::ParseTime(data.DailyVideoBonusTime());
    SetButton(m_adsButton.Get(), rewards::IsDue(m_dailyVideoBonusTime, now));

    for (int i = 0; i < cells; ++i) {
        CheckInBonus* cell = checkInItems[static_cast<std::size_t>(i)].Get();
        if (!cell) continue;
        // Cells before the current day are ticked and the current one is highlighted: with
        // m_dayCount 2, days 1 and 2 are ticked and day 3 is lit.
        if (cell->imageChecker) cell->imageChecker->SetActive(i < m_dayCount);
        if (cell->imageBlend) cell->imageBlend->SetActive(i == m_dayCount);
    }
    RefreshCounters();
}

void PopupCheckInBonus::RefreshCounters() {
    Static& s = *Static::Instance();
    // ItemCount numbers the boosters from 1, the label list from 0. With fewer than five labels
    // none of them is written.
    if (m_itemCount.size() >= 5)
        for (int i = 0; i < 5; ++i)
            if (engine::Text* t = m_itemCount[static_cast<std::size_t>(i)].Get()) t->SetText(std::to_string(s.ItemCount(i + 1)));
    if (m_coinText) m_coinText->SetText(std::to_string(s.s_coinCount));
}

void PopupCheckInBonus::StartCountdown() {
    // Worked out from the clock at each tick: a clock that jumps ahead (the computer
    // slept, the date was set) makes the claim due at once, one set back waits longer.
    StartCoroutine("coRemainTimer", [](engine::Weak<PopupCheckInBonus> self) -> engine::Routine {
        while (self) {
            self->m_remainTime = self->m_dailyBonusTime - Static::NowTime();
            if (self->m_remainTime <= 0) {
                self->InitPopup();
                co_return;
            }
            if (self->m_textTimer) self->m_textTimer->SetText(rewards::FormatCountdown(self->m_remainTime));
            co_await engine::WaitSecondsRealtime{1};
        }
    }(engine::Weak<PopupCheckInBonus>(this)));
}

// Animates a throwaway copy, so the cell keeps its own picture. With a target the copy resizes
// from 0 to 0.3 s, travels from 0.6 to 0.9 s, then grows and fades until 1.2 s, when it is
// destroyed. Without one it stays in place and only fades over that last stretch.
void PopupCheckInBonus::FlyOut(engine::GameObject* picture, engine::RectTransform* target) {
    if (!picture) return;
    engine::Engine& e = engine();
    auto* source = picture->GetComponent<engine::Image>();
    engine::GameObject* copy = look::Widget(e, "Fly", gameObject(), {0.5f, 0.5f}, {0, 0},
                                            picture->GetComponent<engine::RectTransform>()->sizeDelta());
    auto* image = copy->AddComponent<engine::Image>();
    if (source) {
        image->SetSprite(source->sprite);
        image->color = source->color;
        image->preserveAspect = true;
    }
    image->raycastTarget = false;
    // The copy has the popup as its parent, not the cell, so the position is taken over from the
    // picture.
    copy->transform().SetPosition(picture->transform().position());
    if (!target) {
        engine::FadeTo(*image, 0, 0.3f).SetDelay(0.9f).OnComplete([go = engine::Weak<engine::GameObject>(copy)] {
            if (go) go->engine().Destroy(go.Get());
        });
        return;
    }
    auto* rect = copy->GetComponent<engine::RectTransform>();
    const engine::Weak<engine::RectTransform> r(rect);
    const engine::Vec2 to = target->sizeDelta();
    e.tweens().To([r] { return r ? r->sizeDelta() : engine::Vec2{}; }, [r](engine::Vec2 v) {
        if (r) r->SetSizeDelta(v);
    }, to, 0.3f).SetTarget(rect, copy->Life());
    engine::DOMove(copy->transform(), target->transform().position(), 0.3f).SetDelay(0.6f);
    engine::DOScale(copy->transform(), 1.5f, 0.3f).SetDelay(0.9f);
    engine::FadeTo(*image, 0, 0.3f).SetDelay(0.9f).OnComplete([go = engine::Weak<engine::GameObject>(copy)] {
        if (go) go->engine().Destroy(go.Get());
    });
}

void PopupCheckInBonus::OnGetBonus() {
    // A second tap, or a claim after the clock was set back below the due time, pays nothing.
    const std::int64_t now = Static::NowTime();
    GameData& data = *GameData::Instance();
    if (!rewards::IsDue(GameData::ParseTime(data.DailyBonusTime()), now)) {
        InitPopup();
        return;
    }
    SetButton(m_getButton.Get(), false);
    LogEvent("DailyBonus_Click_GetDailyBonus", "", "");
    // Held until the method returns, so the payment, the day and the due time below fall inside
    // the same action.
    const auto action = core::PlayerAction();
    Static& s = *Static::Instance();
    engine::KeyValueStore& store = engine().store();
    if (m_dayCount < static_cast<int>(checkInItems.size())) {
        if (CheckInBonus* cell = checkInItems[static_cast<std::size_t>(m_dayCount)].Get()) {
            for (std::size_t i = 0; i < cell->itemCounts.size() && i < cell->itemType.size(); ++i) {
                const BonusItemType type = cell->itemType[i];
                // A reward that cannot be granted is logged and skipped: its picture does not fly,
                // the day's other rewards are still paid, and the day still counts as claimed.
                if (engine::Status paid = rewards::GrantReward(type, cell->itemCounts[i]); !paid) {
                    engine::Log::Warning("check-in day ", m_dayCount + 1, ": ", paid.error());
                    continue;
                }
                // Counter 0 is the coins and 1 to 5 are the boosters, hence the minus one into
                // m_items.
                const int counter = rewards::CounterOf(type);
                engine::RectTransform* target =
                    counter == 0 ? m_coin.Get() : m_items[static_cast<std::size_t>(counter - 1)].Get();
                if (i < cell->imageItems.size()) FlyOut(cell->imageItems[i].Get(), target);
            }
            if (cell->imageChecker) cell->imageChecker->SetActive(true);
            if (cell->imageBlend) cell->imageBlend->SetActive(false);
        }
        // Raised only when there is a cell for the day, so the stored count goes no further than
        // the number of cells.
        ++m_dayCount;
        (void)core::WriteScrambledInt(store, kDayCountKey, m_dayCount);
    }
    // The day, the counters and the next due time are stored together in one save.
    m_dailyBonusTime = rewards::NextUtcMidnight(now);
    data.SetDailyBonusTime(std::to_string(m_dailyBonusTime));
    s.SaveUserData();
    m_remainTime = m_dailyBonusTime - now;
    if (m_textGet) m_textGet->gameObject()->SetActive(false);
    if (m_textTimer) m_textTimer->gameObject()->SetActive(true);
    StartCountdown();

    // Closing is held back while the pictures fly: they are gone at 1.2 s and the button returns
    // at 1.5 s.
    if (m_button) m_button->interactable = false;
    const engine::Weak<PopupCheckInBonus> self(this);
    // 0.9 s is when a flying picture reaches its counter, so the numbers change as it lands.
    engine().tweens().DelayedCall(0.9f, [self] {
        if (self) self->RefreshCounters();
    });
    engine().tweens().DelayedCall(1.5f, [self] {
        if (!self) return;
        if (self->m_button) self->m_button->interactable = true;
    });
}

void PopupCheckInBonus::OnGetFreeCoin() {
    // The event texts carry the amount 150 as written here, while the coins paid come from
    // rewards::kCheckInVideoCoins.
    LogEvent("ShowVideoAdsReward", "CheckInPop", "Click_150");
    const engine::Weak<PopupCheckInBonus> self(this);
    ShowRewardVideo([self](bool rewarded) {
        if (!rewarded) return;
        GameData& data = *GameData::Instance();
        const std::int64_t now = Static::NowTime();
        // The video's day is spent even when the popup went meanwhile; paid once a day.
        if (!rewards::IsDue(GameData::ParseTime(data.DailyVideoBonusTime()), now)) return;
        LogEvent("ShowVideoAdsReward", "CheckInPop", "Done_150");
        // The video counted for its mission and its reward are one save.
        const auto videoAction = core::PlayerAction();
        CountRewardedVideo();
        // Booked before the coins are handed out and within the same action, so reward and due
        // time go together.
        data.SetDailyVideoBonusTime(std::to_string(rewards::NextUtcMidnight(now)));
        if (self) self->SetButton(self->m_adsButton.Get(), false);
        PopupController* popups = PopupController::Instance();
        PopupGetFreeCoin* coin = popups ? PopupController::Open<PopupGetFreeCoin>(popups->m_popupGetFreeCoin) : nullptr;
        if (!coin) {
            // No coin popup to fly them: the coins are still the player's.
            (void)rewards::GrantReward(BonusItemType::Coin, rewards::kCheckInVideoCoins);
            Static::Instance()->SaveUserData();
            if (self) self->RefreshCounters();
            return;
        }
        coin->Give(rewards::kCheckInVideoCoins);
        coin->m_callback = [self] {
            if (self) self->RefreshCounters();
        };
    });
}

void PopupCheckInBonus::OnClose() {
    // The callback runs at most once, and before Close, which deactivates the holder and takes the
    // popup with it.
    if (m_closed) return;
    m_closed = true;
    if (m_callback) m_callback();
    Close(false);
}

// ---- template -------------------------------------------------------------------------

void BuildPopupCheckInBonus(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupCheckInBonus>();
    look::PanelSpec spec;
    spec.title = Term("Ui_CheckInTitle");
    spec.size = {660, 1000};
    look::PanelParts p = look::MakePanel(e, &root, spec);
    const engine::Weak<PopupCheckInBonus> weak(popup);
    if (p.close) {
        p.close->onClick.AddListener([weak] {
            if (weak) weak->OnClose();
        });
        popup->m_button = p.close;
    }

    // Counters: the fly targets.
    const CounterBar counters = MakeCounterBar(e, p.body, -50);
    // m_items has five places, so the counter bar may give at most five items, and they must come
    // in the order of counters 1 to 5 that OnGetBonus uses.
    for (std::size_t i = 0; i < counters.items.size(); ++i) {
        popup->m_itemCount.push_back(engine::Weak<engine::Text>(counters.items[i].count));
        popup->m_items[i] = counters.items[i].icon->GetComponent<engine::RectTransform>();
    }
    popup->m_coinText = counters.coins.count;
    popup->m_coin = counters.coins.icon->GetComponent<engine::RectTransform>();

    // Seven days: three rows, the seventh a wide cell.
    const std::vector<CheckInDay>& days = CheckInDays();
    for (std::size_t d = 0; d < days.size(); ++d) {
        const int row = static_cast<int>(d) / 3, column = static_cast<int>(d) % 3;
        const bool wide = d == 6;
        const engine::Vec2 size = wide ? engine::Vec2{600, 160} : engine::Vec2{190, 175};
        // The first six cells stand in columns at x -200, 0 and 200, with rows at y -190 and -375;
        // the seventh, at -560, is one more step of 185 down.
        const engine::Vec2 at = wide ? engine::Vec2{0, -560} : engine::Vec2{-200.0f + 200.0f * column, -190.0f - 185.0f * row};
        engine::GameObject* cellGo = look::Widget(e, "Day" + std::to_string(d + 1), p.body, {0.5f, 1}, at, size);
        look::Box(cellGo, look::palette::kInset);
        auto* cell = cellGo->AddComponent<CheckInBonus>();
        cell->day = static_cast<int>(d) + 1;
        engine::GameObject* blend = look::Fill(e, "Next", cellGo);
        engine::Image* blendImage = look::Box(blend, {1.0f, 0.86f, 0.35f, 0.55f});
        blendImage->raycastTarget = false;
        blend->SetActive(false);
        cell->imageBlend = blend;
        engine::GameObject* dayText = look::Widget(e, "DayText", cellGo, {0.5f, 1}, {0, -24}, {size.x - 16, 36});
        cell->textDay = look::Label(e, dayText, TermFormat("UI_Day", {std::to_string(d + 1)}), look::Type::Caption);
        const auto& rewardsOfDay = days[d].rewards;
        const float n = static_cast<float>(rewardsOfDay.size());
        // The rewards share the width less a margin of 10 on each side. Day 3 has two in a
        // 190-wide cell: slots of 85, with centres at -42.5 and 42.5.
        const float slot = (size.x - 20) / n;
        for (std::size_t k = 0; k < rewardsOfDay.size(); ++k) {
            const RewardItem& r = rewardsOfDay[k];
            const float x = -((size.x - 20) / 2) + slot * (static_cast<float>(k) + 0.5f);
            // Room for the day's name above and the amount below.
            const float icon = std::min({slot - 10, 84.0f, size.y - 96});
            // The icon size is the smallest of three limits: 79 for a single reward in a normal
            // cell (175 - 96), 75 for two (85 - 10), 64 in the wide cell (160 - 96).
            engine::GameObject* pic = look::Widget(e, "Reward" + std::to_string(k), cellGo, {0.5f, 0.5f}, {x, 2}, {icon, icon});
            auto* image = pic->AddComponent<engine::Image>();
            image->SetSprite(RewardSprite(r.m_itemType));
            image->preserveAspect = true;
            image->raycastTarget = false;
            cell->imageItems.push_back(engine::Weak<engine::GameObject>(pic));
            engine::GameObject* amount =
                look::Widget(e, "Amount" + std::to_string(k), cellGo, {0.5f, 0}, {x, 24}, {slot - 6, 36});
            look::Label(e, amount, "x" + std::to_string(r.m_itemCount), look::Type::Caption);
            // Picture, count and type are pushed together, so in OnGetBonus one index reads the
            // same reward from the three lists.
            cell->itemCounts.push_back(r.m_itemCount);
            cell->itemType.push_back(r.m_itemType);
        }
        engine::GameObject* check = look::Widget(e, "Taken", cellGo, {0.5f, 0.5f}, {0, 0}, {size.x, size.y});
        engine::Image* shade = look::Box(check, {0.1f, 0.45f, 0.15f, 0.6f});
        shade->raycastTarget = false;
        engine::GameObject* tick = look::Widget(e, "Tick", check, {0.5f, 0.5f}, {0, 0}, {size.x, 60});
        look::Label(e, tick, "\u2713", look::Type::Display, look::palette::kTextLight);
        check->SetActive(false);
        cell->imageChecker = check;
        popup->checkInItems.push_back(engine::Weak<CheckInBonus>(cell));
    }

    look::ButtonParts take = look::MakeButton(e, p.body, "ButtonGet", Term("Ui_CheckInGet"),
                                              look::ButtonStyle::Primary, {0.5f, 0}, {-150, 40}, {280, 96});
    // SetButton needs this group to dim the button while it is off.
    take.root->AddComponent<engine::CanvasGroup>();
    popup->m_getButton = take.button;
    popup->m_textGet = take.label;
    take.button->onClick.AddListener([weak] {
        if (weak) weak->OnGetBonus();
    });
    engine::GameObject* timer = look::Widget(e, "Timer", take.root, {0.5f, 0.5f}, {0, 0}, {260, 80});
    popup->m_textTimer = look::Label(e, timer, "", look::Type::Button, look::palette::kTextLight);
    popup->m_textTimer->gameObject()->SetActive(false);  // the label is what the popup shows and hides
    engine::GameObject* loading = look::Widget(e, "Loading", take.root, {0.5f, 0.5f}, {0, 0}, {260, 80});
    // Three labels share the button's face: InitPopup hides this one and shows either the claim
    // text or the timer.
    popup->m_textLoading = look::Label(e, loading, "...", look::Type::Button, look::palette::kTextLight);

    // This 150 is text only; the amount paid is rewards::kCheckInVideoCoins, and the two have to
    // agree.
    look::ButtonParts video = look::MakeButton(e, p.body, "ButtonVideo", TermFormat("Ui_VideoCoins", {"150"}),
                                               look::ButtonStyle::Video, {0.5f, 0}, {150, 40}, {280, 96});
    video.root->AddComponent<engine::CanvasGroup>();
    popup->m_adsButton = video.button;
    video.button->onClick.AddListener([weak] {
        if (weak) weak->OnGetFreeCoin();
    });
}

}  // namespace ui
