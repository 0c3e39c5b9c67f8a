/*
 * Splits a form body at each '&', decodes each key and returns the decoded value of the first
 * match, without building a table of fields.
 */
#include "tools/server/FormBody.h"

namespace server {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // An escape needs two more characters: "%41" gives 4 * 16 + 1 = 65, 'A', while a
            // trailing "%4" is refused.
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> UrlEncodedField(std::string_view body, std::string_view name) {
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view pair = body.substr(start, end - start);
        const std::size_t eq = pair.find('=');
        const auto key = Decode(pair.substr(0, eq));
        // A key with broken escapes is skipped, but a broken value ends the search with nothing. A
        // matching key without '=' has an empty value.
        if (key && *key == name) return Decode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace server
