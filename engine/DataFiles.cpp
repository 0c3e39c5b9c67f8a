/*
 * Reads small files whole under a size limit, and keeps damaged ones by renaming or copying them
 * to a free, time-stamped name in the same folder. MoveAside and CopyAside both get that name from
 * AsideName. File system errors come back as failed Results.
 */
#include "engine/DataFiles.h"

#include <ctime>
#include <fstream>
#include <system_error>

namespace engine {

Result<std::string> ReadDataFile(const std::filesystem::path& path, std::uintmax_t limit) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return Result<std::string>::Fail(path.string() + ": cannot be read (" + ec.message() + ")");
    // A file of exactly the limit is still read: by default 1048576 bytes pass and 1048577 fail.
    if (size > limit) {
        return Result<std::string>::Fail(path.string() + " is " + std::to_string(size) + " bytes, more than the " +
                                         std::to_string(limit) + " that are read; it is left as it is");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return Result<std::string>::Fail(path.string() + ": cannot be read");
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // A file that grew meanwhile is read up to the size measured, never beyond.
    text.resize(static_cast<std::size_t>(in.gcount()));
    // A file that shrank ends the read early without setting bad(), so its shorter text is
    // returned as a success.
    if (in.bad()) return Result<std::string>::Fail(path.string() + ": cannot be read");
    return text;
}

std::filesystem::path AsideName(const std::filesystem::path& file, std::string_view what,
                                std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = file.filename().string() + "." + std::string(what) + "-" + stamp;
    std::filesystem::path aside = file.parent_path() / base;
    std::error_code ec;
    // The first clash gives "-2", the next "-3". An error in exists counts as a free name, which
    // ends the search.
    for (int n = 2; std::filesystem::exists(aside, ec); ++n) aside = file.parent_path() / (base + "-" + std::to_string(n));
    return aside;
}

Result<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string_view what,
                                        std::chrono::system_clock::time_point when) {
    const std::filesystem::path aside = AsideName(file, what, when);
    std::error_code ec;
    // On POSIX, rename silently replaces an existing target, so the name has to be a free one.
    std::filesystem::rename(file, aside, ec);
    if (ec) return Result<std::filesystem::path>::Fail("cannot move " + file.string() + " aside: " + ec.message());
    return aside;
}

Result<std::filesystem::path> CopyAside(const std::filesystem::path& file, std::string_view what,
                                        std::chrono::system_clock::time_point when) {
    const std::filesystem::path aside = AsideName(file, what, when);
    std::error_code ec;
    // Without options, copy_file fails when the target exists and overwrites nothing.
    std::filesystem::copy_file(file, aside, ec);
    if (ec) return Result<std::filesystem::path>::Fail("cannot copy " + file.string() + ": " + ec.message());
    return aside;
}

}  // namespace engine
