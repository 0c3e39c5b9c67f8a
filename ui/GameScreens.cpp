/*
 * Builds the game scene's display and popup controller and ties them to the board and the root
 * object through sets of callbacks. AddScreensToGameScene is the way in: MakeLink gives the
 * screens what they may ask of the root and the board, and LinkBoard gives the board what it may
 * ask of the display and the popups. Callbacks that capture one of these objects hold it weakly,
 * so after it is gone a call does nothing or answers false or 0. Where the board waits for a
 * popup, the callback either runs the continuation itself or returns false so that the board can
 * go on.
 */
#include "ui/GameScreens.h"

#include "board/PuzzleManager.h"
#include "core/BgmManager.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/GameUi.h"
#include "ui/PopupComplete.h"
#include "ui/PopupContinue.h"
#include "ui/PopupController.h"
#include "ui/PopupMissionGoal.h"
#include "ui/PopupNotices.h"
#include "ui/RewardVideo.h"
#include "ui/ScreenTemplates.h"
#include "ui/Terms.h"

namespace ui {

namespace {

using board::ItemType;
using board::PuzzleManager;
using core::ObjectManager;

// Returns the holder's address, so callers have two things to test: a null pointer means the
// booster has no hint popup (Shuffle, for one), and an empty holder means the popup is not there.
Holder* HintHolder(PopupController& c, ItemType item) {
    switch (item) {
        case ItemType::Hammer: return &c.m_popupItemHammer;
        case ItemType::Line: return &c.m_popupItemLine;
        case ItemType::Bomb: return &c.m_popupItemBomb;
        case ItemType::Star: return &c.m_popupItemStar;
        default: return nullptr;
    }
}

int ItemSlot(ItemType item) {  // the booster numbers of the display: 1 hammer .. 5 bomb
    switch (item) {
        case ItemType::Hammer: return 1;
        case ItemType::Line: return 2;
        case ItemType::Star: return 3;
        case ItemType::Shuffle: return 4;
        case ItemType::Bomb: return 5;
        default: return 0;
    }
}

// `board` may be null. The link then carries the root's half only, and its board callbacks stay
// empty.
ScreenLink MakeLink(ObjectManager& root, PuzzleManager* board) {
    ScreenLink link;
    // The link is stored in both the controller and the display, and its callbacks may be called
    // after the root is gone, so they capture a weak reference.
    const engine::Weak<ObjectManager> r(&root);
    link.root.life = root.Life();
    link.root.backToLevel = [r] {
        if (r) r->BackToLevel();
    };
    link.root.forwardToGame = [r](bool useBooster) {
        if (r) r->ForwardToGame(useBooster);
    };
    link.root.sendResult = [r](int level, int score, int used, int left, const std::string& status) {
        if (r) r->SendResult(level, score, used, left, status);
    };
    link.root.m_releaseMapCount = root.m_releaseMapCount;
    link.root.quitGame = [r] {
        if (r) r->engine().RequestQuit();
    };
    if (!board) return link;
    const engine::Weak<PuzzleManager> b(board);
    // This question sits in the root's half of the link but is answered by the board, so it too is
    // left empty without one.
    link.root.hasNoneTypeBlock = [b] { return b && b->HasNoneTypeBlock(); };
    link.board.life = board->Life();
    link.board.setGravityArrow = [b](bool first) {
        if (b) b->SetGravityArrow(first);
    };
    link.board.set3MoreMoveCount = [b] {
        if (b) b->Set3MoreMoveCount();
    };
    link.board.setMoveCount = [b] {
        if (b) b->SetMoveCount();
    };
    link.board.selectItem = [b](ItemType item) {
        if (b) b->SelectItem(item);
    };
    link.board.setBlockCollider = [b](bool on) {
        if (b) b->SetBlockCollider(on);
    };
    link.board.isUsingItem = [b] { return b && b->m_isUsingItem; };
    link.board.isLastPang = [b] { return b && b->m_isLastPang; };
    link.board.score = [b] { return b ? b->m_getScore : 0; };
    // Drops the flags of a turn in progress in one go. m_isLastPang is not among them and keeps
    // its value.
    link.board.clearTurnFlags = [b] {
        if (!b) return;
        b->m_isDoSomeBlocks = false;
        b->m_isDraged = false;
        b->m_isShuffling = false;
        b->m_isDraging = false;
        b->m_isUsingItem = false;
    };
    link.board.loadData = [b] {
        if (b) (void)b->LoadData();
    };
    return link;
}

// Fills four groups in turn: the board's screen, the game display, the popups and the root. The
// first three are overwritten; in the root's group only the gaps are filled.
void LinkBoard(PuzzleManager& board, CanvasGame& display, PopupController& controller, ObjectManager& root) {
    const engine::Weak<CanvasGame> d(&display);
    const engine::Weak<PopupController> c(&controller);
    board::BoardScreen& screen = board.m_canvasGame;
    screen.resetStarBar = [d] {
        if (d) d->ResetStarBar();
    };
    screen.setStarBar = [d](int score) {
        if (d) d->SetStarBar(score);
    };
    screen.setMissionCount = [d](int id, int count) {
        if (d) d->SetMissionCount(id, count);
    };
    screen.m_missionBoard = display.m_missionBoard;
    // A display without a separate parent for the mission items uses the mission board itself.
    screen.m_missionItemParent = display.m_missionItemParent ? display.m_missionItemParent : display.m_missionBoard;

    board::DisplayLinks& game = board.m_flow.game;
    game.life = display.Life();
    game.setMoveCount = [d](int movesLeft) {
        if (d && d->m_textMoveCount) d->m_textMoveCount->SetText(std::to_string(movesLeft));
    };
    game.initStarBar = [d](const std::vector<int>& scores) {
        if (d) d->InitStarBar(scores);
    };
    // The score passed in is ignored: the answer is the star count the display already keeps.
    game.getStarCount = [d](int) { return d ? d->GetStarCount() : 0; };
    // The size asked for is used only when the display has no camera; otherwise the camera's
    // current size replaces it and just the position is taken over.
    game.mapZoomImmediate = [d](engine::Vec3 pos, float size) {
        if (!d) return;
        // The display's bands above and below the board are taller than those of the
        // phone layout the level start's sizes were made for: the board camera keeps the
        // scene's own framing size, so the top band never covers the board's top row.
        if (const engine::Camera* camera = d->m_mainCamera.Get()) size = camera->orthographicSize;
        d->MapZoomImmediate(pos, size, nullptr);
    };
    game.moveCameraNextMap = [d](engine::Vec3 pos, float seconds) {
        if (d) d->MoveCameraNextMap(pos, seconds);
    };
    game.setScore = [d](int score) {
        if (d) d->SetStarBar(score);
    };
    game.initMissionParent = [d] {
        if (d) d->InitMissionParent();
    };
    game.setMission = [d](int id, const std::string& sprite, int count) {
        if (d) d->SetMission(id, sprite, count);
    };
    // The popup is opened first because Open returns the component that the following lines fill.
    // False tells the board that no result is on screen.
    game.showComplete = [d](const board::LevelResult& result) {
        if (!d) return false;
        auto* popup = PopupController::Open<PopupComplete>(d->m_popupComplete);
        if (!popup) return false;
        SetTermText(popup->m_textLevel.Get(), "Ui_Level", {std::to_string(result.level)}, "FONT3");
        if (popup->m_textScore) popup->m_textScore->SetText(std::to_string(result.score));
        popup->SetStarts(result.stars, result.newStars);
        popup->SetCoin(result.coins);
        return true;
    };
    game.showFailed = [d] { return d && PopupController::Open<PopupFailed>(d->m_popupFailed) != nullptr; };
    game.showItemHighlight = [d](ItemType item, bool shown) {
        // Slot 0 means the item has no highlight and must be turned away before the subtraction:
        // Bomb is slot 5 and uses index 4, while 0 would wrap round to a huge index.
        const int slot = ItemSlot(item);
        if (!d || slot == 0) return;
        if (engine::GameObject* blend = d->m_blendItem[static_cast<std::size_t>(slot - 1)].Get()) blend->SetActive(shown);
    };

    board::PopupLinks& popups = board.m_flow.popups;
    popups.life = controller.Life();
    // When this returns false, `closed` has not been kept and will not be run, so the caller has
    // to carry on by itself. On success the popup takes it over.
    popups.showMissionGoal = [c](const std::vector<int>& ids, const std::vector<std::string>& sprites,
                                 const std::vector<int>& quantities, std::function<void()> closed) {
        if (!c) return false;
        auto* goal = PopupController::Open<PopupMissionGoal>(c->m_popupMissionGoal);
        if (!goal) return false;
        // `ids` sets the number of missions. Shorter lists are filled up: with three ids and two
        // quantities, the third mission gets 0.
        for (std::size_t i = 0; i < ids.size(); ++i)
            goal->SetMission(ids[i], i < sprites.size() ? sprites[i] : "", i < quantities.size() ? quantities[i] : 0);
        goal->m_callback = std::move(closed);
        return true;
    };
    // Without a controller `done` runs at once, so a level does not hang waiting for a tutorial
    // that cannot appear.
    popups.showTutorial = [c](std::function<void()> done) {
        if (c)
            c->ShowTutorial(std::move(done));
        else if (done)
            done();
    };
    // The shuffle also goes on without its notice: if the popup does not open, `done` is called
    // straight away.
    popups.showShuffling = [c](std::function<void()> done) {
        auto* notice = c ? PopupController::Open<PopupShuffling>(c->m_popupSuffling) : nullptr;
        if (notice)
            notice->ShowShuffling(std::move(done));
        else if (done)
            done();
    };
    popups.showContinue = [c] { return c && PopupController::Open<PopupContinue>(c->m_popupContinue) != nullptr; };
    // Works differently from the shuffle notice: if the popup does not open, `done` is not called
    // and false is returned, which leaves the next step to the board.
    popups.showBonusTime = [c](std::function<void()> done) {
        auto* notice = c ? PopupController::Open<PopupBonusTime>(c->m_popupBonusTime) : nullptr;
        if (!notice) return false;
        notice->ShowBonusTime(std::move(done));
        return true;
    };
    popups.show5Move = [c] {
        if (c && c->m_popup5Move) c->m_popup5Move->SetActive(true);
    };
    popups.showItemHint = [c](ItemType item, bool shown) {
        Holder* h = c ? HintHolder(*c, item) : nullptr;
        if (h && *h) (*h)->SetActive(shown);
    };
    // Answers false both for boosters without a hint popup and for a holder that is empty.
    popups.isItemHintShown = [c](ItemType item) {
        Holder* h = c ? HintHolder(*c, item) : nullptr;
        return h && *h && (*h)->activeSelf();
    };
    popups.showMessage = [](const std::string& text) { ShowToast(text); };

    board::RootLinks& rootLinks = board.m_flow.root;
    // Root links that are already in place stay as they are, the lifetime handle included; it is
    // replaced only when it is no longer alive.
    if (!rootLinks.life.Alive()) rootLinks.life = root.Life();
    const engine::Weak<ObjectManager> r(&root);
    if (!rootLinks.sendResult)
        rootLinks.sendResult = [r](int level, int score, int used, int left, const std::string& status) {
            if (r) r->SendResult(level, score, used, left, status);
        };
    if (!rootLinks.showButtonRandomItem)
        rootLinks.showButtonRandomItem = [r](bool show) {
            if (r) r->ShowButtonRandomItem(show);
        };
    if (!rootLinks.hideButtonRandomItem)
        rootLinks.hideButtonRandomItem = [r] {
            engine::RectTransform* offer = r ? r->m_buttonRandomItem.Get() : nullptr;
            if (!offer) return;
            // Back off screen before the level begins; the level's own offer slides it in.
            offer->engine().tweens().Kill(offer, false);
            // Set after the tween is killed, since a slide still running would move the button
            // away from here again.
            offer->SetAnchoredPosition({-250, 62});
            offer->gameObject()->SetActive(false);
        };
    if (!rootLinks.playGameMusic)
        rootLinks.playGameMusic = [] {
            if (core::BgmManager* bgm = core::BgmManager::Instance()) bgm->PlayBgm(bgm->m_bgm2);
        };
}

}  // namespace

// Returns the display even when the controller could not be built; in that case nothing has been
// linked. The result is null when the display itself failed.
CanvasGame* AddScreensToGameScene(engine::Engine& e, ObjectManager& root, PuzzleManager* board,
                                  engine::GameObject* canvasGame, engine::GameObject* canvasPopup) {
    RegisterScreens(e);
    CanvasGame* display = BuildGameDisplay(e, canvasGame);
    PopupController* controller = BuildPopupController(e, canvasPopup);
    if (!display || !controller) return display;
    // Set before the display takes its copy in the next line, so both screens work with the same
    // callbacks.
    controller->m_link = MakeLink(root, board);
    display->m_link = controller->m_link;
    // The scene is still being built (inactive), so the board camera is looked for among
    // inactive objects too: without it the display could frame no map nor show the
    // maps of a level one after another.
    for (engine::Camera* camera : e.FindObjectsOfType<engine::Camera>(true))
        if (camera->gameObject()->tag() == "MainCamera") display->m_mainCamera = camera;
    // The display is the game screen's back target: the key takes the player to the map.
    display->m_button = display->m_mapButton;
    // The random-item button belongs to the display, but the root shows and hides it; the
    // hideButtonRandomItem callback reaches it through this reference.
    root.m_buttonRandomItem = display->m_buttonRandomItem;
    root.m_imageRandomItem = display->m_imageRandomItem;

    const engine::Weak<PopupController> c(controller);
    root.m_links.popups = controller->Life();
    // A request while the exit popup is already open is ignored.
    root.m_links.openExitPopup = [c] {
        if (c && c->m_popupExit && !c->m_popupExit->activeSelf()) c->m_popupExit->SetActive(true);
    };
    root.m_links.hideMissionComplete = [c] {
        if (c && c->m_popupCompleteMission && c->m_popupCompleteMission->activeSelf()) c->m_popupCompleteMission->SetActive(false);
    };
    // Without a board the display and the popups still work with the root's half of the link.
    if (board) LinkBoard(*board, *display, *controller, root);
    // The booster counters follow the level whenever the stored state refreshes them.
    core::Static& st = *core::Static::Instance();
    // The current link is taken out, changed in one member and put back, so whatever else was set
    // in it is kept.
    core::SceneRootLink link = st.SceneRoot();
    // The display is looked up at each call instead of being captured, so the callback holds no
    // reference to the one built here.
    link.setTextItemCount = [] { SetTextItemCount(CanvasGame::Find()); };
    st.SetSceneRoot(std::move(link));
    return display;
}

}  // namespace ui
