/*
 * Filters lines by level and passes them to a replaceable sink, or to stderr when none is set. One
 * process-wide state holds the level, the sink and the keys used by Once; the level is atomic,
 * while a mutex guards the other two.
 */
#include "engine/Log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>

namespace engine {

namespace {

struct LoggerState {
    std::atomic<LogLevel> minimum{LogLevel::Info};
    std::mutex mutex;
    std::shared_ptr<const LogSink> sink;  // null: stderr
    std::set<std::string, std::less<>> onceKeys;
};

// Built on first use, so logging also works while other static objects are being initialised.
LoggerState& State() {
    static LoggerState state;
    return state;
}

void WriteToStderr(LogLevel level, std::string_view text) {
    // One call per line keeps lines from different threads whole.
    std::string line = Concat('[', ToString(level), "] ", text, '\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

std::string_view ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "unknown";
}

void Log::SetMinimumLevel(LogLevel level) { State().minimum.store(level); }

LogLevel Log::MinimumLevel() { return State().minimum.load(); }

bool Log::Enabled(LogLevel level) { return level >= MinimumLevel(); }

void Log::SetSink(LogSink sink) {
    auto& state = State();
    std::shared_ptr<const LogSink> next = sink ? std::make_shared<const LogSink>(std::move(sink)) : nullptr;
    std::lock_guard lock(state.mutex);
    state.sink = std::move(next);
}

void Log::Write(LogLevel level, std::string_view text) {
    if (!Enabled(level)) return;
    // Holding a shared copy keeps the sink alive during the call even if SetSink replaces it
    // meanwhile, and the lock is released before the sink runs.
    std::shared_ptr<const LogSink> sink;
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        sink = state.sink;
    }
    if (sink) {
        (*sink)(level, text);
    } else {
        WriteToStderr(level, text);
    }
}

void Log::Once(std::string_view key, LogLevel level, std::string_view text) {
    if (!Enabled(level)) return;
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        // Test and insert happen under one lock, so of two threads with the same key only one goes
        // on. The block then ends because Write takes the same mutex, which is not recursive.
        if (!state.onceKeys.emplace(key).second) return;
    }
    Write(level, text);
}

void Log::ResetOnce() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.onceKeys.clear();
}

}  // namespace engine
