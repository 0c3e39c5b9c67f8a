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
#include <map>
#include <string>
#include <vector>

#include "board/BoardGrid.h"
#include "board/BoardRecords.h"
#include "board/BoardTypes.h"
#include "board/ItemTween.h"
#include "board/LevelFlowLinks.h"
#include "board/LevelFlowRules.h"
#include "board/Obstacle.h"
#include "board/Tile.h"
#include "clearing/FallRules.h"
#include "clearing/GroupRules.h"
#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Object.h"
#include "engine/Result.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "specials/BlockObstacle.h"

namespace engine {
struct Gesture;
class Animator;
class Camera;
class GameObject;
class Resources;
}  // namespace engine

namespace editor {
struct Preview;
}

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
    // The mission display: the star bar from the level score, a goal's shown count
    // (the game canvas), or a goal row's count on a map (the editor canvas).
    std::function<void(int score)> setStarBar;
    std::function<void(int obsId, int count)> setMissionCount;
    std::function<void(int obsId, int count, int mapIndex, bool setMission)> setObstacleCount;
    // The editor's goal toggles: a new candidate's toggle, and a candidate gone.
    std::function<void(int obsId, const std::string& sprite, int mapIndex, bool isLoad, int count)>
        setObstacleToggle;
    std::function<void(int obsId, int mapIndex)> removeObstacleToggle;
    // A line to the level designer (why a tool did nothing).
    std::function<void(const std::string& text)> showMessage;
    // The transform whose children are the mission slots; absent: no icon flies.
    engine::Weak<engine::GameObject> m_missionBoard;
    engine::Weak<engine::GameObject> m_missionItemParent;

    bool Present() const { return life.Alive(); }
    bool Shown() const { return Present() && isActive && isActive(); }
};

// Where the camera stands to show every built board at once.
struct OverviewFrame {
    Vec3 position{};
    float size = 0;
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
    // The flying item image of the random item piece (hidden when idle).
    engine::Weak<engine::GameObject> m_spriteItemObject;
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
    float m_adsHeight = 0;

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
    // Pieces of a map are drawn only over its cells, so those that enter from beyond
    // the board's edge appear as they reach it.
    void ClipBlocksToTiles(int index);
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
    // Removes the multi-cell boxes of those group numbers on the current map, whole.
    void RemoveBigBlockGroups(std::vector<int> groups, int mapIndex);

    // ---- goal candidates: per map, the obstacle ids that may become goals and the
    // layers counted for them; while the editor is shown its goal toggles follow.
    // Registers the tile's first present layer, or `placed` (one of the tile's layers)
    // when given: a layer put under another one must count, not the one above it. A
    // layer already counted is not counted again.
    void SetObstacleTileToggle(Vec2 pos, int mapIndex, const Obstacle* placed = nullptr);
    void SetObstacleBlockToggle(Vec2 pos, int mapIndex);
    // Unregisters one removed layer (its m_isInit already cleared) on the current map.
    void RemoveObstacle(const Obstacle* obstacle, int obstacleId);
    // Unregisters one removed goal piece of that template id on the current map.
    void RemoveGoalObstacle(int obstacleId);
    // How much of goal `obstacleId` map `mapIndex` holds: the counted layers' share, or
    // for a paint obstacle the playable tiles of the current map still unpainted.
    int GoalObstacleCount(int mapIndex, int obstacleId) const;
    void SetCanvasEditor(bool isReset);
    // Puts the board into editor mode with a new level's rules and an empty board
    // (editor/PuzzleManager_Editor.cpp); nothing unless the editor canvas is shown.
    void SetEditor();

    // ---- touch handlers: start and drag highlight a group (clearing/), the release
    // is offered to the boosters first (specials/), the drag start and end belong to
    // the editor's tools
    void OnTouchStart(const engine::Gesture& touch);
    void OnTouchUp(const engine::Gesture& touch);
    void OnDragStart(const engine::Gesture& touch);
    void OnDrag(const engine::Gesture& touch);
    void OnDragEnd(const engine::Gesture& touch);

