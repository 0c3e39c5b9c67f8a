// Piece obstacles that change between hits: time bombs counting down, openable and
// crown boxes opening and closing, colour-changing covers recolouring their piece.
#include <algorithm>

#include "board/Block.h"
#include "board/BoardLooks.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "engine/TransformTweens.h"
#include "specials/LayerObjects.h"
#include "engine/ui/Fades.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "specials/TimeBomb.h"

namespace board {

using engine::GameObject;
using engine::SpriteRenderer;
using engine::Weak;

namespace {

// Gives null for no overlay and for an overlay without a counter, so callers test one result for
// both.
specials::TimeBomb* CounterOf(GameObject* overlay) {
    return overlay ? overlay->GetComponent<specials::TimeBomb>() : nullptr;
}

}  // namespace

// Redraws the number and nothing else: m_timeCount is neither lowered nor checked for running out
// here, which is SetTimer's part.
void Block::SetTimeCount() {
    if (auto* counter = CounterOf(m_obstacleObjc.Get())) counter->SetText(FormatName("{0}", m_obstacle.m_timeCount));
}

void Block::SetTimer(GameObject* particleParent) {
    GameObject* overlay = m_obstacleObjc.Get();
    auto* counter = CounterOf(overlay);
    if (!counter) return;
    // A count of 0 is still shown as a number; the bomb runs out at -1. A count of 1 therefore
    // shows 1, then 0, and ends on the next step down.
    if (m_obstacle.m_timeCount < 0) {
        // The burst comes first because TimeOverParticle does nothing once m_isInit is cleared
        // below.
        TimeOverParticle(particleParent);
        // A bomb that names no colour gives back one of the level's: colour -1 would
        // leave a piece that no group takes and no rule clears.
        int colour = m_obstacle.m_blockIndex;
        if (colour < 0) colour = PuzzleManager::MissionRules().GetRandomBlockNum();
        if (colour < 0) colour = 0;
        SetColor(colour);
        m_obstacle.m_isInit = false;
        engine().DestroyImmediate(overlay);
        m_obstacleObjc.Reset();
        return;
    }
    counter->SetText(FormatName("{0}", m_obstacle.m_timeCount));
}

void Block::TimeOverParticle(GameObject* particleParent) {
    // Entry 0 is the burst for a bomb broken by hits and the last entry is the overlay template,
    // so entry 1 is a burst of its own only in a list of three or more.
    if (!m_obstacle.m_isInit || !m_obstacle.m_isTimer || m_obstacle.m_parBreaks.size() <= 2) return;
    SpawnEffect(engine(), m_obstacle.m_parBreaks[1], particleParent, transform().localPosition());
}

void Block::CloseOpenableBox() {
    if (!m_obstacle.m_isInit || !m_obstacle.m_isOpenableBox) return;
    m_obstacle.m_isOpen = false;
    m_obstacle.m_isOpenBreakable = false;
    // Two points make the next hit open the box, at 1 left, and the one after it break the box, at
    // 0.
    m_obstacleHp = 2;
    const auto& looks = m_obstacle.m_sprites;
    if (!looks.empty()) {
        // The closed look is entry 1, or entry 0 when the list has just one.
        if (SpriteRenderer* body = m_renderer.Get()) ShowSprite(body, looks[std::min<std::size_t>(looks.size() - 1, 1)]);
        layer::PlayState(m_obstacleObjc.Get(), "CloseCap");
    }
    // The counterpart of the opening in BreakBlockObstacle: entry 1 plays the closing while the
    // body is hidden for a second.
    if (m_obstacle.m_parBreaks.size() >= 3) {
        layer::Child(engine(), m_obstacle.m_parBreaks[1], gameObject());
        if (SpriteRenderer* body = m_renderer.Get()) {
            body->SetEnabled(false);
            Weak<SpriteRenderer> weak = body;
            After(1.f, [weak] {
                if (SpriteRenderer* r = weak.Get()) r->SetEnabled(true);
            });
        }
        if (SpriteRenderer* blend = m_blend.Get()) {
            blend->SetEnabled(false);
            // The glow started by the opening loops for ever, so it has to be killed here. It is
            // stopped where it is, without being run to an end.
            engine().tweens().Kill(blend, false);
        }
    }
}

void Block::OpenCrownBox() {
    if (!m_obstacle.m_isInit || !m_obstacle.m_isCrownBox) return;
    // The flag is kept besides the animation because a copied piece makes its crown from it.
    m_obstacle.m_isOpen = true;
    layer::PlayState(m_crownBoxObjc.Get(), "CrownBoxOpen");
}

void Block::CloseCrownBox() {
    if (!m_obstacle.m_isInit || !m_obstacle.m_isCrownBox) return;
    m_obstacle.m_isOpen = false;
    layer::PlayState(m_crownBoxObjc.Get(), "CrownBoxClose");
}

// Gives the piece a new colour. The index changes at once, so the rules see the new colour
// straight away, while the pictures follow after a 0.1 second fade. The two steps below, one for
// the body and one for the top, finish the change with or without a fade.
void Block::ChangeBlock(int index) {
    m_isChanged = false;
    // The animator stays off until the punch at the end of bodyDone completes, so bodyDone has to
    // run on every path.
    if (engine::Animator* animator = m_animator.Get()) animator->SetEnabled(false);
    m_blockIndex = index;
    m_isColourDrawn = false;
    const engine::SpriteRef body = FindSprite(engine(), FormatName("block_{0}", index));
    const engine::SpriteRef topLook = FindSprite(engine(), FormatName("block_{0}_top", index));
    Weak<Block> self = this;

    auto bodyDone = [self, index, body] {
        Block* b = self.Get();
        if (!b) return;
        if (SpriteRenderer* r = b->m_renderer.Get()) r->sprite = body;
        b->m_blockType = BlockType::None;
        const auto& L = b->m_obstacle;
        if (!L.m_parBreaks.empty())
            if (GameObject* fx = layer::Child(b->engine(), L.m_parBreaks[0], b->gameObject()))
                if (auto* r = fx->GetComponentInChildren<SpriteRenderer>()) r->color = BlockColor(index);
        // The cover's looks are listed by colour, so it is redrawn to match the piece. A colour
        // beyond the list leaves it as it is.
        if (index >= 0 && static_cast<std::size_t>(index) < L.m_overSprites.size())
            if (GameObject* overlay = b->m_obstacleObjc.Get())
                ShowSprite(overlay->GetComponent<SpriteRenderer>(), L.m_overSprites[static_cast<std::size_t>(index)]);
        // Finishes a tween still running on the piece, so the punch starts from its resting scale.
        b->engine().tweens().Kill(&b->transform(), true);
        engine::DOPunchScale(b->gameObject()->transform(), {0.2f, 0.2f, 0}, 0.1f, 2, 1).OnComplete([self] {
            if (Block* bb = self.Get())
                if (engine::Animator* a = bb->m_animator.Get()) a->SetEnabled(true);
        });
    };
    auto topDone = [self, topLook] {
        Block* b = self.Get();
        if (!b) return;
        if (SpriteRenderer* top = b->m_top.Get()) {
            top->color = engine::Color::White();
            top->SetEnabled(true);
            // If no top sprite was found for this colour, the old one stays.
            if (topLook) top->sprite = topLook;
        }
    };

    // The new look fades in over the old one, then replaces it.
    GameObject* bodyFade = layer::Child(engine(), "Block-Change", gameObject());
    if (SpriteRenderer* r = bodyFade ? bodyFade->GetComponent<SpriteRenderer>() : nullptr) {
        r->sprite = body;
        r->SetAlpha(0);
        Weak<GameObject> fade = bodyFade;
        engine::FadeTo(*r, 1.f, 0.1f).OnComplete([bodyDone, fade] {
            // The body takes the new look before the fade object goes, so the old look does not
            // show in between.
            bodyDone();
            if (GameObject* go = fade.Get()) go->engine().DestroyImmediate(go);
        });
    } else {
        // A template without a renderer cannot fade, so its object is removed before the change is
        // made directly.
        if (bodyFade) engine().DestroyImmediate(bodyFade);
        bodyDone();  // without the fade template the colour still changes
    }
    SpriteRenderer* top = m_top.Get();
    GameObject* topFade = top ? layer::Child(engine(), "Top-Change", top->gameObject()) : nullptr;
    if (SpriteRenderer* r = topFade ? topFade->GetComponent<SpriteRenderer>() : nullptr) {
        r->sprite = topLook;
        r->SetAlpha(0);
        Weak<GameObject> fade = topFade;
        engine::FadeTo(*r, 1.f, 0.1f).OnComplete([topDone, fade] {
            topDone();
            if (GameObject* go = fade.Get()) go->engine().DestroyImmediate(go);
        });
    } else {
        if (topFade) engine().DestroyImmediate(topFade);
        // A piece without a top renderer has nothing to finish here.
        if (top) topDone();
    }
}

void Block::DeleteChangeBlockObs() {
    GameObject* overlay = m_obstacleObjc.Get();
    if (!overlay) return;
    // Clearing the flag makes the piece an ordinary one that keeps its colour. Without an overlay
    // the method returns earlier and the layer stays.
    m_obstacle.m_isInit = false;
    engine().DestroyImmediate(overlay);
    m_obstacleObjc.Reset();
}

}  // namespace board
