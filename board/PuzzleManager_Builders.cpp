// The two multi-cell builders: a base obstacle group and a big block, each placed
// whole from its anchor cell, or, when the footprint meets groups already there,
// those groups removed instead. Then the goal candidates that placing layers
// registers (the game-mode part of the editor's goal bookkeeping).
#include <algorithm>

#include "board/Block.h"
#include "board/PuzzleManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/input/Collider.h"

namespace board {

namespace {

// Does nothing for a null component or one without a Collider2D, so callers need not test for
// either.
void EnableCollider(engine::Component* c, bool enabled) {
    if (!c) return;
    if (auto* collider = c->GetComponent<engine::Collider2D>()) collider->SetEnabled(enabled);
}

// Keeps first-seen order. A footprint can touch the same group with several cells, and the removal
// loops must meet each group number once, since each removal renumbers the groups above it.
void AddOnce(std::vector<int>& list, int value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// Lowers by one every number in `from` on that is above g, so each keeps naming the
// group it was gathered for after group g is gone.
void ShiftLater(std::vector<int>& numbers, std::size_t from, int g) {
    for (std::size_t k = from; k < numbers.size(); ++k)
        if (numbers[k] > g) --numbers[k];
}

}  // namespace

// Works in two passes. The first only reads: it checks every footprint cell and collects the
// numbers of the find groups already there. The second either removes those groups and stops, or
// places the new group. One call never does both, so replacing a group takes a second call.
void PuzzleManager::SetBaseTileWithDelete(int findBaseIndex, Tile* tile, int mapIndex) {
    if (!tile || findBaseIndex < 0 || static_cast<std::size_t>(findBaseIndex) >= m_baseTileObstacles.size()) return;
    const TileObstacle& E = m_baseTileObstacles[static_cast<std::size_t>(findBaseIndex)];
    const Vec2 anchor = tile->m_tilePos;
    auto onBoard = [this](Vec2 c) {
        return c.x >= 0 && c.y >= 0 && c.x < static_cast<float>(m_boardSizeH) && c.y < static_cast<float>(m_boardSizeV);
    };

    bool fits = true;
    std::vector<int> groups;
    for (Vec2 offset : E.m_findPos) {
        const Vec2 cell = anchor + offset;
        if (!onBoard(cell)) {
            fits = false;
            continue;
        }
        if (Tile* t = TileAt(cell); t && t->m_baseObstacle.m_isInit && t->m_baseObstacle.m_isFind)
            AddOnce(groups, t->m_findNum);
    }
    // One cell off the board cancels the whole call, so groups touched by the other cells stay as
    // they are.
    if (!fits) return;

    if (!groups.empty()) {
        for (std::size_t gi = 0; gi < groups.size(); ++gi) {
            const int g = groups[gi];
            std::vector<BaseTile> records;
            for (const BaseTile& r : m_baseTileChecker)
                if (r.m_baseNum == g) records.push_back(r);
            // A number without records is skipped before the counter is lowered, so m_findTileNum
            // only drops for a group that is really taken out.
            if (records.empty()) continue;
            for (const BaseTile& r : records) {
                Tile* t = TileAt(r.m_pos);
                if (!t) continue;
                t->m_findNum = -1;
                // Looked up before SetBaseObstacle runs and captured by value, so both callbacks
                // go by whether this layer was in the map's goal list beforehand. Placement hands
                // callbacks to the anchor alone, so the other cells of a group are normally not
                // listed.
                bool listed = false;
                if (mapIndex >= 0 && static_cast<std::size_t>(mapIndex) < m_missionObstacles.size())
                    for (const MissionObstacleRef& ref : m_missionObstacles[static_cast<std::size_t>(mapIndex)])
                        listed = listed || ref.layer == &t->m_baseObstacle;
                const Vec2 cell = r.m_pos;
                ObstacleCallback add = [this, listed, cell, mapIndex, t](int) {
                    if (listed) SetObstacleTileToggle(cell, mapIndex, &t->m_baseObstacle);
                };
                ObstacleCallback remove = [this, listed, t](int id) {
                    if (listed) RemoveObstacle(&t->m_baseObstacle, id);
                };
                t->SetBaseObstacle(&E, m_baseTileObsObjc, false, {}, add, remove);
            }
            // Group numbers stay dense, from 0 to m_findTileNum - 1, because the next group takes
            // m_findTileNum as its number. With groups 0 to 3, removing 1 turns 2 into 1 and 3
            // into 2 and leaves the counter at 3.
            std::erase_if(m_baseTileChecker, [g](const BaseTile& r) { return r.m_baseNum == g; });
            --m_findTileNum;
            for (BaseTile& r : m_baseTileChecker) {
                Tile* t = TileAt(r.m_pos);
                // The record and its tile hold the same number and are lowered together; changing
                // just one would break the lookup from a tile to its records.
                if (t && t->m_findNum > g) {
                    --r.m_baseNum;
                    --t->m_findNum;
                }
            }
            // The numbers still waiting in the list must follow the same shift. With 1 and 3
            // gathered, removing 1 makes the second group number 2, and the next round has to look
            // for 2.
            ShiftLater(groups, gi + 1, g);
        }
        return;
    }
    if (E.m_findPos.empty()) return;

    const int n = m_findTileNum;
    // Starts at 1 because entry 0 stands for the anchor cell, which is set up after the loop.
    // These parts get an empty cell list and empty callbacks, so only the anchor registers a goal
    // and the group counts once.
    for (std::size_t k = 1; k < E.m_findPos.size(); ++k) {
        const Vec2 cell = anchor + E.m_findPos[k];
        Tile* t = TileAt(cell);
        if (!t) continue;
        t->m_findNum = n;
        t->SetBaseObstacle(&E, m_baseTileObsObjc, false, {}, {}, {});
        m_baseTileChecker.emplace_back(n, cell);
    }
    m_baseTileChecker.emplace_back(n, anchor);
    // Gathered after the anchor's own record is added, so the list covers the whole group with the
    // anchor last. Offsets (0,0) and (1,0) placed at (3,2) give (4,2), then (3,2).
    std::vector<Vec2> cells;
    for (const BaseTile& r : m_baseTileChecker)
        if (r.m_baseNum == n) cells.push_back(r.m_pos);
    tile->m_findNum = n;
    tile->SetBaseObstacle(
        &E, m_baseTileObsObjc, true, cells,
        [this, anchor, mapIndex, tile](int) { SetObstacleTileToggle(anchor, mapIndex, &tile->m_baseObstacle); },
        [this, tile](int id) { RemoveObstacle(&tile->m_baseObstacle, id); });
    m_findTileNum = n + 1;
}

// Follows the same plan as SetBaseTileWithDelete: check the whole footprint, then either remove
// the big blocks found there or place the new one, never both. Ordinary pieces on the footprint do
// not count as groups; they are replaced during placing.
void PuzzleManager::SetBigBlockWithDelete(int bigBlockIndex, Vec2 pos, int mapIndex) {
    if (bigBlockIndex < 0 || static_cast<std::size_t>(bigBlockIndex) >= m_blockObstacles.size()) return;
    const specials::BlockObstacle& B = m_blockObstacles[static_cast<std::size_t>(bigBlockIndex)];

    bool fits = true;
    std::vector<int> groups;
    for (Vec2 offset : B.m_blockPos) {
        const Vec2 cell = pos + offset;
        if (!IsInside(cell)) {
            fits = false;
            continue;
        }
        // The number test leaves out a big-block piece that belongs to no group, marked by -1.
        if (Block* b = BlockAt(cell); b && b->m_obstacle.m_isInit && b->m_obstacle.m_isBigBlock && b->m_bigBlockNum >= 0)
            AddOnce(groups, b->m_bigBlockNum);
    }
    if (!fits) return;

    if (!groups.empty()) {
        RemoveBigBlockGroups(std::move(groups), mapIndex);
        return;
    }
    if (B.m_blockPos.empty()) return;

    const int n = m_bigBlockNum;
    // A big block is colourless: its pieces never join a group. (The editor's palette
    // colour, which stood here, is stale whenever a level is read rather than painted.)
    const int colour = -1;
    // A piece already on a footprint cell would be left on the board outside every
    // grid; the big block's piece replaces it.
    auto place = [this, colour](Vec2 cell) -> Block* {
        // Destroying the old piece leaves the grid pointing at it until SetBlockAt overwrites the
        // cell a few lines on. That call must run even when the new piece is null, so that the
        // cell ends up empty instead of stale.
        if (Block* old = BlockAt(cell)) engine().DestroyImmediate(old->gameObject());
        Block* b = MakeNewBlock(cell, cell, colour, 0, false);
        SetBlockAt(cell, b);
        return b;
    };
    Block* anchor = place(pos);
    for (std::size_t k = 1; k < B.m_blockPos.size(); ++k) {
        const Vec2 cell = pos + B.m_blockPos[k];
        if (!IsInside(cell)) continue;
        Block* part = place(cell);
        if (!part) continue;
        part->m_bigBlockNum = n;
        part->SetObstacle(&B, m_blockObsObjc, false, nullptr, false, mapIndex);
        m_bigBlockChecker.emplace_back(n, cell);
        EnableCollider(part, false);
    }
    // The anchor's record has to be the last of its group: RemoveBigBlockGroups takes the last
    // record as the piece that carries the goal. Its piece was made first, but it is recorded only
    // after all the parts.
    m_bigBlockChecker.emplace_back(n, pos);
    if (anchor) {
        anchor->m_bigBlockNum = n;
        std::vector<BaseTile> cells;
        for (const BaseTile& r : m_bigBlockChecker)
            if (r.m_baseNum == n) cells.push_back(r);
        anchor->SetObstacle(&B, m_blockObsObjc, true, &cells, false, mapIndex);
        EnableCollider(anchor, false);
        // Must come after SetObstacle, because the goal is registered from the flags and id of the
        // piece's own obstacle layer.
        SetObstacleBlockToggle(pos, mapIndex);
    }
    m_bigBlockNum = n + 1;
}

// Takes the list by value because ShiftLater rewrites the numbers not yet handled. For each group
// the order is: drop its goal, destroy its pieces and clear their cells, erase its records, then
// close the gap in the numbering.
void PuzzleManager::RemoveBigBlockGroups(std::vector<int> groups, int mapIndex) {
    for (std::size_t gi = 0; gi < groups.size(); ++gi) {
        const int g = groups[gi];
        std::vector<BaseTile> records;
        for (const BaseTile& r : m_bigBlockChecker)
            if (r.m_baseNum == g) records.push_back(r);
        if (records.empty()) continue;
        // The last record is the anchor's, the only piece of the group that placement registers as
        // a goal. This has to happen while that piece still exists, as the loop below destroys it.
        if (Block* main = BlockAt(records.back().m_pos)) {
            bool listed = false;
            if (mapIndex >= 0 && static_cast<std::size_t>(mapIndex) < m_missionObstacles.size())
                for (const MissionObstacleRef& ref : m_missionObstacles[static_cast<std::size_t>(mapIndex)])
                    listed = listed || ref.layer == &main->m_obstacle;
            if (listed) {
                // RemoveObstacle drops an instance only when its layer is no longer initialised,
                // so the flag is cleared first. Otherwise the goal would still count this block.
                main->m_obstacle.m_isInit = false;
                RemoveObstacle(&main->m_obstacle, main->m_obstacle.m_obstacleId);
            }
        }
        for (const BaseTile& r : records) {
            if (Block* b = BlockAt(r.m_pos)) {
                b->m_bigBlockNum = -1;
                engine().DestroyImmediate(b->gameObject());
            }
            // Clears the cell even when no piece was found, so no grid entry is left pointing at a
            // destroyed piece.
            SetBlockAt(r.m_pos, nullptr);
        }
        std::erase_if(m_bigBlockChecker, [g](const BaseTile& r) { return r.m_baseNum == g; });
        // The numbering rule is the one used for base groups: numbers above g move down by one in
        // both the records and the pieces, and m_bigBlockNum remains the next free number.
        --m_bigBlockNum;
        for (BaseTile& r : m_bigBlockChecker) {
            Block* b = BlockAt(r.m_pos);
            if (b && b->m_bigBlockNum > g) {
                --r.m_baseNum;
                --b->m_bigBlockNum;
            }
        }
        ShiftLater(groups, gi + 1, g);
    }
}

// ------------------------------------------------------------------ goal candidates

void PuzzleManager::RegisterGoal(int mapIndex, int id, engine::LifeRef holder, const Obstacle* layer,
                                 const std::string& sprite, bool counted) {
    // Keeps two lists per map: ids holds each goal id once and drives the editor's toggles, while
    // the instances list holds every layer behind those goals. They are indexed by the same map
    // number, so both need an entry for each map.
    if (mapIndex < 0 || static_cast<std::size_t>(mapIndex) >= m_missionObstacleIds.size()) return;
    const auto map = static_cast<std::size_t>(mapIndex);
    auto& ids = m_missionObstacleIds[map];
    const bool editor = m_canvasEditor.Shown();
    // The toggle starts with a count of 0 and is made only for a new id. A second breakable tile
    // with the same id adds an instance and updates the count, but makes no second toggle.
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
        if (editor && m_canvasEditor.setObstacleToggle) m_canvasEditor.setObstacleToggle(id, sprite, mapIndex, false, 0);
        ids.push_back(id);
    }
    if (layer) {
        // A layer is one instance however often its tile or piece is registered (a
        // tile registers again whenever another of its layers is placed). Goal pieces
        // count their catalogue entry once per piece, so they always add one.
        auto& instances = m_missionObstacles[map];
        // An entry whose holder is gone does not block a new one, even if a later layer happens to
        // sit at the same address.
        const bool listed = std::any_of(instances.begin(), instances.end(), [&](const MissionObstacleRef& r) {
            return r.layer == layer && r.holder.Alive();
        });
        if (!listed) instances.push_back({std::move(holder), layer});
    }
    // Runs last because GoalObstacleCount reads the instances list, which must already contain
    // this layer.
    if (counted && editor && m_canvasEditor.setObstacleCount)
        m_canvasEditor.setObstacleCount(id, GoalObstacleCount(mapIndex, id), mapIndex, true);
}

// Normally the sum of m_missionCount over the live instances with this id: two layers worth 1 and
// one worth 3 give 5. For a reverse tile obstacle the goal is instead the playable tiles that do
// not have it yet.
int PuzzleManager::GoalObstacleCount(int mapIndex, int obstacleId) const {
    if (mapIndex < 0 || static_cast<std::size_t>(mapIndex) >= m_missionObstacles.size()) return 0;
    int instances = 0, share = 0;
    for (const MissionObstacleRef& r : m_missionObstacles[static_cast<std::size_t>(mapIndex)]) {
        // The holder is tested before the layer is read, because a layer stored inside a tile or
        // piece goes away with it.
        if (!r.layer || !r.holder.Alive() || r.layer->m_obstacleId != obstacleId) continue;
        ++instances;
        share += r.layer->m_missionCount;
    }
    const bool paint = std::any_of(m_tileObstacles.begin(), m_tileObstacles.end(), [obstacleId](const TileObstacle& e) {
        return e.m_obstacleId == obstacleId && e.m_isReverse;
    });
    if (!paint) return share;
    int playable = 0;
    for (std::size_t y = 0; y < m_tiles.size(); ++y)
        for (const auto& weak : m_tiles[y])
            if (const Tile* t = weak.Get(); t && t->m_isActive && t->m_isPassable) ++playable;
    // With 60 active, passable tiles and 4 instances the count is 56, so each further instance
    // placed lowers it by one.
    return playable - instances;
}

// Registers one layer of the tile. Callers that have just placed a layer pass it; with null, the
// first initialised one is taken in the order obstacle, mid, base. The layer is recognised by
// address, so one belonging to another tile matches no branch and registers nothing.
void PuzzleManager::SetObstacleTileToggle(Vec2 pos, int mapIndex, const Obstacle* placed) {
    Tile* t = TileAt(pos);
    if (!t) return;
    const Obstacle* layer = placed;
    if (!layer)
        layer = t->m_obstacle.m_isInit      ? static_cast<const Obstacle*>(&t->m_obstacle)
                : t->m_midObstacle.m_isInit ? static_cast<const Obstacle*>(&t->m_midObstacle)
                : t->m_baseObstacle.m_isInit ? static_cast<const Obstacle*>(&t->m_baseObstacle)
                                             : nullptr;
    if (!layer || !layer->m_isInit) return;

    if (layer == &t->m_obstacle) {
        if (t->m_obstacle.m_isBreakable || t->m_obstacle.m_isReverse)
            RegisterGoal(mapIndex, t->m_obstacle.m_obstacleId, t->Life(), &t->m_obstacle,
                         t->m_obstacle.m_missionSprite, true);
        return;
    }
    if (layer == &t->m_midObstacle) {
        const MidTileObstacle& m = t->m_midObstacle;
        // Registers the id of every matching catalogue entry with no layer and no count: the
        // toggle appears at 0 and no instance is added for the entry itself.
        auto registerEach = [&](auto pick) {
            for (const auto& e : m_blockObstacles)
                if (pick(e)) RegisterGoal(mapIndex, e.m_obstacleId, {}, nullptr, e.m_missionSprite, false);
        };
        // A start layer does not become a goal under its own id; the kinds of block it is tied to
        // do. The conditions used here must stay the same as those in RemoveObstacle, or removing
        // a start would leave some of its toggles behind.
        if (m.m_isEscapeStart) {
            registerEach([](const specials::BlockObstacle& e) {
                return e.m_isEscapeBlock && !e.m_isEscapeAnyWhere && !e.m_isBigBlock;
            });
        } else if (m.m_isBubbleStart) {
            registerEach([](const specials::BlockObstacle& e) { return e.m_isBubble; });
        } else if (!m.m_isCollectStart) {
            if (m.m_isBreakable)
                RegisterGoal(mapIndex, m.m_obstacleId, t->Life(), &t->m_midObstacle, m.m_missionSprite, true);
            return;
        } else {
            registerEach([](const specials::BlockObstacle& e) { return e.m_isCollectBlock; });
        }
        // The start itself is the instance behind the goals it makes; it gives no count.
        if (mapIndex >= 0 && static_cast<std::size_t>(mapIndex) < m_missionObstacles.size()) {
            auto& instances = m_missionObstacles[static_cast<std::size_t>(mapIndex)];
            const bool listed = std::any_of(instances.begin(), instances.end(), [t](const MissionObstacleRef& r) {
                return r.layer == &t->m_midObstacle && r.holder.Alive();
            });
            // This instance is what RemoveObstacle looks for when a start is taken away: while
            // another live start with the same id is listed, the goals stay.
            if (!listed) instances.push_back({t->Life(), &t->m_midObstacle});
        }
        return;
    }
    const TileObstacle& b = t->m_baseObstacle;
    if (layer == &b && (b.m_isBreakable || b.m_isFind || b.m_isReverse))
        RegisterGoal(mapIndex, b.m_obstacleId, t->Life(), &t->m_baseObstacle, b.m_missionSprite, true);
}

void PuzzleManager::SetObstacleBlockToggle(Vec2 pos, int mapIndex) {
    Block* piece = BlockAt(pos);
    if (!piece) return;
    const specials::BlockObstacle& L = piece->m_obstacle;
    if (L.m_isInit && (L.m_isBreakable || L.m_isEscapeBlock))
        RegisterGoal(mapIndex, L.m_obstacleId, piece->Life(), &piece->m_obstacle, L.m_missionSprite, true);
    // Checked separately from the obstacle layer above, so one piece can register both its layer
    // and itself as goals.
    if (piece->m_isGoalBlock) {
        const specials::BlockObstacle* entry = nullptr;
        for (const auto& e : m_blockObstacles)
            if (e.m_obstacleId == piece->m_blockIndex) {
                entry = &e;
                break;
            }
        const std::string sprite = entry && !entry->m_sprites.empty() ? entry->m_sprites.back() : std::string();
        if (mapIndex >= 0 && static_cast<std::size_t>(mapIndex) < m_missionObstacles.size() && entry) {
            // One instance per goal piece: the catalogue entry stands once for each.
            m_missionObstacles[static_cast<std::size_t>(mapIndex)].push_back({Life(), entry});
            // Passing null keeps RegisterGoal from handling the entry a second time. The instance
            // is already in the list, so the count it reports includes this piece.
            entry = nullptr;
        }
        RegisterGoal(mapIndex, piece->m_blockIndex, Life(), entry, sprite, true);
    }
}

// Works on the currently selected map, not on one chosen by the caller. It drops the instance if
// its layer has been cleared, then either refreshes the count, if others with this id remain, or
// removes the goal and its toggle.
void PuzzleManager::RemoveObstacle(const Obstacle* obstacle, int obstacleId) {
    const int b = core::Static::Instance()->s_selectedMapIndex;
    if (b < 0 || static_cast<std::size_t>(b) >= m_missionObstacles.size() || !obstacle) return;
    auto& instances = m_missionObstacles[static_cast<std::size_t>(b)];
    auto& ids = m_missionObstacleIds[static_cast<std::size_t>(b)];
    const bool editor = m_canvasEditor.Shown();
    // A layer that is still initialised keeps its instance, so callers must clear m_isInit before
    // they call.
    if (!obstacle->m_isInit) {
        auto it = std::find_if(instances.begin(), instances.end(),
                               [obstacle](const MissionObstacleRef& r) { return r.layer == obstacle; });
        if (it != instances.end()) instances.erase(it);
    }
    const bool remaining = std::any_of(instances.begin(), instances.end(), [obstacleId](const MissionObstacleRef& r) {
        return r.layer && r.holder.Alive() && r.layer->m_obstacleId == obstacleId;
    });
    if (remaining) {
        if (editor && m_canvasEditor.setObstacleCount)
            m_canvasEditor.setObstacleCount(obstacleId, GoalObstacleCount(b, obstacleId), b, true);
        return;
    }
    auto removeOnce = [&](int id) {
        // An id that is no longer listed is ignored, so the editor is asked to remove a toggle
        // only once.
        auto it = std::find(ids.begin(), ids.end(), id);
        if (it == ids.end()) return;
        ids.erase(it);
        if (editor && m_canvasEditor.removeObstacleToggle) m_canvasEditor.removeObstacleToggle(id, b);
    };
    // The cast gives null for any other kind of layer, which then removes just its own id. For a
    // start, the flags are read here after the layer was cleared, so clearing must leave them in
    // place until this call.
    const auto* mid = dynamic_cast<const MidTileObstacle*>(obstacle);
    if (!mid || !(mid->m_isEscapeStart || mid->m_isCollectStart || mid->m_isBubbleStart)) {
        removeOnce(obstacleId);
        return;
    }
    for (const auto& e : m_blockObstacles) {
        const bool match = mid->m_isEscapeStart    ? (e.m_isEscapeBlock && !e.m_isEscapeAnyWhere && !e.m_isBigBlock)
                           : mid->m_isCollectStart ? e.m_isCollectBlock
                                                   : e.m_isBubble;
        if (match) removeOnce(e.m_obstacleId);
    }
}

// Undoes one goal piece from SetObstacleBlockToggle. Each piece added the same catalogue entry
// once, so one call erases one instance: with three pieces the first two calls update the count,
// and the third removes the id and its toggle.
void PuzzleManager::RemoveGoalObstacle(int obstacleId) {
    const int b = core::Static::Instance()->s_selectedMapIndex;
    if (b < 0 || static_cast<std::size_t>(b) >= m_missionObstacles.size()) return;
    const specials::BlockObstacle* entry = nullptr;
    for (const auto& e : m_blockObstacles)
        if (e.m_obstacleId == obstacleId) {
            entry = &e;
            break;
        }
    // An id without a catalogue entry has no instance to match, so its listed id and toggle are
    // left alone.
    if (!entry) return;
    auto& instances = m_missionObstacles[static_cast<std::size_t>(b)];
    auto it = std::find_if(instances.begin(), instances.end(),
                           [entry](const MissionObstacleRef& r) { return r.layer == entry; });
    if (it != instances.end()) instances.erase(it);
    const bool editor = m_canvasEditor.Shown();
    const bool remaining = std::any_of(instances.begin(), instances.end(),
                                       [entry](const MissionObstacleRef& r) { return r.layer == entry; });
    if (remaining) {
        if (editor && m_canvasEditor.setObstacleCount)
            m_canvasEditor.setObstacleCount(obstacleId, GoalObstacleCount(b, obstacleId), b, true);
        return;
    }
    auto& ids = m_missionObstacleIds[static_cast<std::size_t>(b)];
    if (auto id = std::find(ids.begin(), ids.end(), obstacleId); id != ids.end()) {
        ids.erase(id);
        if (editor && m_canvasEditor.removeObstacleToggle) m_canvasEditor.removeObstacleToggle(obstacleId, b);
    }
}

}  // namespace board
