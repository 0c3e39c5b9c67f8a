/*
 * Keeps the rule state of one map cell in step with the objects that picture it. Each of the three
 * obstacle layers is a copied definition, whose m_isInit flag says whether it is present, plus a
 * weak handle to its object. Removing a layer clears the flag and destroys the object but leaves
 * the copied values readable. The wall look is derived from m_isPassable and the tile layer, so it
 * has to be refreshed after either of them changes. Recycle builds on Reset and also clears what
 * Reset leaves alone, such as outlines, marker, tweens and copied values.
 */
#include "board/Tile.h"

#include <algorithm>
#include <cmath>

#include "board/BoardLooks.h"
#include "engine/TransformTweens.h"
#include "engine/ui/Fades.h"
#include "engine/Engine.h"
#include "engine/input/Collider.h"
#include "engine/tween/Tween.h"
#include "engine/render/SpriteRenderer.h"

namespace board {

// The arrow's angle is the Start / End angle less 90 degrees for each of the four directions, so
// the two kinds of picture stand a quarter turn apart: at Up 180 against 90, at Left -90 against
// -180. Replacement marker art has to keep that difference.
std::optional<float> MarkerTurn(TileType type, GravityType gravity) {
    const bool startOrEnd = type == TileType::Start || type == TileType::End;
    switch (gravity) {
        case GravityType::Down: return startOrEnd ? 0.f : -90.f;
        case GravityType::Up: return startOrEnd ? 180.f : 90.f;
        case GravityType::Left: return startOrEnd ? -90.f : -180.f;
        case GravityType::Right: return startOrEnd ? 90.f : 0.f;
        case GravityType::Nothing: return std::nullopt;
    }
    return std::nullopt;
}

// A renderer assigned before this runs is kept. It may therefore sit on a child object, and
// SetColor and Recycle allow for both places.
void Tile::Awake() {
    if (!m_spriteRenderer) m_spriteRenderer = GetComponent<engine::SpriteRenderer>();
}

// Accepts an empty or expired handle, which lets Reset call it for layers that were never placed.
// The handle is emptied so that later presence tests find nothing.
void Tile::Destroy(engine::Weak<engine::GameObject>& object) {
    if (engine::GameObject* go = object.Get()) go->engine().DestroyImmediate(go);
    object.Reset();
}

// The wall look is worked out from m_isPassable and m_obstacle as they are at this moment, so set
// those first or call RefreshWallLook again afterwards.
void Tile::ShowSprite(bool shown) {
    if (engine::SpriteRenderer* r = m_spriteRenderer.Get()) r->SetEnabled(shown);
    RefreshWallLook();
}

// The extra renderer is made the first time the cell is a wall and is then switched on and off,
// not destroyed. The m_isInit test is needed because a removed layer keeps its m_isFixed value.
void Tile::RefreshWallLook() {
    const bool wall = !m_isPassable && m_obstacle.m_isInit && m_obstacle.m_isFixed;
    engine::SpriteRenderer* r = m_wallRenderer.Get();
    if (!r && wall && gameObject()) {
        engine::GameObject* go = engine().CreateObject("Wall", gameObject());
        r = go->AddComponent<engine::SpriteRenderer>();
        r->sortingOrder = kWallOrder;
        m_wallRenderer = r;
    }
    if (!r) return;
    r->SetEnabled(wall);
    // The board:: prefix matters: inside the class the plain name ShowSprite finds the member that
    // takes a bool.
    if (wall)
        if (const std::string* look = LastLook(m_obstacle.m_sprites)) board::ShowSprite(r, *look);
}

engine::GameObject* Tile::MakeLayerObject(const std::string& tileObjc, int order) {
    if (tileObjc.empty()) return nullptr;
    engine::GameObject* go = engine().Instantiate(tileObjc, gameObject());
    if (!go) return nullptr;
    // Whatever placement the template carries is overridden here; callers that need an offset or a
    // turn apply it after this returns.
    go->transform().SetLocalPosition({0, 0, 0});
    go->transform().SetLocalScale({1, 1, 1});
    if (auto* r = go->GetComponent<engine::SpriteRenderer>()) r->sortingOrder = order;
    return go;
}

// ------------------------------------------------------------------ set-up and looks

void Tile::Init(Vec2 pos, engine::Color color1, engine::Color color2) {
    Reset();
    m_tilePos = pos;
    // A checkerboard: cell (2,3) sums to 5 and takes color2, cell (2,2) sums to 4 and takes
    // color1. Comparing with 0 also works for a negative odd sum, whose remainder in C++ is -1.
    const bool odd = ((Column(pos) + Row(pos)) % 2) != 0;
    m_originColor = odd ? color2 : color1;
    SetColor(m_originColor);
}

// Position, colours, outlines and the marker are not touched, so a caller that wants those cleared
// needs Recycle.
void Tile::Reset() {
    m_isActive = true;
    m_isPassable = true;
    m_gravityType = GravityType::Down;
    m_tileType = TileType::None;
    m_midObstacle.m_isInit = false;
    m_obstacle.m_isInit = false;
    m_baseObstacle.m_isInit = false;
    m_findNum = -1;
    Destroy(m_baseObstacleObjc);
    Destroy(m_obstacleObjc);
    Destroy(m_midObstacleObjc);
    // Comes after the flags are cleared, because the wall look is recomputed here and must find no
    // wall.
    ShowSprite(true);
}

void Tile::Recycle() {
    // Sequences are stopped before anything is cleared, so that none goes on changing the tile in
    // its next use.
    StopAllCoroutines();
    Reset();
    ResetOutLine();
    engine::tween::TweenManager& tweens = engine().tweens();
    tweens.Kill(&transform());
    // Anything else hung under the tile goes; the sprite, wall and marker stay.
    const std::vector<engine::Transform*> children = transform().children();
    // The loop runs over a copy of the child list, since destroying a child would change the
    // tile's own list during the walk.
    for (engine::Transform* child : children) {
        engine::GameObject& go = child->gameObject();
        const bool own = (m_spriteRenderer && m_spriteRenderer->gameObject() == &go) ||
                         (m_wallRenderer && m_wallRenderer->gameObject() == &go) || m_direction.Is(&go);
        if (!own) {
            engine().DestroyImmediate(&go);
            continue;
        }
        tweens.Kill(&go.transform());
        go.transform().SetLocalPosition({0, 0, 0});
        go.transform().SetLocalEulerAngles({0, 0, 0});
        go.transform().SetLocalScale({1, 1, 1});
        // A StartArrow fade may still be running on the marker's renderer and would overwrite the
        // colour set below.
        if (auto* r = go.GetComponent<engine::SpriteRenderer>()) tweens.Kill(r);
    }
    if (engine::GameObject* marker = m_direction.Get()) {
        marker->SetActive(false);
        if (auto* r = marker->GetComponent<engine::SpriteRenderer>()) {
            // StartArrow leaves order 200 and a faded alpha behind and ShowDirection sets neither,
            // so the marker of the next level depends on these values.
            r->sortingOrder = kMarkerOrder;
            r->color = engine::Color::White();
            r->sprite = nullptr;
        }
    }
    transform().SetLocalEulerAngles({0, 0, 0});
    transform().SetLocalScale({1, 1, 1});
    if (auto* collider = GetComponent<engine::Collider2D>()) collider->SetEnabled(false);
    m_tilePos = {};
    // Copied from empty layers rather than swapped for fresh ones: the names and look
    // lists keep their storage for the tile's next board, and a level's teardown frees
    // and allocates nothing per tile.
    static const MidTileObstacle kNoMidLayer;
    static const TileObstacle kNoLayer;
    m_midObstacle = kNoMidLayer;
    m_obstacle = kNoLayer;
    m_baseObstacle = kNoLayer;
    m_arrowDelay = 0;
    m_originColor = {};
    m_viewSize = 1;
    // An opaque tint also switches a separate sprite object back on if an invisible colour had
    // turned it off.
    SetColor(engine::Color::White());
}

// If the renderer sits on the tile's own object, just the tint changes: deactivating that object
// would take the whole tile with it, layers included.
void Tile::SetColor(engine::Color color) {
    engine::SpriteRenderer* r = m_spriteRenderer.Get();
    if (!r) return;
    r->color = color;
    // An invisible tint hides the cell's background altogether.
    if (r->gameObject() != gameObject()) r->gameObject()->SetActive(color.a != 0);
}

void Tile::SetOriginColor() { SetColor(m_originColor); }

// The handle is weak, so if the marker object has been destroyed the next call makes another one.
engine::GameObject* Tile::Marker() {
    if (engine::GameObject* marker = m_direction.Get()) return marker;
    if (!gameObject()) return nullptr;
    engine::GameObject* marker = engine().CreateObject("Direction", gameObject());
    marker->AddComponent<engine::SpriteRenderer>()->sortingOrder = kMarkerOrder;
    marker->SetActive(false);
    m_direction = marker;
    return marker;
}

// Look and angle are taken from m_tileType and m_gravityType at the time of the call, so code that
// changes either has to call this again, as SetMidObstacle does when a portal takes away Start or
// End.
void Tile::ShowDirection() {
    engine::GameObject* marker = Marker();
    if (!marker) return;
    marker->SetActive(true);
    auto* r = marker->GetComponent<engine::SpriteRenderer>();
    if (!r) return;
    const int look = m_tileType == TileType::Start ? 0 : m_tileType == TileType::End ? 1 : 2;
    board::ShowSprite(r, m_spriteDriection[static_cast<std::size_t>(look)]);
    if (auto turn = MarkerTurn(m_tileType, m_gravityType)) marker->transform().SetLocalEulerAngles({0, 0, *turn});
}

void Tile::HideDirection() {
    if (engine::GameObject* marker = m_direction.Get()) marker->SetActive(false);
}

// Shows the arrow even on a Start or End tile, hence the fixed look 2 and TileType::None for the
// angle. Both fades are set up at once and timed by their delays: with m_arrowDelay 0.5 the alpha
// climbs to 0.6 between 0.5 and 0.9 and is back at 0 by 1.3, when the marker is hidden.
void Tile::StartArrow() {
    engine::GameObject* marker = Marker();
    if (!marker) return;
    marker->SetActive(true);
    auto* r = marker->GetComponent<engine::SpriteRenderer>();
    if (!r) return;
    board::ShowSprite(r, m_spriteDriection[2]);
    if (auto turn = MarkerTurn(TileType::None, m_gravityType)) marker->transform().SetLocalEulerAngles({0, 0, *turn});
    // Lifts the arrow above the tile's own parts, whose orders end at 8.
    r->sortingOrder = 200;
    r->color = {1, 1, 1, 0};
    engine::FadeTo(*r, 0.6f, 0.4f).SetDelay(m_arrowDelay);
    // The fade may end after the marker has been destroyed, so the callback holds a weak handle
    // and not the pointer.
    engine::Weak<engine::GameObject> weak = marker;
    engine::FadeTo(*r, 0.f, 0.4f).SetDelay(m_arrowDelay + 0.4f).OnComplete([weak] {
        if (engine::GameObject* m = weak.Get()) m->SetActive(false);
    });
}

// A template that yields no object is replaced by a plain one, and a missing renderer is added.
// The piece is recorded in m_outline, which is how ResetOutLine finds it.
engine::GameObject* Tile::SetOutline(Vec2 pos, Vec2 scale, const std::string& sprite, int order) {
    engine::GameObject* go = engine().Instantiate(kOutlineTemplate, gameObject());
    if (!go) go = engine().CreateObject("Outline", gameObject());
    go->transform().SetLocalPosition({pos.x, pos.y, 0});
    go->transform().SetLocalScale({scale.x, scale.y, 1});
    auto* r = go->GetComponent<engine::SpriteRenderer>();
    if (!r) r = go->AddComponent<engine::SpriteRenderer>();
    board::ShowSprite(r, sprite);
    r->sortingOrder = order;
    m_outline.push_back(go);
    return go;
}

void Tile::ResetOutLine() {
    for (auto it = m_outline.rbegin(); it != m_outline.rend(); ++it) Destroy(*it);
    m_outline.clear();
}

// ------------------------------------------------------------------ layers

void Tile::SetBaseObstacle(const TileObstacle* obstacle, const std::string& tileObjc, bool isMainTile,
                           const std::vector<Vec2>& baseTiles, const ObstacleCallback& add,
                           const ObstacleCallback& remove) {
    if (!obstacle) return;
    m_isActive = true;
    ShowSprite(true);
    // A present layer is removed and the call ends there, even if the definition passed in is a
    // different one. Swapping one layer for another therefore takes two calls; the other two place
    // operations work the same way.
    if (m_baseObstacle.m_isInit) {
        Destroy(m_baseObstacleObjc);
        m_baseObstacle.m_isInit = false;
        if (remove) remove(m_baseObstacle.m_obstacleId);
        return;
    }
    m_baseObstacle.Copy(*obstacle);
    m_baseObstacle.m_isInit = true;
    m_isPassable = true;
    // Each tile of a group holds the layer's data, but the one picture belongs to the main tile,
    // so BreakBaseTile on another cell of the group has no object to destroy.
    if (isMainTile) {
        if (engine::GameObject* go = MakeLayerObject(tileObjc, kBaseOrder)) {
            // The mean of the cells' board positions; tiles stand at their cell's
            // position, so it is the mean cell's offset from this one times the pitch.
            Vec2 mean = m_tilePos;
            if (!baseTiles.empty()) {
                Vec2 sum{};
                for (Vec2 c : baseTiles) sum += c;
                mean = sum / static_cast<float>(baseTiles.size());
            }
            // For a main tile at (2,3) in a group of (2,3) and (3,3) the mean is (2.5,3) and the
            // offset (0.5,0), which a pitch of 1.2 turns into 0.6. The x part is the larger, so
            // the object is turned by 90 degrees; in a 2 by 2 group both parts are equal and it
            // stays as it is.
            const Vec2 offset = (mean - m_tilePos) * m_viewSize;
            go->transform().SetLocalPosition({offset.x, offset.y, 0});
            if (std::fabs(offset.x) > std::fabs(offset.y)) go->transform().SetLocalEulerAngles({0, 0, 90});
            if (const std::string* look = LastLook(m_baseObstacle.m_sprites))
                board::ShowSprite(go->GetComponent<engine::SpriteRenderer>(), *look);
            m_baseObstacleObjc = go;
        }
    }
    // Called last, so the callback finds the layer and its object already in place.
    if (add) add(m_baseObstacle.m_obstacleId);
}

void Tile::SetObstacle(const TileObstacle* obstacle, const std::string& tileObjc, const ObstacleCallback& add,
                       const ObstacleCallback& remove, bool isSound) {
    if (!obstacle) {
        // The hole toggle.
        if (m_obstacle.m_isInit && !m_isPassable) {
            // The wall is cleared before the toggle, so the cell becomes a hole and comes back as
            // plain floor, not as a wall.
            Destroy(m_obstacleObjc);
            m_obstacle.m_isInit = false;
            m_isPassable = true;
        }
        m_tileType = TileType::None;
        m_isActive = !m_isActive;
        ShowSprite(m_isActive);
        ShowDirection();
        return;
    }
    m_isActive = true;
    ShowSprite(true);
    if (m_obstacle.m_isInit) {
        // Placing the wall hid the floor sprite and the marker, so removing it brings both back.
        // Other layers did not hide them.
        if (m_obstacle.m_isFixed) {
            m_isPassable = !m_isPassable;
            ShowSprite(m_isPassable);
            ShowDirection();
        }
        Destroy(m_obstacleObjc);
        m_obstacle.m_isInit = false;
        RefreshWallLook();
        if (remove) remove(m_obstacle.m_obstacleId);
        return;
    }
    m_obstacle.Copy(*obstacle);
    m_obstacle.m_isInit = true;
    if (m_obstacle.m_isFixed) {
        // A wall gives up the cell's Start or End role. On an ordinary cell m_isPassable goes from
        // true to false here, so the floor sprite is hidden and the wall renderer stands in for
        // it.
        m_tileType = TileType::None;
        m_isPassable = !m_isPassable;
        ShowSprite(m_isPassable);
        HideDirection();
    } else {
        m_isPassable = true;
        if (engine::GameObject* go = MakeLayerObject(tileObjc, kTileLayerOrder)) {
            if (const std::string* look = LastLook(m_obstacle.m_sprites))
                board::ShowSprite(go->GetComponent<engine::SpriteRenderer>(), *look);
            m_obstacleObjc = go;
        }
    }
    RefreshWallLook();
    if (add) add(m_obstacle.m_obstacleId);
    if (isSound && m_obstacle.m_isReverse) PlayFxNamed(engine(), m_obstacle.m_audioClip, 1, 0);
}

void Tile::SetMidObstacle(const MidTileObstacle* obstacle, const std::string& tileObjc, PortalLists& portals,
                          const ObstacleCallback& add, const ObstacleCallback& remove) {
    if (!obstacle) return;
    // These two refusals come before any change, so a definition that does not fit the cell
    // neither places nor removes a layer.
    if ((obstacle->m_isEscapeStart || obstacle->m_isCollectStart) && m_tileType != TileType::Start) return;
    if (obstacle->m_isGoal && m_tileType != TileType::End) return;

    m_isActive = true;
    ShowSprite(true);
    m_midObstacle.m_portalNum = -1;

    // Since entrance k belongs to exit k, taking a tile out moves the later ones up: when entrance
    // 0 of three goes, the former entrance 1 pairs with exit 0.
    auto drop = [this](std::vector<engine::Weak<Tile>>& list) {
        std::erase_if(list, [this](const engine::Weak<Tile>& t) { return t.Is(this); });
    };
    if (m_midObstacle.m_isInit) {
        if (m_midObstacle.m_isPortalStart) drop(portals[0]);
        if (m_midObstacle.m_isPortalEnd) drop(portals[1]);
        Destroy(m_midObstacleObjc);
        m_midObstacle.m_isInit = false;
        if (remove) remove(m_midObstacle.m_obstacleId);
        return;
    }
    m_midObstacle.Copy(*obstacle);
    m_midObstacle.m_isInit = true;
    m_isPassable = true;
    // The cell has just become passable, so a wall look from before has to go.
    RefreshWallLook();
    if (m_midObstacle.m_isPortalStart) {
        portals[0].push_back(this);
        // An entrance cannot be an End and, below, an exit cannot be a Start. The marker is
        // redrawn and becomes the gravity arrow.
        if (m_tileType == TileType::End) {
            m_tileType = TileType::None;
            ShowDirection();
        }
    }
    if (m_midObstacle.m_isPortalEnd) {
        portals[1].push_back(this);
        if (m_tileType == TileType::Start) {
            m_tileType = TileType::None;
            ShowDirection();
        }
    }
    if (m_midObstacle.m_isEscapeStart || m_midObstacle.m_isCollectStart) m_tileType = TileType::Start;

    engine::GameObject* go = MakeLayerObject(tileObjc, kMidOrder);
    if (go) {
        auto* r = go->GetComponent<engine::SpriteRenderer>();
        // Puts an expanding layer level with the tile's own sprite, beneath the base and tile
        // layers.
        if (r && m_midObstacle.m_isExpandTile) r->sortingOrder = 0;
        if (m_midObstacle.m_isPortalStart || m_midObstacle.m_isPortalEnd || m_midObstacle.m_isGoal) {
            switch (m_gravityType) {
                case GravityType::Down: break;
                case GravityType::Up:
                    go->transform().SetLocalEulerAngles({0, 0, 180});
                    go->transform().SetLocalPosition({0, 0.2f, 0});
                    break;
                case GravityType::Left: go->transform().SetLocalEulerAngles({0, 0, -90}); break;
                case GravityType::Right: go->transform().SetLocalEulerAngles({0, 0, 90}); break;
                case GravityType::Nothing: break;
            }
        }
        if (m_midObstacle.m_isExpandTile && m_midObstacle.m_obstacleId == 305)
            go->transform().SetLocalPosition(go->transform().localPosition() + Vec3{0, 0.2f, 0});
        if (const std::string* look = LastLook(m_midObstacle.m_sprites)) board::ShowSprite(r, *look);
        m_midObstacleObjc = go;
    }
    if (add) add(m_midObstacle.m_obstacleId);
}

// Unlike SetObstacle this does not toggle and makes no callbacks: the definition's values are
// taken over at once. An empty object name sets the data alone.
void Tile::SpreadTile(const TileObstacle& obstacle, const std::string& tileObjc) {
    m_obstacle.Copy(obstacle);
    m_obstacle.m_isInit = true;
    if (tileObjc.empty()) return;
    if (engine::GameObject* go = MakeLayerObject(tileObjc, kTileLayerOrder)) {
        if (m_obstacle.m_obstacleHp < 1) m_obstacle.m_obstacleHp = 0;
        // The look follows the hit points left, whereas SetObstacle starts from the last look in
        // the list.
        if (const std::string* look = LookByHp(m_obstacle.m_sprites, m_obstacle.m_obstacleHp))
            board::ShowSprite(go->GetComponent<engine::SpriteRenderer>(), *look);
        m_obstacleObjc = go;
    }
}

void Tile::ExpandTile(const MidTileObstacle& obstacle, const std::string& tileObjc, TileType tileType,
                      GravityType tileGravity) {
    // Has to come first, because Reset puts gravity and type back to their defaults and would wipe
    // the values given.
    Reset();
    m_gravityType = tileGravity;
    m_midObstacle.Copy(obstacle);
    m_midObstacle.m_isInit = true;
    m_tileType = tileType;
    if (engine::GameObject* go = MakeLayerObject(tileObjc, kMidOrder)) {
        auto* r = go->GetComponent<engine::SpriteRenderer>();
        if (const std::string* look = LastLook(m_midObstacle.m_sprites)) {
            board::ShowSprite(r, *look);
            if (r) r->sortingOrder = 0;
        }
        if (m_midObstacle.m_isExpandTile && m_midObstacle.m_obstacleId == 305)
            go->transform().SetLocalPosition({0, 0.2f, 0});
        m_midObstacleObjc = go;
    }
}

int Tile::BreakTileObstacle(engine::GameObject* particleParent, const ObstacleCallback& checkMission) {
    if (!m_obstacle.m_isInit || !m_obstacle.m_isBreakable) return 0;
    int& hp = m_obstacle.m_obstacleHp;
    --hp;
    PlayFxNamed(engine(), m_obstacle.m_audioClip, 1, 0);
    if (hp < 1) hp = 0;
    const engine::LifeRef life = Life();
    // With a mission count of 1 just the hit that leaves 0 is reported; with 3, the hits that
    // leave 2, 1 and 0 are.
    if (hp < m_obstacle.m_missionCount && checkMission) {
        checkMission(m_obstacle.m_obstacleId);
        if (!life.Alive()) return hp;
    }
    // Effects are indexed by the hit points left, capped at the last entry: with three effects, 4
    // points left plays entry 2 and 0 points left plays entry 0.
    const auto& effects = m_obstacle.m_parBreaks;
    if (!effects.empty())
        SpawnEffect(engine(), effects[static_cast<std::size_t>(std::min<int>(hp, static_cast<int>(effects.size()) - 1))],
                    particleParent, transform().localPosition());
    if (engine::GameObject* go = m_obstacleObjc.Get())
        if (const std::string* look = LookByHp(m_obstacle.m_sprites, hp))
            board::ShowSprite(go->GetComponent<engine::SpriteRenderer>(), *look);
    if (hp == 0 && m_obstacleObjc) {
        Destroy(m_obstacleObjc);
        m_obstacle.m_isInit = false;
    }
    return hp;
}

void Tile::BreakBaseTile() {
    if (!IsBaseTile()) return;
    m_baseObstacle.m_isInit = false;
    Destroy(m_baseObstacleObjc);
}

// Clears the tile type even when the layer's object is already gone; RemoveExpandTile leaves the
// type as it is.
std::optional<MidTileObstacle> Tile::BreakExpandTile() {
    if (!m_midObstacle.m_isInit || !m_midObstacle.m_isExpandTile) return std::nullopt;
    m_tileType = TileType::None;
    if (!m_midObstacleObjc) return std::nullopt;
    Destroy(m_midObstacleObjc);
    m_midObstacle.m_isInit = false;
    // The copy is taken after the flag was cleared, so a caller that places it again has to set
    // m_isInit itself or go through ExpandTile.
    return m_midObstacle;
}

std::optional<MidTileObstacle> Tile::RemoveExpandTile() {
    if (!m_midObstacle.m_isInit || !m_midObstacle.m_isExpandTile || !m_midObstacleObjc) return std::nullopt;
    Destroy(m_midObstacleObjc);
    m_midObstacle.m_isInit = false;
    return m_midObstacle;
}

void Tile::ChangeBeltTile(const std::string& sprite) {
    engine::GameObject* go = m_obstacleObjc.Get();
    if (!go) return;
    if (auto* r = go->GetComponent<engine::SpriteRenderer>()) board::ShowSprite(r, sprite);
}

// Hides the picture alone: the layer stays present and predicates such as IsGoal keep their
// answers.
void Tile::HideMidTile() {
    engine::GameObject* go = m_midObstacleObjc.Get();
    if (!go) return;
    if (auto* r = go->GetComponent<engine::SpriteRenderer>()) r->SetEnabled(false);
}

}  // namespace board
