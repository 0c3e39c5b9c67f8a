// Base64, strict UTF conversions, the XOR scrambler and the loading of its key.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/HVCipher.h"
#include "core/HVMisc.h"
#include "engine/Engine.h"

namespace core {
namespace {

// Builds a UTF-8 std::string from a u8 literal.
std::string U8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

// Each pair is checked in both directions, so the table fixes the exact encoded text, not merely
// that the two calls undo each other. Lengths 1 to 6 cover the three remainders modulo 3: one byte
// left over pads with "==", two with "=", none with nothing.
TEST(HVMiscTest, Base64RoundTripsStandardVectors) {
    struct Case {
        std::string text, base64;
    };
    // "foob" splits into "foo", which gives "Zm9v", and a lone 'b' (0x62, bits 01100010). Its
    // first six bits are 24, 'Y'; the last two, filled up with zeros, are 32, 'g'; hence "Yg==".
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"{\"map_name\":\"0001\"}", "eyJtYXBfbmFtZSI6IjAwMDEifQ=="},
        {U8(u8"한"), "7ZWc"},
        {"\xff\xfe?>", "//4/Pg=="},  // the two alphabet letters beyond digits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HVMisc::EncodeBase64(c.text), c.base64) << c.text;
        auto bytes = HVMisc::DecodeBase64Bytes(c.base64);
        // Fatal on failure, because the next line reads a value that exists only on success.
        ASSERT_TRUE(bytes) << c.base64 << ": " << bytes.error();
        EXPECT_EQ(bytes.value(), c.text);
    }
}

TEST(HVMiscTest, DecodeRefusesAnythingButTheCanonicalForm) {
    // Wrong lengths, padding too early or too long, line breaks, blanks and the '-' and '_' of the
    // URL alphabet are all refused. "Zh==" has a correct shape, but 'h' is 33 (100001) and its low
    // four bits belong to no byte, so they must be zero as in "Zg==". "Zm9=" fails likewise on its
    // low two bits; "Zm8=" is the accepted spelling.
    for (const char* bad : {"Zg=", "Zg==Zg==", "Z===", "====", "Zh==", "Zm9=", "Zm9v\n", "Zm-v", "Zm_v", " Zm9v",
                            "Zm9v====", "=Zm9"}) {
        EXPECT_FALSE(HVMisc::DecodeBase64Bytes(bad)) << bad;
        EXPECT_FALSE(HVMisc::DecodeBase64(bad)) << bad;
    }
    // Valid Base64 of bytes that are not UTF-8: fine as bytes, not as text.
    EXPECT_TRUE(HVMisc::DecodeBase64Bytes("////"));
    // "////" decodes to three 0xFF bytes, which never occur in UTF-8. The message has to name
    // UTF-8 so that this failure can be told from malformed Base64.
    auto text = HVMisc::DecodeBase64("////");
    ASSERT_FALSE(text);
    EXPECT_NE(text.error().find("UTF-8"), std::string::npos) << text.error();
}

TEST(HVMiscTest, Utf8ConversionIsStrictBothWays) {
    // The three characters take 1, 3 and 4 bytes in UTF-8 but 1, 1 and 2 units in UTF-16, so the
    // die also exercises a surrogate pair.
    auto units = HVMisc::Utf8ToUtf16(U8(u8"a한🎲"));
    ASSERT_TRUE(units);
    EXPECT_EQ(units.value(), std::u16string(u"a한🎲"));
    EXPECT_EQ(HVMisc::Utf16ToUtf8(units.value()).value(), U8(u8"a한🎲"));

    // In order: '/' overlong in two and in three bytes, the surrogate U+D800, a sequence cut
    // short, U+110000 just past the last code point, a continuation byte with no lead, a byte
    // UTF-8 never uses, and a lead byte at the very end.
    for (const char* bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xE2\x82", "\xF4\x90\x80\x80", "\x80",
                            "\xFF", "a\xC3"}) {
        EXPECT_FALSE(HVMisc::Utf8ToUtf16(bad)) << "accepted " << ::testing::PrintToString(std::string(bad));
    }
    // A high surrogate alone, a low one alone, a high one followed by a letter, and a low one
    // after a letter: each half without its partner is refused.
    for (std::u16string bad : {std::u16string(1, char16_t(0xD800)), std::u16string(1, char16_t(0xDC00)),
                               std::u16string{char16_t(0xD800), u'a'}, std::u16string{u'a', char16_t(0xDFFF)}}) {
        EXPECT_FALSE(HVMisc::Utf16ToUtf8(bad));
    }
}

