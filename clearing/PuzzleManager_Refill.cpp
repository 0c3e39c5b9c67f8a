// The refill: new pieces on the empty Start tiles (some of them mission pieces on
// collect and escape starts), pieces passed from portal entrances to empty exits, then
// the fall planning, until every Start tile holds a piece.
#include <algorithm>

#include "board/Block.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/TransformTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Fades.h"

namespace board {

namespace {

int CurrentMap() { return core::Static::Instance()->s_selectedMapIndex; }

// Parts that a piece does not have are skipped.
void FadeParts(Block& b, float alpha, float duration) {
    for (engine::SpriteRenderer* r : {b.m_renderer.Get(), b.m_pattern.Get(), b.m_top.Get()})
        if (r) engine::FadeTo(*r, alpha, duration);
}

// The pointer leads into the caller's list and holds only while that list is unchanged; null means
// no entry has the id.
const specials::BlockObstacle* FirstWithId(const std::vector<specials::BlockObstacle>& list, int id) {
    for (const auto& e : list)
        if (e.m_obstacleId == id) return &e;
    return nullptr;
}

}  // namespace

// Repeats three steps until no Start tile is empty: fill the starts, pass pieces through portals,
// plan the falls. Returns true if any pass planned a move.
bool PuzzleManager::AddNewBlocks(const std::vector<engine::Weak<Tile>>& startTiles, bool isFirst) {
    MissionSetting& rules = MissionRules();
    const int map = CurrentMap();
    engine::Random& random = engine().random();

    // The lane rule keeps two escape pieces out of one lane in a row; with no escape
    // piece left on the board it has nothing to protect and would only hold a lane shut.
    bool escapeOnBoard = false;
    for (std::size_t i = 0; i < m_blocks.size() && !escapeOnBoard; ++i)
        for (const auto& w : m_blocks[i])
            if (const Block* b = w.Get(); b && b->m_blockType == BlockType::Escape) {
                escapeOnBoard = true;
                break;
            }
    if (!escapeOnBoard) m_lastEscapeBlockX = -1;

    // Counts the pieces per Start tile so that they come in one after another: with an
    // m_addNewBlockDelay of 0.1, the third piece from the same tile waits 0.2.
    std::vector<int> counters(startTiles.size(), 0);
    // Drawn once per call, not per tile. It is turned off after one escape piece, so a call makes
    // at most one, and about half of the calls make none.
    bool escapeTurn = random.Range(0, 100) < 50;
    bool planned = false;
    // Each pass fills at least one Start cell or ends; the bound only guards a board
    // whose Start cells cannot be filled at all.
    const int passes = m_boardSizeH * m_boardSizeV + 1;
    // On a board of 9 by 9 cells this allows 82 passes.
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t i = 0; i < startTiles.size(); ++i) {
            Tile* tile = startTiles[i].Get();
            if (!tile) continue;
            const Vec2 c = tile->m_tilePos;
            if (!IsInside(c)) continue;
            if (IsEmptyBlock(c)) {
                const GravityType g = tile->m_gravityType;
                const int colour = rules.GetRandomBlockNum();
                // The first position lies one gravity step before the Start cell, so the piece
                // enters the board from outside that cell.
                Block* piece = MakeNewBlock(c - clearing::StraightStep(g), c, colour,
                                            m_addNewBlockDelay * static_cast<float>(counters[i]), true);
                // Without a piece the cell stays empty and the counter unchanged, so the next pass
                // tries again.
                if (!piece) continue;
                // Entered at once, so that the fall planning of this pass already sees the piece.
                SetBlockAt(c, piece);
                ++counters[i];
                if (tile->IsCollectStart()) {
                    std::vector<const specials::BlockObstacle*> eligible;
                    for (const auto& e : m_blockObstacles)
                        if (e.m_isCollectBlock && !rules.IsOutOfMissionBlock(e.m_obstacleId, map)) eligible.push_back(&e);
                    if (!eligible.empty()) {
                        // Both numbers are drawn before the ratio is tested, so the random
                        // sequence advances by two whether or not a mission piece results.
                        const int k = random.Range(0, static_cast<int>(eligible.size()));
                        const int r = random.Range(0, 100);
                        // The ratio works as a percentage: r runs from 0 to 99, so a ratio of 30
                        // succeeds for 0 to 29. At 0 it never succeeds, at 100 always.
                        if (tile->m_midObstacle.m_addRatio > static_cast<float>(r)) {
                            const specials::BlockObstacle& e = *eligible[static_cast<std::size_t>(k)];
                            rules.MakeAllMissionBlock(e.m_obstacleId, map);
                            piece->m_blockIndex = e.m_obstacleId;
                            piece->SetObstacle(&e, m_blockObsObjc, true, nullptr, false, 0);
                        }
                    }
                } else if (tile->IsEscapeStart()) {
                    // Big blocks and obstacles that may escape anywhere do not enter this way, nor
                    // does an id that is used up for the map or still listed in m_escapeBlocks.
                    std::vector<const specials::BlockObstacle*> eligible;
                    for (const auto& e : m_blockObstacles)
                        if (e.m_isEscapeBlock && !e.m_isEscapeAnyWhere && !e.m_isBigBlock &&
                            !rules.IsOutOfMissionBlock(e.m_obstacleId, map) &&
                            std::find(m_escapeBlocks.begin(), m_escapeBlocks.end(), e.m_obstacleId) ==
                                m_escapeBlocks.end())
                            eligible.push_back(&e);
                    // A lane is a column where pieces fall up or down, and a row where they move
                    // sideways.
                    const int lane = g == GravityType::Down || g == GravityType::Up ? Column(c) : Row(c);
                    // The lane used last is remembered between calls, so two escape pieces in a
                    // row cannot come down the same one.
                    if (!eligible.empty() && escapeTurn && lane != m_lastEscapeBlockX) {
                        const int k = random.Range(0, static_cast<int>(eligible.size()));
                        const specials::BlockObstacle& e = *eligible[static_cast<std::size_t>(k)];
                        rules.MakeAllMissionBlock(e.m_obstacleId, map);
                        piece->m_blockIndex = e.m_obstacleId;
                        piece->m_blockType = BlockType::Escape;
                        if (!e.m_sprites.empty()) {
                            piece->ChangeGoalBlock(e.m_sprites.back(), false);
                            m_escapeBlocks.push_back(e.m_obstacleId);
                        }
                        m_lastEscapeBlockX = lane;
                        escapeTurn = false;
                    }
                }
            } else if (Block* p = BlockAt(c); p && p->m_isReadyFirstMove) {
                // A piece still waiting for its first move takes a place in the queue, so the next
                // new piece on this tile gets a longer delay.
                ++counters[i];
            }
        }

