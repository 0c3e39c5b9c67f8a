// The windowed clock: fixed steps from real time, catch-up, and the limit on it.
#include <gtest/gtest.h>

#include "engine/render/FrameClock.h"

using engine::FrameClock;

namespace {

TEST(RenderFrameClockTest, RealTimeBecomesWholeStepsWithTheRestCarried) {
    struct Case {
        double elapsed;
        int steps;
        double pendingAfter;  // in steps
    };
    // One clock through a run of frames of uneven length, at 60 steps a second.
    const double s = 1.0 / 60;
    const Case run[] = {
        {s, 1, 0},              // on time
        {s * 0.5, 0, 0.5},      // early: nothing yet
        {s * 0.75, 1, 0.25},    // the half carried makes a step
        {s * 2.8, 3, 0.05},     // a slow frame catches up
        {0, 0, 0.05},           // no time passed
        {-1, 0, 0.05},          // a clock that ran backwards counts as nothing
        {s * 100, 5, 0},        // a stall: five steps at most and the rest dropped
        {s, 1, 0},
    };
    FrameClock clock(s, 5);
    for (const Case& c : run) {
        EXPECT_EQ(clock.Advance(c.elapsed), c.steps) << c.elapsed / s;
        EXPECT_NEAR(clock.pending() / s, c.pendingAfter, 1e-6) << c.elapsed / s;
    }
}

TEST(RenderFrameClockTest, PlaySpeedDoesNotDependOnTheFrameRate) {
    // Ten seconds shown at 30, 60 and 144 frames a second all run 600 steps.
    for (double fps : {30.0, 60.0, 144.0, 59.94}) {
        FrameClock clock;
        int steps = 0;
        const int frames = static_cast<int>(10 * fps + 0.5);
        for (int i = 0; i < frames; ++i) steps += clock.Advance(1 / fps);
        EXPECT_NEAR(steps, 600, 1) << fps;
    }
}

}  // namespace
