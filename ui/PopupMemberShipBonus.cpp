/*
 * Shows the daily bonus and, once its due time has passed, pays it and stores the next one. Start
 * settles the booster, writes the amounts and calls InitPopup, which asks for the time and then
 * opens either the take button or the countdown with the close button. The countdown returns to
 * InitPopup when it runs out, and so does a claim that is refused. OnGetBonus checks the stored
 * due time again, pays, stores the follow-up state and leaves. m_randNum counts boosters from 0,
 * while the store and the item counts number them from 1.
 */
#include "ui/PopupMemberShipBonus.h"

#include <algorithm>

#include "core/GameData.h"
#include "core/GameDataStoredValues.h"
#include "core/Indicator.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/Coroutine.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/Look.h"
#include "ui/RewardRules.h"
#include "ui/Terms.h"

namespace ui {

using core::GameData;
using core::Static;

namespace {

// Switches the text's whole game object, so anything attached below it is shown or hidden too.
void Show(const engine::Weak<engine::Text>& text, bool shown) {
    if (text) text->gameObject()->SetActive(shown);
}

// The object manager's dictionary goes first and the engine's sprite table is the fallback. The
// result can be empty, which ShowAmounts checks.
engine::SpriteRef FindSprite(engine::Engine& e, const std::string& name) {
    if (core::ObjectManager* root = core::ObjectManager::Instance()) {
        auto found = root->m_dictSprites.find(name);
        if (found != root->m_dictSprites.end()) return found->second;
    }
    return engine::Graphics::Of(e).sprites().Find(name);
}

}  // namespace

// ShowAmounts and OnGetBonus both take their amounts from these two methods, so the number shown
// is the number paid.
int PopupMemberShipBonus::CoinsPaid() const { return rewards::ClampRewardCoins(m_coinCount); }
// A scene value of 25 pays 10, and -3 pays 0.
int PopupMemberShipBonus::ItemsPaid() const { return std::clamp(m_itemCount, 0, kMaxItemCount); }

// The booster has to be settled before ShowAmounts, which uses m_randNum to choose the picture.
void PopupMemberShipBonus::Start() {
    PopupStart();
    DrawBooster();
    ShowAmounts();
    InitPopup();
}

void PopupMemberShipBonus::DrawBooster() {
    GameData& data = *GameData::Instance();
    const int stored = data.VIPItemNumber();
    // Anything but 1..5 names no booster: a new one is drawn and kept.
    if (stored >= 1 && stored <= 5) {
        // A stored 3 becomes index 2, which is "Item_3" in m_itemName.
        m_randNum = stored - 1;
        return;
    }
    // Draws of 0 to 4 are stored as 1 to 5, the range that the check above accepts at the next
    // start.
    m_randNum = engine().random().Range(0, 5);
    data.SetVIPItemNumber(m_randNum + 1);
}

void PopupMemberShipBonus::ShowAmounts() {
    // m_randNum starts at -1, so the range check guards the array access. Without a sprite the
    // booster's count stays unset as well.
    if (m_randNum >= 0 && m_randNum < 5) {
        if (engine::SpriteRef sprite = FindSprite(engine(), m_itemName[static_cast<std::size_t>(m_randNum)])) {
            if (m_imageItem) m_imageItem->SetSprite(sprite);
            if (m_textItemCount) look::SetLabel(m_textItemCount.Get(), "x" + std::to_string(ItemsPaid()));
        }
    }
    if (m_textCoinCount) look::SetLabel(m_textCoinCount.Get(), "x" + std::to_string(CoinsPaid()));
    if (m_textWheelCount) look::SetLabel(m_textWheelCount.Get(), "x" + std::to_string(std::max(m_wheelCount, 0)));
}

// Locks everything first: until the time arrives there is neither a take button to press nor a
// close button. It can be called repeatedly, since it sets each control anew and reads the due
// time from the store again.
void PopupMemberShipBonus::InitPopup() {
    if (m_buttonGetBonus) m_buttonGetBonus->interactable = false;
    Show(m_textLoading, true);
    Show(m_textOk, false);
    Show(m_textTimer, false);
    if (m_buttonClose) m_buttonClose->SetActive(false);

    const engine::Weak<PopupMemberShipBonus> self(this);
    Static::NowUtcTime([self](bool success, engine::UtcClock::TimePoint utc) {
        // The answer may come after the popup has been destroyed.
        if (!self) return;
        PopupMemberShipBonus& p = *self;
        // If the time request fails, the time comes from Static's own clock, so the popup does not
        // stay stuck on its loading text.
        const std::int64_t now = success ? Static::NowTime(utc) : Static::NowTime();
        p.m_memberBonusTime = GameData::ParseTime(GameData::Instance()->MemberShipBonusTime());
        // Positive means still waiting: a due time of 86400 at time 82800 leaves 3600 seconds to
        // count down. Zero or less means due.
        p.m_remainTime = p.m_memberBonusTime - now;
        Show(p.m_textLoading, false);
        if (p.m_remainTime > 0) {
            if (p.m_buttonClose) p.m_buttonClose->SetActive(true);
            Show(p.m_textOk, false);
            Show(p.m_textTimer, true);
            p.StartCountdown();
            return;
        }
        // Due: the popup is left by taking the bonus.
        if (p.m_buttonGetBonus) p.m_buttonGetBonus->interactable = true;
        Show(p.m_textOk, true);
        Show(p.m_textTimer, false);
    });
}

void PopupMemberShipBonus::StartCountdown() {
    // InitPopup may start the countdown more than once, and stopping the old one keeps two loops
    // from writing the same label.
    StopCoroutine("coRemainTimer");
    // From the clock at each tick, so a clock that jumps ahead makes the bonus due at once.
    StartCoroutine("coRemainTimer", [](engine::Weak<PopupMemberShipBonus> self) -> engine::Routine {
        while (self) {
            self->m_remainTime = self->m_memberBonusTime - Static::NowTime();
            if (self->m_remainTime <= 0) {
                // InitPopup decides what to show from a fresh time request, so the countdown ends
                // here instead of enabling the button itself.
                self->InitPopup();
                co_return;
            }
            if (self->m_textTimer) look::SetLabel(self->m_textTimer.Get(), rewards::FormatCountdown(self->m_remainTime));
            co_await engine::WaitSecondsRealtime{1};
        }
    }(engine::Weak<PopupMemberShipBonus>(this)));
}

// The due time is read from the store and not from m_memberBonusTime, so the decision rests on
// what was last saved. A refused claim goes through InitPopup, which brings the controls back in
// line with the clock.
void PopupMemberShipBonus::OnGetBonus() {
    if (m_closed) return;
    const std::int64_t now = Static::NowTime();
    GameData& data = *GameData::Instance();
    // A second tap, or a tap after the clock was set back below the due time, pays nothing.
    if (!rewards::IsDue(GameData::ParseTime(data.MemberShipBonusTime()), now) || m_randNum < 0 || m_randNum > 4) {
        InitPopup();
        return;
    }
    if (m_buttonGetBonus) m_buttonGetBonus->interactable = false;
    core::Indicator* busy = core::Indicator::Instance();
    if (busy) busy->Show();

    Static& s = *Static::Instance();
    s.s_coinCount += CoinsPaid();
    // Pays the booster that was on show, so this must come before m_randNum is drawn again for the
    // next bonus.
    s.ItemCount(m_randNum + 1) += ItemsPaid();
    data.GetFreeSpinCount = 1;
    const int spins = data.FreeSpinCount() + 1;
    m_randNum = engine().random().Range(0, 5);
    // The next bonus follows the calendar day, not a 24 hour wait: a claim at 23:50 UTC is due
    // again ten minutes later.
    m_memberBonusTime = rewards::NextUtcMidnight(now);
    // The payment, the spin, the next booster and the next due time go into the store
    // together and are saved once (by SaveUserData): a run that ends between them can
    // neither lose the day nor be paid for it twice.
    engine::KeyValueStore& store = engine().store();
    // The braced list is built before the loop body runs, so all three values are written before
    // the first result is checked. A failed write is logged and does not stop the rest.
    for (engine::Status written : {core::WriteScrambledInt(store, "FreeSpinCount", spins),
                                   core::WriteScrambledInt(store, "VIPItemNumber", m_randNum + 1),
                                   core::WriteScrambledText(store, "MemberShipBonusTime", std::to_string(m_memberBonusTime))})
        if (!written) engine::Log::Warning("membership bonus: ", written.error());
    s.SaveUserData();
    if (busy) busy->Hide();
    // The map's wheel button shows the spin it now holds.
    if (core::ObjectManager* root = core::ObjectManager::Instance()) root->CheckMainWheel({});
    Leave();
}

void PopupMemberShipBonus::OnClose() {
    if (m_closed) return;
    Leave();
}

void PopupMemberShipBonus::Leave() {
    // Set first, so a tap that arrives while the popup closes is ignored by OnGetBonus and
    // OnClose. The callback runs before Close.
    m_closed = true;
    if (m_callback) m_callback();
    Close(true);
}

// ---- template -------------------------------------------------------------------------

void BuildPopupMemberShipBonus(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupMemberShipBonus>();
    look::PanelSpec spec;
    spec.title = Term("Ui_MemberTitle");
    spec.size = {620, 760};
    look::PanelParts p = look::MakePanel(e, &root, spec);
    const engine::Weak<PopupMemberShipBonus> weak(popup);
    p.close->onClick.AddListener([weak] {
        if (weak) weak->OnClose();
    });
    popup->m_button = p.close;
    // Kept as a game object because InitPopup hides the close button completely instead of greying
    // it out.
    popup->m_buttonClose = p.close->gameObject();

    look::Icon(e, p.body, "ui_crown", {0.5f, 1}, {0, -80}, 110);
    look::Line(e, p.body, Term("Ui_MemberBonusDesc"), look::Type::Body, {0, -180}, {540, 70});

    struct Cell {
        const char* name;
        const char* sprite;
        // A pointer to member, so the loop can store each new label in the popup field that
        // belongs to its cell.
        engine::Weak<engine::Text> PopupMemberShipBonus::*count;
    };
    const Cell cells[] = {{"Coins", "ui_coin", &PopupMemberShipBonus::m_textCoinCount},
                          {"Booster", "Item_1", &PopupMemberShipBonus::m_textItemCount},
                          {"Spin", "ui_wheel", &PopupMemberShipBonus::m_textWheelCount}};
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* cell =
            look::Widget(e, cells[i].name, p.body, {0.5f, 1}, {-180.0f + 180.0f * static_cast<float>(i), -330}, {160, 180});
        look::Box(cell, look::palette::kInset)->raycastTarget = false;
        engine::Image* icon = look::Icon(e, cell, cells[i].sprite, {0.5f, 1}, {0, -62}, 92);
        // The booster cell starts with "Item_1", and ShowAmounts replaces the picture with that of
        // the drawn booster.
        if (i == 1) popup->m_imageItem = icon;
        engine::GameObject* amount = look::Widget(e, "Amount", cell, {0.5f, 0}, {0, 28}, {140, 44});
        popup->*cells[i].count = look::Label(e, amount, "", look::Type::Title);
    }

    look::ButtonParts take = look::MakeButton(e, p.body, "ButtonGet", Term("Ui_MemberBonusTake"),
                                              look::ButtonStyle::Primary, {0.5f, 0}, {0, 60}, {320, 104});
    popup->m_buttonGetBonus = take.button;
    // The button's own label, the timer and the loading text share the button's face, so InitPopup
    // shows one of them at a time.
    popup->m_textOk = take.label;
    take.button->onClick.AddListener([weak] {
        if (weak) weak->OnGetBonus();
    });
    engine::GameObject* timer = look::Widget(e, "Timer", take.root, {0.5f, 0.5f}, {0, 0}, {300, 84});
    popup->m_textTimer = look::Label(e, timer, "", look::Type::Button, look::palette::kTextLight);
    popup->m_textTimer->gameObject()->SetActive(false);
    engine::GameObject* loading = look::Widget(e, "Loading", take.root, {0.5f, 0.5f}, {0, 0}, {300, 84});
    popup->m_textLoading = look::Label(e, loading, "...", look::Type::Button, look::palette::kTextLight);
}

}  // namespace ui
