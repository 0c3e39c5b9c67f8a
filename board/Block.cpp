/*
 * Carries one board piece through its falls, hits, breaks and its change into a special item. A
 * hit enters at DeleteBlock, which collects the facts, has DecideHit judge them, and after the
 * delay lets ApplyHit either wear down the layer on the piece or break the piece through
 * BreakBlock. These paths share marks such as m_isMoving and m_isBreaking, so a mark set at the
 * start of a path has to be cleared when it ends. Delayed steps hold weak references because the
 * piece may go before they run. Steps booked through After are dropped by Reset, while callbacks
 * that others wait on are booked with the engine directly.
 */
#include "board/Block.h"

#include <algorithm>

#include "board/BoardLooks.h"
#include "engine/TransformTweens.h"
#include "engine/ui/Fades.h"
#include "board/ButterFly.h"
#include "board/PuzzleManager.h"
#include "core/FxManager.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "specials/BigBoxObjects.h"

namespace board {

using engine::Color;
using engine::GameObject;
using engine::SpriteRenderer;
using engine::Weak;

namespace {

core::FxManager* Fx() { return core::FxManager::Instance(); }

// Takes the clip as a pointer to member, so a caller can name it before knowing whether a manager
// exists. Without a manager the call is silent.
void PlayClip(engine::ClipRef core::FxManager::*clip, float volume) {
    if (core::FxManager* fx = Fx()) fx->PlayFx(fx->*clip, volume, 0);
}

void WhiteClear(SpriteRenderer* r) {
    if (r) r->color = {1, 1, 1, 0};
}

void Show(SpriteRenderer* r, bool shown) {
    if (r) r->SetEnabled(shown);
}

}  // namespace

// ------------------------------------------------------------------ hit decision

bool TakesRepeatHit(const specials::BlockObstacle* layer, bool hasBox, bool boxIsBook) {
    // Each cell of a big block passes its hit to the anchor, so the anchor takes
    // repeated hits while breaking; a book box counts one slot per break only.
    return layer && layer->m_isBigBlock && !(hasBox && boxIsBook);
}

// Works from the facts alone and changes nothing; the first rule that matches wins, so the order
// counts. Ignored means the piece is already breaking and its marks must be left alone; Spared
// means the hit is over and DeleteBlock clears the marks.
HitOutcome DecideHit(const HitFacts& f) {
    const specials::BlockObstacle* L = f.layer;
    if (f.isBreaking && !TakesRepeatHit(L, f.hasBox, f.boxIsBook)) return HitOutcome::Ignored;
    // A star under a layer is not spared here: the hit goes to the layer and the rules below
    // decide.
    if (f.kind == BlockType::Star && f.checkStar && !L) return HitOutcome::Spared;
    // An escape piece that may leave anywhere leaves when it is hit: spared, its goal
    // could never be reached.
    if (f.kind == BlockType::Escape && !L && !f.escapeAnywhere) return HitOutcome::Spared;
    // Item hits skip these colour and iron tests, so an item can damage a layer that a plain match
    // of the wrong colour cannot.
    if (!f.itemHit && L && L->m_isBreakable) {
        if (f.hasBox && f.boxHolds && !f.boxHolds(f.hitColour)) return HitOutcome::Spared;
        // A layer index of -1 takes any colour. With index 3, a hit of colour 1 is spared and a
        // hit of colour 3 goes on to the next test.
        if (L->m_blockIndex >= 0 && L->m_blockIndex != f.hitColour) return HitOutcome::Spared;
        if (L->m_isIronBox) return HitOutcome::Spared;
    }
    // From here on L is not null, and the rules below read it without asking again.
    if (!L) return HitOutcome::Hit;
    // A layer that takes no hits spares its piece whether it is fixed or not: a hit
    // let through here would leave the piece marked moving and the turn never rests.
    if (!L->m_isBreakable) return HitOutcome::Spared;
    // pieceHp is the piece's m_obstacleHp. A layer with none left takes no more hits, except the
    // one obstacle id that still accepts a hit at zero.
    if (f.pieceHp == 0 && L->m_obstacleId != specials::kColourKeyOpenAtZeroId) return HitOutcome::Spared;
    if (L->m_isCrownBox && !L->m_isOpen) return HitOutcome::Spared;
    return HitOutcome::Hit;
}

// ------------------------------------------------------------------ life

void Block::Awake() { FindParts(); }

// Looks up only what is still unset, so Awake and Init may both call it in either order and parts
// already assigned are kept.
void Block::FindParts() {
    if (!m_renderer) m_renderer = GetComponent<SpriteRenderer>();
    if (!m_animator) m_animator = GetComponent<engine::Animator>();
}

void Block::Init(Vec2 pos) {
    FindParts();
    m_curPos = pos;
    Reset();
}

// Brings a piece back to a blank state for its next use. The booked steps are killed, or an After
// callback from the former use could fire on the new piece.
void Block::Reset() {
    m_blockType = BlockType::None;
    m_willBlockType = BlockType::None;
    m_flyBlockType = BlockType::None;
    m_blockIndex = -1;
    m_isFixed = false;
    ResetData(true);
    m_movePath.clear();
    m_makeItems.clear();
    for (auto& t : m_seqIds) t.Kill(false);
    m_seqIds.clear();
    transform().SetLocalScale({1, 1, 1});
    DestroySpecialPrefab();
}

// Clearing the references matters as much as destroying the objects: DeleteBlock and ApplyHit take
// a live m_bigBoxObjc to mean that the piece still has a box.
void Block::DestroyLayerObjects() {
    for (Weak<GameObject>* o : {&m_obstacleObjc, &m_crownBoxObjc, &m_bigBoxObjc}) {
        if (GameObject* go = o->Get()) engine().DestroyImmediate(go);
        o->Reset();
    }
}

// With true the layer goes as well; ChangeToItem passes false so that a layer survives the change.
// m_isBreaking is not touched here, and a caller that wants m_isMoving or m_isItemBreak set must
// do so afterwards.
void Block::ResetData(bool resetObstacle) {
    m_willBreak = false;
    m_isReadyMakeItem = false;
    m_isNew = false;
    m_isSwap = false;
    m_isMoving = false;
    m_isReadyFirstMove = false;
    m_isReadyMove = false;
    m_isItemBreak = false;
    m_willReverseTile = false;
    m_addDelay = 0;
    m_score = 10;
    if (resetObstacle) {
        m_obstacle.m_isInit = false;
        m_isColourDrawn = false;
        DestroyLayerObjects();
    }
    Show(m_pattern.Get(), false);
    Show(m_top.Get(), false);
}

// Books a step that belongs to the piece: it is tied to the piece's life and Reset kills it. Work
// that must happen even without the piece should go to DelayedCall directly.
engine::tween::Tween Block::After(float delay, Action fn) {
    auto t = engine().tweens().DelayedCall(delay, std::move(fn)).SetTarget(this, Life());
    // Finished handles are swept out on each booking; otherwise the list would grow until the next
    // Reset.
    std::erase_if(m_seqIds, [](const engine::tween::Tween& s) { return !s.IsActive(); });
    m_seqIds.push_back(t);
    return t;
}

// ------------------------------------------------------------------ fall

float Block::MoveNext(const engine::tween::Curve& animCurve, const engine::tween::Curve& endCurve, Vec2 endMovePos,
                      float endMoveTime, float viewSize) {
    // A second call during a fall leaves the running one alone and reports no time.
    if (m_isMoving) return 0;
    m_isMoving = true;
    // A landing bounce still running is relative to the cell the piece left: left to
    // run beside the new fall, it would pull the piece back there after the fall ends.
    m_landBounce.Kill(false);

    // Holds a bare this, which is good enough because it is called either right here or after the
    // completion step has checked its weak reference.
    auto land = [this] {
        m_isMoving = false;
        m_isReadyFirstMove = false;
        m_isReadyMove = false;
        m_addDelay = 0;
        m_isNew = false;
        m_movePath.clear();
    };
    // With no path there is nothing to animate, so the marks are cleared at once and the piece
    // does not stay marked as moving.
    if (m_movePath.empty()) {
        land();
        return 0;
    }

    // The bounce follows the gravity of the last cell on the path. With endMovePos.y at 0.1 and
    // viewSize at 2, Down gives an offset of 0.2 and Up gives -0.2, both with x at 0. Nothing
    // keeps endMovePos as passed, without the scale.
    Vec2 bounce = endMovePos;
    switch (m_movePath.back().m_gravityType) {
        case GravityType::Down: bounce = {0, endMovePos.y * viewSize}; break;
        case GravityType::Up: bounce = {0, -endMovePos.y * viewSize}; break;
        case GravityType::Left: bounce = {endMovePos.x * viewSize, 0}; break;
        case GravityType::Right: bounce = {-endMovePos.x * viewSize, 0}; break;
        case GravityType::Nothing: break;
    }

    auto& tm = engine().tweens();
    auto seq = tm.CreateSequence().SetTarget(this, Life());
    m_seqIds.push_back(seq);
    SpriteRenderer* body = m_renderer.Get();
    if (body && !body->enabled()) {
        // A hidden new piece waits its stagger, then fades in as it starts to fall.
        seq.AppendInterval(m_addDelay);
        Weak<Block> self = this;
        seq.AppendCallback([self] {
            Block* b = self.Get();
            if (!b) return;
            // SetVisible switches the body on but leaves the sprites at alpha 0, which is what
            // gives the fades below a clear start.
            b->SetVisible(true);
            for (auto* r : {b->m_renderer.Get(), b->m_pattern.Get(), b->m_top.Get()})
                if (r) engine::FadeTo(*r, 1.f, 0.15f);
        });
    }
    float total = 0;
    const std::size_t steps = m_movePath.size();
    for (std::size_t j = 0; j < steps; ++j) {
        // A single step takes 0.15 s. On longer paths the steps shorten from 0.12 to 0.09 and then
        // stay at 0.06, so three steps take 0.27 s and four take 0.33 s.
        const float d = steps == 1 ? 0.15f : std::max(0.12f - 0.03f * static_cast<float>(j), 0.06f);
        total += d;
        seq.Append(engine::DOLocalMove(gameObject()->transform(), m_movePath[j].m_pos, d).SetEase(engine::tween::Ease::Linear));
    }
    // The steps are linear and the curve lies over the whole sequence, so the piece speeds up
    // across the full fall instead of once per cell.
    seq.SetEase(animCurve);
    Weak<Block> self = this;
    // The bounce is relative and runs out and back, so it ends on the cell it started from. land()
    // clears m_isMoving while the bounce still runs, which is why the next MoveNext has to kill it
    // first.
    seq.OnComplete([self, bounce, endCurve, endMoveTime, land] {
        Block* b = self.Get();
        if (!b) return;
        b->m_landBounce = engine::DOLocalMove(b->gameObject()->transform(), Vec3{bounce.x, bounce.y, 0}, endMoveTime)
                              .SetRelative()
                              .SetLoops(2, engine::tween::LoopType::Yoyo)
                              .SetEase(endCurve);
        land();
        PlayClip(&core::FxManager::m_endMoveBlock, 0.2f);
    });
    // Fall time alone: neither the stagger of a hidden piece nor the landing bounce is included.
    return total;
}

// ------------------------------------------------------------------ hit

void Block::ClearHitMarks() {
    // Ends a hit that did no damage. If m_isBreaking stayed set, later hits on an ordinary piece
    // would be ignored.
    m_isMoving = false;
    m_isItemBreak = false;
    m_willBreak = false;
    m_isBreaking = false;
    m_isReadyMakeItem = false;
}

// Decides at once and applies after the delay. An Ignored hit runs none of the callbacks, a Spared
// one runs forNoBreak after the delay, and a Hit leaves the callbacks to ApplyHit, which runs only
// if the piece is still there.
HitOutcome Block::DeleteBlock(int blockIndex, float delay, bool checkStar, GameObject* particleParent, Action done,
                              MissionAction checkMission, const ItemTween* itemTween, Action forNoBreak) {
    specials::BigBoxObjects* box = nullptr;
    if (GameObject* go = m_bigBoxObjc.Get()) box = go->GetComponent<specials::BigBoxObjects>();

    HitFacts facts;
    facts.isBreaking = m_isBreaking;
    facts.kind = m_blockType;
    facts.checkStar = checkStar;
    // A layer that is not initialised is passed as null, so DecideHit treats the piece as bare.
    facts.layer = m_obstacle.m_isInit ? &m_obstacle : nullptr;
    facts.pieceHp = m_obstacleHp;
    facts.itemHit = m_isItemBreak;
    facts.hitColour = blockIndex;
    facts.hasBox = box != nullptr;
    facts.boxIsBook = box && box->m_isBook;
    facts.escapeAnywhere = m_isEscapeAnyWhere;
    // The bare box pointer is used only by the DecideHit call below and does not outlive this
    // function.
    if (box) facts.boxHolds = [box](int colour) { return box->IsExistColorIndex(colour); };

    // Has to be tested before m_isBreaking is set on the next line, or a first hit would look like
    // a repeat. Setting it there also makes an ordinary piece ignore a second hit that arrives
    // during the delay.
    if (m_isBreaking && !TakesRepeatHit(facts.layer, facts.hasBox, facts.boxIsBook)) return HitOutcome::Ignored;
    m_isBreaking = true;
    facts.isBreaking = false;  // the repeat test is done; decide the hit itself
    const HitOutcome outcome = DecideHit(facts);

    if (outcome == HitOutcome::Spared) {
        ClearHitMarks();
        // The caller's own step: it runs even if the piece is gone by then.
        if (forNoBreak) engine().tweens().DelayedCall(delay, std::move(forNoBreak));
        return outcome;
    }
    Weak<GameObject> parent = particleParent;
    Weak<Block> self = this;
    // itemTween is captured as a bare pointer, so the caller has to keep it alive until the
    // delayed step has finished with it.
    After(delay, [self, blockIndex, parent, done = std::move(done), checkMission = std::move(checkMission), itemTween,
                  forNoBreak = std::move(forNoBreak)] {
        if (Block* b = self.Get()) b->ApplyHit(blockIndex, parent.Get(), done, checkMission, itemTween, forNoBreak);
    });
    return outcome;
}

void Block::ApplyHit(int blockIndex, GameObject* particleParent, const Action& done, const MissionAction& checkMission,
                     const ItemTween* itemTween, const Action& forNoBreak) {
    // Taken before any callback runs. checkMission may destroy this piece, and after each call no
    // member may be touched until life has been asked.
    const engine::LifeRef life = Life();
    specials::BlockObstacle& L = m_obstacle;

    if (L.m_isInit && !L.m_isBreakable) {
        // The layer changed while the hit waited: spare the piece as the decision would.
        ClearHitMarks();
        if (forNoBreak) forNoBreak();
        return;
    }
    // The layer takes the hit in place of the piece. A cover marked m_isChangeBlock is the
    // exception and goes on to the plain break below.
    if (L.m_isInit && !L.m_isChangeBlock) {
        BreakBlockObstacle(blockIndex, particleParent);
        // Read after BreakBlockObstacle. With m_missionCount at 2, a layer with 2 hits left
        // reports nothing and one with 1 left reports its id.
        if (m_obstacleHp < L.m_missionCount && checkMission) {
            checkMission(L.m_obstacleId);
            if (!life.Alive()) return;
        }
        if (GameObject* boxObject = m_bigBoxObjc.Get()) {
            if (auto* box = boxObject->GetComponent<specials::BigBoxObjects>()) {
                // An item has no colour to match, so a book gives up its first colour still
                // present, and other boxes give up the entry at their own index. With colours 2
                // and 4 and 2 already gone, a book loses 4; with none left it is passed -1.
                if (m_isItemBreak) {
                    if (box->m_isBook) {
                        int first = -1;
                        for (int colour : box->m_colorIndexes)
                            if (box->IsExistColorIndex(colour)) {
                                first = colour;
                                break;
                            }
                        box->RemoveObject(first);
                    } else {
                        box->RemoveObject(box->m_index);
                    }
                } else if (box->IsExistColorIndex(blockIndex)) {
                    box->RemoveObject(blockIndex);
                }
            }
        }
        // The piece stays on the board after a layer hit, so its marks are cleared here to let the
        // next hit count.
        m_isMoving = false;
        m_willBreak = false;
        m_isBreaking = false;
        m_isReadyMakeItem = false;
        // A type that was changed for the time being goes back to the original one, so the piece
        // comes out of the hit as it was before.
        if (m_isChangedBlockType) {
            m_blockType = m_originBlockType;
            m_flyBlockType = BlockType::None;
            m_isChangedBlockType = false;
        }
        if (L.m_isTorch) return;
        // At zero, a cover drawn over the piece comes off and frees the piece, and done is not
        // called because nothing was removed from the cell. For other layers done reports the end.
        if (m_obstacleHp == 0) {
            if (L.m_isOverImage) {
                L.m_isInit = false;
                m_isFixed = false;
            } else if (done) {
                done();
            }
        } else if (L.m_isOpenableBox) {
            L.m_isOpen = true;
        }
        return;
    }
    // No layer, or a colour-changing cover: the piece breaks as a plain piece.
    if (checkMission) {
        checkMission(m_blockIndex);
        if (!life.Alive()) return;
        // The cover goes with its piece: a goal on covers counts it, or it could never be met.
        if (m_obstacle.m_isInit && m_obstacle.m_isChangeBlock) {
            checkMission(m_obstacle.m_obstacleId);
            if (!life.Alive()) return;
        }
    }
    Weak<Block> self = this;
    // m_isBreaking stays set until the break reports its end, so an ordinary piece ignores further
    // hits while its animation plays. done runs even if the piece has gone by then.
    BreakBlock(particleParent, itemTween, [self, done] {
        if (Block* b = self.Get()) b->m_isBreaking = false;
        if (done) done();
    });
}

// Calls done once, either straight away or after the item's break animation. A piece that is no
// longer alive returns without calling it.
void Block::BreakBlock(GameObject* particleParent, const ItemTween* itemTween, Action done) {
    if (!IsAlive()) return;
    // With particles switched off the break has no sound, burst or animation, but done still has
    // to run so that waiting code goes on.
    if (PuzzleManager::s_isNoParticle) {
        if (done) done();
        return;
    }
    PlayClip(&core::FxManager::m_breakBlock, 1);
    // Only colours 0 to 98 have a burst, so a piece with index -1 skips it. A colour without a
    // template of its own, say 7, uses the name formed with 0.
    if (m_blockIndex >= 0 && m_blockIndex <= 98 && !m_prefabBreakParticleName.empty()) {
        std::string name = FormatName(m_prefabBreakParticleName, m_blockIndex);
        if (!engine().FindTemplate(name)) name = FormatName(m_prefabBreakParticleName, 0);
        SpawnEffect(engine(), name, particleParent, transform().localPosition());
    }
    engine::Animator* animator = m_animator.Get();
    if (itemTween && animator && !itemTween->m_blockAnimation.empty()) {
        animator->SetEnabled(true);
        animator->Play(itemTween->m_blockAnimation);
        // Not one of the piece's own steps: whoever waits on the break hears of its end
        // even when the piece goes before the animation does.
        if (done) engine().tweens().DelayedCall(itemTween->m_blockDuration, std::move(done));
        return;
    }
    if (done) done();
}

// Turns the piece into the item named by m_willBlockType, which must be set before the call. The
// picture changes now or after the delay, m_isMoving falls at the delay, and m_isItemBreak falls
// with done 0.1 s later: a delay of 0.3 gives 0.3 and 0.4.
void Block::ChangeToItem(float delay, Action done, bool isSound, bool changeImmediate, bool doRotate,
                         float rotateDuration, const ItemTween* itemTween) {
    if (!IsAlive()) return;
    m_blockType = m_willBlockType;
    m_willBlockType = BlockType::None;
    // Clears m_isMoving and m_isItemBreak and hides the top sprite, so the three lines that set
    // them again must come after it.
    ResetData(false);
    Show(m_top.Get(), true);
    m_isMoving = true;
    m_isItemBreak = true;
    m_isMakeItem = false;

    // Runs now or in the delayed step, so itemTween has to live through the delay. The bare this
    // is used only after the weak reference has been checked.
    auto change = [this, isSound, doRotate, rotateDuration, itemTween] {
        Show(m_top.Get(), false);
        ChangeItemImage(isSound, itemTween);
        if (doRotate && m_blockType != BlockType::Fly)
            engine::DOLocalRotate(gameObject()->transform(), {0, 0, -360}, rotateDuration)
                .SetRelative()
                .SetEase(engine::tween::Ease::Linear);
    };
    if (changeImmediate) change();
    Weak<Block> self = this;
    After(delay, [self, changeImmediate, change] {
        Block* b = self.Get();
        if (!b) return;
        Show(b->m_top.Get(), false);
        if (!changeImmediate) change();
        // change() calls into the engine, so the piece is asked for again before its marks are
        // written.
        if (!self) return;
        b->m_isMoving = false;
        b->m_willBreak = false;
    });
    // The end is not one of the piece's own steps: `done` comes whether or not the
    // piece is still there, since the break pass and the turn wait on it.
    engine().tweens().DelayedCall(delay + 0.1f, [self, done = std::move(done)] {
        if (Block* b = self.Get()) b->m_isItemBreak = false;
        if (done) done();
    });
}

// Ties the pieces that merge into one item together. The first pass collects the live ones and
// notes whether any wants its tile reversed; the second hands that to the whole group. One pass
// would miss earlier pieces: if the third of three has the mark, the first two need it too.
void Block::SetChagneBlocks(const std::vector<Block*>& blocks) {
    m_makeItems.clear();
    bool reverse = false;
    for (Block* b : blocks) {
        if (!b || !b->IsAlive()) continue;
        m_makeItems.push_back(b);
        b->m_isMakeItem = true;
        b->m_isReadyMakeItem = true;
        reverse = reverse || b->m_willReverseTile;
    }
    for (auto& w : m_makeItems) {
        Block* b = w.Get();
        if (!b) continue;
        if (reverse) b->m_willReverseTile = true;
        // The other plain pieces lose their break mark here; special pieces in the group and this
        // piece keep theirs.
        if (b != this && b->m_blockType == BlockType::None) b->m_willBreak = false;
    }
}

// ------------------------------------------------------------------ looks

void Block::SetColor(int index) {
    m_blockIndex = index;
    // Without a body the new index is still stored, but the type, pattern and effects stay as they
    // were.
    m_isColourDrawn = false;
    SpriteRenderer* body = m_renderer.Get();
    if (!body) return;
    ShowSprite(body, FormatName("block_{0}", index));
    // Recolouring also makes the piece plain again, which is why the effects of a former special
    // item are removed below.
    m_blockType = BlockType::None;
    for (auto [r, format] : {std::pair{m_pattern.Get(), "block_{0}_pattern"}, std::pair{m_top.Get(), "block_{0}_top"}}) {
        if (!r) continue;
        r->color = Color::White();
        r->SetEnabled(true);
        ShowSpriteIfFound(r, FormatName(format, index));
    }
    DestroySpecialPrefab();
}

void Block::SetColor(int index, GameObject* particleParent, bool doParticle) {
    (void)particleParent;  // the burst belongs to the piece, not to the effect parent
    if (!doParticle) {
        SetColor(index);
        return;
    }
    GameObject* burst = PuzzleManager::s_isNoParticle ? nullptr : engine().Instantiate("Par_SpreadColor", gameObject());
    if (!burst) {
        // The burst is decoration; the recolour is a rule and happens without it.
        SetColor(index);
        return;
    }
    burst->transform().SetLocalPosition({0, 0, 0});
    burst->transform().SetLocalScale({1, 1, 1});
    if (auto* r = burst->GetComponent<SpriteRenderer>()) r->color = BlockColor(index);
    Weak<Block> self = this;
    // The piece keeps its old m_blockIndex for these 0.2 s, so code that reads the colour
    // meanwhile still sees the old one.
    After(0.2f, [self, index] {
        if (Block* b = self.Get()) b->SetColor(index);
    });
}

void Block::Reaction(const ItemTween* itemTween, const std::string& state, const engine::tween::Curve& curve,
                     Vec2 tweenPos, float duration) {
    if (!itemTween) return;
    // The animator and the scale tween exclude each other: with m_useAnimator set, an empty state
    // or a missing animator means no reaction at all.
    if (itemTween->m_useAnimator) {
        engine::Animator* animator = m_animator.Get();
        if (animator && !state.empty()) {
            animator->SetEnabled(true);
            animator->Play(state);
        }
        return;
    }
    // The running tween is completed before the relative one starts. Cut off halfway, it would
    // leave a half-grown scale as the new base. With tweenPos 0.2 and duration 0.4, scale 1 grows
    // to 1.2 in 0.2 s and is back at 0.4 s.
    engine().tweens().Kill(&transform(), true);
    engine::DOScale(gameObject()->transform(), {tweenPos.x, tweenPos.y, 0}, duration * 0.5f)
        .SetRelative()
        .SetLoops(2, engine::tween::LoopType::Yoyo)
        .SetEase(curve);
}

// Draws the item that m_blockType names, so the type must be set before the call. The old item's
// effects go first, since the new ones are stored in the same fields.
void Block::ChangeItemImage(bool isSound, const ItemTween* itemTween) {
    DestroySpecialPrefab();
    // Does more than play a clip: with isSound false it clears the colour index, and a star first
    // saves its colour in m_starIndex. The star case reads m_starIndex for its picture, so this
    // has to run before look.
    auto sound = [&](engine::ClipRef core::FxManager::*clip) {
        if (isSound) {
            PlayClip(clip, 1);
        } else {
            if (m_blockType == BlockType::Star) m_starIndex = m_blockIndex;
            m_blockIndex = -1;
        }
    };
    auto look = [&](const std::string& sprite) {
        if (SpriteRenderer* body = m_renderer.Get()) ShowSprite(body, sprite);
        Show(m_top.Get(), false);
    };
    // The field is written only when an effect was really created; otherwise it stays cleared.
    auto effect = [&](const std::string& name, Weak<GameObject>& field) {
        if (GameObject* go = SetItemParticle(name)) field = go;
    };
    const ItemTween* t = itemTween;
    switch (m_blockType) {
        case BlockType::Bomb:
            sound(&core::FxManager::m_changeItem);
            look("block_bomb");
            effect(m_prefabMakeBombParticle, m_gameobjcMakeBombParticle);
            effect(m_prefabBombParticle, m_gameobjcBombParticle);
            if (t) Reaction(t, t->m_bombAnimation, t->m_bombCurv, t->m_bombTweenPos, t->m_bombDuration);
            break;
        case BlockType::LineV:
        case BlockType::LineH: {
            const bool vertical = m_blockType == BlockType::LineV;
            sound(&core::FxManager::m_changeItem);
            look(vertical ? "block_v_line" : "block_h_line");
            effect(m_prefabMakeLineParticle, m_gameobjcMakeLineParticle);
            // The body is hidden only when the idle effect exists. With particles off there is
            // none, and the line sprite stays as the piece's picture.
            if (GameObject* idle = SetItemParticle(vertical ? m_prefabLineVParticle : m_prefabLineHParticle)) {
                m_gameobjcLineParticle = idle;
                // The idle effect draws the line; the body would show under it.
                Show(m_renderer.Get(), false);
            }
            if (t) {
                if (vertical)
                    Reaction(t, t->m_lineVAnimation, t->m_lineVCurv, t->m_lineVTweenPos, t->m_lineVDuration);
                else
                    Reaction(t, t->m_lineHAnimation, t->m_lineHCurv, t->m_lineHTweenPos, t->m_lineHDuration);
            }
            break;
        }
        case BlockType::Star:
            sound(&core::FxManager::m_changeStar);
            look(FormatName("block_{0}_star", m_starIndex));
            effect(m_prefabMakeStarParticle, m_gameobjcMakeStarParticle);
            effect(m_prefabStarParticle, m_gameobjcStarParticle);
            break;
        case BlockType::Fly:
            sound(&core::FxManager::m_changeItem);
            // A fly that comes from a star break has no single colour, so it uses the rainbow
            // sprite and skips the coloured effects.
            if (m_isStarBreak) {
                look("block_Fly Rainbow");
            } else {
                look(FormatName("block_{0}_Fly", m_blockIndex));
                effect(m_prefabMakeFlyParticle, m_gameobjcMakeFlyParticle);
                effect(m_prefabFlyParticle, m_gameobjcFlyParticle);
            }
            if (t) Reaction(t, t->m_bombAnimation, t->m_bombCurv, t->m_bombTweenPos, t->m_bombDuration);
            break;
        default: break;
    }
}

// Puts a pattern for the piece's colour on it. With onlyPlain set, special items are left as they
// are.
void Block::ShowPattern(const std::string& format, bool onlyPlain) {
    if (onlyPlain && m_blockType != BlockType::None) return;
    // A layer hides the piece's pattern unless it is one drawn over the piece.
    if (m_obstacle.m_isInit && !m_obstacle.m_isOverImage) return;
    SpriteRenderer* r = m_pattern.Get();
    if (!r) return;
    r->color = Color::White();
    r->SetEnabled(true);
    ShowSpriteIfFound(r, FormatName(format, m_blockIndex));
}

void Block::SetChangePattern() { ShowPattern("block_{0}_pattern", true); }
void Block::SetChangeBombPattern() { ShowPattern("block_{0}_bomb_pattern", false); }
void Block::SetChangeLinePattern() { ShowPattern("block_{0}_line_pattern", false); }
void Block::SetChangeStarPattern() { ShowPattern("block_{0}_star_pattern", false); }

// Pulses a copy of the body and top sprites over the piece. Six half-second passes make three
// pulses from 0 to 0.3 and back, so after 3 s the copy is clear and gets switched off.
void Block::StartBlend() {
    for (auto [blend, source] : {std::pair{m_blend.Get(), m_renderer.Get()}, std::pair{m_topBlend.Get(), m_top.Get()}}) {
        if (!blend) continue;
        blend->SetEnabled(true);
        blend->sprite = source ? source->sprite : nullptr;
        blend->color = {1, 1, 1, 0};
        Weak<SpriteRenderer> weak = blend;
        engine::FadeTo(*blend, 0.3f, 0.5f)
            .SetLoops(6, engine::tween::LoopType::Yoyo)
            .OnComplete([weak] {
                if (SpriteRenderer* r = weak.Get()) r->SetEnabled(false);
            });
    }
}

void Block::StopBlend() {
    for (SpriteRenderer* blend : {m_blend.Get(), m_topBlend.Get()}) {
        if (!blend) continue;
        // The fade is killed without being completed, so the switch-off at its end cannot be
        // relied on and is done here directly.
        engine().tweens().Kill(blend, false);
        blend->SetEnabled(false);
    }
}

// Sets the three sprites to alpha 0 in both cases. After SetVisible(true) the piece is enabled but
// still clear, and GetVisible stays false until a fade has brought the body up.
void Block::SetVisible(bool isVisible) {
    Show(m_renderer.Get(), isVisible);
    for (SpriteRenderer* r : {m_renderer.Get(), m_pattern.Get(), m_top.Get()}) WhiteClear(r);
}

bool Block::GetVisible() const {
    const SpriteRenderer* body = m_renderer.Get();
    // One tolerance for "fully shown" wherever it is asked: a fade may end a hair below 1.
    return body && body->color.a >= kFullyShownAlpha;
}

// Clears each reference after destroying its object, so a repeated call finds nothing left to
// destroy.
void Block::DestroySpecialPrefab() {
    for (Weak<GameObject>* o : {&m_gameobjcLineParticle, &m_gameobjcBombParticle, &m_gameobjcFlyParticle,
                                &m_gameobjcStarParticle, &m_gameobjcMakeLineParticle, &m_gameobjcMakeBombParticle,
                                &m_gameobjcMakeFlyParticle, &m_gameobjcMakeStarParticle}) {
        if (GameObject* go = o->Get()) engine().Destroy(go);
        o->Reset();
    }
}

GameObject* Block::SetItemParticle(const std::string& particleName) {
    // Returns null when particles are off, the piece is gone or no name is set, so callers have to
    // test the result.
    if (PuzzleManager::s_isNoParticle || !IsAlive() || particleName.empty()) return nullptr;
    return SpawnEffect(engine(), particleName, gameObject(), {0, 0, 0});
}

void Block::MakeFly(const std::string& flyTemplate) {
    // Clears the piece's own sprites through their alpha so that the butterfly shows in their
    // place; the renderers stay enabled.
    for (SpriteRenderer* r : {m_renderer.Get(), m_pattern.Get(), m_top.Get()}) WhiteClear(r);
    GameObject* fly = engine().Instantiate(flyTemplate, gameObject());
    if (!fly) return;
    fly->transform().SetLocalPosition({0, 0, 0});
    fly->transform().SetLocalScale({1, 1, 1});
    if (auto* wings = fly->GetComponent<ButterFly>()) {
        if (m_isStarBreak)
            wings->ChangeRainbowWing();
        else
            wings->ChangeWing(m_blockIndex);
    }
}

void Block::ChangeGoalBlock(const std::string& sprite, bool isEscapeAnyWhere) {
    // Pieces of another type are left untouched.
    if (m_blockType != BlockType::Escape) return;
    if (SpriteRenderer* body = m_renderer.Get()) {
        // The animator is switched off before the sprite is set, since a running clip could write
        // its own picture over the new one.
        if (engine::Animator* animator = m_animator.Get()) animator->SetEnabled(false);
        ShowSprite(body, sprite);
    }
    Show(m_pattern.Get(), false);
    Show(m_top.Get(), false);
    m_isGoalBlock = true;
    m_isEscapeBlock = true;
    // DecideHit reads this through DeleteBlock: a bare escape piece is spared when hit unless this
    // is true.
    m_isEscapeAnyWhere = isEscapeAnyWhere;
}

// Says whether the layer lists this cell among those it may move to. A piece without a layer, or
// with an empty list, gives false.
bool Block::IsMovable(Vec2 pos) const {
    if (!m_obstacle.m_isInit) return false;
    return std::any_of(m_obstacle.m_movablePos.begin(), m_obstacle.m_movablePos.end(),
                       [pos](Vec2 p) { return SameCell(p, pos); });
}

}  // namespace board
