#pragma once
// The board manager: owns the level's board. A level is one or more maps; each map is
// a grid of tiles and a grid of pieces under its own map object. The manager builds and
// tears the grids down, makes one map current, turns cells into positions, answers the
// cell predicates every board rule asks, draws the frame around the playable cells,
// creates pieces, binds the touch handlers, and carries the settings and the shared
// state of play. Its work is split by concern over PuzzleManager_*.cpp.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/BoardGrid.h"
#include "board/BoardRecords.h"
#include "board/BoardTypes.h"
#include "board/ItemTween.h"
#include "board/Obstacle.h"
#include "board/Tile.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Result.h"
#include "engine/tween/Ease.h"
#include "specials/BlockObstacle.h"

namespace engine {
struct Gesture;
class Animator;
class Camera;
class GameObject;
class Resources;
}  // namespace engine

namespace board {

class Block;
class MapObject;
class MissionSetting;

// A screen the board can be shown on (the game canvas or the editor canvas). The
// screens come with their own subsystems; the board asks only whether one is shown
// and resets its star bar. A link whose life reads dead counts as absent.
struct BoardScreen {
    engine::LifeRef life;
    std::function<bool()> isActive;
    std::function<void()> resetStarBar;
    std::function<void(bool isReset)> refreshEditor;  // the editor's SetCanvasEditor part

    bool Present() const { return life.Alive(); }
    bool Shown() const { return Present() && isActive && isActive(); }
};

// One goal candidate of the editor's lists: an obstacle layer, with the life of the
// tile or piece that holds it so a destroyed holder reads as absent.
struct MissionObstacleRef {
    engine::LifeRef holder;
    const Obstacle* layer = nullptr;
    bool Present() const { return holder.Alive() && layer && layer->m_isInit; }
};

class PuzzleManager : public engine::Component {
public:
    // ---- instance and global switch
    static PuzzleManager* Instance() { return _instance.Get(); }
    // Effects off: pieces, tiles and specials create no effect objects.
    static inline bool s_isNoParticle = false;
    // The rules of the loaded level (the global game state's mission settings).
    static MissionSetting& MissionRules();

    // ---- scene references and templates
    engine::Weak<engine::Camera> m_mainCamera;
    std::vector<engine::Weak<MapObject>> m_mapObjects;
    engine::Weak<engine::GameObject> m_tileParent;
    engine::Weak<engine::GameObject> m_blockParent;
    engine::Weak<engine::GameObject> m_particleParent;
    engine::Weak<engine::GameObject> m_missionParent;
    std::string m_prefabTile = "Board/Tile";
    std::string m_prefabBlock = "Board/Block";
    std::string m_prefabHammer, m_prefabLineV, m_prefabLineH, m_prefabBomb, m_prefabStar, m_prefabLineV3,
        m_prefabLineH3, m_prefabBigBomb, m_prefabBigStar, m_prefabLineEndEffect, m_prefabMakeBlock, m_starLine,
        m_mouseObjc, m_flyObjc;
    std::string m_baseTileObsObjc = "Board/BaseTileObstacle";
    std::string m_tileObsObjc = "Board/TileObstacle";
    std::string m_midTileObsObjc = "Board/MidTileObstacle";
    std::string m_blockObsObjc = "Board/BlockObstacle";
    std::string m_missionItem;
    BoardScreen m_canvasEditor;
    BoardScreen m_canvasGame;
    std::string m_lineMaterial;
    std::string m_spriteItem;
    engine::Weak<engine::Animator> m_shakeLeaves;
    ItemTween m_itemTween;
    engine::tween::Curve m_blockCurve;
    engine::tween::Curve m_blockEndCurve;
    engine::Color m_tileColor1{1, 1, 1, 1};
    engine::Color m_tileColor2{0.9f, 0.9f, 0.95f, 1};
    // The frame pieces by side (up, down, right, left) and by corner (up-right,
    // up-left, down-right, down-left), and the banner's offset: settings of the
    // game-scene root, held here until that root exists.
    std::array<std::string, 4> m_spriteOutline{"outline_up", "outline_down", "outline_right", "outline_left"};
    std::array<std::string, 4> m_spriteOutEdge{"outline_corner_ur", "outline_corner_ul", "outline_corner_dr",
                                               "outline_corner_dl"};
    std::array<std::string, 4> m_spriteInEdge{"outline_inner_ur", "outline_inner_ul", "outline_inner_dr",
                                              "outline_inner_dl"};
    Vec2 m_adsPos{};

