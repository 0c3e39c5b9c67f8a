// The board editor's touch tools on the board manager: a touch paints its tile, a drag
// each tile it enters once, the gravity tool turns tiles by the swipe, multi-cell
// templates are previewed under the pointer and placed on release, the brush puts or
// takes one cell's piece, obstacle or hole, and the board selectors switch boards.
// The decisions are editor/ToolRules.h's; this file carries them out on the scene.
#include <algorithm>

#include "board/Block.h"
#include "board/MapObject.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "board/Tile.h"
#include "core/Static.h"
#include "editor/ToolRules.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/input/Collider.h"
#include "engine/input/Gestures.h"

namespace board {

namespace {

core::Static& St() { return *core::Static::Instance(); }

// Finds a template by id and hit points together, since one id may be listed with several hit
// point values. The first match wins; -1 means nothing is selected or this list does not hold it.
template <class T>
int MatchIndex(const std::vector<T>& list, int id, int hp) {
    if (id < 0) return -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].m_obstacleId == id && list[i].m_obstacleHp == hp) return static_cast<int>(i);
    return -1;
}

// A copy of the selection for the tool rules, which therefore do not read the global state
// themselves.
editor::Selection CurrentSelection() {
    const core::Static& s = St();
    return {s.s_selectedObstacleId, s.s_selectedObstacleHp, s.s_selectedBlockIndex,
            s.s_selectedBlockType,  s.s_selectedTileType,   s.s_isSelectedGravity};
}

// Null when the touch is over nothing, or over an object that carries no tile.
Tile* TileOf(const engine::Weak<engine::GameObject>& object) {
    engine::GameObject* go = object.Get();
    return go ? go->GetComponent<Tile>() : nullptr;
}

// A middle layer that needs its tile's type: the tile would refuse it on another type,
// and a level holding the two together cannot be read.
bool TypeFitsMiddle(const MidTileObstacle& m, TileType type) {
    // A layer that is not set fits every type. Otherwise a goal takes End alone, an escape or
    // collect start takes Start alone, and a portal entrance takes Start or None but not End.
    if (!m.m_isInit) return true;
    if (m.m_isGoal && type != TileType::End) return false;
    if ((m.m_isEscapeStart || m.m_isCollectStart) && type != TileType::Start) return false;
    if (m.m_isPortalStart && type == TileType::End) return false;
    if (m.m_isPortalEnd && type == TileType::Start) return false;
    return true;
}

void DisableCollider(engine::Component* c) {
    if (!c) return;
    if (auto* collider = c->GetComponent<engine::Collider2D>()) collider->SetEnabled(false);
}

}  // namespace

int PuzzleManager::BaseMatch() const {
    return MatchIndex(m_baseTileObstacles, St().s_selectedObstacleId, St().s_selectedObstacleHp);
}

int PuzzleManager::PieceMatch() const {
    return MatchIndex(m_blockObstacles, St().s_selectedObstacleId, St().s_selectedObstacleHp);
}

// The index must come from PieceMatch: -1 is handled, but the upper end is not checked.
bool PuzzleManager::IsBigBlockMatch(int pieceMatch) const {
    return pieceMatch >= 0 && m_blockObstacles[static_cast<std::size_t>(pieceMatch)].m_isBigBlock;
}

// True only for a tile of the board in use. In the overview the selected board is -1, and a tile
// of another board differs from the one TileAt finds at the same position, so both are turned
// away.
bool PuzzleManager::IsEditedTile(const Tile* tile) const {
    return tile && St().s_selectedMapIndex >= 0 && TileAt(tile->m_tilePos) == tile;
}

// The reason is kept in m_editorMessage in either case, then shown by the canvas or, without one,
// logged.
void PuzzleManager::Refuse(const std::string& why) {
    m_editorMessage = why;
    if (m_canvasEditor.Shown() && m_canvasEditor.showMessage)
        m_canvasEditor.showMessage(why);
    else
        engine::Log::Info("editor: ", why);
}

// ------------------------------------------------------------------ touch routing

