/*
 * Connects board code to the engine's sprite, template and audio tables, turning a failed lookup
 * into null, false or no action. The two sprite setters share one lookup and differ in what a miss
 * does to the renderer. Sounds found by name end in the same call as sounds already held as clips.
 */
#include "board/BoardLooks.h"

#include "board/PuzzleManager.h"
#include "core/FxManager.h"
#include "engine/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/StockSprites.h"

namespace board {

engine::SpriteRef FindSprite(engine::Engine& engine, const std::string& name) {
    engine::SpriteTable& table = engine::Graphics::Of(engine).sprites();
    return table.Contains(name) ? table.Find(name) : nullptr;
}

bool HasSprite(engine::Engine& engine, const std::string& name) {
    return engine::Graphics::Of(engine).sprites().Contains(name);
}

void ShowSprite(engine::SpriteRenderer* renderer, const std::string& name) {
    if (renderer) renderer->sprite = FindSprite(renderer->engine(), name);
}

bool ShowSpriteIfFound(engine::SpriteRenderer* renderer, const std::string& name) {
    if (!renderer) return false;
    engine::SpriteRef s = FindSprite(renderer->engine(), name);
    if (!s) return false;
    renderer->sprite = std::move(s);
    return true;
}

std::string FormatName(const std::string& format, int value) {
    std::string out = format;
    const std::string number = std::to_string(value);
    // The search resumes after the inserted digits, so each {0} is replaced once:
    // Fx/BlockBreak_{0} with 3 becomes Fx/BlockBreak_3.
    for (auto at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at + number.size()))
        out.replace(at, 3, number);
    return out;
}

engine::Color BlockColor(int index) {
    // The -1 of a colourless piece fails the range test and gives white without reading the stock
    // table.
    return index >= 0 && index < engine::kStockPieceColours ? engine::StockPieceColour(index) : engine::Color::White();
}

int BlockColorCount() { return engine::kStockPieceColours; }

engine::GameObject* SpawnEffect(engine::Engine& engine, const std::string& name, engine::GameObject* parent,
                                engine::Vec3 localPosition) {
    if (PuzzleManager::s_isNoParticle || name.empty() || !engine.FindTemplate(name)) return nullptr;
    // A null parent is accepted and passed on; only one that is given but no longer alive stops
    // the effect.
    if (parent && !parent->IsAlive()) return nullptr;
    engine::GameObject* go = engine.Instantiate(name, parent);
    if (!go) return nullptr;
    // Set once the copy exists, so position and scale replace whatever the template had.
    go->transform().SetLocalPosition(localPosition);
    go->transform().SetLocalScale({1, 1, 1});
    return go;
}

void PlayFx(const engine::ClipRef& clip, float volume, float delay) {
    if (core::FxManager* fx = core::FxManager::Instance()) fx->PlayFx(clip, volume, delay);
}

void PlayFxNamed(engine::Engine& engine, const std::string& clipName, float volume, float delay) {
    if (clipName.empty()) return;
    if (engine::ClipRef clip = engine.audio().Clip(clipName)) PlayFx(clip, volume, delay);
}

}  // namespace board
