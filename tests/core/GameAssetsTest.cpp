// Where the game looks for its assets and what it says when the folder will not do:
// the folder named on the command line, then QUENLIT_ASSETS, then the build's; a
// missing or incomplete folder is one message naming it and how to name another.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

#include "core/GameAssets.h"
#include "engine/AssetsDir.h"

namespace fs = std::filesystem;

namespace {

// The first test asks ResolveAssetsDir for the folder from each source in turn, and the second
// hands folders to CheckGameAssets and compares the whole message. A resolved folder carries a
// label for its source, which the check repeats in brackets. The environment variable belongs to
// the whole process, so the fixture clears it before each test and puts it back afterwards. The
// scratch folder is named but not created, and the missing-folder case relies on that.
class GameAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string because the pointer from getenv may not outlive the unsetenv below.
        // The optional tells a variable that was unset from one that was set to nothing.
        if (const char* kept = std::getenv("QUENLIT_ASSETS")) m_kept = kept;
        unsetenv("QUENLIT_ASSETS");
        m_dir = fs::temp_directory_path() / ("quenlit_assets_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
    }
    void TearDown() override {
        if (m_kept)
            setenv("QUENLIT_ASSETS", m_kept->c_str(), 1);
        else
            unsetenv("QUENLIT_ASSETS");
        fs::remove_all(m_dir);
    }
    std::optional<std::string> m_kept;
    fs::path m_dir;
};

TEST_F(GameAssetsTest, TheNamedFolderThenTheVariableThenTheBuilds) {
    const engine::AssetsDir build = engine::ResolveAssetsDir();
    EXPECT_EQ(build.dir, fs::path(QUENLIT_ASSETS_DIR)) << "a build folder has no installed assets beside it";
    EXPECT_EQ(build.from, "the build's source tree");
    setenv("QUENLIT_ASSETS", "/from/the/variable", 1);
    EXPECT_EQ(engine::ResolveAssetsDir().dir, fs::path("/from/the/variable"));
    EXPECT_EQ(engine::ResolveAssetsDir().from, "QUENLIT_ASSETS");
    // The variable is still set at this point, so this shows that the argument wins over it.
    const engine::AssetsDir given = engine::ResolveAssetsDir("/given");
    EXPECT_EQ(given.dir, fs::path("/given"));
    EXPECT_EQ(given.from, "--assets");
    setenv("QUENLIT_ASSETS", "", 1);
    EXPECT_EQ(engine::ResolveAssetsDir().dir, fs::path(QUENLIT_ASSETS_DIR)) << "an empty variable names nothing";
}

TEST_F(GameAssetsTest, AFolderThatWillNotDoIsOneMessageNamingItAndTheWayOut) {
    EXPECT_TRUE(core::CheckGameAssets({QUENLIT_ASSETS_DIR, "the build's source tree"}));

    const engine::Status missing = core::CheckGameAssets({m_dir, "QUENLIT_ASSETS"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "the assets folder " + m_dir.string() +
                                   " (QUENLIT_ASSETS) does not exist; point the game at its assets with --assets "
                                   "DIR or QUENLIT_ASSETS=DIR");

    // Works on a copy, so the removals below leave the real assets untouched.
    fs::copy(QUENLIT_ASSETS_DIR, m_dir, fs::copy_options::recursive);
    fs::remove(m_dir / "Obstacles" / "Block.json");
    fs::remove(m_dir / "Maps" / "0040.json");
    // Both gaps are collected into one message, and the files are named by folder and name without
    // the extension.
    const engine::Status incomplete = core::CheckGameAssets({m_dir, "--assets"});
    ASSERT_FALSE(incomplete);
    EXPECT_EQ(incomplete.error(), "the assets folder " + m_dir.string() +
                                      " (--assets) is incomplete: no Obstacles/Block, Maps/0040; point the game at "
                                      "its assets with --assets DIR or QUENLIT_ASSETS=DIR");
    EXPECT_EQ(incomplete.error().find('\n'), std::string::npos);

    // No levels at all: a few named, the rest counted.
    fs::remove_all(m_dir / "Maps");
    // The block file is still missing, so 40 levels and 1 block make 41 gaps. Five are named, the
    // block and four levels, and 41 - 5 leaves 36 to count.
    const engine::Status noLevels = core::CheckGameAssets({m_dir, "--assets"});
    ASSERT_FALSE(noLevels);
    EXPECT_NE(noLevels.error().find("no Obstacles/Block, Maps/0001, Maps/0002, Maps/0003, Maps/0004 and 36 more"),
              std::string::npos)
        << noLevels.error();
}

}  // namespace
