/*
 * Runs the settings popup, in a map and an in-level form, and the question asked before quitting.
 * Start reads the stored music and effects switches into the toggles and icons, and the click
 * handlers write them back. A toggle that is on means muted, so each value is inverted between the
 * store and the toggle. OnClose, BackToLevel and Replay share the m_left flag, which lets just one
 * of them take the popup down. The Build functions create the buttons and tie them to these
 * methods through weak references.
 */
#include "ui/PopupSetting.h"

#include "core/BgmManager.h"
#include "core/Define.h"
#include "core/FxManager.h"
#include "core/GameData.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/AdsStoreLink.h"
#include "services/GameCenterManager.h"
#include "ui/AchievementButton.h"
#include "ui/Look.h"
#include "ui/PopupController.h"
#include "ui/RewardVideo.h"
#include "ui/ScreenLink.h"
#include "ui/Terms.h"

namespace ui {

namespace {
// Stored as 1 for on and 0 for off. Start reads a missing key as 1, so both sounds are on for a
// new player.
constexpr const char* kBgmKey = "IsBgmOn";
constexpr const char* kFxKey = "IsFxOn";
}  // namespace

std::string CreditsText() {
    // Each section pairs a heading term with its names. The term strings are lookup keys, spaces
    // included, so a change here has to be matched in the term table.
    const struct {
        const char* term;
        std::vector<const char*> names;
    } sections[] = {
        {"UI_PROGRAM", {"Hana Brightwater", "Joon Ferrel"}},
        {"UI_GAME DESIGN", {"Mira Castell"}},
        {"UI_GRAPHIC DESIGN", {"Sol Arden", "Yuri Vance", "Ines Moro"}},
        {"UI_SPECIAL THANKS", {"Dae Holm", "Tamsin Reed", "Oren Pike", "Lia Sorensen", "Kit Anvar"}},
    };
    std::string out = "\n\n<size=55>" + Term("UI_CREDIT") + "</size>\n";
    for (const auto& section : sections) {
        // The leading line break sets a blank line between sections, because the line before it
        // already ends with a break. Only headings go through Term; names are added as written.
        out += "\n<color=#8d8d8d>" + Term(section.term) + "</color>\n";
        for (const char* name : section.names) out += std::string("<size=23>") + name + "</size>\n";
    }
    return out;
}

void PopupSetting::Start() {
    PopupStart();
    engine::KeyValueStore& store = engine().store();
    // A stored 1 gives an unset toggle and a visible icon; a stored 0 gives a set toggle and a
    // hidden icon.
    const bool bgmOn = store.GetInt(kBgmKey, 1) != 0;
    const bool fxOn = store.GetInt(kFxKey, 1) != 0;
    // Set without notifying, because the listeners are already attached by the template. A normal
    // set could call the click handlers, which play a click, log an event and write the store just
    // for opening the popup.
    if (m_toggleBgm) m_toggleBgm->SetIsOnWithoutNotify(!bgmOn);
    if (m_toggleFx) m_toggleFx->SetIsOnWithoutNotify(!fxOn);
    if (m_imageBgm) m_imageBgm->gameObject()->SetActive(bgmOn);
    if (m_imageFx) m_imageFx->gameObject()->SetActive(fxOn);
    // The editor button is hidden in both forms; the in-level one does not build it, so the field
    // may be empty.
    if (m_buttonEditor) m_buttonEditor->SetActive(false);
    if (m_scrollText) m_scrollText->SetText(CreditsText());
}

void PopupSetting::OnClickBgm(bool isOn) {
    PlayClick();
    // Without its icon the switch does nothing more than click: neither the store nor the music is
    // touched.
    if (!m_imageBgm) return;
    engine::KeyValueStore& store = engine().store();
    core::BgmManager* bgm = core::BgmManager::Instance();
    // isOn is the toggle's state, so true means the player has just muted the music. The stored
    // value is therefore 0 in this branch.
    if (isOn) {
        LogEvent("Setting", "Bgm", "Off");
        store.SetInt(kBgmKey, 0);
        if (bgm) bgm->StopBgm();
    } else {
        LogEvent("Setting", "Bgm", "On");
        store.SetInt(kBgmKey, 1);
        // Turning the music on again has to pick the track for the screen behind the popup: m_bgm2
        // during a level, m_bgm1 on the map. m_isInGame is set once by the template.
        if (bgm) bgm->PlayBgm(m_isInGame ? bgm->m_bgm2 : bgm->m_bgm1);
    }
    (void)store.Save();
    m_imageBgm->gameObject()->SetActive(!isOn);
}

void PopupSetting::OnClickFx(bool isOn) {
    PlayClick();  // before the switch, so switching the effects off is still heard
    if (!m_imageFx) return;
    // Nothing needs stopping here as it does for the music; the handler stores the inverted toggle
    // state and updates the icon.
    engine().store().SetInt(kFxKey, isOn ? 0 : 1);
    LogEvent("Setting", "Fx", isOn ? "Off" : "On");
    m_imageFx->gameObject()->SetActive(!isOn);
}

void PopupSetting::OnClose() {
    // A second tap, or a tap after Replay or BackToLevel, ends here, so the callback runs at most
    // once.
    if (m_left) return;
    m_left = true;
    // Runs before Close, while the popup still exists. BackToLevel and Replay do not call it, so a
    // caller cannot count on it for every way out.
    if (m_callback) m_callback();
    Close();
}

void PopupSetting::OnShowSupporters() {
    PopupController* c = PopupController::Instance();
    if (c && c->m_popupSupporters) c->m_popupSupporters->SetActive(true);
}

void PopupSetting::OnClickLeaderboard() {
    PlayClick();
    services::GameCenterManager::Instance()->ShowLeaderBoard();
}

void PopupSetting::OnOpenUrl() {
    const RootCalls& root = Link().root;
    Call(root, root.openPrivacyPolicy);
}

void PopupSetting::OnWithdrawConsent() {
    PopupController* c = PopupController::Instance();
    if (!c || !c->m_popupWithdrawConsent) return;
    // The withdrawal question is a consent screen of its own; once it has answered yes
    // it closes itself, this popup closes and the consent popup opens.
    c->m_popupWithdrawConsent->SetActive(true);
}

void PopupSetting::OnClickRestart() {
    // The acceptance is withdrawn before the splash scene loads, so that scene starts with the
    // consent already cleared.
    core::GameData::Instance()->SetIsAcceptedStipulationEU(false);
    if (services::AdsLink* ads = services::AdsLink::Find()) ads->HideBanner();
    engine().LoadScene(kSceneSplash);
}

void PopupSetting::BackToLevel() {
    const RootCalls& root = Link().root;
    // The root is tested before m_left is set. With no root there is nowhere to go, and the popup
    // must stay usable instead of being marked as left.
    if (!root.Present() || m_left) return;
    m_left = true;
    PlayClick();
    LogEvent("SettingInGame", "Click", "BackToLevel");
    Close(false);
    Call(root, root.backToLevel);
}

// Gives up the current attempt and starts again. The order is: report the result, ask for the
// interstitial, close the popup, then forward to the game.
void PopupSetting::Replay() {
    const ScreenLink& link = Link();
    if (!link.root.Present() || m_left) return;
    m_left = true;
    PlayClick();
    LogEvent("SettingInGame", "Click", "Replay");
    core::Static& s = *core::Static::Instance();
    // A reference, not a copy, so the move counts must be read before the game is sent forward and
    // the setting can change.
    const board::MissionSetting& rules = s.s_missionSetting;
    // The attempt is reported with its move count and the rest of the limit: a limit of 30 and a
    // count of 12 send 12 and 18. The score falls back to 0 when the board gives no answer.
    Call(link.root, link.root.sendResult, s.s_currentLevel, Ask<int>(link.board, link.board.score, 0), rules.m_moveCount,
         rules.m_limitMoveCount - rules.m_moveCount, std::string("REPLAY"));
    if (services::AdsLink* ads = services::AdsLink::Find()) ads->ShowInterstitialAds(services::AdPlacement::Game);
    Close(false);
    Call(link.root, link.root.forwardToGame, false);
}

void PopupExit::Exit() {
    // Reminders are the notification service's; with none here the game just quits.
    const RootCalls& root = Link().root;
    // Exactly one of the two quits runs. The engine's own request is used when there is no root or
    // its quitGame is empty.
    if (root.Present() && root.quitGame)
        root.quitGame();
    else
        engine().RequestQuit();
}

void PopupExit::MoreGame() {
    // The popup stays open behind the page, so the player comes back to the exit question.
    PlayClick();
    const RootCalls& root = Link().root;
    Call(root, root.openUrl, core::Define::MoreGameUrl);
}

// ---- templates ------------------------------------------------------------------------

namespace {

// One switch row: icon, name, and a toggle that reads "On" or "Off".
engine::Toggle* SwitchRow(engine::Engine& e, engine::GameObject* body, const std::string& name, const std::string& icon,
                          float y, engine::Image** shownWhileOn) {
    // Hangs from the top of the panel body, so y is negative. The two rows at -60 and -175 are 115
    // apart, which leaves 15 between boxes 100 high.
    engine::GameObject* row = look::Widget(e, name, body, {0.5f, 1}, {0, y}, {540, 100});
    look::Box(row, look::palette::kInset)->raycastTarget = false;
    engine::GameObject* iconGo = look::Widget(e, "Icon", row, {0, 0.5f}, {56, 0}, {70, 70});
    auto* back = iconGo->AddComponent<engine::Image>();
    back->SetSprite("ui_circle");
    back->color = look::palette::kSecondary;
    back->raycastTarget = false;
    engine::GameObject* glyph = look::Fill(e, "Glyph", iconGo, 12);
    auto* glyphImage = glyph->AddComponent<engine::Image>();
    glyphImage->SetSprite(icon);
    glyphImage->raycastTarget = false;
    *shownWhileOn = glyphImage;
    engine::GameObject* label = look::Widget(e, "Name", row, {0.5f, 0.5f}, {-40, 0}, {220, 60});
    // The row's object name also picks its label: "Music" gets the music term and any other name
    // gets the sound term. A third kind of row would need its own case here.
    look::Label(e, label, Term(name == "Music" ? "Ui_Music" : "Ui_Sound"), look::Type::Button, look::palette::kTextDark,
                engine::Alignment::MiddleLeft);
    // The toggle's "on" is the muted state, as the stored switches expect.
    engine::Toggle* toggle = look::MakeSwitch(e, row, Term("Ui_On"), Term("Ui_Off"), true, {1, 0.5f}, {-90, 0});
    return toggle;
}

}  // namespace

void BuildPopupSetting(engine::GameObject& root, bool inGame) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupSetting>();
    popup->m_isInGame = inGame;
    look::PanelSpec spec;
    spec.title = Term("Ui_Setting");
    spec.size = {640, 880};
    look::PanelParts p = look::MakePanel(e, &root, spec);
    const engine::Weak<PopupSetting> weak(popup);
    // Turns a method of the popup into a click listener that does nothing once the popup is gone.
    // It fits methods without arguments only, which is why the two toggles have listeners of their
    // own.
    auto act = [weak](void (PopupSetting::*fn)()) {
        return [weak, fn] {
            if (weak) (weak.Get()->*fn)();
        };
    };
    engine::Image* bgmImage = nullptr;
    engine::Image* fxImage = nullptr;
    engine::Toggle* bgm = SwitchRow(e, p.body, "Music", "ui_music", -60, &bgmImage);
    engine::Toggle* fx = SwitchRow(e, p.body, "Sound", "ui_sound", -175, &fxImage);
    bgm->onValueChanged.AddListener([weak](bool on) {
        if (weak) weak->OnClickBgm(on);
    });
    fx->onValueChanged.AddListener([weak](bool on) {
        if (weak) weak->OnClickFx(on);
    });
    popup->m_toggleBgm = bgm;
    popup->m_toggleFx = fx;
    popup->m_imageBgm = bgmImage;
    popup->m_imageFx = fxImage;

