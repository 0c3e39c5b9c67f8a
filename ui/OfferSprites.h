#pragma once
// The pictures of the membership and of the maker's other games: the crown of the
// membership, the wheel of a free spin, the maker-games mark, and one banner per game
// of the maker.
#include <string>
#include <vector>

namespace engine {
class SpriteTable;
}

namespace ui {

// Adds the pictures to the table (once).
void RegisterOfferSprites(engine::SpriteTable& table);

// The banner sprite names, in the order of the maker-games table.
const std::vector<std::string>& MakerBannerSprites();

}  // namespace ui
