#pragma once
// The board screen's display: level caption, moves left, the star bar with its three
// marks and the score, the goal slots, the five booster buttons, settings and the way
// back to the map; it also moves and zooms the board camera. GameUi is the part the
// editor canvas shares; CanvasGame is the board screen's display.
//
// Also here: ScoreStar (one mark of the star bar) and StarEffect (the colour of a
// firing rainbow's effect). The cover of screen changes is ui/CanvasSwitch.h.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/BackManager.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "ui/CanvasSwitch.h"
#include "ui/PopupController.h"
#include "ui/ScreenLink.h"

namespace engine {
class Button;
class Camera;
class GameObject;
class Image;
class RectTransform;
class SpriteRenderer;
class Text;
}  // namespace engine

namespace ui {

class MissionObject;

class ScoreStar : public engine::Component {
public:
    engine::Weak<engine::Image> m_star;
    std::string m_starOn = "ui_star";
    std::string m_starOff = "ui_star";
    engine::Color m_colorOn{1.0f, 0.78f, 0.18f, 1};
    engine::Color m_colorOff{0.45f, 0.42f, 0.5f, 1};
    engine::Weak<engine::GameObject> m_animator;  // shown when lit
    bool m_isStarOn = false;

    void StarOn();
    void StarOff();
};

class GameUi : public core::BackManager {
public:
    engine::Weak<engine::Camera> m_mainCamera;
    engine::Weak<engine::Camera> m_uiCamera;
    Holder m_popupComplete;
    Holder m_popupFailed;
    engine::Weak<engine::Text> m_textLevel;
    engine::Weak<engine::Text> m_textMoveCount;
    engine::Weak<engine::GameObject> m_missionBoard;
    engine::Weak<engine::GameObject> m_missionItemParent;
    engine::Weak<engine::RectTransform> m_starBarParent;
    engine::Weak<engine::Image> m_starBar;
    std::vector<engine::Weak<ScoreStar>> m_star;
    engine::Weak<engine::Text> m_textScore;
    bool m_isActive = false;
    int m_maxScore = 0;
    std::vector<float> m_percentages;
    bool isZooming = false;

    ScreenLink m_link;

    void ResetStarBar();
    void InitStarBar(const std::vector<int>& scores);
    void SetStarBar(int score);
    int GetStarCount() const;
    void SetMoveCount();
    void SetLevel(int level);
    void MapZoom(engine::Vec3 position, float orthoSize, std::function<void()> done);
    void MapZoomImmediate(engine::Vec3 position, float orthoSize, std::function<void()> done);
    void MoveCameraNextMap(engine::Vec3 position, float duration);
    void SelectItemHammer() { SelectItem(board::ItemType::Hammer); }
    void SelectItemLine() { SelectItem(board::ItemType::Line); }
    void SelectItemBomb() { SelectItem(board::ItemType::Bomb); }
    void SelectItemShuffle() { SelectItem(board::ItemType::Shuffle); }
    void SelecteItemStar() { SelectItem(board::ItemType::Star); }

protected:
    void OnEnable() override { m_isActive = true; }
    void OnDisable() override { m_isActive = false; }

private:
    void SelectItem(board::ItemType item);
    void FinishZoom();

    // The done steps of the zoom under way and of those that took over from it.
    std::vector<std::function<void()>> m_zoomDone;
};

class CanvasGame : public GameUi {
public:
    static constexpr const char* kTemplate = "CanvasGame";

    engine::Weak<engine::GameObject> m_missionParent;
    std::string m_missionObjc = "MissionObject";
    std::vector<engine::Weak<MissionObject>> m_missionObjects;
    std::array<engine::Weak<engine::GameObject>, 5> m_blendItem;  // booster 1..5 chosen
    // The booster buttons (1 hammer, 2 line, 3 rainbow, 4 shuffle, 5 bomb): their count
    // texts, backgrounds and particle effects.
    std::array<engine::Weak<engine::Text>, 5> m_textItemCount;
    std::array<engine::Weak<engine::Image>, 5> m_imageItemBg;
    std::array<engine::Weak<engine::GameObject>, 5> m_particleItem;
    engine::Weak<engine::Text> m_textCoin;
    engine::Weak<engine::Button> m_mapButton;
    // What stands along the bottom edge (the banner raises it), and in it the offer of a
    // random special for a video, with its picture.
    engine::Weak<engine::RectTransform> m_bottomArea;
    engine::Weak<engine::RectTransform> m_buttonRandomItem;
    engine::Weak<engine::Image> m_imageRandomItem;

    // The display in the scene, shown or not; null without one.
    static CanvasGame* Find();

    void InitMissionParent();
    void SetMission(int id, const std::string& sprite, int count);
    void SetMissionCount(int id, int count);
    void ShowPopupSetting();
    void BackToLevel();
    engine::GameObject* ItemParticle(int item) const;
};

// The booster counters: sets each booster's free flag for the current level (whether
// or not a display shows them), then shows "∞" on a free booster's button and the
// count on the others.
void SetTextItemCount(CanvasGame* display);

class StarEffect : public engine::Component {
public:
    engine::Weak<engine::SpriteRenderer> m_render;
    void SetColor(int index);
};

void BuildCanvasGame(engine::GameObject& root);
void BuildCanvasSwitch(engine::GameObject& root);

}  // namespace ui
