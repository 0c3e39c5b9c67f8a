/*
 * Checks that values set in a store stay in memory until a save commits them to its SQLite file,
 * and that a later open reads back exactly what was committed. Most tests write through one store,
 * close it or open a second one on the same path, and compare. Raw SQLite calls and plain file
 * writes produce the locks, foreign versions and damage that the store itself would not make. The
 * last tests set environment variables to check which folder the file goes into, and put them back
 * afterwards.
 */
#include "engine/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "engine/DataDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Owns a fresh folder for one test and removes it with its contents at the end, so tests do not
// see each other's files.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "quenlit-kv-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs the string's own writable
        // buffer. A failure aborts, as no test could run without the folder.
        if (!mkdtemp(pattern.data())) std::abort();
        m_path = pattern;
    }
    ~TempDir() {
        // Passing an error code keeps remove_all from throwing out of the destructor on a file
        // system error, which would end the whole test program.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

class KeyValueStoreTest : public ::testing::Test {
protected:
    // Returns null after recording a failure, without ending the test, so callers assert on the
    // pointer before they use it.
    std::unique_ptr<KeyValueStore> OpenStore() {
        auto store = KeyValueStore::Open(file);
        EXPECT_TRUE(store.ok()) << store.error();
        return store.ok() ? std::move(store).value() : nullptr;
    }
    // A second, fresh read of the same file.
    std::unique_ptr<KeyValueStore> OpenStoreAgain() { return OpenStore(); }

    TempDir dir;
    // None of the three folders exists, so opening the store has to create them. Declared after
    // dir, from which the path is built.
    fs::path file = dir.path() / "not" / "yet" / "there" / "store.sqlite3";
};

TEST_F(KeyValueStoreTest, ValuesSurviveSaveAndReopen) {
    // Quotes, an SQL statement, a two-byte UTF-8 letter and a newline, used both as a value and as
    // a key. Text pasted into a statement instead of being bound would break here.
    const std::string awkward = "it's \"quoted\"; DROP TABLE entries; -- \xc3\xa9\n";
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("level", 12);
        store->SetInt("lowest", INT32_MIN);
        store->SetInt("highest", INT32_MAX);
        store->SetFloat("volume", 0.1f);
        store->SetFloat("broken", NAN);
        store->SetFloat("far", -INFINITY);
        store->SetString("name", awkward);
        store->SetString("empty", "");
        store->SetString(awkward, "key needs no escaping either");
        ASSERT_TRUE(store->Save().ok());
        EXPECT_FALSE(store->HasUnsavedChanges());
    }
    // The first store went out of scope above, so everything read from here on comes from the
    // file.
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("level"), 12);
    EXPECT_EQ(store->GetInt("lowest"), INT32_MIN);
    EXPECT_EQ(store->GetInt("highest"), INT32_MAX);
    // Exact comparison is right: a float widened to SQLite's 64-bit real and narrowed again is the
    // same float.
    EXPECT_EQ(store->GetFloat("volume"), 0.1f);
    // SQLite stores a bound NaN as NULL, yet the key must come back as NaN and not as the default
    // of 1.
    EXPECT_TRUE(std::isnan(store->GetFloat("broken", 1.0f)));
    EXPECT_EQ(store->GetFloat("far"), -INFINITY);
    EXPECT_EQ(store->GetString("name"), awkward);
    EXPECT_TRUE(store->HasKey("empty"));
    // An empty string is a stored value. Getting "default" here would mean that it was taken for a
    // missing key.
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString(awkward), "key needs no escaping either");
    // Types are kept, not just values.
    EXPECT_EQ(store->GetFloat("level", -1.0f), -1.0f);
    EXPECT_EQ(store->GetInt("volume", -1), -1);
}

TEST_F(KeyValueStoreTest, ReadingAnotherTypeGivesTheDefault) {
    auto store = KeyValueStore::InMemory();
    store->SetInt("count", 3);
    EXPECT_EQ(store->GetFloat("count", 7.5f), 7.5f);
    EXPECT_EQ(store->GetString("count", "none"), "none");
    EXPECT_EQ(store->GetInt("count", 9), 3);

    store->SetString("count", "three");  // a key holds one type: the last written
    EXPECT_EQ(store->GetInt("count", -1), -1);
    EXPECT_EQ(store->GetString("count"), "three");
    EXPECT_EQ(store->GetInt("missing", 42), 42);
}