    // ---- geometry and timings (seconds)
    float m_viewSize = 1;
    int m_boardSizeV = 9;
    int m_boardSizeH = 9;
    Vec2 m_endMovePos{0, 0.1f};
    float m_endMoveTime = 0.1f;
    float m_lineDuration = 0.06f;
    float m_lineDelay = 0, m_bombDelay = 0, m_bigBombDelay = 0, m_starDelay = 0, m_bigStarDelay = 0;
    float m_line3Delay = 1;
    float m_line3Duration = 1;
    float m_starSpreadDuration = 0.02f;
    float m_starLineDuration = 0.2f;
    float m_starLineWait = 0.7f;
    float m_starItemDelay = 0.01f;
    float m_flyDuration = 0.5f;
    float m_flyBreakDelay = 0.2f;
    float m_makeItemDuration = 0.07f;
    float m_starMakeItemDuration = 0.3f;
    float m_addNewBlockDelay = 0.07f;

    // ---- obstacle catalogues (entries by id and hit points)
    std::vector<TileObstacle> m_baseTileObstacles;
    std::vector<TileObstacle> m_tileObstacles;
    std::vector<MidTileObstacle> m_midTileObstacles;
    std::vector<specials::BlockObstacle> m_blockObstacles;

    // ---- per map (index = map index)
    std::vector<Grid<Tile>> m_mapTiles;
    std::vector<Grid<Block>> m_mapBlocks;
    std::vector<PortalLists> m_portals;
    std::vector<Vec3> m_originMapPos;
    std::vector<Vec3> m_mapPos;
    std::vector<Vec3> m_mapMovePos;
    std::vector<std::vector<int>> m_missionObstacleIds;
    std::vector<std::vector<MissionObstacleRef>> m_missionObstacles;

    // ---- the current map
    GridRef<Tile> m_tiles;
    GridRef<Block> m_blocks;
    std::vector<BaseTile> m_baseTileChecker;
    std::vector<BaseTile> m_bigBlockChecker;

    // ---- scratch state of the turn (sized once by InitData)
    std::vector<Vec2> m_makeFixedBlockData;
    int m_makeFixedBlockCount = 0;
    std::vector<Vec2> m_makeWillBreakBlockData;
    int m_makeWillBreakBlockCount = 0;
    std::vector<std::vector<int>> m_dumpBlocks;
    std::vector<std::vector<Vec2>> m_matchedBlocks;
    std::vector<engine::Weak<Block>> m_checkedBlocks;
    engine::Weak<Block> m_getCurBlock;
    std::vector<int> m_escapeBlocks;
    int m_lastEscapeBlockX = -1;

    // ---- flags and counters of play
    bool m_isDraging = false;
    bool m_isDraged = false;
    bool m_isUsingItem = false;
    ItemType m_selectedItem = ItemType::None;
    bool m_isShuffling = false;
    bool m_isDoSomeBlocks = false;
    bool m_isRunningCoroutine = false;
    bool m_isLastPang = false;
    int m_shuffleCount = 0;
    int m_comboRate = -1;
    int m_getScore = 0;
    int m_breakMissionCount = 0;
    int m_resultMoveCount = 0;
    int m_resultRemainMoveCount = 0;
    engine::Weak<engine::GameObject> m_prevTileObjc;
    int m_findTileNum = 0;
    int m_bigBlockNum = 0;

    // ---- lifecycle and binding
    // Registers (true) or unregisters the five touch handlers with the gesture layer.
    void SetTouchHandlers(bool isEnable);
    bool TouchHandlersBound() const { return m_touchBound; }
    void InitData();
    void ActiveMapObjects(bool isActive);
    void Reset();
    void RemoveAllMap();
    void DoKillAll();
    void StopAllSequences();
    // Loads the four catalogues from the game's data.
    engine::Status LoadCatalogues(const engine::Resources& resources);

    // ---- map building
    void SetTiles(int index);
    void SetBlocks();
    void SetMapData(int index);
    void BaseTileCheck();
    void PortalTileCheck();
    // A piece at the local position of transformPos, set up for cell pos; the caller
    // stores it in a grid.
    Block* MakeNewBlock(Vec2 transformPos, Vec2 pos, int blockIndex, float addDelay, bool isNew);

    // ---- positions
    Vec3 ExchangePos(Vec2 pos) const;
    Vec3 GetTilePos(Vec2 pos) const;
    Vec3 GetCurrentMapPos(int mapIndex) const;
    Vec3 GetMapPos() const;

