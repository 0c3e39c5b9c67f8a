#pragma once
// Read-only game data (maps, tables, text) found by a path relative to one assets
// folder, written without extension: "Maps/0001" is the first of "Maps/0001",
// "Maps/0001.json" and "Maps/0001.txt" that exists as a file.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/Json.h"
#include "engine/Result.h"

namespace engine {

class Resources {
public:
    // The program's assets folder (engine/AssetsDir.h) unless the caller names
    // another; an empty path also means the program's folder.
    explicit Resources(std::filesystem::path root = {});

    const std::filesystem::path& Root() const { return m_root; }

    // The file a resource path stands for. Fails when it is missing or when the path
    // is empty, absolute or climbs out of the root with "..".
    Result<std::filesystem::path> Locate(std::string_view path) const;
    bool Exists(std::string_view path) const;

    Result<std::string> LoadText(std::string_view path) const;
    // Parse errors name the resource and the line and column.
    Result<Json> LoadJson(std::string_view path) const;

private:
    std::filesystem::path m_root;
};

}  // namespace engine