TEST_F(KeyValueStoreTest, DeletedKeysAreGoneInMemoryAndOnDisk) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->HasKey("a"));
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetInt("c", 3);
    ASSERT_TRUE(store->Save().ok());

    store->DeleteKey("a");
    // Deleting a key that was not set is allowed and must not make the save below fail.
    store->DeleteKey("never-set");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("a", -1), -1);
    ASSERT_TRUE(store->Save().ok());
    store.reset();

    store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_TRUE(store->HasKey("b"));

    // Order counts within one batch of changes: the wipe has to reach the file before the later
    // write, or "fresh" would vanish with the old keys.
    store->DeleteAll();
    store->SetInt("fresh", 4);  // written after the wipe, so it stays
    EXPECT_FALSE(store->HasKey("b"));
    ASSERT_TRUE(store->Save().ok());
    store.reset();

    store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
    EXPECT_EQ(store->GetInt("fresh"), 4);
}

TEST_F(KeyValueStoreTest, UnsavedChangesAreLostWithTheStore) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("saved", 1);
        store->SetInt("changed", 1);
        ASSERT_TRUE(store->Save().ok());
        store->SetInt("changed", 2);
        store->SetInt("added", 3);
        // One pending change of each kind, an overwrite, a new key and a deletion. Closing the
        // store without a save must drop all three.
        store->DeleteKey("saved");
        EXPECT_TRUE(store->HasUnsavedChanges());
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("saved"), 1);
    EXPECT_EQ(store->GetInt("changed"), 1);
    EXPECT_FALSE(store->HasKey("added"));
}

TEST_F(KeyValueStoreTest, KilledProcessLeavesOneWholeSave) {
    // A child rewrites every key with a new generation and saves, over and over, and
    // is killed after a different delay each round so the kill lands at assorted
    // points of a save. The file must hold one complete generation, at least the
    // last one the child reported saved.
    constexpr int kKeys = 200;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit or the kill, so it does not run the test framework's exit
        // code or the parent's destructors. The codes 2, 3 and 4 tell a failed open, save or
        // report apart in the message below.
        if (child == 0) {
            close(pipeFds[0]);
            auto store = KeyValueStore::Open(file);
            if (!store) _exit(2);
            // Numbers start higher each round, at 3001 in round 3, so values left by an earlier
            // round do not pass for this round's saves.
            for (std::int32_t generation = round * 1000 + 1;; ++generation) {
                for (int k = 0; k < kKeys; ++k) store.value()->SetInt("key" + std::to_string(k), generation);
                if (!store.value()->Save()) _exit(3);
                // Reported after the save has succeeded, so a number in the pipe stands for a
                // finished commit. A kill between the two lines leaves the file one generation
                // ahead, which is why the check below allows greater values.
                if (write(pipeFds[1], &generation, sizeof generation) != sizeof generation) _exit(4);
            }
        }
        // The parent must give up its copy of the write end, or the draining loop below would wait
        // forever for an end of file after the child is gone.
        close(pipeFds[1]);
        std::int32_t reported = 0;
        // Blocks until the first save is done, so there is a whole generation to find. If the
        // child exits early, the read returns 0 and the assertion fails.
        ASSERT_EQ(read(pipeFds[0], &reported, sizeof reported), ssize_t(sizeof reported));
        // Delays run from 0 to 5.5 milliseconds over the twelve rounds.
        usleep(static_cast<useconds_t>(round * 500));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child to be gone also ensures that its file locks are released before
        // the store is opened again.
        waitpid(child, &status, 0);
        // Reports written before the kill: the last of them is the newest finished save.
        for (std::int32_t more = 0; read(pipeFds[0], &more, sizeof more) == ssize_t(sizeof more);) reported = more;
        close(pipeFds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child failed with exit code " << WEXITSTATUS(status);

        auto store = OpenStore();
        ASSERT_TRUE(store);
        // One key serves as the reference for the other 199: any difference would mean that parts
        // of two saves were mixed.
        const std::int32_t generation = store->GetInt("key0");
        EXPECT_GE(generation, reported);
        for (int k = 0; k < kKeys; ++k) ASSERT_EQ(store->GetInt("key" + std::to_string(k)), generation) << k;
    }
}

TEST_F(KeyValueStoreTest, FailedSaveReportsTheErrorAndKeepsChangesForRetry) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("coins", 10);

    // Another connection holding the write lock stands in for any disk-side failure.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // An exclusive transaction keeps other connections from writing, so the save fails while the
    // file itself stays sound.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    Status failed = store->Save();
    EXPECT_FALSE(failed.ok());
    EXPECT_NE(failed.error().find(file.string()), std::string::npos) << failed.error();
    EXPECT_NE(failed.error().find("locked"), std::string::npos) << failed.error();
    EXPECT_TRUE(store->HasUnsavedChanges());
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    // Nothing is set again before this retry, so it succeeds with the changes that the failed save
    // kept.
    EXPECT_TRUE(store->Save().ok());
    store.reset();
    store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("coins"), 10);
}

