#pragma once
// "Level": a shipped level (or a level file) played on the board: taps clear groups,
// pieces fall and refill until the board rests. The level flow's screens are not here.
#include <string>

namespace engine {
class Engine;
}

// `level` is a level number ("12" plays Maps/0012) or the path of a level file.
void RegisterLevelScene(engine::Engine& engine, const std::string& level);