        if (map >= 0 && static_cast<std::size_t>(map) < m_portals.size()) {
            const auto& [entrances, exits] = m_portals[static_cast<std::size_t>(map)];
            for (const auto& exitRef : exits) {
                const Tile* out = exitRef.Get();
                if (!out || !IsInside(out->m_tilePos) || !out->IsPortalEnd()) continue;
                // The position in the entrance list is kept rather than the tile, because
                // MovePortal looks the entrance up by that index.
                int entrance = -1;
                for (std::size_t k = 0; k < entrances.size(); ++k) {
                    const Tile* in = entrances[k].Get();
                    if (in && in->m_midObstacle.m_isInit && in->m_midObstacle.m_portalNum == out->m_midObstacle.m_portalNum) {
                        entrance = static_cast<int>(k);
                        break;
                    }
                }
                if (entrance < 0) continue;
                // Done before the falls are planned, so the planning can already use the entrance
                // cell that has just become free.
                if (IsEmptyBlock(out->m_tilePos)) MovePortal(out->m_tilePos, 0, entrance);
            }
        }

        // The call stands on the left of the "or" on purpose: on the right it would be skipped
        // once an earlier pass had planned something.
        planned = RePlaceBlock(isFirst) || planned;
        // With no Start tiles there is nothing to refill, so one pass of portals and falls is
        // enough.
        if (startTiles.empty()) return planned;
        // The planning may have moved pieces off the Start tiles, which then need filling again in
        // another pass.
        bool anyEmpty = false;
        for (const auto& t : startTiles)
            if (const Tile* tile = t.Get(); tile && IsInside(tile->m_tilePos) && IsEmptyBlock(tile->m_tilePos))
                anyEmpty = true;
        if (!anyEmpty) return planned;
    }
    return planned;
}