TEST_F(KeyValueStoreTest, FilesThatAreNotThisStoreAreErrors) {
    // The fixture's folders do not exist yet, and here the file is written without the store that
    // would create them.
    fs::create_directories(file.parent_path());
    {
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < 200; ++i) out << "this is no database, just some text\n";
    }
    auto garbage = KeyValueStore::Open(file);
    ASSERT_FALSE(garbage.ok());
    EXPECT_NE(garbage.error().find(file.string()), std::string::npos) << garbage.error();

    fs::remove(file);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // user_version is a number in the SQLite header left to the application. With 99 the file is a
    // sound database that the store must still refuse, with a message that sets it apart from
    // garbage.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    auto newer = KeyValueStore::Open(file);
    ASSERT_FALSE(newer.ok());
    EXPECT_NE(newer.error().find("newer"), std::string::npos) << newer.error();

    auto directory = KeyValueStore::Open(dir.path());
    EXPECT_FALSE(directory.ok());
}

// A group makes the saves of one action one transaction; nested groups join the
// outer one, and a store that stops writing inside leaves the file as it was.
TEST_F(KeyValueStoreTest, SaveGroupsCommitOnceAtTheOutermostEnd) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("coins", 100);
    ASSERT_TRUE(store->Save().ok());
    // Later counts are compared with this one, so commits made before the groups do not matter.
    const int start = store->CommitCount();
    {
        SaveGroup action(*store);
        store->SetInt("coins", 200);
        // Inside a group a successful save means that it was noted, not that anything is on disk
        // yet.
        EXPECT_TRUE(store->Save().ok());
        {
            SaveGroup inner(*store);
            store->SetString("day", "2");
            EXPECT_TRUE(store->Save().ok());
            // Ending the inner group hands its changes to the outer one; the reads below still
            // find the old value in the file.
            EXPECT_TRUE(inner.End().ok());
        }
        EXPECT_EQ(OpenStoreAgain()->GetInt("coins"), 100) << "nothing written before the outer end";
        EXPECT_EQ(store->CommitCount(), start);
        EXPECT_TRUE(action.End().ok());
    }
    EXPECT_EQ(store->CommitCount(), start + 1);
    auto read = OpenStoreAgain();
    EXPECT_EQ(read->GetInt("coins"), 200);
    EXPECT_EQ(read->GetString("day"), "2");

    // A group that asks for no save leaves its changes pending, as without it.
    {
        // Neither Save nor End is called, so the group closes in its destructor, which must not
        // commit on its own.
        SaveGroup quiet(*store);
        store->SetInt("unsaved", 1);
    }
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(store->CommitCount(), start + 1);
}

TEST_F(KeyValueStoreTest, AStoreThatStopsWritingKeepsTheFileAndReportsIt) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("coins", 1);
    ASSERT_TRUE(store->Save().ok());
    // Allows one more commit: coins = 2 still reaches the file, and the group's commit after it is
    // refused.
    store->StopWritingAfter(1);
    store->SetInt("coins", 2);
    EXPECT_TRUE(store->Save().ok());
    store->SetInt("coins", 3);
    {
        SaveGroup action(*store);
        store->SetInt("stars", 9);
        // Still reports success, because the write is put off to the group's end. Code that saves
        // in a group must check the result of End to learn of a failure.
        EXPECT_TRUE(store->Save().ok());
        const Status ended = action.End();
        EXPECT_FALSE(ended.ok());
        EXPECT_NE(ended.error().find(file.string()), std::string::npos) << ended.error();
    }
    EXPECT_TRUE(store->HasUnsavedChanges()) << "kept for a retry";
    auto read = OpenStoreAgain();
    EXPECT_EQ(read->GetInt("coins"), 2);
    // The group failed as a whole: the file has neither the new key nor coins = 3, which had been
    // pending since before the group.
    EXPECT_FALSE(read->HasKey("stars"));
}

