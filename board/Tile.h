#pragma once
// One cell of a map: whether a piece can stand there (hole or not), whether pieces
// pass (wall or not), the gravity, Start / End, and three obstacle layers of its own
// (base, tile and middle). The place operations are toggles: called on a present
// layer they remove it. Callers decide when a layer is placed, hit or removed.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardTypes.h"
#include "board/Obstacle.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace board {

class Tile;

// A map's portals: [0] entrances, [1] exits; entrance k belongs to exit k.
using PortalLists = std::array<std::vector<engine::Weak<Tile>>, 2>;
// Placement callbacks take the obstacle id (the editor's goal lists use them).
using ObstacleCallback = std::function<void(int)>;

class Tile : public engine::Component {
public:
    // Sorting orders of a tile's parts.
    static constexpr int kSpriteOrder = 0;
    static constexpr int kBaseOrder = 4;
    static constexpr int kTileLayerOrder = 5;
    static constexpr int kMidOrder = 6;
    static constexpr int kWallOrder = 7;
    static constexpr int kMarkerOrder = 8;
    // The template outline pieces are made from.
    static constexpr const char* kOutlineTemplate = "Board/Outline";

    Vec2 m_tilePos{};
    // False: a hole (no piece stands here; the sprite is hidden).
    bool m_isActive = true;
    // False: a wall (pieces cannot pass).
    bool m_isPassable = true;
    GravityType m_gravityType = GravityType::Down;
    TileType m_tileType = TileType::None;
    engine::Weak<engine::GameObject> m_baseObstacleObjc;
    engine::Weak<engine::GameObject> m_obstacleObjc;
    engine::Weak<engine::GameObject> m_midObstacleObjc;
    MidTileObstacle m_midObstacle;
    TileObstacle m_obstacle;
    TileObstacle m_baseObstacle;
    // Marker looks: [0] Start, [1] End, [2] gravity arrow.
    std::array<std::string, 3> m_spriteDriection{"tile_marker_start", "tile_marker_end", "tile_arrow"};
    // The base obstacle group the tile belongs to; -1 none.
    int m_findNum = -1;
    // Made on first use (Marker), as is m_wallRenderer.
    engine::Weak<engine::GameObject> m_direction;
    float m_arrowDelay = 0;
    engine::Weak<engine::SpriteRenderer> m_spriteRenderer;
    std::vector<engine::Weak<engine::GameObject>> m_outline;
    engine::Color m_originColor{};
    // Shows a wall as a wall: the rules hide a wall's tile sprite and give it no
    // object, which would make it look like a hole.
    engine::Weak<engine::SpriteRenderer> m_wallRenderer;
    // The cell pitch of the map the tile stands in (the board manager's m_viewSize),
    // so a group's object can sit at the centre of its cells.
    float m_viewSize = 1;

    // ---- set-up and looks
    void Init(Vec2 pos, engine::Color color1, engine::Color color2);
    void Reset();
    // Back to the state the tile template builds, so the object can serve another
    // level: layers, outlines, marker, looks, tweens and sequences all go.
    void Recycle();
    void SetColor(engine::Color color);
    void SetOriginColor();
    void SetOriginColor(engine::Color color) { m_originColor = color; }
    void ShowDirection();
    void HideDirection();
    void StartArrow();
    engine::GameObject* SetOutline(Vec2 pos, Vec2 scale, const std::string& sprite, int order);
    void ResetOutLine();

    // ---- layers
    // cells: the group's cells; the main tile's one object sits at their centre.
    void SetBaseObstacle(const TileObstacle* obstacle, const std::string& tileObjc, bool isMainTile,
                         const std::vector<Vec2>& baseTiles, const ObstacleCallback& add,
                         const ObstacleCallback& remove);
    // No definition toggles the hole.
    void SetObstacle(const TileObstacle* obstacle, const std::string& tileObjc, const ObstacleCallback& add,
                     const ObstacleCallback& remove, bool isSound);
    void SetMidObstacle(const MidTileObstacle* obstacle, const std::string& tileObjc, PortalLists& portals,
                        const ObstacleCallback& add, const ObstacleCallback& remove);
    void SpreadTile(const TileObstacle& obstacle, const std::string& tileObjc);
    void ExpandTile(const MidTileObstacle& obstacle, const std::string& tileObjc, TileType tileType,
                    GravityType tileGravity);
    // One hit on the tile layer; the hit points left (0 without a breakable layer).
    int BreakTileObstacle(engine::GameObject* particleParent, const ObstacleCallback& checkMission);
    void BreakBaseTile();
    // The removed expanding layer (still holding the definition's values), or none.
    std::optional<MidTileObstacle> BreakExpandTile();
    std::optional<MidTileObstacle> RemoveExpandTile();
    void ChangeBeltTile(const std::string& sprite);
    void HideMidTile();

    // ---- predicates (each true only while the named layer is present)
    bool IsReverse() const { return m_obstacle.m_isInit && m_obstacle.m_isReverse; }
    bool IsBelt() const { return m_obstacle.m_isInit && m_obstacle.m_isBelt; }
    bool IsSpread() const { return m_obstacle.m_isInit && m_obstacle.m_isSpread; }
    int SpreadNum() const { return IsSpread() ? m_obstacle.m_obstacleId : -1; }
    bool IsNullTileObjc() const { return !m_obstacle.m_isInit && !m_obstacleObjc; }
    Vec2 GetNextBeltPos() const { return m_obstacle.m_isInit ? m_obstacle.m_beltMovePos : Vec2{}; }
    bool IsBaseTile() const { return m_baseObstacle.m_isInit && m_baseObstacle.m_isBase; }
    bool IsPortalStart() const { return m_midObstacle.m_isInit && m_midObstacle.m_isPortalStart; }
    bool IsPortalEnd() const { return m_midObstacle.m_isInit && m_midObstacle.m_isPortalEnd; }
    bool IsGoal() const { return m_midObstacle.m_isInit && m_midObstacle.m_isGoal; }
    bool IsEscapeStart() const { return m_midObstacle.m_isInit && m_midObstacle.m_isEscapeStart; }
    bool IsCollectStart() const { return m_midObstacle.m_isInit && m_midObstacle.m_isCollectStart; }

protected:
    void Awake() override;

private:
    // The sprite is shown exactly when `shown`; the wall look follows the layers.
    void ShowSprite(bool shown);
    void RefreshWallLook();
    // The marker object, made hidden on first use.
    engine::GameObject* Marker();
    engine::GameObject* MakeLayerObject(const std::string& tileObjc, int order);
    static void Destroy(engine::Weak<engine::GameObject>& object);
};

// The marker turn (degrees about the view axis) of a tile type and gravity; none for
// gravity Nothing, which keeps the turn it has.
std::optional<float> MarkerTurn(TileType type, GravityType gravity);

}  // namespace board
