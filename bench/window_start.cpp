// The windowed game's start and exit, as a player meets them: from starting the
// program to its first frame shown, the longest frame while the loading bar is up, and
// from the end of the frame loop to the process gone. Each run starts the built game
// under a private virtual X display (no window manager) with --timings and a fresh data
// folder, and lets it run 300 frames (logo, bar, the game scene's title).
//
// QUENLIT_GAME names another build of the game to time; QUENLIT_GAME_BEFORE names a
// second one (an older build with --timings), run alternately with the first, so both
// see the same load of the machine. Skipped, with the reason, where Xvfb is missing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// POSIX expects the program to declare this itself. Both spawns below read it, since posix_spawn
// takes the child's environment as an explicit argument.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// PrintTargets compares medians with these, but its printed "(<= 150 ms)" and "(<= 50 ms)" are
// separate text, so a changed target has to be changed there too.
constexpr double kFirstFrameTargetMs = 150;
constexpr double kLoadingFrameTargetMs = 50;

// Puts a local time on the same scale as the stamps the game prints. Subtracting one from the
// other holds only while both processes read the same monotonic clock.
long long Nanos(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// Returns the full path of the first executable match, or an empty string when no entry has one.
// With "/a:/b" the pieces are cut at 0 to 2 and 3 to 5; start then becomes 6, past the size of 5,
// and the loop ends.
std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= all.size()) {
        const std::size_t end = std::min(all.find(':', start), all.size());
        const std::filesystem::path candidate = std::filesystem::path(all.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

// A virtual display of its own, on the first free number (Xvfb picks it and says which).
class PrivateDisplay {
public:
    // The display starts on the first call and is stopped by the destructor at normal program
    // exit. A failed start is kept as well: later calls see the same empty name and the same
    // reason.
    static PrivateDisplay& Get() {
        static PrivateDisplay display;
        return display;
    }
    const std::string& name() const { return m_name; }
    const std::string& why() const { return m_why; }
    ~PrivateDisplay() {
        // The test matters because kill with -1 would signal every process this user may signal.
        // Waiting after the signal keeps the server from being left as a zombie.
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

private:
    PrivateDisplay() {
        const std::string xvfb = FindOnPath("Xvfb");
        if (xvfb.empty()) {
            m_why = "no Xvfb on PATH: install it (package xvfb) to time the window";
            return;
        }
        int fds[2];
        if (::pipe(fds) != 0) {
            m_why = "cannot make a pipe";
            return;
        }
        // The child inherits the pipe's write end under the same number, because pipe() does not
        // mark it close-on-exec. That lets the number be passed as plain text.
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{xvfb, "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        // These pointers aim into the strings of args, so args must not grow or go away before the
        // spawn has returned.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child drops the read end and the parent drops its write end after the spawn. If the
        // parent kept its copy, the read loop below would hang when Xvfb dies without writing.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawn(&m_pid, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            // After a failed spawn the pid has no defined value, and the destructor would act on
            // it.
            m_pid = -1;
            ::close(fds[0]);
            m_why = "cannot start Xvfb";
            return;
        }
        std::string number;
        // Blocks until Xvfb reports its display number, which it does once it is ready for
        // clients. "99" and a newline give the name ":99"; end of file before any digit leaves the
        // number empty.
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        // m_pid stays set on this path, so the destructor still collects the child.
        if (number.empty()) {
            m_why = "Xvfb did not start";
            return;
        }
        m_name = ":" + number;
    }

    pid_t m_pid = -1;
    std::string m_name;
    std::string m_why;
};

struct Figures {
    double firstFrameMs = 0;
    double longestLoadingMs = 0;
    double exitMs = 0;
};

// One run of the game; nothing when it could not be started or said nothing.
std::optional<Figures> RunGame(const std::string& binary, const std::string& display, std::string& why) {
    // The process id keeps two benchmarks running at once apart. Runs within one process share the
    // path, so the folder is emptied first and each game starts without saved data.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("quenlit-window-start-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    std::vector<std::string> args{binary, "--timings", "--frames", "300", "--data-dir", data.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The inherited DISPLAY is left out rather than added beside this one: with two entries of the
    // same name, which one the game sees would depend on its lookup.
    std::vector<std::string> env{"DISPLAY=" + display};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // Taken before the spawn, so that creating the process and loading the program count towards
    // the first frame.
    const Clock::time_point started = Clock::now();
    const int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        why = "cannot start " + binary;
        return std::nullopt;
    }
    std::string out;
    char buffer[4096];
    // Reads to end of file before waiting for the process. The other way round, a game that filled
    // the pipe would block on its write while this side waited for it to exit.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Taken before the data folder is removed, so the cleanup does not count as exit time.
    const Clock::time_point ended = Clock::now();
    std::filesystem::remove_all(data);

    // Starting values that mean "not seen". The longest frame uses -1 because 0 ms could be a real
    // reading.
    long long first = 0, loopEnd = 0;
    double longest = -1;
    int frames = 0;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = std::min(out.find('\n', at), out.size());
        const std::string line = out.substr(at, end - at);
        at = end + 1;
        // Each line is tried against the three patterns. sscanf leaves its targets alone when the
        // text before the number differs, so other output changes nothing.
        std::sscanf(line.c_str(), "timings: first frame shown at %lld ns", &first);
        std::sscanf(line.c_str(), "timings: longest loading frame %lf ms of %d", &longest, &frames);
        std::sscanf(line.c_str(), "timings: frame loop ended at %lld ns", &loopEnd);
    }
    // A signal, a non-zero exit code or one missing figure discards the whole run, so the medians
    // are taken from complete runs.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || first == 0 || loopEnd == 0 || longest < 0) {
        why = binary + " gave no timings (does it take --timings?)";
        return std::nullopt;
    }
    Figures f;
    // Nanoseconds to milliseconds: a start at 5,000,000,000 and a frame at 5,150,000,000 give 150.
    f.firstFrameMs = static_cast<double>(first - Nanos(started)) / 1e6;
    f.longestLoadingMs = longest;
    f.exitMs = static_cast<double>(Nanos(ended) - loopEnd) / 1e6;
    return f;
}