// At start a damaged store is moved aside with its bytes and a fresh one begins; a
// store that cannot be kept at all plays in memory. Either way the notice says so.
TEST_F(KeyValueStoreTest, OpeningThePlayersStoreNeverStopsTheGame) {
    // A fixed time makes the name of the moved file predictable, since its suffix is this moment
    // in UTC.
    const auto when = std::chrono::sys_days{std::chrono::year{2026} / 12 / 27} + std::chrono::hours{5};
    auto text = [](const fs::path& f) {
        std::ifstream in(f, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
        bool kept;  // moved aside and started afresh; otherwise played in memory
    } cases[] = {
        {"text", [](const fs::path& f) { std::ofstream(f) << std::string(3000, 'x'); }, true},
        {"malformed",
         [](const fs::path& f) {
             {
                 auto s = KeyValueStore::Open(f).value();
                 // The values alone take 16000 bytes, so the file reaches well past the stretch
                 // that is overwritten below.
                 for (int i = 0; i < 400; ++i) s->SetString("k" + std::to_string(i), std::string(40, 'v'));
                 ASSERT_TRUE(s->Save().ok());
             }
             // Opened for reading and writing, which keeps the contents; an output stream alone
             // would empty the file first.
             std::fstream out(f, std::ios::in | std::ios::out | std::ios::binary);
             // The first 4096 bytes, with the SQLite header, stay as they were. The file still
             // looks like a database, and the damage shows only when its contents are read.
             out.seekp(4096 + 8);
             out << std::string(3000, '\x7f');
         },
         true},
        {"table dropped",
         [](const fs::path& f) {
             { ASSERT_TRUE(KeyValueStore::Open(f).ok()); }
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(f.c_str(), &db), SQLITE_OK);
             // Leaves a valid database without the table the store reads, so a check for SQLite
             // corruption alone would not notice it.
             sqlite3_exec(db, "DROP TABLE entries", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         true},
        {"newer version",
         [](const fs::path& f) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(f.c_str(), &db), SQLITE_OK);
             // Not damage but a file from a later version, so the right answer is to leave it in
             // place and play in memory.
             sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's folder; a file moved aside there would otherwise upset the
        // checks for this case.
        fs::remove_all(dir.path() / "data");
        const fs::path f = dir.path() / "data" / "store.sqlite3";
        fs::create_directories(f.parent_path());
        c.damage(f);
        // Taken before the store is opened, so the comparison shows whether opening changed a
        // byte.
        const std::string bytes = text(f);
        auto store = OpenPlayerStore(f, when);
        ASSERT_TRUE(store);
        const fs::path aside = f.parent_path() / "store.sqlite3.damaged-20261227T050000Z";
        if (c.kept) {
            EXPECT_EQ(store->Path(), f);
            ASSERT_TRUE(fs::exists(aside));
            EXPECT_EQ(text(aside), bytes) << "kept byte for byte";
            EXPECT_NE(store->Notice().find(aside.filename().string()), std::string::npos) << store->Notice();
            // The replacement has to be a working store at the old path, not just an open one.
            store->SetInt("fresh", 1);
            EXPECT_TRUE(store->Save().ok());
        } else {
            EXPECT_TRUE(store->Path().empty()) << "in memory";
            EXPECT_FALSE(fs::exists(aside));
            EXPECT_EQ(text(f), bytes) << "left for the version that wrote it";
            EXPECT_NE(store->Notice().find("will not be kept"), std::string::npos) << store->Notice();
        }
    }

    // A first start where no folder can be made (here under a plain file).
    fs::remove_all(dir.path() / "data");
    // A plain file stands where a folder is needed, so creating the path below it fails whatever
    // rights the test runs with.
    std::ofstream(dir.path() / "plain") << "x";
    auto store = OpenPlayerStore(dir.path() / "plain" / "data" / "store.sqlite3", when);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->Path().empty());
    EXPECT_NE(store->Notice().find("will not be kept"), std::string::npos) << store->Notice();
    store->SetInt("coins", 5);
    // Saving succeeds in memory too, so the game needs no separate path for a store without a
    // file.
    EXPECT_TRUE(store->Save().ok()) << "plays on";
}

// A row whose value is not of the kind it was written as (a damaged or hand-edited
// file) is read as what it holds; the other rows open as usual.
TEST_F(KeyValueStoreTest, ARowOfTheWrongKindIsReadAsWhatItHolds) {
    {
        auto store = KeyValueStore::Open(file);
        ASSERT_TRUE(store.ok()) << store.error();
        store.value()->SetInt("IsFxOn", 1);
        store.value()->SetString("CoinCount", "abc");
        store.value()->SetInt("Level", 4);
        ASSERT_TRUE(store.value()->Save());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The updates change the value alone, so the kind recorded when the row was written no longer
    // fits it. The checks below expect the stored value to decide: 'on' is text, 12 an int and 2.5
    // a float.
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE entries SET value = 'on' WHERE key = 'IsFxOn';"
                           "UPDATE entries SET value = 12 WHERE key = 'CoinCount';"
                           "INSERT INTO entries VALUES('Odd', 7, 2.5);"
                           "INSERT INTO entries VALUES('Big', 0, 5000000000);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    auto reopened = KeyValueStore::Open(file);
    ASSERT_TRUE(reopened.ok()) << reopened.error();
    KeyValueStore& store = *reopened.value();
    EXPECT_EQ(store.GetInt("Level"), 4);
    EXPECT_EQ(store.KindOf("IsFxOn"), KeyValueStore::Kind::Text);
    EXPECT_EQ(store.GetString("IsFxOn"), "on");
    EXPECT_EQ(store.GetInt("IsFxOn", 9), 9) << "read as another kind: the caller's default";
    EXPECT_EQ(store.KindOf("CoinCount"), KeyValueStore::Kind::Int);
    EXPECT_EQ(store.AsText("CoinCount"), "12");
    EXPECT_EQ(store.KindOf("Odd"), KeyValueStore::Kind::Float);
    // 5000000000 is beyond a 32-bit int, whose largest value is 2147483647, so reading it as text
    // must keep the full number.
    EXPECT_EQ(store.AsText("Big"), "5000000000");
    // A missing key has no kind, while its text is empty; KindOf is the way to tell it from a
    // stored empty string.
    EXPECT_EQ(store.KindOf("Missing"), std::nullopt);
    EXPECT_EQ(store.AsText("Missing"), "");
}

TEST_F(KeyValueStoreTest, InMemoryStoreSavesNothingAnywhere) {
    auto store = KeyValueStore::InMemory();
    store->SetString("k", "v");
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_TRUE(store->Save().ok());
    // The save clears the mark of pending changes as it does with a file, though there is no path
    // to write to.
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_EQ(store->GetString("k"), "v");
    EXPECT_TRUE(store->Path().empty());
}

// The store's file lives in the data folder, so its resolution is checked here.
class DataDirTest : public ::testing::Test {
protected:
    // The environment belongs to the whole process, so both variables are noted before a test
    // changes them and put back after it.
    void SetUp() override {
        Remember("HOME", home);
        Remember("XDG_DATA_HOME", xdg);
    }
    void TearDown() override {
        Restore("HOME", home);
        Restore("XDG_DATA_HOME", xdg);
    }
    static void Remember(const char* name, std::optional<std::string>& slot) {
        // The slot stays empty for an unset variable, so Restore can tell unset from set to an
        // empty string. The value is copied because a later setenv may invalidate the pointer.
        if (const char* value = std::getenv(name)) slot = value;
    }
    static void Restore(const char* name, const std::optional<std::string>& slot) {
        if (slot) {
            setenv(name, slot->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // Null removes the variable and "" sets it to empty; the table below needs both, as they are
    // different inputs.
    static void Set(const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }

    std::optional<std::string> home, xdg;
};

TEST_F(DataDirTest, OverrideThenXdgThenHome) {
    // The rows fall from one source to the next: a given folder wins, even a relative one, then an
    // absolute XDG_DATA_HOME, then the home folder. An empty or relative XDG value counts as none.
    struct Case {
        const char* home;
        const char* xdg;
        std::optional<std::string> overrideDir;
        fs::path expected;
    } const cases[] = {
        {"/home/u", "/data", std::string("/elsewhere"), "/elsewhere"},
        {"/home/u", "/data", std::string("relative/dir"), "relative/dir"},
        {"/home/u", "/data", std::string(""), "/data/quenlit"},  // empty option = none
        {"/home/u", "/data", std::nullopt, "/data/quenlit"},
        {"/home/u", "", std::nullopt, "/home/u/.local/share/quenlit"},
        {"/home/u", "not/absolute", std::nullopt, "/home/u/.local/share/quenlit"},
        {"/home/u", nullptr, std::nullopt, "/home/u/.local/share/quenlit"},
    };
    for (const auto& c : cases) {
        Set("HOME", c.home);
        Set("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(ResolveDataDir(c.overrideDir), c.expected) << "xdg=" << (c.xdg ? c.xdg : "(unset)");
    }
    EXPECT_EQ(StoreFilePath("/data/quenlit"), fs::path("/data/quenlit/store.sqlite3"));
}

TEST_F(DataDirTest, WithoutHomeVariableUsesTheAccountsHome) {
    Set("HOME", nullptr);
    Set("XDG_DATA_HOME", nullptr);
    // The account's home differs between machines, so the test checks just that the path is
    // absolute and ends in the program's folder.
    fs::path resolved = ResolveDataDir(std::nullopt);
    EXPECT_TRUE(resolved.is_absolute()) << resolved;
    EXPECT_EQ(resolved.filename(), "quenlit");
}

}  // namespace
}  // namespace engine
