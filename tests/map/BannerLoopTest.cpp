// The map's cross-promotion banner: its tap opens the shown game's own page, and every
// ten minutes it fades over to another banner of the table, with that game's link.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/ObjectManager.h"
#include "engine/Browser.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/map/MapFixture.h"
#include "ui/BannerLoop.h"
#include "ui/PopupTolvane.h"

namespace map_test {
namespace {

class Banner : public MapScene {
protected:
    ui::BannerLoop& Loop() {
        auto* loop = Root().m_canvasMap->GetComponentInChildren<ui::BannerLoop>(true);
        EXPECT_NE(loop, nullptr);
        return *loop;
    }
    // The table's index of the picture shown, or -1.
    int Shown() {
        const auto& banners = Root().m_banners;
        const auto at = std::find(banners.begin(), banners.end(), Loop().m_image->sprite);
        return at == banners.end() ? -1 : static_cast<int>(at - banners.begin());
    }
};

TEST_F(Banner, ATapOpensTheShownGameAndTheBannerChangesEveryTenMinutes) {
    Load();
    ASSERT_EQ(Shown(), 0);
    EXPECT_EQ(Loop().m_title->text(), ui::MakerGames()[0].title);
    TapOn(Loop().m_button->gameObject());
    engine::Browser& browser = engine::Browser::Of(e);
    ASSERT_EQ(browser.opened().size(), 1u);
    EXPECT_EQ(browser.opened().back(), Root().m_bannerUrlAND[0]);

    // Several changes: each shows a banner of the table with its own link and name, and
    // the picture is back at full strength after its fade.
    for (int change = 0; change < 4; ++change) {
        Seconds(ui::BannerLoop::kInterval + 1);
        const int k = Shown();
        ASSERT_GE(k, 0);
        EXPECT_EQ(Loop().m_image->color.a, 1.0f);
        EXPECT_EQ(Loop().m_url, Root().m_bannerUrlAND[static_cast<std::size_t>(k)]);
        EXPECT_EQ(Loop().m_title->text(), ui::MakerGames()[static_cast<std::size_t>(k)].title);
    }
}

TEST_F(Banner, HiddenItWaitsAndWithNoBannersItKeepsItsPicture) {
    Load();
    // Hidden half-way (a level in front of the map), the wait starts again when the map
    // comes back: no fade at the old time, a fade ten minutes after the return.
    Seconds(ui::BannerLoop::kInterval / 2);
    Root().m_canvasMap->SetActive(false);
    Seconds(1);
    Root().m_canvasMap->SetActive(true);
    Seconds(ui::BannerLoop::kInterval / 2 + 0.1f);
    EXPECT_EQ(Loop().m_image->color.a, 1.0f);
    Seconds(ui::BannerLoop::kInterval / 2 - 0.1f + ui::BannerLoop::kFade / 2);
    EXPECT_LT(Loop().m_image->color.a, 1.0f) << "fading out";
    Seconds(1);

    // An empty table: the picture fades out and back and stays what it was.
    const engine::SpriteRef before = Loop().m_image->sprite;
    Root().m_banners.clear();
    Seconds(ui::BannerLoop::kInterval + 1);
    EXPECT_EQ(Loop().m_image->sprite, before);
    EXPECT_EQ(Loop().m_image->color.a, 1.0f);
}

}  // namespace
}  // namespace map_test
