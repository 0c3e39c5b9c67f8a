/*
 * Starts a level by handing its text to the board through the shared Static, then fills the board,
 * shows map 0, resets the play state and ends with DecideOnMoves.
 */
#include "board/LevelPlay.h"

#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "core/Static.h"

namespace board {

engine::Status StartLevelPlay(PuzzleManager& board, int level, const std::string& text) {
    core::Static& st = *core::Static::Instance();
    const std::string before = st.s_saveMapData;
    const int levelBefore = st.s_currentLevel;
    // LoadData takes no arguments, so the text and level number are placed in Static first and put
    // back if it fails.
    st.s_saveMapData = text;
    st.s_currentLevel = level;
    if (engine::Status read = board.LoadData(); !read) {
        st.s_saveMapData = before;
        st.s_currentLevel = levelBefore;
        return read;
    }
    board.StopCoroutine("MovingBlock");
    board.SetBlocks();
    board.ActiveMapObjects(true);
    st.s_selectedMapIndex = 0;
    board.SetMapData(0);
    board.m_escapeBlocks.clear();
    board.m_getScore = 0;
    board.m_breakMissionCount = 0;
    board.m_isLastPang = false;
    board.m_lastEscapeBlockX = -1;
    board.m_isDoSomeBlocks = false;
    board.m_isShuffling = false;
    board.m_shuffleCount = 0;
    board.m_isDraging = false;
    board.DecideOnMoves(false);
    return engine::Status::Ok();
}

}  // namespace board
