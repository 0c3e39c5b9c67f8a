#pragma once
// Small typed settings and progress values (int, float, text) kept in a SQLite file.
//
// Every key holds one type at a time; writing another type replaces the entry, and
// reading a key as a type it does not hold gives the caller's default (KindOf tells
// a caller that must not take a default for a value of the wrong kind). A stored row
// whose value is not of the kind it was written as (a damaged or hand-edited file)
// does not stop the store from opening: it is read as the value it holds, with a
// warning, and the callers that expect another kind see it as such. Changes live
// in memory until Save(), which writes all of them in one transaction: a process
// killed at any moment leaves the file at the last completed save. Nothing is saved
// implicitly, not even by the destructor; unsaved changes are lost with the object.
// Not thread-safe: one owner uses it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "engine/Result.h"

namespace engine {

class KeyValueStore {
public:
    // Opens or creates the file (and its parent folders) and loads every entry.
    // A file that is not a store, or one written by a newer schema, is an error.
    static Result<std::unique_ptr<KeyValueStore>> Open(const std::filesystem::path& path);
    // No file behind it: Save() succeeds and keeps nothing.
    static std::unique_ptr<KeyValueStore> InMemory();

    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;
    ~KeyValueStore();

    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    enum class Kind { Int, Float, Text };
    // The kind the key holds; nothing when absent.
    std::optional<Kind> KindOf(std::string_view key) const;
    // The entry as text whatever its kind (a number in decimal); empty when absent.
    std::string AsText(std::string_view key) const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every change since the last successful save; on failure nothing of it
    // reaches the file and the changes stay pending, so a later Save() retries them.
    Status Save();
    bool HasUnsavedChanges() const { return m_deleteAll || !m_changed.empty(); }

    // Empty for an in-memory store.
    const std::filesystem::path& Path() const { return m_path; }

    // An entry's value; its index is its Kind.
    using Value = std::variant<std::int32_t, float, std::string>;

private:
    struct Database;

    KeyValueStore(std::filesystem::path path, std::unique_ptr<Database> database);
    void Set(std::string_view key, Value value);
    template <class T>
    const T* Find(std::string_view key) const;

    std::filesystem::path m_path;
    std::unique_ptr<Database> m_database;  // null in memory
    std::map<std::string, Value, std::less<>> m_entries;
    std::set<std::string, std::less<>> m_changed;  // set or deleted since the last save
    bool m_deleteAll = false;                      // DeleteAll() since the last save
};

}  // namespace engine
