// The program started on a data folder whose files a crash, a full disk or a hand edit
// left damaged: it always reaches the title, says in its log what it did with which
// file, keeps the file's bytes (in place, or beside it under a name that says what and
// when) and keeps everything it could read.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include "core/HVCipher.h"
#include "core/HVWWW.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

// Opens in binary so the bytes can be compared one for one. A file that is missing or can't be
// opened reads as an empty string, not as an error.
std::string Read(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream is flushed and closed at the end of its statement, so the file is complete
// on disk before the program is started on it.
void Write(const fs::path& f, const std::string& text) {
    fs::create_directories(f.parent_path());
    std::ofstream(f, std::ios::binary) << text;
}

// The one file in `dir` whose name starts with `prefix`; empty when none or several.
fs::path Beside(const fs::path& dir, const std::string& prefix) {
    // Holds the latest match while the loop counts them; it is handed out just when the count ends
    // at one.
    fs::path found;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(prefix)) {
            found = entry.path();
            ++count;
        }
    // Two copies are as wrong as none: the caller could not tell which one holds the original
    // bytes, so both cases give the empty path that its ASSERT catches.
    return count == 1 ? found : fs::path();
}

// A JSON object padded past the data-file limit.
std::string Oversized(const std::string& object) { return object + std::string((1 << 20) + 1, ' '); }

// What one run of the program left behind. A code of -1 stands for a run that did not end by a
// normal exit, so it can't pass for success.
struct Outcome {
    int code = -1;
    std::string log;
};

// One row of the damage table: how to spoil one file, what the log has to say about it and where
// the spoiled bytes must be found afterwards.
struct Case {
    const char* name;
    const char* file;  // under the data folder
    // Called on an empty, just created data folder, so the damaged file is the one thing the
    // program finds there.
    std::function<void(const fs::path& data)> damage;
    std::string logSays;  // with the file's name
    // Where the original bytes are afterwards: the name's start in the data folder
    // ("" : the file itself, untouched).
    std::string keptAs;
    // Checks of this row alone, run after the common ones. Left out, it is an empty function,
    // which tests false and is skipped.
    std::function<void(const fs::path& data, const Outcome&)> more = {};
};

class DamagedFiles : public ::testing::Test {
protected:
    // The running test's name is part of the path, so tests run side by side do not clear each
    // other's folders.
    fs::path dir = fs::temp_directory_path() /
                   ("quenlit-damaged-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears first as well, because a run that was killed never reached TearDown and its files
    // would otherwise count as this run's.
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the real binary as a child process without a display and waits for it to end. Its
    // stderr is the log; stdout is thrown away. The log file goes into `dir`, beside the data
    // folder and not inside it, so it adds nothing to the folder under test.
    Outcome Start(const fs::path& data) {
        const fs::path err = dir / "stderr.txt";
        // With `timeout`, a program that hangs ends with a nonzero code after 120 seconds instead
        // of blocking the test run.
        const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 " + std::string(QUENLIT_BINARY) +
                                " --headless --frames 700 --data-dir " + data.string() + " > /dev/null 2>" +
                                err.string();
        Outcome run;
        const int status = std::system(cmd.c_str());
        // std::system gives a wait status, not the exit code: on Linux an exit with 3 arrives as
        // 768. It has to be unpacked, and the exit code is meaningful just when WIFEXITED holds.
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.log = Read(err);
        return run;
    }
};

const char* kCoins10 = "com.tolvane.iap.quenlit.coins10";

// A complete ledger entry whose purchase time is a number. The rows below spoil one thing against
// this form.
std::string GoodSale(const std::string& id) {
    return std::string(R"({"transaction":")") + id + R"(","product":")" + kCoins10 +
           R"(","receipt":"{}","purchased":1700000000})";
}

// Reads the coin count straight from the store the finished run wrote. It gives -1 when the store
// does not open or the value does not decrypt, which fails both the "equals 1000" and the "more
// than 1000" checks.
int StoredCoins(const fs::path& data) {
    engine::Engine e;  // the scrambler's key is one of its resources
    auto store = engine::KeyValueStore::Open(data / "store.sqlite3");
    if (!store) return -1;
    auto plain = core::HVCipher::DecryptXOR(store.value()->GetString(core::Static::kCoinCount, ""));
    return plain ? std::stoi(plain.value()) : -1;
}

