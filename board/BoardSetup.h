#pragma once
// Everything the board adds to an engine: its procedural looks, its object templates
// and sounds, and a ready board manager with its map objects and scene values.
#include <string>

#include "engine/Result.h"

namespace engine {
class Engine;
class GameObject;
class SpriteTable;
}  // namespace engine

namespace board {

class PuzzleManager;

// The looks of pieces, tiles, the frame and every obstacle of the catalogues.
void RegisterPieceLooks(engine::SpriteTable& table);
void RegisterObstacleLooks(engine::SpriteTable& table);
// The templates of tiles, pieces, layer objects, frame pieces, effects and boxes.
void RegisterBoardTemplates(engine::Engine& engine);
void RegisterBoardSounds(engine::Engine& engine);
// Looks, templates and the obstacle sounds, once per engine (the looks take a moment
// to draw); safe to call again.
void RegisterBoard(engine::Engine& engine);

// The board settings the game scene uses ("scene values").
struct BoardSettings {
    int rows = 9;
    int columns = 9;
    float viewSize = 0.7f;
    int mapCount = 4;
    // Distance between map objects, so maps never overlap on screen.
    float mapSpacing = 8.0f;
};

// A board manager under `parent` with its map objects, scene values and the four
// obstacle catalogues loaded from the game's data; registers the templates and sounds
// when missing (not the looks: RegisterBoard does those). Its start step runs on the
// next frame, as for any object built in a scene, and allocates the maps.
engine::Result<PuzzleManager*> BuildBoard(engine::Engine& engine, const BoardSettings& settings = {},
                                          engine::GameObject* parent = nullptr);

}  // namespace board
