// Timed sequences: synchronous start, each kind of wait, nesting, stopping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {

// Routines that append to a log, so a test can read off the order of their steps. Entries written
// after a timed wait or a condition end in "@" and the engine's frame count at that moment, which
// pins down the frame of the resume.
class Runner : public Component {
public:
    std::vector<std::string> log;

    // Logs n + 2 entries: "begin" before the first wait, one entry a frame, and "end" in the same
    // resume as the last frame's entry, because nothing waits between the two.
    Routine Frames(int n) {
        log.push_back("begin");
        for (int i = 0; i < n; ++i) {
            co_await WaitFrame();
            log.push_back("frame" + std::to_string(i));
        }
        log.push_back("end");
    }
    Routine Seconds(float s) {
        co_await WaitSeconds(s);
        log.push_back("seconds@" + std::to_string(engine().time().frameCount));
    }
    Routine Realtime(float s) {
        co_await WaitSecondsRealtime(s);
        log.push_back("realtime@" + std::to_string(engine().time().frameCount));
    }
    Routine EndOfFrame() {
        co_await WaitEndOfFrame();
        log.push_back("eof@" + std::to_string(engine().time().frameCount));
    }
    // The lambda copies the pointer and not the bool, so a test can flip its flag while the
    // routine waits. The flag must outlive the sequence.
    Routine Until(const bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        log.push_back("until@" + std::to_string(engine().time().frameCount));
    }
    Routine Child() {
        log.push_back("child-begin");
        co_await WaitFrame();
        log.push_back("child-end");
    }
    // No wait stands between the two children, so one resume carries the end of the first, the
    // parent's own entry and the start of the second.
    Routine Parent() {
        log.push_back("parent-begin");
        co_await Child();
        log.push_back("parent-after-child");
        co_await Child();
        log.push_back("parent-end");
    }
    // Has to be started under the name "self", or the stop inside finds nothing to end. The stop
    // comes while the body is still running, ahead of its first wait.
    Routine StopsItself() {
        log.push_back("a");
        StopCoroutine("self");
        co_await WaitFrame();
        log.push_back("never");
    }
};

class CoroutineTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared: the object needs the engine and the
    // runner needs the object, so these three lines must stay in this order.
    Engine engine;
    GameObject* go = engine.CreateObject("runner");
    Runner* r = go->AddComponent<Runner>();
};

TEST_F(CoroutineTest, StartRunsToFirstWaitThenOneStepPerFrame) {
    r->StartCoroutine("frames", r->Frames(2));
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin"}));
    EXPECT_TRUE(r->IsCoroutineRunning("frames"));
    engine.Step();
    EXPECT_EQ(r->log.back(), "frame0");
    // Frames(2) needs two steps: the first logs "frame0", the second logs "frame1" and "end"
    // together and finishes the sequence.
    engine.Step();
    EXPECT_EQ(r->log.back(), "end");
    EXPECT_FALSE(r->IsCoroutineRunning("frames"));
    EXPECT_EQ(engine.sequences().Count(), 0u);
}

TEST_F(CoroutineTest, WaitsResumeOnTheExpectedFrame) {
    struct Case {
        const char* what;
        // A factory and not a finished routine: the lambda reads the fixture's r when it is
        // called, so the routine belongs to the runner of the current case.
        std::function<Routine()> make;
        float timeScale;
        std::string expect;
    };
    const std::vector<Case> cases = {
        // 0.1 s at 60 fps is six frames; the frame sum's rounding must not add a seventh.
        {"scaled seconds", [&] { return r->Seconds(0.1f); }, 1, "seconds@6"},
        {"scaled seconds at half speed", [&] { return r->Seconds(0.1f); }, 0.5f, "seconds@12"},
        {"zero seconds waits a frame", [&] { return r->Seconds(0); }, 1, "seconds@1"},
        {"realtime ignores the scale", [&] { return r->Realtime(0.1f); }, 0.25f, "realtime@6"},
        {"end of frame, same frame", [&] { return r->EndOfFrame(); }, 1, "eof@1"},
    };
    for (const Case& c : cases) {
        Engine e;
        auto* runner = e.CreateObject("r")->AddComponent<Runner>();
        // Must come before c.make(), which builds the routine on whatever r points to.
        r = runner;
        e.SetTimeScale(c.timeScale);
        runner->StartCoroutine(c.make());
        // Stops at the first entry, and after 30 frames at the latest, so a wait that does not end
        // fails the size check below instead of hanging the test.
        for (int i = 0; i < 30 && runner->log.empty(); ++i) e.Step();
        ASSERT_EQ(runner->log.size(), 1u) << c.what;
        EXPECT_EQ(runner->log[0], c.expect) << c.what;
    }
}