bool PuzzleManager::PreviewTemplateAt(Tile* tile) {
    // A base group is looked for before a big block. True tells the caller that the touch is only
    // a preview and must paint nothing. The old tint is wiped first, so that just the cells under
    // the present position stay coloured.
    if (const int base = BaseMatch(); base >= 0) {
        SetTileOriginColor();
        SetBaseTile(base, tile);
        return true;
    }
    const int piece = PieceMatch();
    if (!IsBigBlockMatch(piece)) return false;
    SetTileOriginColor();
    SetBigBlock(piece, tile->m_tilePos);
    return true;
}

void PuzzleManager::TileTouchStart(const engine::Gesture& g) {
    if (!m_canvasEditor.Shown()) return;
    // Remembered so that the drag that follows does not paint this tile a second time.
    m_prevTileObjc = g.current;
    Tile* tile = TileOf(g.current);
    if (!tile) return;
    if (PreviewTemplateAt(tile)) return;
    const int piece = PieceMatch();
    if (editor::BrushSelected(CurrentSelection())) {
        // The piece index may be -1 here; SetBlockObstacle looks up the other kinds of template
        // itself.
        SetBlockObstacle(piece, tile, false);
        return;
    }
    ApplyTileType(tile);
}

void PuzzleManager::TileTouchDrag(const engine::Gesture& g) {
    if (!m_canvasEditor.Shown()) return;
    Tile* tile = TileOf(g.current);
    if (!tile) return;
    if (PreviewTemplateAt(tile)) return;
    const int piece = PieceMatch();
    const editor::Selection sel = CurrentSelection();
    // Comes before the test for the previous tile, so a swipe can go on turning the tile it is
    // already on.
    if (!editor::BrushSelected(sel) && sel.gravity) {
        if (!IsEditedTile(tile)) return;
        // The gravity tool also takes away a Start or End mark, except where the middle layer
        // needs it: a tile with a goal stays End.
        if (TypeFitsMiddle(tile->m_midObstacle, TileType::None)) tile->m_tileType = TileType::None;
        // A swipe that gives no direction leaves the gravity as it was.
        if (auto gravity = editor::GravityOfSwipe(g.swipe)) tile->m_gravityType = *gravity;
        tile->ShowDirection();
        return;
    }
    // The drag reports the same tile again and again. Without this test each report would repeat
    // the brush, and a toggled layer or hole would flip back and forth.
    if (g.current.Get() == m_prevTileObjc.Get()) return;
    m_prevTileObjc = g.current;
    if (editor::BrushSelected(sel))
        SetBlockObstacle(piece, tile, false);
    else
        ApplyTileType(tile);
}

void PuzzleManager::TileTouchDragEnd(const engine::Gesture& g) {
    if (!m_canvasEditor.Shown()) return;
    // The preview tint goes even when the drag ends off the board, so this stands before the tile
    // is looked up.
    SetTileOriginColor();
    if (g.current.Get() == m_prevTileObjc.Get()) return;
    m_prevTileObjc = g.current;
    Tile* tile = TileOf(g.current);
    if (!tile) return;
    const int piece = PieceMatch();
    // A big block is placed by TileTouchUp, not at the end of the drag.
    if (IsBigBlockMatch(piece)) return;
    SetBlockObstacle(piece, tile, false);
}

void PuzzleManager::TileTouchUp(const engine::Gesture& g) {
    if (!m_canvasEditor.Shown()) return;
    Tile* tile = TileOf(g.current);
    if (!tile) return;
    const int map = St().s_selectedMapIndex;
    // Multi-cell templates are placed on release, and before the test for the previous tile: a tap
    // starts and ends on one tile and must still place the group.
    if (const int base = BaseMatch(); base >= 0) {
        if (!IsEditedTile(tile)) return Refuse("no board is shown: choose one first");
        CommitBaseTile(base, tile, map);
        return;
    }
    const int piece = PieceMatch();
    if (IsBigBlockMatch(piece)) {
        if (!IsEditedTile(tile)) return Refuse("no board is shown: choose one first");
        CommitBigBlock(piece, tile->m_tilePos, map);
        return;
    }
    // The tile was already painted by the touch start or the drag; painting it again would undo a
    // toggle.
    if (g.current.Get() == m_prevTileObjc.Get()) return;
    m_prevTileObjc.Reset();
    if (editor::BrushSelected(CurrentSelection()))
        SetBlockObstacle(piece, tile, false);
    else
        ApplyTileType(tile);
}

