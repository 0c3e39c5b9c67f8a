/*
 * Builds the effect objects of the special pieces in code and gives the board their names.
 * RegisterSpecialTemplates hands the engine pairs of a name and a builder function, and
 * UseSpecialTemplates writes the same names into the board's settings, so a name must be changed
 * in both. Beams and bursts are made of child parts that fade by themselves, and their roots are
 * removed on a timer. The star trail and the mission icon have no timer here, so whoever creates
 * them must also remove them.
 */
#include "specials/SpecialTemplates.h"

#include <algorithm>
#include <string>

#include "board/Block.h"
#include "board/BoardLooks.h"
#include "board/PuzzleManager.h"
#include "engine/Engine.h"
#include "engine/TransformTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Fades.h"

namespace board {

using engine::GameObject;
using engine::SpriteRenderer;

namespace {

// Above the ordinary effects of the pieces; the mission icon is drawn 10 higher still.
constexpr int kSpecialFxOrder = Block::kEffectOrder + 5;

// Gone after `seconds`; no random draw, so effects never change the game's draws.
void Expire(GameObject& go, float seconds) {
    // The weak handle and the tie to the object's life let it be destroyed earlier by someone else
    // without a second destroy.
    engine::Weak<GameObject> weak = &go;
    go.engine()
        .tweens()
        .DelayedCall(seconds,
                     [weak] {
                         if (GameObject* g = weak.Get()) g->engine().Destroy(g);
                     })
        .SetTarget(&go, go.Life());
}

// A sprite stretched to w by h world units that fades out over `seconds` and goes.
void Flash(GameObject& go, const std::string& sprite, float w, float h, engine::Color tint, float seconds) {
    auto* r = go.AddComponent<SpriteRenderer>();
    ShowSprite(r, sprite);
    r->sortingOrder = kSpecialFxOrder;
    r->color = tint;
    if (r->sprite) {
        const engine::Vec2 size = r->sprite->WorldSize();
        // A sprite without a size would mean dividing by zero, so the scale then stays as it was.
        // A burst 3.6 wide from a sprite 1.2 wide gets a scale of 3.
        if (size.x > 0 && size.y > 0) go.transform().SetLocalScale({w / size.x, h / size.y, 1});
    }
    engine::FadeTo(*r, 0.f, seconds).SetEase(engine::tween::Ease::InQuad);
    // The fade and the removal last equally long, so the object goes when it has become invisible.
    Expire(go, seconds);
}

GameObject* Part(GameObject& root, engine::Vec3 at) {
    GameObject* go = root.engine().CreateObject("Part", &root);
    go->transform().SetLocalPosition(at);
    return go;
}

// A line's effect: beams along its row or column, named "Beam V" or "Beam H"; the
// board sizes and times them to the line when it fires (FitLineEffect). A triple
// line crosses its three lines with three more.
engine::Template Beam(const std::string& name, bool vertical, int count) {
    return {name, [vertical, count](GameObject& root) {
                const float pitch = 0.7f;
                auto beam = [&](bool v, float off, engine::Color tint, float seconds) {
                    // Parallel beams are set apart across their own direction: vertical ones along
                    // x, horizontal ones along y.
                    GameObject* go = Part(root, v ? engine::Vec3{off, 0, 0} : engine::Vec3{0, off, 0});
                    go->SetName(v ? "Beam V" : "Beam H");
                    Flash(*go, "ui_white", v ? 0.18f : pitch, v ? pitch : 0.18f, tint, seconds);
                };
                for (int k = 0; k < count; ++k) {
                    // For three lines the offsets are -0.7, 0 and 0.7, which puts the middle one
                    // on the piece.
                    const float off = count == 1 ? 0.f : pitch * static_cast<float>(k - 1);
                    if (count == 1) {
                        // Two halves, one for each way the line travels.
                        beam(vertical, 0, {1, 0.95f, 0.6f, 0.9f}, 0.6f);
                        beam(vertical, 0, {1, 0.95f, 0.6f, 0.9f}, 0.6f);
                    } else {
                        beam(vertical, off, {1, 0.95f, 0.6f, 0.9f}, 0.6f);
                    }
                }
                if (count == 3)
                    for (int k = 0; k < 3; ++k) beam(!vertical, pitch * static_cast<float>(k - 1), {1, 0.85f, 0.4f, 0.7f}, 1.f);
                // The longest beam lasts 1 s, so the root goes only after its parts have faded.
                Expire(root, 1.2f);
            }};
}

engine::Template Burst(const std::string& name, const std::string& sprite, float size, engine::Color tint,
                       float seconds) {
    // On a child: whoever places the effect sets the root's scale to one.
    return {name, [sprite, size, tint, seconds](GameObject& root) {
                Flash(*Part(root, {0, 0, 0}), sprite, size, size, tint, seconds);
                Expire(root, seconds);
            }};
}

}  // namespace

// The spawning code finds these by name only; UseSpecialTemplates has to use the very same
// strings.
void RegisterSpecialTemplates(engine::Engine& e) {
    e.RegisterTemplate(Beam("Fx/LineV", true, 1));
    e.RegisterTemplate(Beam("Fx/LineH", false, 1));
    e.RegisterTemplate(Beam("Fx/LineV3", true, 3));
    e.RegisterTemplate(Beam("Fx/LineH3", false, 3));
    e.RegisterTemplate(Burst("Fx/Bomb", "fx_burst", 3.6f, {1, 0.7f, 0.3f, 1}, 0.45f));
    e.RegisterTemplate(Burst("Fx/BigBomb", "fx_burst", 5.6f, {1, 0.55f, 0.2f, 1}, 0.7f));
    // White is only the starting tint: CheckStar puts the rainbow's colour over it and keeps the
    // alpha of 0.9.
    e.RegisterTemplate(Burst("Fx/Star", "ui_circle", 1.2f, {1, 1, 1, 0.9f}, 1.4f));
    e.RegisterTemplate(Burst("Fx/BigStar", "ui_circle", 3.f, {1, 1, 1, 0.9f}, 1.f));
    e.RegisterTemplate(Burst("Fx/LineEnd", "fx_burst", 0.6f, {1, 1, 0.8f, 1}, 0.3f));
    // Has no sorting order, size or end of its own: StarTrail sets the first two, and destroys the
    // trail when its life is over.
    e.RegisterTemplate({"Fx/StarLine", [](GameObject& root) {
                            auto* r = root.AddComponent<SpriteRenderer>();
                            ShowSprite(r, "ui_white");
                            r->color = {1, 1, 0.85f, 0.9f};
                        }});
    // Only a renderer with its layer set; the picture has to come from the code that creates the
    // icon.
    e.RegisterTemplate({"Board/MissionItem", [](GameObject& root) {
                            root.AddComponent<SpriteRenderer>()->sortingOrder = kSpecialFxOrder + 10;
                        }});
}

// Goes with RegisterSpecialTemplates, which makes these names known to the engine. Giving
// m_starLine a name also makes StarTrail draw bolts, as it skips them while the name is empty.
void UseSpecialTemplates(PuzzleManager& board) {
    board.m_prefabLineV = "Fx/LineV";
    board.m_prefabLineH = "Fx/LineH";
    board.m_prefabLineV3 = "Fx/LineV3";
    board.m_prefabLineH3 = "Fx/LineH3";
    board.m_prefabBomb = "Fx/Bomb";
    board.m_prefabBigBomb = "Fx/BigBomb";
    board.m_prefabStar = "Fx/Star";
    board.m_prefabBigStar = "Fx/BigStar";
    board.m_prefabLineEndEffect = "Fx/LineEnd";
    board.m_starLine = "Fx/StarLine";
    board.m_missionItem = "Board/MissionItem";
}

}  // namespace board
