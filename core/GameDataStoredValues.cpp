/*
 * Reads and writes typed values in the player's store, so that a damaged entry gives the caller a
 * fallback while its original text survives. A scrambled read checks the entry's kind, then the
 * absent marker, then fetches the key, unscrambles and, for a number, parses. Damage found on the
 * way goes to KeepUnreadable, which copies the text and saves, so a read can itself write to disk.
 * A missing scrambler key also gives the fallback, but makes no copy. The write functions only set
 * entries; the caller saves afterwards, through SaveStoreOrLog or inside a PlayerAction scope.
 */
#include "core/GameDataStoredValues.h"

#include <charconv>

#include "core/HVCipher.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace core {

namespace {

template <class T>
std::optional<T> ParseDecimal(std::string_view text) {
    // from_chars accepts a leading '-' but no '+', spaces or other bases, as wanted.
    if (text.empty()) return std::nullopt;
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // from_chars stops at the first character it cannot use and still reports success: "12a" gives
    // 12 with end at the 'a', so the end test is what rejects it. "2147483648" read as 32 bits
    // sets an out-of-range error and fails the first test.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Keeps the first unreadable text of a key before the game's next save replaces it.
void KeepUnreadable(engine::KeyValueStore& store, std::string_view key, const std::string& raw,
                    std::string_view reason, std::string_view readsAs) {
    const std::string keep = UnreadableKey(key);
    // The copy is stored, so this also holds in later runs: once a key has one, a second damaged
    // text neither replaces it nor logs a plain warning again.
    const bool first = !store.HasKey(keep);
    if (first) store.SetString(keep, raw);
    const std::string line = engine::Concat("stored value \"", key, "\" is unreadable (", reason, "); it reads as ",
                                            readsAs,
                                            first ? " and its stored text is kept under \"" + keep + "\"" : std::string());
    // Values read at every sound or frame would repeat the same line without end.
    if (first)
        engine::Log::Warning(line);
    else
        engine::LogOnce("unreadable-" + std::string(key), engine::LogLevel::Warning, line);
    // Only a new copy changes the store, so repeated reads of a damaged value cost no save.
    if (first) SaveStoreOrLog(store, "the copy of an unreadable value");
}

// Without a key nothing is damaged: the value is left alone and the start-up check
// (HVCipher::RequireKey) is what stops the game.
std::optional<std::string> RequireKeyOrLog() {
    auto key = HestrelSettings::XorKey();
    if (key) return std::move(key).value();
    engine::LogOnce("stored-values-no-key", engine::LogLevel::Error,
                    "stored values cannot be read or written: no scrambler key (" + key.error() + ")");
    return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) { return ParseDecimal<std::int32_t>(text); }
std::optional<std::int64_t> ParseInt64(std::string_view text) { return ParseDecimal<std::int64_t>(text); }

std::string UnreadableKey(std::string_view key) { return "Unreadable_" + std::string(key); }

// A present entry that is not text cannot be scrambled text.
bool NotText(engine::KeyValueStore& store, std::string_view key) {
    const auto kind = store.KindOf(key);
    // An absent key has no kind and gives false here, so the readers go on to their marker test.
    return kind && *kind != engine::KeyValueStore::Kind::Text;
}

std::int32_t ReadScrambledInt(engine::KeyValueStore& store, std::string_view key, std::string_view marker,
                              std::int32_t absentValue) {
    if (NotText(store, key)) {
        KeepUnreadable(store, key, store.AsText(key), "a number where scrambled text belongs", "0");
        return 0;
    }
    const std::string raw = store.GetString(key, marker);
    // Tested before the key is fetched, so an absent entry still gets its default when there is no
    // scrambler key.
    if (raw == marker) return absentValue;
    const auto xorKey = RequireKeyOrLog();
    if (!xorKey) return 0;
    auto plain = HVCipher::DecryptXOR(raw, *xorKey);
    if (!plain) {
        KeepUnreadable(store, key, raw, plain.error(), "0");
        return 0;
    }
    // WriteScrambledInt accepts 64 bits but this reader takes 32. A stored 3000000000 unscrambles
    // well, fails here and reads as 0; such a value needs ReadScrambledText and ParseInt64.
    const auto value = ParseInt32(plain.value());
    if (!value) {
        KeepUnreadable(store, key, raw, "not a 32-bit decimal number", "0");
        return 0;
    }
    return *value;
}

std::string ReadScrambledText(engine::KeyValueStore& store, std::string_view key, std::string_view marker,
                              std::string_view absentText, std::string_view unreadableText) {
    if (NotText(store, key)) {
        KeepUnreadable(store, key, store.AsText(key), "a number where scrambled text belongs",
                       "\"" + std::string(unreadableText) + "\"");
        return std::string(unreadableText);
    }
    const std::string raw = store.GetString(key, marker);
    if (raw == marker) return std::string(absentText);
    const auto xorKey = RequireKeyOrLog();
    if (!xorKey) return std::string(unreadableText);
    auto plain = HVCipher::DecryptXOR(raw, *xorKey);
    if (!plain) {
        KeepUnreadable(store, key, raw, plain.error(), "\"" + std::string(unreadableText) + "\"");
        return std::string(unreadableText);
    }
    // The content is not checked beyond unscrambling, so a caller that expects a number has to
    // parse it and handle a failure itself.
    return std::move(plain).value();
}

engine::Status WriteScrambledText(engine::KeyValueStore& store, std::string_view key, std::string_view text) {
    auto scrambled = HVCipher::EncryptXOR(text);
    if (!scrambled) {
        return engine::Status::Fail("stored value \"" + std::string(key) + "\" not written: " + scrambled.error());
    }
    store.SetString(key, scrambled.value());
    return {};
}

engine::Status WriteScrambledInt(engine::KeyValueStore& store, std::string_view key, std::int64_t value) {
    return WriteScrambledText(store, key, std::to_string(value));
}

namespace {
template <class T>
T ReadPlain(engine::KeyValueStore& store, std::string_view key) {
    using Kind = engine::KeyValueStore::Kind;
    const auto kind = store.KindOf(key);
    // An absent key matches neither kind and falls through to GetString, whose "0" parses to 0
    // without a copy or a warning.
    if (kind == Kind::Int) return store.GetInt(key);  // the number itself, as an int entry
    if (kind == Kind::Float) {
        KeepUnreadable(store, key, store.AsText(key), "a fraction where a decimal integer belongs", "0");
        return 0;
    }
    const std::string raw = store.GetString(key, "0");
    if (const auto value = ParseDecimal<T>(raw)) return *value;
    KeepUnreadable(store, key, raw, sizeof(T) == 4 ? "not a 32-bit decimal number" : "not a decimal number", "0");
    return 0;
}
}  // namespace

std::int32_t ReadStoredInt(engine::KeyValueStore& store, std::string_view key, std::int32_t absentValue) {
    const auto kind = store.KindOf(key);
    if (!kind) return absentValue;
    if (*kind == engine::KeyValueStore::Kind::Int) return store.GetInt(key, absentValue);
    // Decimal text counts as damage here: an entry "5" set by WritePlainDecimal reads as 0, while
    // ReadPlainDecimal32 would return 5. Each key must keep to one pair of functions.
    KeepUnreadable(store, key, store.AsText(key), "not an integer entry", "0");
    return 0;
}

std::int64_t ReadPlainDecimal(engine::KeyValueStore& store, std::string_view key) {
    return ReadPlain<std::int64_t>(store, key);
}
std::int32_t ReadPlainDecimal32(engine::KeyValueStore& store, std::string_view key) {
    return ReadPlain<std::int32_t>(store, key);
}

// Stores text even where the key held an int entry, which is why ReadPlain accepts both kinds.
void WritePlainDecimal(engine::KeyValueStore& store, std::string_view key, std::int64_t value) {
    store.SetString(key, std::to_string(value));
}

// Needs a current engine. Keep the result in a named local: a discarded temporary ends with its
// own statement, before the saves it should group.
engine::SaveGroup PlayerAction() { return engine::SaveGroup(engine::Engine::Current()->store()); }

// The failure stops here and callers get no result, so they carry on with the value that is set in
// the store but not yet on disk.
void SaveStoreOrLog(engine::KeyValueStore& store, std::string_view what) {
    if (auto saved = store.Save(); !saved) {
        engine::Log::Error("saving the player's store failed (", what, " stays pending for the next save): ",
                           saved.error());
    }
}

}  // namespace core