// All three refusals come before the first write, so a refused tile stays as it was. The type to
// set is worked out from the present one and the selected one, and it is this result that the hole
// and middle layer are checked against.
void PuzzleManager::ApplyTileType(Tile* tile) {
    if (!IsEditedTile(tile)) return Refuse("no board is shown: choose one first");
    const TileType next = editor::NextTileType(tile->m_tileType, St().s_selectedTileType);
    if (!tile->m_isActive && next != TileType::None) return Refuse("a hole cannot be a Start or End tile");
    if (!TypeFitsMiddle(tile->m_midObstacle, next)) return Refuse("the tile's middle obstacle needs its tile type");
    tile->m_tileType = next;
    tile->ShowDirection();
}

// Takes the preview tint off each tile of the board in use; empty places in the grid are passed
// over.
void PuzzleManager::SetTileOriginColor() {
    for (std::size_t y = 0; y < m_tiles.size(); ++y)
        for (auto& weak : m_tiles[y])
            if (Tile* t = weak.Get()) t->SetOriginColor();
}

// ------------------------------------------------------------------ previews and commits

namespace {
constexpr engine::Color kAllowed{0.2f, 1, 0.2f, 0.7f};
constexpr engine::Color kRefused{1, 0.2f, 0.2f, 0.7f};
}  // namespace

// The index is used unchecked, so callers must have validated it. The callback tells the rules
// which cells already belong to a find group.
editor::Preview PuzzleManager::BasePreview(int findBaseIndex, Vec2 anchor) const {
    const TileObstacle& E = m_baseTileObstacles[static_cast<std::size_t>(findBaseIndex)];
    editor::Preview p = editor::PreviewBase(E.m_findPos, anchor, m_boardSizeH, m_boardSizeV, [this](Vec2 c) {
        const Tile* t = TileAt(c);
        return t && t->m_baseObstacle.m_isInit && t->m_baseObstacle.m_isFind;
    });
    return p;
}

// The index is used unchecked here too. Any piece in a cell is reported as occupying it, whether
// or not it is part of a big block.
editor::Preview PuzzleManager::BigBlockPreview(int bigBlockIndex, Vec2 anchor) const {
    const specials::BlockObstacle& B = m_blockObstacles[static_cast<std::size_t>(bigBlockIndex)];
    return editor::PreviewBigBlock(B.m_blockPos, anchor, m_boardSizeH, m_boardSizeV,
                                   [this](Vec2 c) { return BlockAt(c) != nullptr; });
}

// Only tints; nothing is placed. One cell that is not allowed colours the whole group as refused,
// because the verdict belongs to the preview and not to a cell.
void PuzzleManager::SetBaseTile(int findBaseIndex, Tile* tile) {
    if (!tile || findBaseIndex < 0 || static_cast<std::size_t>(findBaseIndex) >= m_baseTileObstacles.size()) return;
    if (!IsEditedTile(tile)) return;
    const editor::Preview p = BasePreview(findBaseIndex, tile->m_tilePos);
    for (Vec2 c : p.cells)
        if (Tile* t = TileAt(c)) t->SetColor(p.allowed ? kAllowed : kRefused);
}

void PuzzleManager::SetBigBlock(int bigBlockIndex, Vec2 pos) {
    if (bigBlockIndex < 0 || static_cast<std::size_t>(bigBlockIndex) >= m_blockObstacles.size()) return;
    // There is only a position here, not a tile to compare, so the test is that some board is
    // selected.
    if (St().s_selectedMapIndex < 0) return;
    const editor::Preview p = BigBlockPreview(bigBlockIndex, pos);
    for (Vec2 c : p.cells)
        if (Tile* t = TileAt(c)) t->SetColor(p.allowed ? kAllowed : kRefused);
}

