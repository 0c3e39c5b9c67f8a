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
//
// One player action often sets values through several owners that each save (the
// coins, a due time, a mark). A SaveGroup makes them one commit: while one is open,
// Save() only notes that a save is wanted, and the outermost group's end writes every
// change of the action in one transaction. Groups nest; an inner one joins the outer
// one.
// Not thread-safe: one owner uses it.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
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
    // Inside a SaveGroup it writes nothing yet: the group's end does.
    Status Save();
    bool HasUnsavedChanges() const { return m_deleteAll || !m_changed.empty(); }
    bool InSaveGroup() const { return m_groupDepth > 0; }

    // Every entry, by key (a snapshot of the whole store, as a fresh read sees it).
    using Value = std::variant<std::int32_t, float, std::string>;
    const std::map<std::string, Value, std::less<>>& Entries() const { return m_entries; }

    // Transactions written to the file since it was opened.
    int CommitCount() const { return m_commits; }
    // Crash tests: after `commits` more commits every save fails as if the process had
    // died there, so the file keeps what a kill at that moment would leave. Negative:
    // no limit.
    void StopWritingAfter(int commits) { m_commitLimit = commits < 0 ? -1 : m_commits + commits; }

    // Empty for an in-memory store.
    const std::filesystem::path& Path() const { return m_path; }

    // What the player must be told once about this store (a damaged file kept aside,
    // progress that cannot be kept); empty when there is nothing to say.
    void SetNotice(std::string notice) { m_notice = std::move(notice); }
    const std::string& Notice() const { return m_notice; }
    std::string TakeNotice() { return std::exchange(m_notice, {}); }

private:
    friend class SaveGroup;
    struct Database;
    Status Commit();

    KeyValueStore(std::filesystem::path path, std::unique_ptr<Database> database);
    void Set(std::string_view key, Value value);
    template <class T>
    const T* Find(std::string_view key) const;

    std::filesystem::path m_path;
    std::unique_ptr<Database> m_database;  // null in memory
    std::map<std::string, Value, std::less<>> m_entries;
    std::set<std::string, std::less<>> m_changed;  // set or deleted since the last save
    bool m_deleteAll = false;                      // DeleteAll() since the last save
    int m_groupDepth = 0;
    bool m_groupSaveWanted = false;  // a Save() inside the open groups
    int m_commits = 0;
    int m_commitLimit = -1;
    std::string m_notice;
};

// The player's store at start: the file when it opens; when it is damaged (not a
// store, malformed, its table gone) it is moved aside ("<file>.damaged-<UTC time>",
// never deleted) and a fresh file takes its place; when no file can be kept at all
// (a read-only folder, a full disk) or it was written by a newer version, an
// in-memory store, so the game plays on. Either way the store's Notice() says what
// happened and the log says it too.
std::unique_ptr<KeyValueStore> OpenPlayerStore(const std::filesystem::path& path,
                                               std::chrono::system_clock::time_point now);

// The saves of one player action, made one commit. End() (or the destructor, which
// logs a failure) commits when it closes the outermost group and a save was asked for
// inside; changes made but never saved stay pending as they would without the group.
class [[nodiscard]] SaveGroup {
public:
    explicit SaveGroup(KeyValueStore& store);
    SaveGroup(const SaveGroup&) = delete;
    SaveGroup& operator=(const SaveGroup&) = delete;
    ~SaveGroup();
    // The outcome of the commit; ok for an inner group (its outer one commits).
    Status End();

private:
    KeyValueStore* m_store;
};

}  // namespace engine