TEST(HVCipherTest, KnownAnswers) {
    struct Case {
        std::string text, key, scrambled;
    };
    // The XOR works on UTF-16 units, and its result becomes UTF-8 and then Base64. The "é" row
    // proves the unit size: as one unit 0xE9 it gives U+00D8, bytes C3 98, "w5g=", whereas its two
    // UTF-8 bytes would have given another result.
    const Case cases[] = {
        {"12", "ab", "UFA="},           // '1'^'a' = 'P', '2'^'b' = 'P'
        {"aaaa", "abc", "AAMCAA=="},    // the key repeats: units 0, 3, 2, 0
        {"1", U8(u8"é"), "w5g="},       // 0x31 ^ 0xE9 = U+00D8, two UTF-8 bytes
        {"", "ab", ""},
    };
    for (const Case& c : cases) {
        auto scrambled = HVCipher::EncryptXOR(c.text, c.key);
        ASSERT_TRUE(scrambled) << scrambled.error();
        EXPECT_EQ(scrambled.value(), c.scrambled) << c.text;
        auto plain = HVCipher::DecryptXOR(c.scrambled, c.key);
        ASSERT_TRUE(plain) << plain.error();
        EXPECT_EQ(plain.value(), c.text);
    }
}

TEST(HVCipherTest, RoundTripsTextsAroundTheKeyLength) {
    const std::string key = "Tq7#Lw2pVx9!Rk4m";  // 16 units, as in the shipped settings
    // The runs of 15, 16 and 17 digits end just before, at and just after the point where the key
    // starts over; the 41 digits wrap it twice. Key units below 0x80 change only the low seven
    // bits, so a surrogate stays in its half: 0xD83C ^ 'T' is 0xD868, still a high one.
    const std::string texts[] = {
        "",  "0", "-1", "7", "1000", "-2147483648", "2147483647",
        std::string(15, '9'), std::string(16, '8'), std::string(17, '7'), "12345678901234567890123456789012345678901",
        U8(u8"한글 텍스트, longer than the key ✓"), U8(u8"🎲🎲"),  // a surrogate pair meets 7-bit key units
        "\"quoted\" and \\slashed\\",
    };
    for (const std::string& text : texts) {
        auto scrambled = HVCipher::EncryptXOR(text, key);
        ASSERT_TRUE(scrambled) << text << ": " << scrambled.error();
        // A scrambler that skipped the XOR would pass the round trip, so the result must also
        // differ from plain Base64. Empty text is exempt, since both are then empty.
        EXPECT_TRUE(text.empty() || scrambled.value() != HVMisc::EncodeBase64(text)) << "not scrambled: " << text;
        auto plain = HVCipher::DecryptXOR(scrambled.value(), key);
        ASSERT_TRUE(plain) << text << ": " << plain.error();
        EXPECT_EQ(plain.value(), text);
    }
}

TEST(HVCipherTest, UnscrambleFailsOnWhatItDidNotWrite) {
    const std::string key = "Tq7#Lw2pVx9!Rk4m";
    struct Case {
        std::string text, why;
    };
    // The rows fail at different stages. "1000" is well-formed Base64, but its bytes are D7 4D 34,
    // and D7 needs a continuation byte after it, so it is the UTF-8 check that turns this number
    // away.
    const Case cases[] = {
        {"-1", "the absent marker itself"},
        {"0", "the best level's marker"},
        {"1000", "a plain number"},
        {"garbage!", "not Base64"},
        {"////", "Base64 of bytes that are not UTF-8"},
        {"Zh==", "Base64 with unused bits set"},
    };
    for (const Case& c : cases) {
        auto plain = HVCipher::DecryptXOR(c.text, key);
        EXPECT_FALSE(plain) << c.why << " unscrambled to " << (plain ? plain.value() : "");
    }
}

TEST(HVCipherTest, UnpairedSurrogateAfterXorIsAnErrorBothWays) {
    // Key unit U+1000 turns U+C800 into U+D800, a high surrogate with no partner: UTF-8
    // cannot hold it, so scrambling refuses rather than write a value that cannot be read.
    const std::string key = U8(u8"\u1000");
    const std::string text = U8(u8"\uC800");
    EXPECT_FALSE(HVCipher::EncryptXOR(text, key));
    // XOR is its own inverse, so the same unit serves as scrambled input: Base64 and UTF-8
    // decoding succeed, and only the XOR yields the lone surrogate.
    EXPECT_FALSE(HVCipher::DecryptXOR(HVMisc::EncodeBase64(text), key));
}

