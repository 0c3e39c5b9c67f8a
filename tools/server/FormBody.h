#pragma once
// One field of a URL-encoded form body, read here rather than by the HTTP library,
// which stops reading such bodies at 8 KB (levels are larger).
#include <optional>
#include <string>
#include <string_view>

namespace server {

// The decoded value of the first field named `name` ('+' as a space, %XX as that
// byte); nothing when there is no such field or its escapes are broken.
std::optional<std::string> UrlEncodedField(std::string_view body, std::string_view name);

}  // namespace server
