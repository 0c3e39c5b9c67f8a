#pragma once
// The board editor's screen: the board above, and below it pages of palettes (tile,
// middle-layer, piece-obstacle and piece choices, the tile-setting tools), the goal
// panel of the current board, the level settings with their spawn-ratio rows, and the
// save controls. What a palette choice selects lives in core::Static, where the touch
// and placement tools of the board read it.
//
// Its work is split over files by concern:
//   CanvasEditor.cpp          activation, the way back, messages, the board's links
//   CanvasEditor_Settings.cpp level settings, ratio rows, the stage upload
//   CanvasEditor_TestPlay.cpp test play on the edited board
//   CanvasEditor_Palettes.cpp palettes, tile tools, particle switch (tools work)
//   CanvasEditor_Goals.cpp    goal toggles, quantity rows and the goals they make
//                             (tools work)
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/Obstacle.h"
#include "engine/Object.h"
#include "specials/BlockObstacle.h"
#include "ui/GameUi.h"

namespace engine {
class Button;
class GameObject;
class Image;
class InputField;
class Text;
class Toggle;
}  // namespace engine

namespace board {
class PuzzleManager;
}

namespace editor {

// An input row: a goal's quantity, or a colour's spawn ratio.
class InputList : public engine::Component {
public:
    int m_obstacleId = -1;  // the goal id, or the colour id of a ratio row
    engine::Weak<engine::Text> m_title;
    engine::Weak<engine::InputField> m_inputField;
};

// A goal toggle of the current board.
class ObstacleToggle : public engine::Component {
public:
    int m_obstacleId = -1;
    int m_missionCount = 0;  // the goal's quantity
    engine::Weak<engine::Image> m_obstacleImage;
    engine::Weak<engine::Toggle> m_toggle;
    // The input field of its quantity row while the toggle is on.
    engine::Weak<engine::InputField> m_inputField;
    // The quantity row shows m_missionCount.
    void SetInputField();
};

// A whole decimal number, spaces around allowed; anything else reads as 0.
int ParseWhole(const std::string& text);

class CanvasEditor : public ui::GameUi {
public:
    // The editor canvas of the scene, shown or not; null without one.
    static CanvasEditor* Find();

    // ---- templates (names in the engine's template registry)
    std::string m_btnTileObs = "Editor/ObstacleButton";
    std::string m_btnBlockObs = "Editor/ObstacleButton";
    std::string m_btnBlocks = "Editor/BlockButton";
    std::string m_inputList = "Editor/InputList";
    std::string m_obstacleToggle = "Editor/ObstacleToggle";

    // ---- containers
    engine::Weak<engine::GameObject> m_tileObsParents;
    engine::Weak<engine::GameObject> m_midTileObsParents;
    engine::Weak<engine::GameObject> m_blockObsParents;
    engine::Weak<engine::GameObject> m_normalBlockParents;
    engine::Weak<engine::GameObject> m_tileSettingParent;
    engine::Weak<engine::GameObject> m_blockRatioParents;
    engine::Weak<engine::GameObject> m_toggleParent;
    engine::Weak<engine::GameObject> m_obstacleQuantityParent;

    // ---- level settings and saving
    engine::Weak<engine::InputField> m_inputMoveCount, m_inputBlockCount, m_inputMapCount;
    engine::Weak<engine::InputField> m_inputScore1, m_inputScore2, m_inputScore3;
    engine::Weak<engine::Button> m_btnSave;
    engine::Weak<engine::GameObject> m_popupSave, m_popupLoad, m_popupError;

    // ---- the tile-setting tools and the particle switch (made with the canvas)
    engine::Weak<engine::Toggle> m_toggleStart, m_toggleEnd, m_toggleNone, m_toggleNothing, m_toggleGravity;
    engine::Weak<engine::Toggle> m_toggleNoParticle;

    // ---- pages below the board: one shown at a time, chosen by its tab
    std::vector<engine::Weak<engine::GameObject>> m_pages;
    std::vector<engine::Weak<engine::Button>> m_pageTabs;
    void ShowPage(int index);
    int m_page = 0;

    // Says on the editor's message lines what went wrong or what was done.
    static void ShowMessage(const std::string& text);

    // ---- catalogues and goal candidates
    std::vector<specials::BlockObstacle> m_blockObstacles;
    // Per board, parallel: the ids that may become goals, each one's count (a typed
    // quantity, or how many stand on the board for an obstacle) and its picture.
    std::vector<std::vector<int>> m_obstacleIds;
    std::vector<std::vector<int>> m_obstacleCounts;
    std::vector<std::vector<std::string>> m_obstacleSprites;
    bool m_isInit = false;

    // ---- palettes and tools (CanvasEditor_Palettes.cpp)
    void Init(const std::vector<board::TileObstacle>& baseTiles, const std::vector<board::TileObstacle>& tiles,
              const std::vector<board::MidTileObstacle>& midTiles,
              const std::vector<specials::BlockObstacle>& blocks);
    void SetBlockType(int count);
    void NoneBlock();
    void StartTile(bool on);
    void EndTile(bool on);
    void NoneTile(bool on);
    void NothingTile(bool on);
    void SetGravity(bool on);
    void SetNoParticle(bool on);

    // ---- goal panel (CanvasEditor_Goals.cpp)
    void InitMissionDatas(int boards);
    void ResetObstacleToggles();
    void SetObstacleToggle(int id, const std::string& sprite, int board, bool isLoad, int count);
    void SetNormalBlockToggle(int count, int board, bool isLoad);
    void LoadObstacleToggles(int board);
    void RemoveObstacleToggle(int id, int board);
    void SetMissionSetting(int board);
    void SetObstacleCount(int id, int count, int board, bool setMission);
    void SetVaildMission();
    // The board-count input's step: the level gets n boards (1 to 4).
    void ChangeMapCount(int n);

    // ---- level settings and upload (CanvasEditor_Settings.cpp)
    void SetSaveButton();
    void SetMissionDetails(std::function<void(int)> boardCount);
    void SetBlockRatioPanel(int count);
    // The save control: writes the board and uploads it as the stage being edited.
    void OnSave();
    // The first goal of board 0 (the stage list pictures it), if any.
    static std::optional<int> FirstGoalOfBoard0();

    // ---- test play on the edited board (CanvasEditor_TestPlay.cpp)
    // The level as test play found it: what a save sends while the board is played.
    struct TestPlayLevel {
        std::string text;
        std::optional<int> firstGoal;
    };
    std::optional<TestPlayLevel> m_testPlayLevel;
    bool IsTestPlaying() const { return m_testPlayLevel.has_value(); }
    void StartTestPlay();
    // Back to the level as test play found it.
    void StopTestPlay();

    // ---- screens (CanvasEditor.cpp)
    void BackToLevel();

    // Fills in what the board manager asks of the editor canvas.
    void LinkBoard(board::PuzzleManager& board);
    // Refreshes the panels around the level just reset or loaded (the board's
    // SetCanvasEditor): moves, palettes, goal panel of board 0, settings, camera.
    void RefreshForLevel(bool isReset);
    // The camera size the last refresh framed the boards with.
    float m_cameraSize = 5.67f;
    // Frames board `index` (the camera looks so the board sits above the pages).
    void FrameBoard(int index);

protected:
    void OnEnable() override;
    void OnDisable() override;

};

}  // namespace editor
