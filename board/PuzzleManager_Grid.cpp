// The board manager's maps: allocation, building a map's grids, filling them with
// pieces, making a map current, the multi-cell records, portal pairing and the reset.
#include <algorithm>
#include <utility>

#include "board/Block.h"
#include "board/MapObject.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/input/Collider.h"
#include "engine/render/SpriteClip.h"

namespace board {

namespace {

core::Static& State() { return *core::Static::Instance(); }

// A map counts as built while its index is in the selected list. SetTiles adds it there, and
// clearing the list is what allows a rebuild.
bool IsBuilt(int index) {
    const auto& ids = State().s_selectedMapIds;
    return std::find(ids.begin(), ids.end(), index) != ids.end();
}

void EnableCollider(engine::Component* c, bool enabled) {
    if (!c) return;
    if (auto* collider = c->GetComponent<engine::Collider2D>()) collider->SetEnabled(enabled);
}

// Records are unique by cell, not by number: the first number recorded for a cell stays, and
// several cells may share one number.
void AddRecordOnce(std::vector<BaseTile>& records, int number, Vec2 cell) {
    for (const BaseTile& r : records)
        if (SameCell(r.m_pos, cell)) return;
    records.emplace_back(number, cell);
}

}  // namespace

void PuzzleManager::InitData() {
    // Clamped at zero before the cast, as a negative size would turn into a huge allocation.
    const auto cells = static_cast<std::size_t>(std::max(0, m_boardSizeV * m_boardSizeH));
    m_makeFixedBlockData.assign(cells, Vec2{});
    m_makeWillBreakBlockData.assign(cells, Vec2{});
    m_originMapPos.clear();
    m_mapPos.clear();
    m_mapMovePos.clear();
    m_missionObstacleIds.clear();
    m_missionObstacles.clear();
    for (auto& map : m_mapObjects) {
        // An empty map slot still gets an entry in each of these lists, so one index means the
        // same map in all of them.
        const Vec3 p = map ? map->transform().position() : Vec3{};
        // The starting position is kept apart from m_mapPos so that Reset can put a moved map
        // back.
        m_originMapPos.push_back(p);
        m_mapPos.push_back({p.x, p.y, -10});
        m_mapMovePos.push_back({0, 0, 0});
        m_missionObstacleIds.emplace_back();
        m_missionObstacles.emplace_back();
    }
    m_placeholderTiles = MakeGrid<Tile>(m_boardSizeV, m_boardSizeH);
    m_placeholderBlocks = MakeGrid<Block>(m_boardSizeV, m_boardSizeH);
    // The views are bound to the empty placeholder grids before the map grids are cleared, so they
    // don't refer to a grid that is gone. SetMapData later points them at a real map.
    m_tiles = GridRef<Tile>(m_placeholderTiles);
    m_blocks = GridRef<Block>(m_placeholderBlocks);
    // Sized to the board, one code per cell, because the move search walks it with the same
    // indices as the pieces.
    m_dumpBlocks.assign(static_cast<std::size_t>(std::max(0, m_boardSizeV)),
                        std::vector<int>(static_cast<std::size_t>(std::max(0, m_boardSizeH)), 0));
    m_mapTiles.clear();
    m_mapBlocks.clear();
    m_portals.clear();
    for (std::size_t i = 0; i < m_mapObjects.size(); ++i) {
        m_mapTiles.push_back(MakeGrid<Tile>(m_boardSizeV, m_boardSizeH));
        m_mapBlocks.push_back(MakeGrid<Block>(m_boardSizeV, m_boardSizeH));
        m_portals.emplace_back();
    }
}

// Builds the tiles of one map and an empty piece grid. A map already built is left alone, so
// calling this twice does no harm; to rebuild, its objects must be removed and its index taken off
// the list first.
void PuzzleManager::SetTiles(int index) {
    if (index < 0 || IsBuilt(index)) return;
    if (static_cast<std::size_t>(index) >= m_mapObjects.size() || !m_mapObjects[static_cast<std::size_t>(index)]) {
        engine::Log::Error("SetTiles: map ", index, " has no map object (", m_mapObjects.size(), " in the scene)");
        return;
    }
    MapObject& map = *m_mapObjects[static_cast<std::size_t>(index)];
    // The cells are laid anew; until a level's pieces are placed on them (and in the
    // editor) pieces show wherever they are.
    if (engine::GameObject* pieces = map.m_blockParent.Get())
        if (auto* clip = pieces->GetComponent<engine::SpriteClip>()) clip->SetEnabled(false);
    Grid<Tile> tiles = MakeGrid<Tile>(m_boardSizeV, m_boardSizeH);
    Grid<Block> blocks = MakeGrid<Block>(m_boardSizeV, m_boardSizeH);
    m_tileParent = map.m_tileParent;
    std::vector<engine::Weak<Tile>> spare;
    // The spare list is moved out and left empty, so a kept tile can't be handed out a second
    // time.
    if (static_cast<std::size_t>(index) < m_spareTiles.size()) spare = std::exchange(m_spareTiles[static_cast<std::size_t>(index)], {});
    std::size_t nextSpare = 0;
    // Yields the next usable kept tile, or null when none is left. Dead references are skipped,
    // and tiles that hang under a different parent are destroyed, since they would sit in the
    // wrong place.
    const auto takeSpare = [&]() -> Tile* {
        while (nextSpare < spare.size()) {
            Tile* t = spare[nextSpare++].Get();
            if (!t) continue;
            engine::GameObject* go = t->gameObject();
            const engine::Transform* parent = go->transform().parent();
            if (parent && m_tileParent && parent == &m_tileParent->transform()) {
                go->SetActive(true);
                return t;
            }
            engine().DestroyImmediate(go);
        }
        return nullptr;
    };
    for (int i = 0; i < m_boardSizeV; ++i) {
        for (int j = 0; j < m_boardSizeH; ++j) {
            const Vec2 cell{static_cast<float>(j), static_cast<float>(i)};
            Tile* reused = takeSpare();
            engine::GameObject* go = reused ? reused->gameObject() : engine().Instantiate(m_prefabTile, m_tileParent.Get());
            Tile* tile = go ? go->GetComponent<Tile>() : nullptr;
            if (!tile) {
                engine::Log::Error("SetTiles: the tile template '", m_prefabTile, "' has no Tile");
                if (go) engine().DestroyImmediate(go);
                // The cell stays empty in the grid, and TileAt then returns null for it.
                continue;
            }
            go->transform().SetLocalPosition(ExchangePos(cell));
            tile->m_viewSize = m_viewSize;
            // Reused and fresh tiles both pass through Init, so the cell and colours are set anew
            // for either kind.
            tile->Init(cell, m_tileColor1, m_tileColor2);
            // Pieces start from the highest row and end at row 0. On a board of a single row the
            // second assignment wins and the tile is an End.
            if (i == m_boardSizeV - 1) tile->m_tileType = TileType::Start;
            if (i == 0) tile->m_tileType = TileType::End;
            if (m_canvasEditor.Shown()) {
                // In the editor the tiles take the taps; in the game their colliders are off.
                EnableCollider(tile, true);
                tile->ShowDirection();
            } else if (m_canvasGame.Shown()) {
                EnableCollider(tile, false);
                tile->HideDirection();
            }
            tiles[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = tile;
        }
    }
    // A smaller board leaves tiles over: 81 kept and 64 needed means 17 are destroyed here.
    for (; nextSpare < spare.size(); ++nextSpare)
        if (Tile* t = spare[nextSpare].Get()) engine().DestroyImmediate(t->gameObject());
    // The grids are replaced in place: views of this map stay bound to it.
    m_mapTiles[static_cast<std::size_t>(index)] = std::move(tiles);
    m_mapBlocks[static_cast<std::size_t>(index)] = std::move(blocks);
    // Entered last, once the grids are in place, because SetBlocks and the removal code work
    // through this list.
    State().s_selectedMapIds.push_back(index);
}

void PuzzleManager::SetBlocks() {
    MissionSetting& rules = MissionRules();
    for (int index : State().s_selectedMapIds) {
        if (index < 0 || static_cast<std::size_t>(index) >= m_mapTiles.size()) continue;
        Grid<Tile>& tiles = m_mapTiles[static_cast<std::size_t>(index)];
        Grid<Block>& blocks = m_mapBlocks[static_cast<std::size_t>(index)];
        MapObject* map = m_mapObjects[static_cast<std::size_t>(index)].Get();
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            for (std::size_t j = 0; j < tiles[i].size(); ++j) {
                Tile* tile = tiles[i][j].Get();
                // Holes and fixed tiles get no piece.
                if (!tile || !tile->m_isActive || !tile->m_isPassable) continue;
                if (Block* piece = blocks[i][j].Get()) {
                    // A piece with this obstacle id is just a marker for a cell that starts empty:
                    // it is destroyed, and the continue below keeps the cell from being filled
                    // with a random piece.
                    if (piece->m_obstacle.m_isInit && piece->m_obstacle.m_obstacleId == specials::kRemovedAtStartId) {
                        engine().DestroyImmediate(piece->gameObject());
                        blocks[i][j].Reset();
                    } else {
                        EnableCollider(piece, true);
                    }
                    continue;
                }
                const int colour = rules.GetRandomBlockNum();
                if (map) {
                    // MakeNewBlock hangs the piece under m_blockParent, so the parent must be that
                    // of the map being filled, which need not be the current one.
                    m_blockParent = map->m_blockParent;
                    m_tileParent = map->m_tileParent;
                }
                const Vec2 cell{static_cast<float>(j), static_cast<float>(i)};
                // Position and cell are the same here, so the piece appears at rest in its place;
                // isNew is false, so it is visible at once.
                if (Block* piece = MakeNewBlock(cell, cell, colour, 0, false)) {
                    blocks[i][j] = piece;
                    EnableCollider(piece, true);
                }
            }
        }
        ClipBlocksToTiles(index);
    }
}

void PuzzleManager::ClipBlocksToTiles(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_mapTiles.size() ||
        static_cast<std::size_t>(index) >= m_mapObjects.size())
        return;
    MapObject* map = m_mapObjects[static_cast<std::size_t>(index)].Get();
    engine::GameObject* parent = map ? map->m_blockParent.Get() : nullptr;
    if (!parent) return;
    const Grid<Tile>& tiles = m_mapTiles[static_cast<std::size_t>(index)];
    // A true entry marks a cell where pieces may show. The shape follows the tile grid, with false
    // for inactive or absent tiles, so pieces are hidden over holes.
    std::vector<std::vector<bool>> cells(tiles.size());
    for (std::size_t i = 0; i < tiles.size(); ++i)
        for (std::size_t j = 0; j < tiles[i].size(); ++j) {
            const Tile* tile = tiles[i][j].Get();
            cells[i].push_back(tile && tile->m_isActive);
        }
    auto* clip = parent->GetComponent<engine::SpriteClip>();
    // The clip is added on first use and reused afterwards; SetTiles switches it off, which is why
    // it is enabled again below.
    if (!clip) clip = parent->AddComponent<engine::SpriteClip>();
    clip->SetEnabled(true);
    const Vec3 first = ExchangePos({0, 0});
    // ExchangePos gives the centre of cell (0, 0), and half a cell less gives its corner: with 9
    // columns and cell size 1, -4 becomes -4.5.
    clip->areas = engine::CellAreas(cells, {first.x - m_viewSize / 2, first.y - m_viewSize / 2}, m_viewSize);
}

