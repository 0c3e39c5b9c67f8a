/*
 * Runs the lucky wheel popup and the reward popup that follows a spin, and builds the widgets of
 * both. SetInit turns the segment weights into a pick list and sets the button and captions.
 * OnClickSpin then takes the payment, draws a segment, grants its prize and starts the turn, and
 * EndSpin opens the reward popup when the disc stops. The prize is therefore in the player's data
 * before the disc moves, and the reward popup is told that one share is already paid, so it adds
 * just what a watched video earns. Callbacks that may run late hold weak handles and test them,
 * because either popup can be gone by then.
 */
#include "ui/PopupLuckyWheel.h"

#include <cmath>
#include <utility>

#include "core/GameDataStoredValues.h"
#include "core/GameData.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/TransformTweens.h"
#include "engine/render/Graphics.h"
#include "engine/render/PixelCanvas.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/CounterBar.h"
#include "ui/Look.h"
#include "ui/PopupController.h"
#include "ui/RewardSprites.h"
#include "ui/RewardVideo.h"
#include "ui/Terms.h"

namespace ui {

using core::GameData;
using core::Static;

// A segment's place in this list is its number everywhere: the index that is drawn, its place
// clockwise from the top of the disc, and the value kept in m_prevRandNum. The weights add up to
// 100, so each one reads as a percentage; the 1000 coin segment has 3. Keep that sum when changing
// a weight, or the others stop reading that way.
const std::vector<WheelItem>& PopupLuckyWheel::ShippedSegments() {
    using K = BonusItemType;
    static const std::vector<WheelItem> segments = {
        {20, K::Coin, 100}, {10, K::Hammer, 1}, {14, K::Coin, 200}, {10, K::Line, 1},  {6, K::Star, 1},
        {10, K::Shuffle, 1}, {3, K::Coin, 1000}, {10, K::Bomb, 1},  {8, K::Coin, 300}, {5, K::Hammer, 2},
        {4, K::Coin, 500},
    };
    return segments;
}

void PopupLuckyWheel::Start() {
    PopupStart();
    SetInit();
}

void PopupLuckyWheel::SetFree() {
    m_isFreeSpin = true;
    SetInit();
}

// Chooses which of two captions shows, since both fill the same strip on the spin button. Free
// mode wins over held spins. Otherwise 3 held spins show the spin caption with 3 in it, and 0 held
// spins show the coin price.
void PopupLuckyWheel::SetCaptions() {
    if (m_isFreeSpin) {
        // Free mode set while the wheel turned (a link): the next spin is free, say so.
        if (m_textSpin) {
            m_textSpin->SetActive(true);
            if (auto* t = m_textSpin->GetComponent<engine::Text>()) SetTermText(t, "Ui_Free", {}, "FONT3");
        }
        if (m_textCoin) m_textCoin->SetActive(false);
        return;
    }
    const int held = GameData::Instance()->FreeSpinCount();
    if (m_textSpin) {
        m_textSpin->SetActive(held > 0);
        if (auto* t = m_textSpin->GetComponent<engine::Text>())
            SetTermText(t, "UI_Spin", {std::to_string(held)}, "FONT3");
    }
    if (m_textCoin) m_textCoin->SetActive(held <= 0);
}

// Copies the stored item and coin counts into the counter bar. It reads stored values and changes
// none, so it can be called after any payment or reward.
void PopupLuckyWheel::InitPopup() {
    Static& s = *Static::Instance();
    // The loop indexes five labels, so a shorter list is skipped whole. Label 0 shows item 1,
    // because the item numbers used here start at 1.
    if (m_itemCount.size() >= 5)
        for (int i = 0; i < 5; ++i)
            if (engine::Text* t = m_itemCount[static_cast<std::size_t>(i)].Get()) t->SetText(std::to_string(s.ItemCount(i + 1)));
    if (m_coinText) m_coinText->SetText(std::to_string(s.s_coinCount));
}

// Safe to repeat: it rebuilds the pick list from m_wheelItems and refreshes the counters and
// captions. Free mode is settled at once, while the normal mode keeps the button off until the
// wheel check answers.
void PopupLuckyWheel::SetInit() {
    std::vector<float> weights;
    for (const WheelItem& w : m_wheelItems) weights.push_back(w.m_chance);
    // The weights go in by segment order, so the numbers drawn from this list can index
    // m_wheelItems directly.
    m_itemRandomList = rewards::PickList(weights);
    InitPopup();
    if (m_isFreeSpin) {
        if (m_textSpin) {
            m_textSpin->SetActive(true);
            if (auto* t = m_textSpin->GetComponent<engine::Text>()) SetTermText(t, "Ui_Free", {}, "FONT3");
        }
        if (m_textCoin) m_textCoin->SetActive(false);
        if (m_textLoading) m_textLoading->SetActive(false);
        // A link can make the wheel free while it turns: the button waits for the turn.
        if (m_buttonSpin) m_buttonSpin->interactable = !m_itemRandomList.empty() && !m_spinning;
        return;
    }
    // Off until the answer below arrives, so no spin starts on a count of free spins that the
    // check may still change.
    if (m_buttonSpin) m_buttonSpin->interactable = false;
    core::ObjectManager* root = core::ObjectManager::Instance();
    // The answer may come after the popup is gone, so it holds a weak handle instead of this.
    const engine::Weak<PopupLuckyWheel> self(this);
    auto answer = [self](bool, engine::UtcClock::TimePoint) {
        if (!self) return;
        // A wheel with nothing to draw cannot spin.
        if (self->m_buttonSpin) self->m_buttonSpin->interactable = !self->m_itemRandomList.empty();
        // SetCaptions looks at the mode again, so a free spin offered while the check was running
        // still gets its free caption.
        self->SetCaptions();
        if (self->m_textLoading) self->m_textLoading->SetActive(false);
    };
    if (root)
        root->CheckMainWheel(answer);
    else
        answer(true, engine().utc().Now());  // outside the game scene: the stored spins only
}

// Takes one spin from payment to the start of the turn. The order matters: everything that can
// refuse the spin comes before the buttons are turned off and the segment is drawn, and the prize
// is granted and saved before the animation starts.
void PopupLuckyWheel::OnClickSpin() {
    // This tests whether a segment is held, not its number, so a turn to segment 0 also blocks a
    // second spin.
    if (m_spinning) return;
    // Checked before the payment, so a wheel with nothing to draw takes no coins and uses up no
    // free spin.
    if (m_itemRandomList.empty()) {
        engine::Log::Warning("lucky wheel: no segment has a weight of 1 or more; no spin");
        return;
    }
    GameData& data = *GameData::Instance();
    // The action object below lives until this method returns, so it spans the prize's grant and
    // save as well as the price.
    Static& s = *Static::Instance();
    // The price, the spend mission and the spent free spins are one payment.
    const auto action = core::PlayerAction();
    switch (rewards::ChooseSpinPayment(m_isFreeSpin, data.FreeSpinCount(), s.s_coinCount)) {
        case rewards::SpinPayment::FreeMode:
            m_isFreeSpin = false;
            // The callback is taken out of the member before it runs, so it runs once per offer,
            // and a new offer it might set is not wiped afterwards.
            if (std::function<void()> used = std::exchange(m_onFreeSpinUsed, nullptr)) used();
            break;
        case rewards::SpinPayment::HeldSpin:
            data.SetFreeSpinCount(std::max(data.FreeSpinCount() - 1, 0));
            break;
        case rewards::SpinPayment::Coins:
            s.s_coinCount -= rewards::kSpinPrice;
            s.SaveUserData();
            // The mission counts coins spent, not spins: with a price of 500, two paid spins add
            // 1000.
            data.SetDailyMission(4, data.GetDailyMission(4) + rewards::kSpinPrice);
            data.SetFreeSpinCount(0);
            break;
        // Leaves with nothing paid or drawn and both buttons still on, so the player can spin
        // again after a visit to the shop.
        case rewards::SpinPayment::NotEnough: {
            PopupController* popups = PopupController::Instance();
            if (popups && popups->m_popupShop) popups->m_popupShop->SetActive(true);
            return;
        }
    }
    if (m_buttonSpin) m_buttonSpin->interactable = false;
    // This is the panel's close button, held off during the turn and turned on again in EndSpin.
    if (m_button) m_button->interactable = false;
    // Dereferenced without a test because the empty list was turned away at the top.
    const int segment = *rewards::Draw(m_itemRandomList, engine().random());
    // The prize is paid with the price, so a run ending mid-turn never leaves a spin paid
    // for and nothing won; the turn and the reward popup only show it.
    const WheelItem& prize = m_wheelItems[static_cast<std::size_t>(segment)];
    (void)rewards::GrantReward(prize.m_itemType, prize.m_itemCount);
    s.SaveUserData();
    // The turn is measured from the segment the last spin stopped on, so the old number must be
    // read before it is overwritten. It starts at 0, which matches a new disc with segment 0 at
    // the top.
    const int from = m_prevRandNum;
    m_prevRandNum = segment;
    m_spinning = segment;
    InitPopup();
    SetCaptions();
    const engine::Weak<PopupLuckyWheel> self(this);
    // With no disc, the completion runs at once inside this call, so m_spinning and m_prevRandNum
    // have to be set before it.
    SpinWheelDisc(m_wheel, rewards::SpinDegrees(segment, from), m_easeCurve, [self, segment] {
        if (self) self->EndSpin(segment);
    });
}

// Ends the turn and shows the prize. It grants nothing itself, since OnClickSpin has already done
// so.
void PopupLuckyWheel::EndSpin(int segment) {
    m_spinning.reset();
    if (m_buttonSpin) m_buttonSpin->interactable = true;
    if (m_button) m_button->interactable = true;
    const WheelItem& item = m_wheelItems[static_cast<std::size_t>(segment)];
    PopupController* popups = PopupController::Instance();
    PopupSpinReward* reward = popups ? PopupController::Open<PopupSpinReward>(popups->m_popupBonus) : nullptr;
    // Without a reward popup the prize is still the player's, so refreshing the counters is all
    // that remains.
    if (!reward) {
        InitPopup();
        return;
    }
    reward->m_itemDetail = RewardItem{item.m_itemType, item.m_itemCount};
    // Marks the share granted with the spin. For 200 coins, the take button then adds 0 and a
    // watched video adds 200 more. Left at 0, the take button would grant the prize a second time.
    reward->m_paidRate = 1;
    const engine::Weak<PopupLuckyWheel> self(this);
    // Runs from the reward popup's Pay, when the counters may have grown by a video's share. The
    // wheel check is asked again so that the caption shows the current free spins.
    reward->m_callback = [self] {
        if (!self) return;
        self->InitPopup();
        if (core::ObjectManager* root = core::ObjectManager::Instance())
            root->CheckMainWheel([self](bool, engine::UtcClock::TimePoint) {
                if (self) self->SetCaptions();
            });
    };
}

// The mode and the callback are stored before SetInit, which shows the free caption. Since the
// mode stays set until a spin uses it, a Start that runs after this call shows the same state.
bool OfferLinkFreeSpin(engine::GameObject* popup, std::function<void()> used) {
    PopupLuckyWheel* wheel = popup ? popup->GetComponent<PopupLuckyWheel>() : nullptr;
    if (!wheel) return false;
    wheel->m_isFreeSpin = true;
    wheel->m_onFreeSpinUsed = std::move(used);
    wheel->SetInit();
    return true;
}

void PopupLuckyWheel::OnDestroy() {
    // Gone mid-turn (a scene change): the prize was paid with the spin.
    m_spinning.reset();
    PopupCommon::OnDestroy();
}

// ---- reward popup ---------------------------------------------------------------------

void PopupSpinReward::Start() {
    PopupStart();
    if (!m_itemDetail) return;
    if (m_imageItem) m_imageItem->SetSprite(RewardSprite(m_itemDetail->m_itemType));
    if (m_textItemCount) m_textItemCount->SetText("+" + std::to_string(m_itemDetail->m_itemCount));
}

// Settles the reward once, whether the take button or the popup's destruction gets here first. The
// flag is set before anything else, so a callback that leads back here finds the work done.
void PopupSpinReward::Pay() {
    if (m_paid) return;
    m_paid = true;
    // The reward and whatever the caller marks taken (a daily mission's claim) are one save.
    const auto action = core::PlayerAction();
    PayUpTo(m_rewardRate);
    if (m_callback) {
        // Moved to a local first, so the function being run does not depend on the member. The
        // member is then cleared by hand, because a moved-from std::function is not sure to be
        // empty.
        std::function<void()> done = std::move(m_callback);
        m_callback = nullptr;
        done();
    }
}

// Brings the total paid up to `rate` shares and grants just the difference. With 300 coins and one
// share paid, rate 2 grants 300 * (2 - 1) = 300; with none paid it grants 600. A rate already
// reached does nothing, so repeated calls do not pay twice.
void PopupSpinReward::PayUpTo(int rate) {
    if (rate <= m_paidRate) return;
    // A Move5 prize is not granted here, yet its rate still advances below; the opener's callback
    // still runs from Pay.
    if (m_itemDetail && m_itemDetail->m_itemType != BonusItemType::Move5) {
        (void)rewards::GrantReward(m_itemDetail->m_itemType, m_itemDetail->m_itemCount * (rate - m_paidRate));
        Static::Instance()->SaveUserData();
    }
    m_paidRate = rate;
}

void PopupSpinReward::OnGetBonus() {
    if (m_paid) return;
    LogEvent("DailyBonus", "Click", "GetDailyBonus");
    Pay();
    Close();
}

// Offers the video that doubles the prize. m_isClickedAds is set when a video has been rewarded,
// not when the button is pressed, so a video that gave no reward can be tried again.
void PopupSpinReward::ClickedAds(engine::Button* sender) {
    if (m_isClickedAds || m_paid) return;
    LogEvent("ShowVideoAdsReward", "DailyBonus", "Click_DailyBonus");
    const engine::Weak<PopupSpinReward> self(this);
    const engine::Weak<engine::Button> button(sender);
    ShowRewardVideo([self, button](bool rewarded) {
        // The state is tested again because the popup may have closed, been paid or been doubled
        // by an earlier video while this one ran.
        if (!rewarded || !self || self->m_paid || self->m_isClickedAds) return;
        LogEvent("ShowVideoAdsReward", "DailyBonus", "Done_DailyBonus");
        CountRewardedVideo();
        self->m_isClickedAds = true;
        // When nothing has been paid yet, this is all that happens to the prize for now: Pay later
        // grants both shares together.
        self->m_rewardRate = 2;
        // A prize already paid gets its second share now, in one save, so leaving the
        // game after the video never loses it.
        if (self->m_paidRate > 0) {
            const auto action = core::PlayerAction();
            self->PayUpTo(2);
        }
        if (self->m_textItemCount && self->m_itemDetail) {
            self->m_textItemCount->SetText("+" + std::to_string(self->m_itemDetail->m_itemCount * 2));
            engine::DOPunchScale(self->m_textItemCount->transform(), {1, 1, 1}, 0.5f, 3, 1);
        }
        if (button) button->gameObject()->SetActive(false);
    });
}

// After the take button has paid, this call to Pay returns at once, so an ordinary close adds
// nothing.
void PopupSpinReward::OnDestroy() {
    // Left without the take button (a scene change): the reward is still the player's.
    Pay();
    PopupCommon::OnDestroy();
}

// ---- templates ------------------------------------------------------------------------

namespace {

// The middle key puts the disc at 86% of its turn after 55% of the time, leaving the last 14% for
// the slow end. If the keys are refused, a default curve is used.
engine::tween::Curve SpinCurve() {
    // Fast at first, a long slow roll onto the segment.
    std::optional<engine::tween::Curve> c =
        engine::tween::Curve::FromKeys({{0, 0, 0, 2.6f}, {0.55f, 0.86f, 0.7f, 0.7f}, {1, 1, 0, 0}});
    return c ? *c : engine::tween::Curve{};
}

// The disc's face at its shown size: a wedge in alternating colours under each
// segment (the segment's reward sits at its middle), a rim and a hub.
const char* WheelFace(engine::Engine& e, int segments, float radius) {
    constexpr const char* kName = "wheel_face";
    engine::SpriteTable& t = engine::Graphics::Of(e).sprites();
    if (t.Contains(kName)) return kName;
    const int size = static_cast<int>(2 * radius);
    t.Define(kName, size, size, [segments, radius](engine::PixelCanvas& c) {
        namespace sdf = engine::sdf;
        const engine::Vec2 o = c.centre();
        c.Fill(sdf::Circle(o, radius - 1), engine::Solid(look::palette::kTitleBar));
        const float inner = radius - 14;
        c.Fill(sdf::Circle(o, inner), engine::Solid(look::palette::kPanel));
        const engine::Color wedges[] = {{1.0f, 0.89f, 0.62f, 1}, {0.99f, 0.97f, 0.92f, 1}, {0.80f, 0.90f, 1.0f, 1}};
        const float step = rewards::kSegmentDegrees * 3.14159265f / 180.0f;
        for (int i = 0; i < segments; ++i) {
            // Clockwise of the top, with y down on the canvas.
            std::vector<engine::Vec2> points{o};
            // Starts half a step before the segment's own angle, so the wedge is centred on its
            // reward and segment 0 straddles the top.
            const float from = step * (static_cast<float>(i) - 0.5f);
            // Nine points, eight short chords apart, stand in for the arc; with the centre they
            // close the wedge.
            for (int k = 0; k <= 8; ++k) {
                const float a = from + step * static_cast<float>(k) / 8;
                points.push_back({o.x + inner * std::sin(a), o.y - inner * std::cos(a)});
            }
            // No two alike side by side, the last beside the first included.
            const int colour = segments % 3 == 1 && i == segments - 1 ? 1 : i % 3;
            c.Fill(sdf::Polygon(points), engine::Solid(wedges[colour]));
        }
        c.Fill(sdf::Circle(o, 30), engine::Solid(look::palette::kTitleBar));
        c.Fill(sdf::Circle(o, 22), engine::Solid(look::palette::kGold));
    });
    return kName;
}

}  // namespace

engine::tween::Curve WheelSpinCurve() { return SpinCurve(); }

// Adds the turn to the disc's present angle and animates z alone, leaving x and y as they are. The
// tween's functions hold a plain pointer to the transform, so the tween is bound to the disc's
// life.
void SpinWheelDisc(const engine::Weak<engine::GameObject>& wheel, float degrees, const engine::tween::Curve& ease,
                   std::function<void()> done) {
    if (!wheel) {
        done();
        return;
    }
    engine::GameObject& disc = *wheel;
    engine::Transform* t = &disc.transform();
    disc.engine()
        .tweens()
        .To([t] { return t->localEulerAngles().z; },
            [t](float z) {
                engine::Vec3 e = t->localEulerAngles();
                e.z = z;
                t->SetLocalEulerAngles(e);
            },
            t->localEulerAngles().z + degrees, rewards::kSpinSeconds)
        .SetEase(ease)
        .SetTarget(t, disc.Life())
        .OnComplete(std::move(done));
}

// Lays out the rewards over the painted wedges. Both use the same step angle and the same order,
// so a change to one needs the same change in the other.
engine::GameObject* BuildWheelDisc(engine::Engine& e, engine::GameObject* parent, const std::vector<WheelItem>& items,
                                   float y) {
    // A round face with each segment's reward placed i steps clockwise of the top.
    constexpr float kRadius = 250;
    engine::GameObject* disc = look::Widget(e, "Wheel", parent, {0.5f, 0.5f}, {0, y}, {2 * kRadius, 2 * kRadius});
    auto* face = disc->AddComponent<engine::Image>();
    face->SetSprite(WheelFace(e, static_cast<int>(items.size()), kRadius));
    face->raycastTarget = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const WheelItem& w = items[i];
        // Clockwise of the top by i steps: a turn of the disc by i steps brings it under the pointer.
        const float a = rewards::kSegmentDegrees * static_cast<float>(i) * 3.14159265f / 180.0f;
        // Sine gives x and cosine gives y because angles run clockwise from the top, with y up
        // here, unlike on the canvas. The reward's centre is 250 - 80 = 170 from the middle.
        const engine::Vec2 at{std::sin(a) * (kRadius - 80), std::cos(a) * (kRadius - 80)};
        engine::GameObject* seg = look::Widget(e, "Segment" + std::to_string(i), disc, {0.5f, 0.5f}, at, {110, 110});
        // Tilted back by its own angle, so it stands upright when it wins: segment 2 is tilted by
        // minus two steps, and a turn of two steps brings it to zero.
        seg->transform().SetLocalEulerAngles({0, 0, -rewards::kSegmentDegrees * static_cast<float>(i)});
        engine::GameObject* icon = look::Widget(e, "Icon", seg, {0.5f, 0.5f}, {0, 14}, {64, 64});
        auto* image = icon->AddComponent<engine::Image>();
        image->SetSprite(RewardSprite(w.m_itemType));
        image->preserveAspect = true;
        image->raycastTarget = false;
        engine::GameObject* amount = look::Widget(e, "Amount", seg, {0.5f, 0.5f}, {0, -34}, {110, 34});
        const std::string text = w.m_itemType == BonusItemType::Move5 ? "+" + std::to_string(w.m_itemCount)
                                                                      : "x" + std::to_string(w.m_itemCount);
        look::Label(e, amount, text, look::Type::Caption);
    }
    // A child of the parent rather than the disc, so it stays at the top while the disc turns.
    engine::GameObject* pointer = look::Widget(e, "Pointer", parent, {0.5f, 0.5f}, {0, y + kRadius + 6}, {60, 60});
    look::Label(e, pointer, "\u25BC", look::Type::Display, look::palette::kDanger);
    return disc;
}

