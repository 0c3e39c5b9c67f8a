/*
 * Checks how asset names are resolved to files below a root folder, how their text is parsed as
 * JSON, and how the value-or-error types report the outcome. The fixture lays out a fresh
 * temporary tree before a test and removes it afterwards. Its files clash in name on purpose, so a
 * lookup in the wrong order returns visibly wrong text. The tests of ParseJson, Result and Status
 * at the end need no files.
 */
#include "engine/Resources.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Json.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the trailing X characters in place, so the pattern has to be a
        // mutable string, and it holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "quenlit-res-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        top = pattern;
        root = top / "assets";
        Write("Maps/0001.json", R"({"rows": 9, "columns": 7})");
        Write("Maps/0001.txt", "loses to .json");
        Write("Maps/0002.txt", "plain text");
        Write("Maps/0003", "exact name");
        Write("Maps/0003.json", "loses to the exact name");
        fs::create_directories(root / "Maps/0004");  // a folder is not a resource
        Write("Maps/0004.json", "[4]");
        Write("Maps/broken.json", "{\n  \"rows\": 9,\n  \"columns\": \n}");
        Write("Tables/Names.txt", "");
        // With .txt added, "../secret" leads here, so the refusal test aims at a file that really
        // exists.
        WriteFile(top / "secret.txt", "outside the root");
    }
    void TearDown() override { fs::remove_all(top); }

    void Write(const std::string& relative, const std::string& text) { WriteFile(root / relative, text); }
    static void WriteFile(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        // The unnamed stream closes at the end of the statement, so the text is on disk before a
        // test reads it.
        std::ofstream(file, std::ios::binary) << text;
    }

    fs::path top, root;
};

TEST_F(ResourcesTest, EmptyRootMeansTheBuildsAssetsFolder) {
    // An unset assets option reaches here as an empty path, which must not turn into
    // "relative to the working folder".
    EXPECT_EQ(Resources("").Root(), fs::path(QUENLIT_ASSETS_DIR));
}

TEST_F(ResourcesTest, TriesNoExtensionThenJsonThenTxt) {
    Resources resources(root);
    struct Case {
        const char* path;
        const char* text;
    } const cases[] = {
        {"Maps/0001", R"({"rows": 9, "columns": 7})"},
        {"Maps/0001.txt", "loses to .json"},
        {"Maps/0002", "plain text"},
        {"Maps/0003", "exact name"},
        {"Maps/0004", "[4]"},
        {"./Maps/0002", "plain text"},
        {"Tables/Names", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto text = resources.LoadText(c.path);
        ASSERT_TRUE(text.ok()) << text.error();
        EXPECT_EQ(text.value(), c.text);
        EXPECT_TRUE(resources.Exists(c.path));
    }
}

TEST_F(ResourcesTest, MissingResourceErrorNamesThePath) {
    Resources resources(root);
    // "Maps" is a folder without a file to stand in for it, and "maps/0001" differs from an
    // existing resource in case alone.
    for (const char* path : {"Maps/9999", "Maps", "maps/0001"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(resources.Exists(path));
        auto text = resources.LoadText(path);
        ASSERT_FALSE(text.ok());
        EXPECT_NE(text.error().find(std::string("'") + path + "'"), std::string::npos) << text.error();
        EXPECT_FALSE(resources.LoadJson(path).ok());
    }
}

TEST_F(ResourcesTest, PathsOutsideTheRootAreRefused) {
    Resources resources(root);
    const std::string absolute = (top / "secret.txt").string();
    for (const std::string& path : {std::string("../secret"), std::string("Maps/../../secret"), absolute,
                                    std::string("/etc/hostname"), std::string("")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(resources.Exists(path));
        auto text = resources.LoadText(path);
        ASSERT_FALSE(text.ok());
        EXPECT_FALSE(text.error().empty());
    }
}

TEST_F(ResourcesTest, JsonKeepsMemberOrderAndParseErrorsNameTheResource) {
    Resources resources(root);
    auto map = resources.LoadJson("Maps/0001");
    ASSERT_TRUE(map.ok()) << map.error();
    std::vector<std::string> keys;
    // Sorted keys would give "columns" first, so this fails with a JSON type that doesn't keep the
    // file's order.
    for (const auto& [key, value] : map.value().items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"rows", "columns"}));
    EXPECT_EQ(map.value()["rows"], 9);

    auto broken = resources.LoadJson("Maps/broken");
    ASSERT_FALSE(broken.ok());
    EXPECT_NE(broken.error().find("'Maps/broken'"), std::string::npos) << broken.error();
    EXPECT_NE(broken.error().find("line 4"), std::string::npos) << broken.error();

    EXPECT_FALSE(resources.LoadJson("Maps/0002").ok());  // text, not JSON
}

TEST(ParseJsonTest, ReturnsErrorsInsteadOfThrowing) {
    for (const char* bad : {"", "{", "[1, 2", "{\"a\": }", "[1] trailing", "\xff"}) {
        SCOPED_TRACE(bad);
        // Starts out as a success, so the failure checked below must come from the assignment.
        Result<Json> parsed(Json{});
        EXPECT_NO_THROW(parsed = ParseJson(bad));
        ASSERT_FALSE(parsed.ok());
        // The JSON library's own exception prefix must not leak into the message.
        EXPECT_EQ(parsed.error().find("[json.exception"), std::string::npos) << parsed.error();
    }
    auto good = ParseJson(R"({"z": [1, 2.5, "x", null], "a": true})");
    ASSERT_TRUE(good.ok()) << good.error();
    EXPECT_EQ(good.value().begin().key(), "z");
    EXPECT_EQ(good.value().dump(), R"({"z":[1,2.5,"x",null],"a":true})");
}

TEST(ResultTest, CarriesValueOrError) {
    // A unique_ptr can't be copied, so this also shows that a value can be moved in and out.
    Result<std::unique_ptr<int>> moved(std::make_unique<int>(4));
    ASSERT_TRUE(moved);
    EXPECT_EQ(*std::move(moved).value(), 4);

    auto failed = Result<std::string>::Fail("no such thing");
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.error(), "no such thing");

    Status ok = Status::Ok();
    EXPECT_TRUE(ok.ok());
    EXPECT_TRUE(ok.error().empty());
    Status bad = Status::Fail("disk full");
    EXPECT_FALSE(bad);
    EXPECT_EQ(bad.error(), "disk full");
    // Reading the value of a failed result ends the process with the error in its output; the
    // death test runs that in a child process.
    EXPECT_DEATH((void)failed.value(), "no such thing");
}

}  // namespace
}  // namespace engine
