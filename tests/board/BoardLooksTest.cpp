// Every look, effect and box the catalogues name exists once the board is registered,
// and no two obstacle kinds share a picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "board/BoardSetup.h"
#include "board/ObstacleCatalogue.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteTable.h"
#include "engine/render/StockSprites.h"

using namespace board;

namespace {

struct Named {
    std::string owner;
    std::string name;
};

template <class T>
void Collect(const std::vector<T>& entries, const char* layer, std::vector<Named>& looks, std::vector<Named>& templates) {
    for (const T& e : entries) {
        const std::string owner = std::string(layer) + " " + e.m_name;
        for (const auto* list : {&e.m_sprites, &e.m_tops})
            for (const auto& n : *list) looks.push_back({owner, n});
        if (!e.m_missionSprite.empty()) looks.push_back({owner, e.m_missionSprite});
        for (const auto& n : e.m_parBreaks) templates.push_back({owner, n});
        if constexpr (std::is_same_v<T, specials::BlockObstacle>) {
            for (const auto& n : e.m_overSprites) looks.push_back({owner, n});
            if (!e.m_bigBoxObject.empty()) templates.push_back({owner, e.m_bigBoxObject});
        }
    }
}

// Folds every sprite of the table, in name order, into one digest: name, size, pivot,
// border and every pixel.
inline std::uint64_t ArtDigest(const engine::SpriteTable& table) {
    std::uint64_t h = 1469598103934665603ull;
    const auto fold = [&h](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    for (const std::string& name : table.Names()) {
        const engine::SpriteRef s = table.Find(name);
        if (!s) continue;
        fold(name.data(), name.size());
        const float numbers[] = {static_cast<float>(s->width), static_cast<float>(s->height), s->pivot.x, s->pivot.y,
                                 s->pixelsPerUnit, s->border.left, s->border.bottom, s->border.right, s->border.top};
        fold(numbers, sizeof numbers);
        for (const engine::Rgba8& p : s->pixels) {
            const unsigned char rgba[] = {p.r, p.g, p.b, p.a};
            fold(rgba, sizeof rgba);
        }
    }
    return h;
}

// The looks are drawn when first shown now, pixel for pixel as they were when every
// one was drawn at registration (the digest of the whole table, taken then). A change
// to the art itself changes the digest: take it again then.
TEST(BoardLooksTest, LooksDrawnWhenFirstShownHaveThePixelsDrawnAtRegistrationBefore) {
    engine::SpriteTable table;
    engine::AddStockSprites(table);
    RegisterPieceLooks(table);
    RegisterObstacleLooks(table);
    EXPECT_EQ(table.size(), 305u);
    EXPECT_EQ(ArtDigest(table), 0x4d7de963709ea9b0ull);
}

TEST(BoardLooksTest, EveryNamedLookAndTemplateExists) {
    engine::Engine engine;
    RegisterBoard(engine);
    auto c = LoadObstacleCatalogues(engine.resources());
    ASSERT_TRUE(c) << c.error();
    std::vector<Named> looks, templates;
    Collect(c.value().baseTile, "base", looks, templates);
    Collect(c.value().tile, "tile", looks, templates);
    Collect(c.value().midTile, "middle", looks, templates);
    Collect(c.value().block, "piece", looks, templates);
    auto& table = engine::Graphics::Of(engine).sprites();
    for (const Named& n : looks) EXPECT_TRUE(table.Contains(n.name)) << n.owner << ": " << n.name;
    for (const Named& n : templates) EXPECT_TRUE(engine.FindTemplate(n.name)) << n.owner << ": " << n.name;
    // The names the piece and tile rules build themselves.
    for (const char* name : {"block_bomb", "block_v_line", "block_h_line", "block_3_star", "block_-1_Fly",
                             "block_2_Fly", "block_Fly Rainbow", "Butterfly wing 1", "Butterfly wing Rainbow",
                             "block_0_pattern", "block_0_top", "block_4_line_pattern", "block_4_bomb_pattern",
                             "block_4_star_pattern", "dice in color", "book_2", "digit_7", "tile_marker_start",
                             "tile_marker_end", "tile_arrow", "tile_belt_corner_3"})
        EXPECT_TRUE(table.Contains(name)) << name;
}

TEST(BoardLooksTest, DifferentKindsLookDifferent) {
    engine::Engine engine;
    RegisterBoard(engine);
    auto c = LoadObstacleCatalogues(engine.resources());
    ASSERT_TRUE(c) << c.error();
    auto& table = engine::Graphics::Of(engine).sprites();
    // The full-strength look of every id, as the player first sees it.
    std::map<std::string, std::string> lookOfKind;
    auto add = [&](const std::string& kind, const std::vector<std::string>& looks) {
        if (!looks.empty()) lookOfKind.emplace(kind, looks.back());
    };
    for (const auto& e : c.value().tile) add("tile " + std::to_string(e.m_obstacleId), e.m_sprites);
    for (const auto& e : c.value().midTile) add("middle " + std::to_string(e.m_obstacleId), e.m_sprites);
    for (const auto& e : c.value().block) {
        // The colour-keyed kinds differ by colour too, so each colour counts as a kind.
        const std::string kind = "piece " + std::to_string(e.m_obstacleId) + "/" + std::to_string(e.m_blockIndex);
        add(kind, e.m_isOverImage ? e.m_overSprites : e.m_sprites);
    }
    std::map<std::string, std::string> seen;
    for (const auto& [kind, name] : lookOfKind) {
        auto sprite = table.Find(name);
        ASSERT_TRUE(sprite) << name;
        const std::string pixels(reinterpret_cast<const char*>(sprite->pixels.data()),
                                 sprite->pixels.size() * sizeof(engine::Rgba8));
        auto [it, fresh] = seen.emplace(pixels, kind);
        EXPECT_TRUE(fresh) << kind << " looks like " << it->second;
    }
}

}  // namespace