// Makes a map current by pointing the views at its grids, without copying. Changes through m_tiles
// and m_blocks therefore land in the map itself. A bad index leaves the current map as it was.
void PuzzleManager::SetMapData(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_mapTiles.size() ||
        static_cast<std::size_t>(index) >= m_mapObjects.size()) {
        engine::Log::Error("SetMapData: no map ", index);
        return;
    }
    m_tiles = GridRef<Tile>(m_mapTiles[static_cast<std::size_t>(index)]);
    m_blocks = GridRef<Block>(m_mapBlocks[static_cast<std::size_t>(index)]);
    if (MapObject* map = m_mapObjects[static_cast<std::size_t>(index)].Get()) {
        m_blockParent = map->m_blockParent;
        m_tileParent = map->m_tileParent;
        m_particleParent = map->m_particleParent;
        m_missionParent = map->m_missionParent;
    }
    // Both checks come after the binding, since BaseTileCheck reads the cells through the views.
    BaseTileCheck();
    PortalTileCheck();
}

void PuzzleManager::BaseTileCheck() {
    // The records describe the current map alone, so those of the former map are dropped first.
    m_bigBlockChecker.clear();
    m_baseTileChecker.clear();
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        for (std::size_t j = 0; j < m_tiles[i].size(); ++j) {
            const Vec2 cell{static_cast<float>(j), static_cast<float>(i)};
            if (Tile* tile = m_tiles[i][j].Get(); tile && tile->IsBaseTile())
                AddRecordOnce(m_baseTileChecker, tile->m_findNum, cell);
            if (i < m_blocks.size() && j < m_blocks[i].size())
                if (Block* piece = m_blocks[i][j].Get(); piece && piece->m_obstacle.m_isInit && piece->m_obstacle.m_isBigBlock)
                    AddRecordOnce(m_bigBlockChecker, piece->m_bigBlockNum, cell);
        }
    }
}

