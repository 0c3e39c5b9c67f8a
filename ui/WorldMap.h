#pragma once
// The world map: the scrolling list on the map screen from which the player picks a
// level. One header per group of twenty levels (its number, range, stars, gauge, play
// or lock mark and three-star gift box); a tap opens the header in place with the
// group's level buttons, and a tap on an open level button starts that level. Only the
// rows in sight have views, re-bound whenever they show another group.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/ExpandOnTap.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class ScrollList;
class Text;
}  // namespace engine

namespace ui {

inline constexpr int kLevelsPerGroup = 20;

// How many header rows `releasedLevels` levels make: a partial last group has its row.
int GroupCount(int releasedLevels);
// The levels of group g that are released: 20g+1 up to min(20g+20, released).
int LevelsInGroup(int group, int releasedLevels);

// One level button (the editor's stage list uses the same component).
class LevelCell : public engine::Component {
public:
    static constexpr const char* kTemplate = "LevelCell";
    int m_btnIndex = 0;
    engine::Weak<engine::Image> m_imageStars;
    engine::Weak<engine::Button> m_btnLevel;
    engine::Weak<engine::Image> m_missionImage;
    engine::Weak<engine::Image> m_imageShine;
    engine::Weak<engine::Text> m_textLevel, m_textMeshLevel;
    bool m_isLock = true;

    void InitLevel();
    void OnClickLevel();
    // The editor's stage list wires the cell to open its stage in the board editor
    // (editor/LevelCell_Editor.cpp).
    engine::Weak<engine::GameObject> m_boarderBanner;  // may be unset
    void InitStageEditor();
    void OnClickStageEditor();
    // Hooks for the current level's highlight; the template's shine carries it.
    void SetParticleGlow() {}
    void UnSetParticleGlow() {}
};

// One group header.
class LevelTop : public engine::Component {
public:
    static constexpr const char* kTemplate = "LevelTop";
    int m_index = 0;
    std::string m_buttonLevel = LevelCell::kTemplate;  // the level-button template
    engine::Weak<engine::RectTransform> m_parentButtons;
    engine::Weak<engine::Text> m_textTitle, m_textSubTitle, m_textMeshSubTitle, m_textStarCount, m_textMeshStarCount;
    engine::Weak<engine::Image> m_imagePlay, m_imageGuage, m_imageLine;
    bool m_isOpen = false;
    engine::Color m_colorCloseTitle{1, 1, 1, 1}, m_colorCloseSubTitle{1, 1, 1, 1};
    engine::Color m_colorOpenTitle{1, 1, 1, 1}, m_colorOpenSubTitle{1, 1, 1, 1};
    engine::Weak<engine::Button> m_giftBox;
    engine::Weak<engine::GameObject> m_banner;
    // The bar behind the texts: its colour follows the open state as the texts do.
    engine::Weak<engine::Image> m_imageBar;
    engine::Color m_colorCloseBar{1, 1, 1, 1}, m_colorOpenBar{1, 1, 1, 1};

    void SetHeight(bool isTweening);
    void SetRotatePlay(bool isOpen);
    void SetGiftBox(bool isOpen);
    void ShowGiftPopup();
};

class ScrollViewAdapterLevelTop : public engine::Component {
public:
    struct LevelTopModel {
        int m_index = 0;
        bool m_isBanner = false;
        bool m_isExpanded = false;
    };
    struct MyParams {
        engine::Weak<engine::ScrollList> scrollView;
        std::string itemPrefab = LevelTop::kTemplate;  // the header template
        float itemSize = 150;                           // a closed header's height
        std::vector<LevelTopModel> data;
    };
    // The list's answers to the rows' expand controls, and the row sizes it lays out.
    class MyScrollRectAdapter : public engine::IExpandHandler {
    public:
        explicit MyScrollRectAdapter(ScrollViewAdapterLevelTop& owner) : m_owner(owner) {}
        std::vector<float> sizes;
        bool m_isExpanding = false;

        void ChangeItemsCount(int count);
        bool HandleSizeChangeRequest(engine::GameObject& row, float newSize) override;
        void OnExpandedStateChanged(engine::GameObject& row, bool expanded) override;

    private:
        ScrollViewAdapterLevelTop& m_owner;
    };

    static ScrollViewAdapterLevelTop* Instance() { return _instance.Get(); }

    MyParams adapterParams;
    float m_paddingTop = 0, m_paddingBottom = 0;
    std::unique_ptr<MyScrollRectAdapter> _Adapter;

    // Rebuilds the rows, scrolls to the current level's group and opens it 0.3 s later.
    void UpdateItems();
    // The group shown first: the current level's, within the rows.
    int TargetRow() const;
    // Scrolls, when needed, so the current level's button in this open row is wholly
    // inside the list (clear of the strip below it and the counters above).
    void RevealCurrentLevel(engine::GameObject& row);

    engine::ScrollList* list() const { return adapterParams.scrollView.Get(); }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    friend class MyScrollRectAdapter;
    engine::GameObject* CreateRow(int index);
    void BindRow(engine::GameObject& view, int index);
    int RowOfView(const engine::GameObject& view) const;

    bool m_started = false;
    // Set from a rebuild until its row has opened: that opening shows the current level.
    bool m_revealCurrent = false;
    static inline engine::Weak<ScrollViewAdapterLevelTop> _instance;
};

// The map's star gift-box button: live while enough stars are collected for the box.
class ButtonStarGiftBox : public engine::Component {
public:
    void StartAnimation();
    void StopAnimation();
    void GetReward();

protected:
    void Start() override;
    void OnEnable() override;

private:
    void Check();
};

// The height the open buttons of a group of `levels` levels add to its header.
float ExpandedButtonsHeight(int levels);

// The header and level-button templates.
void RegisterWorldMapTemplates(engine::Engine& engine);

}  // namespace ui