    // ---- cells of the current map (all but IsInside expect a cell inside the board)
    Tile* TileAt(Vec2 pos) const;
    Block* BlockAt(Vec2 pos) const;
    void SetBlockAt(Vec2 pos, Block* block);
    bool IsInside(Vec2 pos) const;
    bool IsBlockFixed(Vec2 pos) const;
    bool IsNormalBlock(Vec2 pos) const;
    bool IsTileHole(Vec2 pos) const;
    bool IsTileFixed(Vec2 pos) const;
    bool IsBaseTile(Vec2 pos) const;
    bool IsEmptyBlock(Vec2 pos) const;
    // A piece stands on an active tile.
    bool IsBlock(Vec2 pos) const;
    bool IsTileBelt(Vec2 pos) const;
    bool IsBreakable(Vec2 pos) const;
    bool IsBreakableObstacle(Vec2 pos) const;
    bool IsEscapeAnyWhere(Vec2 pos) const;
    bool IsGoalTile(Vec2 pos) const;
    bool IsMoving(Vec2 pos) const;

    // ---- outline
    void SetOutLine();
    void SetOutLineEachTile(int i, int j);

    // ---- multi-cell builders
    void SetBaseTileWithDelete(int findBaseIndex, Tile* tile, int mapIndex);
    void SetBigBlockWithDelete(int bigBlockIndex, Vec2 pos, int mapIndex);

    // ---- goal candidates (the game-mode part of the editor's bookkeeping)
    void SetObstacleTileToggle(Vec2 pos, int mapIndex);
    void SetObstacleBlockToggle(Vec2 pos, int mapIndex);
    void RemoveObstacle(const Obstacle* obstacle, int obstacleId);
    void SetCanvasEditor(bool isReset);

    // ---- touch handlers (their bodies come with the tap and the editor tools)
    void OnTouchStart(const engine::Gesture& touch);
    void OnTouchUp(const engine::Gesture& touch);
    void OnDragStart(const engine::Gesture& touch);
    void OnDrag(const engine::Gesture& touch);
    void OnDragEnd(const engine::Gesture& touch);

    // ==== level file: reader and writer (board/PuzzleManager_Level.cpp) ================
    // What the level reader needs of the game-scene root and of the editor canvas, which
    // come with their own subsystems: whoever makes them fills these in (the level tools
    // fill in the root's part from the game's data).
    struct LevelLinks {
        // The game-scene root: move adjustments (entry i for level i + 1), the goal ids
        // of the line, bomb and score missions and their icons, the conveyor corners.
        std::vector<int> m_moveModifiedList;
        int m_obsLineId = 50;
        int m_obsBombId = 51;
        int m_obsScoreId = 52;
        std::string m_spriteObsLine = "block_h_line";
        std::string m_spriteObsBomb = "block_bomb";
        std::string m_spriteObsScore = "ui_star";
        std::array<std::string, 4> m_cornerBelts{"tile_belt_corner_0", "tile_belt_corner_1", "tile_belt_corner_2",
                                                 "tile_belt_corner_3"};
        // The editor canvas's panels, called only while the editor is shown.
        std::function<void(int mapCount)> initMissionDatas;
        std::function<void(int blockTypeMaxCount, int index, bool isLoad)> setNormalBlockToggle;
        std::function<void()> resetObstacleToggles;
        std::function<void()> setVaildMission;
    };
    LevelLinks m_levelLinks;

    // Builds the board and the level's rules from Static.s_saveMapData. A text that is
    // empty, does not parse or fails the level checks (board/LevelFileCheck.h) is
    // refused before anything changes: the failure names each problem, and the board,
    // the rules and everything stored stay as they were. The editor (its canvas shown)
    // reads without the move adjustment and takes the star scores as stored.
    engine::Status LoadData();
    // Writes the built maps and the rules into Static.s_saveMapData (compact JSON).
    void SaveData();
    void SetBlock(int sColorIndex, BlockType sBlockType, Vec2 pos, int mapIndex);
    void SetBlockObs(int sColorIndex, BlockType sBlockType, Vec2 pos, int findIndex, int mapIndex);
    void ChangeCornerBelt(Tile* tile1);
    // ==== end of level file =============================================================

protected:
    void Awake() override;
    void OnEnable() override { SetTouchHandlers(true); }
    void OnDisable() override { SetTouchHandlers(false); }
    void OnDestroy() override;
    void Start() override;

private:
    void DestroyMapObjects(int mapIndex);
    void RegisterGoal(int mapIndex, int id, engine::LifeRef holder, const Obstacle* layer);
    bool IsUsable(Vec2 pos) const;

    static inline engine::Weak<PuzzleManager> _instance;
    Grid<Tile> m_placeholderTiles;
    Grid<Block> m_placeholderBlocks;
    // Per map, the tiles of the last board, recycled and hidden, in cell order: the
    // next build of that map takes them up rather than making new objects.
    std::vector<std::vector<engine::Weak<Tile>>> m_spareTiles;
    bool m_touchBound = false;
    std::uint64_t m_touchListener = 0;
};

}  // namespace board
