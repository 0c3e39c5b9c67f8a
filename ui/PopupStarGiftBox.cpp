/*
 * Runs two reward popups: a star box with two random gifts and a three-star bonus with one. Start
 * draws row indexes into the gift table, and showing and paying both work from the same index and
 * rate, so the player receives the amounts on screen. A rewarded video can raise the rate to 2
 * once, as long as nothing has been claimed. Claiming pays, saves, tells the caller through
 * m_callback and closes. The bonus popup also silences the music and has to bring it back on every
 * way out.
 */
#include "ui/PopupStarGiftBox.h"

#include <algorithm>

#include "core/GameDataStoredValues.h"
#include "core/BgmManager.h"
#include "core/FxManager.h"
#include "core/GameData.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/Look.h"
#include "ui/RewardRules.h"
#include "ui/RewardSprites.h"
#include "ui/RewardVideo.h"
#include "ui/Terms.h"

namespace ui {

using core::Static;

namespace {

void ShowRow(engine::Image* image, engine::Text* text, int row, int rate) {
    // The text is the table's count times the rate: a row of 3 reads "+3" at rate 1 and "+6" at
    // rate 2. Pay must keep the same product, or the popup would promise another amount than it
    // grants.
    const RewardItem r = rewards::GiftRow(row);
    if (image) image->SetSprite(RewardSprite(r.m_itemType));
    if (text) text->SetText("+" + std::to_string(r.m_itemCount * rate));
}

void Pay(int row, int rate) {
    const RewardItem r = rewards::GiftRow(row);
    (void)rewards::GrantReward(r.m_itemType, r.m_itemCount * rate);
}

}  // namespace

// ---- star gift box --------------------------------------------------------------------

void PopupStarGiftBox::Start() {
    PopupStart();
    engine::Random& random = engine().random();
    // The two draws are independent, so both slots can show the same row. Each is then paid in
    // full, as two separate gifts.
    m_randNum1 = random.Range(0, rewards::kGiftRows);
    m_randNum2 = random.Range(0, rewards::kGiftRows);
    ShowAmounts();
}

void PopupStarGiftBox::ShowAmounts() {
    ShowRow(m_imageItem1.Get(), m_textItemCount1.Get(), m_randNum1, m_rewardRate);
    ShowRow(m_imageItem2.Get(), m_textItemCount2.Get(), m_randNum2, m_rewardRate);
}

void PopupStarGiftBox::ClaimGift() {
    // A negative index means that Start has not drawn the gifts yet, so there is nothing to pay.
    if (m_claimed || m_randNum1 < 0) return;
    // Set before any payment, so a second tap cannot pay twice and a video that ends later can no
    // longer change the rate.
    m_claimed = true;
    LogEvent("StarGiftBox", "Click", "GetItems");
    if (m_buttonClaim) m_buttonClaim->interactable = false;
    if (m_buttonVideo) m_buttonVideo->interactable = false;
    PlayClick();
    Static& s = *Static::Instance();
    // The object lives until the end of the method, so both payments, the saves and the callback
    // fall within it. Narrowing its scope would leave some of them out.
    const auto action = core::PlayerAction();
    Pay(m_randNum1, m_rewardRate);
    Pay(m_randNum2, m_rewardRate);
    s.SaveUserData();
    // The price of the box is taken off and extra stars are kept: 25 stars at a price of 20 leave
    // 5. The count stops at 0 when fewer stars than the price are there.
    s.s_getStarCount = std::max(s.s_getStarCount - s.s_rewardStarCount, 0);
    s.s_giftOpenCount += 1;
    // The raised count is saved before it is loaded again; the other way round, the load could
    // bring back the old count and lose this opening.
    s.SaveGiftBoxOpenCount();
    s.LoadGiftBoxOpenCount();
    s.SaveStarCount();
    if (m_callback) m_callback();
    // The closing flourish: the rewards are already the player's.
    for (engine::Text* t : {m_textItemCount1.Get(), m_textItemCount2.Get()})
        if (t) engine::DOPunchScale(t->transform(), {0.6f, 0.6f, 0.6f}, 0.5f, 3, 1);
    const engine::Weak<PopupStarGiftBox> self(this);
    // The 0.8 seconds let the 0.5 second punch finish before the popup goes. The close button
    // ignores taps after a claim, so this timer is what ends the popup.
    engine().tweens().DelayedCall(0.8f, [self] {
        if (self) self->Close(false);
    });
}

void PopupStarGiftBox::ClickedAds() {
    if (m_isClickedAds || m_claimed) return;
    LogEvent("ShowVideoAdsReward", "StarBox", "Click_Double");
    const engine::Weak<PopupStarGiftBox> self(this);
    ShowRewardVideo([self](bool rewarded) {
        // Everything is tested again because the answer comes later: the popup may be gone, the
        // gift claimed or the doubling already used by then. A video without a reward changes
        // nothing, so the offer can be tried again.
        if (!rewarded || !self || self->m_claimed || self->m_isClickedAds) return;
        LogEvent("ShowVideoAdsReward", "StarBox", "Done_Double");
        CountRewardedVideo();
        // Doubled whatever the popup's animations, and the offer goes once it is used.
        self->m_isClickedAds = true;
        // Set to 2 rather than multiplied, so the rate cannot climb any higher. ShowAmounts must
        // follow it to bring the texts in line with what Pay will grant.
        self->m_rewardRate = 2;
        self->ShowAmounts();
        for (engine::Text* t : {self->m_textItemCount1.Get(), self->m_textItemCount2.Get()})
            if (t) engine::DOPunchScale(t->transform(), {1, 1, 1}, 0.5f, 3, 1);
        if (self->m_buttonVideo) self->m_buttonVideo->gameObject()->SetActive(false);
    });
}

// ---- three-star bonus -----------------------------------------------------------------

void PopupBonusFor3Star::Start() {
    PopupStart();
    if (core::BgmManager* bgm = core::BgmManager::Instance()) {
        bgm->StopBgm();
        // Remembers that this popup owes the map its music. The flag is set only when there was a
        // manager to stop.
        m_musicBack = true;
    }
    core::FxManager* fx = core::FxManager::Instance();
    if (fx && m_dailyBonus) fx->PlayFx(m_dailyBonus, 1, 0);
    m_randNum = engine().random().Range(0, rewards::kGiftRows);
    ShowRow(m_imageItem.Get(), m_textItemCount.Get(), m_randNum, m_rewardRate);
}

void PopupBonusFor3Star::OnGetBonus() {
    if (m_taken || m_randNum < 0) return;
    m_taken = true;
    LogEvent("3StarBonus", "Click", "Get3StarBonus");
    // The caller's taken mark joins the booster's save.
    const auto action = core::PlayerAction();
    Pay(m_randNum, m_rewardRate);
    Static::Instance()->SaveUserData();
    if (core::BgmManager* bgm = core::BgmManager::Instance()) bgm->PlayBgm(bgm->m_bgm1);
    // The music is already playing again, so the debt is cleared; otherwise OnDestroy would start
    // the track a second time.
    m_musicBack = false;
    if (m_callback) m_callback();
    Close();
}

void PopupBonusFor3Star::ClickedAds(engine::Button* sender) {
    if (m_isClickedAds || m_taken) return;
    LogEvent("ShowVideoAdsReward", "3StarBonus", "Click_3StarBonus");
    const engine::Weak<PopupBonusFor3Star> self(this);
    // The button is held weakly like the popup, since both can be destroyed while the video runs.
    const engine::Weak<engine::Button> button(sender);
    ShowRewardVideo([self, button](bool rewarded) {
        if (!rewarded || !self || self->m_taken || self->m_isClickedAds) return;
        LogEvent("ShowVideoAdsReward", "3StarBonus", "Done_3StarBonus");
        CountRewardedVideo();
        self->m_isClickedAds = true;
        self->m_rewardRate = 2;
        // Drawn again with the doubled rate; OnGetBonus later pays with m_rewardRate, which was
        // set to the same 2 just above.
        ShowRow(self->m_imageItem.Get(), self->m_textItemCount.Get(), self->m_randNum, 2);
        if (self->m_textItemCount) engine::DOPunchScale(self->m_textItemCount->transform(), {1, 1, 1}, 0.5f, 3, 1);
        if (button) button->gameObject()->SetActive(false);
    });
}

void PopupBonusFor3Star::OnDestroy() {
    // Left by the back key: the map's music comes back all the same.
    if (m_musicBack)
        if (core::BgmManager* bgm = core::BgmManager::Instance()) bgm->PlayBgm(bgm->m_bgm1);
    // The base class cleans up last, after this class has finished with its own state.
    PopupCommon::OnDestroy();
}

// ---- templates ------------------------------------------------------------------------

namespace {

// Carries the two parts of a slot from MakeSlot to the template, which hands them straight to the
// popup's fields. It owns nothing.
struct RewardSlot {
    engine::Image* image;
    engine::Text* text;
};

RewardSlot MakeSlot(engine::Engine& e, engine::GameObject* parent, const std::string& name, float x) {
    engine::GameObject* slot = look::Widget(e, name, parent, {0.5f, 1}, {x, -170}, {200, 240});
    look::Box(slot, look::palette::kInset);
    engine::GameObject* icon = look::Widget(e, "Icon", slot, {0.5f, 1}, {0, -90}, {140, 140});
    auto* image = icon->AddComponent<engine::Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    engine::GameObject* amount = look::Widget(e, "Amount", slot, {0.5f, 0}, {0, 40}, {180, 60});
    // "+0" is a placeholder until Start draws a row and writes the real amount.
    return {image, look::Label(e, amount, "+0", look::Type::Title, look::palette::kAmount)};
}

}  // namespace

void BuildPopupStarGiftBox(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupStarGiftBox>();
    look::PanelSpec spec;
    spec.title = Term("Ui_StarBoxTitle");
    spec.size = {580, 600};
    look::PanelParts p = look::MakePanel(e, &root, spec);
    const engine::Weak<PopupStarGiftBox> weak(popup);
    if (p.close) {
        popup->m_button = p.close;
        p.close->onClick.AddListener([weak] {
            // After a claim the button does nothing, so the closing animation is not cut short.
            // Before it, closing gives no gift and takes no stars.
            if (weak && !weak->claimed()) weak->Close();
        });
    }
    // Slots 200 wide at 120 to either side of the centre leave 40 between them.
    RewardSlot a = MakeSlot(e, p.body, "Reward1", -120), b = MakeSlot(e, p.body, "Reward2", 120);
    popup->m_imageItem1 = a.image;
    popup->m_textItemCount1 = a.text;
    popup->m_imageItem2 = b.image;
    popup->m_textItemCount2 = b.text;
    look::ButtonParts open =
        look::MakeButton(e, p.body, "ButtonClaim", Term("Ui_Open"), look::ButtonStyle::Primary, {0.5f, 0}, {-130, 50}, {230, 96});
    open.button->onClick.AddListener([weak] {
        if (weak) weak->ClaimGift();
    });
    popup->m_buttonClaim = open.button;
    look::ButtonParts video =
        look::MakeButton(e, p.body, "ButtonVideo", Term("Ui_Double"), look::ButtonStyle::Video, {0.5f, 0}, {130, 50}, {230, 96});
    video.button->onClick.AddListener([weak] {
        if (weak) weak->ClickedAds();
    });
    popup->m_buttonVideo = video.button;
}

void BuildPopupBonusFor3Star(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupBonusFor3Star>();
    look::PanelSpec spec;
    spec.title = Term("Ui_3StarTitle");
    spec.size = {560, 600};
    look::PanelParts p = look::MakePanel(e, &root, spec);
    const engine::Weak<PopupBonusFor3Star> weak(popup);
    if (p.close) {
        popup->m_button = p.close;
        p.close->onClick.AddListener([weak] {
            // Closing here without taking the bonus pays nothing; OnDestroy then brings the music
            // back.
            if (weak) weak->Close();
        });
    }
    RewardSlot a = MakeSlot(e, p.body, "Reward", 0);
    popup->m_imageItem = a.image;
    popup->m_textItemCount = a.text;
    look::ButtonParts take =
        look::MakeButton(e, p.body, "ButtonTake", Term("Ui_Take"), look::ButtonStyle::Primary, {0.5f, 0}, {-130, 50}, {230, 96});
    take.button->onClick.AddListener([weak] {
        if (weak) weak->OnGetBonus();
    });
    look::ButtonParts video =
        look::MakeButton(e, p.body, "ButtonVideo", Term("Ui_Double"), look::ButtonStyle::Video, {0.5f, 0}, {130, 50}, {230, 96});
    // The listener passes its own button along so that ClickedAds can hide it after the reward.
    // The popup keeps no field for it, unlike the star box.
    const engine::Weak<engine::Button> videoButton(video.button);
    video.button->onClick.AddListener([weak, videoButton] {
        if (weak) weak->ClickedAds(videoButton.Get());
    });
}

}  // namespace ui
