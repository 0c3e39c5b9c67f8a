#pragma once
// The engine's JSON type keeps member order, so data written back out reads like
// the file it came from.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Result.h"

namespace engine {

using Json = nlohmann::ordered_json;

// What a text may hold before it is parsed. Deep nesting overflows the stack when a
// value is copied (copies recurse), and an ordered object finds a key by a linear
// search, so one with very many keys parses in quadratic time; outside input is held
// to bounds that keep both small.
struct JsonLimits {
    std::size_t maxBytes = 0;        // 0: any length
    int maxDepth = 256;              // arrays and objects inside one another
    std::size_t maxMembers = 10000;  // keys of one object, repeats included; 0: any number
};

// Whether the text keeps within the limits; a text that is not JSON at all passes
// here and fails to parse. One pass over the text, strings skipped.
inline Status CheckJsonLimits(std::string_view text, const JsonLimits& limits) {
    if (limits.maxBytes && text.size() > limits.maxBytes)
        return Status::Fail("the text is " + std::to_string(text.size()) + " bytes; at most " +
                            std::to_string(limits.maxBytes) + " are read");
    std::vector<std::size_t> members;  // per open object: keys seen; per array: unused
    std::vector<bool> isObject;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '{':
            case '[':
                if (static_cast<int>(isObject.size()) >= limits.maxDepth)
                    return Status::Fail("the text nests deeper than " + std::to_string(limits.maxDepth) +
                                        " levels (at byte " + std::to_string(i) + ")");
                isObject.push_back(c == '{');
                members.push_back(0);
                break;
            case '}':
            case ']':
                if (!isObject.empty()) {
                    isObject.pop_back();
                    members.pop_back();
                }
                break;
            case ':':
                if (!isObject.empty() && isObject.back() && limits.maxMembers && ++members.back() > limits.maxMembers)
                    return Status::Fail("an object holds more than " + std::to_string(limits.maxMembers) +
                                        " keys (at byte " + std::to_string(i) + ")");
                break;
            default: break;
        }
    }
    return {};
}

// Never throws: malformed text comes back as a failure naming line and column, a text
// beyond the limits as one naming the limit.
inline Result<Json> ParseJson(std::string_view text, const JsonLimits& limits = {}) {
    if (auto within = CheckJsonLimits(text, limits); !within) return Result<Json>::Fail(within.error());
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
