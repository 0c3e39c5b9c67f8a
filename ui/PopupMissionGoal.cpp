/*
 * Slides the goal banner in at level start, offers extra moves for a video, and hands control on
 * when the banner has left. Start queues both the way in and a timed way out; a tap or the video's
 * answer goes through ClosePopup to bring the exit forward. Each exit ends in Leave, which uses
 * m_isClickedAds and m_isDoneAds to choose between the callback, the three-moves popup and a
 * further wait for the video. That wait shares a VideoWait between the answer and the timeout, so
 * the first to arrive acts and the other does nothing. PopupGet3Move then gives the moves to the
 * board.
 */
#include "ui/PopupMissionGoal.h"

#include "core/BgmManager.h"
#include "core/GameData.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Fades.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Look.h"
#include "ui/MissionObject.h"
#include "ui/PopupController.h"
#include "ui/RewardVideo.h"
#include "ui/Terms.h"

namespace ui {

using engine::tween::Ease;

namespace {
// The banner drops in from above the centre and leaves downwards, while the offer enters and
// leaves on the right.
constexpr float kBannerStartY = 1100;
constexpr float kBannerOutY = -1100;
constexpr float kOfferOutX = 800;

void PlayGameMusic() {
    if (core::BgmManager* bgm = core::BgmManager::Instance()) bgm->PlayBgm(bgm->m_bgm2);
}
}  // namespace

// Adds one goal to the row, so it is called once per goal. Without a parent or a template to copy,
// the goal is skipped.
void PopupMissionGoal::SetMission(int id, const std::string& sprite, int count) {
    if (!m_missionParent) return;
    engine::GameObject* copy = engine().Instantiate(m_missionObjc, m_missionParent.Get());
    if (!copy) return;
    // Resets the scale, so the copy takes its size from the row alone.
    copy->transform().SetLocalScale({1, 1, 1});
    if (auto* slot = copy->GetComponent<MissionObject>()) slot->SetMission(id, sprite, count);
}

void PopupMissionGoal::SetButtons(bool enabled) {
    if (m_buttonBanner) m_buttonBanner->interactable = enabled;
    if (m_buttonWatchAd) m_buttonWatchAd->interactable = enabled;
}

void PopupMissionGoal::Start() {
    PopupStart();
    // Holds off ClosePopup until the banner has arrived, together with the disabled buttons.
    m_isMoving = true;
    SetButtons(false);
    const bool offer = core::Static::Instance()->s_bestLevel >= 4;
    float target = 50;
    if (!offer) {
        if (m_popupGet3Move) m_popupGet3Move->gameObject()->SetActive(false);
    } else {
        // The banner rests at 220 instead of 50 to leave room for the offer below it.
        target = 220;
        if (engine::RectTransform* panel = m_popupGet3Move.Get()) {
            engine::AnchorPosXTo(*panel, 0, 0.5f).SetEase(Ease::OutBack).SetDelay(0.3f);
            // Both moves are queued at once: the offer comes in from 0.3 to 0.8 seconds and goes
            // out from 3.5 to 4.0, just before the banner starts to leave.
            engine::AnchorPosXTo(*panel, kOfferOutX, 0.5f).SetEase(Ease::InBack).SetDelay(3.5f);
        }
    }
    if (engine::RectTransform* banner = m_popup.Get()) {
        const engine::Weak<PopupMissionGoal> self(this);
        engine::AnchorPosYTo(*banner, target, 0.5f).SetEase(Ease::OutBack).OnComplete([self] {
            if (!self) return;
            self->m_isMoving = false;
            self->SetButtons(true);
        });
        // Queued together with the way in, so the delay also covers the arrival: in place at 0.5
        // seconds, leaving at 4 and gone at 4.5 unless ClosePopup steps in.
        SlideOut(4);
    }
}

// The banner stays open to taps during the delay; the lock comes with the start of the movement.
// Leave runs from the tween's completion, so a slide that is killed on the way does not finish the
// popup.
void PopupMissionGoal::SlideOut(float delay) {
    engine::RectTransform* banner = m_popup.Get();
    if (!banner) return;
    const engine::Weak<PopupMissionGoal> self(this);
    engine::AnchorPosYTo(*banner, kBannerOutY, 0.5f)
        .SetEase(Ease::InBack)
        .SetDelay(delay)
        .OnStart([self] {
            if (!self) return;
            self->m_isMoving = true;
            self->SetButtons(false);
        })
        .OnComplete([self] {
            if (self) self->Leave();
        });
}

void PopupMissionGoal::ClosePopup() {
    // Once the banner is on its way out a second request is dropped, since the running slide
    // reaches Leave anyway.
    if (m_isMoving || m_isCompleted) return;
    if (m_buttonBanner) m_buttonBanner->interactable = false;
    // Removes the timed slide queued by Start, which would otherwise move the banner alongside the
    // new one.
    if (m_popup) engine().tweens().Kill(m_popup.Get());
    float delay = 0;
    if (core::Static::Instance()->s_bestLevel >= 4) {
        if (engine::RectTransform* panel = m_popupGet3Move.Get()) {
            engine().tweens().Kill(panel);
            engine::AnchorPosXTo(*panel, kOfferOutX, 0.5f).SetEase(Ease::InBack);
        }
        // The offer leaves first and the banner follows half a second later, so the whole exit
        // takes one second with the offer and half a second without it.
        delay = 0.5f;
    }
    SlideOut(delay);
}

// m_isDoneAds is -1 while no answer is known, 0 for a video that was not completed and 1 for a
// rewarded one. No click, or a 0, runs the callback at once; a 1 opens the three-moves popup and
// does not run the callback; a click still at -1 waits.
void PopupMissionGoal::Leave() {
    if (m_isCompleted) return;
    m_isCompleted = true;
    if (m_isClickedAds && m_isDoneAds != 0) {
        if (m_isDoneAds == 1) {
            if (PopupController* c = PopupController::Instance()) PopupController::Open<PopupGet3Move>(c->m_popupGet3Move);
        } else if (m_videoWait) {
            // Still waiting for the video: its answer acts once the banner is gone, and a
            // video that never answers counts as not completed after the timeout.
            std::shared_ptr<VideoWait> wait = m_videoWait;
            std::function<void()> callback = m_callback;
            engine().tweens().DelayedCall(
                kVideoTimeout,
                [wait, callback] {
                    // If the video answered in the meantime, its own handler has already acted.
                    if (wait->answered) return;
                    wait->answered = true;
                    if (callback) callback();
                },
                true);
        }
    } else if (m_callback) {
        m_callback();
    }
    Close(false);
}

// Does not stop the banner's timed exit, so the banner may be gone before the video ends. That is
// why the answer below has two routes.
void PopupMissionGoal::OnGet3Moves() {
    if (m_isClickedAds) return;  // one offer per banner
    m_isClickedAds = true;
    m_isDoneAds = -1;
    if (m_buttonWatchAd) m_buttonWatchAd->interactable = false;
    LogEvent("ShowVideoAdsReward", "MissionGoal", "Click_Get3Moves");
    auto wait = std::make_shared<VideoWait>();
    m_videoWait = wait;
    const engine::Weak<PopupMissionGoal> self(this);
    // Copied now, since the popup may no longer exist when the answer comes; a callback set after
    // this click would not be seen by that route.
    std::function<void()> callback = m_callback;
    ShowRewardVideo([self, wait, callback](bool rewarded) {
        // An answer that comes after the 60 second timeout is dropped here, because the level has
        // already gone on without it.
        if (wait->answered) return;
        wait->answered = true;
        // With the banner still there, the answer is just recorded, and Leave acts on it after the
        // slide.
        if (self && !self->m_isCompleted) {
            self->m_isDoneAds = rewarded ? 1 : 0;
            if (rewarded) {
                LogEvent("ShowVideoAdsReward", "MissionGoal", "Done_Get3Moves");
                CountRewardedVideo();
            }
            // The result is stored before this call. If the banner is already sliding out,
            // ClosePopup returns at once and the running slide's Leave still finds the result.
            self->ClosePopup();
            return;
        }
        if (rewarded) {
            LogEvent("ShowVideoAdsReward", "MissionGoal", "Done_Get3Moves");
            CountRewardedVideo();
            // The banner has already left, so this does what Leave would have done for a rewarded
            // video.
            if (PopupController* c = PopupController::Instance()) PopupController::Open<PopupGet3Move>(c->m_popupGet3Move);
        } else if (callback) {
            callback();
        }
    });
}

// m_taken is set before anything else, so a second tap while the popup closes does not give the
// moves again. Music and tutorial come first, then the moves.
void PopupGet3Move::OnGet3Move() {
    if (m_taken) return;
    m_taken = true;
    PlayClick();
    PlayGameMusic();
    if (PopupController* c = PopupController::Instance()) c->ShowTutorial();
    const BoardCalls& board = Link().board;
    Call(board, board.set3MoreMoveCount);
    Close(false);
}

// ---- templates ----------------------------------------------------------------------

void BuildPopupMissionGoal(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    look::MakeBackdrop(&root, {0.02f, 0.03f, 0.08f, 0.45f});
    auto* popup = root.AddComponent<PopupMissionGoal>();

    look::PanelSpec spec;
    spec.title = Term("Ui_GoalTitle");
    spec.size = {620, 400};
    spec.closeButton = false;
    look::PanelParts card = look::MakeCard(e, &root, "Banner", spec);
    auto* bannerRect = card.panel->GetComponent<engine::RectTransform>();
    // Placed at its starting point above the centre; Start moves it from here.
    bannerRect->SetAnchoredPosition({0, kBannerStartY});
    popup->m_popup = bannerRect;
    // The whole banner is its button: a tap sends it off once it has settled.
    auto* hit = card.panel->GetComponent<engine::Image>();
    // The image has to receive touches for the button on the same object to be pressed.
    hit->raycastTarget = true;
    auto* bannerButton = card.panel->AddComponent<engine::Button>();
    bannerButton->targetGraphic = hit;
    const engine::Weak<PopupMissionGoal> weak(popup);
    bannerButton->onClick.AddListener([weak] {
        if (weak) weak->ClosePopup();
    });
    popup->m_buttonBanner = bannerButton;
    popup->m_button = bannerButton;

    engine::GameObject* level = look::Widget(e, "Level", card.body, {0.5f, 1}, {0, -22}, {540, 44});
    engine::Text* levelText = look::Label(e, level, "", look::Type::Body, look::palette::kTextMuted);
    SetTermText(levelText, "Ui_Level", {std::to_string(core::Static::Instance()->s_currentLevel)}, "FONT3");

    engine::GameObject* goals = look::Widget(e, "Goals", card.body, {0.5f, 0.5f}, {0, -6}, {540, 150});
    auto* row = goals->AddComponent<engine::LayoutGroup>();
    row->kind = engine::LayoutGroup::Kind::Horizontal;
    row->spacing = 24;
    row->childAlignment = engine::Alignment::MiddleCenter;
    // SetMission puts its copies under this object, and the layout group spaces them 24 apart
    // around the middle.
    popup->m_missionParent = goals;

    engine::GameObject* hint = look::Widget(e, "Hint", card.body, {0.5f, 0}, {0, 16}, {540, 34});
    look::Label(e, hint, Term("Ui_GoalHint"), look::Type::Caption, look::palette::kTextMuted);

    // The offer, below the banner, sliding in from the right.
    engine::GameObject* offer = look::Widget(e, "Get3MoveOffer", &root, {0.5f, 0.5f}, {kOfferOutX, -140}, {600, 170});
    look::Box(offer, look::palette::kPanelEdge);
    engine::GameObject* offerFace = look::Fill(e, "Face", offer, 6);
    look::Box(offerFace, look::palette::kPanel)->raycastTarget = false;
    engine::GameObject* offerText = look::Widget(e, "Text", offerFace, {0, 0.5f}, {190, 0}, {340, 130});
    look::Label(e, offerText, Term("Ui_Get3MovesOffer"), look::Type::Body, look::palette::kTextDark);
    look::ButtonParts watch =
        look::MakeButton(e, offerFace, "ButtonWatchAd", Term("Ui_Watch"), look::ButtonStyle::Video, {1, 0.5f}, {-110, 0},
                         {190, 92});
    watch.button->onClick.AddListener([weak] {
        if (weak) weak->OnGet3Moves();
    });
    popup->m_buttonWatchAd = watch.button;
    popup->m_popupGet3Move = offer->GetComponent<engine::RectTransform>();
}

void BuildPopupGet3Move(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupGet3Move>();
    look::PanelSpec spec;
    spec.title = Term("Ui_Get3MovesTitle");
    spec.size = {600, 560};
    // Without a close button, the player leaves by the button that hands over the moves.
    spec.closeButton = false;
    look::PanelParts p = look::MakePanel(e, &root, spec);
    engine::GameObject* big = look::Widget(e, "Moves", p.body, {0.5f, 1}, {0, -80}, {300, 120});
    look::Label(e, big, "+3", look::Type::Display, look::palette::kPrimary);
    engine::GameObject* desc = look::Widget(e, "Desc", p.body, {0.5f, 0.5f}, {0, -20}, {500, 100});
    look::Label(e, desc, Term("Ui_Get3MovesDesc"), look::Type::Body);
    look::ButtonParts ok =
        look::MakeButton(e, p.body, "ButtonGet3Move", Term("Ui_Get3MovesButton"), look::ButtonStyle::Primary, {0.5f, 0}, {0, 60});
    const engine::Weak<PopupGet3Move> weak(popup);
    ok.button->onClick.AddListener([weak] {
        if (weak) weak->OnGet3Move();
    });
    popup->m_button = ok.button;
}

}  // namespace ui