void PuzzleManager::PortalTileCheck() {
    // The smaller of the two counts keeps the loop inside m_portals when the mission names more
    // maps than were allocated.
    const int maps = std::min<int>(MissionRules().m_mapCount, static_cast<int>(m_portals.size()));
    for (int m = 0; m < maps; ++m) {
        auto& [entrances, exits] = m_portals[static_cast<std::size_t>(m)];
        for (std::size_t k = 0; k < entrances.size(); ++k) {
            // Entrance k and exit k receive the same number k, which pairs them by their order in
            // the lists. A number already set is kept, so running this again on each map change
            // alters nothing.
            if (Tile* in = entrances[k].Get(); in && in->m_midObstacle.m_portalNum < 0)
                in->m_midObstacle.m_portalNum = static_cast<int>(k);
            // A level with fewer exits than entrances leaves the extra entrances unpaired.
            if (k < exits.size())
                if (Tile* out = exits[k].Get(); out && out->m_midObstacle.m_portalNum < 0)
                    out->m_midObstacle.m_portalNum = static_cast<int>(k);
        }
    }
}

// transformPos says where the piece appears and pos which cell it belongs to, so a piece can start
// away from its cell. The piece isn't entered in any grid here; SetBlocks stores the returned
// pointer itself.
Block* PuzzleManager::MakeNewBlock(Vec2 transformPos, Vec2 pos, int blockIndex, float addDelay, bool isNew) {
    engine::GameObject* go = engine().Instantiate(m_prefabBlock, m_blockParent.Get());
    Block* piece = go ? go->GetComponent<Block>() : nullptr;
    if (!piece) {
        engine::Log::Error("MakeNewBlock: the piece template '", m_prefabBlock, "' has no Block");
        // The instance is removed again on failure, so no stray object stays under the parent.
        if (go) engine().DestroyImmediate(go);
        return nullptr;
    }
    go->transform().SetLocalPosition(ExchangePos(transformPos));
    piece->Init(pos);
    piece->SetColor(blockIndex);
    piece->m_addDelay = addDelay;
    piece->m_isNew = isNew;
    // A new piece starts hidden, so whoever asks for one has to show it later.
    if (isNew) piece->SetVisible(false);
    return piece;
}