    const engine::Vec2 wide{460, 84};
    float y = -300;
    // Places the next full-width button and moves the shared y down by 104, the button height of
    // 84 plus a gap of 20. The four in-level buttons land at -300, -404, -508 and -612, so the
    // order of the calls is the order on screen.
    auto row = [&](const std::string& name, const std::string& term, look::ButtonStyle style, void (PopupSetting::*fn)()) {
        look::ButtonParts b = look::MakeButton(e, p.body, name, Term(term), style, {0.5f, 1}, {0, y}, wide);
        b.button->onClick.AddListener(act(fn));
        y -= 104;
        return b;
    };
    if (inGame) {
        row("ButtonReplay", "Ui_Replay", look::ButtonStyle::Primary, &PopupSetting::Replay);
        row("ButtonMap", "Ui_Map", look::ButtonStyle::Secondary, &PopupSetting::BackToLevel);
        row("ButtonCredits", "Ui_Credits", look::ButtonStyle::Secondary, &PopupSetting::OnShowSupporters);
        row("ButtonPrivacy", "Ui_Privacy", look::ButtonStyle::Secondary, &PopupSetting::OnOpenUrl);
    } else {
        row("ButtonCredits", "Ui_Credits", look::ButtonStyle::Secondary, &PopupSetting::OnShowSupporters);
        // The leaderboard and the achievements share a row, half as wide each.
        const engine::Vec2 half{(wide.x - 12) / 2, wide.y};
        // Each half is (460 - 12) / 2 = 224 wide and sits 118 from the centre, so the pair fills
        // the same 460 as the other rows with 12 between them.
        look::ButtonParts board = look::MakeButton(e, p.body, "ButtonLeaderboard", Term("Ui_Leaderboard"),
                                                   look::ButtonStyle::Secondary, {0.5f, 1}, {-(half.x + 12) / 2, y}, half);
        board.button->onClick.AddListener(act(&PopupSetting::OnClickLeaderboard));
        look::ButtonParts achievements = look::MakeButton(e, p.body, "ButtonAchievements", Term("Ui_Achievements"),
                                                          look::ButtonStyle::Secondary, {0.5f, 1}, {(half.x + 12) / 2, y}, half);
        auto* achieve = achievements.root->AddComponent<ButtonGameCenter>();
        const engine::Weak<ButtonGameCenter> button(achieve);
        achievements.button->onClick.AddListener([button] {
            if (button) button->OnShowAchievement();
        });
        // The shared row is placed without the row helper, so y has to be moved by hand or the
        // privacy button would cover it.
        y -= 104;
        row("ButtonPrivacy", "Ui_Privacy", look::ButtonStyle::Secondary, &PopupSetting::OnOpenUrl);
        look::ButtonParts withdraw =
            row("ButtonWithdrawConsent", "Ui_WithdrawConsent", look::ButtonStyle::Danger, &PopupSetting::OnWithdrawConsent);
        popup->m_buttonWithdrawConsent = withdraw.root;
        // Built as the last row, so hiding it in Start leaves no gap between the other buttons.
        look::ButtonParts editor = row("ButtonEditor", "Ui_Editor", look::ButtonStyle::Secondary, &PopupSetting::OnClose);
        popup->m_buttonEditor = editor.root;
    }
    p.close->onClick.AddListener(act(&PopupSetting::OnClose));
    popup->m_button = p.close;
}

