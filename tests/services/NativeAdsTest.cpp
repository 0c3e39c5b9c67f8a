// The native views: the main picture's fit, the strip across refreshes and failures,
// and ad removal letting go of the pictures.
#include "services/NativeAds.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/services/AdsTestKit.h"

namespace services::testing {
namespace {

// An empty `fitted` means that the picture cannot be drawn at all.
struct FitCase {
    engine::Vec2 box, picture;
    std::optional<engine::Vec2> fitted;
};

TEST(NativeAdFit, MainPicturesKeepTheirAspectInTheBox) {
    // A 1200 x 627 picture at a width of 600 is 600 * 627 / 1200 = 313.5 high. That fits a box 400
    // high but not one 200 high, where the height decides and the width becomes about 382.8.
    const std::vector<FitCase> cases = {
        {{600, 400}, {1200, 627}, engine::Vec2{600, 313.5f}},           // wide: fit to width
        {{600, 200}, {1200, 627}, engine::Vec2{1200.0f / 627 * 200, 200}},  // wide, low box: fit to height
        {{600, 300}, {400, 400}, engine::Vec2{300, 300}},               // square: keeps the height
        {{600, 300}, {300, 600}, engine::Vec2{150, 300}},               // tall
        {{600, 300}, {0, 400}, std::nullopt},                           // no size: not drawn
        {{0, 0}, {400, 400}, std::nullopt},
    };
    for (const FitCase& c : cases) {
        const auto got = FitMainPicture(c.box, c.picture);
        // Both must agree on whether there is a size before either one is read below.
        ASSERT_EQ(got.has_value(), c.fitted.has_value()) << c.picture.x << "x" << c.picture.y;
        if (got) {
            EXPECT_NEAR(got->x, c.fitted->x, 0.01f);
            EXPECT_NEAR(got->y, c.fitted->y, 0.01f);
        }
    }
    // The low-box case again, against a written-out number, so that it does not rest on the
    // table's own formula.
    EXPECT_NEAR(FitMainPicture({600, 200}, {1200, 627})->x, 382.8f, 0.1f);
    // A logo of zero height has no aspect to keep, so it gets no size either.
    EXPECT_FALSE(FitLogo({60, 30}, {60, 0}));
}

class NativeViewsTest : public AdsFixture {
protected:
    engine::GameObject* Canvas() {
        engine::GameObject* go = engine->CreateObject("Canvas");
        go->AddComponent<engine::Canvas>();
        return go;
    }
};

TEST_F(NativeViewsTest, TheStripShowsTheAdAndKeepsItWhenARefreshFails) {
    // The first two loads succeed and are used up by the time the strip is made, which leaves the
    // failure for the refresh.
    Launch(Script(R"({"native": {"load": ["ok", "ok", "fail"]}})"));
    ASSERT_TRUE(ads->HasNativeBanner());
    NativeAdBanner* strip = MakeNativeAdStrip(*engine, Canvas(), {0.5f, 0}, {0, 80});
    EXPECT_TRUE(strip->isShowing);
    EXPECT_TRUE(strip->adParent->activeSelf());
    EXPECT_EQ(strip->textTitle->text(), ads->nativeBanner->headline);
    // The refresh 60 s later fails: the old ad stays.
    Run(AdsManager::kNativeBannerRefreshSeconds + 1);
    EXPECT_TRUE(strip->isShowing);
    EXPECT_TRUE(strip->adParent->activeSelf());
}

TEST_F(NativeViewsTest, TheCardFitsItsPictureAndAdRemovalLetsGoOfIt) {
    Launch();
    ASSERT_TRUE(ads->HasNativeAd());
    NativeAdObject* card = MakeNativeAdCard(*engine, Canvas(), {0.5f, 0.5f}, {0, 0});
    EXPECT_TRUE(card->m_isShownNativeAd);
    EXPECT_FALSE(card->m_crossObject->activeSelf());
    // This copy keeps the picture alive after the ad is dropped, so its use count can be read at
    // the end. The single use left there is this variable.
    engine::SpriteRef picture = ads->nativeAd->images.front();
    EXPECT_EQ(card->m_imageNativeAdsImage->sprite, picture);
    // The flag is set before the managers are told, so that the ads are already off when the views
    // react.
    core::GameData::Instance()->SetIsAdsFree(true);
    ads->OnAdsRemoved();
    EXPECT_FALSE(ads->HasNativeAd());
    EXPECT_TRUE(card->m_crossObject->activeSelf());
    EXPECT_FALSE(card->m_imageNativeAdsImage->sprite);
    EXPECT_EQ(picture.use_count(), 1);  // nothing else holds the dropped ad's picture
}

TEST_F(NativeViewsTest, AHiddenCardAsksForTheNextAdAndHoldsNoPicture) {
    Launch();
    NativeAdObject* card = MakeNativeAdCard(*engine, Canvas(), {0.5f, 0.5f}, {0, 0});
    // Counted after the card was made, so the requests at launch are left out and hiding must add
    // exactly one.
    const int requests = static_cast<int>(network->NativeRequestsNonPersonalised().size());
    card->gameObject()->SetActive(false);
    EXPECT_FALSE(card->m_imageNativeAdsImage->sprite);
    EXPECT_EQ(static_cast<int>(network->NativeRequestsNonPersonalised().size()), requests + 1);
    // Gives the new request time to be answered, so that the card has an ad to show when it comes
    // back.
    Run(1);
    card->gameObject()->SetActive(true);
    EXPECT_TRUE(card->m_isShownNativeAd);
}

}  // namespace
}  // namespace services::testing
