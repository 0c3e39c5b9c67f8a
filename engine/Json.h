#pragma once
// The engine's JSON type keeps member order, so data written back out reads like
// the file it came from.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Result.h"

namespace engine {

using Json = nlohmann::ordered_json;

// Never throws: malformed text comes back as a failure naming line and column.
inline Result<Json> ParseJson(std::string_view text) {
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        // Drop the library's "[json.exception.parse_error.101] " tag; the rest reads well.
        std::string_view message = e.what();
        if (message.starts_with("[json.exception.")) {
            if (auto end = message.find("] "); end != std::string_view::npos) message.remove_prefix(end + 2);
        }
        return Result<Json>::Fail(std::string(message));
    }
}

}  // namespace engine