void PuzzleManager::CommitBaseTile(int findBaseIndex, Tile* tile, int mapIndex) {
    const TileObstacle& E = m_baseTileObstacles[static_cast<std::size_t>(findBaseIndex)];
    // If any covered cell already has a find group, the commit goes on to SetBaseTileWithDelete,
    // even when another cell is blocked. Without such a cell, a single hole, wall or other base
    // layer refuses the whole placement.
    bool meetsGroup = false, blocked = false;
    for (Vec2 offset : E.m_findPos) {
        // Cells off the board are left out of the test and neither block the group nor count as
        // meeting one.
        const Tile* t = IsInside(tile->m_tilePos + offset) ? TileAt(tile->m_tilePos + offset) : nullptr;
        if (!t) continue;
        if (t->m_baseObstacle.m_isInit && t->m_baseObstacle.m_isFind) meetsGroup = true;
        // A hole or a wall carries no other layer; the level would not read back.
        if (!t->m_isActive || !t->m_isPassable || (t->m_baseObstacle.m_isInit && !t->m_baseObstacle.m_isFind))
            blocked = true;
    }
    if (!meetsGroup && blocked) return Refuse("the group's cells must be tiles without a hole, wall or base layer");
    SetBaseTileWithDelete(findBaseIndex, tile, mapIndex);
}

void PuzzleManager::CommitBigBlock(int bigBlockIndex, Vec2 pos, int mapIndex) {
    const specials::BlockObstacle& B = m_blockObstacles[static_cast<std::size_t>(bigBlockIndex)];
    // Works like the test for base groups: touching an existing big block lets the commit through
    // to SetBigBlockWithDelete. For example, a box over one cell of an old box and one loose piece
    // goes on, while a box over the loose piece alone is refused.
    bool meetsBox = false, blocked = false;
    for (Vec2 offset : B.m_blockPos) {
        const Vec2 c = pos + offset;
        if (!IsInside(c)) continue;
        const Block* b = BlockAt(c);
        if (b && b->m_obstacle.m_isInit && b->m_obstacle.m_isBigBlock && b->m_bigBlockNum >= 0)
            meetsBox = true;
        else if (b)
            blocked = true;  // the box would replace the piece and lose its goal
        // Looked at for each cell on the board, with or without a piece, so a hole or wall under
        // an empty cell blocks as well.
        const Tile* t = TileAt(c);
        if (t && (!t->m_isActive || !t->m_isPassable)) blocked = true;
    }
    if (!meetsBox && blocked) return Refuse("the box's cells must be empty tiles");
    SetBigBlockWithDelete(bigBlockIndex, pos, mapIndex);
}

// ------------------------------------------------------------------ the brush

