// The built program, run as a player or a script would: headless screenshots of the
// demo scene checked by their content, taps reaching the right objects, the message
// without a display, and a real window under Xvfb when that is installed.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// The code stays -1 when the program could not be started or did not exit normally.
struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

class AppRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test has a directory named after itself, so tests running side by side do not share
        // files. Anything left there by an earlier run is cleared first.
        dir = fs::temp_directory_path() /
              ("quenlit-app-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program with `args` (and `prefix`, e.g. an environment change).
    Outcome Run(const std::string& args, const std::string& prefix = "env -u DISPLAY -u WAYLAND_DISPLAY") {
        const fs::path errFile = dir / "stderr.txt";
        // The data directory lies inside the test's own, so a run starts without saved data and
        // leaves the user's alone. The pipe carries only standard output, hence the file for
        // errors. A program that hangs is stopped after 120 s, and timeout then reports code 124.
        // The whole line goes through the shell, so the arguments must already be quoted as it
        // needs.
        const std::string cmd = prefix + " timeout 120 " + std::string(QUENLIT_BINARY) + " --data-dir " +
                                (dir / "data").string() + " " + args + " 2>" + errFile.string();
        Outcome o;
        FILE* pipe = popen(cmd.c_str(), "r");
        if (!pipe) return o;
        std::array<char, 4096> buf;
        while (std::fgets(buf.data(), buf.size(), pipe)) o.out += buf.data();
        // Output is read to its end before this, so the program cannot block on a full pipe. The
        // status is in the form wait gives and has to be unpacked to get the exit code.
        const int status = pclose(pipe);
        o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Read after pclose, when the program has ended and its messages are complete.
        std::ifstream err(errFile);
        std::stringstream ss;
        ss << err.rdbuf();
        o.err = ss.str();
        return o;
    }

    fs::path dir;
};

// Owns the converted surface. Hand it on by reference, since a copy would free the same surface
// again. When the file cannot be loaded the surface stays null, so a test must check it before
// calling At.
struct Picture {
    SDL_Surface* surface = nullptr;
    explicit Picture(const fs::path& file) {
        if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
            // This format puts the bytes in memory as red, green, blue, alpha on any machine,
            // which At relies on.
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() { SDL_FreeSurface(surface); }
    std::array<int, 3> At(int x, int y) const {
        // Rows are stepped by the pitch because they may be wider than the picture. The point must
        // lie inside it, as nothing here checks.
        const auto* p = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
};

// Ranges leave room for shading and smoothing. Green below 120 here and above 170 for yellow keeps
// the two from matching the same pixel.
bool Reddish(std::array<int, 3> c) { return c[0] > 180 && c[1] < 120 && c[2] < 120; }
bool Yellowish(std::array<int, 3> c) { return c[0] > 200 && c[1] > 170 && c[2] < 100; }

TEST_F(AppRunTest, HeadlessScreenshotShowsTheBoardTextAndWidgets) {
    const fs::path shot = dir / "demo.png";
    const Outcome o = Run("--headless --scene Demo --frames 3 --screenshot " + shot.string());
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("quenlit: 3 frames"), std::string::npos) << o.out;
    Picture pic(shot);
    ASSERT_NE(pic.surface, nullptr) << IMG_GetError();
    // The fixed pixel positions below hold only for a picture of this size.
    ASSERT_EQ(pic.surface->w, 720);
    ASSERT_EQ(pic.surface->h, 1280);

    // Pieces at their cells: (0, 0) is block_0 (red), (0, 1) block_2 (yellow).
    EXPECT_TRUE(Reddish(pic.At(80, 395)));
    // The next column lies 70 pixels to the right, at 150 instead of 80.
    EXPECT_TRUE(Yellowish(pic.At(150, 395)));
    // The play button is blue away from its label; open screen shows the camera's colour.
    const auto blue = pic.At(400, 1110);
    EXPECT_TRUE(blue[2] > 230 && blue[0] < 80) << blue[0] << "," << blue[1] << "," << blue[2];
    const auto back = pic.At(360, 300);
    EXPECT_TRUE(back[0] < 40 && back[2] > 40 && back[2] < 70);

    // The yellow title is centred in its band.
    int x0 = 720, x1 = -1, y0 = 1280, y1 = -1;
    // The box starts inside out, so if no yellow pixel is found x1 stays at -1 and the check after
    // the loop reports the missing title.
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 720; ++x)
            if (Yellowish(pic.At(x, y))) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    ASSERT_GE(x1, 0) << "no title drawn";
    // 360 is the middle of the 720 pixel width.
    EXPECT_NEAR((x0 + x1) / 2.0, 360, 4);
    EXPECT_GE(y0, 30);
    EXPECT_LE(y1, 110);
    EXPECT_GT(x1 - x0, 200) << "the whole title, not a stray pixel";
}

