#pragma once
// The engine's one logger, shared by the whole process: a minimum level, a sink
// that receives each line (stderr unless replaced, e.g. by a test capturing lines)
// and "once" lines that appear a single time per run however often they are hit.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

std::string_view ToString(LogLevel level);

// Receives the text without level tag or newline; those are the sink's choice.
using LogSink = std::function<void(LogLevel, std::string_view)>;

// Streams every part in turn, so numbers and text mix without a format string.
template <class... Parts>
std::string Concat(const Parts&... parts) {
    std::ostringstream out;
    ((out << parts), ...);
    return std::move(out).str();
}

class Log {
public:
    Log() = delete;

    // Lines below the minimum are dropped before their text is built. Default: Info.
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
    static bool Enabled(LogLevel level);

    // An empty sink restores the default, which writes "[level] text" lines to stderr.
    // The sink is called outside the logger's lock, so it may itself log.
    static void SetSink(LogSink sink);

    static void Write(LogLevel level, std::string_view text);

    template <class... Parts>
    static void Debug(const Parts&... parts) { WriteParts(LogLevel::Debug, parts...); }
    template <class... Parts>
    static void Info(const Parts&... parts) { WriteParts(LogLevel::Info, parts...); }
    template <class... Parts>
    static void Warning(const Parts&... parts) { WriteParts(LogLevel::Warning, parts...); }
    template <class... Parts>
    static void Error(const Parts&... parts) { WriteParts(LogLevel::Error, parts...); }

    // Writes the line the first time `key` is seen at an enabled level; later calls
    // with that key write nothing. A line dropped by the minimum level does not use
    // up its key.
    static void Once(std::string_view key, LogLevel level, std::string_view text);
    // Forgets every key seen by Once, so tests start from a fresh run.
    static void ResetOnce();

private:
    template <class... Parts>
    static void WriteParts(LogLevel level, const Parts&... parts) {
        if (Enabled(level)) Write(level, Concat(parts...));
    }
};

inline void LogOnce(std::string_view key, LogLevel level, std::string_view text) {
    Log::Once(key, level, text);
}

}  // namespace engine
