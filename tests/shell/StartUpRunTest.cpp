// The program as a player starts it, headless: the start-up steps in its log in their
// order, and a picture taken at the loading bar shows the bar filling.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(StartUpRunTest, LogShowsTheSequenceAndThePictureTheBar) {
    const fs::path dir = fs::temp_directory_path() / ("quenlit-startup-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path shot = dir / "bar.png";
    const fs::path errFile = dir / "stderr.txt";
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 " + std::string(QUENLIT_BINARY) +
                            " --headless --data-dir " + (dir / "data").string() + " --screenshot " + shot.string() +
                            " --at 2.9 2>" + errFile.string();
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 4096> buf;
    while (std::fgets(buf.data(), buf.size(), pipe)) out += buf.data();
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("scene SceneStart"), std::string::npos) << out;

    std::stringstream log;
    log << std::ifstream(errFile).rdbuf();
    const std::string text = log.str();
    std::size_t at = 0;
    for (const char* step : {"stored player data created", "dependency check started", "remote settings created",
                             "advertising manager", "notification manager", "store products registered", "language",
                             "Scene {Splash: Splash}", "logo", "loading bar"}) {
        const std::size_t found = text.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << text;
        at = found;
    }

    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    const auto pixel = [&](int x, int y) {
        const auto* p = static_cast<const std::uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // The bar spans x 100..620 at y 1000 (screen pixels, y down); at 2.9 s it is about
    // two thirds full: gold on the left, the empty track on the right.
    const auto left = pixel(130, 1000), right = pixel(600, 1000);
    EXPECT_TRUE(left[0] > 200 && left[1] > 150 && left[2] < 100) << left[0] << "," << left[1] << "," << left[2];
    EXPECT_TRUE(right[0] < 100 && right[1] < 100) << right[0] << "," << right[1] << "," << right[2];
    SDL_FreeSurface(picture);
    fs::remove_all(dir);
}

}  // namespace