// Passes a piece by replacing it: the old one slides on and fades out at the entrance while a copy
// slides in and fades in at the exit. It returns false if the piece at the entrance cannot pass
// now.
bool PuzzleManager::MovePortal(Vec2 checker, float /*delay: not used*/, int portalIndex) {
    const int map = CurrentMap();
    if (map < 0 || static_cast<std::size_t>(map) >= m_portals.size()) return false;
    const auto& entrances = m_portals[static_cast<std::size_t>(map)][0];
    if (portalIndex < 0 || static_cast<std::size_t>(portalIndex) >= entrances.size()) return false;
    Tile* in = entrances[static_cast<std::size_t>(portalIndex)].Get();
    Tile* out = TileAt(checker);
    if (!in || !out) return false;
    const Vec2 e = in->m_tilePos;
    Block* leaving = BlockAt(e);
    // A cell of a big block never passes alone: the block would lose a piece.
    if (!leaving || !leaving->GetVisible() || IsBlockFixed(e) || leaving->m_isReadyMove || leaving->m_bigBlockNum >= 0)
        return false;
    // A piece already on its way is reported as passing, and nothing is changed.
    if (leaving->m_isMoving) return true;

    leaving->m_isMoving = true;
    // The cell is free from now on, although the old piece stays visible until its slide ends.
    SetBlockAt(e, nullptr);
    FadeParts(*leaving, 0, 0.2f);
    engine::Weak<Block> gone = leaving;
    // No cell holds the old piece any more, so the end of this slide is what destroys it.
    engine::DOLocalMove(leaving->transform(), ExchangePos(e + clearing::StraightStep(in->m_gravityType)), 0.25f)
        .SetEase(m_blockCurve)
        .OnComplete([gone] {
            if (Block* b = gone.Get()) b->engine().DestroyImmediate(b->gameObject());
        });

    // The copy starts one step before the exit, along the exit's own gravity, which may differ
    // from that of the entrance.
    Block* arriving = MakeNewBlock(checker - clearing::StraightStep(out->m_gravityType), checker, leaving->m_blockIndex, 0, true);
    if (!arriving) return true;
    arriving->Init(checker);
    arriving->m_isNew = true;
    arriving->m_addDelay = 0;
    arriving->SetVisible(true);
    // Reads the old piece, which still exists because its slide of 0.25 has only just begun.
    arriving->CopyBlock(*leaving, m_blockObsObjc);
    FadeParts(*arriving, 1, 0.2f);
    // An escape piece also needs its type and goal picture set. m_escapeBlocks is not touched,
    // since it is still the same mission piece on the board.
    if (leaving->m_blockType == BlockType::Escape) {
        if (const auto* entry = FirstWithId(m_blockObstacles, leaving->m_blockIndex)) {
            arriving->m_blockIndex = entry->m_obstacleId;
            arriving->m_blockType = BlockType::Escape;
            if (!entry->m_sprites.empty()) arriving->ChangeGoalBlock(entry->m_sprites.back(), false);
        }
    }
    // The copy takes the exit cell here, in time for the fall planning that AddNewBlocks runs
    // next.
    SetBlockAt(checker, arriving);
    return true;
}

}  // namespace board
