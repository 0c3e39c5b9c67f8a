// Test play on the edited board. Playing changes the board and writes the running
// counts into the goals, so the level as test play found it is kept: a save while or
// after playing sends that, and stopping builds it again. The result never reaches the
// player's progress or the result log (the board knows it is a test play).
#include "board/PuzzleManager.h"
#include "core/Static.h"
#include "editor/CanvasEditor.h"
#include "engine/Engine.h"
#include "engine/tween/Tween.h"

namespace editor {

void CanvasEditor::StartTestPlay() {
    board::PuzzleManager* board = board::PuzzleManager::Instance();
    if (!board || !m_isActive || IsTestPlaying()) return;
    core::Static& st = *core::Static::Instance();
    if (st.s_selectedMapIndex < 0) {
        ShowMessage("Choose a board to play first");
        return;
    }
    auto started = board->StartTestGame();
    // The board wrote the level before it began; that text is the level to keep.
    m_testPlayLevel = TestPlayLevel{st.s_saveMapData, FirstGoalOfBoard0()};
    if (!started) {
        ShowMessage("The level cannot be played: " + started.error());
        StopTestPlay();
        return;
    }
    ShowMessage("Test play: Stop brings the level back as it was");
}

void CanvasEditor::StopTestPlay() {
    if (!IsTestPlaying()) return;
    board::PuzzleManager* board = board::PuzzleManager::Instance();
    const TestPlayLevel kept = *m_testPlayLevel;
    m_testPlayLevel.reset();
    if (!board) return;
    // Falls, specials and the camera of the play belong to the played board.
    engine().tweens().KillAll(false);
    board->m_isTestPlay = false;
    core::Static::Instance()->s_saveMapData = kept.text;
    if (auto loaded = board->LoadData(); !loaded) ShowMessage("The level cannot be built again: " + loaded.error());
}

}  // namespace editor