TEST_F(CoroutineTest, UntilGoesOnAtOnceWhenTrueElseChecksEachFrame) {
    bool flag = true;
    r->StartCoroutine(r->Until(&flag));
    EXPECT_EQ(r->log, (std::vector<std::string>{"until@0"}));
    flag = false;
    r->StartCoroutine(r->Until(&flag));
    engine.RunFrames(3);
    EXPECT_EQ(r->log.size(), 1u);
    flag = true;
    // Three steps went by with the flag false, so this is the fourth frame and the entry reads
    // "until@4".
    engine.Step();
    EXPECT_EQ(r->log.back(), "until@4");
}

TEST_F(CoroutineTest, NestedRoutinesRunAsStepsOfOneSequence) {
    r->StartCoroutine("p", r->Parent());
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent-begin", "child-begin"}));
    engine.Step();
    EXPECT_EQ(r->log.back(), "child-begin") << "the second child starts in the same resume";
    EXPECT_EQ(r->log[2], "child-end");
    EXPECT_EQ(r->log[3], "parent-after-child");
    r->StopCoroutine("p");
    engine.Step();
    // The five entries are parent-begin, child-begin, child-end, parent-after-child and the second
    // child-begin. Another child-end would mean that the nested wait outlived its parent's stop.
    EXPECT_EQ(r->log.size(), 5u) << "stopping the sequence stops its nested step";
    EXPECT_EQ(engine.sequences().Count(), 0u);
}

TEST_F(CoroutineTest, StopByNameOnlyStopsThatOwnersSequence) {
    auto* other = engine.CreateObject("other")->AddComponent<Runner>();
    r->StartCoroutine("frames", r->Frames(3));
    r->StartCoroutine("keep", r->Frames(3));
    other->StartCoroutine("frames", other->Frames(3));
    r->StopCoroutine("frames");
    engine.RunFrames(3);
    EXPECT_EQ(r->log.size(), 2u + 4u);  // two begins, then "keep" runs three frames to its end
    EXPECT_EQ(other->log.back(), "end");
}

TEST_F(CoroutineTest, SequenceMayStopItself) {
    r->StartCoroutine("self", r->StopsItself());
    engine.RunFrames(2);
    EXPECT_EQ(r->log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(engine.sequences().Count(), 0u);
}

TEST_F(CoroutineTest, DeactivationAndDestructionStopSequences) {
    r->StartCoroutine("frames", r->Frames(5));
    go->SetActive(false);
    // No frame runs between the two calls, so the deactivation itself must end the sequence, and
    // switching the object back on must not revive it.
    go->SetActive(true);
    engine.RunFrames(5);
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin"}));

    r->StartCoroutine("frames", r->Frames(5));
    engine.Destroy(go);
    engine.RunFrames(5);
    EXPECT_EQ(engine.sequences().Count(), 0u);
}

TEST_F(CoroutineTest, DisablingTheComponentKeepsItsSequences) {
    r->StartCoroutine(r->Frames(1));
    r->SetEnabled(false);
    engine.Step();
    EXPECT_EQ(r->log.back(), "end");
}

TEST_F(CoroutineTest, InactiveObjectCannotStartASequence) {
    go->SetActive(false);
    // The returned 0 stands for no sequence, and the empty log shows that the body did not run
    // even as far as "begin".
    EXPECT_EQ(r->StartCoroutine(r->Frames(1)), 0u);
    EXPECT_TRUE(r->log.empty());
}

}  // namespace