void PuzzleManager::DestroyMapObjects(int mapIndex) {
    if (mapIndex < 0 || static_cast<std::size_t>(mapIndex) >= m_mapTiles.size()) return;
    Grid<Tile>& tiles = m_mapTiles[static_cast<std::size_t>(mapIndex)];
    Grid<Block>& blocks = m_mapBlocks[static_cast<std::size_t>(mapIndex)];
    // Resized before the reference below is taken, because growing the outer list could move its
    // elements and leave that reference dangling.
    if (m_spareTiles.size() < m_mapTiles.size()) m_spareTiles.resize(m_mapTiles.size());
    std::vector<engine::Weak<Tile>>& spare = m_spareTiles[static_cast<std::size_t>(mapIndex)];
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        for (std::size_t j = 0; j < tiles[i].size(); ++j) {
            // Tiles are kept for the next board of this map: making 81 tile objects
            // is most of what building a board costs.
            if (Tile* tile = tiles[i][j].Get()) {
                tile->Recycle();
                // Tested after Recycle: a tile that is no longer alive by then isn't kept. The
                // others are switched off and wait for takeSpare in SetTiles.
                if (tile->IsAlive()) {
                    tile->gameObject()->SetActive(false);
                    spare.push_back(tile);
                }
            }
            tiles[i][j].Reset();
            if (j < blocks[i].size()) {
                if (Block* piece = blocks[i][j].Get()) {
                    // Pieces, unlike tiles, aren't kept: they are reset and then destroyed.
                    piece->Reset();
                    engine().DestroyImmediate(piece->gameObject());
                }
                blocks[i][j].Reset();
            }
        }
    }
}

