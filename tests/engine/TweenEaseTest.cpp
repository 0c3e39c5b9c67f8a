#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tween/Ease.h"

namespace engine::tween {
namespace {

constexpr float kTol = 1e-5f;

Ease EaseAt(int i) { return static_cast<Ease>(i); }

TEST(TweenEase, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < kEaseCount; ++i) {
        SCOPED_TRACE(std::string(EaseName(EaseAt(i))));
        EXPECT_EQ(Evaluate(EaseAt(i), 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(EaseAt(i), 1.0f), 1.0f);
        // Clamped outside [0, 1].
        EXPECT_EQ(Evaluate(EaseAt(i), -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(EaseAt(i), 1.5f), 1.0f);
        // Close to the ends, close to the end values: pinning the ends hides no jump.
        EXPECT_NEAR(Evaluate(EaseAt(i), 1e-6f), 0.0f, 2e-3f);
        EXPECT_NEAR(Evaluate(EaseAt(i), 1 - 1e-6f), 1.0f, 2e-3f);
    }
}

TEST(TweenEase, KnownMidpoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1 - std::cos(3.14159265f / 4)},
        {Ease::OutSine, 0.5f, std::sin(3.14159265f / 4)},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, kTol);
    }
}

// Out is In played backwards, InOut is point-symmetric about (0.5, 0.5): this
// catches a formula filed under the wrong name or a sign slip in one branch.
TEST(TweenEase, FamiliesAreMirrorImages) {
    for (int in = static_cast<int>(Ease::InSine); in < kEaseCount; in += 3) {
        const Ease easeIn = EaseAt(in);
        const Ease easeOut = EaseAt(in + 1);
        const Ease easeInOut = EaseAt(in + 2);
        SCOPED_TRACE(std::string(EaseName(easeIn)));
        EXPECT_NEAR(Evaluate(easeInOut, 0.5f), 0.5f, kTol);
        for (float t = 0.05f; t < 1; t += 0.1f) {
            EXPECT_NEAR(Evaluate(easeOut, t), 1 - Evaluate(easeIn, 1 - t), 1e-4f) << t;
            EXPECT_NEAR(Evaluate(easeInOut, t), 1 - Evaluate(easeInOut, 1 - t), 1e-4f) << t;
            // Back and elastic use their own constants for the InOut form.
            if (easeIn != Ease::InBack && easeIn != Ease::InElastic) {
                EXPECT_NEAR(Evaluate(easeInOut, t / 2), Evaluate(easeIn, t) / 2, 1e-4f) << t;
            }
        }
    }
}

TEST(TweenEase, BackOvershootsBy170158) {
    // 1.70158 is the overshoot constant whose OutBack peaks 10 % past the end.
    float peak = 0;
    for (float t = 0; t <= 1; t += 1e-4f) peak = std::max(peak, Evaluate(Ease::OutBack, t));
    EXPECT_NEAR(peak, 1.1f, 0.001f);
}

TEST(TweenEase, NamesRoundTrip) {
    for (int i = 0; i < kEaseCount; ++i) EXPECT_EQ(EaseFromName(EaseName(EaseAt(i))), EaseAt(i));
    EXPECT_FALSE(EaseFromName("OutFlash").has_value());
    EXPECT_FALSE(EaseFromName("").has_value());
}

TEST(TweenCurve, HermiteSegmentsFollowTheirTangents) {
    // Flat tangents at both ends: the smoothstep 3t^2 - 2t^3.
    const auto flat = Curve::FromKeys({{0, 0, 0, 0}, {1, 1, 0, 0}});
    ASSERT_TRUE(flat);
    EXPECT_NEAR(flat->Evaluate(0.25f), 0.15625f, kTol);
    EXPECT_NEAR(flat->Evaluate(0.5f), 0.5f, kTol);
    // Tangents of 1 make the same two keys a straight line.
    const auto straight = Curve::FromKeys({{0, 0, 1, 1}, {1, 1, 1, 1}});
    ASSERT_TRUE(straight);
    EXPECT_NEAR(straight->Evaluate(0.3f), 0.3f, kTol);
    // Segment length matters: tangents are per unit of time.
    const auto wide = Curve::FromKeys({{0, 0, 0, 0.5f}, {2, 1, 0.5f, 0}});
    ASSERT_TRUE(wide);
    EXPECT_NEAR(wide->Evaluate(1.0f), 0.5f, kTol);
    // Clamped outside the keys.
    EXPECT_EQ(flat->Evaluate(-1.0f), 0.0f);
    EXPECT_EQ(flat->Evaluate(2.0f), 1.0f);
}

TEST(TweenCurve, PointsAreJoinedByStraightLines) {
    const auto curve = Curve::FromPoints({{0, 0}, {0.5f, 1}, {1, 0}});
    ASSERT_TRUE(curve);
    EXPECT_NEAR(curve->Evaluate(0.25f), 0.5f, kTol);
    EXPECT_NEAR(curve->Evaluate(0.5f), 1.0f, kTol);
    EXPECT_NEAR(curve->Evaluate(0.75f), 0.5f, kTol);
}

TEST(TweenCurve, NormalizedTimeSpansTheKeys) {
    const auto curve = Curve::FromPoints({{1, 0}, {3, 2}});
    ASSERT_TRUE(curve);
    EXPECT_NEAR(curve->EvaluateNormalized(0.0f), 0.0f, kTol);
    EXPECT_NEAR(curve->EvaluateNormalized(0.5f), 1.0f, kTol);
    EXPECT_NEAR(curve->EvaluateNormalized(1.0f), 2.0f, kTol);
    EXPECT_NEAR(Curve().EvaluateNormalized(0.4f), 0.4f, kTol);
}

TEST(TweenCurve, SteppedKeysHoldTheirValue) {
    const float inf = INFINITY;
    const auto curve = Curve::FromKeys({{0, 0, 0, inf}, {1, 1, inf, 0}});
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->Evaluate(0.99f), 0.0f);
    EXPECT_EQ(curve->Evaluate(1.0f), 1.0f);
}

TEST(TweenCurve, RejectsKeysThatDoNotMakeACurve) {
    EXPECT_FALSE(Curve::FromKeys({}));
    EXPECT_FALSE(Curve::FromKeys({{0, 0}, {0, 1}}));
    EXPECT_FALSE(Curve::FromKeys({{1, 0}, {0, 1}}));
    EXPECT_FALSE(Curve::FromKeys({{0, NAN}, {1, 1}}));
    EXPECT_FALSE(Curve::FromKeys({{0, 0, 0, NAN}, {1, 1}}));
    EXPECT_FALSE(Curve::FromPoints({{0, 0}, {0, 1}}));
    EXPECT_TRUE(Curve::FromKeys({{0.5f, 2}}));  // a single key is a constant
}

}  // namespace
}  // namespace engine::tween
