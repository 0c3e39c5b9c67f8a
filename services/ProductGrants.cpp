/*
 * Builds one table of what each store product gives, and answers both the lookup by product id and
 * the store's product lists from it. Entries are keyed by the part of the id after kProductPrefix.
 * The table is built at the first call and then kept unchanged, so pointers from FindProductGrant
 * stay usable while the game runs.
 */
#include "services/ProductGrants.h"

namespace services {

namespace {

ProductGrant Coins(std::string_view suffix, int coins) { return {suffix, coins}; }

// Every item slot gets the same count: "bundle5" gives 3000 coins and 5 of each item.
ProductGrant Bundle(std::string_view suffix, int coins, int each) {
    ProductGrant g{suffix, coins};
    g.items.fill(each);
    return g;
}

std::vector<ProductGrant> Build() {
    std::vector<ProductGrant> g = {
        Coins("coins1", 200),     Coins("coins5", 1200),      Coins("coins10", 2600),
        Coins("coins30", 8400),   Coins("coins50", 15000),    Coins("coins100", 32000),
        Bundle("bundle2.0", 1000, 2), Bundle("bundle1", 2000, 3), Bundle("bundle5", 3000, 5),
        Bundle("bundle10", 6500, 8),  Bundle("bundle25", 17000, 15), Bundle("bundle50", 36000, 25),
        ProductGrant{"event12"},  ProductGrant{"noads"},      ProductGrant{"noads.dc1"},
        ProductGrant{"week"},     ProductGrant{"month"},      ProductGrant{"year"},
    };
    // The flags follow from exact suffixes, so a suffix renamed above must be renamed here too.
    // Otherwise "noads" or "week" would lose its flag and be listed as consumable.
    for (ProductGrant& p : g) {
        p.startPackage = p.suffix == "bundle2.0";
        p.beginnerPackage = p.suffix == "bundle1";
        p.eventPackage = p.suffix == "event12";
        p.noAds = p.suffix == "noads" || p.suffix == "noads.dc1";
        p.membership = p.suffix == "week" || p.suffix == "month" || p.suffix == "year";
    }
    return g;
}

}  // namespace

const std::vector<ProductGrant>& ProductGrants() {
    static const std::vector<ProductGrant> grants = Build();
    return grants;
}

std::string ProductId(std::string_view suffix) { return std::string(kProductPrefix) + std::string(suffix); }

const ProductGrant* FindProductGrant(std::string_view productId) {
    if (!productId.starts_with(kProductPrefix)) return nullptr;
    productId.remove_prefix(kProductPrefix.size());
    for (const ProductGrant& g : ProductGrants())
        if (g.suffix == productId) return &g;
    return nullptr;
}

ProductLists StoreProductLists() {
    ProductLists lists;
    for (const ProductGrant& g : ProductGrants()) {
        auto& list = g.membership ? lists.subscription : g.noAds ? lists.nonConsumable : lists.consumable;
        list.push_back(ProductId(g.suffix));
    }
    return lists;
}

}  // namespace services
