// The board manager's level reader and writer: the level text in the global game state
// becomes the maps, pieces and rules (LoadData), and back (SaveData), with the two
// piece builders the reader uses and the conveyor-corner pass.
#include <algorithm>

#include "board/Block.h"
#include "board/BoardLooks.h"
#include "board/LevelFile.h"
#include "board/LevelFileBoard.h"
#include "board/LevelFileCheck.h"
#include "board/MapObject.h"
#include "board/MissionSetting.h"
#include "board/PosChecker.h"
#include "board/PuzzleManager.h"
#include "board/StageRecords.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/input/Collider.h"
#include "engine/render/SpriteRenderer.h"

namespace board {

namespace {

void DisableCollider(engine::Component* c) {
    if (!c) return;
    if (auto* collider = c->GetComponent<engine::Collider2D>()) collider->SetEnabled(false);
}

template <class T>
int FirstIndex(const std::vector<T>& list, int id, int hp) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].m_obstacleId == id && list[i].m_obstacleHp == hp) return static_cast<int>(i);
    return -1;
}

template <class T>
const T* FirstWithId(const std::vector<T>& list, int id) {
    for (const T& e : list)
        if (e.m_obstacleId == id) return &e;
    return nullptr;
}

// The corner a pair of belts with different steps gives: to the neighbour when the
// belt runs into it, else to the belt itself. Corner 0 joins the left and top edges
// of a cell, 1 the top and right, 2 the bottom and left, 3 the bottom and right.
struct CornerRow {
    Vec2 own;
    Vec2 neighbour;
    int successorLook;
    int ownLook;
};
constexpr CornerRow kCornerRows[] = {
    {{0, 1}, {1, 0}, 3, 0},  {{0, 1}, {-1, 0}, 2, 1},  {{0, -1}, {1, 0}, 1, 2}, {{0, -1}, {-1, 0}, 0, 3},
    {{1, 0}, {0, 1}, 0, 3},  {{1, 0}, {0, -1}, 2, 1},  {{-1, 0}, {0, 1}, 1, 2}, {{-1, 0}, {0, -1}, 3, 0},
};

// A new piece on the cell of the current map. A piece already there would stay in the
// scene outside every grid, so it goes.
Block* PlacePiece(PuzzleManager& board, Vec2 pos, int colour) {
    if (Block* old = board.BlockAt(pos)) board.engine().DestroyImmediate(old->gameObject());
    Block* piece = board.MakeNewBlock(pos, pos, colour, 0, false);
    board.SetBlockAt(pos, piece);
    return piece;
}

// The kind step of the plain-piece builder: an escape piece shows its template's look.
void GiveKind(PuzzleManager& board, Block& piece, BlockType kind, int colour) {
    if (kind == BlockType::Escape) {
        piece.m_blockType = BlockType::Escape;
        if (const auto* e = FirstWithId(board.m_blockObstacles, colour); e && !e->m_sprites.empty())
            piece.ChangeGoalBlock(e->m_sprites.back(), e->m_isEscapeAnyWhere);
    } else if (kind != BlockType::None) {
        piece.m_blockType = kind;
        piece.ChangeItemImage(false, nullptr);
    }
}

std::string MissionIcon(PuzzleManager& board, int id) {
    const auto& links = board.m_levelLinks;
    if (id <= kLastColourMissionId) {
        const std::string name = FormatName("mission - block_{0}", id);
        return HasSprite(board.engine(), name) ? name : std::string();
    }
    if (id < kFirstObstacleId) {
        if (id == links.m_obsLineId) return links.m_spriteObsLine;
        if (id == links.m_obsBombId) return links.m_spriteObsBomb;
        if (id == links.m_obsScoreId) return links.m_spriteObsScore;
        return {};
    }
    if (const auto* e = FirstWithId(board.m_blockObstacles, id)) return e->m_missionSprite;
    if (const auto* e = FirstWithId(board.m_tileObstacles, id)) return e->m_missionSprite;
    if (const auto* e = FirstWithId(board.m_baseTileObstacles, id)) return e->m_missionSprite;
    if (const auto* e = FirstWithId(board.m_midTileObstacles, id)) return e->m_missionSprite;
    return {};
}

