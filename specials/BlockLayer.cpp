// The obstacle layer of a piece: putting a layer on, carrying it over when a piece is
// copied, spreading it, and one hit on it, with what each kind shows meanwhile.
#include <algorithm>

#include "board/Block.h"
#include "board/BoardLooks.h"
#include "engine/TransformTweens.h"
#include "specials/LayerObjects.h"
#include "engine/ui/Fades.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "specials/BigBoxObjects.h"
#include "specials/TimeBomb.h"

namespace board {

using engine::Color;
using engine::GameObject;
using engine::SpriteRenderer;
using engine::Weak;
using specials::BlockObstacle;

namespace {

// Accepts null, so callers can pass a weak reference's Get() without testing it.
void Show(SpriteRenderer* r, bool shown) {
    if (r) r->SetEnabled(shown);
}

SpriteRenderer* RendererOf(GameObject* go) { return go ? go->GetComponent<SpriteRenderer>() : nullptr; }

// The overlay template's first child carries the top look.
SpriteRenderer* TopOf(GameObject* overlay) {
    if (!overlay || overlay->transform().childCount() == 0) return nullptr;
    return overlay->transform().GetChild(0)->gameObject().GetComponent<SpriteRenderer>();
}

// The blink of id 413: the copy pulses between alpha 0 and 0.5, for ever.
void Pulse(SpriteRenderer* blend, const engine::SpriteRef& sprite) {
    if (!blend) return;
    blend->SetEnabled(true);
    blend->sprite = sprite;
    blend->color = {1, 1, 1, 0};
    engine::FadeTo(*blend, 0.5f, 1.f).SetLoops(-1, engine::tween::LoopType::Yoyo);
}

// Does not check the index: callers test the size of m_parBreaks first.
const std::string& EffectAt(const BlockObstacle& l, std::size_t i) { return l.m_parBreaks[i]; }

}  // namespace

void Block::MakeCap() {
    // The cap of a fixed openable box is the last break effect, over the piece.
    if (m_obstacle.m_parBreaks.empty()) return;
    // The cap becomes the piece's overlay, so the later steps find it through m_obstacleObjc: the
    // opening hit and CloseOpenableBox play its states, and the hit that reaches 0 destroys it.
    if (GameObject* cap = layer::Child(engine(), m_obstacle.m_parBreaks.back(), gameObject())) m_obstacleObjc = cap;
}

// A timer's last break effect is its overlay template, not a burst. The entries before it are the
// bursts for breaking (0) and for running out of time (1).
void Block::MakeTimerOverlay() {
    if (m_obstacle.m_parBreaks.empty()) return;
    GameObject* overlay = layer::Child(engine(), m_obstacle.m_parBreaks.back(), gameObject());
    if (!overlay) return;
    m_obstacleObjc = overlay;
    if (auto* counter = overlay->GetComponent<specials::TimeBomb>())
        counter->SetText(FormatName("{0}", m_obstacle.m_timeCount));
}

void Block::MakeCrownObject() {
    // Entry 0 is the burst shown when the box breaks and entry 1 is the crown, so a list with
    // fewer than two entries has no crown to make.
    if (!m_obstacle.m_isCrownBox || m_obstacle.m_parBreaks.size() < 2) return;
    if (GameObject* crown = layer::Child(engine(), EffectAt(m_obstacle, 1), gameObject())) {
        m_crownBoxObjc = crown;
        // These are the states for a crown that has just been made. OpenCrownBox and CloseCrownBox
        // play CrownBoxOpen and CrownBoxClose instead when the state changes.
        layer::PlayState(crown, m_obstacle.m_isOpen ? "CrownBoxOpened" : "CrownBoxClosed");
    }
}

// ------------------------------------------------------------------ putting a layer on

void Block::SetObstacle(const BlockObstacle* obstacle, const std::string& blockObjc, bool isMainBlock,
                        const std::vector<BaseTile>* blockPos, bool doScale, int mapIndex) {
    (void)mapIndex;  // the footprint is placed through the piece's own parent, on any map
    // The layer's data is stored first, then one of three pictures is made: a single overlay over
    // a footprint, a new look for the piece's own body, or an overlay on this piece alone. A null
    // obstacle leaves the piece as it was.
    if (!obstacle) return;
    BlockObstacle& L = m_obstacle;
    // Set by hand because Copy keeps the target's own flag. Without it BreakBlockObstacle would
    // ignore every hit on the new layer.
    L.m_isInit = true;
    m_isColourDrawn = false;
    L.Copy(*obstacle);
    // A crown box starts with one hit point, whatever its entry says.
    m_obstacleHp = L.m_isCrownBox ? 1 : L.m_obstacleHp;
    if (L.m_isFixed) m_isFixed = true;
    if (L.m_isBigBlock) Show(m_top.Get(), false);
    if (!isMainBlock) return;

    // An entry with 5 hit points and colour 2 leaves the piece 3. Only the piece's counter is
    // lowered; L.m_obstacleHp keeps the 5.
    if (specials::TakesColourOffHp(L.m_obstacleId)) m_obstacleHp -= L.m_blockIndex;
    if (L.m_isOpenableBox && L.m_isFixed) MakeCap();
    if (L.m_isTimer) MakeTimerOverlay();

    if (blockPos && !blockPos->empty()) {
        // One overlay at the centre of the footprint; the other cells' pieces carry
        // the layer without a picture.
        Vec3 sum{};
        PuzzleManager* board = PuzzleManager::Instance();
        // The overlay goes to the mean of the cell positions: cells at x 0 and x 1 put it at 0.5.
        // Without a board each cell counts as zero, which puts the overlay at the parent's origin.
        for (const BaseTile& cell : *blockPos) sum += board ? board->ExchangePos(cell.m_pos) : Vec3{};
        Vec3 centre = sum / static_cast<float>(blockPos->size());
        centre.z = 0;
        const engine::Transform* parent = transform().parent();
        GameObject* overlay = engine().Instantiate(blockObjc, gameObject());
        if (!overlay) return;
        overlay->transform().SetLocalScale({1, 1, 1});
        // The centre is in the parent's space while SetPosition takes a world position, so it is
        // converted first. A piece without a parent uses it as it is.
        overlay->transform().SetPosition(parent ? parent->TransformPoint(centre) : centre);
        m_obstacleObjc = overlay;
        if (L.m_isBigBlock && !L.m_bigBoxObject.empty()) {
            if (GameObject* boxObject = layer::Child(engine(), L.m_bigBoxObject, overlay)) {
                m_bigBoxObjc = boxObject;
                // The controller gets the piece's counter after the colour was taken off, so its
                // slots or gauge match the hits that are really left.
                if (auto* box = boxObject->GetComponent<specials::BigBoxObjects>()) box->Init(m_obstacleHp, L.m_blockIndex);
            }
        }
        if (const std::string* look = LastLook(L.m_sprites)) ShowSprite(RendererOf(overlay), *look);
        if (SpriteRenderer* top = TopOf(overlay); top && !L.m_tops.empty()) {
            ShowSprite(top, L.m_tops.back());
            top->gameObject()->transform().SetLocalPosition({0, 0.77f, 0});
        }
        return;
    }

    if (!L.m_isOverImage) {
        ShowBodyLayer(false);
        SpriteRenderer* body = m_renderer.Get();
        // The pulsing copies take the sprites the body and top show now, so this has to come after
        // ShowBodyLayer has put the obstacle's looks on them.
        if (body && L.m_obstacleId == specials::kBlinkingBodyId) {
            Pulse(m_blend.Get(), body->sprite);
            if (!L.m_tops.empty()) Pulse(m_topBlend.Get(), m_top ? m_top->sprite : nullptr);
        }
        return;
    }
    // With no template name the layer still counts and takes hits, but nothing is drawn for it.
    if (blockObjc.empty()) return;
    ShowOverlayLayer(blockObjc, doScale);
}

// The body look of a fresh layer: the piece becomes the obstacle and loses its colour.
void Block::ShowBodyLayer(bool) {
    BlockObstacle& L = m_obstacle;
    Show(m_pattern.Get(), false);
    Show(m_top.Get(), false);
    // This is the piece's own colour. The layer's colour in m_obstacle.m_blockIndex is a separate
    // value and stays.
    m_blockIndex = -1;
    SpriteRenderer* body = m_renderer.Get();
    if (!body) return;
    // The look of the hit points it comes with: an entry that starts below the top
    // of its id's looks (a key bag with one hit point) shows so.
    if (const std::string* look = LookByHp(L.m_sprites, L.m_obstacleHp)) ShowSprite(body, *look);
    // The top was hidden above and comes back only for a layer that has top looks. White removes
    // any tint left from the piece's earlier look.
    if (SpriteRenderer* top = m_top.Get(); top && !L.m_tops.empty()) {
        top->SetEnabled(true);
        top->color = Color::White();
        ShowSprite(top, L.m_tops.back());
    }
    // The pattern starts white because a fresh colour block shows no bound colour yet;
    // BreakBlockObstacle tints it when a hit gives it one.
    if (L.m_isColorBlock)
        if (SpriteRenderer* pattern = m_pattern.Get()) {
            pattern->SetEnabled(true);
            pattern->color = Color::White();
            pattern->sortingOrder = 99;
            ShowSpriteIfFound(pattern, "dice in color");
        }
    MakeCrownObject();
}

void Block::ShowOverlayLayer(const std::string& blockObjc, bool doScale) {
    BlockObstacle& L = m_obstacle;
    GameObject* overlay = layer::Child(engine(), blockObjc, gameObject());
    if (!overlay) return;
    m_obstacleObjc = overlay;
    SpriteRenderer* look = RendererOf(overlay);
    if (look) look->sortingOrder = kOverlayOrder;
    // A colour-changing cover picks its look by the piece's colour: colour 2 takes entry 2. This
    // has to be read before the body step below, which may set m_blockIndex to -1. A colour
    // outside the list falls back to the last look.
    if (L.m_isChangeBlock && m_blockIndex >= 0 && static_cast<std::size_t>(m_blockIndex) < L.m_overSprites.size())
        ShowSprite(look, L.m_overSprites[static_cast<std::size_t>(m_blockIndex)]);
    else if (const std::string* last = LastLook(L.m_overSprites))
        ShowSprite(look, *last);
    if (SpriteRenderer* body = m_renderer.Get(); body && !L.m_sprites.empty()) {
        m_blockIndex = -1;
        ShowSprite(body, L.m_sprites.back());
    }
    if (SpriteRenderer* top = TopOf(overlay)) {
        // Without top looks the child is switched off, or the template's own picture would stay
        // visible over the cover.
        if (L.m_tops.empty())
            top->SetEnabled(false);
        else
            ShowSprite(top, L.m_tops.back());
    }
    if (L.m_obstacleId == specials::kTimeBombCoverId && doScale && look) {
        // Only this id fades in, and only when doScale is set: it starts invisible, waits 0.1
        // seconds and takes 0.2 more to appear.
        look->SetAlpha(0);
        engine::FadeTo(*look, 1.f, 0.2f).SetDelay(0.1f);
    }
}

// ------------------------------------------------------------------ copying a piece

void Block::CopyBlock(const Block& block, const std::string& blockObjc) {
    SetColor(block.m_blockIndex);
    m_blockType = block.m_blockType;
    // A star carries its colour in m_starIndex, so the index set by SetColor is replaced once the
    // type is known.
    if (m_blockType == BlockType::Star) m_blockIndex = block.m_starIndex;
    ChangeItemImage(false, nullptr);

    BlockObstacle& L = m_obstacle;
    // Copy leaves out the present flag, the open-breakable state and the timer count, so these are
    // carried over one by one. The flag is copied even when false, which removes the layer mark
    // from a piece that had one.
    L.m_isInit = block.m_obstacle.m_isInit;
    L.Copy(block.m_obstacle);
    L.m_isOpenBreakable = block.m_obstacle.m_isOpenBreakable;
    // The count comes from the piece, not from the definition: a layer of 3 that was hit once is
    // copied with 2.
    m_obstacleHp = block.m_obstacleHp;
    if (!L.m_isInit) return;
    m_isColourDrawn = block.m_isColourDrawn;
    L.m_timeCount = block.m_obstacle.m_timeCount;
    if (L.m_isFixed) m_isFixed = true;

    if (L.m_isOpenableBox && L.m_isFixed) {
        MakeCap();
        // MakeCap has just made a new cap, so the opened state must be played on it again to match
        // the source.
        if (block.m_obstacle.m_isOpen && block.m_obstacle.m_isOpenBreakable) layer::PlayState(m_obstacleObjc.Get(), "OpenCap");
    }
    // A torch at 0 hit points keeps its layer and has entry 0 attached by its last hit. The copy
    // needs the same child to look alike.
    if (L.m_isTorch && m_obstacleHp == 0 && !L.m_parBreaks.empty()) layer::Child(engine(), EffectAt(L, 0), gameObject());
    // The overlay's text is written from m_timeCount while it is made, so the count has to be
    // copied before this.
    if (L.m_isTimer) MakeTimerOverlay();

    if (!L.m_isOverImage) {
        Show(m_pattern.Get(), false);
        Show(m_top.Get(), false);
        if (m_obstacleHp < 1) m_obstacleHp = 0;
        SpriteRenderer* body = m_renderer.Get();
        if (!body) return;
        // A colour block's look depends on the colour it bound, not on its hit points, so the
        // sprites are taken from the source piece as they are now.
        if (L.m_isColorBlock) {
            const SpriteRenderer* srcPattern = block.m_pattern.Get();
            const SpriteRenderer* srcTop = block.m_top.Get();
            const SpriteRenderer* srcBody = block.m_renderer.Get();
            if (SpriteRenderer* pattern = m_pattern.Get()) {
                pattern->SetEnabled(true);
                pattern->sortingOrder = 99;
                pattern->sprite = srcPattern ? srcPattern->sprite : nullptr;
                // A bound colour is read from the table, because the source's pattern may still be
                // part way through the 0.3 second tint of its last hit.
                pattern->color = L.m_blockIndex >= 0 ? BlockColor(L.m_blockIndex)
                                                     : (srcPattern ? srcPattern->color : Color::White());
            }
            if (SpriteRenderer* top = m_top.Get()) top->sprite = srcTop ? srcTop->sprite : nullptr;
            body->sprite = srcBody ? srcBody->sprite : nullptr;
            return;
        }
        // A layer without body looks stops here, before the piece's colour is cleared.
        if (L.m_sprites.empty()) return;
        m_blockIndex = -1;
        ShowSprite(body, *LookByHp(L.m_sprites, m_obstacleHp));
        if (SpriteRenderer* top = m_top.Get()) {
            top->SetEnabled(true);
            top->color = Color::White();
            if (const std::string* t = LookByHp(L.m_tops, m_obstacleHp)) ShowSprite(top, *t);
        }
        // Copy has already brought over m_isOpen, so the new crown starts open or closed like the
        // source's.
        MakeCrownObject();
        return;
    }
    if (blockObjc.empty()) return;
    GameObject* overlay = layer::Child(engine(), blockObjc, gameObject());
    if (!overlay) return;
    m_obstacleObjc = overlay;
    if (m_obstacleHp < 1) m_obstacleHp = 0;
    SpriteRenderer* look = RendererOf(overlay);
    if (look) look->sortingOrder = kOverlayOrder;
    if (const std::string* s = LookByHp(L.m_overSprites, m_obstacleHp)) ShowSprite(look, *s);
    if (SpriteRenderer* top = TopOf(overlay); top && !L.m_tops.empty()) ShowSprite(top, *LookByHp(L.m_tops, m_obstacleHp));
    if (SpriteRenderer* body = m_renderer.Get(); body && !L.m_sprites.empty()) {
        m_blockIndex = -1;
        ShowSprite(body, *LookByHp(L.m_sprites, m_obstacleHp));
    }
}

// ------------------------------------------------------------------ spreading

void Block::SpreadBlock(const BlockObstacle& obstacle, const std::string& blockObjc, int hp) {
    // The layer as it reaches a further piece. Unlike SetObstacle, the hit points come from the
    // caller, so the new layer can start with fewer than its entry gives and shows the look for
    // that number.
    BlockObstacle& L = m_obstacle;
    L.m_isInit = true;
    L.Copy(obstacle);
    m_obstacleHp = hp;
    if (L.m_isFixed) m_isFixed = true;

    if (!L.m_isOverImage) {
        if (m_obstacleHp <= 0) m_obstacleHp = 0;
        SpriteRenderer* body = m_renderer.Get();
        if (!body || L.m_sprites.empty()) return;
        // The piece turns into the obstacle, so its colour, special type and special prefab all
        // go; what is left of a special would otherwise still show or act under the new body.
        m_blockIndex = -1;
        m_blockType = BlockType::None;
        DestroySpecialPrefab();
        body->SetEnabled(true);
        ShowSprite(body, *LookByHp(L.m_sprites, m_obstacleHp));
        // The piece starts at nothing and grows to full size in 0.2 seconds.
        transform().SetLocalScale({0, 0, 0});
        engine::DOScale(gameObject()->transform(), {1, 1, 1}, 0.2f);
        Show(m_pattern.Get(), false);
        Show(m_top.Get(), false);
        if (engine::Animator* animator = m_animator.Get()) animator->SetEnabled(false);
        // Pulse copies the sprite it is given, so it runs after the new look is on the body; the
        // top below follows the same order.
        if (L.m_obstacleId == specials::kBlinkingBodyId) Pulse(m_blend.Get(), body->sprite);
        if (SpriteRenderer* top = m_top.Get(); top && !L.m_tops.empty()) {
            top->SetEnabled(true);
            top->color = Color::White();
            ShowSprite(top, *LookByHp(L.m_tops, m_obstacleHp));
            if (L.m_obstacleId == specials::kBlinkingBodyId) Pulse(m_topBlend.Get(), top->sprite);
        }
        return;
    }
    if (blockObjc.empty()) return;
    GameObject* overlay = layer::Child(engine(), blockObjc, gameObject());
    if (!overlay) return;
    m_obstacleObjc = overlay;
    if (m_obstacleHp < 1) m_obstacleHp = 0;
    // The growth from zero belongs to covers with looks of their own. A template without them
    // keeps the size it was made with.
    if (!L.m_overSprites.empty()) {
        SpriteRenderer* look = RendererOf(overlay);
        if (look) look->sortingOrder = kOverlayOrder;
        ShowSprite(look, *LookByHp(L.m_overSprites, m_obstacleHp));
        overlay->transform().SetLocalScale({0, 0, 0});
        engine::DOScale(overlay->transform(), {1, 1, 1}, 0.2f);
        if (SpriteRenderer* top = TopOf(overlay); top && !L.m_tops.empty())
            ShowSprite(top, *LookByHp(L.m_tops, m_obstacleHp));
    }
    // If the layer has body looks too, the piece under the cover changes as well: it loses its
    // colour and the whole piece grows, with the cover as its child.
    if (SpriteRenderer* body = m_renderer.Get(); body && !L.m_sprites.empty()) {
        m_blockIndex = -1;
        ShowSprite(body, *LookByHp(L.m_sprites, m_obstacleHp));
        transform().SetLocalScale({0, 0, 0});
        engine::DOScale(gameObject()->transform(), {1, 1, 1}, 0.2f);
    }
}

// ------------------------------------------------------------------ one hit

void Block::BreakBlockObstacle(int blockIndex, GameObject* particleParent) {
    BlockObstacle& L = m_obstacle;
    // A piece without a layer, or one already at 0, makes no sound and shows no effect. This also
    // keeps a torch at 0 from being hit again.
    if (!L.m_isInit || m_obstacleHp == 0) return;
    PlayFxNamed(engine(), L.m_audioClip, 1, 0);
    const int h = m_obstacleHp;
    m_obstacleHp = std::max(h - 1, 0);
    const int hp = m_obstacleHp;
    const std::size_t n = L.m_parBreaks.size();
    auto& tm = engine().tweens();
    GameObject* overlay = m_obstacleObjc.Get();
    const Vec3 here = transform().localPosition();

    if (n > 0) {
        // Effects are chosen by the hit points left and capped at the last entry. With 3 effects,
        // 5 points left gives entry 2, 1 left gives entry 1, and the final hit gives entry 0.
        const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(hp), n - 1);
        // For these kinds the entries have fixed roles, such as the cap, the crown or the timer
        // overlay, so choosing by hit points could spawn the wrong thing. The torch does choose by
        // hit points, but attaches the result to the piece.
        const bool ownRoles = L.m_isOpenableBox || L.m_isCrownBox || L.m_isKeyBag || L.m_isTorch || L.m_isTimer;
        if (!ownRoles) {
            if (L.m_isBigBlock) {
                GameObject* boxObject = m_bigBoxObjc.Get();
                auto* box = boxObject ? boxObject->GetComponent<specials::BigBoxObjects>() : nullptr;
                // Book and plain boxes burst and shake on each hit. A big bomb is only nudged
                // here; its burst comes from BigBombParticle.
                if (overlay && box && !box->m_isBigBomb) {
                    // The effect is moved to the overlay, which sits at the middle of the
                    // footprint; this piece's own position is just one cell of it.
                    if (GameObject* fx = SpawnEffect(engine(), EffectAt(L, k), particleParent, {}))
                        fx->transform().SetPosition(overlay->transform().position());
                    // Finishes a shake still running, so the overlay is back at rest before the
                    // next one starts. Otherwise quick hits could leave it off its place.
                    tm.Kill(&overlay->transform(), true);
                    engine::DOShakePosition(overlay->transform(), 0.1f, {0.05f, 0.05f, 0}, 10, 90);
                } else if (overlay) {
                    tm.Kill(&overlay->transform(), true);
                    engine::DOPunchPosition(overlay->transform(), {0.05f, 0, 0}, 0.1f, 10, 1);
                }
            } else if (!L.m_isColorBlock) {
                SpawnEffect(engine(), EffectAt(L, k), particleParent, here);
            } else if (L.m_blockIndex >= 0) {
                // The burst has the colour bound before this hit, since the new colour is set
                // further down. An unbound block shows no burst.
                if (GameObject* fx = SpawnEffect(engine(), EffectAt(L, k), particleParent, here))
                    if (auto* r = fx->GetComponentInChildren<SpriteRenderer>()) r->color = BlockColor(L.m_blockIndex);
            }
        } else if (L.m_isTorch) {
            layer::Child(engine(), EffectAt(L, k), gameObject());
        }
    }