TEST_F(AppRunTest, ScreenshotAtAGameTimeRunsToThatFrame) {
    const fs::path shot = dir / "later.png";
    const Outcome o = Run("--headless --scene Demo --at 0.5 --screenshot " + shot.string());
    ASSERT_EQ(o.code, 0) << o.err;
    // Game time advances by a sixtieth of a second per frame, so 0.5 s is 30 frames.
    EXPECT_NE(o.out.find("quenlit: 30 frames, 0.50 s game time"), std::string::npos) << o.out;
    EXPECT_TRUE(fs::exists(shot));
    // No file can be created under /proc, whoever runs the test, so the write is sure to fail.
    // That gives code 1; code 2 is for a wrong command line or a missing display.
    const Outcome bad = Run("--headless --scene Demo --frames 2 --screenshot /proc/nowhere/x.png");
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("screenshot failed"), std::string::npos) << bad.err;
}

TEST_F(AppRunTest, TapsReachTheWidgetOrElseThePieceUnderThem) {
    // A tap is written as x,y@frame. Each has its own frame, and the run goes on to frame 6 so
    // that the last one is handled too.
    const Outcome o = Run("--headless --scene Demo --frames 6 --tap 360,675@3 --tap 510,1140@4 --tap 190,1100@5");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("demo: gesture TouchStart picked=piece_4_4 current=piece_4_4"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("demo: gesture TouchUp picked=piece_4_4"), std::string::npos);
    EXPECT_NE(o.out.find("demo: clicked Play"), std::string::npos);
    EXPECT_NE(o.out.find("demo: clicked Row 1"), std::string::npos);
    // Only the board tap made gestures: one start and one release.
    std::size_t starts = 0;
    // Had the two widget taps also reached the board, this would count three.
    for (std::size_t at = o.out.find("TouchStart"); at != std::string::npos; at = o.out.find("TouchStart", at + 1)) ++starts;
    EXPECT_EQ(starts, 1u);
}

TEST_F(AppRunTest, WithoutADisplayTheWindowedGameSaysToUseHeadless) {
    // Run takes both display variables out of the environment by default, so this also holds on a
    // desktop.
    const Outcome o = Run("--frames 1");
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.err.find("no display"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("--headless"), std::string::npos);
}

TEST_F(AppRunTest, HeadlessRunKeepsItsSummaryAndRejectsBadOptions) {
    const Outcome o = Run("--headless --frames 10 --seed 7");
    ASSERT_EQ(o.code, 0) << o.err;
    // Ten frames at 60 a second are 0.1667 s, printed as 0.17. With no scene asked for, SceneStart
    // is the one that runs.
    EXPECT_NE(o.out.find("quenlit: 10 frames, 0.17 s game time, seed 7, scene SceneStart"), std::string::npos) << o.out;
    // The first tap lacks its y, and the second names frame 0; both are refused as wrong usage.
    EXPECT_EQ(Run("--headless --tap 10").code, 2);
    EXPECT_EQ(Run("--headless --tap 10,20@0").code, 2);
    const Outcome unknown = Run("--headless --scene NoSuchScene --frames 1");
    EXPECT_EQ(unknown.code, 1);
    // The first and the last place of the message are the same when it is printed once.
    EXPECT_EQ(unknown.err.find("no scene named"), unknown.err.rfind("no scene named")) << "said once: " << unknown.err;
    const std::string help = Run("--help").out;
    // The scene list has to appear in the error as well as in the help, so a newly listed scene
    // must reach both.
    for (const char* scene : {"Demo", "Level", "Popups", "SceneGame", "SceneStart", "Showcase0", "Showcase2"}) {
        EXPECT_NE(unknown.err.find(scene), std::string::npos) << scene << " in: " << unknown.err;
        EXPECT_NE(help.find(scene), std::string::npos) << scene << " in the help";
    }
}

TEST_F(AppRunTest, TheFirstFrameAlreadyShowsTheScene) {
    const fs::path shot = dir / "first.png";
    // A single frame leaves no time for loading to be spread over later ones.
    const Outcome o = Run("--headless --scene Demo --frames 1 --screenshot " + shot.string());
    ASSERT_EQ(o.code, 0) << o.err;
    Picture pic(shot);
    ASSERT_NE(pic.surface, nullptr) << IMG_GetError();
    EXPECT_TRUE(Reddish(pic.At(80, 395))) << "the board's first piece, not a black picture";
}