void PuzzleManager::SetBlockObstacle(int findIndex, Tile* tile, bool /*isTouchUp*/) {
    // Gathers the selection, the matching templates and the state of the cell, lets PlanBrush
    // decide, and carries the plan out. Removing and toggling end inside the switch; only the two
    // placing actions go on below it.
    if (!tile) return;
    const editor::Selection sel = CurrentSelection();
    const Vec2 pos = tile->m_tilePos;
    const int map = St().s_selectedMapIndex;
    // BlockAt reads the board in use, so for a tile of another board it would return an unrelated
    // piece from the same position. The piece stays null then.
    const bool shown = IsEditedTile(tile);
    Block* piece = shown ? BlockAt(pos) : nullptr;

    editor::TemplateMatch m;
    m.base = MatchIndex(m_baseTileObstacles, sel.obstacleId, sel.obstacleHp);
    m.middle = MatchIndex(m_midTileObstacles, sel.obstacleId, sel.obstacleHp);
    m.tile = MatchIndex(m_tileObstacles, sel.obstacleId, sel.obstacleHp);
    if (m.tile >= 0) m.tileIsWall = m_tileObstacles[static_cast<std::size_t>(m.tile)].m_isFixed;
    // A piece index of -1 leaves the piece fields of the match at their defaults.
    if (findIndex >= 0 && static_cast<std::size_t>(findIndex) < m_blockObstacles.size()) {
        m.piece = findIndex;
        m.pieceDrawsOver = m_blockObstacles[static_cast<std::size_t>(findIndex)].m_isOverImage;
    }
    editor::CellView cell;
    cell.hole = !tile->m_isActive;
    cell.wall = !tile->m_isPassable;
    cell.hasPiece = piece != nullptr;
    cell.inBigBlock = piece && piece->m_bigBlockNum >= 0 && piece->m_obstacle.m_isBigBlock;
    cell.hasTileLayer = tile->m_obstacle.m_isInit;
    cell.hasMidLayer = tile->m_midObstacle.m_isInit;
    cell.hasBaseLayer = tile->m_baseObstacle.m_isInit;
    cell.type = tile->m_tileType;

    // The cases below use the match indices, the map index and the piece without checking them
    // again. An action may therefore only be planned when its template was found, and a big block
    // removal only when the cell holds one.
    const editor::BrushPlan plan = editor::PlanBrush(sel, m, cell, shown);
    if (plan.refusal) return Refuse(plan.refusal);
    switch (plan.action) {
        case editor::BrushAction::Nothing: return;
        case editor::BrushAction::RemovePiece: RemovePieceAt(pos); return;
        case editor::BrushAction::RemoveBigBlock: RemoveBigBlockGroups({piece->m_bigBlockNum}, map); return;
        case editor::BrushAction::ToggleMiddle: {
            const MidTileObstacle& entry = m_midTileObstacles[static_cast<std::size_t>(m.middle)];
            // The callbacks hold the tile as a plain pointer, so they must not be kept longer than
            // the tile lives.
            tile->SetMidObstacle(
                &entry, m_midTileObsObjc, m_portals[static_cast<std::size_t>(map)],
                [this, pos, map, tile](int) { SetObstacleTileToggle(pos, map, &tile->m_midObstacle); },
                [this, tile](int id) { RemoveObstacle(&tile->m_midObstacle, id); });
            // Setting or taking away one portal can change the pairing of all the others, so the
            // whole board is numbered again.
            if (entry.m_isPortalStart || entry.m_isPortalEnd) RenumberPortals(map);
            return;
        }
        case editor::BrushAction::ToggleTile: {
            const TileObstacle& entry = m_tileObstacles[static_cast<std::size_t>(m.tile)];
            tile->SetObstacle(
                &entry, m_tileObsObjc,
                [this, pos, map, tile](int) {
                    SetObstacleTileToggle(pos, map, &tile->m_obstacle);
                    // A tile layer that changes can alter how belts meet at this tile, so the
                    // corner check follows the toggle.
                    ChangeCornerBelt(tile);
                },
                [this, tile](int id) { RemoveObstacle(&tile->m_obstacle, id); }, true);
            return;
        }
        case editor::BrushAction::ToggleHole:
            // A null template stands for the hole here. The direction is drawn again only if the
            // tile is active afterwards.
            tile->SetObstacle(nullptr, m_tileObsObjc, {}, {}, true);
            if (tile->m_isActive) tile->ShowDirection();
            return;
        case editor::BrushAction::PlacePiece:
        case editor::BrushAction::PlaceObstacle: break;
    }

    int colour = sel.blockIndex;
    // The selected kind is used only when the plan asks for it; otherwise an obstacle would
    // inherit the kind last chosen in the piece palette.
    BlockType kind = plan.takesKind ? sel.blockType : BlockType::None;
    // The lower limit of 1 keeps the range from being empty when the rules have no colours yet.
    if (plan.randomColour) colour = engine().random().Range(0, std::max(MissionRules().m_blockTypeCount, 1));
    Block* made = MakeNewBlock(pos, pos, colour, 0, false);
    if (!made) return;
    // The piece goes into the grid before its kind and obstacle are set, so code that looks the
    // cell up from there on finds it.
    SetBlockAt(pos, made);
    GiveBlockKind(*made, kind, colour);
    if (plan.action == editor::BrushAction::PlaceObstacle) {
        const specials::BlockObstacle& entry = m_blockObstacles[static_cast<std::size_t>(m.piece)];
        // The moves come from the template. SetTimeCount is called last, when both the count and
        // the obstacle are on the piece.
        made->m_obstacle.m_timeCount = entry.m_timeCount;
        made->SetObstacle(&entry, m_blockObsObjc, true, nullptr, false, map);
        if (entry.m_isTimer) made->SetTimeCount();
        // Saved as chance again, so the level reads back as it was written.
        made->m_isColourDrawn = plan.randomColour;
    }
    // With its collider off, the piece cannot take a touch meant for the tile, which the tools
    // need to find through TileOf.
    DisableCollider(made);
    SetObstacleBlockToggle(pos, map);
}

