/*
 * Turns two text resources, a list of numbers by line and a JSON stage list, into vectors where
 * level n sits at index n - 1. Both rely on the same strict number parser. Bad content does not
 * stop the loading: a bad line becomes 0, and a bad stage entry leaves a note and a default
 * record. The lookups take levels counted from 1 and report one outside the list as absent.
 */
#include "board/StageRecords.h"

#include <charconv>

#include "engine/Json.h"
#include "engine/Resources.h"

namespace board {

// The whole text must be one number after trimming: " +12\r" gives 12 and "-3" gives -3, while
// "12a", an empty text or a value too large for int gives nothing.
std::optional<int> ParseDecimal(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars accepts a minus but no plus, so the plus is removed by hand. Without this
        // test "+-5" would then pass as -5.
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // from_chars also succeeds on a leading number and stops there, so the end must be compared to
    // reject "12a".
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// ------------------------------------------------------------------ moveedit

std::vector<int> ParseMoveAdjustments(std::string_view text) {
    std::vector<int> out;
    while (true) {
        const auto cut = text.find('\n');
        // Each line adds an entry, even an empty or unreadable one, because its position is the
        // level. "5\n\nx" gives {5, 0, 0}, and an empty text gives {0}.
        out.push_back(ParseDecimal(text.substr(0, cut)).value_or(0));
        if (cut == std::string_view::npos) break;
        text.remove_prefix(cut + 1);
    }
    return out;
}

// Fails only when the text cannot be loaded.
engine::Result<std::vector<int>> LoadMoveAdjustments(const engine::Resources& resources) {
    auto text = resources.LoadText(kMoveEditResource);
    if (!text) return engine::Result<std::vector<int>>::Fail(text.error());
    return ParseMoveAdjustments(text.value());
}

std::optional<int> MoveAdjustmentFor(const std::vector<int>& list, int level) {
    // No value means the list does not reach this level, which differs from a listed adjustment of
    // 0.
    if (level < 1 || static_cast<std::size_t>(level) > list.size()) return std::nullopt;
    return list[static_cast<std::size_t>(level - 1)];
}

// ------------------------------------------------------------------ StageInfo

StageInfo ReadStageInfo(std::string_view text, int releaseMapCount) {
    StageInfo out;
    // Sized before the text is looked at, so each early return still hands back one default record
    // per released level. A negative count is taken as 0.
    out.records.assign(static_cast<std::size_t>(releaseMapCount < 0 ? 0 : releaseMapCount), core::MapData{});
    if (text.empty()) {
        out.notes.push_back("the stage list is empty");
        return out;
    }
    auto json = engine::ParseJson(text);
    if (!json) {
        out.notes.push_back("the stage list does not parse: " + json.error());
        return out;
    }
    const engine::Json& root = json.value();
    if (!root.is_object() || !root.contains("map_list") || !root["map_list"].is_array()) {
        out.notes.push_back("the stage list has no \"map_list\" array");
        return out;
    }
    const engine::Json& list = root["map_list"];
    // Entries beyond the released count are not read: of 12 entries for 10 levels, the last two
    // are passed over without a note.
    for (std::size_t i = 0; i < list.size() && i < out.records.size(); ++i) {
        const engine::Json& entry = list[i];
        const std::string where = "entry " + std::to_string(i);
        if (!entry.is_object()) {
            out.notes.push_back(where + " is not an object");
            continue;
        }
        const engine::Json* name = entry.contains("map_name") ? &entry["map_name"] : nullptr;
        // The name must be a JSON string: "7" is accepted, the bare number 7 is not. A failure
        // becomes 0 below and falls to the same range test.
        const std::optional<int> level = name && name->is_string() ? ParseDecimal(name->get<std::string>()) : std::nullopt;
        const int n = level.value_or(0);
        if (n < 1 || static_cast<std::size_t>(n) > out.records.size()) {
            out.notes.push_back(where + " names no released level (\"map_name\" " + (name ? name->dump() : "missing") + ")");
            continue;
        }
        if (!entry.contains("obs_id")) continue;
        const engine::Json& obs = entry["obs_id"];
        if (obs.is_string())
            out.records[static_cast<std::size_t>(n - 1)].m_obsId = obs.get<std::string>();
        else
            out.notes.push_back(where + " has an \"obs_id\" that is not text");
    }
    if (list.size() < out.records.size())
        out.notes.push_back("the stage list has " + std::to_string(list.size()) + " entries for " +
                            std::to_string(out.records.size()) + " released levels");
    return out;
}

StageInfo LoadStageInfo(const engine::Resources& resources, int releaseMapCount) {
    auto text = resources.LoadText(kStageInfoResource);
    if (!text) {
        StageInfo out = ReadStageInfo("", releaseMapCount);
        // The empty text yields default records of the right size; its note is then replaced by
        // the actual load error.
        out.notes.assign(1, text.error());
        return out;
    }
    return ReadStageInfo(text.value(), releaseMapCount);
}

// The pointer leads into the caller's vector and is valid only while that vector lives and is not
// reallocated.
const core::MapData* StageRecordFor(const std::vector<core::MapData>& records, int level) {
    if (level < 1 || static_cast<std::size_t>(level) > records.size()) return nullptr;
    return &records[static_cast<std::size_t>(level - 1)];
}

}  // namespace board