    // ==== the tap (clearing/PuzzleManager_Tap.cpp) ======================================
    void BlockTouchDown(const engine::Gesture& touch);
    void BlockTouchUp(const engine::Gesture& touch);
    bool IsSameBlock(Vec2 pos, int index) const;
    static BlockType MixBlockType(BlockType type1, BlockType type2) { return clearing::MixBlockType(type1, type2); }
    // The one-colour search over m_dumpBlocks (marks left in it).
    std::vector<Vec2> SameBlockCount(Vec2 pos);
    // The group rules' picture of the current map.
    clearing::GroupBoard MakeGroupBoard() const;

    // ==== the break pass (clearing/PuzzleManager_Break.cpp) =============================
    // Fires, clears and builds what the move marked; the seconds the turn waits.
    float DeleteBlocks(bool isFirst);
    void BreakBlock(Vec2 pos);
    void BreakSideBlock(Vec2 pos, float delay, bool noCheckSidBlock);
    bool IsBlockOverImage(Vec2 pos) const;
    bool IsShouldBreakMatch(Vec2 pos) const;
    bool IsChangeBlock(Vec2 pos) const;
    bool IsShouldBreakSide(Vec2 pos) const;
    // A broken piece leaves its cell (a big block: every cell, with its box's burst),
    // unless the cell holds another piece than `expected` by now (null: any).
    void ClearBrokenCell(Vec2 pos, Block* expected);

    // ==== falls (clearing/PuzzleManager_Fall.cpp) =======================================
    // The fall rules' picture of the current map, with its fixed and break lists.
    clearing::FallBoard MakeFallBoard() const;
    void MakeFallBoard(clearing::FallBoard& into) const;
    // The portal exits of the current map with the entrance each one is fed by.
    std::vector<clearing::PortalLink> PortalLinks() const;
    // The settle test: true while something can still be spawned, passed or moved.
    bool IsAddNewBlock(const std::vector<engine::Weak<Tile>>& startTiles);
    // Plans every loose piece and big block; true when a path was planned.
    bool RePlaceBlock(bool isFirst);
    // Plays the orders of the fall rules on the scene, in order.
    void ApplyFallOrders(const std::vector<clearing::FallOrder>& orders);

    // ==== refill (clearing/PuzzleManager_Refill.cpp) ====================================
    bool AddNewBlocks(const std::vector<engine::Weak<Tile>>& startTiles, bool isFirst);
    bool MovePortal(Vec2 checker, float delay, int portalIndex);

    // ==== the turn loop and the shuffle (board/PuzzleManager_Turn.cpp) ==================
    // Starts a run of the turn sequence "MovingBlock". One run at a time: a start asked
    // for while a run is active makes that run break and settle once more.
    void MovingBlock(bool isCheckDoSomeBlock);
    engine::Routine Wait(float delay);
    float MoveBlocks();
    void MoveHole(Vec2 checker, Tile* curTile);
    void ShuffleBlocks();
    void GetBubbleAnimation(Vec2 pos, std::function<void()> done);
    // The Start tiles of the current map in row order.
    std::vector<engine::Weak<Tile>> StartTiles() const;
    // The board is at rest: no run of the turn sequence and no shuffle under way.
    // (The end-of-turn obstacle step between the two runs of a move counts as under way.)
    bool IsResting() const {
        return !m_isRunningCoroutine && !m_isShuffling && !m_isMoveRequested && !m_isDoSomeBlocks;
    }
    // Decide on moves after a rest (what the end of a rest does after its end checks):
    // open the board with a hint when a group exists, else shuffle.
    void DecideOnMoves(bool afterEndEvent);

