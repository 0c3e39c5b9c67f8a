#pragma once
// How board objects reach the shared tables: sprites by name, effect templates by
// name, the colour of each piece colour, and the sound effects. A name missing from
// its table yields nothing and never stops the operation that asked for it.
#include <string>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/render/Sprite.h"

namespace engine {
class Engine;
class SpriteRenderer;
}  // namespace engine

namespace board {

// The sprite of that name, or null; unknown names are not logged, since the rules
// test for looks that a catalogue may well leave out.
engine::SpriteRef FindSprite(engine::Engine& engine, const std::string& name);
bool HasSprite(engine::Engine& engine, const std::string& name);

// The body rule: the renderer shows the named sprite, or nothing when it is unknown.
void ShowSprite(engine::SpriteRenderer* renderer, const std::string& name);
// The overlay rule: an unknown name keeps the sprite shown before. True when set.
bool ShowSpriteIfFound(engine::SpriteRenderer* renderer, const std::string& name);

// "{0}" in a name format replaced by a number, as the sprite and effect names use it.
std::string FormatName(const std::string& format, int value);

// The colour of a piece colour index; white outside the table.
engine::Color BlockColor(int index);
int BlockColorCount();

// A copy of the named effect template under parent at a local position, scale one;
// null when effects are off, the name is empty or unknown, or the parent is gone.
engine::GameObject* SpawnEffect(engine::Engine& engine, const std::string& name, engine::GameObject* parent,
                                engine::Vec3 localPosition);

// Sound effects through the scene's effect manager; nothing without one.
void PlayFx(const engine::ClipRef& clip, float volume, float delay);
// A catalogue's sound, found by clip name in the engine's audio table.
void PlayFxNamed(engine::Engine& engine, const std::string& clipName, float volume, float delay);

}  // namespace board
