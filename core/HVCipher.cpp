/*
 * Loads the build's settings asset and uses its key to turn texts into scrambled Base64 and back.
 * The calls without a key ask HestrelSettings::XorKey, which goes to the running engine's holder;
 * the holder loads and checks the asset once and from then on repeats the stored key or the stored
 * error. The calls with an explicit key check it through KeyUnits, then run the text through
 * HVMisc's conversions with XorUnits in the middle. Failures travel as Result or Status values,
 * with wording added on the way up.
 */
#include "core/HVCipher.h"

#include <type_traits>
#include <utility>

#include "core/HVMisc.h"
#include "engine/Engine.h"
#include "engine/Resources.h"

namespace core {

namespace {

// The field's type selects the JSON type that is accepted, bool or text. An absent member is no
// error and leaves the field's default; a member that is present as null fails, as it is neither
// type.
template <class T>
engine::Status ReadMember(const engine::Json& json, const char* name, T& field) {
    const auto it = json.find(name);
    if (it == json.end()) return {};
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) return engine::Status::Fail(std::string("\"") + name + "\" must be true or false");
        field = it->template get<bool>();
    } else {
        if (!it->is_string()) return engine::Status::Fail(std::string("\"") + name + "\" must be a text");
        field = it->template get<std::string>();
    }
    return {};
}

// XOR of UTF-16 units with the key's units, the key repeated.
std::u16string XorUnits(std::u16string_view text, std::u16string_view key) {
    // The key must not be empty, or the modulo would divide by zero; KeyUnits sees to that. XOR
    // undoes itself, so both directions share this: "12" with key "k" gives "ZY" (0x31 ^ 0x6B =
    // 0x5A, 0x32 ^ 0x6B = 0x59), and "ZY" gives "12" again.
    std::u16string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char16_t>(out[i] ^ key[i % key.size()]);
    return out;
}

engine::Result<std::u16string> KeyUnits(std::string_view key) {
    if (auto usable = HestrelSettings::CheckXorKey(key); !usable) {
        return engine::Result<std::u16string>::Fail(usable.error());
    }
    return HVMisc::Utf8ToUtf16(key);
}

}  // namespace

engine::Result<HestrelSettings> HestrelSettings::FromJson(const engine::Json& json) {
    using R = engine::Result<HestrelSettings>;
    if (!json.is_object()) return R::Fail("the settings asset must be a JSON object");
    HestrelSettings s;
    // The list is built before the loop starts, so all members are read first and the earliest
    // failure in this order is the one reported.
    for (engine::Status read : {ReadMember(json, "xorKey", s.xorKey), ReadMember(json, "rijndaelKey", s.rijndaelKey),
                                ReadMember(json, "rijndaelIV", s.rijndaelIV),
                                ReadMember(json, "iOSEnableModules", s.iOSEnableModules),
                                ReadMember(json, "iOSFlagObjC", s.iOSFlagObjC),
                                ReadMember(json, "iOSFrameworkSqlite3", s.iOSFrameworkSqlite3),
                                ReadMember(json, "iOSFrameworkLibZ", s.iOSFrameworkLibZ),
                                ReadMember(json, "iOSBitcodeDisable", s.iOSBitcodeDisable)}) {
        if (!read) return R::Fail(read.error());
    }
    return s;
}

engine::Result<HestrelSettings> HestrelSettings::Load(const engine::Resources& resources) {
    auto json = resources.LoadJson(kResource);
    if (!json) return engine::Result<HestrelSettings>::Fail(json.error());
    auto settings = FromJson(json.value());
    // FromJson does not know where its JSON came from, so the resource name is added here.
    if (!settings) {
        return engine::Result<HestrelSettings>::Fail("resource '" + std::string(kResource) + "': " + settings.error());
    }
    return settings;
}

engine::Status HestrelSettings::CheckXorKey(std::string_view key) {
    if (key.empty()) return engine::Status::Fail("\"xorKey\" is empty");
    auto units = HVMisc::Utf8ToUtf16(key);
    if (!units) return engine::Status::Fail("\"xorKey\" is " + units.error());
    // Utf8ToUtf16 refuses encoded surrogates, so a surrogate unit here is half of a pair. XORed
    // with a digit it stays a surrogate: 0xD83D ^ 0x31 = 0xD80C.
    for (char16_t unit : units.value()) {
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            return engine::Status::Fail("\"xorKey\" holds a character above U+FFFF; use characters up to U+FFFF");
        }
    }
    return {};
}

