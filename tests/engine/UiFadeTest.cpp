// Fades and other tweens of what is drawn.
#include <gtest/gtest.h>

#include "RenderTestKit.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Fades.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

class UiFadeTest : public testkit::UiScene {};

// All five run for 0.5 s. The fade is linear, so its alpha is near 0.5 at 0.25 s, with some
// tolerance for where the frame falls. Running 0.3 s more passes the end with time to spare, so
// the final values can be checked without tolerance for time.
TEST_F(UiFadeTest, FadesReachTheirEndAndStopWithTheirComponent) {
    auto* image = Widget("Image", {360, 640}, {10, 10})->AddComponent<Image>();
    auto* group = image->gameObject()->AddComponent<CanvasGroup>();
    GameObject* spriteGo = engine.CreateObject("Sprite");
    auto* sprite = spriteGo->AddComponent<SpriteRenderer>();
    auto* camera = engine.CreateObject("Camera")->AddComponent<Camera>();

    FadeTo(*image, 0, 0.5f).SetEase(tween::Ease::Linear);
    FadeTo(*group, 0.25f, 0.5f);
    ColorTo(*sprite, {1, 0, 0, 1}, 0.5f);
    FillTo(*image, 0.5f, 0.5f);
    OrthoSizeTo(*camera, 3, 0.5f);
    engine.RunSeconds(0.25f);
    EXPECT_NEAR(image->color.a, 0.5f, 0.02f) << "half way";
    engine.RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(image->color.a, 0);
    EXPECT_FLOAT_EQ(group->alpha, 0.25f);
    EXPECT_EQ(sprite->color, Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 3);

    // One second is far longer than the three frames run below, so the tween can only be gone
    // because its component was destroyed.
    FadeTo(*sprite, 0, 1);
    EXPECT_TRUE(engine.tweens().IsTweening(sprite)) << "the component is the tween's target";
    engine.Destroy(spriteGo);
    engine.RunFrames(3);  // the tween must not touch the dead renderer
    // The pointer is stale by now and serves as a lookup key; the test must not dereference it.
    EXPECT_FALSE(engine.tweens().IsTweening(sprite));
}

}  // namespace
