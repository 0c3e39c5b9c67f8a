#pragma once
// The effect objects of the special pieces (line beams, bomb bursts, rainbow glows and
// trails) and the flying mission icon, and the board settings that name them.
namespace engine {
class Engine;
}

namespace board {

class PuzzleManager;

void RegisterSpecialTemplates(engine::Engine& engine);
// Names the templates above in the board's settings.
void UseSpecialTemplates(PuzzleManager& board);

}  // namespace board