    // ==== level flow: start, moves and hints, end of level (board/PuzzleManager_Start.cpp,
    // board/PuzzleManager_Moves.cpp, board/PuzzleManager_End.cpp) =======================
    LevelFlowLinks m_flow;
    // The screen in pixels the camera size is taken from.
    float m_screenWidth = 720, m_screenHeight = 1280;
    // Test play from the editor: the result never reaches stored progress.
    bool m_isTestPlay = false;
    // Starts the level whose text is in Static.s_saveMapData. A text the reader refuses,
    // or a map on which no colouring could give a move, is refused with the reader's
    // message and changes nothing stored; the board is left cleared.
    engine::Status StartGame(bool useBooster);
    engine::Status StartTestGame();
    void SetGravityArrow(bool isFirst);
    bool ShuffleCheck();
    void MakeDumpBlocks();
    bool CheckShuffleMatch(Vec2 pos);
    void SetBlockItemPattern();
    // The current map as move availability sees it.
    MovePicture MakeMovePicture() const;
    engine::Routine MatchingHint(int randNum);
    engine::Routine StartArrow();
    void StartStarLineAnimation();
    static float getAngle(Vec2 pos1, Vec2 pos2);
    static Vec2 Bezier3(Vec2 s, Vec2 st, Vec2 et, Vec2 e, float t);
    // The end of the level.
    void LastPang();
    void ShowPopupComplete();
    void ShowPopupFailed();
    void MoveNextMap();
    void SetMoveCount();
    void SetBlockCollider(bool isEnable);
    void Set3MoreMoveCount();
    void SetContinue();
    bool HasNoneTypeBlock() const;
    void SetRandomItemBlock(BlockType blockType, const std::string& spriteName);
    // The level's stars for its score: the shown display's star bar, else the thresholds.
    int StarCountFor(int score) const;
    // The rainbow line's texture offset, stepped by StartStarLineAnimation.
    Vec2 m_lineTextureOffset{};
    // Set when the level ended won or lost (the tools read them).
    bool m_isLevelWon = false;
    // How often the failure step was reached (read by tests and tools).
    int m_failedShownCount = 0;
    // The shuffle notice: `done` when it has been shown.
    void ShowShufflingNotice(std::function<void()> done);

    // ==== boosters (specials/PuzzleManager_Boosters.cpp) ================================
    void SelectItem(ItemType type);
    bool IsUsingItem() const { return m_isUsingItem; }
    // Applies the armed booster to a piece; false when refused (nothing used).
    bool ApplyItem(Block& piece);
    // ==== end of level flow ==============================================================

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
    // The kind step of the piece builders: an escape piece shows its template's look,
    // another special its own.
    void GiveBlockKind(Block& piece, BlockType kind, int colour);
    void ChangeCornerBelt(Tile* tile1);
    // ==== end of level file =============================================================

    // ==== the editor's touch and placement tools (editor/PuzzleManager_Tools.cpp) =======
    // Routed from the touch handlers while the editor canvas is shown.
    void TileTouchStart(const engine::Gesture& g);
    // A chosen multi-cell template (base group or box) previewed under `tile`; false when
    // none is chosen.
    bool PreviewTemplateAt(Tile* tile);
    void TileTouchDrag(const engine::Gesture& g);
    void TileTouchDragEnd(const engine::Gesture& g);
    void TileTouchUp(const engine::Gesture& g);
    // Every tile of the current map back to its own colour (the preview tints go).
    void SetTileOriginColor();
    // Previews: the footprint tinted green where the template may go, red where not.
    void SetBaseTile(int findBaseIndex, Tile* tile);
    void SetBigBlock(int bigBlockIndex, Vec2 pos);
    // The brush on one tile of the current map (isTouchUp is not read).
    void SetBlockObstacle(int findIndex, Tile* tile, bool isTouchUp);
    // A touch released on a board selector: that board becomes the one edited, once the
    // display takes the zoom to it.
    void SelectMapBoard(engine::GameObject* selector);
    // The overview of every built board; no board is edited until one is chosen.
    void ResetMapZoom();
    void ShowMapSelectors(bool shown);
    // The editor's board count: boards below n stay as they are, new ones come empty,
    // board 0 becomes current.
    void ChangeMapCount(int n);
    // Why the last editor tool did nothing (empty when it acted).
    std::string m_editorMessage;

    // ==== special pieces, missions and the obstacle step (specials/) ====================
    // Every special routine returns the time, in seconds from its call, at which its
    // chain ends (0 when nothing fired); callers wait for the largest.
    float CheckItem(Vec2 pos, float delay);
    // The hit on one cell by a special or a booster.
    void DeleteItemBlockFunc(Vec2 pos, bool checkStar, float delayTime, bool isItemBreak, bool noCheckSidBlock,
                             int comboCount);
    // A special's effect object from a template on a cell after delay; done gets it.
    void UseItem(const std::string& prefab, Vec2 pos, float delay,
                 std::function<void(engine::GameObject*)> done = nullptr);
    void ShakeScreen(float delay, std::function<void()> done = nullptr);
    bool IsBigBlock(Vec2 pos) const;
    bool IsBlockPassable(Vec2 pos) const;
    // Any tile of the current map carries a paint layer: what specials break paints.
    bool IsReverseBoard() const;

