/*
 * Converts between bytes and Base64 and between UTF-8 and UTF-16, refusing malformed input instead
 * of repairing it. Base64 encoding and decoding share one alphabet, from which the decode table is
 * derived at compile time. The two Unicode conversions mirror each other, so what one writes the
 * other accepts. The functions keep no state; decoders stop at the first fault they meet and
 * return a message, in most cases with its position.
 */
#include "core/HVMisc.h"

#include <array>
#include <cstdint>

namespace core {

namespace {

// A character's position is its 6-bit value, so the order must not change.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& entry : table) entry = -1;
    // The cast to unsigned char keeps the index within 0 to 255 even where char is signed.
    // Characters outside the alphabet, '=' among them, keep -1.
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr std::array<std::int8_t, 256> kDecode = MakeDecodeTable();

bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

std::string Utf8Error(std::size_t offset, std::string_view what) {
    return "not valid UTF-8 at byte " + std::to_string(offset) + ": " + std::string(what);
}

}  // namespace

std::string HVMisc::EncodeBase64(std::string_view text) {
    std::string out;
    // Four characters for every three bytes begun: 4 bytes give (4 + 2) / 3 * 4 = 8 in integer
    // division.
    out.reserve((text.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= text.size(); i += 3) {
        // Three bytes form 24 bits, cut into four 6-bit digits: "Man" is 0x4D616E, digits 19, 22,
        // 5, 46, so "TWFu".
        const std::uint32_t block = (std::uint32_t{static_cast<unsigned char>(text[i])} << 16) |
                                    (std::uint32_t{static_cast<unsigned char>(text[i + 1])} << 8) |
                                    std::uint32_t{static_cast<unsigned char>(text[i + 2])};
        out += kAlphabet[(block >> 18) & 63];
        out += kAlphabet[(block >> 12) & 63];
        out += kAlphabet[(block >> 6) & 63];
        out += kAlphabet[block & 63];
    }
    const std::size_t rest = text.size() - i;
    if (rest > 0) {
        // One or two bytes remain, and the missing ones count as 0: "M" gives "TQ==" and "Ma"
        // gives "TWE=".
        std::uint32_t block = std::uint32_t{static_cast<unsigned char>(text[i])} << 16;
        if (rest == 2) block |= std::uint32_t{static_cast<unsigned char>(text[i + 1])} << 8;
        out += kAlphabet[(block >> 18) & 63];
        out += kAlphabet[(block >> 12) & 63];
        out += rest == 2 ? kAlphabet[(block >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

engine::Result<std::string> HVMisc::DecodeBase64Bytes(std::string_view base64) {
    using R = engine::Result<std::string>;
    if (base64.size() % 4 != 0) {
        return R::Fail("not valid Base64: length " + std::to_string(base64.size()) + " is not a multiple of 4");
    }
    std::size_t fill = 0;
    // Only the last two characters can count as fill. An '=' anywhere else is looked up as a digit
    // and refused, so "A===" fails at index 1.
    if (!base64.empty() && base64.back() == '=') fill = base64.size() >= 2 && base64[base64.size() - 2] == '=' ? 2 : 1;
    std::string out;
    out.reserve(base64.size() / 4 * 3);
    for (std::size_t i = 0; i < base64.size(); i += 4) {
        const bool last = i + 4 == base64.size();
        const std::size_t digits = last ? 4 - fill : 4;
        std::uint32_t block = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = base64[i + k];
            std::int8_t value = 0;
            if (k < digits) {
                value = kDecode[static_cast<unsigned char>(c)];
                if (value < 0) return R::Fail("not valid Base64: unexpected character at " + std::to_string(i + k));
            }
            // Fill positions shift in zeros, so the block has 24 bits and its bytes sit in the
            // same places whatever the fill.
            block = (block << 6) | static_cast<std::uint32_t>(value);
        }
        // Bits that no byte uses must be 0, so every byte string has one accepted form.
        if (last && ((fill == 1 && (block & 0xFF) != 0) || (fill == 2 && (block & 0xFFFF) != 0))) {
            // "TR==" ends here: its block is 0x4D1000, whose low 16 bits are not 0, while "TQ=="
            // gives 0x4D0000 and passes as "M".
            return R::Fail("not valid Base64: non-zero unused bits before the '=' fill");
        }
        out += static_cast<char>((block >> 16) & 0xFF);
        if (digits > 2) out += static_cast<char>((block >> 8) & 0xFF);
        if (digits > 3) out += static_cast<char>(block & 0xFF);
    }
    return out;
}

engine::Result<std::string> HVMisc::DecodeBase64(std::string_view base64) {
    auto bytes = DecodeBase64Bytes(base64);
    if (!bytes) return bytes;
    // The UTF-16 text is dropped; the conversion serves only as the UTF-8 check.
    if (auto utf16 = Utf8ToUtf16(bytes.value()); !utf16) return engine::Result<std::string>::Fail(utf16.error());
    return bytes;
}

engine::Result<std::u16string> HVMisc::Utf8ToUtf16(std::string_view utf8) {
    using R = engine::Result<std::u16string>;
    std::u16string out;
    // Enough in all cases, since a sequence never yields more units than it has bytes.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        // The smallest code point that needs this many bytes. The bytes C0 80 decode to 0, below
        // 0x80, and are refused as overlong.
        std::uint32_t minimum = 0;
        if (lead < 0x80) {
            length = 1, code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, minimum = 0x10000;
        } else {
            return R::Fail(Utf8Error(i, "invalid lead byte"));
        }
        // Must come before the loop below, which reads the continuation bytes without a bounds
        // check.
        if (i + length > utf8.size()) return R::Fail(Utf8Error(i, "sequence cut short"));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) return R::Fail(Utf8Error(i + k, "missing continuation byte"));
            code = (code << 6) | (next & 0x3F);
        }
        if (code < minimum) return R::Fail(Utf8Error(i, "overlong form"));
        if (IsHighSurrogate(code) || IsLowSurrogate(code)) return R::Fail(Utf8Error(i, "encoded surrogate"));
        // Four-byte sequences carry 21 bits and could reach 0x1FFFFF, more than a surrogate pair
        // can express.
        if (code > 0x10FFFF) return R::Fail(Utf8Error(i, "code point above U+10FFFF"));
        if (code >= 0x10000) {
            // The remaining 20 bits are split in two halves of 10: U+1F600 leaves 0xF600, giving
            // 0xD83D and 0xDE00.
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        i += length;
    }
    return out;
}

engine::Result<std::string> HVMisc::Utf16ToUtf8(std::u16string_view utf16) {
    using R = engine::Result<std::string>;
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        std::uint32_t code = utf16[i];
        if (IsHighSurrogate(code)) {
            if (i + 1 >= utf16.size() || !IsLowSurrogate(utf16[i + 1])) {
                return R::Fail("unpaired high surrogate at unit " + std::to_string(i));
            }
            // Reverses the split in Utf8ToUtf16: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The low half is then skipped, so the branch for lone low surrogates never
            // sees it.
            code = 0x10000 + ((code - 0xD800) << 10) + (std::uint32_t{utf16[i + 1]} - 0xDC00);
            ++i;
        } else if (IsLowSurrogate(code)) {
            return R::Fail("unpaired low surrogate at unit " + std::to_string(i));
        }
        // The shortest form is chosen, as Utf8ToUtf16 refuses longer ones. U+20AC takes three
        // bytes: E2 82 AC.
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

}  // namespace core
