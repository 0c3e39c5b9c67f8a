/*
 * Paints small menu pictures and wide banners from circles, boxes and polygons, and registers them
 * under fixed names. RegisterOfferSprites hands the table a paint function and a pixel size for
 * each name; the painters only draw on the canvas they are given and keep no state. A later fill
 * covers an earlier one, so the order of calls within a painter is the stacking order, back to
 * front. MakerBannerSprites lists the banner names as plain strings, which have to match the
 * registered ones.
 */
#include "ui/OfferSprites.h"

#include <cmath>

#include "engine/render/PixelCanvas.h"
#include "engine/render/SpriteTable.h"

namespace ui {

using engine::Color;
using engine::PixelCanvas;
using engine::Vec2;
namespace sdf = engine::sdf;

namespace {

constexpr int kIcon = 96;
constexpr int kBannerW = 520, kBannerH = 180;

void Crown(PixelCanvas& c) {
    const Color gold{1, 0.78f, 0.18f, 1}, deep{0.80f, 0.50f, 0.06f, 1};
    c.Fill(sdf::Polygon({{10, 76}, {14, 26}, {32, 50}, {48, 16}, {64, 50}, {82, 26}, {86, 76}}), gold);
    c.Fill(sdf::Box({48, 78}, {38, 8}, 3), deep);
    // Each ball sits two units above its point of the polygon: y 14 over the middle point at 16, y
    // 24 over the outer ones at 26.
    for (float x : {14.0f, 48.0f, 82.0f}) c.Fill(sdf::Circle({x, x == 48.0f ? 14.0f : 24.0f}, 6), deep);
    c.Fill(sdf::Circle({48, 58}, 7), Color{0.86f, 0.27f, 0.25f, 1});
}

void Wheel(PixelCanvas& c) {
    const Color parts[] = {{0.95f, 0.30f, 0.30f, 1}, {1, 0.78f, 0.2f, 1}, {0.3f, 0.78f, 0.38f, 1},
                           {0.3f, 0.58f, 1, 1},      {0.7f, 0.4f, 0.92f, 1}, {1, 0.55f, 0.2f, 1}};
    c.Fill(sdf::Circle({48, 48}, 44), Color{0.42f, 0.26f, 0.14f, 1});
    for (int i = 0; i < 6; ++i) {
        const float a0 = 6.2831853f * static_cast<float>(i) / 6, a1 = 6.2831853f * static_cast<float>(i + 1) / 6;
        std::vector<Vec2> wedge{{48, 48}};
        // Nine points make eight chords per 60-degree wedge. k = 8 lands on a1, which is the a0 of
        // the next wedge, so neighbouring wedges share an edge.
        for (int k = 0; k <= 8; ++k) {
            const float a = a0 + (a1 - a0) * static_cast<float>(k) / 8;
            wedge.push_back({48 + 38 * std::cos(a), 48 + 38 * std::sin(a)});
        }
        c.Fill(sdf::Polygon(wedge), parts[i]);
    }
    c.Fill(sdf::Circle({48, 48}, 9), Color::White());
    c.Fill(sdf::Polygon({{40, 2}, {56, 2}, {48, 18}}), Color::White());
}

// A banner: a sky, a ground and the shapes of the game it stands for.
void Banner(PixelCanvas& c, Color top, Color bottom, Color shape, int kind) {
    c.Fill(sdf::Box(c.centre(), {kBannerW / 2.0f, kBannerH / 2.0f}, 22), engine::VerticalGradient(0, top, kBannerH, bottom));
    const Color light{1, 1, 1, 0.35f};
    for (int i = 0; i < 7; ++i) {
        const float x = 40.0f + 74.0f * static_cast<float>(i);
        // Scatters the heights without random numbers, so a banner looks the same each time: i = 0
        // to 6 gives y 130, 93, 106, 119, 82, 95 and 108.
        const float y = 130.0f - static_cast<float>((i * 37) % 50);
        switch (kind) {
            case 0: c.Fill(sdf::Circle({x, y}, 20), shape); break;
            case 1: c.Fill(sdf::Star({x, y - 20}, 22, 10, 5), shape); break;
            default: c.Fill(sdf::Box({x, y}, {18, 26 + static_cast<float>(i % 3) * 10}, 6), shape); break;
        }
        c.Fill(sdf::Circle({x - 6, y - 8}, 5), light);
    }
}

// Four tiles in the board's colours: the maker's other games.
void MoreGames(PixelCanvas& c) {
    const Color tiles[] = {{0.95f, 0.30f, 0.30f, 1}, {0.3f, 0.58f, 1, 1}, {0.3f, 0.78f, 0.38f, 1}, {1, 0.78f, 0.2f, 1}};
    for (int i = 0; i < 4; ++i) {
        const Vec2 at{28.0f + 40.0f * static_cast<float>(i % 2), 28.0f + 40.0f * static_cast<float>(i / 2)};
        c.Fill(sdf::Box(at, {17, 17}, 6), tiles[i]);
        c.Fill(sdf::Circle({at.x - 6, at.y - 6}, 4), Color{1, 1, 1, 0.5f});
    }
}

}  // namespace

const std::vector<std::string>& MakerBannerSprites() {
    static const std::vector<std::string> names = {"banner_game_1", "banner_game_2", "banner_game_3"};
    return names;
}

void RegisterOfferSprites(engine::SpriteTable& t) {
    // The crown stands for the whole set: the names are defined together here, so once it is
    // present a second call changes nothing.
    if (t.Contains("ui_crown")) return;
    t.Define("ui_crown", kIcon, kIcon, Crown);
    t.Define("ui_wheel", kIcon, kIcon, Wheel);
    t.Define("ui_more_games", kIcon, kIcon, MoreGames);
    t.Define("banner_game_1", kBannerW, kBannerH, [](PixelCanvas& c) {
        Banner(c, {0.30f, 0.62f, 0.95f, 1}, {0.12f, 0.30f, 0.60f, 1}, {0.95f, 0.95f, 1, 1}, 0);
    });
    t.Define("banner_game_2", kBannerW, kBannerH, [](PixelCanvas& c) {
        Banner(c, {0.98f, 0.62f, 0.30f, 1}, {0.70f, 0.22f, 0.20f, 1}, {1, 0.88f, 0.35f, 1}, 1);
    });
    t.Define("banner_game_3", kBannerW, kBannerH, [](PixelCanvas& c) {
        Banner(c, {0.40f, 0.80f, 0.50f, 1}, {0.10f, 0.40f, 0.28f, 1}, {0.55f, 0.36f, 0.22f, 1}, 2);
    });
}

}  // namespace ui