    float CheckLineH(Vec2 pos, float delay, bool isDeleteSelf, bool isUsePrefab, bool isLine3);
    float CheckLineV(Vec2 pos, float delay, bool isDeleteSelf, bool isUsePrefab, bool isLine3);
    float CheckLineC(Vec2 pos, float delay);
    float CheckLineV3(Vec2 pos, float delay);
    float CheckLineH3(Vec2 pos, float delay);
    void AddLineEndParticle(Vec2 pos, float deleteTime);
    float CheckBomb(Vec2 pos, float delay);
    float CheckBigBomb(Vec2 pos, float delay);
    float CheckFly(Vec2 pos, float delay);
    float CheckBigFly(Vec2 pos, float delay);
    std::vector<Block*> MakeRandBlockForFly(Vec2 pos, bool& isTileReverseMission, bool& isEscapeAnyWhere,
                                            bool& isFindMission, bool& isReverse);
    float CheckStar(Vec2 pos, float delay);
    float CheckBigStar(Vec2 pos, float delay);

    // One mission event; pos (-1, -1, z) for an event without a cell. sprite: an icon
    // name, empty for the mission's own.
    void CheckMissionCount(float delay, int obsId, Vec3 pos, int decrease, const std::string& sprite);
    // The goal event of a colour-changing cover leaving the board with its piece; nothing
    // for a piece without one.
    void CheckCoverMission(float delay, const Block& piece, Vec3 pos);
    void MoveMissionItem(int obsId, Vec2 pos, engine::GameObject* board, engine::GameObject* itemParent, int count,
                         float delay, const std::string& sprite);
    static std::vector<Vec3> MoveMissionItemPath(Vec2 pos, Vec2 checker);
    void SetScore(Vec3 pos, int score, engine::Color color);
    // The icon of a mission id, empty when it has none.
    std::string FindMissionSprite(int obsId) const;
    void IncreaseMissionCount(int obsId);

    void DoSomeObstacle(const std::vector<int>& spreadBlockCount, const std::vector<int>& spreadBlockHp,
                        const std::vector<int>& spreadTileCount, const std::vector<int>& spreadTileHp);
    Vec2 CheckFirstBelt(Vec2 pos) const;
    // The running obstacle step's sequence is active.
    bool IsObstacleStepRunning() const;