// Builds the popup's widgets and hands them to the component. The segments must be set before the
// disc is built, since the disc reads its rewards from them.
void BuildPopupLuckyWheel(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupLuckyWheel>();
    look::PanelSpec spec;
    spec.title = Term("Ui_WheelTitle");
    spec.size = {660, 1000};
    look::PanelParts p = look::MakePanel(e, &root, spec);
    popup->m_button = p.close;
    const engine::Weak<PopupLuckyWheel> weak(popup);
    if (p.close)
        p.close->onClick.AddListener([weak] {
            if (weak) weak->Close();
        });
    popup->m_wheelItems = PopupLuckyWheel::ShippedSegments();
    popup->m_easeCurve = SpinCurve();

    const CounterBar counters = MakeCounterBar(e, p.body, -50);
    // The order of the chips decides which count each one shows, as InitPopup fills them by
    // position.
    for (const look::ChipParts& chip : counters.items) popup->m_itemCount.push_back(engine::Weak<engine::Text>(chip.count));
    popup->m_coinText = counters.coins.count;

    popup->m_wheel = BuildWheelDisc(e, p.body, popup->m_wheelItems, 40);

    look::ButtonParts spin =
        look::MakeButton(e, p.body, "ButtonSpin", Term("Ui_Spin"), look::ButtonStyle::Primary, {0.5f, 0}, {0, 70}, {320, 110});
    popup->m_buttonSpin = spin.button;
    spin.button->onClick.AddListener([weak] {
        if (weak) weak->OnClickSpin();
    });
    spin.label->rectTransform()->SetAnchoredPosition({0, 16});
    // The small print sits on a dark strip of its own: gold or white on the green face
    // would be too faint to read.
    engine::GameObject* strip = look::Widget(e, "PriceStrip", spin.root, {0.5f, 0}, {0, 30}, {236, 38});
    look::Box(strip, look::palette::kChip)->raycastTarget = false;
    // Left empty because SetCaptions writes its text; it shares the strip with the price, and one
    // of the two is hidden.
    engine::GameObject* caption = look::Fill(e, "TextSpin", strip, 2);
    look::Label(e, caption, "", look::Type::Caption, look::palette::kTextLight);
    popup->m_textSpin = caption;
    engine::GameObject* price = look::Fill(e, "TextCoin", strip, 2);
    look::Label(e, price, Term("Ui_SpinPrice"), look::Type::Caption, look::palette::kGold);
    popup->m_textCoin = price;
    engine::GameObject* loading = look::Widget(e, "TextLoading", p.body, {0.5f, 0}, {0, 190}, {300, 34});
    look::Label(e, loading, Term("Ui_Loading"), look::Type::Caption, look::palette::kTextMuted);
    popup->m_textLoading = loading;
}

