#pragma once
// A seeded, in-process fuzz of the level reader: mutations of the shipped levels (bytes
// flipped, cut or repeated; numbers, cells, keys and nesting changed in the parsed
// level) read by the board as the game and as the editor do. What it asks of each
// text: reading never crashes or throws, and a level the editor reads is written back
// as a text the editor reads again, passing the checks (the reader never builds what
// the checks would refuse). Run under the sanitizers it also finds undefined behaviour.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace board {

struct LevelFuzzOptions {
    std::uint64_t seed = 1;
    int count = 1000;
    std::filesystem::path assetsDir;  // empty: the build's assets
    // An input that takes longer is reported as a failure; 0: no limit.
    double slowMilliseconds = 0;
};

struct LevelFuzzReport {
    int inputs = 0;
    int readAsGame = 0;    // texts the game read
    int readAsEditor = 0;  // texts the editor read (and wrote back)
    std::uint64_t bytes = 0;
    double seconds = 0;
    double slowestMilliseconds = 0;
    std::vector<std::string> failures;  // one line each: seed, input number, what went wrong

    double InputsPerSecond() const { return seconds > 0 ? inputs / seconds : 0; }
};

LevelFuzzReport RunLevelFuzz(const LevelFuzzOptions& options);

// The run with its figures on `out` and each failure on `err`; 0 when none failed.
int RunLevelFuzzCommand(const LevelFuzzOptions& options, std::ostream& out, std::ostream& err);

}  // namespace board