void PuzzleManager::RenumberPortals(int mapIndex) {
    // Goes through m_tiles, the board in use, so mapIndex has to be that board; otherwise its
    // portals would land in another board's lists.
    if (mapIndex < 0 || static_cast<std::size_t>(mapIndex) >= m_portals.size()) return;
    // Entrance k leads to exit k in the order a level is read (row by row), so the
    // pairs written are the pairs read back, whatever order they were painted in.
    auto& [entrances, exits] = m_portals[static_cast<std::size_t>(mapIndex)];
    entrances.clear();
    exits.clear();
    for (std::size_t y = 0; y < m_tiles.size(); ++y)
        for (const auto& weak : m_tiles[y]) {
            Tile* t = weak.Get();
            if (!t || !t->m_midObstacle.m_isInit) continue;
            // The old number is wiped from each middle layer, so no stale pair is left when
            // PortalTileCheck works on the new lists. With entrances at column 4 of row 0 and
            // column 1 of row 2, the one in row 0 comes first, whichever was painted first.
            t->m_midObstacle.m_portalNum = -1;
            if (t->m_midObstacle.m_isPortalStart) entrances.push_back(t);
            if (t->m_midObstacle.m_isPortalEnd) exits.push_back(t);
        }
    PortalTileCheck();
}

void PuzzleManager::RemovePieceAt(Vec2 pos) {
    Block* piece = BlockAt(pos);
    if (!piece) return;
    // Every layer and goal the piece was counted for leaves the goal lists with it.
    if (piece->m_obstacle.m_obstacleId > 0 && piece->m_obstacle.m_isInit) {
        // Cleared before the call, so anything RemoveObstacle looks at already finds this layer
        // gone.
        piece->m_obstacle.m_isInit = false;
        RemoveObstacle(&piece->m_obstacle, piece->m_obstacle.m_obstacleId);
    }
    if (piece->m_isGoalBlock && piece->m_blockIndex > 0) RemoveGoalObstacle(piece->m_blockIndex);
    // Destroyed at once, so the piece must not be used from here on. The cell is then emptied, so
    // that the brush sees it as free.
    engine().DestroyImmediate(piece->gameObject());
    SetBlockAt(pos, nullptr);
}

// ------------------------------------------------------------------ boards

void PuzzleManager::ShowMapSelectors(bool shown) {
    // Only boards in the built list can show a selector. With three map objects and boards 0 and 2
    // built, asking for selectors turns on 0 and 2 and turns off 1; asking to hide turns off all
    // three.
    const auto& built = St().s_selectedMapIds;
    for (std::size_t i = 0; i < m_mapObjects.size(); ++i) {
        MapObject* map = m_mapObjects[i].Get();
        engine::GameObject* selector = map ? map->m_mapSelector.Get() : nullptr;
        if (!selector) continue;
        const bool isBuilt = std::find(built.begin(), built.end(), static_cast<int>(i)) != built.end();
        selector->SetActive(shown && isBuilt);
    }
}

void PuzzleManager::SelectMapBoard(engine::GameObject* selectorObject) {
    if (!selectorObject || !m_canvasEditor.Shown()) return;
    const MapSelector* selector = selectorObject->GetComponent<MapSelector>();
    if (!selector) return;
    const int index = selector->m_mapIndex;
    const auto& built = St().s_selectedMapIds;
    // A selector of a board that is not built is ignored, since there are no tiles to switch to.
    if (std::find(built.begin(), built.end(), index) == built.end()) return;
    // The board in use is always the one shown: a zoom the display drops (another is
    // under way) leaves the board as it was.
    engine::Weak<PuzzleManager> self = this;
    const auto& display = m_flow.editor;
    if (Has(display.life, display.mapZoom)) {
        // The selectors are hidden by the callback that is handed to the zoom. It holds the
        // manager weakly, as it may be called after the manager is gone.
        const bool zooming = display.mapZoom(MapPosOf(index), CameraSizeFor(m_screenWidth, m_screenHeight, m_adsHeight),
                                             [self] {
                                                 if (PuzzleManager* board = self.Get()) board->ShowMapSelectors(false);
                                             });
        if (!zooming) return;
    } else {
        ShowMapSelectors(false);
    }
    // The index and the board data change together: IsEditedTile needs a selected board and
    // compares against the tiles SetMapData puts in use.
    St().s_selectedMapIndex = index;
    SetMapData(index);
    if (Has(display.life, display.loadObstacleToggles)) display.loadObstacleToggles(index);
}

