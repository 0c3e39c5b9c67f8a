/*
 * Builds the list of resource paths a run needs, looks each one up in the chosen assets folder and
 * folds all gaps into one failure message. Only presence is tested, through Resources::Exists.
 */
#include "core/GameAssets.h"

#include <system_error>

#include "core/Define.h"
#include "core/HVWWW.h"
#include "engine/Resources.h"

namespace core {

std::vector<std::string> RequiredAssets() {
    std::vector<std::string> out = {"HestrelSettings", "StageInfo",          "moveedit",          "Terms",
                                    "StoreCatalogue",  "Obstacles/BaseTile", "Obstacles/Block",   "Obstacles/MidTile",
                                    "Obstacles/Tile"};
    // Map numbers start at 1 and include the last: 40 released maps and the nine fixed paths make
    // 49.
    for (int n = 1; n <= Define::ReleaseMapCount; ++n) out.push_back("Maps/" + LevelName(n));
    return out;
}

engine::Status CheckGameAssets(const engine::AssetsDir& assets) {
    const std::string where = assets.dir.string() + " (" + assets.from + ")";
    const std::string hint = "; point the game at its assets with --assets DIR or QUENLIT_ASSETS=DIR";
    std::error_code error;
    // The error_code form does not throw; a folder that cannot be examined counts as not existing.
    if (!std::filesystem::is_directory(assets.dir, error))
        return engine::Status::Fail("the assets folder " + where + " does not exist" + hint);
    const engine::Resources resources(assets.dir);
    std::vector<std::string> missing;
    for (const std::string& path : RequiredAssets())
        if (!resources.Exists(path)) missing.push_back(path);
    if (missing.empty()) return engine::Status::Ok();
    // A handful names the gap; a whole folder missing is said in a few words.
    std::string list;
    // Seven missing paths give five names "and 2 more"; exactly five give no tail.
    for (std::size_t i = 0; i < missing.size() && i < 5; ++i) list += (i ? ", " : "") + missing[i];
    if (missing.size() > 5) list += " and " + std::to_string(missing.size() - 5) + " more";
    return engine::Status::Fail("the assets folder " + where + " is incomplete: no " + list + hint);
}

}  // namespace core