void BuildPopupSpinReward(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupSpinReward>();
    look::PanelSpec spec;
    spec.title = Term("Ui_RewardTitle");
    spec.size = {560, 600};
    // No close button, so the popup's own controls lead out through the take button, which pays
    // first.
    spec.closeButton = false;
    look::PanelParts p = look::MakePanel(e, &root, spec);
    engine::GameObject* icon = look::Widget(e, "Item", p.body, {0.5f, 1}, {0, -60}, {160, 160});
    auto* image = icon->AddComponent<engine::Image>();
    image->SetSprite("ui_coin");
    image->preserveAspect = true;
    image->raycastTarget = false;
    popup->m_imageItem = image;
    engine::GameObject* amount = look::Widget(e, "Amount", p.body, {0.5f, 1}, {0, -240}, {400, 70});
    popup->m_textItemCount = look::Label(e, amount, "+0", look::Type::Display, look::palette::kAmount);
    const engine::Weak<PopupSpinReward> weak(popup);
    look::ButtonParts take =
        look::MakeButton(e, p.body, "ButtonTake", Term("Ui_Take"), look::ButtonStyle::Primary, {0.5f, 0}, {-130, 50}, {230, 96});
    take.button->onClick.AddListener([weak] {
        if (weak) weak->OnGetBonus();
    });
    popup->m_button = take.button;
    look::ButtonParts video =
        look::MakeButton(e, p.body, "ButtonVideo", Term("Ui_Double"), look::ButtonStyle::Video, {0.5f, 0}, {130, 50}, {230, 96});
    // The listener gets a weak handle to its own button, which ClickedAds uses to hide it after a
    // rewarded video.
    const engine::Weak<engine::Button> videoButton(video.button);
    video.button->onClick.AddListener([weak, videoButton] {
        if (weak) weak->ClickedAds(videoButton.Get());
    });
}

}  // namespace ui