void BuildPopupExit(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupExit>();
    look::PanelSpec spec;
    spec.title = Term("Ui_ExitTitle");
    spec.size = {600, 480};
    look::PanelParts p = look::MakePanel(e, &root, spec);
    engine::GameObject* desc = look::Widget(e, "Desc", p.body, {0.5f, 1}, {0, -70}, {520, 100});
    look::Label(e, desc, Term("Ui_ExitDesc"), look::Type::Body);
    const engine::Weak<PopupExit> weak(popup);
    // The two buttons are 240 wide and stand 130 to either side of the centre, which leaves 20
    // between them.
    look::MakeButton(e, p.body, "ButtonMoreGame", Term("Ui_MoreGame"), look::ButtonStyle::Secondary, {0.5f, 0}, {-130, 60}, {240, 96})
        .button->onClick.AddListener([weak] {
            if (weak) weak->MoreGame();
        });
    look::MakeButton(e, p.body, "ButtonExit", Term("Ui_Exit"), look::ButtonStyle::Danger, {0.5f, 0}, {130, 60}, {240, 96})
        .button->onClick.AddListener([weak] {
            if (weak) weak->Exit();
        });
    // Closing the question is the way to stay in the game; neither quit path is touched.
    p.close->onClick.AddListener([weak] {
        if (weak) weak->Close();
    });
    popup->m_button = p.close;
}

}  // namespace ui
