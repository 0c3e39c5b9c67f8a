#pragma once
// The windowed game clock: real time in, whole fixed steps out. Play speed so does not
// depend on the machine; a slow frame is caught up with extra steps, up to a limit past
// which the time is dropped (a dragged window or a breakpoint must not replay seconds).
namespace engine {

class FrameClock {
public:
    explicit FrameClock(double step = 1.0 / 60.0, int maxStepsPerFrame = 5) : m_step(step), m_maxSteps(maxStepsPerFrame) {}

    // The steps to run for `realSeconds` of elapsed time.
    int Advance(double realSeconds);
    double step() const { return m_step; }
    // Time still owed, below one step once Advance returns.
    double pending() const { return m_pending; }
    // Seconds until the next step is due.
    double untilNextStep() const { return m_step - m_pending; }

private:
    double m_step;
    int m_maxSteps;
    double m_pending = 0;
};

}  // namespace engine