    // The look of the hit points left.
    if (L.m_isBigBlock) {
        if (const std::string* look = LookByHp(L.m_sprites, hp)) ShowSprite(RendererOf(overlay), *look);
        return;  // the box keeps its overlay; taking it off is the hit decision's
    }
    if (L.m_isOverImage) {
        if (const std::string* look = LookByHp(L.m_overSprites, hp)) ShowSprite(RendererOf(overlay), *look);
        // The lookup result is used without a null test, so it relies on the check that the list
        // is not empty; the body and top below do the same.
        if (SpriteRenderer* top = TopOf(overlay); top && !L.m_tops.empty()) ShowSprite(top, *LookByHp(L.m_tops, hp));
    } else if (L.m_isColorBlock) {
        int colour = -1;
        if (blockIndex >= 0 && blockIndex < BlockColorCount()) {
            colour = blockIndex;
        } else {
            // The hit has no colour of the table: a colour of the level instead. Every
            // colour of the table may come, the last one too.
            const int drawn = PuzzleManager::MissionRules().GetRandomBlockNum();
            if (drawn >= 0 && drawn < BlockColorCount()) colour = drawn;
        }
        // If neither the hit nor the draw gives a colour of the table, the block keeps the one it
        // had.
        if (colour >= 0) {
            if (SpriteRenderer* pattern = m_pattern.Get()) engine::ColorTo(*pattern, BlockColor(colour), 0.3f);
            L.m_blockIndex = colour;
        }
    } else if (SpriteRenderer* body = m_renderer.Get(); body && !L.m_sprites.empty()) {
        ShowSprite(body, *LookByHp(L.m_sprites, hp));
        if (SpriteRenderer* top = m_top.Get(); top && !L.m_tops.empty()) {
            top->SetEnabled(true);
            top->color = Color::White();
            ShowSprite(top, *LookByHp(L.m_tops, hp));
        }
    }

