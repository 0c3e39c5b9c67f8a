/*
 * Turns a relative resource name into a file under one root folder and reads it as text or JSON.
 * Locate does the checking and searching for the other methods: Exists keeps only whether it
 * succeeded, LoadText opens the file it found, and LoadJson parses what LoadText returned. Each
 * stage hands its failure on as error text in the Result.
 */
#include "engine/Resources.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "engine/AssetsDir.h"

namespace engine {

namespace {

// Tried in this order, so a file named exactly as asked wins over one with an extension.
constexpr std::string_view kExtensions[] = {"", ".json", ".txt"};

Status CheckInsideRoot(std::string_view path) {
    if (path.empty()) return Status::Fail("empty resource path");
    std::filesystem::path relative(path);
    // Joining an absolute path with operator/ would drop m_root altogether, so it is refused
    // before Locate joins them.
    if (relative.has_root_path()) {
        return Status::Fail("resource path '" + std::string(path) +
                            "' is absolute; resources are relative to the assets folder");
    }
    // Compares whole path parts, so "a..b" passes, while "a/../b" is refused even though it would
    // end inside the root.
    for (const auto& part : relative) {
        if (part == "..") {
            return Status::Fail("resource path '" + std::string(path) + "' leaves the assets folder");
        }
    }
    return {};
}

// A directory does not count, so a folder "Maps" cannot hide "Maps.json"; a file system error
// reads as false instead of throwing.
bool IsFile(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

}  // namespace

Resources::Resources(std::filesystem::path root)
    : m_root(root.empty() ? ResolveAssetsDir().dir : std::move(root)) {}

Result<std::filesystem::path> Resources::Locate(std::string_view path) const {
    if (auto inside = CheckInsideRoot(path); !inside) return Result<std::filesystem::path>::Fail(inside.error());
    std::filesystem::path base = m_root / std::filesystem::path(path);
    for (std::string_view extension : kExtensions) {
        std::filesystem::path candidate = base;
        // Adds to the name without replacing anything: "v1.2" becomes "v1.2.json".
        candidate += extension;
        if (IsFile(candidate)) return candidate;
    }
    return Result<std::filesystem::path>::Fail("resource '" + std::string(path) + "' not found in '" + m_root.string() +
                                               "' (tried no extension, .json and .txt)");
}

bool Resources::Exists(std::string_view path) const { return Locate(path).ok(); }

Result<std::string> Resources::LoadText(std::string_view path) const {
    auto file = Locate(path);
    if (!file) return Result<std::string>::Fail(file.error());
    std::ifstream in(file.value(), std::ios::binary);
    if (!in) {
        return Result<std::string>::Fail("cannot read resource '" + std::string(path) + "' (" + file.value().string() +
                                         ")");
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Result<Json> Resources::LoadJson(std::string_view path) const {
    auto text = LoadText(path);
    if (!text) return Result<Json>::Fail(text.error());
    auto json = ParseJson(text.value());
    if (!json) return Result<Json>::Fail("resource '" + std::string(path) + "' is not valid JSON: " + json.error());
    return json;
}

}  // namespace engine
