#pragma once
// The small files of the data folder (scripts, settings, ledgers): read whole, but
// never one larger than a limit (a runaway or hostile file would otherwise cost many
// times its size in memory), and, when one is damaged, kept beside it under a name
// that says what happened and when, so nothing the player had is ever deleted.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace engine {

// The largest data file the game reads.
inline constexpr std::uintmax_t kDataFileLimit = 1 << 20;

// The file's bytes; a failure names the file (and its size when it is too large),
// leaving the file as it is.
Result<std::string> ReadDataFile(const std::filesystem::path& path, std::uintmax_t limit = kDataFileLimit);

// "<file>.<what>-<UTC time as 20261227T054301Z>" next to the file; a number is added
// when that name is taken.
std::filesystem::path AsideName(const std::filesystem::path& file, std::string_view what,
                                std::chrono::system_clock::time_point when);
// Renames the file to its aside name; the new path.
Result<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string_view what,
                                        std::chrono::system_clock::time_point when);
// Copies the file to its aside name, leaving it in place; the copy's path.
Result<std::filesystem::path> CopyAside(const std::filesystem::path& file, std::string_view what,
                                        std::chrono::system_clock::time_point when);

}  // namespace engine
