#pragma once
// A piece: the scene object on one cell of a map. A plain coloured piece, a special
// piece or a goal piece, possibly carrying an obstacle layer. This header holds the
// piece's data and every operation on it; the operations of the obstacle layer are
// defined with the obstacle layer (specials/), those of the piece itself here.
#include <functional>
#include <string>
#include <vector>

#include "board/BoardRecords.h"
#include "board/BoardTypes.h"
#include "board/ItemTween.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/tween/Tween.h"
#include "specials/BlockObstacle.h"

namespace engine {
class Animator;
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace board {

// The part of a piece that the tap, break and fall rules read and mark.
class BlockObject : public engine::Component {
public:
    // Colour index; -1 for a colourless piece (specials, rainbows, goal pieces).
    int m_blockIndex = -1;
    Vec2 m_curPos{};
    BlockType m_blockType = BlockType::None;
    // The special the piece is to become (set by the tap).
    BlockType m_willBlockType = BlockType::None;
    bool m_willBreak = false;
    bool m_isFixed = false;
    std::vector<VectorGravity> m_movePath;
    // The colour a rainbow stands for.
    int m_starIndex = -1;
    BlockType m_starBlockType = BlockType::None;
    BlockType m_flyBlockType = BlockType::None;
    bool m_isStarBreak = false;
    // Made by the refill and not shown yet.
    bool m_isNew = false;
    bool m_isMakeItem = false;
    bool m_isReadyMakeItem = false;
    bool m_isGoalBlock = false;
    bool m_isEscapeBlock = false;
    bool m_isEscapeAnyWhere = false;
    bool m_isCollectBlock = false;
    // The big block the piece belongs to; -1 none.
    int m_bigBlockNum = -1;
};

// What a hit on a piece comes to (the hit decision of DeleteBlock).
enum class HitOutcome {
    Ignored,  // already breaking: nothing scheduled, no callback
    Spared,   // marks cleared now, forNoBreak after the delay
    Hit,      // the layer takes a hit, or the piece breaks
};

class Block : public BlockObject {
public:
    using Action = std::function<void()>;
    using MissionAction = std::function<void(int)>;

    // Sorting orders of a piece's parts.
    static constexpr int kBodyOrder = 10;
    static constexpr int kPatternOrder = 11;
    static constexpr int kTopOrder = 12;
    static constexpr int kBlendOrder = 13;
    static constexpr int kTopBlendOrder = 14;
    static constexpr int kOverlayOrder = 15;
    static constexpr int kEffectOrder = 20;

    engine::Weak<engine::SpriteRenderer> m_renderer;
    engine::Weak<engine::SpriteRenderer> m_pattern;
    engine::Weak<engine::SpriteRenderer> m_top;
    engine::Weak<engine::SpriteRenderer> m_blend;
    engine::Weak<engine::SpriteRenderer> m_topBlend;
    engine::Weak<engine::Animator> m_animator;
    // Tapped as a special: it fires (a rainbow fires only with it).
    bool m_isSwap = false;
    bool m_isMoving = false;
    bool m_isReadyFirstMove = false;
    bool m_isReadyMove = false;
    bool m_isMovinHole = false;
    // Hit by a special or a booster rather than by a group clear.
    bool m_isItemBreak = false;
    bool m_willReverseTile = false;
    float m_addDelay = 0;
    specials::BlockObstacle m_obstacle;
    int m_obstacleHp = 0;
    // The level gave this layered piece no colour of its own, so it was drawn when the
    // level was read. Any colour or layer the game gives it later clears this.
    bool m_isColourDrawn = false;
    engine::Weak<engine::GameObject> m_obstacleObjc;
    engine::Weak<engine::GameObject> m_bigBoxObjc;
    engine::Weak<engine::GameObject> m_crownBoxObjc;
    bool m_isBreaking = false;
    std::vector<engine::Weak<Block>> m_makeItems;
    int m_score = 10;
    bool m_useItemOnce = false;
    BlockType m_originBlockType = BlockType::None;
    bool m_isChangedBlockType = false;
    bool m_isLastPang = false;
    float m_deleteDelay = 0;
    // Set while a colour-changing cover recolours the piece.
    bool m_isChanged = false;
    // The piece's running move sequences and change delays, stopped by Reset.
    std::vector<engine::tween::Tween> m_seqIds;
    // The bounce of the last landing; a new fall stops it.
    engine::tween::Tween m_landBounce;
    std::string m_prefabBreakParticleName = "Fx/BlockBreak_{0}";
    std::string m_prefabLineHParticle;
    std::string m_prefabLineVParticle;
    std::string m_prefabBombParticle;
    std::string m_prefabFlyParticle;
    std::string m_prefabStarParticle;
    std::string m_prefabMakeLineParticle;
    std::string m_prefabMakeBombParticle;
    std::string m_prefabMakeFlyParticle;
    std::string m_prefabMakeStarParticle;
    engine::Weak<engine::GameObject> m_gameobjcLineParticle;
    engine::Weak<engine::GameObject> m_gameobjcBombParticle;
    engine::Weak<engine::GameObject> m_gameobjcFlyParticle;
    engine::Weak<engine::GameObject> m_gameobjcStarParticle;
    engine::Weak<engine::GameObject> m_gameobjcMakeLineParticle;
    engine::Weak<engine::GameObject> m_gameobjcMakeBombParticle;
    engine::Weak<engine::GameObject> m_gameobjcMakeFlyParticle;
    engine::Weak<engine::GameObject> m_gameobjcMakeStarParticle;

    // ---- life of a piece
    void Init(Vec2 pos);
    void Reset();
    void ResetData(bool resetObstacle);
    void SetMovePath(const std::vector<VectorGravity>& path) { m_movePath = path; }
    // Starts the fall along m_movePath; its length in seconds (the wait of a hidden
    // new piece not counted).
    float MoveNext(const engine::tween::Curve& animCurve, const engine::tween::Curve& endCurve, Vec2 endMovePos,
                   float endMoveTime, float viewSize);
    // Decides whether a hit of colour blockIndex breaks the piece and runs the outcome
    // after delay. Callbacks may destroy the piece; nothing touches it afterwards.
    HitOutcome DeleteBlock(int blockIndex, float delay, bool checkStar, engine::GameObject* particleParent,
                           Action done, MissionAction checkMission, const ItemTween* itemTween, Action forNoBreak);
    void BreakBlock(engine::GameObject* particleParent, const ItemTween* itemTween, Action done);
    void ChangeToItem(float delay, Action done, bool isSound, bool changeImmediate, bool doRotate,
                      float rotateDuration, const ItemTween* itemTween);
    void SetChagneBlocks(const std::vector<Block*>& blocks);

    // ---- looks
    void SetColor(int index);
    void SetColor(int index, engine::GameObject* particleParent, bool doParticle);
    void ChangeItemImage(bool isSound, const ItemTween* itemTween);
    void SetChangePattern();
    void SetChangeBombPattern();
    void SetChangeLinePattern();
    void SetChangeStarPattern();
    void StartBlend();
    void StopBlend();
    void SetVisible(bool isVisible);
    // Fully shown: the body's alpha is at least kFullyShownAlpha.
    bool GetVisible() const;
    static constexpr float kFullyShownAlpha = 0.999f;
    void DestroySpecialPrefab();
    engine::GameObject* SetItemParticle(const std::string& particleName);
    void MakeFly(const std::string& flyTemplate);
    void ChangeGoalBlock(const std::string& sprite, bool isEscapeAnyWhere);

    // ---- the obstacle layer (defined in specials/)
    void SetObstacle(const specials::BlockObstacle* obstacle, const std::string& blockObjc, bool isMainBlock,
                     const std::vector<BaseTile>* blockPos, bool doScale, int mapIndex);
    void CopyBlock(const Block& block, const std::string& blockObjc);
    void SpreadBlock(const specials::BlockObstacle& obstacle, const std::string& blockObjc, int hp);
    void BreakBlockObstacle(int blockIndex, engine::GameObject* particleParent);
    void BigBombParticle(engine::GameObject* particleParent);
    void SetTimeCount();
    void SetTimer(engine::GameObject* particleParent);
    void TimeOverParticle(engine::GameObject* particleParent);
    void CloseOpenableBox();
    void OpenCrownBox();
    void CloseCrownBox();
    void ChangeBlock(int index);
    void DeleteChangeBlockObs();

    // ---- layer predicates (false, or the neutral value, without a layer)
    bool IsObstacleZeroHp() const { return !m_obstacle.m_isInit; }
    int SpreadNum() const { return m_obstacle.m_isInit ? m_obstacle.m_obstacleId : -1; }
    Vec2 MovingPos() const { return m_obstacle.m_isInit ? m_obstacle.m_movingPos : Vec2{}; }
    bool IsBreakable() const { return !m_obstacle.m_isInit || m_obstacle.m_isBreakable; }
    bool IsShouldBreakSide() const { return m_obstacle.m_isInit && m_obstacle.m_shouldBreakSide; }
    bool IsShouldBreakMatch() const { return !m_obstacle.m_isInit || m_obstacle.m_shouldBreakMatch; }
    bool IsChangeBlock() const { return m_obstacle.m_isInit && m_obstacle.m_isChangeBlock; }
    bool IsOverImage() const { return m_obstacle.m_isInit && m_obstacle.m_isOverImage; }
    bool IsMovable(Vec2 pos) const;
    bool IsMovingBlock() const { return m_obstacle.m_isInit && m_obstacle.m_isMovingObstacle; }
    bool IsRandomMovingBlock() const { return m_obstacle.m_isInit && m_obstacle.m_isRandomMoving; }
    bool IsSpreadBlock() const { return m_obstacle.m_isInit && m_obstacle.m_isSpread; }
    bool IsGoalBlock() const { return m_isGoalBlock && !IsOverImage(); }
    bool IsEscapeAnyWhere() const { return m_isEscapeAnyWhere; }
    bool IsBreakableObstacle() const { return m_obstacle.m_isInit && m_obstacle.m_isBreakable; }
    bool IsPassableObstacle() const { return !m_obstacle.m_isInit || m_obstacle.m_isPassable; }

protected:
    void Awake() override;

private:
    void FindParts();
    // Delayed steps of the piece: dropped with it, stopped by Reset.
    engine::tween::Tween After(float delay, Action fn);
    void ApplyHit(int blockIndex, engine::GameObject* particleParent, const Action& done,
                  const MissionAction& checkMission, const ItemTween* itemTween, const Action& forNoBreak);
    void ClearHitMarks();
    void Reaction(const ItemTween* itemTween, const std::string& state, const engine::tween::Curve& curve,
                  Vec2 tweenPos, float duration);
    void ShowPattern(const std::string& format, bool onlyPlain);
    void DestroyLayerObjects();
    // Looks of the layer (specials/).
    void ShowBodyLayer(bool doScale);
    void ShowOverlayLayer(const std::string& blockObjc, bool doScale);
    void MakeTimerOverlay();
    void MakeCrownObject();
    void MakeCap();
};

// The first rows of the hit decision, with no side effects but the box's own
// (a big-bomb box binds to the first colour it is asked about). `boxHolds` asks the
// piece's multi-cell box whether it takes a colour; empty when there is no box.
struct HitFacts {
    bool isBreaking = false;
    BlockType kind = BlockType::None;
    bool checkStar = false;
    const specials::BlockObstacle* layer = nullptr;  // null when absent
    int pieceHp = 0;
    bool itemHit = false;
    int hitColour = -1;
    bool hasBox = false;
    bool boxIsBook = false;
    std::function<bool(int)> boxHolds;
    bool escapeAnywhere = false;  // an escape piece that leaves wherever it is hit
};
HitOutcome DecideHit(const HitFacts& facts);
// Whether a piece already breaking takes another hit: only a big block, unless its
// box is a book.
bool TakesRepeatHit(const specials::BlockObstacle* layer, bool hasBox, bool boxIsBook);

}  // namespace board