TEST_F(AppRunTest, LevelIsPrintedAsWrittenWithItsSummaryOrRefused) {
    const Outcome summary = Run("--headless --level 12 --level-summary");
    ASSERT_EQ(summary.code, 0) << summary.err;
    // Searching backwards from position 0 can match only at the very start, so nothing may be
    // printed before the level's line.
    EXPECT_EQ(summary.out.rfind("Maps/0012: maps 2, colours 4, moves 18", 0), 0u) << summary.out;

    const Outcome full = Run("--headless --level 1");
    ASSERT_EQ(full.code, 0) << full.err;
    EXPECT_EQ(full.out.rfind("{\"mapCount\":", 0), 0u) << "the level text comes first, as the writer writes it";

    const fs::path bad = dir / "empty.json";
    // The temporary stream closes at the end of the statement, so the empty file exists before the
    // program looks for it.
    std::ofstream(bad) << "";
    const Outcome refused = Run("--headless --level " + bad.string());
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("refused"), std::string::npos) << refused.err;
    EXPECT_EQ(Run("--level 1").code, 2) << "reading a level is a headless command";
}

TEST_F(AppRunTest, WindowOpensUnderXvfbAndAClickReachesTheButtonAndTheBoard) {
    // The shell's lookup gives a status other than 0 when the tool is missing, and the test is
    // then skipped, not failed.
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path shot = dir / "window.png";
    // In a sanitizer build, leak checks stay off for this run: the X, GL and D-Bus
    // libraries keep allocations of their own to the end. Every other check stays on,
    // and the headless runs above check leaks of the same code.
    const Outcome o = Run("--scene Demo --frames 40 --tap 510,1140@5 --tap 80,395@10 --screenshot " + shot.string(),
                          "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" xvfb-run -a -s '-screen 0 1280x1024x24'");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("demo: clicked Play"), std::string::npos) << o.out << o.err;
    // This tap hits the same point that the picture check below looks at, so input and drawing are
    // tested against one piece.
    EXPECT_NE(o.out.find("demo: gesture TouchStart picked=piece_0_0"), std::string::npos) << o.out;
    Picture pic(shot);
    ASSERT_NE(pic.surface, nullptr);
    // The window's own picture: the same scene, letterboxed at the window's scale.
    const float k = std::min(static_cast<float>(pic.surface->w) / 720, static_cast<float>(pic.surface->h) / 1280);
    // Turns the point (80, 395) of the 720 by 1280 scene into window pixels: half the unused width
    // or height, plus the scaled position. In a 1000 by 1024 window k is 0.8 and the side bars are
    // 212 wide, so the point is (276, 316).
    const auto x = static_cast<int>(std::lround((static_cast<float>(pic.surface->w) - 720 * k) / 2 + 80 * k));
    const auto y = static_cast<int>(std::lround((static_cast<float>(pic.surface->h) - 1280 * k) / 2 + 395 * k));
    EXPECT_TRUE(Reddish(pic.At(x, y))) << "the window's frame is the same picture";
}

TEST_F(AppRunTest, TheFirstFrameShowsBeforeFullScreenAndTimingsAreTold) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path shot = dir / "first.png";
    // The first frame goes out at the window's first size; the display is answered after.
    const Outcome o = Run("--frames 1 --timings --screenshot " + shot.string(),
                          "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" xvfb-run -a -s '-screen 0 1366x768x24'");
    ASSERT_EQ(o.code, 0) << o.err;
    Picture pic(shot);
    ASSERT_NE(pic.surface, nullptr);
    // Smaller than the 1366 by 768 display in both directions, which shows that the picture was
    // taken before the window grew.
    EXPECT_LT(pic.surface->w, 1366);
    EXPECT_LT(pic.surface->h, 768);
    EXPECT_NE(o.out.find("timings: first frame shown at "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("timings: longest loading frame "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("timings: frame loop ended at "), std::string::npos) << o.out;
}

TEST_F(AppRunTest, WithoutAWindowManagerFullScreenBecomesAWindowOverTheDisplay) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path shot = dir / "bare.png";
    // The game asks for full screen at start; a bare X server has no one to grant it.
    const Outcome o = Run("--frames 30 --screenshot " + shot.string(),
                          "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" xvfb-run -a -s '-screen 0 1366x768x24'");
    ASSERT_EQ(o.code, 0) << o.err;
    Picture pic(shot);
    ASSERT_NE(pic.surface, nullptr);
    // Thirty frames give the window time to take the display's exact size.
    EXPECT_EQ(pic.surface->w, 1366);
    EXPECT_EQ(pic.surface->h, 768);
    // Drawn at 0.6 into the middle 432 pixels: the bars are black, the picture is not.
    const auto lit = [&](int x, int y) {
        // The sum of the three channels must pass 30, so a nearly black pixel still counts as
        // dark.
        const auto c = pic.At(x, y);
        return c[0] + c[1] + c[2] > 30;
    };
    // 1280 scaled to 768 gives 0.6, and 720 then becomes 432, which leaves bars of 467 pixels.
    // Both points lie 100 pixels in from their edge, well inside the bars.
    EXPECT_FALSE(lit(100, 384));
    EXPECT_FALSE(lit(1266, 384));
    // One lit point of the two is enough, since the start-up screen may be dark at either.
    EXPECT_TRUE(lit(683, 384) || lit(683, 700)) << "the start-up screen shows in the middle";
}

}  // namespace