    // ==== end of specials ===============================================================


protected:
    void Awake() override;
    void OnEnable() override { SetTouchHandlers(true); }
    void OnDisable() override { SetTouchHandlers(false); }
    void OnDestroy() override;
    void Start() override;

private:
    // The level start's shared part (level state, framing, recolouring every map).
    engine::Status PrepareMaps(bool isTestPlay);
    engine::Routine LevelPreview();
    void OpenMissionGoal();
    engine::Routine OpenAfterArrows(bool isFirst);
    Vec3 MapPosOf(int mapIndex) const;
    void PlaceCamera(const BoardScreen& screen, const DisplayLinks& display, Vec3 pos, float size);
    void MoveCameraTo(Vec3 pos, float seconds);
    void RefreshScore();
    engine::Routine FireItem(Vec2 cell);
    engine::Routine BonusFire(float delay, std::vector<engine::Weak<Block>> firing);
    engine::Routine MovingBlockRun();
    void TurnSnapshot(std::vector<int>& blockNums, std::vector<int>& blockHps, std::vector<int>& tileNums,
                      std::vector<int>& tileHps) const;
    void ClearMarksAtRest();
    bool RunEndChecks();
    void GoalExit(Vec2 pos);
    void BigBlockExit(Vec2 origin, Vec2 leading);
    void MakeSpecial(Block& special, float& wait);
    void Unhighlight(const std::vector<engine::Weak<Block>>& pieces);
    void StopIdleHints();
    void DestroyMapObjects(int mapIndex);
    // Adds the id to the map's candidates once and the layer to its instances once;
    // `counted`: the editor's toggle shows the count the map holds.
    // The editor tools' parts (editor/PuzzleManager_Tools.cpp).
    int BaseMatch() const;
    int PieceMatch() const;
    bool IsBigBlockMatch(int pieceMatch) const;
    bool IsEditedTile(const Tile* tile) const;
    void Refuse(const std::string& why);
    void ApplyTileType(Tile* tile);
    editor::Preview BasePreview(int findBaseIndex, Vec2 anchor) const;
    editor::Preview BigBlockPreview(int bigBlockIndex, Vec2 anchor) const;
    void CommitBaseTile(int findBaseIndex, Tile* tile, int mapIndex);
    void CommitBigBlock(int bigBlockIndex, Vec2 pos, int mapIndex);
    void RemovePieceAt(Vec2 pos);
    void RenumberPortals(int mapIndex);
    OverviewFrame OverviewFraming() const;
    void RegisterGoal(int mapIndex, int id, engine::LifeRef holder, const Obstacle* layer,
                      const std::string& sprite, bool counted);
    bool IsUsable(Vec2 pos) const;
    // The steps of one per-cell hit (specials/).
    void ItemBreakDone(const engine::Weak<Block>& hit, Vec2 pos, bool checkStar, int comboCount,
                       const std::vector<Vec2>& bigCells);
    void ItemBreakMission(Vec2 pos, int id);
    void BreakBaseGroupAt(Vec2 pos);
    void ExpandTileStep(Vec2 pos);
    float CheckLine(Vec2 pos, float delay, bool isDeleteSelf, bool isUsePrefab, bool isLine3, bool vertical);
    float CheckLine3(Vec2 pos, float delay, bool verticalFirst);
    void FitLineEffect(engine::GameObject* effect, Vec2 pos, bool vertical, bool travel);
    void StarTrail(Vec2 from, Vec2 to, float life, int colour);
    void StarConversionDone(const engine::Weak<Block>& target, bool reverse);
    void ObstacleBeltStep(const std::vector<engine::Weak<Tile>>& beltTiles);
    void ObstacleMoverStep(const std::vector<engine::Weak<Block>>& movers);
    void ObstacleSpreadStep(const std::vector<int>& spreadBlockCount, const std::vector<int>& spreadBlockHp,
                            const std::vector<int>& spreadTileCount, const std::vector<int>& spreadTileHp,
                            const std::vector<engine::Weak<Block>>& spreadBlocks, const std::vector<int>& blockNums,
                            const std::vector<int>& blockNumsHp, const std::vector<engine::Weak<Tile>>& spreadTiles,
                            const std::vector<int>& tileNums, const std::vector<int>& tileNumsHp);
    void FlyTo(Vec2 pos, Block* target, float delay, int colour, BlockType kind, bool isStarBreak,
               BlockType carried, bool hidden, bool isReverse);
    void FlyArrive(const engine::Weak<Block>& target, BlockType carried, bool isReverse);

    static inline engine::Weak<PuzzleManager> _instance;
    Grid<Tile> m_placeholderTiles;
    Grid<Block> m_placeholderBlocks;
    // Per map, the tiles of the last board, recycled and hidden, in cell order: the
    // next build of that map takes them up rather than making new objects.
    std::vector<std::vector<engine::Weak<Tile>>> m_spareTiles;
    bool m_touchBound = false;
    bool m_isMoveRequested = false;
    std::uint64_t m_touchListener = 0;
    engine::tween::Sequence m_obstacleStep;
    // Specials fired and the game time their chain ends: one reached again before
    // then (by a second line, a bomb's area) does not fire twice.
    struct FiredSpecial {
        engine::Weak<Block> block;
        float until = 0;
    };
    std::vector<FiredSpecial> m_firedSpecials;
    // Each goal counter shows the newest count: an icon that set off earlier but lands
    // later (a tap resets the flights' stagger) must not put a counter back up.
    std::uint64_t m_missionEventSerial = 0;
    std::map<int, std::uint64_t> m_missionShownSerial;
    bool ShowMissionCount(int obsId, int count, std::uint64_t serial);
    // The settle test runs every 0.02 s of a turn and mostly finds the same picture
    // while pieces glide: the last picture it said no to is kept, and the same one
    // again is a no without running the rules (which depend on nothing else).
    struct SettleInput {
        clearing::FallBoard board;
        std::vector<Vec2> starts;
        std::vector<clearing::PortalLink> portals;
    };
    SettleInput m_settleNow;
    SettleInput m_settleLastNo;
    bool m_hasSettleLastNo = false;
};

}  // namespace board
