/*
 * Checks tween timelines: when their steps and callbacks play, and what looping, nesting, killing
 * and destroyed targets do to them. Tests build sequences through a TweenManager, pass time to it
 * by hand and compare a shared log of names with the expected order. Several tests repeat with
 * short frames and with one frame longer than the whole timeline, because both must give the same
 * log. A sequence has to be filled before the update that starts it; steps added later are
 * ignored.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Lifetime.h"
#include "engine/tween/Tween.h"

namespace engine::tween {
namespace {

// Sequences of linear float tweens that log their completions and callbacks.
class TweenSequenceTest : public ::testing::Test {
protected:
    // The getter and setter keep a reference to value, so the variable must outlive the tween. The
    // name is logged on completion, not at the start. With SetRelative added by the caller, end
    // becomes an offset from the starting value.
    Tween Move(float& value, float end, float duration, std::string name) {
        return tweens.To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear)
            .OnComplete([this, name] { log.push_back(name); });
    }
    std::function<void()> Note(std::string name) {
        return [this, name] { log.push_back(name); };
    }
    void Run(float seconds, float frame) {
        // Rounds the number of frames up so that the full time is covered: 3.25 s in frames of 0.3
        // s gives 10.83, hence 11 updates. The small subtraction stops a quotient that lands just
        // above a whole number from adding one frame too many.
        for (auto i = static_cast<long>(std::ceil(seconds / frame - 1e-4f)); i > 0; --i) tweens.Update(frame, frame);
    }

    TweenManager tweens;
    std::vector<std::string> log;
};

TEST_F(TweenSequenceTest, StepsAndCallbacksKeepTheirOrderWhateverTheFrameLength) {
    // From a single update that swallows the whole timeline to many that split each step; the log
    // has to be identical.
    for (const float frame : {100.0f, 1.0f, 0.3f, 0.05f}) {
        SCOPED_TRACE(frame);
        log.clear();
        float a = 0, b = 0, z = 0;
        Sequence seq = tweens.CreateSequence();
        seq.Append(Move(a, 1, 1, "A"))                     // then shifted by 0.75: [0.75, 1.75]
            .Join(Move(b, 1, 0.5f, "B"))                   // [0.75, 1.25]
            .AppendInterval(0.5f)                          // [1.75, 2.25]
            .AppendCallback(Note("after interval"))        // 2.25
            .Append(Move(a, 1, 1, "C").SetRelative())      // [2.25, 3.25], from wherever A left a
            .InsertCallback(0.25f, Note("inserted early"))  // 1.0
            .InsertCallback(1, Note("with A's end"))       // 1.75, after A: added later
            .PrependInterval(0.5f)
            .Prepend(Move(z, 1, 0.25f, "D"))  // [0, 0.25]
            .OnComplete(Note("sequence"));
        // The two prepended parts take 0.75 s, A takes 1, the interval 0.5 and C 1. B runs beside
        // A and adds nothing.
        EXPECT_FLOAT_EQ(seq.Duration(), 3.25f);
        Run(3.25f, frame);
        EXPECT_EQ(log, (std::vector<std::string>{"D", "inserted early", "B", "A", "with A's end", "after interval",
                                                 "C", "sequence"}));
        // A takes a to 1, and C reads that value when it starts and adds 1. Had C read its start
        // while the sequence was built, the result would be 1.
        EXPECT_EQ(a, 2);
        EXPECT_EQ(b, 1);
        EXPECT_EQ(z, 1);
        EXPECT_EQ(tweens.Count(), 0);
    }
}

TEST_F(TweenSequenceTest, PlaysEachStepAtItsTime) {
    float a = 0;
    float b = 0;
    Sequence seq = tweens.CreateSequence();
    // The delay shifts everything by half a second: A plays in [0.5, 1.5], the interval lasts
    // until 2.5 and B plays in [2.5, 3.5]. The checks after 1, 2, 3 and 3.5 seconds follow from
    // that.
    seq.Append(Move(a, 1, 1, "A")).AppendInterval(1).Append(Move(b, 1, 1, "B")).SetDelay(0.5f);
    Run(1, 0.25f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    Run(1, 0.25f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);  // not started during the interval
    Run(1, 0.25f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_TRUE(seq.IsActive());
    Run(0.5f, 0.25f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequenceTest, ZeroLengthSequencesCompleteOnTheNextUpdate) {
    float a = 0;
    tweens.CreateSequence().OnComplete(Note("empty"));
    tweens.CreateSequence()
        .AppendCallback(Note("first"))
        .Append(Move(a, 3, 0, "instant"))
        .InsertCallback(0, Note("second"))
        .Append(tweens.CreateSequence().OnComplete(Note("nested empty")))
        .OnComplete(Note("calls only"));
    // No time passes, yet this one update has to start and finish both sequences. With everything
    // at time 0, the order of adding decides.
    tweens.Update(0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"empty", "first", "instant", "second", "nested empty", "calls only"}));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(tweens.Count(), 0);
    Run(1, 0.25f);
    // Further updates add no lines: a completed sequence doesn't fire again.
    EXPECT_EQ(log.size(), 6u);
}

TEST_F(TweenSequenceTest, RestartLoopsReplayFromTheCapturedStart) {
    // Three loops last 7.5 s, so the 10 s frame has to play all of them, with their rewinds, in
    // one update.
    for (const float frame : {0.25f, 10.0f}) {
        SCOPED_TRACE(frame);
        log.clear();
        float a = 5;
        int steps = 0;
        tweens.CreateSequence()
            .AppendInterval(0.5f)
            .Append(Move(a, 1, 1, "A").SetRelative())  // start read once, at the first start
            .Append(Move(a, 10, 1, "B"))                // starts where A ends
            .AppendCallback(Note("end"))
            .SetLoops(3)
            .OnStepComplete([&] { ++steps; })
            .OnComplete(Note("done"));
        if (frame < 1) {
            Run(2, frame);
            // One loop is 0.5 s of interval, then A from 5 to 6, then B from 6 to 10. After 2 s B
            // is half done: 6 + 4 / 2 = 8.
            EXPECT_FLOAT_EQ(a, 8);
            Run(0.75f, frame);  // in the second loop's interval: both rewound, earliest last
            EXPECT_EQ(a, 5);
            Run(0.75f, frame);
            // 3.5 s is 1 s into the second loop, halfway through A. It starts from 5 again, so the
            // relative step doesn't climb from loop to loop.
            EXPECT_FLOAT_EQ(a, 5.5f);
        }
        Run(7.5f, frame);
        EXPECT_EQ(a, 10);
        EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "end", "A", "B", "end", "A", "B", "end", "done"}));
        // OnStepComplete counts each loop, the last one included, while OnComplete runs once at
        // the very end.
        EXPECT_EQ(steps, 3);
    }
}

TEST_F(TweenSequenceTest, YoyoLoopsPlayTheTimelineBackAndRefireCallbacks) {
    for (const float frame : {0.25f, 10.0f}) {
        SCOPED_TRACE(frame);
        log.clear();
        float a = 0;
        float b = 0;
        tweens.CreateSequence()
            .Append(Move(a, 1, 1, "A"))
            .AppendCallback(Note("between"))
            .Append(Move(b, 1, 1, "B"))
            .SetLoops(2, LoopType::Yoyo)
            .OnComplete(Note("done"));
        if (frame < 1) {
            // A loop lasts 2 s, so at 2.5 s the second one has played 0.5 s backwards: B is half
            // undone and A still at its end.
            Run(2.5f, frame);
            EXPECT_EQ(a, 1);
            EXPECT_FLOAT_EQ(b, 0.5f);
        }
        Run(4, frame);
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 0);
        // On the way back the callback fires again, but the steps don't log a second completion.
        EXPECT_EQ(log, (std::vector<std::string>{"A", "between", "B", "between", "done"}));
    }
}

TEST_F(TweenSequenceTest, NestedSequencesLoopInsideTheirParent) {
    float a = 0;
    Sequence inner = tweens.CreateSequence();
    inner.Append(Move(a, 1, 0.5f, "A")).AppendCallback(Note("inner")).SetLoops(2);
    Sequence outer = tweens.CreateSequence();
    outer.Append(inner).AppendCallback(Note("outer"));
    // The inner sequence counts with all its loops: 2 times 0.5 s.
    EXPECT_FLOAT_EQ(outer.Duration(), 1);
    // Once appended, inner is no longer counted by the manager on its own.
    EXPECT_EQ(tweens.Count(), 1);
    // A single long frame must still unroll the inner loops in order before the outer callback
    // runs.
    Run(5, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "inner", "A", "inner", "outer"}));
}

TEST_F(TweenSequenceTest, TimelineEaseBendsTheWholeSequence) {
    float a = 0;
    tweens.CreateSequence().Append(Move(a, 1, 1, "A")).SetEase(Ease::InQuad);
    // The ease is applied to the time of the whole sequence: halfway through, InQuad gives 0.5 *
    // 0.5 = 0.25, and the linear step shows that value unchanged.
    Run(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(a, 0.25f);
}

TEST_F(TweenSequenceTest, KillingBySequenceIdOrTargetWithAndWithoutCompleting) {
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        log.clear();
        float a = 0;
        float b = 0;
        int killed = 0;
        Sequence seq = tweens.CreateSequence();
        seq.Append(Move(a, 1, 1, "A"))
            .AppendCallback(Note("call"))
            .Append(Move(b, 1, 1, "B"))
            .SetId("intro")
            .SetTarget(&log)
            .OnComplete(Note("done"))
            .OnKill([&] { ++killed; });
        Run(0.5f, 0.25f);
        // Returns the number of tweens killed: the sequence counts as one, whatever it holds. With
        // complete set, the remaining steps and callbacks play out inside this call; without it,
        // values stay where they were.
        EXPECT_EQ(tweens.KillById("intro", complete), 1);
        // OnKill runs once in both cases, also after a completion.
        EXPECT_EQ(killed, 1);
        EXPECT_FALSE(seq.IsActive());
        if (complete) {
            EXPECT_EQ(log, (std::vector<std::string>{"A", "call", "B", "done"}));
            EXPECT_EQ(a, 1);
            EXPECT_EQ(b, 1);
        } else {
            EXPECT_TRUE(log.empty());
            EXPECT_FLOAT_EQ(a, 0.5f);
            EXPECT_EQ(b, 0);
        }
    }
    tweens.CreateSequence().AppendInterval(1).SetTarget(&log);
    EXPECT_TRUE(tweens.IsTweening(&log));
    EXPECT_EQ(tweens.Kill(&log), 1);
}

TEST_F(TweenSequenceTest, NestedTweensAnswerOnlyToTheirSequence) {
    float a = 0;
    Tween child = Move(a, 1, 1, "A");
    Sequence seq = tweens.CreateSequence();
    seq.Append(child);
    EXPECT_EQ(tweens.Count(), 1);
    // From here on the child belongs to the sequence, so Kill and Pause on its own handle have no
    // effect.
    child.Kill();
    child.Pause();
    child.SetDelay(5).SetLoops(3);  // its place in the timeline is fixed
    EXPECT_TRUE(child.IsActive());
    // One second is enough to finish, which shows that the delay and the loops requested above
    // were ignored.
    Run(1, 0.25f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(log, std::vector<std::string>{"A"});
    EXPECT_FALSE(child.IsActive());
}

TEST_F(TweenSequenceTest, OnlyFreshTweensCanBeAdded) {
    float a = 0;
    Tween started = Move(a, 1, 1, "started");
    // Starts the first tween, which makes it too late to put it into a sequence.
    tweens.Update(0.25f, 0.25f);
    Tween fresh = Move(a, 1, 1, "fresh");
    Sequence first = tweens.CreateSequence();
    Sequence second = tweens.CreateSequence();
    first.Append(started).Append(fresh);
    second.Append(fresh).Append(first);  // fresh is taken; first is fresh, but cannot hold itself
    first.Append(first);
    // Just fresh was accepted; with started or itself added, the length would be more than 1.
    EXPECT_FLOAT_EQ(first.Duration(), 1);
    // This second comes from first alone. The refused append of fresh leaves no gap in the
    // timeline.
    EXPECT_FLOAT_EQ(second.Duration(), 1);
    tweens.Update(0.25f, 0.25f);
    second.Append(Move(a, 1, 1, "late"));  // already playing
    EXPECT_FLOAT_EQ(second.Duration(), 1);
}

TEST_F(TweenSequenceTest, DeadChildTargetDropsTheWholeSequenceSilently) {
    // The dead life is on a step still to come: the callback before it, which may
    // well belong to the same object, must not run either.
    float a = 0;
    float b = 0;
    int bTouches = 0;  // reads and writes of b
    // Stands for the object that the tweened value belongs to. SetTarget receives a reference to
    // its life, and resetting the pointer ends that life.
    auto owner = std::make_unique<LifeOwner>();
    tweens.CreateSequence()
        .Append(Move(a, 1, 1, "A"))
        .AppendCallback(Note("call"))
        .Append(tweens.To(
                    [&] {
                        ++bTouches;
                        return b;
                    },
                    [&](float v) {
                        b = v;
                        ++bTouches;
                    },
                          1, 1)
                    .SetTarget(&b, owner->Ref()))
        .OnComplete(Note("done"))
        .OnKill(Note("killed"));
    Run(0.5f, 0.25f);
    owner.reset();
    // Long enough to play all the rest, so anything that is still allowed to run would show up in
    // the log.
    Run(3, 3);
    EXPECT_FLOAT_EQ(a, 0.5f);
    // The value of a dead object must not even be read, so the getter counts as a touch too.
    EXPECT_EQ(bTouches, 0);
    // Dropping is silent all the way: neither OnComplete nor OnKill is called.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tweens.Count(), 0);

    // Destroyed by one of the sequence's own callbacks in the middle of a frame.
    owner = std::make_unique<LifeOwner>();
    tweens.CreateSequence()
        .AppendCallback([&] {
            log.push_back("destroy");
            owner.reset();
        })
        .Append(tweens.To(
                    [&] {
                        ++bTouches;
                        return b;
                    },
                    [&](float v) {
                        b = v;
                        ++bTouches;
                    },
                          1, 1)
                    .SetTarget(&b, owner->Ref()))
        .AppendCallback(Note("after"));
    Run(3, 3);
    // The count carries on from the first half of the test, so it covers both sequences.
    EXPECT_EQ(bTouches, 0);
    EXPECT_EQ(log, std::vector<std::string>{"destroy"});
}

TEST_F(TweenSequenceTest, ACallbackMayKillItsOwnSequence) {
    float a = 0;
    Sequence seq = tweens.CreateSequence();
    // The lambda captures the handle by reference, so seq must stay in scope while the sequence
    // plays.
    seq.InsertCallback(0.5f, [&] {
           log.push_back("stop");
           seq.Kill();
       })
        .InsertCallback(0.6f, Note("never"))
        .Insert(0, Move(a, 1, 1, "A"))
        .OnKill(Note("killed"));
    Run(5, 5);
    // "never" lies within the same frame, but the kill takes effect before the timeline moves on
    // to it.
    EXPECT_EQ(log, (std::vector<std::string>{"stop", "killed"}));
    // Although the frame is 5 s long, A has been moved exactly to the callback's time, 0.5, and
    // stays there.
    EXPECT_FLOAT_EQ(a, 0.5f);
}

TEST_F(TweenSequenceTest, ACallbackMayCompleteItsOwnSequence) {
    for (const float frame : {0.25f, 5.0f}) {
        SCOPED_TRACE(frame);
        log.clear();
        float a = 0;
        Sequence seq = tweens.CreateSequence();
        seq.InsertCallback(0.5f, [&] {
               log.push_back("skip");
               // Completes the sequence from inside its own update. What remains must play once
               // and in order, and this callback must not be run again.
               seq.Complete();
           })
            .InsertCallback(0.5f, Note("same time"))
            .InsertCallback(0.75f, Note("later"))
            .Append(Move(a, 1, 1, "A"))
            .OnComplete(Note("done"));
        Run(5, frame);
        EXPECT_EQ(log, (std::vector<std::string>{"skip", "same time", "later", "A", "done"}));
        EXPECT_EQ(a, 1);
    }
}

TEST_F(TweenSequenceTest, CompletingAnEndlessSequenceFinishesItsCurrentLoop) {
    float a = 0;
    Sequence seq = tweens.CreateSequence();
    seq.Append(Move(a, 1, 1, "A")).AppendCallback(Note("end")).SetLoops(-1).OnComplete(Note("done"));
    Run(10.5f, 0.25f);
    // Ten full loops of 1 s with two lines each; the eleventh is half done and has logged nothing
    // yet.
    EXPECT_EQ(log.size(), 20u);
    EXPECT_TRUE(seq.IsActive());
    // An endless sequence has no last loop, so completing it finishes the current one, adding A,
    // end and done, and then stops it. This happens inside the call, without another update.
    seq.Complete();
    EXPECT_EQ(a, 1);
    ASSERT_EQ(log.size(), 23u);
    EXPECT_EQ(log[20], "A");
    EXPECT_EQ(log[21], "end");
    EXPECT_EQ(log[22], "done");
    EXPECT_FALSE(seq.IsActive());
}

}  // namespace
}  // namespace engine::tween