// A variable that is set but empty counts as unset and gives the fallback.
std::string Binary(const char* variable, const std::string& fallback) {
    const char* value = std::getenv(variable);
    return value && *value ? std::string(value) : fallback;
}

struct Series {
    std::vector<Figures> runs;
    // Takes a copy because it sorts. Five values give the third; an even count gives the upper of
    // the middle two, so four also give the third. No values give 0.
    static double Median(std::vector<double> v) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    double Of(double Figures::*field) const {
        std::vector<double> v;
        for (const Figures& f : runs) v.push_back(f.*field);
        return Median(v);
    }
};

// Kept outside the benchmark function because PrintTargets reads them after the benchmark library
// has finished.
Series g_after, g_before;

void BM_WindowStart(benchmark::State& state) {
    const PrivateDisplay& display = PrivateDisplay::Get();
    if (display.name().empty()) {
        // After SkipWithError the loop below runs no passes; it is there because the library
        // expects the state to be iterated.
        state.SkipWithError(("skipped: " + display.why()).c_str());
        for (auto _ : state) {
        }
        return;
    }
    const std::string after = Binary("QUENLIT_GAME", QUENLIT_BINARY);
    const std::string before = Binary("QUENLIT_GAME_BEFORE", "");
    std::string why;
    for (auto _ : state) {
        auto f = RunGame(after, display.name(), why);
        if (!f) {
            state.SkipWithError(why.c_str());
            break;
        }
        g_after.runs.push_back(*f);
        // The library wants seconds, so 150 ms goes in as 0.15. The paired run of the older build
        // is not part of this time.
        state.SetIterationTime(f->firstFrameMs / 1000);
        if (!before.empty()) {
            auto b = RunGame(before, display.name(), why);
            if (!b) {
                state.SkipWithError(why.c_str());
                break;
            }
            g_before.runs.push_back(*b);
        }
    }
    state.counters["first_frame_ms"] = g_after.Of(&Figures::firstFrameMs);
    state.counters["longest_loading_frame_ms"] = g_after.Of(&Figures::longestLoadingMs);
    state.counters["exit_ms"] = g_after.Of(&Figures::exitMs);
}

// The count is fixed so the library does not choose its own, and the reported time is the one
// handed to SetIterationTime, not the length of the pass.
BENCHMARK(BM_WindowStart)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Prints nothing when no run succeeded, as when the benchmark was skipped. A missing older build
// shows as "-" in the before column.
void PrintTargets() {
    if (g_after.runs.empty()) return;
    const auto row = [](const char* what, double before, double after, bool hasBefore, const std::string& target) {
        if (hasBefore)
            std::printf("%-24s %9.1f ms %9.1f ms   %s\n", what, before, after, target.c_str());
        else
            std::printf("%-24s %9s    %9.1f ms   %s\n", what, "-", after, target.c_str());
    };
    const bool b = !g_before.runs.empty();
    const double first = g_after.Of(&Figures::firstFrameMs);
    const double loading = g_after.Of(&Figures::longestLoadingMs);
    const double exitMs = g_after.Of(&Figures::exitMs);
    std::printf("\nmedians of %zu runs%s\n%-24s %12s %12s   %s\n", g_after.runs.size(), b ? ", paired" : "", "",
                "before", "after", "target");
    row("first frame shown", g_before.Of(&Figures::firstFrameMs), first, b,
        std::string(first <= kFirstFrameTargetMs ? "met" : "missed") + " (<= 150 ms)");
    row("longest loading frame", g_before.Of(&Figures::longestLoadingMs), loading, b,
        std::string(loading <= kLoadingFrameTargetMs ? "met" : "missed") + " (<= 50 ms)");
    std::string exitTarget = "(0.6 s less than before)";
    if (b) {
        // Positive when the newer build exits faster: 900 ms before and 280 ms after print "620.0
        // ms less".
        const double saved = g_before.Of(&Figures::exitMs) - exitMs;
        char text[96];
        std::snprintf(text, sizeof text, "%.1f ms less %s", saved, exitTarget.c_str());
        exitTarget = text;
    }
    row("exit (loop end to gone)", g_before.Of(&Figures::exitMs), exitMs, b, exitTarget);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Has to follow the benchmark run, which fills the two series.
    PrintTargets();
    return 0;
}
