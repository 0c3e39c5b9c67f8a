/*
 * Ties the level editor's screen to the puzzle board. LinkBoard fills the board's callback tables,
 * and from then on the board reports score, moves, obstacles and camera moves through them without
 * holding the screen itself. RefreshForLevel goes the other way: it reads the board and the loaded
 * level's rules and rebuilds the tool panels, then frames the first map. Both directions share
 * m_cameraSize, which has to be worked out before a map is framed.
 */
#include "editor/CanvasEditor.h"

#include "board/MapObject.h"
#include "board/LevelFlowRules.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "editor/EditorFraming.h"
#include "editor/MessageLine.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/Look.h"

namespace editor {

using board::PuzzleManager;
using core::Static;

// Null when no engine is running, so callers have to test the result.
CanvasEditor* CanvasEditor::Find() {
    engine::Engine* e = engine::Engine::Current();
    return e ? e->FindObjectOfType<CanvasEditor>(true) : nullptr;
}

void CanvasEditor::OnEnable() {
    GameUi::OnEnable();
    SetLevel(Static::Instance()->s_selectedLevel);
}

void CanvasEditor::OnDisable() {
    GameUi::OnDisable();
    // The board it played is gone with the screen.
    m_testPlayLevel.reset();
}

void CanvasEditor::BackToLevel() {
    if (core::ObjectManager* root = core::ObjectManager::Instance()) root->BackToStageEditor();
}

void CanvasEditor::ShowMessage(const std::string& text) { MessageLine::Say(text); }

// An index outside the page list leaves the current page showing. Otherwise one page is switched
// on and the rest off: index 1 of three pages hides 0 and 2. Pages whose object is gone are
// skipped.
void CanvasEditor::ShowPage(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_pages.size()) return;
    m_page = index;
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        if (engine::GameObject* page = m_pages[i].Get()) page->SetActive(static_cast<int>(i) == index);
}

// Uses m_cameraSize for both the position and the zoom, so the size must be current before the
// call. An index without a map position changes nothing.
void CanvasEditor::FrameBoard(int index) {
    PuzzleManager* board = PuzzleManager::Instance();
    if (!board || index < 0 || static_cast<std::size_t>(index) >= board->m_mapPos.size()) return;
    MapZoomImmediate(EditorCameraPosition(board->m_mapPos[static_cast<std::size_t>(index)], m_cameraSize),
                     m_cameraSize, [] {});
}

// Does nothing while the screen is inactive or there is no board. The order matters in places:
// toggles are cleared before the ones of map 0 are loaded, and the camera size is computed before
// FrameBoard uses it.
void CanvasEditor::RefreshForLevel(bool isReset) {
    PuzzleManager* board = PuzzleManager::Instance();
    if (!board || !m_isActive) return;
    const board::MissionSetting& rules = Static::Instance()->s_missionSetting;
    SetMoveCount();
    NoneBlock();
    ResetObstacleToggles();
    // Mission data and the normal-block toggles are rebuilt for a reset alone; on other refreshes
    // they keep what they hold, which the board can set through the level links.
    if (isReset) {
        InitMissionDatas(static_cast<int>(board->m_mapObjects.size()));
        SetNormalBlockToggle(rules.m_blockTypeCount, 0, false);
    }
    const core::ObjectManager* root = core::ObjectManager::Instance();
    // Without a scene root the ads height counts as 0.
    m_cameraSize = board::CameraSizeFor(board->m_screenWidth, board->m_screenHeight, root ? root->m_adsHeight : 0);
    SetBlockType(rules.m_blockTypeCount);
    // The callback may be called after this screen is destroyed, so it holds a weak reference and
    // tests it first.
    engine::Weak<CanvasEditor> self(this);
    SetMissionDetails([self](int n) {
        if (self) self->ChangeMapCount(n);
    });
    SetBlockRatioPanel(rules.m_blockTypeCount);
    for (const auto& map : board->m_mapObjects)
        if (map && map->m_mapSelector) map->m_mapSelector->SetActive(false);
    LoadObstacleToggles(0);
    FrameBoard(0);
}

// The board may outlive this screen, so each callback captures a weak reference and does nothing,
// or returns false or 0, once the screen is gone. Calling this again replaces the earlier
// callbacks.
void CanvasEditor::LinkBoard(PuzzleManager& board) {
    const engine::Weak<CanvasEditor> self(this);
    board::BoardScreen& screen = board.m_canvasEditor;
    screen.life = Life();
    screen.isActive = [self] { return self && self->m_isActive; };
    screen.resetStarBar = [self] {
        if (self) self->ResetStarBar();
    };
    screen.setStarBar = [self](int score) {
        if (self) self->SetStarBar(score);
    };
    screen.setObstacleCount = [self](int id, int count, int mapIndex, bool setMission) {
        if (self) self->SetObstacleCount(id, count, mapIndex, setMission);
    };
    screen.refreshEditor = [self](bool isReset) {
        if (self) self->RefreshForLevel(isReset);
    };

    board::DisplayLinks& display = board.m_flow.editor;
    display.life = Life();
    // The text is a separate object that can be missing while the screen still exists, so it is
    // tested too.
    display.setMoveCount = [self](int movesLeft) {
        if (self && self->m_textMoveCount) self->m_textMoveCount->SetText(std::to_string(movesLeft));
    };
    display.initStarBar = [self](const std::vector<int>& scores) {
        if (self) self->InitStarBar(scores);
    };
    display.getStarCount = [self](int) { return self ? self->GetStarCount() : 0; };
    // The board passes a map position; EditorCameraPosition turns it into the camera's position
    // for the size given in the same call.
    display.mapZoomImmediate = [self](engine::Vec3 pos, float size) {
        if (self) self->MapZoomImmediate(EditorCameraPosition(pos, size), size, nullptr);
    };
    // This call brings no size, so the stored m_cameraSize is used.
    display.moveCameraNextMap = [self](engine::Vec3 pos, float seconds) {
        if (self) self->MoveCameraNextMap(EditorCameraPosition(pos, self->m_cameraSize), seconds);
    };
    // Ends in the same SetStarBar as the board screen's setStarBar above.
    display.setScore = [self](int score) {
        if (self) self->SetStarBar(score);
    };
    display.loadObstacleToggles = [self](int mapIndex) {
        if (self) self->LoadObstacleToggles(mapIndex);
    };

    // No life token is set for this group here, so the weak reference inside each callback is the
    // guard.
    PuzzleManager::LevelLinks& level = board.m_levelLinks;
    level.initMissionDatas = [self](int mapCount) {
        if (self) self->InitMissionDatas(mapCount);
    };
    level.setNormalBlockToggle = [self](int count, int index, bool isLoad) {
        if (self) self->SetNormalBlockToggle(count, index, isLoad);
    };
    level.resetObstacleToggles = [self] {
        if (self) self->ResetObstacleToggles();
    };
    level.setVaildMission = [self] {
        if (self) self->SetVaildMission();
    };
}

}  // namespace editor
