/*
 * Runs sequences as coroutines, each held by a task that records what it waits for. Start runs a
 * routine to its first wait; the awaiters write the wait into the task, and ResumeFrame or
 * ResumeEndOfFrame continues it when the wait is over. With nested routines, root is the outermost
 * and leaf the one to resume next. Stopped tasks stay in the list until Compact, so walks by index
 * or iterator survive a stop.
 */
#include "engine/Coroutine.h"

#include <algorithm>

namespace engine {

// Small tolerance so that 6 frames of 1/60 s count as 0.1 s.
static constexpr double kTimeEpsilon = 1e-6;

// A finished nested routine hands control straight to its parent and makes it the leaf again. A
// root has no parent, so control returns to Resume.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        if (p.task) p.task->leaf = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

// The child inherits the task, so its own waits are recorded there, and it starts at once in the
// parent's place.
std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    auto& cp = child.promise();
    cp.task = parent.promise().task;
    cp.continuation = parent;
    if (cp.task) cp.task->leaf = child;
    return child;
}

void WaitFrame::await_suspend(Routine::Handle h) const noexcept {
    auto* t = h.promise().task;
    if (!t) return;
    t->wait = detail::WaitKind::Frame;
    // Remembering the frame keeps the sequence from resuming twice in one frame.
    t->waitFrame = t->scheduler->Time().frameCount;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto* t = h.promise().task;
    if (!t) return;
    t->wait = detail::WaitKind::Seconds;
    t->waitFrame = t->scheduler->Time().frameCount;
    // A fixed deadline on the scaled clock: a wait of 0.5 begun at 2.0 ends at 2.5, later in real
    // time if the time scale drops.
    t->waitUntil = t->scheduler->Time().time + seconds;
}

void WaitSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    auto* t = h.promise().task;
    if (!t) return;
    t->wait = detail::WaitKind::Realtime;
    t->waitFrame = t->scheduler->Time().frameCount;
    t->waitUntil = t->scheduler->Time().unscaledTime + seconds;
}

void WaitEndOfFrame::await_suspend(Routine::Handle h) const noexcept {
    auto* t = h.promise().task;
    if (!t) return;
    t->wait = detail::WaitKind::EndOfFrame;
}

void WaitUntil::await_suspend(Routine::Handle h) {
    auto* t = h.promise().task;
    if (!t) return;
    t->wait = detail::WaitKind::Until;
    t->predicate = std::move(predicate);
}

CoroutineScheduler::~CoroutineScheduler() { StopEverything(); }

std::uint64_t CoroutineScheduler::Start(Routine routine, const Component* owner, LifeRef ownerLife,
                                        std::string name) {
    if (!routine) return 0;
    auto task = std::make_unique<detail::Task>();
    task->id = m_nextId++;
    task->root = routine.Release();
    task->leaf = task->root;
    task->scheduler = this;
    task->owner = owner;
    task->hasOwner = owner != nullptr;
    task->ownerLife = std::move(ownerLife);
    task->name = std::move(name);
    // Must be set before the first resume, because the awaiters find the task through the promise.
    task->root.promise().task = task.get();
    detail::Task& ref = *task;
    // Listed before it runs, so the body can already stop itself by name. The reference stays
    // valid if the body starts others, since the list holds pointers.
    m_tasks.push_back(std::move(task));
    Resume(ref);
    if (ref.Finished()) {
        Kill(ref);
        return 0;
    }
    return ref.id;
}

void CoroutineScheduler::Resume(detail::Task& task) {
    task.wait = detail::WaitKind::None;
    // Cleared before resuming, not after, as the body may set a new wait and predicate before it
    // returns.
    task.predicate = nullptr;
    task.running = true;
    task.leaf.resume();
    task.running = false;
}

void CoroutineScheduler::Kill(detail::Task& task) {
    task.stopped = true;
    // A sequence that stops itself (or whose owner dies inside it) is still on the
    // stack; its frame goes once it has suspended.
    if (task.running) return;
    if (task.root) {
        task.root.destroy();
        task.root = {};
        task.leaf = {};
    }
}