    if (L.m_isOpenableBox) {
        // Entry 0 is the breaking burst. A single entry is not played, because it can be the cap
        // template that MakeCap uses.
        if (hp == 0 && n > 1) SpawnEffect(engine(), EffectAt(L, 0), particleParent, here);
        if (hp == 1) {
            // One point left means the box has just opened. With three or more entries, entry 2
            // plays the opening while the body is hidden for a second; with fewer, the cap's own
            // animation does it.
            if (n > 2) {
                layer::Child(engine(), EffectAt(L, 2), gameObject());
                if (SpriteRenderer* body = m_renderer.Get()) {
                    body->SetEnabled(false);
                    // The piece can be destroyed within that second, so the delayed step holds the
                    // renderer weakly.
                    Weak<SpriteRenderer> weak = body;
                    After(1.f, [weak] {
                        if (SpriteRenderer* r = weak.Get()) r->SetEnabled(true);
                    });
                }
                // An opened box glows: look 1 pulses over the body up to alpha 0.3, until
                // CloseOpenableBox stops it.
                if (SpriteRenderer* blend = m_blend.Get(); blend && L.m_sprites.size() > 1) {
                    blend->SetEnabled(true);
                    ShowSprite(blend, L.m_sprites[1]);
                    blend->color = {1, 1, 1, 0};
                    engine::FadeTo(*blend, 0.3f, 0.5f).SetLoops(-1, engine::tween::LoopType::Yoyo);
                }
            } else {
                layer::PlayState(overlay, "OpenCap");
            }
        }
    }
    // More than two entries are needed because entry 1 is the time-over burst and the last is the
    // overlay template. With only two, the roles would overlap.
    if (L.m_isTimer && hp == 0 && n > 2) SpawnEffect(engine(), EffectAt(L, 0), particleParent, here);
    if (L.m_isCrownBox && hp < 1 && n > 1) SpawnEffect(engine(), EffectAt(L, 0), particleParent, here);
    if (L.m_isKeyBag && L.m_sprites.size() >= 2) {
        if (engine::Animator* animator = m_animator.Get()) animator->Play("Line B animation");
        if (SpriteRenderer* body = m_renderer.Get()) {
            // A key bag replaces the look chosen above: look 0 for 0.2 seconds, then look 1,
            // whatever hit points are left.
            ShowSprite(body, L.m_sprites[0]);
            Weak<Block> self = this;
            After(0.2f, [self] {
                Block* b = self.Get();
                // The layer may have been replaced during the wait, so the piece is held weakly
                // and its list is measured again before entry 1 is read.
                if (!b || b->m_obstacle.m_sprites.size() < 2) return;
                if (SpriteRenderer* r = b->m_renderer.Get()) ShowSprite(r, b->m_obstacle.m_sprites[1]);
            });
        }
    }
    // The last hit takes the overlay away, except on a torch, which stays. The reference is reset
    // at once so that later calls find no overlay, and the local pointer must not be used after
    // this.
    if (!L.m_isTorch && hp == 0 && overlay) {
        engine().DestroyImmediate(overlay);
        m_obstacleObjc.Reset();
    }
}

void Block::BigBombParticle(GameObject* particleParent) {
    GameObject* overlay = m_obstacleObjc.Get();
    GameObject* boxObject = m_bigBoxObjc.Get();
    auto* box = boxObject ? boxObject->GetComponent<specials::BigBoxObjects>() : nullptr;
    // The overlay gives the place and the controller gives the colour, so this must run while both
    // still exist.
    if (!overlay || !box || m_obstacle.m_parBreaks.empty()) return;
    GameObject* fx = SpawnEffect(engine(), m_obstacle.m_parBreaks.back(), particleParent, {});
    if (!fx) return;
    fx->transform().SetPosition(overlay->transform().position());
    // A bomb that bound no colour keeps the effect's own colours.
    if (box->m_index >= 0)
        if (auto* r = fx->GetComponentInChildren<SpriteRenderer>()) r->color = BlockColor(box->m_index);
}

}  // namespace board