// The cell step: the piece first, then the tile's type and gravity, which the middle
// layer's refusals test, then the base group, the middle and the tile layer.
void ReadCell(PuzzleManager& board, int h, int v, int i, const LevelCell& c, bool editor) {
    const Vec2 pos{static_cast<float>(h), static_cast<float>(v)};
    const PieceCode piece = ReadPieceCode(c[CellField::PieceCode], board.m_blockObstacles);
    const int pieceId = c[CellField::PieceObstacleId];
    if (pieceId < 1) {
        if (piece.colour >= 0) board.SetBlock(piece.colour, piece.kind, pos, i);
    } else if (const int k = FirstIndex(board.m_blockObstacles, pieceId, c[CellField::PieceObstacleHp]); k >= 0) {
        if (board.m_blockObstacles[static_cast<std::size_t>(k)].m_isBigBlock) {
            if (!board.BlockAt(pos)) board.SetBigBlockWithDelete(k, pos, i);
        } else {
            board.SetBlockObs(piece.colour, piece.kind, pos, k, i);
            if (c.HasTimeCount())
                if (Block* made = board.BlockAt(pos)) {
                    made->m_obstacle.m_timeCount = c[CellField::TimeCount];
                    made->SetTimeCount();
                }
        }
    }

    Tile* tile = board.TileAt(pos);
    if (!tile) {
        engine::Log::Error("LoadData: map ", i, " has no tile at (", h, ", ", v, ")");
        return;
    }
    tile->m_tileType = static_cast<TileType>(c[CellField::TileType]);
    tile->m_gravityType = static_cast<GravityType>(c[CellField::Gravity]);
    tile->m_isActive = c[CellField::Active] != 0;
    if (engine::SpriteRenderer* sprite = tile->m_spriteRenderer.Get()) sprite->SetEnabled(tile->m_isActive);
    if (editor)
        tile->ShowDirection();
    else if (board.m_canvasGame.Shown())
        tile->HideDirection();

    const ObstacleCallback add = [&board, pos, i](int) { board.SetObstacleTileToggle(pos, i); };
    const ObstacleCallback remove = [](int) {};
    if (c[CellField::BaseId] >= 1) {
        // The first cell of a group in scan order places the whole group; the others
        // are in it by the time the scan reaches them.
        const bool grouped = std::any_of(board.m_baseTileChecker.begin(), board.m_baseTileChecker.end(),
                                         [tile](const BaseTile& r) { return r.m_baseNum == tile->m_findNum; });
        if (!grouped) {
            const int f = FirstIndex(board.m_baseTileObstacles, c[CellField::BaseId], c[CellField::BaseHp]);
            if (f >= 0) board.SetBaseTileWithDelete(f, tile, i);
        }
    }
    if (c[CellField::MidId] >= 1) {
        const int k = FirstIndex(board.m_midTileObstacles, c[CellField::MidId], c[CellField::MidHp]);
        const MidTileObstacle* entry = k >= 0 ? &board.m_midTileObstacles[static_cast<std::size_t>(k)] : nullptr;
        tile->SetMidObstacle(entry, board.m_midTileObsObjc, board.m_portals[static_cast<std::size_t>(i)], add, remove);
        if (c[CellField::PortalNum] >= 0) tile->m_midObstacle.m_portalNum = c[CellField::PortalNum];
    }
    if (c[CellField::TileObstacleId] >= 1) {
        const int k = FirstIndex(board.m_tileObstacles, c[CellField::TileObstacleId], c[CellField::TileObstacleHp]);
        // Without a definition the tile operation toggles the hole. The checks refuse an
        // unknown pair; here it never turns a tile into a hole either.
        if (k >= 0)
            tile->SetObstacle(&board.m_tileObstacles[static_cast<std::size_t>(k)], board.m_tileObsObjc, add, remove,
                              false);
    }
}

