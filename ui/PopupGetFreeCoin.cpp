/*
 * Flies a ring of coins to the balance counter and settles the reward behind them. An unpaid
 * reward is granted share by share in Land, while one paid through Give or ShowPaid is only
 * counted up on screen; those two must be called before Start, which plans the flight from the
 * amount they set. The timer, the tap and OnDestroy all end in Finish, which pays what m_paidSoFar
 * still lacks and acts once.
 */
#include "ui/PopupGetFreeCoin.h"

#include <algorithm>
#include <cmath>

#include "core/FxManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Look.h"
#include "ui/RewardRules.h"
#include "ui/Terms.h"

namespace ui {

// The balance must already hold the coins: with 500 now and 100 paid, the count starts at 400.
// Setting m_paidSoFar to the full amount leaves PayRest nothing to grant.
void PopupGetFreeCoin::ShowPaid(int coins) {
    m_giveCoin = rewards::ClampRewardCoins(coins);
    m_paidSoFar = m_giveCoin;
    m_prepaid = true;
    m_balanceBefore = core::Static::Instance()->s_coinCount - m_giveCoin;
}

void PopupGetFreeCoin::Give(int coins) {
    const int amount = rewards::ClampRewardCoins(coins);
    (void)rewards::GrantReward(BonusItemType::Coin, amount);
    core::Static::Instance()->SaveUserData();
    ShowPaid(amount);
}

void PopupGetFreeCoin::ShowBalance() {
    const int balance = core::Static::Instance()->s_coinCount;
    // The lower value wins, so a balance spent down meanwhile is not overstated: 400 before and 30
    // landed show 430 while the balance is 500, but a balance of 420 shows 420.
    if (m_textCoin)
        m_textCoin->SetText(std::to_string(m_prepaid ? std::min(balance, m_balanceBefore + m_landed) : balance));
}

void PopupGetFreeCoin::Start() {
    PopupStart();
    if (!m_prepaid) m_giveCoin = rewards::ClampRewardCoins(m_giveCoin);
    ShowBalance();
    if (m_textAmount) m_textAmount->SetText("+" + std::to_string(m_giveCoin));
    if (core::FxManager* fx = core::FxManager::Instance(); fx && m_audioFreeCoinStart) fx->PlayFx(m_audioFreeCoinStart, 1, 0);

    const std::vector<int> shares = rewards::CoinShares(m_giveCoin, static_cast<int>(m_coins.size()));
    const engine::Weak<PopupGetFreeCoin> self(this);
    engine::RectTransform* end = m_endPoint.Get();
    const std::size_t n = m_coins.size();
    for (std::size_t i = 0; i < n && end; ++i) {
        engine::RectTransform* coin = m_coins[i].Get();
        const int share = shares[i];
        // A coin object that is gone still owes its share, so it lands without a flight.
        if (!coin) {
            engine().tweens().DelayedCall(m_openDelay, [self, share] {
                if (self) self->Land(share);
            });
            continue;
        }
        // Coins leave one by one: the fourth (i = 3) starts at 0.35 + 3 * 0.1 = 0.65 s and lands
        // at 1.15 s.
        const float delay = m_openDelay + static_cast<float>(i) * m_flyDelay;
        engine::DOMove(coin->transform(), end->transform().position(), 0.5f)
            .SetDelay(delay)
            .SetEase(engine::tween::Ease::InOutBack);
        const engine::Weak<engine::RectTransform> c(coin);
        const engine::Vec2 size = m_sizeDelta;
        // The landing hangs on the size tween, which runs as long as the move; the coin is hidden
        // before its share is counted.
        engine().tweens()
            .To([c] { return c ? c->sizeDelta() : engine::Vec2{}; },
                [c](engine::Vec2 v) {
                    if (c) c->SetSizeDelta(v);
                },
                size, 0.5f)
            .SetDelay(delay)
            .SetTarget(coin, coin->gameObject()->Life())
            .OnComplete([self, share, c] {
                if (c) c->gameObject()->SetActive(false);
                if (self) self->Land(share);
            });
    }
    if (n == 0 || !end) {
        // One coin's worth of flight, then everything at once.
        engine().tweens().DelayedCall(m_openDelay + 0.5f, [self] {
            if (!self) return;
            self->PayRest();
            self->Finish(true);
        });
        return;
    }
    // With ten coins the last lands at 1.75 s and this runs at 1.85 s. It closes the popup and
    // pays any share whose coin never landed.
    engine().tweens().DelayedCall(m_openDelay + m_flyDelay * static_cast<float>(n) + 0.5f, [self] {
        if (self) self->Finish(true);
    });
}

void PopupGetFreeCoin::Land(int share) {
    if (m_finished || share <= 0) return;
    if (m_prepaid) {
        m_landed = std::min(m_giveCoin, m_landed + share);
        ShowBalance();
        if (core::FxManager* fx = core::FxManager::Instance(); fx && m_audioFreeCoinEnd) fx->PlayFx(m_audioFreeCoinEnd, 1, 0);
        return;
    }
    // A share never exceeds what is left: with 95 of 100 paid, a share of 10 pays 5.
    const int left = m_giveCoin - m_paidSoFar;
    share = std::min(share, left);
    if (share <= 0) return;
    m_paidSoFar += share;
    core::Static& s = *core::Static::Instance();
    (void)rewards::GrantReward(BonusItemType::Coin, share);
    s.SaveUserData();
    if (m_textCoin) m_textCoin->SetText(std::to_string(s.s_coinCount));
    if (core::FxManager* fx = core::FxManager::Instance(); fx && m_audioFreeCoinEnd) fx->PlayFx(m_audioFreeCoinEnd, 1, 0);
}

void PopupGetFreeCoin::PayRest() {
    const int left = m_giveCoin - m_paidSoFar;
    if (left <= 0) return;
    m_paidSoFar += left;
    (void)rewards::GrantReward(BonusItemType::Coin, left);
    core::Static::Instance()->SaveUserData();
}

// The rest is paid before the callback runs, so the callback finds the whole reward granted. Once
// m_finished is set, later landings and calls do nothing.
void PopupGetFreeCoin::Finish(bool close) {
    if (m_finished) return;
    PayRest();
    m_landed = m_giveCoin;
    ShowBalance();
    m_finished = true;
    if (m_callback) {
        // Moved out first, so the member is already empty while the callback runs and it cannot
        // run a second time.
        std::function<void()> done = std::move(m_callback);
        m_callback = nullptr;
        done();
    }
    if (close) Close(false);
}

void PopupGetFreeCoin::OnGetCoin() { Finish(true); }

void PopupGetFreeCoin::OnDestroy() {
    // Amounts never reached Start when the popup went at once; they are clamped here too.
    if (!m_prepaid) m_giveCoin = rewards::ClampRewardCoins(m_giveCoin);
    // The popup is already going, so this settles the coins and the callback without asking for a
    // close; after an earlier Finish it does nothing.
    Finish(false);
    PopupCommon::OnDestroy();
}

void BuildPopupGetFreeCoin(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupGetFreeCoin>();
    look::PanelSpec spec;
    spec.title = Term("Ui_Coins");
    spec.size = {560, 680};
    spec.closeButton = false;
    look::PanelParts p = look::MakePanel(e, &root, spec);
    look::ChipParts balance = look::MakeChip(e, p.body, "Balance", "ui_coin", {1, 1, 1, 1}, "0", {0.5f, 1}, {0, -50}, {240, 64});
    popup->m_textCoin = balance.count;
    popup->m_endPoint = balance.icon->GetComponent<engine::RectTransform>();
    engine::GameObject* amount = look::Widget(e, "Amount", p.body, {0.5f, 1}, {0, -345}, {400, 70});
    popup->m_textAmount = look::Label(e, amount, "+0", look::Type::Display, look::palette::kAmount);
    // Ten coins in a ring, flying one after another.
    for (int i = 0; i < 10; ++i) {
        // The ring is flattened: coin 0 sits at the top (0, -140) and coin 5 at the bottom (0,
        // -260), with a reach of 110 to each side.
        const float a = 6.2831853f * static_cast<float>(i) / 10.0f;
        engine::GameObject* coin = look::Widget(e, "Coin" + std::to_string(i), p.body, {0.5f, 1},
                                                {std::sin(a) * 110, -200 + std::cos(a) * 60}, {72, 72});
        auto* image = coin->AddComponent<engine::Image>();
        image->SetSprite("ui_coin");
        image->raycastTarget = false;
        popup->m_coins.push_back(engine::Weak<engine::RectTransform>(coin->GetComponent<engine::RectTransform>()));
    }
    look::ButtonParts ok = look::MakeButton(e, p.body, "ButtonOk", Term("Ui_Ok"), look::ButtonStyle::Primary, {0.5f, 0}, {0, 50});
    const engine::Weak<PopupGetFreeCoin> weak(popup);
    ok.button->onClick.AddListener([weak] {
        if (weak) weak->OnGetCoin();
    });
    popup->m_button = ok.button;
}

}  // namespace ui
