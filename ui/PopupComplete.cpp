/*
 * Drives the result popup of a cleared level, together with the share and review popups it opens
 * and the builders of all three. SetStarts and SetCoin fill in the result; the buttons then lead
 * to the next level, a replay or the map through the scene links from Link(). Replay and map set
 * m_left, so no other way out runs after them. Next level can first be held up by the review
 * prompt, and s_currentLevel moves on only after the next map text has been read. Side popups
 * report back through callbacks or a polling coroutine that hold the result popup weakly.
 */
#include "ui/PopupComplete.h"

#include <chrono>

#include "core/GameDataStoredValues.h"
#include "core/ConfigManager.h"
#include "core/Define.h"
#include "core/FxManager.h"
#include "core/GameData.h"
#include "core/Static.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/TransformTweens.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/AdsStoreLink.h"
#include "services/GameCenterManager.h"
#include "services/NativeAds.h"
#include "ui/Look.h"
#include "ui/PopupController.h"
#include "ui/PopupGetFreeCoin.h"
#include "ui/RewardVideo.h"
#include "ui/ScreenLink.h"
#include "ui/Terms.h"

namespace ui {

namespace {

// kReviewCount rises each time the next button leads on, to a level or to the map, until it is set
// back to 0. kReviewId holds the REVIEW_POPUP_ID last answered, so a new id in the config makes
// the prompt possible again.
constexpr const char* kReviewCount = "ReviewCount";
constexpr const char* kReviewId = "ReviewId";

// Store and Config dereference without a check, so they need a running engine and a created
// ConfigManager.
engine::KeyValueStore& Store() { return engine::Engine::Current()->store(); }

core::ConfigManager& Config() { return *core::ConfigManager::Instance(); }

// The game clock of the UTC midnight after `utc`.
std::int64_t NextMidnight(engine::UtcClock::TimePoint utc) {
    // floor cuts to the start of the UTC day, so 23:59 gives a midnight one minute away and
    // exactly 00:00 gives the one 24 hours later.
    const auto day = std::chrono::floor<std::chrono::days>(utc);
    return core::Static::NowTime(day + std::chrono::days(1));
}

void ShowBannerAndInterstitial() {
    if (services::AdsLink* ads = services::AdsLink::Find()) {
        ads->ShowBanner();
        ads->ShowInterstitialAds(services::AdPlacement::Game);
    }
}

// A coin reward through the free-coin popup, paid at once in the caller's save.
void OpenFreeCoin(int coins, const std::string& place) {
    PopupController* c = PopupController::Instance();
    if (!c || !c->m_popupGetFreeCoin) return;
    PopupGetFreeCoin* popup = PopupController::Open<PopupGetFreeCoin>(c->m_popupGetFreeCoin);
    // An opened holder without a child has no popup to show the reward, so nothing is logged or
    // paid.
    if (!c->m_popupGetFreeCoin->transform().GetChild(0)) return;
    LogEvent("ShowVideoAdsReward", place, "Done_" + std::to_string(coins));
    if (popup) {
        popup->Give(coins);
        popup->m_callback = nullptr;
    }
}

}  // namespace

// ---- PopupComplete --------------------------------------------------------------------

void PopupComplete::Start() {
    PopupStart();
    // Hidden while the result is up; the ways out of this popup ask for the banner again.
    if (services::AdsLink* ads = services::AdsLink::Find()) ads->HideBanner();
    if (m_textVideoReward) m_textVideoReward->SetText(std::to_string(Config().RESULT_VIDEO_REWARD));
    const engine::Weak<PopupComplete> self(this);
    core::Static::NowUtcTime([self](bool ok, engine::UtcClock::TimePoint utc) {
        // Without a valid time the coin picture keeps the state it was built with. Otherwise it
        // shows once the stored due time has been reached.
        if (!ok || !self || !self->m_imageShareCoin) return;
        const std::int64_t due = core::GameData::ParseTime(core::GameData::Instance()->ShareTime());
        self->m_imageShareCoin->SetActive(due - core::Static::NowTime(utc) <= 0);
    });
}

void PopupComplete::SetStarts(int starCount, int getFirstStarCount) {
    // The clip names come from StarClips, which makes them for 0 to 3 stars; the name built here
    // has to match.
    if (engine::Animator* animator = m_animator.Get()) animator->Play("Popup-Complete_Stars" + std::to_string(starCount));
    // The stars land one after another; the animation's events play their sounds.
    for (std::size_t i = 0; i < m_imageStars.size(); ++i) {
        engine::Image* star = m_imageStars[i].Get();
        if (!star) continue;
        const bool lit = static_cast<int>(i) < starCount;
        star->color = lit ? look::palette::kGold : look::palette::kStarDim;
        if (lit) {
            // A lit star starts at zero size and is full size at 0.3 + 0.35 * i + 0.35 s, that is
            // at 0.65, 1.0 and 1.35 s, the moments at which the StarClips events play the sounds.
            // Changing one timing means changing the other.
            star->transform().SetLocalScale({0, 0, 1});
            engine::DOScale(star->transform(), 1, 0.35f)
                .SetEase(engine::tween::Ease::OutBack)
                .SetDelay(0.3f + 0.35f * static_cast<float>(i));
        }
    }
    core::Static& s = *core::Static::Instance();
    if (services::GameCenterManager::HasInstance())
        services::GameCenterManager::Instance()->ReportLeaderboard(core::Define::LEADER_BOARD_LEVEL, s.s_bestLevel);
    // Adds to the stored total, so calling SetStarts twice for one result would count the new
    // stars twice. Zero leaves the total and the save alone.
    if (getFirstStarCount > 0) {
        s.s_getStarCount += getFirstStarCount;
        s.SaveStarCount();
    }
    ShowGiftBoxState();
}

void PopupComplete::ShowGiftBoxState() {
    core::Static& s = *core::Static::Instance();
    if (m_textStarCount)
        m_textStarCount->SetText(std::to_string(s.s_getStarCount) + "/" + std::to_string(s.s_rewardStarCount));
    // More stars than needed also count as reached: 25/20 enables the button just as 20/20 does,
    // 19/20 does not.
    const bool reached = s.s_getStarCount >= s.s_rewardStarCount;
    if (m_buttonStarCount) m_buttonStarCount->interactable = reached;
    if (m_shine) m_shine->SetActive(reached);
    if (m_imageBox) m_imageBox->color = reached ? engine::Color{1, 1, 1, 1} : engine::Color{150 / 255.f, 150 / 255.f, 150 / 255.f, 1};
}

void PopupComplete::SetCoin(int getCoin) {
    if (m_textGetCoin) m_textGetCoin->SetText("+" + std::to_string(getCoin));
}

void PopupComplete::NextLevel() {
    PlayClick();
    if (m_left) return;
    engine::KeyValueStore& store = Store();
    const int reviewId = Config().REVIEW_POPUP_ID;
    const int reviewLevel = Config().REVIEW_POPUP_LEVEL;
    const int reviewCount = store.GetInt(kReviewCount, 0);
    // Asks once the count reaches REVIEW_POPUP_LEVEL and this REVIEW_POPUP_ID has not been
    // answered. Each answer in PopupReview stores the id or sets the count back to 0, so with a
    // level above 0 the next press gets past this test.
    if (reviewCount >= reviewLevel && store.GetInt(kReviewId, 0) != reviewId) {
        if (PopupController* c = PopupController::Instance()) {
            if (c->m_popupReview && !c->m_popupReview->activeSelf()) {
                // Keeps the native advertisement from taking touches while the review popup is in
                // front; leaving the review gives them back.
                SetNativeTouches(false);
                const engine::Weak<PopupComplete> self(this);
                if (PopupReview* review = PopupController::Open<PopupReview>(c->m_popupReview))
                    review->m_close = [self] {
                        if (self) self->SetNativeTouches(true);
                    };
                // This press only opened the prompt: the player presses next again to move on.
                return;
            }
            if (c->m_popupReview) return;  // already asking
        }
    }
    if (m_isLoading) return;
    m_isLoading = true;

    core::Static& s = *core::Static::Instance();
    core::GameData& data = *core::GameData::Instance();
    const int best = s.s_bestLevel;
    // Only odd best levels up to 29 are logged, each once, as the SendEvent key is stored with it.
    // Best level 7 with PlayDay 2 logs af_level7_2.
    if (data.IsNewUserFor3Days() && data.PlayDay() >= 1 && best <= 30 && best % 2 == 1) {
        const std::string key = "SendEvent" + std::to_string(best);
        if (store.GetInt(key, 0) == 0) {
            LogEvent("af_level" + std::to_string(best) + "_" + std::to_string(data.PlayDay()), "user", "bestLevel");
            store.SetInt(key, 1);
            (void)store.Save();
        }
    }
    const bool hadAds = services::AdsLink::Find() != nullptr;
    // Nothing after this call touches a member, as the call may have closed the popup.
    LoadNextLevel();
    if (hadAds) ShowBannerAndInterstitial();
}

void PopupComplete::LoadNextLevel() {
    const RootCalls& root = Link().root;
    if (!root.Present() || !root.hasSwitchCover) {
        // Without the scene's links nothing was started, so the flag is released and a later press
        // can try again.
        m_isLoading = false;
        return;
    }
    core::Static& s = *core::Static::Instance();
    engine::KeyValueStore& store = Store();
    const int next = s.s_currentLevel + 1;
    // The level advances only once the next level is really there: advancing first
    // left the current level pointing past the level still on the board, so a replay or
    // a result afterwards was stored under the wrong level.
    if (next > root.m_releaseMapCount) {
        // Past the last released map there is no next level: with 300 maps, finishing 300 makes
        // next 301 and leads back to the map screen. s_currentLevel stays at 300, while the review
        // count still rises.
        store.SetInt(kReviewCount, store.GetInt(kReviewCount, 0) + 1);
        (void)store.Save();
        BackToLevel();
        return;
    }
    char name[32];
    // Four digits with leading zeros: level 7 reads Maps/0007. A number above 9999 just gets
    // longer and still fits the 32 bytes.
    std::snprintf(name, sizeof name, "Maps/%04d", next);
    auto text = engine().resources().LoadText(name);
    // An empty text counts as a failed load, as it holds no level to start.
    if (!text || text.value().empty()) {
        engine::Log::Error("next level not loaded: ", text ? std::string(name) + " is empty" : text.error());
        return;  // the popup stays; replay and map still work
    }
    // From here the load has succeeded. Level, review count and map text are set before
    // forwardToGame is called, so they are in place by the time the game runs.
    s.s_currentLevel = next;
    store.SetInt(kReviewCount, store.GetInt(kReviewCount, 0) + 1);
    (void)store.Save();
    s.s_saveMapData = std::move(text).value();
    Call(root, root.forwardToGame, false);
    Close(false);
}

void PopupComplete::Replay() {
    const RootCalls& root = Link().root;
    if (!root.Present() || m_left || m_isLoading) return;
    // Set before closing, so that a second tap or another button cannot start a second way out.
    m_left = true;
    PlayClick();
    Close(false);
    // root refers to the links held by the popup controller, not by this popup, so it can still be
    // used after Close.
    Call(root, root.forwardToGame, false);
    if (services::AdsLink::Find() && !core::GameData::Instance()->IsAdsFree()) ShowBannerAndInterstitial();
}

void PopupComplete::BackToLevel() {
    const RootCalls& root = Link().root;
    // m_isLoading is not tested here: LoadNextLevel itself comes this way after the last map, with
    // that flag set.
    if (!root.Present() || m_left) return;
    m_left = true;
    if (services::AdsLink* ads = services::AdsLink::Find()) ads->ShowBanner();
    Call(root, root.backToLevel);
    Close();
}

void PopupComplete::MapReset() {
    const BoardCalls& board = Link().board;
    Call(board, board.loadData);
}

void PopupComplete::OnGetFreeCoin() {
    if (m_isWatching) return;  // one video at a time, one reward per video
    m_isWatching = true;
    // Read once at the tap, so the logged amount and the paid amount are the same even if the
    // config changes during the video.
    const int coins = Config().RESULT_VIDEO_REWARD;
    LogEvent("ShowVideoAdsReward", "Complete", "Click_" + std::to_string(coins));
    const engine::Weak<PopupComplete> self(this);
    ShowRewardVideo([self, coins](bool rewarded) {
        if (self) self->m_isWatching = false;
        if (!rewarded) return;
        // The video counted for its mission and its reward are one save.
        const auto videoAction = core::PlayerAction();
        CountRewardedVideo();
        OpenFreeCoin(coins, "Complete");
        // The reward is paid even when the popup has gone meanwhile; only this change to the
        // button needs it.
        if (self && self->m_buttonFreeCoin) self->m_buttonFreeCoin->SetActive(false);
    });
}

void PopupComplete::OnShare() {
    PopupController* c = PopupController::Instance();
    if (!c || !c->m_popupShare) return;
    // The coin picture doubles as the flag for the reward: while it is active, a share still pays.
    const bool offered = m_imageShareCoin && m_imageShareCoin->activeSelf();
    if (PopupShare* share = PopupController::Open<PopupShare>(c->m_popupShare)) {
        const engine::Weak<PopupComplete> self(this);
        share->SetCallback(offered, [self](bool done) {
            if (self) self->OnShareDone(done);
        });
    }
}

void PopupComplete::OnShareDone(bool isClickedShare) {
    // A share popup closed without a written picture leaves the reward on offer.
    if (!isClickedShare) return;
    if (m_imageShareCoin && m_imageShareCoin->activeSelf()) {
        const int coins = Config().RESULT_SHARE_REWARD;
        LogEvent("ShowVideoAdsReward", "Share", "Click_" + std::to_string(coins));
        bool stored = false;
        // The next due time and the coins are one save.
        const auto action = core::PlayerAction();
        core::Static::NowUtcTime([&stored](bool ok, engine::UtcClock::TimePoint utc) {
            if (!ok) return;
            core::GameData::Instance()->SetShareTime(std::to_string(NextMidnight(utc)));
            stored = true;
        });
        // Paid only once the next due time is stored, so a second share the same day
        // finds the reward taken.
        if (stored) OpenFreeCoin(coins, "Share");
    }
    if (m_imageShareCoin) m_imageShareCoin->SetActive(false);
}

void PopupComplete::GetReward() {
    PlayClick();
    PopupController* c = PopupController::Instance();
    if (!c || !c->m_popupStarGiftBox) return;
    // The holder's active state is the signal: it is on while the gift box is open, and the
    // coroutine below waits for it to go off.
    c->m_popupStarGiftBox->SetActive(true);
    SetNativeTouches(false);
    // The gift box spends the stars; the state is shown again once it closes (checked
    // each frame while it is open, as the gift box popup is a screen of its own).
    const engine::Weak<PopupComplete> self(this);
    const Holder box = c->m_popupStarGiftBox;
    // A watcher left from an earlier press is ended first, so only one of them runs at a time.
    StopCoroutine("GiftBoxRefresh");
    // Popup and holder are parameters, not captures, because the closure is a temporary while the
    // coroutine lives on in its own frame.
    StartCoroutine("GiftBoxRefresh", [](engine::Weak<PopupComplete> me, Holder holder) -> engine::Routine {
        while (holder && holder->activeSelf()) co_await engine::WaitFrame{};
        if (!me) co_return;
        me->SetNativeTouches(true);
        me->ShowGiftBoxState();
    }(self, box));
}

void PopupComplete::SetNativeTouches(bool enabled) {
    if (services::NativeAdObject* ad = m_nativeAdObject.Get()) ad->SetTouchEnable(enabled);
}

void PopupComplete::BuyItem(engine::GameObject* sender) {
    services::StoreLink* store = services::StoreLink::Find();
    if (!store || !Link().root.Present()) return;
    const engine::Weak<PopupComplete> self(this);
    store->BuyItem(sender, nullptr, nullptr, {}, [self](bool success, bool isNoAds) {
        if (success && isNoAds && self && self->m_buttonNoAds) self->m_buttonNoAds->SetActive(false);
    });
}

// ---- PopupShare -----------------------------------------------------------------------

void PopupShare::SetCallback(bool isShowFirst, std::function<void(bool)> callback) {
    m_isShowFirst = isShowFirst;
    m_callback = std::move(callback);
}

void PopupShare::OnShare() {
    // One capture at a time; the flag also keeps OnClose from closing the popup before the
    // coroutine has reset the buttons.
    if (m_isProcessing) return;
    PlayClick();
    m_isProcessing = true;
    if (m_button) m_button->interactable = false;
    if (m_buttonShare) m_buttonShare->SetActive(false);
    if (m_textShare) m_textShare->SetActive(true);
    StartCoroutine(
        "Share", [](engine::Weak<PopupShare> self) -> engine::Routine {
            // Waiting for the end of the frame lets the picture be taken from a finished frame.
            co_await engine::WaitEndOfFrame{};
            // The only suspension is the one above, so one check of self covers the rest of the
            // coroutine.
            if (!self) co_return;
            engine::Engine& e = self->engine();
            const std::filesystem::path dir = e.options().dataDir;
            bool written = false;
            // Without a data directory no file is written, and the share does not count.
            if (!dir.empty()) {
                const engine::Status shot = engine::Graphics::Of(e).CaptureFrame(dir / "share.png");
                written = shot.ok();
                if (!shot) engine::Log::Error("share picture not written: ", shot.error());
            }
            // The desktop has no share sheet: the player is told where the picture is,
            // with the text that goes with it.
            if (written)
                ShowToast((dir / "share.png").string() + "\n" + Term("Ui_ShareText") + "\n\nDown Link : \n" +
                          core::Define::DownLink);
            self->m_isProcessing = false;
            if (self->m_button) self->m_button->interactable = true;
            // True only when the file was written. It holds the latest attempt, so a failed second
            // share takes back an earlier success.
            self->m_isClickedShare = written;
            if (self->m_buttonShare) self->m_buttonShare->SetActive(true);
            if (self->m_textShare) self->m_textShare->SetActive(false);
        }(engine::Weak<PopupShare>(this)));
}

void PopupShare::OnClose() {
    if (m_closed || m_isProcessing) return;
    m_closed = true;
    // Reported before closing, as Close takes the popup with it; m_closed keeps the report to one.
    if (m_callback) m_callback(m_isClickedShare);
    Close();
}

// ---- PopupReview ----------------------------------------------------------------------

void PopupReview::Leave() {
    if (m_close) m_close();
    Close(false);
}

void PopupReview::OnRate() {
    const RootCalls& root = Link().root;
    Call(root, root.openUrl, core::Define::ReviewUrl);
    // Storing the current id ends the asking until the config brings another id.
    Store().SetInt(kReviewId, Config().REVIEW_POPUP_ID);
    (void)Store().Save();
    PlayClick();
    Leave();
}

void PopupReview::OnNoThanks() {
    PlayClick();
    Store().SetInt(kReviewId, Config().REVIEW_POPUP_ID);
    (void)Store().Save();
    Leave();
}

void PopupReview::OnRemindLater() {
    PlayClick();
    // Only the count goes back to 0 and the id stays unanswered, so the prompt returns once the
    // count has climbed to REVIEW_POPUP_LEVEL again.
    Store().SetInt(kReviewCount, 0);
    (void)Store().Save();
    Leave();
}

// Closing is neither yes nor no, so it counts as later. The builder ties the close button to this
// method.
void PopupReview::OnClose() { OnRemindLater(); }

// ---- CompleteStar ---------------------------------------------------------------------

namespace {
void PlayStar(const engine::ClipRef& clip) {
    core::FxManager* fx = core::FxManager::Instance();
    if (fx && clip) fx->PlayFx(clip, 1, 0);
}
}  // namespace

void CompleteStar::PlayRating1() { PlayStar(m_audioStarRating1); }
void CompleteStar::PlayRating2() { PlayStar(m_audioStarRating2); }
void CompleteStar::PlayRating3() { PlayStar(m_audioStarRating3); }

// ---- templates ------------------------------------------------------------------------

namespace {

using look::Icon;
using look::Line;

std::shared_ptr<engine::AnimatorController> StarClips() {
    std::vector<engine::AnimationClip> clips;
    for (int stars = 0; stars <= 3; ++stars) {
        engine::AnimationClip clip;
        clip.name = "Popup-Complete_Stars" + std::to_string(stars);
        // Each clip ends 0.3 s after its last star: for three stars 0.3 + 1.05 + 0.3 = 1.65 s,
        // with events at 0.65, 1.0 and 1.35 s. The clip for no stars has no events and lasts 0.6
        // s.
        clip.length = 0.3f + 0.35f * static_cast<float>(stars) + 0.3f;
        for (int i = 1; i <= stars; ++i) clip.events.push_back({0.3f + 0.35f * static_cast<float>(i), "PlayRating" + std::to_string(i)});
        clips.push_back(clip);
    }
    return std::make_shared<engine::AnimatorController>(engine::AnimatorController::FromClips("PopupComplete", clips));
}

}  // namespace

void BuildPopupComplete(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupComplete>();
    look::PanelSpec spec;
    spec.title = Term("Ui_Clear");
    spec.size = {650, 1010};
    spec.y = 125;  // up, over the native advertisement below it
    spec.closeButton = false;
    look::PanelParts p = look::MakePanel(e, &root, spec);
    popup->m_popup = p.panel->GetComponent<engine::RectTransform>();
    const engine::Weak<PopupComplete> weak(popup);
    // Turns a method into a click handler that holds the popup weakly, so a click after the popup
    // has gone does nothing.
    auto act = [weak](void (PopupComplete::*fn)()) {
        return [weak, fn] {
            if (weak) (weak.Get()->*fn)();
        };
    };

    popup->m_textLevel = Line(e, p.body, "", look::Type::Title, {0, -30}, {540, 54});

    // Stars: the middle one larger and higher.
    engine::GameObject* stars = look::Widget(e, "Stars", p.body, {0.5f, 1}, {0, -140}, {540, 150});
    const float xs[] = {-150, 0, 150}, ys[] = {-12, 10, -12}, sizes[] = {110, 140, 110};
    for (int i = 0; i < 3; ++i) {
        engine::Image* star = Icon(e, stars, "ui_star", {0.5f, 0.5f}, {xs[i], ys[i]}, sizes[i]);
        star->color = look::palette::kStarDim;
        popup->m_imageStars.push_back(star);
    }
    auto* animator = root.AddComponent<engine::Animator>();
    animator->SetController(StarClips());
    popup->m_animator = animator;
    auto* sounds = root.AddComponent<CompleteStar>();
    const engine::Weak<CompleteStar> weakSounds(sounds);
    // The events arrive by name; these three names are the ones StarClips builds from PlayRating
    // and the star's number.
    animator->AddEventListener([weakSounds](const engine::AnimationEvent& ev) {
        if (!weakSounds) return;
        if (ev.name == "PlayRating1") weakSounds->PlayRating1();
        if (ev.name == "PlayRating2") weakSounds->PlayRating2();
        if (ev.name == "PlayRating3") weakSounds->PlayRating3();
    });

    // Score and coins earned.
    Line(e, p.body, Term("Ui_Score"), look::Type::Caption, {0, -242}, {300, 34}, look::palette::kTextMuted);
    popup->m_textScore = Line(e, p.body, "0", look::Type::Title, {0, -284}, {400, 50});
    engine::GameObject* coinRow = look::Widget(e, "Coins", p.body, {0.5f, 1}, {0, -350}, {200, 60});
    Icon(e, coinRow, "ui_coin", {0, 0.5f}, {30, 0}, 54);
    engine::GameObject* coinText = look::Widget(e, "Text", coinRow, {0, 0.5f}, {120, 0}, {130, 56});
    popup->m_textGetCoin = look::Label(e, coinText, "+0", look::Type::Title, look::palette::kGold);
    popup->m_textGetCoin->gameObject()->AddComponent<engine::Shadow>()->effectDistance = {0, -2};

    // Gift box progress.
    engine::GameObject* gift = look::Widget(e, "GiftBox", p.body, {0.5f, 1}, {0, -462}, {560, 130});
    look::Box(gift, look::palette::kInset)->raycastTarget = false;
    // Same centre as the box and 28 larger, so a 14-unit glow shows around it.
    engine::Image* shine = Icon(e, gift, "ui_star", {0, 0.5f}, {80, 0}, 124);
    shine->color = {1, 0.9f, 0.4f, 0.6f};
    popup->m_shine = shine->gameObject();
    popup->m_imageBox = Icon(e, gift, "ui_gift", {0, 0.5f}, {80, 0}, 96);
    engine::GameObject* starText = look::Widget(e, "StarCount", gift, {0.5f, 0.5f}, {-20, 0}, {170, 60});
    popup->m_textStarCount = look::Label(e, starText, "0/0", look::Type::Button);
    look::ButtonParts open =
        look::MakeButton(e, gift, "ButtonStarCount", Term("Ui_StarBox"), look::ButtonStyle::Primary, {1, 0.5f}, {-92, 4}, {160, 80});
    open.button->onClick.AddListener(act(&PopupComplete::GetReward));
    popup->m_buttonStarCount = open.button;

    // Coins for a video, coins for sharing.
    look::ButtonParts video =
        look::MakeButton(e, p.body, "ButtonFreeCoin", Term("Ui_VideoCoin"), look::ButtonStyle::Video, {0.5f, 1}, {-140, -600}, {290, 96});
    video.label->rectTransform()->SetOffsetMax({-60, 0});
    engine::GameObject* reward = look::Widget(e, "Reward", video.face->gameObject(), {1, 0.5f}, {-38, 0}, {64, 64});
    Icon(e, reward, "ui_coin", {0.5f, 1}, {0, -16}, 34);
    engine::GameObject* rewardText = look::Widget(e, "Amount", reward, {0.5f, 0}, {0, 12}, {64, 26});
    popup->m_textVideoReward = look::Label(e, rewardText, "0", look::Type::Caption, look::palette::kTextLight);
    video.button->onClick.AddListener(act(&PopupComplete::OnGetFreeCoin));
    popup->m_buttonFreeCoin = video.root;
    look::ButtonParts share =
        look::MakeButton(e, p.body, "ButtonShare", Term("Ui_Share"), look::ButtonStyle::Secondary, {0.5f, 1}, {160, -600}, {250, 96});
    share.button->onClick.AddListener(act(&PopupComplete::OnShare));
    engine::Image* shareCoin = Icon(e, share.root, "ui_coin", {1, 1}, {-8, -8}, 44);
    // Start shows or hides it by the share due time, and OnShare and OnShareDone read it as the
    // offer flag.
    popup->m_imageShareCoin = shareCoin->gameObject();

    // Leaving: map, replay, next.
    look::ButtonParts map =
        look::MakeButton(e, p.body, "ButtonMap", Term("Ui_Map"), look::ButtonStyle::Secondary, {0.5f, 0}, {-205, 60}, {170, 96});
    map.button->onClick.AddListener(act(&PopupComplete::BackToLevel));
    look::ButtonParts replay =
        look::MakeButton(e, p.body, "ButtonReplay", Term("Ui_Replay"), look::ButtonStyle::Secondary, {0.5f, 0}, {-15, 60}, {190, 96});
    replay.button->onClick.AddListener(act(&PopupComplete::Replay));
    look::ButtonParts next =
        look::MakeButton(e, p.body, "ButtonNext", Term("Ui_NextLevel"), look::ButtonStyle::Primary, {0.5f, 0}, {185, 60}, {190, 96});
    next.button->onClick.AddListener(act(&PopupComplete::NextLevel));
    popup->m_button = map.button;  // the back key goes back to the map

    // Kept so that SetNativeTouches can switch its touches while another popup is in front.
    popup->m_nativeAdObject = services::MakeNativeAdCard(e, &root, {0.5f, 0}, {0, 130}, {600, 240});
}

void BuildPopupShare(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupShare>();
    look::PanelSpec spec;
    spec.title = Term("Ui_ShareTitle");
    spec.size = {600, 520};
    look::PanelParts p = look::MakePanel(e, &root, spec);
    Line(e, p.body, Term("Ui_ShareDesc"), look::Type::Body, {0, -90}, {520, 130});
    const engine::Weak<PopupShare> weak(popup);
    look::ButtonParts share =
        look::MakeButton(e, p.body, "ButtonShare", Term("Ui_Share"), look::ButtonStyle::Primary, {0.5f, 0}, {0, 60});
    share.button->onClick.AddListener([weak] {
        if (weak) weak->OnShare();
    });
    popup->m_buttonShare = share.root;
    engine::Text* preparing = Line(e, p.body, Term("Ui_SharePreparing"), look::Type::Body, {0, -260}, {500, 60},
                                   look::palette::kTextMuted);
    // The text sits inside a widget of its own, and the popup shows and hides that whole widget.
    popup->m_textShare = &preparing->transform().parent()->gameObject();
    popup->m_textShare->SetActive(false);
    p.close->onClick.AddListener([weak] {
        if (weak) weak->OnClose();
    });
    popup->m_button = p.close;
}

void BuildPopupReview(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupReview>();
    look::PanelSpec spec;
    spec.title = Term("Ui_ReviewTitle");
    spec.size = {620, 640};
    look::PanelParts p = look::MakePanel(e, &root, spec);
    engine::GameObject* stars = look::Widget(e, "Stars", p.body, {0.5f, 1}, {0, -60}, {360, 90});
    // Five stars 70 apart and centred: x runs from -140 to 140.
    for (int i = 0; i < 5; ++i) Icon(e, stars, "ui_star", {0.5f, 0.5f}, {-140.0f + 70.0f * i, 0}, 64)->color = look::palette::kGold;
    Line(e, p.body, Term("Ui_ReviewDesc"), look::Type::Body, {0, -170}, {520, 90});
    const engine::Weak<PopupReview> weak(popup);
    auto act = [weak](void (PopupReview::*fn)()) {
        return [weak, fn] {
            if (weak) (weak.Get()->*fn)();
        };
    };
    look::MakeButton(e, p.body, "ButtonRate", Term("Ui_Rate"), look::ButtonStyle::Primary, {0.5f, 0}, {0, 170}, {360, 96})
        .button->onClick.AddListener(act(&PopupReview::OnRate));
    look::MakeButton(e, p.body, "ButtonLater", Term("Ui_Later"), look::ButtonStyle::Secondary, {0.5f, 0}, {-130, 56}, {240, 88})
        .button->onClick.AddListener(act(&PopupReview::OnRemindLater));
    look::MakeButton(e, p.body, "ButtonNoThanks", Term("Ui_NoThanks"), look::ButtonStyle::Danger, {0.5f, 0}, {130, 56}, {240, 88})
        .button->onClick.AddListener(act(&PopupReview::OnNoThanks));
    p.close->onClick.AddListener(act(&PopupReview::OnClose));
    popup->m_button = p.close;
}

}  // namespace ui