void ReadMap(PuzzleManager& board, int i, const LevelMap& map, int colours, bool editor) {
    const auto index = static_cast<std::size_t>(i);
    if (index >= board.m_mapTiles.size() || index >= board.m_mapObjects.size()) return;
    auto& links = board.m_levelLinks;
    if (editor) {
        if (links.resetObstacleToggles) links.resetObstacleToggles();
        if (links.setNormalBlockToggle) links.setNormalBlockToggle(colours, i, false);
    }
    board.m_tiles = GridRef<Tile>(board.m_mapTiles[index]);
    board.m_blocks = GridRef<Block>(board.m_mapBlocks[index]);
    if (MapObject* object = board.m_mapObjects[index].Get()) {
        board.m_blockParent = object->m_blockParent;
        board.m_tileParent = object->m_tileParent;
        board.m_particleParent = object->m_particleParent;
    }
    board.m_baseTileChecker.clear();

    MissionSetting& rules = PuzzleManager::MissionRules();
    if (index < rules.m_missionIds.size()) {
        for (int id : map.missionIds) {
            rules.m_missionIds[index].push_back(id);
            // Every id gets an icon entry, empty when it has none, so the icons stay
            // aligned with the ids they picture.
            rules.m_missionSprites[index].push_back(MissionIcon(board, id));
        }
        for (int count : map.missionCounts) rules.m_missionQuantities[index].push_back(count);
        for (int make : map.missionMakes) rules.m_missionMakeCounts[index].push_back(make);
    }

    for (std::size_t v = 0; v < map.rows.size(); ++v)
        for (std::size_t h = 0; h < map.rows[v].size(); ++h)
            ReadCell(board, static_cast<int>(h), static_cast<int>(v), i, map.rows[v][h], editor);

    for (std::size_t v = 0; v < board.m_tiles.size(); ++v)
        for (std::size_t h = 0; h < board.m_tiles[v].size(); ++h)
            if (Tile* tile = board.m_tiles[v][h].Get(); tile && tile->IsBelt()) board.ChangeCornerBelt(tile);
}

}  // namespace

// ------------------------------------------------------------------ reading

engine::Status PuzzleManager::LoadData() {
    core::Static& st = *core::Static::Instance();
    const bool editor = m_canvasEditor.Shown();

    int adjustment = 0;
    if (!editor) {
        if (auto entry = MoveAdjustmentFor(m_levelLinks.m_moveModifiedList, st.s_currentLevel))
            adjustment = *entry;
        else
            engine::Log::Warning("LoadData: level ", st.s_currentLevel, " has no move adjustment (",
                                 m_levelLinks.m_moveModifiedList.size(), " listed); none is applied");
    }
    LevelCheckContext context = LevelContextOf(*this, editor ? LevelPurpose::Edit : LevelPurpose::Play);
    context.level = editor ? std::string("the editor's level") : "level " + std::to_string(st.s_currentLevel);
    context.moveAdjustment = adjustment;
    // Checked before the reset: a refused level leaves the board and the rules as they were.
    auto read = ReadLevel(st.s_saveMapData, context);
    if (!read) {
        // The caller gets every problem; the log says only that it happened, so a tool
        // that prints the refusal does not show it twice.
        engine::Log::Error("LoadData: ", context.level, " is refused; nothing changed");
        return engine::Status::Fail(read.error());
    }
    const LevelData& level = read.value();

    Reset();
    MissionSetting& rules = MissionRules();
    if (level.mapCount) rules.m_mapCount = *level.mapCount;
    const int colours = level.blockCount.value_or(kDefaultBlockCount);
    if (level.moveCount) rules.m_limitMoveCount = *level.moveCount - adjustment;
    rules.SetBlockTypeCount(colours);
    if (editor) {
        if (m_levelLinks.initMissionDatas) m_levelLinks.initMissionDatas(static_cast<int>(m_mapObjects.size()));
        if (m_levelLinks.setNormalBlockToggle) m_levelLinks.setNormalBlockToggle(colours, 0, false);
    }
    if (level.blockRatio)
        for (std::size_t i = 0; i < level.blockRatio->size(); ++i)
            rules.SetBlockRatio(static_cast<int>(i), (*level.blockRatio)[i]);
    if (level.scores) {
        if (editor) {
            for (std::size_t j = 0; j < level.scores->size(); ++j) {
                if (j < rules.m_scores.size())
                    rules.m_scores[j] = (*level.scores)[j];
                else
                    rules.m_scores.push_back((*level.scores)[j]);
            }
        } else {
            rules.m_scores = GameStarThresholds(*level.scores, adjustment, rules.m_scores);
        }
    }
    for (int i = 0; i < rules.m_mapCount; ++i) SetTiles(i);
    if (level.maps)
        for (std::size_t i = 0; i < level.maps->size(); ++i)
            ReadMap(*this, static_cast<int>(i), (*level.maps)[i], colours, editor);

    st.s_selectedMapIndex = 0;
    SetCanvasEditor(false);
    SetMapData(0);
    st.s_loadMapName = st.s_loadMapNameTemp;
    return engine::Status::Ok();
}

