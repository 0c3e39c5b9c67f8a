#pragma once
// The daily-mission list: one row per mission with its text, reward, progress bar and
// take button; the last mission (done when the other five are) sits in a place of its
// own. A reward is taken through the shared reward popup, once per mission and UTC
// day: a second tap, a tap while the reward popup is up, or a tap on a row left over
// from a day that has since ended pays nothing.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "ui/DailyMissions.h"
#include "ui/PopupCommon.h"

namespace engine {
class Animator;
class Button;
class Image;
class Text;
}  // namespace engine

namespace ui {

// One row of the list.
class DailyMissionList : public engine::Component {
public:
    static constexpr const char* kTemplate = "DailyMissionList";
    engine::Weak<engine::Text> m_textDesc, m_textRewardCount, m_textProgress;
    engine::Weak<engine::Image> m_imageReward, m_imageProgress;
    engine::Weak<engine::Image> m_imageEnabled;  // the shade over a row whose reward cannot be taken
    engine::Weak<engine::GameObject> m_textReward, m_textAcquired;
    engine::Weak<engine::Button> m_buttonGetReward;
    // Reward pictures by reward kind (0 to 5).
    std::array<std::string, 6> m_itemName{"Item_1", "Item_2", "Item_3", "Item_4", "ui_coin", "Item_5"};
    std::function<void()> m_callback;  // after a reward was taken: the popup's refresh

    void SetData(const DailyMissionObjc& details, std::function<void()> callback);
    void GetReward(const DailyMissionObjc& details);
    // The take button is offered (the reward can be taken and no claim of it is under way).
    bool claimable() const { return m_claimable; }

private:
    void ShowTaken();
    bool m_claimable = false;
};

class PopupDailyMission : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupDailyMission";
    engine::Template m_listObjc;  // the row
    engine::Weak<engine::GameObject> m_parentList, m_parentLastList;
    engine::Weak<engine::Text> m_coinText;
    std::vector<engine::Weak<engine::Text>> m_itemCount;  // the five booster counts

    // The counters, and every row again from the stored state.
    void Refresh();
    // The rows in slot order (empty before the popup first ran).
    const std::vector<engine::Weak<DailyMissionList>>& rows() const { return m_rows; }

protected:
    void Start() override;

private:
    void ShowCounters();
    std::vector<engine::Weak<DailyMissionList>> m_rows;
    std::vector<DailyMissionObjc> m_table;
};

// The missions of the scene: the root's table, or the shipped one outside the game scene.
const std::vector<DailyMissionObjc>& MissionTable();

void BuildPopupDailyMission(engine::GameObject& root);
void BuildDailyMissionList(engine::GameObject& root);

// The map's mission button swells now and then while its animator is enabled (while
// missions are open); the animator, added to `target`, is the root's mission animator.
engine::Animator* AddMissionButtonPulse(engine::GameObject& target);

}  // namespace ui
