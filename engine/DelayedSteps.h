#pragma once
// What a local stand-in of a service answers later: each step runs once its time has
// come, the earliest first and, at equal times, in the order scheduled. A step may
// schedule more steps; those due already run in the same pass.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class DelayedSteps {
public:
    void Schedule(double at, std::function<void()> run);
    void RunDue(double now);

private:
    struct Step {
        double at = 0;
        std::uint64_t order = 0;
        std::function<void()> run;
    };
    std::vector<Step> m_steps;
    std::uint64_t m_order = 0;
};

}  // namespace engine