// ------------------------------------------------------------------ piece builders

void PuzzleManager::SetBlock(int sColorIndex, BlockType sBlockType, Vec2 pos, int mapIndex) {
    Block* piece = PlacePiece(*this, pos, sColorIndex);
    if (!piece) return;
    GiveKind(*this, *piece, sBlockType, sColorIndex);
    DisableCollider(piece);
    SetObstacleBlockToggle(pos, mapIndex);
}

void PuzzleManager::SetBlockObs(int sColorIndex, BlockType sBlockType, Vec2 pos, int findIndex, int mapIndex) {
    if (findIndex < 0 || static_cast<std::size_t>(findIndex) >= m_blockObstacles.size()) return;
    const specials::BlockObstacle& entry = m_blockObstacles[static_cast<std::size_t>(findIndex)];
    // Drawn on every call, used or not, so later draws do not depend on the piece code.
    const int drawn = engine().random().Range(0, MissionRules().m_blockTypeCount);
    const int colour = sColorIndex <= 0 ? drawn : sColorIndex;
    Block* piece = PlacePiece(*this, pos, colour);
    if (!piece) return;
    if (sBlockType != BlockType::None && entry.m_isOverImage) GiveKind(*this, *piece, sBlockType, colour);
    piece->m_obstacle.m_timeCount = entry.m_timeCount;
    piece->SetObstacle(&entry, m_blockObsObjc, true, nullptr, false, mapIndex);
    piece->m_isColourDrawn = sColorIndex <= 0;
    DisableCollider(piece);
    SetObstacleBlockToggle(pos, mapIndex);
}

// ------------------------------------------------------------------ belt corners

void PuzzleManager::ChangeCornerBelt(Tile* tile1) {
    if (!tile1 || !tile1->IsBelt()) return;
    const Vec2 e = tile1->m_obstacle.m_beltMovePos;
    for (Vec2 d : PosChecker::s_checkCross) {
        const Vec2 cell = tile1->m_tilePos + d;
        if (!IsInside(cell)) continue;
        Tile* neighbour = TileAt(cell);
        if (!neighbour || !neighbour->IsBelt()) continue;
        const Vec2 f = neighbour->m_obstacle.m_beltMovePos;
        if (SameCell(e, f)) continue;
        const bool successor = SameCell(cell, tile1->m_tilePos + e);
        for (const CornerRow& row : kCornerRows) {
            if (!SameCell(row.own, e) || !SameCell(row.neighbour, f)) continue;
            if (successor)
                neighbour->ChangeBeltTile(m_levelLinks.m_cornerBelts[static_cast<std::size_t>(row.successorLook)]);
            else
                tile1->ChangeBeltTile(m_levelLinks.m_cornerBelts[static_cast<std::size_t>(row.ownLook)]);
            break;
        }
    }
}

// ------------------------------------------------------------------ writing

void PuzzleManager::SaveData() {
    core::Static& st = *core::Static::Instance();
    if (m_canvasEditor.Shown() && m_levelLinks.setVaildMission) m_levelLinks.setVaildMission();
    const std::vector<int> built = st.s_selectedMapIds;
    for (int id : built) SetMapData(id);
    st.s_saveMapData = WriteLevel(CaptureLevel(*this, MissionRules()));
}

}  // namespace board