void CoroutineScheduler::Stop(std::uint64_t id) {
    // Kill leaves the list as it is, so this loop may go on after it.
    for (auto& t : m_tasks)
        if (t->id == id && !t->stopped) Kill(*t);
}

void CoroutineScheduler::Stop(const Component* owner, const std::string& name) {
    for (auto& t : m_tasks)
        if (t->hasOwner && t->owner == owner && t->name == name && !t->stopped) Kill(*t);
}

void CoroutineScheduler::StopAll(const Component* owner) {
    for (auto& t : m_tasks)
        if (t->hasOwner && t->owner == owner && !t->stopped) Kill(*t);
}

void CoroutineScheduler::StopEverything() {
    for (auto& t : m_tasks)
        if (!t->stopped) Kill(*t);
    Compact();
}

bool CoroutineScheduler::IsRunning(const Component* owner, const std::string& name) const {
    return std::any_of(m_tasks.begin(), m_tasks.end(), [&](const auto& t) {
        return t->hasOwner && t->owner == owner && t->name == name && !t->Finished();
    });
}

std::size_t CoroutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(m_tasks.begin(), m_tasks.end(), [](const auto& t) { return !t->Finished(); }));
}

void CoroutineScheduler::ResumeFrame() {
    m_inPhase = true;
    // Sequences started during the phase are added past this count and are first looked at in a
    // later phase.
    const std::size_t count = m_tasks.size();
    for (std::size_t i = 0; i < count; ++i) {
        detail::Task& t = *m_tasks[i];
        if (t.Finished()) continue;
        // Checked before any predicate or body runs, since those may use the dead owner.
        if (t.hasOwner && !t.ownerLife.Alive()) {
            Kill(t);
            continue;
        }
        bool ready = false;
        switch (t.wait) {
            case detail::WaitKind::None:
            case detail::WaitKind::EndOfFrame:
                break;
            case detail::WaitKind::Frame:
                ready = m_time.frameCount > t.waitFrame;
                break;
            case detail::WaitKind::Seconds:
                // The frame test makes even a wait of 0 seconds last until a later frame.
                ready = m_time.frameCount > t.waitFrame && m_time.time + kTimeEpsilon >= t.waitUntil;
                break;
            case detail::WaitKind::Realtime:
                ready = m_time.frameCount > t.waitFrame &&
                        m_time.unscaledTime + kTimeEpsilon >= t.waitUntil;
                break;
            case detail::WaitKind::Until:
                // Has no frame test, so a condition that already holds can resume the sequence in
                // the frame it began waiting.
                ready = !t.predicate || t.predicate();
                break;
        }
        // The predicate may have stopped this very sequence.
        if (ready && !t.Finished()) Resume(t);
        // Destroys the frame of a sequence that finished or stopped itself; Kill had to leave it
        // while it was running.
        if (t.Finished()) Kill(t);
    }
    m_inPhase = false;
    Compact();
}

void CoroutineScheduler::ResumeEndOfFrame() {
    m_inPhase = true;
    const std::size_t count = m_tasks.size();
    for (std::size_t i = 0; i < count; ++i) {
        detail::Task& t = *m_tasks[i];
        // A sequence that waits for the end of frame again while resumed here is already behind
        // the index, so it runs once per phase.
        if (t.Finished() || t.wait != detail::WaitKind::EndOfFrame) continue;
        if (t.hasOwner && !t.ownerLife.Alive()) {
            Kill(t);
            continue;
        }
        Resume(t);
        if (t.Finished()) Kill(t);
    }
    m_inPhase = false;
    Compact();
}

void CoroutineScheduler::Compact() {
    // Indexes of a running phase must stay valid; the phase compacts when it ends.
    if (m_inPhase) return;
    // A task still running is kept, because Resume writes to it after the body returns.
    std::erase_if(m_tasks, [](const auto& t) { return t->stopped && !t->running; });
}

}  // namespace engine
