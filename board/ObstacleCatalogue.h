#pragma once
// The four obstacle catalogues (base, tile, middle and piece layers), read from the
// data files "Obstacles/BaseTile", "Obstacles/Tile", "Obstacles/MidTile" and
// "Obstacles/Block". Each file is {"entries": [ ... ]}, one object per (id, hit
// points); an entry's keys are the definition's field names without the "m_" prefix.
// Unknown keys, wrong types and inconsistent entries are refused with a message
// naming the file, the entry and the rule, so a typo never becomes a silent default.
#include <string>
#include <string_view>
#include <vector>

#include "board/Obstacle.h"
#include "engine/Json.h"
#include "engine/Result.h"
#include "specials/BlockObstacle.h"

namespace engine {
class Resources;
}

namespace board {

struct ObstacleCatalogues {
    std::vector<TileObstacle> baseTile;
    std::vector<TileObstacle> tile;
    std::vector<MidTileObstacle> midTile;
    std::vector<specials::BlockObstacle> block;
};

inline constexpr const char* kBaseTileCatalogue = "Obstacles/BaseTile";
inline constexpr const char* kTileCatalogue = "Obstacles/Tile";
inline constexpr const char* kMidTileCatalogue = "Obstacles/MidTile";
inline constexpr const char* kBlockCatalogue = "Obstacles/Block";

// `source` names the data in messages.
engine::Result<std::vector<TileObstacle>> ParseBaseTileCatalogue(const engine::Json& json, std::string_view source);
engine::Result<std::vector<TileObstacle>> ParseTileCatalogue(const engine::Json& json, std::string_view source);
engine::Result<std::vector<MidTileObstacle>> ParseMidTileCatalogue(const engine::Json& json, std::string_view source);
engine::Result<std::vector<specials::BlockObstacle>> ParseBlockCatalogue(const engine::Json& json,
                                                                         std::string_view source);

engine::Result<ObstacleCatalogues> LoadObstacleCatalogues(const engine::Resources& resources);

// The hit points a piece has right after the layer is put on: the entry's, one for a
// crown box, minus the layer colour for the colour-keyed ids.
int StartingPieceHp(const specials::BlockObstacle& entry);

// Why an entry's looks do not cover every hit-point state it can show; empty when
// they do. Each kind is checked on the list it is drawn from.
std::string TileLookProblem(const TileObstacle& entry, bool baseLayer);
std::string MidTileLookProblem(const MidTileObstacle& entry);
std::string BlockLookProblem(const specials::BlockObstacle& entry, int colourCount);

// Most colours a level can use, one per piece look (block_0 .. block_8), as the
// editor's colour count allows; a colour-changing cover needs a look for each.
inline constexpr int kMaxColours = 9;

}  // namespace board
