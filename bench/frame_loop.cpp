// Cost of one headless frame with many live tweens and 100 running timed sequences.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/TransformTweens.h"

namespace {

class Ticker : public engine::Component {
public:
    int ticks = 0;
    // Never finishes: each round waits a frame and then 0.05 s, so all 100 sequences stay alive
    // and both kinds of wait are exercised.
    engine::Routine Run() {
        for (;;) {
            co_await engine::WaitFrame();
            ++ticks;
            co_await engine::WaitSeconds(0.05f);
        }
    }

protected:
    void Start() override { StartCoroutine("tick", Run()); }
};

void BM_HeadlessFrame(benchmark::State& state) {
    engine::Engine e;
    const int tweens = static_cast<int>(state.range(0));
    for (int i = 0; i < 100; ++i) e.CreateObject("seq")->AddComponent<Ticker>();
    for (int i = 0; i < tweens; ++i) {
        engine::GameObject* go = e.CreateObject("moving");
        // Looping without end keeps the tween count steady; one-second tweens that finished would
        // leave later iterations with less work.
        engine::DOMove(go->transform(), {static_cast<float>(i % 9), 5, 0}, 1.0f)
            .SetLoops(-1, engine::tween::LoopType::Yoyo)
            .SetEase(engine::tween::Ease::InOutSine);
    }
    // One untimed step keeps first-frame work out of the measurement.
    e.Step();
    for (auto _ : state) e.Step();
    state.SetItemsProcessed(state.iterations());  // items/s = frames per second
    state.counters["tweens"] = static_cast<double>(e.tweens().Count());
    state.counters["sequences"] = static_cast<double>(e.sequences().Count());
}

// With 0 tweens the frame carries just the 100 sequences, a baseline for the other two sizes.
BENCHMARK(BM_HeadlessFrame)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
