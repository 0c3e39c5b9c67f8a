#pragma once
// Text helpers shared by the stored-value scrambler and the game-server envelope:
// standard Base64 (alphabet with '+' and '/', '=' fill, no line breaks) and strict
// conversions between UTF-8 and UTF-16.
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace core {

class HVMisc {
public:
    HVMisc() = delete;

    // Base64 of the bytes of `text` (the game's texts are UTF-8 already).
    static std::string EncodeBase64(std::string_view text);

    // The UTF-8 text whose Base64 form is `base64`. Only the canonical form that
    // EncodeBase64 writes is accepted: a length that is a multiple of 4, the standard
    // alphabet, at most two '=' at the end and unused bits 0. Anything else, and bytes
    // that are not valid UTF-8, is an error.
    static engine::Result<std::string> DecodeBase64(std::string_view base64);

    // Same as DecodeBase64 without the UTF-8 check, for payloads that are not text.
    static engine::Result<std::string> DecodeBase64Bytes(std::string_view base64);

    // Strict: overlong forms, encoded surrogates, code points above U+10FFFF and cut
    // sequences are errors.
    static engine::Result<std::u16string> Utf8ToUtf16(std::string_view utf8);
    // A surrogate without its partner cannot be written as UTF-8: an error, not a
    // replacement character, so a conversion either round-trips or fails.
    static engine::Result<std::string> Utf16ToUtf8(std::u16string_view utf16);
};

}  // namespace core