TEST(HVCipherTest, UnusableKeysAndTextsAreErrors) {
    EXPECT_FALSE(HestrelSettings::CheckXorKey(""));
    // This key is a surrogate pair in UTF-16. A unit such as 0xD83C would turn '1' (0x31) into
    // 0xD80D, half a pair. Characters of a single unit, like those of "k한" below, are accepted.
    EXPECT_FALSE(HestrelSettings::CheckXorKey(U8(u8"🎲")));
    EXPECT_FALSE(HestrelSettings::CheckXorKey("\xFF"));
    EXPECT_TRUE(HestrelSettings::CheckXorKey(U8(u8"k한")));
    EXPECT_FALSE(HVCipher::EncryptXOR("1", ""));
    // "UFA=" is readable with the key "ab", so the empty key alone causes this error.
    EXPECT_FALSE(HVCipher::DecryptXOR("UFA=", ""));
    EXPECT_FALSE(HVCipher::EncryptXOR("\xC3", "ab")) << "input that is not UTF-8";
}

// Engines whose assets folder holds a settings file of the test's choosing.
class ScramblerKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id keeps parallel test processes apart and the counter keeps tests within
        // one process apart, so no test sees another's settings file.
        dir = std::filesystem::temp_directory_path() /
              ("quenlit-key-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void WriteSettings(const std::string& text) const {
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before an engine reads it.
        std::ofstream(dir / "HestrelSettings.json", std::ios::binary) << text;
    }
    engine::EngineOptions Options() const {
        engine::EngineOptions options;
        options.assetsDir = dir;
        return options;
    }

    std::filesystem::path dir;
};

TEST_F(ScramblerKeyTest, StartUpCheckStopsOnEveryUnusableSettingsFile) {
    struct Case {
        const char* why;
        const char* text;  // null: no file at all
    };
    const Case cases[] = {
        {"no settings file", nullptr},
        {"empty key", R"({"xorKey": ""})"},
        {"no key", R"({"rijndaelKey": ""})"},
        {"key of the wrong type", R"({"xorKey": 42})"},
        {"not JSON", R"({"xorKey": )"},
        {"not an object", R"(["xorKey"])"},
    };
    for (const Case& c : cases) {
        // Clears the previous row's file, or the row with null text would find one. Removing a
        // file that is not there is no error.
        std::filesystem::remove(dir / "HestrelSettings.json");
        if (c.text) WriteSettings(c.text);
        // A new engine for each row, because the settings are loaded once per run and the first
        // outcome would otherwise stand for the later rows.
        engine::Engine engine(Options());
        const engine::Status ready = HVCipher::RequireKey();
        ASSERT_FALSE(ready) << c.why;
        EXPECT_NE(ready.error().find("xorKey"), std::string::npos) << c.why << ": " << ready.error();
        EXPECT_NE(ready.error().find("stops"), std::string::npos) << c.why << ": " << ready.error();
        // The overloads without a key argument use the loaded one, and must fail too rather than
        // scramble without a key.
        EXPECT_FALSE(HVCipher::EncryptXOR("1")) << c.why;
        EXPECT_FALSE(HVCipher::DecryptXOR("UFA=")) << c.why;
    }
}

TEST_F(ScramblerKeyTest, KeyIsReadOncePerRun) {
    WriteSettings(R"({"xorKey": "ab", "iOSEnableModules": true})");
    engine::Engine engine(Options());
    ASSERT_TRUE(HVCipher::RequireKey());
    EXPECT_EQ(HVCipher::EncryptXOR("12").value(), "UFA=");
    WriteSettings(R"({"xorKey": "zz"})");
    // With the new key "zz" the result would be "S0g=", so an unchanged "UFA=" shows that the
    // second file was not read.
    EXPECT_EQ(HVCipher::EncryptXOR("12").value(), "UFA=") << "the asset is loaded once per run";
    // The second file lacks this field, so true can only come from the first load.
    EXPECT_TRUE(HestrelSettingsHolder::Instance()->Settings().value().iOSEnableModules);
}

TEST(ShippedSettingsTest, AssetHoldsAUsableKey) {
    engine::EngineOptions options;
    options.assetsDir = QUENLIT_ASSETS_DIR;
    engine::Engine engine(options);
    const engine::Status ready = HVCipher::RequireKey();
    ASSERT_TRUE(ready) << ready.error();
    // Checks a round trip and not a fixed scrambled text, so the shipped key can change without
    // touching this test.
    auto scrambled = HVCipher::EncryptXOR("1000");
    ASSERT_TRUE(scrambled);
    EXPECT_EQ(HVCipher::DecryptXOR(scrambled.value()).value(), "1000");
}

}  // namespace
}  // namespace core