engine::Result<std::string> HestrelSettings::XorKey() {
    HestrelSettingsHolder* holder = HestrelSettingsHolder::Instance();
    if (!holder) return engine::Result<std::string>::Fail("no running engine to load the settings from");
    return holder->XorKey();
}

const engine::Result<HestrelSettings>& HestrelSettingsHolder::Settings() {
    if (!m_loaded) {
        // Set before the load, so a failure is remembered too and the asset is not tried again in
        // this run.
        m_loaded = true;
        m_settings = HestrelSettings::Load(engine().resources());
        if (!m_settings) {
            // The two results can differ: an unreadable asset fails both, while a readable one
            // with an unusable key fails only m_key.
            m_key = engine::Result<std::string>::Fail(m_settings.error());
        } else if (auto usable = HestrelSettings::CheckXorKey(m_settings.value().xorKey); !usable) {
            m_key = engine::Result<std::string>::Fail("resource '" + std::string(HestrelSettings::kResource) +
                                                      "': " + usable.error());
        } else {
            m_key = m_settings.value().xorKey;
        }
    }
    return m_settings;
}

const engine::Result<std::string>& HestrelSettingsHolder::XorKey() {
    (void)Settings();
    // Called for its effect: it fills m_key, which otherwise still holds "not loaded".
    return m_key;
}

engine::Result<std::string> HVCipher::EncryptXOR(std::string_view text, std::string_view key) {
    using R = engine::Result<std::string>;
    auto keyUnits = KeyUnits(key);
    if (!keyUnits) return R::Fail(keyUnits.error());
    auto units = HVMisc::Utf8ToUtf16(text);
    if (!units) return R::Fail("cannot scramble: the text is " + units.error());
    // Fails when the XOR leaves a lone surrogate, as text unit 0x7400 with key unit 0xAC00 does
    // (0xD800).
    auto bytes = HVMisc::Utf16ToUtf8(XorUnits(units.value(), keyUnits.value()));
    if (!bytes) return R::Fail("cannot scramble with this key: " + bytes.error());
    // With key "k", "12" has become "ZY" and leaves as "Wlk="; an empty text stays empty.
    return HVMisc::EncodeBase64(bytes.value());
}

engine::Result<std::string> HVCipher::DecryptXOR(std::string_view text, std::string_view key) {
    using R = engine::Result<std::string>;
    auto keyUnits = KeyUnits(key);
    if (!keyUnits) return R::Fail(keyUnits.error());
    // The variant without a UTF-8 check is enough, because the conversion below makes that check.
    auto bytes = HVMisc::DecodeBase64Bytes(text);
    if (!bytes) return R::Fail("not a scrambled value: " + bytes.error());
    auto units = HVMisc::Utf8ToUtf16(bytes.value());
    if (!units) return R::Fail("not a scrambled value: " + units.error());
    auto plain = HVMisc::Utf16ToUtf8(XorUnits(units.value(), keyUnits.value()));
    if (!plain) return R::Fail("not a scrambled value: " + plain.error());
    return plain;
}

engine::Result<std::string> HVCipher::EncryptXOR(std::string_view text) {
    auto key = HestrelSettings::XorKey();
    if (!key) return engine::Result<std::string>::Fail("no scrambler key: " + key.error());
    return EncryptXOR(text, key.value());
}

engine::Result<std::string> HVCipher::DecryptXOR(std::string_view text) {
    auto key = HestrelSettings::XorKey();
    if (!key) return engine::Result<std::string>::Fail("no scrambler key: " + key.error());
    return DecryptXOR(text, key.value());
}

engine::Status HVCipher::RequireKey() {
    // Takes the same path as the calls without a key, so it also triggers the load whose outcome
    // they reuse.
    auto key = HestrelSettings::XorKey();
    if (key) return {};
    return engine::Status::Fail(
        "the stored-value key is missing or unusable (" + key.error() +
        "). The build needs a non-empty \"xorKey\" in assets/" + std::string(HestrelSettings::kResource) +
        ".json; without it no saved progress can be read or written, so the game stops here.");
}

}  // namespace core