void PuzzleManager::RemoveAllMap() {
    for (int index : State().s_selectedMapIds) DestroyMapObjects(index);
    State().s_selectedMapIds.clear();
}

// Returns the board to a fresh first map. The order is: new rules, maps back in place, coroutines
// stopped, old objects removed, list cleared, tiles built and the map made current.
void PuzzleManager::Reset() {
    core::Static& st = State();
    if (m_canvasEditor.Shown()) {
        if (m_canvasEditor.resetStarBar) m_canvasEditor.resetStarBar();
    } else if (m_canvasGame.Shown()) {
        if (m_canvasGame.resetStarBar) m_canvasGame.resetStarBar();
    }
    // Replaced before the tiles are built, since the loop further down takes its map count from
    // the new rules.
    MissionRules() = MissionSetting(static_cast<int>(m_mapObjects.size()));
    for (std::size_t i = 0; i < m_mapObjects.size() && i < m_originMapPos.size(); ++i) {
        if (MapObject* map = m_mapObjects[i].Get()) map->transform().SetPosition(m_originMapPos[i]);
        // Kept in step with the map's transform, in the same form InitData used (z of -10).
        m_mapPos[i] = {m_originMapPos[i].x, m_originMapPos[i].y, -10};
    }
    // Stopped before the pieces go, so that no coroutine resumes on a board that is being taken
    // down.
    StopCoroutine("MovingBlock");
    StopCoroutine("StartArrow");
    // The blinking hint points at cells of the old board; it goes with it.
    StopCoroutine("MatchingHint");
    for (auto& ids : m_missionObstacleIds) ids.clear();
    for (auto& list : m_missionObstacles) list.clear();
    m_isDraging = false;
    // Mission icons fly under each map's own parent: every map's go, not only the
    // current map's (once per map, however many maps were built).
    for (auto& weak : m_mapObjects) {
        MapObject* map = weak.Get();
        engine::GameObject* icons = map ? map->m_missionParent.Get() : nullptr;
        if (!icons) continue;
        // A copy of the list, because destroying a child changes the parent's own list while the
        // loop runs.
        const std::vector<engine::Transform*> children = icons->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) engine().DestroyImmediate(&(*it)->gameObject());
    }
    for (int index : st.s_selectedMapIds) {
        DestroyMapObjects(index);
        if (index >= 0 && static_cast<std::size_t>(index) < m_portals.size()) {
            // The portal lists refer to tiles of the old board, which are now kept as spares and
            // may come back as ordinary cells.
            m_portals[static_cast<std::size_t>(index)][0].clear();
            m_portals[static_cast<std::size_t>(index)][1].clear();
        }
    }
    // Without this, SetTiles would take the maps for built and return at once, leaving the emptied
    // grids in use.
    st.s_selectedMapIds.clear();
    st.s_selectedMapIndex = 0;
    RemoveAllMap();
    // The tiles put aside by DestroyMapObjects above are taken up again here, so a reset creates
    // few new objects.
    for (int i = 0; i < MissionRules().m_mapCount; ++i) SetTiles(i);
    SetCanvasEditor(true);
    // The index is 0 by now, so the first map becomes current; its grids were filled with tiles
    // just above.
    SetMapData(st.s_selectedMapIndex);
    st.s_loadMapName.clear();
}

}  // namespace board
