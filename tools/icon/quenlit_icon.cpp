// Writes the program's icon as a PNG of the given size, for the install tree's icon
// theme folders: quenlit-icon 48 icons/48x48/quenlit.png. Built and run by the build,
// not installed.
#include <cstdlib>
#include <iostream>
#include <string>

#include "board/GameIcon.h"
#include "engine/render/Offscreen.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: quenlit-icon SIZE FILE.png\n";
        return 2;
    }
    char* end = nullptr;
    const long size = std::strtol(argv[1], &end, 10);
    if (!end || *end || size < 16 || size > 1024) {
        std::cerr << "quenlit-icon: SIZE is a whole number of pixels from 16 to 1024, not '" << argv[1] << "'\n";
        return 2;
    }
    engine::PixelCanvas canvas = board::DrawGameIcon(static_cast<int>(size));
    const int side = canvas.width();
    const engine::Status saved = engine::SavePixelsPng(side, side, canvas.TakePixels(), argv[2]);
    if (!saved) {
        std::cerr << "quenlit-icon: " << saved.error() << "\n";
        return 1;
    }
    return 0;
}
