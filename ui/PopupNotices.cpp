/*
 * Shows short notices over a level, each built by its own Build function, which assembles the
 * objects and fills the component's weak fields. After that, Start or a Show method runs the
 * timing. The booster hint stays until it is closed, the shuffle, five-moves and bonus notices
 * close themselves, and the mission banner switches off its parent object. The moves are tweens;
 * in the five-moves and bonus notices a bare clip runs beside them and its end closes the popup,
 * so the two timings must be kept in step. Delayed callbacks hold weak references, because a
 * notice can be gone before they fire.
 */
#include "ui/PopupNotices.h"

#include "core/BgmManager.h"
#include "core/FxManager.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Fades.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Look.h"
#include "ui/ScreenLink.h"
#include "ui/Terms.h"

namespace ui {

using engine::tween::Ease;

// ---- PopupItem ------------------------------------------------------------------------

void PopupItem::Start() {
    PopupStart();
    const RootCalls& root = Link().root;
    if (root.Present() && root.adsHeight && m_bottom) {
        // Only the lower edge of the strip moves; the upper edge stays where the template put it.
        // The template leaves the lower edge at 180, so an adsHeight of 60 brings it to 120.
        engine::Vec2 offset = m_bottom->offsetMin();
        offset.y -= root.adsHeight();
        m_bottom->SetOffsetMin(offset);
    }
}

void PopupItem::ClosePopup() {
    // Closing the hint also drops the booster choice. The selection is reset before Close, so the
    // board does not keep a booster picked with no hint on screen.
    const BoardCalls& board = Link().board;
    Call(board, board.selectItem, board::ItemType::None);
    Close();
}

// ---- PopupShuffling -------------------------------------------------------------------

void PopupShuffling::ShowShuffling(std::function<void()> done) {
    // The notice is built with alpha 0 and stays unseen until this timer fires at 0.6 seconds.
    // Then it appears, done runs, and a 0.2 second fade leads to the close.
    const engine::Weak<PopupShuffling> self(this);
    engine().tweens().DelayedCall(0.6f, [self, done = std::move(done)] {
        if (self && self->m_canvasGroup) self->m_canvasGroup->alpha = 1;
        // The board's shuffle goes on even when the notice went in the meantime.
        if (done) done();
        // The callback may have destroyed this popup, so the reference is tested again after it.
        if (!self) return;
        if (engine::CanvasGroup* group = self->m_canvasGroup.Get())
            engine::FadeTo(*group, 0, 0.2f).OnComplete([self] {
                if (self) self->Close(false);
            });
        else
            self->Close(false);
    });
}

// ---- Popup5Move -----------------------------------------------------------------------

void Popup5Move::Start() {
    PopupStart();
    const engine::Weak<Popup5Move> self(this);
    // The end of the clip is what closes the notice. Without an animator callback nothing would
    // ever report that end, so the popup closes at once instead of staying on screen.
    if (core::AnimatorCallback* anim = m_animatorCallback.Get()) {
        anim->Play(kClip, [self] {
            if (self) self->Close(false);
        });
    } else {
        Close(false);
    }
}

void Popup5Move::PlaySound() {
    // Reached through the clip's "PlaySound" event rather than from Start. A missing effects
    // manager or an unset sound just leaves the notice silent.
    core::FxManager* fx = core::FxManager::Instance();
    if (fx && m_playSound) fx->PlayFx(m_playSound, 1, 0);
}

// ---- PopupBonusTime -------------------------------------------------------------------

void PopupBonusTime::ShowBonusTime(std::function<void()> done) {
    if (m_shown) return;  // the bonus runs once
    // Set before anything else happens, so a second call during the animation can neither restart
    // it nor run its own done. The flag is not cleared again in this class.
    m_shown = true;
    if (core::BgmManager* bgm = core::BgmManager::Instance()) bgm->StopBgm();
    const engine::Weak<PopupBonusTime> self(this);
    // The order matters: done starts the bonus first, then the popup closes if it is still there.
    // The callback is owned by the closure, so it does not depend on the popup's life.
    auto finish = [self, done = std::move(done)] {
        if (done) done();
        if (self) self->Close(false);
    };
    if (core::AnimatorCallback* anim = m_callback.Get())
        anim->Play(m_animationName, std::move(finish));
    else
        finish();  // without its animation the bonus still has to run
}

// ---- PopupMissionComplete -------------------------------------------------------------

void PopupMissionComplete::Start() {
    engine::RectTransform* popup = m_popup.Get();
    const engine::Weak<PopupMissionComplete> self(this);
    // Switches off the parent, not just the banner itself, so whatever object holds the banner is
    // hidden with it. A banner without a parent is left as it is.
    const auto leave = [self] {
        if (!self) return;
        if (engine::Transform* parent = self->transform().parent()) parent->gameObject().SetActive(false);
    };
    // With no panel to slide, the timer keeps the same total as the tweens below: 2.5 seconds of
    // delay plus 0.5 of sliding out makes 3.
    if (!popup) {
        engine().tweens().DelayedCall(3, leave, true);
        return;
    }
    // Both tweens are queued now. The panel slides down from 152 to 0 by 0.5 seconds, rests until
    // 2.5, and is back at 152 by 3 seconds, when leave runs.
    engine::AnchorPosYTo(*popup, 0, 0.5f).SetUpdate(true);
    engine::AnchorPosYTo(*popup, 152, 0.5f).SetDelay(2.5f).SetUpdate(true).OnComplete(leave);
}

// ---- templates ------------------------------------------------------------------------

namespace {

// A notice: a wide ribbon across the middle of the screen with one big line.
engine::GameObject* Ribbon(engine::Engine& e, engine::GameObject& root, const std::string& text, engine::Color color,
                           engine::Text** label) {
    // The popup component is added to the root before this runs, so a RectTransform may already be
    // there; it is looked up first and added only when absent. The label argument is written
    // without a test and must not be null.
    auto* rt = root.GetComponent<engine::RectTransform>();
    if (!rt) rt = root.AddComponent<engine::RectTransform>();
    rt->Stretch();
    engine::GameObject* ribbon = look::Widget(e, "Ribbon", &root, {0.5f, 0.5f}, {0, 80}, {720, 190});
    // None of the ribbon's boxes take part in hit tests, so a tap on the notice goes through to
    // what lies below.
    look::Box(ribbon, look::palette::kPanelEdge)->raycastTarget = false;
    engine::GameObject* band = look::Fill(e, "Band", ribbon, 8);
    look::Box(band, color)->raycastTarget = false;
    engine::GameObject* box = look::Fill(e, "Text", band, 16);
    *label = look::Label(e, box, text, look::Type::Display, look::palette::kTextLight);
    (*label)->gameObject()->AddComponent<engine::Shadow>()->effectDistance = {0, -4};
    return ribbon;
}

std::shared_ptr<engine::AnimatorController> ClipController(const std::string& name, float length,
                                                           std::vector<engine::AnimationEvent> events = {}) {
    // The clip holds a name, a length and events but no motion of its own, so it serves as a
    // timer. The controller has just this clip, and the name given to Play must be the one passed
    // in here.
    engine::AnimationClip clip;
    clip.name = name;
    clip.length = length;
    clip.events = std::move(events);
    return std::make_shared<engine::AnimatorController>(engine::AnimatorController::FromClips(name, {clip}));
}

}  // namespace

void BuildPopupItem(engine::GameObject& root, const std::string& titleTerm, const std::string& descTerm,
                    const std::string& sprite) {
    engine::Engine& e = root.engine();
    auto* rt = root.AddComponent<engine::RectTransform>();
    rt->Stretch();
    auto* popup = root.AddComponent<PopupItem>();
    // A card above the booster bar; the board stays free for the booster's tap.
    engine::GameObject* bottom = engine::CreateUiObject(e, "Bottom", &root);
    auto* brt = bottom->GetComponent<engine::RectTransform>();
    // The strip spans the full width of the root, since its anchors run from 0 to 1 and its width
    // delta is 0. With the pivot at the bottom it reaches from 180 to 440.
    brt->SetAnchors({0, 0}, {1, 0});
    brt->SetPivot({0.5f, 0});
    brt->SetSizeDelta({0, 260});
    brt->SetAnchoredPosition({0, 180});
    popup->m_bottom = brt;
    look::PanelSpec spec;
    spec.title = Term(titleTerm);
    spec.size = {640, 250};
    look::PanelParts card = look::MakeCard(e, bottom, "Card", spec);
    look::PlayAppear(card.panel);
    engine::GameObject* icon = look::Widget(e, "Icon", card.body, {0, 0.5f}, {40, 0}, {70, 70});
    auto* image = icon->AddComponent<engine::Image>();
    image->SetSprite(sprite);
    image->preserveAspect = true;
    image->raycastTarget = false;
    engine::GameObject* text = look::Widget(e, "Desc", card.body, {0.5f, 0.5f}, {45, 0}, {480, 90});
    look::Label(e, text, Term(descTerm), look::Type::Body);
    // The button can outlive the component, so its listener holds a weak reference. It goes
    // through ClosePopup rather than Close so that the booster choice is reset too.
    const engine::Weak<PopupItem> weak(popup);
    card.close->onClick.AddListener([weak] {
        if (weak) weak->ClosePopup();
    });
    popup->m_button = card.close;
}

void BuildPopupShuffling(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupShuffling>();
    engine::Text* label = nullptr;
    engine::GameObject* ribbon = Ribbon(e, root, Term("Ui_Shuffle"), look::palette::kSecondary, &label);
    auto* group = root.AddComponent<engine::CanvasGroup>();
    // Transparent until ShowShuffling raises the alpha; building the popup alone shows nothing.
    group->alpha = 0;
    group->blocksRaycasts = false;
    popup->m_canvasGroup = group;
    popup->m_popup = ribbon->GetComponent<engine::RectTransform>();
}

void BuildPopup5Move(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<Popup5Move>();
    engine::Text* label = nullptr;
    engine::GameObject* ribbon = Ribbon(e, root, Term("Ui_5Moves"), look::palette::kDanger, &label);
    root.AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    // "Move5": the ribbon drops in, holds, and leaves; the sound comes as it lands.
    auto* animator = root.AddComponent<engine::Animator>();
    // The length of 1.6 covers the tweens below: the ribbon grows until 0.3 seconds, starts to
    // shrink at 1.3 and is done at 1.55, just before the clip's end closes the popup.
    animator->SetController(ClipController(Popup5Move::kClip, 1.6f, {{0.25f, "PlaySound"}}));
    const engine::Weak<Popup5Move> weak(popup);
    animator->AddEventListener([weak](const engine::AnimationEvent& ev) {
        if (weak && ev.name == "PlaySound") weak->PlaySound();
    });
    popup->m_animatorCallback = root.AddComponent<core::AnimatorCallback>();
    ribbon->transform().SetLocalScale({0.2f, 0.2f, 1});
    engine::DOScale(ribbon->transform(), 1, 0.3f).SetEase(Ease::OutBack);
    engine::DOScale(ribbon->transform(), 0.2f, 0.25f).SetEase(Ease::InBack).SetDelay(1.3f);
}

void BuildPopupBonusTime(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupBonusTime>();
    engine::Text* label = nullptr;
    engine::GameObject* ribbon = Ribbon(e, root, Term("Ui_BonusTime"), look::palette::kGold, &label);
    label->color = look::palette::kPanelEdge;
    root.AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    auto* animator = root.AddComponent<engine::Animator>();
    // The clip takes its name from m_animationName at build time. Changing that field later would
    // make ShowBonusTime ask for a clip this controller does not have.
    animator->SetController(ClipController(popup->m_animationName, 1.8f));
    popup->m_callback = root.AddComponent<core::AnimatorCallback>();
    auto* rt = ribbon->GetComponent<engine::RectTransform>();
    rt->SetAnchoredPosition({-760, 80});
    // In from the left by 0.4 seconds, out to the right from 1.4 to 1.75, which fits inside the
    // 1.8 second clip. Longer tweens need a longer clip, or the popup closes during the exit.
    engine::AnchorPosXTo(*rt, 0, 0.4f).SetEase(Ease::OutBack);
    engine::AnchorPosXTo(*rt, 760, 0.35f).SetEase(Ease::InBack).SetDelay(1.4f);
}

void BuildPopupMissionComplete(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* rt = root.AddComponent<engine::RectTransform>();
    rt->Stretch();
    auto* banner = root.AddComponent<PopupMissionComplete>();
    engine::GameObject* popup = engine::CreateUiObject(e, "Popup", &root);
    auto* prt = popup->GetComponent<engine::RectTransform>();
    prt->SetAnchors({0.5f, 1}, {0.5f, 1});
    prt->SetPivot({0.5f, 1});
    prt->SetSizeDelta({660, 140});
    // Pivot and anchor are both at the top edge, so with a height of 140 an offset of 152 puts the
    // panel's lower edge 12 above the parent's top. That is the hidden position to which Start
    // returns it.
    prt->SetAnchoredPosition({0, 152});
    look::Box(popup, look::palette::kPanelEdge)->raycastTarget = false;
    engine::GameObject* face = look::Fill(e, "Face", popup, 6);
    look::Box(face, look::palette::kPrimary)->raycastTarget = false;
    engine::GameObject* text = look::Fill(e, "Text", face, 18);
    // The text starts empty; whoever shows the banner fills it through m_text.
    banner->m_text = look::Label(e, text, "", look::Type::Button, look::palette::kTextLight);
    banner->m_popup = prt;
}

}  // namespace ui