OverviewFrame PuzzleManager::OverviewFraming() const {
    const auto& built = St().s_selectedMapIds;
    // With no board built, the frame is centred on the origin and one board wide.
    float minX = 0, maxX = 0, y = 0;
    bool any = false;
    for (int i : built) {
        const Vec3 p = MapPosOf(i);
        // The first board sets both ends, so the starting 0 does not stretch the row: boards at 30
        // and 50 span 30 to 50, not 0 to 50.
        minX = any ? std::min(minX, p.x) : p.x;
        maxX = any ? std::max(maxX, p.x) : p.x;
        y = p.y;
        any = true;
    }
    // One cell more than the board, half a cell on each side. With a cell size of 1 and 9 cells
    // this gives 10.
    const float boardW = m_viewSize * static_cast<float>(m_boardSizeH) + m_viewSize;
    const float boardH = m_viewSize * static_cast<float>(m_boardSizeV) + m_viewSize;
    // A screen height of 0 would divide by zero, so the view is taken as square.
    const float aspect = m_screenHeight > 0 ? m_screenWidth / m_screenHeight : 1;
    const float width = maxX - minX + boardW;
    // The boards stand in a row: the frame takes the whole row and the board's height,
    // each with a cell's margin, whichever needs the larger view.
    const float size = std::max(CameraSizeFor(m_screenWidth, m_screenHeight, m_adsHeight),
                                std::max(boardH / 2, width / aspect / 2));
    // Worked through with boards at x = 0 and 20, each 10 wide and high with margin, and an aspect
    // of 0.5: the width is 30, the width needs a size of 30 and the height only 5. The size is 30
    // unless the normal camera size is larger, and the centre is x = 10.
    return {{(minX + maxX) / 2, y, -10}, size};
}

void PuzzleManager::ResetMapZoom() {
    if (!m_canvasEditor.Shown()) return;
    const OverviewFrame frame = OverviewFraming();
    engine::Weak<PuzzleManager> self = this;
    const auto& display = m_flow.editor;
    auto showSelectors = [self] {
        if (PuzzleManager* board = self.Get()) board->ShowMapSelectors(true);
    };
    if (Has(display.life, display.mapZoom)) {
        // A zoom that is not accepted changes nothing: the board stays selected and keeps its
        // tint.
        if (!display.mapZoom(frame.position, frame.size, showSelectors)) return;
    } else {
        showSelectors();
    }
    SetTileOriginColor();
    // With -1 no tile counts as edited, so the tools refuse to paint until a selector picks a
    // board.
    St().s_selectedMapIndex = -1;
}

void PuzzleManager::ChangeMapCount(int n) {
    core::Static& st = St();
    const int objects = static_cast<int>(m_mapObjects.size());
    // At least one board and no more than the scene has objects for: with four objects, 7 becomes
    // 4 and 0 becomes 1. This is also why board 0 can be selected below.
    n = std::clamp(n, 1, std::max(objects, 1));
    // A copy, because the loop erases from the original list while it runs.
    const std::vector<int> built = st.s_selectedMapIds;
    for (int index : built) {
        if (index < n) continue;
        DestroyMapObjects(index);
        std::erase(st.s_selectedMapIds, index);
        const auto i = static_cast<std::size_t>(index);
        // A removed board leaves its goals and portals behind in these lists. They are emptied but
        // not shortened, so the indices of the other boards hold.
        if (i < m_missionObstacleIds.size()) m_missionObstacleIds[i].clear();
        if (i < m_missionObstacles.size()) m_missionObstacles[i].clear();
        if (i < m_portals.size()) {
            m_portals[i][0].clear();
            m_portals[i][1].clear();
        }
    }
    for (int i = 0; i < n; ++i) SetTiles(i);
    // Editing goes on at board 0 whatever was selected, as the former board may just have been
    // destroyed.
    st.s_selectedMapIndex = 0;
    SetMapData(0);
}

}  // namespace board
