#pragma once
// The stored-value scrambler and the build settings asset that holds its key.
//
// Scrambling: the text's UTF-16 units are XORed with the key's units (the key repeated
// as often as needed, so unit i always meets key unit i modulo the key length), the
// result is written as UTF-8 and returned as standard Base64. Unscrambling is the
// reverse. It hides values from a casual look at the store; it is not encryption.
#include <string>
#include <string_view>

#include "core/HVSingleton.h"
#include "engine/Json.h"
#include "engine/Result.h"

namespace engine {
class Resources;
}

namespace core {

// The build's settings asset, the resource "HestrelSettings" (assets/HestrelSettings.json).
struct HestrelSettings {
    static constexpr std::string_view kResource = "HestrelSettings";

    std::string xorKey;
    // AES key and initial vector of framework routines that nothing in the game calls;
    // kept so the asset reads the same as the build's other settings.
    std::string rijndaelKey;
    std::string rijndaelIV;
    // Options for another platform's project; nothing here reads them.
    bool iOSEnableModules = false;
    bool iOSFlagObjC = false;
    bool iOSFrameworkSqlite3 = false;
    bool iOSFrameworkLibZ = false;
    bool iOSBitcodeDisable = false;

    // Members that are present must have their field's type; unknown members are ignored.
    static engine::Result<HestrelSettings> FromJson(const engine::Json& json);
    static engine::Result<HestrelSettings> Load(const engine::Resources& resources);

    // A usable scrambler key: not empty, and only characters up to U+FFFF, so that
    // every decimal text scrambles (a key unit from a surrogate pair would turn ASCII
    // units into unpaired surrogates, which UTF-8 cannot hold).
    static engine::Status CheckXorKey(std::string_view key);

    // The running engine's key, loaded from its resources at the first use of the run.
    // Fails when the asset is missing or unreadable or the key is not usable.
    static engine::Result<std::string> XorKey();
};

// Keeps the settings loaded for one run (one engine), so the asset is read once and a
// fresh engine (a test, a restart) reads it afresh.
class HestrelSettingsHolder : public HVSingleton<HestrelSettingsHolder> {
public:
    const engine::Result<HestrelSettings>& Settings();
    const engine::Result<std::string>& XorKey();

private:
    bool m_loaded = false;
    engine::Result<HestrelSettings> m_settings = engine::Result<HestrelSettings>::Fail("not loaded");
    engine::Result<std::string> m_key = engine::Result<std::string>::Fail("not loaded");
};

class HVCipher {
public:
    HVCipher() = delete;

    // With the running engine's key. Fail when there is no usable key, when `text` is
    // not UTF-8, or (with a key outside ASCII) when the XOR leaves an unpaired surrogate.
    static engine::Result<std::string> EncryptXOR(std::string_view text);
    // Fails on anything that is not an output of EncryptXOR with the same key: invalid
    // Base64, bytes that are not UTF-8, or units that XOR to an unpaired surrogate.
    static engine::Result<std::string> DecryptXOR(std::string_view text);

    // The same with an explicit key (which must pass HestrelSettings::CheckXorKey).
    static engine::Result<std::string> EncryptXOR(std::string_view text, std::string_view key);
    static engine::Result<std::string> DecryptXOR(std::string_view text, std::string_view key);

    // The start-up check: without a usable key every stored value is unreadable, so the
    // program must stop rather than run on. Ok, or the message to stop with, e.g.
    //   if (auto key = core::HVCipher::RequireKey(); !key) { print key.error(); exit 1 }
    static engine::Status RequireKey();
};

}  // namespace core
