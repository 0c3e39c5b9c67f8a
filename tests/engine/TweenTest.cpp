/*
 * Drives a TweenManager by hand with chosen frame times and checks the values, callback counts and
 * handle states that come out. The fixtures own the manager next to the plain floats or vectors it
 * moves. Tweens reach those through getter and setter lambdas, so a test can change a value
 * between updates and see when it is read. Time passes only through Update, whose two arguments
 * are the scaled and the unscaled delta, so expected numbers can be worked out from the deltas
 * alone. Where a test walks a table of cases, it resets what the last case left or builds a new
 * manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/Lifetime.h"
#include "engine/Math.h"
#include "engine/tween/Tween.h"

namespace engine::tween {
namespace {

// One float moved by tweens; counts how often the tween reads and writes it.
class TweenTest : public ::testing::Test {
protected:
    // The getter runs when the tween asks for its start value, not here, so x may still change
    // before that. Both lambdas hold the fixture by pointer, and the returned handle lets a test
    // chain further settings.
    Tween MoveX(float end, float duration) {
        return tweens.To(
            [this] {
                ++gets;
                return x;
            },
            [this](float v) {
                x = v;
                ++sets;
            },
            end, duration);
    }
    // Frames of a quarter second keep every time below exact in float.
    void Run(float seconds, float frame = 0.25f) {
        // Counts whole frames up front instead of adding up time, so rounding can't add or drop a
        // frame: Run(0.5f) makes 2 updates. A time under half a frame makes none: lround(0.1 /
        // 0.25) is 0.
        for (long i = std::lround(seconds / frame); i > 0; --i) tweens.Update(frame, frame);
    }
    // One update of any length, for tests that need a single frame to cross a boundary such as the
    // end of a delay.
    void Step(float dt) { tweens.Update(dt, dt); }

    TweenManager tweens;
    float x = 0;
    int gets = 0;
    int sets = 0;
    int completes = 0;
    int kills = 0;
};

TEST_F(TweenTest, AbsoluteRelativeAndFrom) {
    struct Case {
        const char* name;
        void (*configure)(Tween&);
        // Expected right after configure and before any update, which shows whether the setting
        // itself writes to x.
        float atCreation;
        float halfway;
        float end;
    };
    // With x at 3 and an argument of 10: relative ends at 3 + 10 = 13, from starts at 10 and
    // returns to 3, and both together start at 13. The last two rows expect the same numbers
    // because the order of the two calls must not matter.
    const Case cases[] = {
        {"absolute", [](Tween&) {}, 3, 6.5f, 10},
        {"relative", [](Tween& t) { t.SetRelative(); }, 3, 8, 13},
        {"from", [](Tween& t) { t.From(); }, 10, 6.5f, 3},
        {"relative from", [](Tween& t) { t.SetRelative().From(); }, 13, 8, 3},
        {"from, then relative", [](Tween& t) { t.From().SetRelative(); }, 13, 8, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x = 3;
        // The counter is not reset between cases, so the total of 5 after the loop means one
        // completion for each row.
        Tween t = MoveX(10, 1).SetEase(Ease::Linear).OnComplete([this] { ++completes; });
        c.configure(t);
        EXPECT_FLOAT_EQ(x, c.atCreation);
        Run(0.5f);
        EXPECT_FLOAT_EQ(x, c.halfway);
        Run(0.5f);
        // Compared exactly, unlike the halfway value: the final write has to be the end itself,
        // without interpolation error.
        EXPECT_EQ(x, c.end);
        EXPECT_FALSE(t.IsActive());
    }
    EXPECT_EQ(completes, 5);
}

// The second step crosses the delay: 0.5 + 0.75 - 1 leaves 0.25 s for the tween. It starts from
// the 5 found at that moment, so x is 5 + (10 - 5) * 0.25 = 6.25. Had the rest of the frame been
// dropped, x would still be 5 and the last step would end short of 10.
TEST_F(TweenTest, StartValueIsReadWhenTheDelayEndsAndNoTimeIsLost) {
    MoveX(10, 1).SetEase(Ease::Linear).SetDelay(1);
    Step(0.5f);
    EXPECT_EQ(gets, 0);
    EXPECT_EQ(sets, 0);
    x = 5;  // moved by someone else during the delay
    Step(0.75f);  // 0.25 s past the delay
    EXPECT_EQ(gets, 1);
    EXPECT_FLOAT_EQ(x, 6.25f);
    Step(0.75f);
    EXPECT_EQ(x, 10);
}

// x becomes 4 while the delay is still running, so the end is 4 + 10 = 14. An end fixed at
// creation, when x was 0, would give 10.
TEST_F(TweenTest, RelativeEndIsMeasuredFromTheValueAtStart) {
    MoveX(10, 1).SetRelative().SetDelay(0.5f);
    Run(0.25f);
    x = 4;
    Run(2);
    EXPECT_EQ(x, 14);
}

// From writes 0 at once and keeps the old value 1 as the end. After 1.5 s the delay has used 1 s,
// and half of the way from 0 to 1 is 0.5. Without the early write the object would show its old
// value during the delay and then jump.
TEST_F(TweenTest, FromHoldsItsStartValueThroughTheDelay) {
    x = 1;
    MoveX(0, 1).From().SetDelay(1).SetEase(Ease::Linear);
    EXPECT_EQ(x, 0);
    Run(0.75f);
    EXPECT_EQ(x, 0);
    Run(0.75f);
    EXPECT_FLOAT_EQ(x, 0.5f);
}

// OutQuad at half time is 1 - 0.5 * 0.5 = 0.75. The curve rises from 0 to 1 in its first half, so
// at a quarter of the time it gives 0.5, and 0.5 of the way to 10 is 5.
TEST_F(TweenTest, DefaultEaseIsOutQuadAndCurvesReplaceIt) {
    MoveX(1, 1);
    Run(0.5f);
    EXPECT_FLOAT_EQ(x, 0.75f);

    TweenManager other;
    float y = 0;
    const auto curve = Curve::FromPoints({{0, 0}, {0.5f, 1}, {1, 1}});
    // Has to stop the test here on failure, since the curve is dereferenced just below.
    ASSERT_TRUE(curve);
    other.To([&] { return y; }, [&](float v) { y = v; }, 10, 1).SetEase(*curve);
    other.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(y, 5);
}

// Exact comparison is the point: start + (end - start) * 1 may round to a neighbour of the end, so
// the last write must be the end value itself, also under eases that overshoot or bounce.
TEST_F(TweenTest, EveryValueTypeLandsExactlyOnItsEnd) {
    Vec2 v2{0.1f, 0.3f};
    Vec3 v3{0.1f, 0.3f, 0.7f};
    Color c{0.1f, 0.2f, 0.3f, 0.4f};
    const Vec2 e2{0.7f, -0.9f};
    const Vec3 e3{0.7f, -0.9f, 1.3f};
    const Color ec{0.9f, 0.7f, 0.11f, 0.0f};
    tweens.To([&] { return v2; }, [&](Vec2 v) { v2 = v; }, e2, 0.3f);
    tweens.To([&] { return v3; }, [&](Vec3 v) { v3 = v; }, e3, 0.3f).SetEase(Ease::InOutElastic);
    tweens.To([&] { return c; }, [&](Color v) { c = v; }, ec, 0.3f).SetEase(Ease::OutBounce);
    for (int i = 0; i < 3; ++i) Step(0.1f);  // 0.1f three times falls a hair short of 0.3f
    EXPECT_EQ(v2, e2);
    EXPECT_EQ(v3, e3);
    EXPECT_EQ(c, ec);
    EXPECT_EQ(tweens.Count(), 0);
}

TEST_F(TweenTest, Loops) {
    struct Case {
        const char* name;
        LoopType type;
        int loops;
        Ease ease;
        // Times count from creation and must rise, since one running clock serves the whole row.
        std::vector<std::pair<float, float>> timeline;  // (time, value)
    };
    // Each loop takes 1 s and moves by 10. At 2.25 s the third loop is a quarter done: restart and
    // yoyo are both moving forward at 2.5, while incremental adds the two finished loops and gives
    // 22.5. A yoyo with an even count ends back at 0. In the mirrored row, 0.25 s into the way
    // back is 0.75 * 0.75 * 10 = 5.625.
    const Case cases[] = {
        {"restart", LoopType::Restart, 3, Ease::Linear, {{0.5f, 5}, {1.5f, 5}, {2.25f, 2.5f}, {3, 10}}},
        {"yoyo", LoopType::Yoyo, 3, Ease::Linear, {{0.5f, 5}, {1.25f, 7.5f}, {2.25f, 2.5f}, {3, 10}}},
        {"yoyo, even", LoopType::Yoyo, 2, Ease::Linear, {{1, 10}, {1.75f, 2.5f}, {2, 0}}},
        // The way back plays the ease in reverse: 0.25 s into it sits at InQuad(0.75).
        {"yoyo mirrors ease", LoopType::Yoyo, 2, Ease::InQuad, {{0.25f, 0.625f}, {1.25f, 5.625f}, {2, 0}}},
        {"incremental", LoopType::Incremental, 3, Ease::Linear, {{0.5f, 5}, {1.5f, 15}, {2.25f, 22.5f}, {3, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenManager m;
        float v = 0;
        int steps = 0;
        int done = 0;
        m.To([&] { return v; }, [&](float n) { v = n; }, 10, 1)
            .SetEase(c.ease)
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++done; });
        float now = 0;
        for (const auto& [time, value] : c.timeline) {
            // Continues from the previous entry's time. The small slack keeps a rounding error in
            // the sum from causing an extra frame.
            for (; now < time - 1e-6f; now += 0.25f) m.Update(0.25f, 0.25f);
            EXPECT_FLOAT_EQ(v, value) << "at " << time;
        }
        // The last loop also counts as a step, so three loops give three step callbacks and one
        // completion.
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(m.Count(), 0);
    }
}

// Complete has no last loop to jump to here, so it finishes the current one in the forward
// direction. The yoyo row stops at 101.5 s, on the way back, and still must land on 10, not 0. The
// incremental row is in its third loop, which ends at 3 * 10 = 30.
TEST_F(TweenTest, InfiniteLoopsRunUntilCompletedAtTheEndOfAForwardLoop) {
    struct Case {
        const char* name;
        LoopType type;
        float runFor;
        float completedAt;
    };
    const Case cases[] = {
        {"restart", LoopType::Restart, 100.5f, 10},
        {"yoyo, on the way back", LoopType::Yoyo, 101.5f, 10},
        {"incremental, in the third loop", LoopType::Incremental, 2.5f, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x = 0;
        completes = kills = 0;
        Tween t = MoveX(10, 1)
                      .SetEase(Ease::Linear)
                      .SetLoops(-1, c.type)
                      .OnComplete([this] { ++completes; })
                      .OnKill([this] { ++kills; });
        EXPECT_EQ(t.Duration(), std::numeric_limits<float>::infinity());
        Run(c.runFor);
        EXPECT_TRUE(t.IsActive());
        EXPECT_EQ(completes, 0);
        t.Complete();
        EXPECT_FLOAT_EQ(x, c.completedAt);
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(kills, 1);
        EXPECT_FALSE(t.IsActive());
        // One more second shows that the ended tween no longer writes.
        Run(1);
        EXPECT_FLOAT_EQ(x, c.completedAt);
    }
}

// Creation writes nothing, and even an update of zero seconds finishes all three. Both tweens move
// x and run in creation order, so the second one's 7 remains. An endless loop of zero length would
// never use up any time, hence the single play.
TEST_F(TweenTest, ZeroLengthTweensCompleteOnTheNextUpdate) {
    int called = 0;
    MoveX(5, 0).OnComplete([this] { ++completes; });
    MoveX(7, 0).SetLoops(-1).OnComplete([this] { ++completes; });  // nothing to loop: plays once
    tweens.DelayedCall(0, [&] { ++called; });
    EXPECT_EQ(sets, 0);
    tweens.Update(0, 0);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(tweens.Count(), 0);
    Run(1);
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(called, 1);
}

TEST_F(TweenTest, KillByTargetOrIdWithAndWithoutCompleting) {
    struct Case {
        const char* name;
        // Holds a number, a name or nothing; the two kinds never match each other, as the last row
        // checks with "7" against 7.
        TweenId id;
        bool byTarget;
        TweenId killWith;
        bool complete;
        int expectKilled;
        float expectX;
    };
    // Each kill comes at 0.5 s, where x is 5. A plain kill leaves it there, a completing kill
    // moves it to 10, and a kill that matches nothing leaves it at 5 even when asked to complete.
    const Case cases[] = {
        {"target", {}, true, {}, false, 1, 5},
        {"target, completing", {}, true, {}, true, 1, 10},
        {"number id", 7, false, 7, false, 1, 5},
        {"name id, completing", "slide", false, std::string("slide"), true, 1, 10},
        {"number does not match name", "7", false, 7, true, 0, 5},
    };
    float other = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x = 0;
        completes = kills = 0;
        Tween t = MoveX(10, 1)
                      .SetEase(Ease::Linear)
                      .SetTarget(&x)
                      .SetId(c.id)
                      .OnComplete([this] { ++completes; })
                      .OnKill([this] { ++kills; });
        // Has its own target and id, so it must survive whichever kill the row uses.
        Tween bystander = tweens.To([&] { return other; }, [&](float) {}, 1, 1).SetTarget(&other).SetId(8);
        Run(0.5f);
        const int killed = c.byTarget ? tweens.Kill(&x, c.complete) : tweens.KillById(c.killWith, c.complete);
        EXPECT_EQ(killed, c.expectKilled);
        EXPECT_FLOAT_EQ(x, c.expectX);
        EXPECT_EQ(completes, c.expectKilled && c.complete ? 1 : 0);
        EXPECT_EQ(kills, c.expectKilled);
        EXPECT_EQ(t.IsActive(), c.expectKilled == 0);
        EXPECT_EQ(tweens.IsTweening(&x), c.expectKilled == 0);
        EXPECT_TRUE(bystander.IsActive());
        // Clears the bystander, and the tween itself where nothing matched, so that the next row
        // starts with an empty manager. This can run OnKill, which is why the counters are reset
        // at the top of the loop.
        tweens.KillAll();
    }
    EXPECT_EQ(tweens.Kill(nullptr), 0);
    EXPECT_EQ(tweens.KillById({}), 0);
}

// Creation order decides, not the order in which tweens got their target: the retargeted tween was
// created first, so it logs 1 before 2.
TEST_F(TweenTest, KillByTargetFollowsRetargetingAndNestingInCreationOrder) {
    int a = 0, b = 0;
    std::vector<int> order;
    Tween moved = MoveX(10, 1).SetTarget(&a).OnKill([&] { order.push_back(1); });
    moved.SetTarget(&b);
    tweens.To([] { return 0.0f; }, [](float) {}, 1, 1).SetTarget(&b).OnKill([&] {
        order.push_back(2);
        // Made by a kill's callback: left running by that kill.
        tweens.To([] { return 0.0f; }, [](float) {}, 1, 1).SetTarget(&b);
    });
    Tween nested = tweens.To([] { return 0.0f; }, [](float) {}, 1, 1).SetTarget(&b);
    // Appending hands the tween to the sequence, after which a kill by the tween's own target
    // passes it by.
    Sequence holder = tweens.CreateSequence().Append(nested);
    Step(0.25f);
    EXPECT_EQ(tweens.Kill(&a), 0) << "the old key no longer matches";
    EXPECT_EQ(tweens.Kill(&b), 2) << "a nested tween goes with its sequence, not by its own key";
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(holder.IsActive());
    EXPECT_TRUE(tweens.IsTweening(&b));
    // Takes just the tween that the earlier kill's callback made. The sequence is still holding
    // its nested tween for the same key, yet IsTweening turns false.
    EXPECT_EQ(tweens.Kill(&b), 1);
    EXPECT_FALSE(tweens.IsTweening(&b));
}

// A plain KillAll drops the delayed call without running it and leaves x at 0. With true, the call
// runs once and x jumps to 10, though no update has passed since either was created.
TEST_F(TweenTest, KillAllEndsDelayedCallsToo) {
    int called = 0;
    tweens.DelayedCall(1, [&] { ++called; });
    MoveX(10, 1);
    EXPECT_EQ(tweens.Count(), 2);
    EXPECT_EQ(tweens.KillAll(), 2);
    EXPECT_EQ(tweens.Count(), 0);
    Run(2);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(x, 0);

    tweens.DelayedCall(1, [&] { ++called; });
    MoveX(10, 1);
    EXPECT_EQ(tweens.KillAll(true), 2);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(x, 10);
}

// The third argument puts the second call on the unscaled clock. Update(0, 1), as in a paused
// game, therefore runs that one alone. The first stays pending until KillById completes it, which
// runs its function.
TEST_F(TweenTest, DelayedCallsRunOnTheirClockAndAreFoundById) {
    int scaled = 0;
    int unscaled = 0;
    tweens.DelayedCall(1, [&] { ++scaled; }).SetId("later");
    tweens.DelayedCall(1, [&] { ++unscaled; }, true);
    tweens.Update(0, 1);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(tweens.KillById("later", true), 1);
    EXPECT_EQ(scaled, 1);
}

// The new tween is created while Update is running and must wait for the next one, so the count is
// 1 and x is still 10. It then reads 10 as its start: half of the way to 20 is 15.
TEST_F(TweenTest, CompletionCallbackStartsTheNextTweenForTheNextUpdate) {
    MoveX(10, 0.5f).SetEase(Ease::Linear).OnComplete([this] {
        MoveX(20, 1).SetEase(Ease::Linear);
    });
    Run(0.5f);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(tweens.Count(), 1);
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 15);
    Step(0.5f);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(tweens.Count(), 0);
}

// Creation order sets the turns: earlier, killer, later. The killer finishes in the first update
// and kills one tween that has already had its turn and one that has not, so the manager's walk
// must cope with both.
TEST_F(TweenTest, CallbacksMayKillOtherTweensAndThemselvesMidUpdate) {
    float before = 0;
    float after = 0;
    int afterSets = 0;
    std::vector<std::string> log;
    Tween earlier = tweens.To([&] { return before; }, [&](float v) { before = v; }, 1, 1)
                        .OnKill([&] { log.push_back("earlier killed"); });
    Tween killer = MoveX(1, 0.25f);
    Tween later = tweens.To([&] { return after; },
                            [&](float v) {
                                after = v;
                                ++afterSets;
                            },
                            1, 1)
                      .OnKill([&] { log.push_back("later killed"); });
    killer.OnComplete([&] {
        log.push_back("killer completes");
        later.Kill();
        earlier.Kill();
        killer.Kill();  // already ending: no second OnKill
    });
    killer.OnKill([&] { log.push_back("killer killed"); });
    Step(0.25f);
    EXPECT_EQ(afterSets, 0);  // killed before its turn in the same update
    EXPECT_EQ(log, (std::vector<std::string>{"killer completes", "later killed", "earlier killed",
                                             "killer killed"}));
    EXPECT_EQ(tweens.Count(), 0);

    // A tween that replaces its own callback and then kills itself from inside it.
    int updates = 0;
    // Assigning a new callback from inside the running one would normally destroy the lambda being
    // executed, along with its captures. The tween has to keep the old one until it returns; the
    // 64 characters and the vector give both callbacks captures with memory of their own.
    Tween self = MoveX(5, 1);
    self.OnUpdate([&, padding = std::string(64, 'x')] {
        ++updates;
        self.OnUpdate([big = std::vector<int>(100, 1)] {});
        self.Kill();
        EXPECT_EQ(padding.size(), 64u);  // its captures are still alive here
    });
    // The second step would count again if the kill had not taken effect.
    Step(0.25f);
    Step(0.25f);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(self.IsActive());
}

// The tween watches the owner's life through Ref(). Once the owner is gone, the tween ends
// silently: neither OnComplete nor OnKill runs, since either could reach into the dead object.
TEST_F(TweenTest, DeadTargetLifeEndsTheTweenWithoutTouchingIt) {
    {
        LifeOwner owner;
        MoveX(10, 1)
            .SetTarget(&x, owner.Ref())
            .OnComplete([this] { ++completes; })
            .OnKill([this] { ++kills; });
        Step(0.25f);
        EXPECT_EQ(sets, 1);
    }
    // Already false before the next update, so a caller never sees a dead target reported as
    // moving.
    EXPECT_FALSE(tweens.IsTweening(&x));
    Step(0.25f);
    Run(2);
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(completes + kills, 0);
    EXPECT_EQ(tweens.Count(), 0);

    // Dead during the delay: not even the getter runs, and completing does nothing.
    LifeOwner owner;
    gets = sets = 0;
    MoveX(10, 1).SetDelay(1).SetTarget(&x, owner.Ref()).OnComplete([this] { ++completes; });
    owner.Kill();
    // The kill still counts the tween, but completing it must not read, write or call back.
    EXPECT_EQ(tweens.Kill(&x, true), 1);
    EXPECT_EQ(gets + sets + completes, 0);
}

TEST_F(TweenTest, UnscaledTweensAdvanceWithTheUnscaledTime) {
    float y = 0;
    MoveX(10, 1).SetEase(Ease::Linear).SetUpdate(true);
    tweens.To([&] { return y; }, [&](float v) { y = v; }, 10, 1).SetEase(Ease::Linear);
    tweens.Update(0, 0.5f);
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_EQ(y, 0);
    tweens.Update(0.25f, 0);
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_FLOAT_EQ(y, 2.5f);
}

// Pausing keeps the tween in Count but takes it out of TotalPlaying. x is held at 2.5 for a whole
// second, then goes on from 0.25 s, so 0.5 s more gives 7.5 and not the end value.
TEST_F(TweenTest, PauseStopsTheClock) {
    float y = 0;
    Tween t = MoveX(10, 1).SetEase(Ease::Linear);
    tweens.To([&] { return y; }, [&](float v) { y = v; }, 1, 5).SetTarget(&y);
    Step(0.25f);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(tweens.Count(), 2);
    EXPECT_EQ(tweens.TotalPlaying(), 1);
    // From here the paused tween is the only one left in the manager.
    tweens.Kill(&y);
    const float held = x;
    Run(1);
    EXPECT_EQ(x, held);
    t.Play();
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 7.5f);
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.75f);
}

// Three loops of 1 s give 3 in total and 1 for a single loop. After 1.75 s the delay takes away
// 0.5, leaving 1.25 overall and 0.25 within the second loop.
TEST_F(TweenTest, ElapsedAndDurationLeaveTheDelayOut) {
    Tween t = MoveX(10, 1).SetDelay(0.5f).SetLoops(3);
    EXPECT_FLOAT_EQ(t.Duration(), 3);
    EXPECT_FLOAT_EQ(t.Duration(false), 1);
    Run(0.25f);
    EXPECT_EQ(t.Elapsed(), 0);
    Run(1.5f);
    EXPECT_FLOAT_EQ(t.Elapsed(), 1.25f);
    EXPECT_FLOAT_EQ(t.Elapsed(false), 0.25f);
}

// Every call on such a handle must do nothing. From would otherwise write x at once, and Complete
// or Kill(true) would raise the count above 1.
TEST_F(TweenTest, HandlesOfEndedTweensAreHarmless) {
    Tween t = MoveX(10, 0.25f).OnComplete([this] { ++completes; });
    Step(0.25f);
    ASSERT_FALSE(t.IsActive());
    t.SetDelay(1).SetLoops(3).SetEase(Ease::InBack).SetRelative().From().OnComplete([this] { ++completes; });
    t.Pause().Play();
    t.Complete();
    t.Kill(true);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(t.Elapsed(), 0);
    EXPECT_FALSE(t.IsPlaying());

    Tween none;
    none.SetDelay(1).OnComplete([] {}).Kill(true);
    EXPECT_FALSE(none.IsActive());

    // A handle may outlive its manager, so it must notice that the manager is gone instead of
    // reaching into it.
    Tween orphan;
    {
        TweenManager gone;
        orphan = gone.To([] { return 0.0f; }, [](float) {}, 1, 1);
        EXPECT_TRUE(orphan.IsActive());
    }
    orphan.Kill(true);
    EXPECT_FALSE(orphan.IsActive());
}

// A negative, NaN or infinite duration, a null function or an empty path yields an inactive
// handle. Callers can still chain settings on it, and the manager holds nothing to update.
TEST_F(TweenTest, InvalidArgumentsCreateNothing) {
    const auto get3 = [] { return Vec3(); };
    const auto set3 = [](Vec3) {};
    EXPECT_FALSE(MoveX(1, -1).IsActive());
    EXPECT_FALSE(MoveX(1, NAN).IsActive());
    EXPECT_FALSE(tweens.To([] { return 0.0f; }, nullptr, 1, 1).IsActive());
    EXPECT_FALSE(tweens.Path(get3, set3, {}, 1).IsActive());
    EXPECT_FALSE(tweens.Shake(get3, set3, INFINITY, {1, 1, 0}).IsActive());
    EXPECT_FALSE(tweens.DelayedCall(1, nullptr).IsActive());
    EXPECT_FALSE(tweens.Virtual(0, 1, -0.5f, [](float) {}).IsActive());
    EXPECT_EQ(tweens.Count(), 0);
}

// Frames of 0.5 s give 3 and 4. The start value 2 is not reported, because the first call comes
// with the first update.
TEST_F(TweenTest, VirtualTweensReportTheirValue) {
    std::vector<float> seen;
    tweens.Virtual(2, 4, 1, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    Run(1, 0.5f);
    EXPECT_EQ(seen, (std::vector<float>{3, 4}));
}

// Vec3 targets for punch, shake and path.
class TweenShapeTest : public ::testing::Test {
protected:
    // Returned as std::function so that the same accessors can be given to any manager, such as
    // the seeded ones in the replay test.
    std::function<Vec3()> Get() {
        return [this] { return p; };
    }
    std::function<void(Vec3)> Set() {
        return [this](Vec3 v) { p = v; };
    }
    // Records p after each update, so entry i holds the value at (i + 1) * frame and the value
    // before the first update is not in the trace.
    std::vector<Vec3> Play(TweenManager& m, float seconds, float frame = 1.0f / 60) {
        std::vector<Vec3> trace;
        for (long i = std::lround(seconds / frame); i > 0; --i) {
            m.Update(frame, frame);
            trace.push_back(p);
        }
        return trace;
    }
    // Gives 0 for an empty trace, so the lower bounds in the tests also fail if nothing was
    // recorded.
    static float Farthest(const std::vector<Vec3>& trace, Vec3 from) {
        float d = 0;
        for (const Vec3& v : trace) d = std::max(d, (v - from).Length());
        return d;
    }

    // A fixed seed gives the same shakes on every run, which the bounds below rely on.
    TweenManager tweens{42};
    Vec3 p{1, 2, 3};
};

// The lower bound proves that the punch nearly reaches its strength of 0.5, the upper one that it
// never exceeds it. Only x is punched, so y must stay exactly equal.
TEST_F(TweenShapeTest, PunchSwingsAroundTheStartAndEndsOnIt) {
    const Vec3 start = p;
    tweens.Punch(Get(), Set(), {0.5f, 0, 0}, 0.5f).SetEase(Ease::Linear);
    const auto trace = Play(tweens, 0.5f);
    EXPECT_EQ(p, start);
    EXPECT_GT(Farthest(trace, start), 0.35f);
    EXPECT_LE(Farthest(trace, start), 0.5f);
    for (const Vec3& v : trace) EXPECT_EQ(v.y, start.y);

    // Without elasticity it never swings back past the start.
    tweens.Punch(Get(), Set(), {0.5f, 0, 0}, 0.5f, 10, 0).SetEase(Ease::Linear);
    // Comparing with the old start is valid because the first punch ended exactly on it.
    for (const Vec3& v : Play(tweens, 0.5f)) EXPECT_GE(v.x, start.x);
}

TEST_F(TweenShapeTest, ShakeStaysWithinItsStrengthAndEndsOnTheStart) {
    const Vec3 start = p;
    tweens.Shake(Get(), Set(), 1, {0.3f, 0.3f, 0});
    const auto trace = Play(tweens, 1);
    EXPECT_EQ(p, start);
    EXPECT_GT(Farthest(trace, start), 0.1f);
    // The limit holds for each axis by itself, with a little room for float error. An axis of zero
    // strength must not move at all.
    for (const Vec3& v : trace) {
        EXPECT_LE(std::abs(v.x - start.x), 0.3f + 1e-5f);
        EXPECT_EQ(v.z, start.z);
    }
}

TEST_F(TweenShapeTest, ShakesReplayFromTheSeed) {
    // A new manager and a reset p leave the seed as the only difference between two runs, so the
    // traces can be compared exactly.
    const auto shakeWith = [this](std::uint64_t seed) {
        TweenManager m(seed);
        p = {0, 0, 0};
        m.Shake(Get(), Set(), 0.5f, {1, 1, 1});
        return Play(m, 0.5f);
    };
    EXPECT_EQ(shakeWith(7), shakeWith(7));
    EXPECT_NE(shakeWith(7), shakeWith(8));
}

// The path starts at p, so its total length is 4. After 0.625 s it has covered 2.5: the first leg
// of 1 and 1.5 of the second. Equal time for each leg would put the corner at half time instead.
TEST_F(TweenShapeTest, LinearPathMovesAtConstantSpeed) {
    p = {0, 0, 0};
    // Legs of length 1 and 3: a quarter of the time reaches the corner.
    tweens.Path(Get(), Set(), {{1, 0, 0}, {1, 3, 0}}, 1).SetEase(Ease::Linear);
    Play(tweens, 0.25f, 0.125f);
    EXPECT_NEAR((p - Vec3(1, 0, 0)).Length(), 0, 1e-5f);
    Play(tweens, 0.375f, 0.125f);
    EXPECT_NEAR((p - Vec3(1, 1.5f, 0)).Length(), 0, 1e-5f);
    Play(tweens, 0.375f, 0.125f);
    EXPECT_EQ(p, Vec3(1, 3, 0));
}

TEST_F(TweenShapeTest, CurvedPathPassesThroughItsPointsEvenly) {
    p = {0, 0, 0};
    const Vec3 middle{1, 1, 0};
    tweens.Path(Get(), Set(), {middle, {2, 0, 0}}, 1, PathType::CatmullRom).SetEase(Ease::Linear);
    // Makes 120 entries; entry 59 is the 60th frame, at 0.5 s.
    const auto trace = Play(tweens, 1, 1.0f / 120);
    EXPECT_EQ(p, Vec3(2, 0, 0));
    // Symmetric path: the middle point comes at half time, and the steps are even.
    EXPECT_NEAR((trace[59] - middle).Length(), 0, 0.01f);
    float shortest = 1e9f;
    float longest = 0;
    // Compares neighbouring positions: even steps mean that time follows the length of the curve
    // and not its raw parameter, which would speed up and slow down between points.
    for (std::size_t i = 1; i < trace.size(); ++i) {
        const float step = (trace[i] - trace[i - 1]).Length();
        shortest = std::min(shortest, step);
        longest = std::max(longest, step);
    }
    EXPECT_LT(longest / shortest, 1.03f);
}

// The offset base is p when the delay ends, (10, 0, 0), and not the (5, 5, 0) from creation, so
// the last point lands on (11, 1, 0).
TEST_F(TweenShapeTest, RelativePathIsOffsetFromWhereItStarts) {
    p = {5, 5, 0};
    tweens.Path(Get(), Set(), {{1, 0, 0}, {1, 1, 0}}, 1).SetRelative().SetDelay(0.5f);
    Play(tweens, 0.25f, 0.25f);
    p = {10, 0, 0};
    Play(tweens, 2, 0.25f);
    EXPECT_EQ(p, Vec3(11, 1, 0));
}

}  // namespace
}  // namespace engine::tween
