#pragma once
// The products the game sells and what each one grants. A completed purchase grants by
// the product the store sold, never by the tile that was tapped: a sale that arrives
// with no tile (one left pending from an earlier run) grants the same.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace services {

inline constexpr std::string_view kProductPrefix = "com.tolvane.iap.quenlit.";

struct ProductGrant {
    std::string_view suffix;
    int coins = 0;
    std::array<int, 5> items{};  // hammer, line, rainbow, shuffle, bomb
    bool noAds = false;
    bool membership = false;
    bool startPackage = false;
    bool beginnerPackage = false;
    bool eventPackage = false;  // coins and boosters from the package-sale settings
};

// The eighteen products in registration order: thirteen consumables, two
// non-consumables, three subscriptions.
const std::vector<ProductGrant>& ProductGrants();
// Null for a product the game does not sell.
const ProductGrant* FindProductGrant(std::string_view productId);
std::string ProductId(std::string_view suffix);

struct ProductLists {
    std::vector<std::string> consumable, nonConsumable, subscription;
};
ProductLists StoreProductLists();

}  // namespace services
