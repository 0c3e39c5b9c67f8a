/*
 * Keeps the steps unsorted and searches for the earliest one before each run.
 */
#include "engine/DelayedSteps.h"

#include <algorithm>

namespace engine {

void DelayedSteps::Schedule(double at, std::function<void()> run) { m_steps.push_back({at, m_order++, std::move(run)}); }

void DelayedSteps::RunDue(double now) {
    for (;;) {
        auto due = std::min_element(m_steps.begin(), m_steps.end(), [](const Step& a, const Step& b) {
            return a.at != b.at ? a.at < b.at : a.order < b.order;
        });
        if (due == m_steps.end() || due->at > now) return;
        // Taken out before it runs, because a step may call Schedule and reallocate the vector.
        Step step = std::move(*due);
        m_steps.erase(due);
        step.run();
    }
}

}  // namespace engine