TEST_F(DamagedFiles, TheGameStartsSaysWhatItDidAndKeepsTheBytes) {
    // The rows cover four outcomes: a whole file replaced and kept as damaged, single entries set
    // aside, single entries dropped, and an oversized file refused and left where it is.
    const Case cases[] = {
        {"store that is text", "store.sqlite3",
         [](const fs::path& d) { Write(d / "store.sqlite3", std::string(5000, 'q')); },
         "was damaged; it is kept as", "store.sqlite3.damaged-",
         [](const fs::path& d, const Outcome&) { EXPECT_EQ(StoredCoins(d), 1000) << "a fresh store"; }},
        {"ledger entry of the wrong type", "store_ledger.json",
         [](const fs::path& d) {
             // The bad entry comes first and the good sale second, so the sale is granted just if
             // reading goes on past the entry that failed. The bad one is index 0, hence
             // pending[0] in the log.
             Write(d / "store_ledger.json", R"({"pending":[{"transaction":5,"product":"x"},)" + GoodSale("LOCAL.old.7") +
                                                "]}");
         },
         "entry pending[0]", "store_ledger.json.set-aside-",
         [](const fs::path& d, const Outcome&) {
             EXPECT_GT(StoredCoins(d), 1000) << "the readable sale is granted";
             // The damage was written without a space after the colon and the search has one, so
             // it can't match the text as the test wrote it; the ledger must have been written
             // anew with the entry in it.
             EXPECT_NE(Read(d / "store_ledger.json").find(R"("transaction": 5)"), std::string::npos)
                 << "the bad entry stays in the ledger's set-aside list";
         }},
        {"ledger count of the wrong type", "store_ledger.json",
         [](const fs::path& d) { Write(d / "store_ledger.json", R"({"next_transaction":"x"})"); },
         "entry next_transaction", "store_ledger.json.set-aside-"},
        {"ledger purchase time of the wrong type", "store_ledger.json",
         [](const fs::path& d) {
             // Product and receipt are as in a good sale; the time alone is text. One wrong field
             // must be enough to hold back the coins.
             Write(d / "store_ledger.json",
                   std::string(R"({"pending":[{"transaction":"LOCAL.1","product":")") + kCoins10 +
                       R"(","receipt":"{}","purchased":"yesterday"}]})");
         },
         "entry pending[0]", "store_ledger.json.set-aside-",
         [](const fs::path& d, const Outcome&) { EXPECT_EQ(StoredCoins(d), 1000) << "nothing granted from a bad entry"; }},
        {"games state of the wrong type", "games_state.json",
         [](const fs::path& d) { Write(d / "games_state.json", R"({"scores":{"a":"x","b":5},"achievements":[]})"); },
         "entries scores.a, achievements", "games_state.json.dropped-",
         [](const fs::path& d, const Outcome&) {
             // Score `a` is text and `b` is a number, so dropping `a` must not take its neighbour
             // along.
             const std::string now = Read(d / "games_state.json");
             EXPECT_NE(now.find("\"b\""), std::string::npos) << "what could be read is kept: " << now;
         }},
        {"oversized ledger", "store_ledger.json",
         [](const fs::path& d) { Write(d / "store_ledger.json", Oversized(R"({"pending":[]})")); }, "left as it is", ""},
        {"oversized store script", "store_script.json",
         [](const fs::path& d) { Write(d / "store_script.json", Oversized("{}")); }, "left as it is", ""},
        {"oversized advertisement script", "ads_script.json",
         [](const fs::path& d) { Write(d / "ads_script.json", Oversized("{}")); }, "left as it is", ""},
        {"oversized games script", "games_script.json",
         [](const fs::path& d) { Write(d / "games_script.json", Oversized("{}")); }, "left as it is", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = dir / "data";
        fs::remove_all(data);
        fs::create_directories(data);
        c.damage(data);
        // Taken before the start, since the program may write a new file under the same name.
        const std::string bytes = Read(data / c.file);
        const Outcome run = Start(data);
        EXPECT_EQ(run.code, 0) << run.log;
        EXPECT_NE(run.log.find("map chain: title"), std::string::npos) << "reaches the title\n" << run.log;
        EXPECT_NE(run.log.find(c.logSays), std::string::npos) << run.log;
        // Looks for the full path; the bare file name in the log would not be enough.
        EXPECT_NE(run.log.find((data / c.file).string()), std::string::npos) << "names the file\n" << run.log;
        // With an empty `keptAs` the file itself must still hold the bytes; otherwise exactly one
        // file beside it with that prefix must.
        const fs::path kept = c.keptAs.empty() ? data / c.file : Beside(data, c.keptAs);
        // ASSERT leaves the whole test, so the rows after a missing copy are not run.
        ASSERT_FALSE(kept.empty()) << "nothing named " << c.keptAs;
        EXPECT_EQ(Read(kept), bytes) << kept;
        if (c.more) c.more(data, run);
    }
}

// Read only when the game first reaches its server, so asked directly.
TEST_F(DamagedFiles, OversizedServerSettingsAreRefusedAndLeftAsTheyAre) {
    // The text is still valid JSON, as trailing spaces are allowed, so its size is the one ground
    // for refusing it: the padding alone is 1,048,577 bytes.
    const std::string text = Oversized(R"({"LogServer": "http://127.0.0.1:9"})");
    Write(dir / core::ServerSettings::kFile, text);
    auto loaded = core::ServerSettings::Load(dir);
    ASSERT_FALSE(loaded.ok());
    EXPECT_NE(loaded.error().find("left as it is"), std::string::npos) << loaded.error();
    EXPECT_NE(loaded.error().find((dir / core::ServerSettings::kFile).string()), std::string::npos) << loaded.error();
    EXPECT_EQ(Read(dir / core::ServerSettings::kFile), text);
}

// The parent of the data folder is a regular file, so the folder can't be created whatever rights
// the user has, even as root.
TEST_F(DamagedFiles, AFolderWhereNothingCanBeKeptStillPlays) {
    Write(dir / "plain", "a file, not a folder");
    const Outcome run = Start(dir / "plain" / "data");
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_NE(run.log.find("map chain: title"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("without keeping progress"), std::string::npos) << run.log;
}

}  // namespace
