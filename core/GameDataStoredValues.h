#pragma once
// The forms in which the game keeps values in the player's key-value store, shared by
// GameData, Static and the screens that keep keys of their own:
//   scrambled  decimal (or other) text passed through HVCipher, read with an absent
//              marker: the store returns the marker when the key is absent, and a value
//              equal to it takes the built-in default;
//   plain      decimal text, or the store's own int entry.
// A value of another kind than its form (an int where scrambled text belongs, text
// where an int belongs) is unreadable too, never absent.
//
// Unreadable values. A present value that does not unscramble or parse reads as 0
// ("0" for a time text), never as the built-in default: a tampered value must not turn
// into a fresh player's 1000 coins. The game writes that 0 back at its next save, which
// would throw the original text away for good; since the cause may as well be a
// damaged file or a changed key in a build, the first unreadable text of a key is kept
// under "Unreadable_<key>" (and a warning logged) before anything overwrites it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/KeyValueStore.h"
#include "engine/Result.h"

namespace core {

// Strict decimal: an optional '-', digits, nothing else, within the type's range.
std::optional<std::int32_t> ParseInt32(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);

// The key under which the first unreadable text of `key` is kept.
std::string UnreadableKey(std::string_view key);

// Scrambled decimal integer: `absentValue` when the stored text equals `marker`,
// otherwise the unscrambled number; 0 when it does not unscramble or parse.
std::int32_t ReadScrambledInt(engine::KeyValueStore& store, std::string_view key, std::string_view marker,
                              std::int32_t absentValue);
// Scrambled text: `absentText` when the stored text equals `marker`, otherwise the
// unscrambled text; `unreadableText` when it does not unscramble.
std::string ReadScrambledText(engine::KeyValueStore& store, std::string_view key, std::string_view marker,
                              std::string_view absentText, std::string_view unreadableText);

// Set the entry (no save). Fails, changing nothing, when there is no usable key.
engine::Status WriteScrambledText(engine::KeyValueStore& store, std::string_view key, std::string_view text);
engine::Status WriteScrambledInt(engine::KeyValueStore& store, std::string_view key, std::int64_t value);

// The store's own int entry: `absentValue` when the key is absent, 0 when it holds
// another kind (kept and warned as an unreadable value).
std::int32_t ReadStoredInt(engine::KeyValueStore& store, std::string_view key, std::int32_t absentValue);

// Plain decimal text read with the marker "0"; 0 when it does not parse.
std::int64_t ReadPlainDecimal(engine::KeyValueStore& store, std::string_view key);
std::int32_t ReadPlainDecimal32(engine::KeyValueStore& store, std::string_view key);
void WritePlainDecimal(engine::KeyValueStore& store, std::string_view key, std::int64_t value);

// The saves of one player action (the day of a check-in and its coins, a gift and its
// taken mark) as one commit of the player's store, at the end of the returned scope:
// a process killed at any moment leaves the action done or not done, never half.
//     const auto action = core::PlayerAction();
engine::SaveGroup PlayerAction();

// Saves the store; a failure is logged with `what` (the change that is not yet on disk;
// the store keeps it pending and the next save retries it).
void SaveStoreOrLog(engine::KeyValueStore& store, std::string_view what);

}  // namespace core
