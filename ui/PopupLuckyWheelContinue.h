#pragma once
// The continue wheel: one free spin that a watched video buys on the continue offer.
// Its five-moves segments give the level five more moves; the others pay their reward
// through the shared reward popup. It closes once that reward has been taken, and it
// has no way out before the spin, so the continue offer always hears how it ended.
#include <functional>
#include <optional>
#include <vector>

#include "engine/Object.h"
#include "engine/tween/Ease.h"
#include "ui/PopupCommon.h"
#include "ui/PopupLuckyWheel.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace ui {

class PopupLuckyWheelContinue : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupLuckyWheelContinue";

    engine::Weak<engine::GameObject> m_wheel;  // the turning disc
    engine::Weak<engine::GameObject> m_textSpin;
    engine::Weak<engine::Button> m_buttonSpin;
    engine::tween::Curve m_easeCurve;
    std::vector<WheelItem> m_wheelItems;
    engine::Weak<engine::Text> m_coinText;
    std::vector<int> m_itemRandomList;
    // Told whether the drawn segment gives five more moves.
    std::function<void(bool isGet5Move)> m_callback;
    int m_prevRandNum = 0;

    void SetCallback(std::function<void(bool isGet5Move)> callback) { m_callback = std::move(callback); }
    void InitPopup();
    void OnClickSpin();
    bool spinning() const { return m_spinning.has_value(); }

    static const std::vector<WheelItem>& ShippedSegments();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void EndSpin(int segment);
    void Finish(int segment);
    std::optional<int> m_spinning;
    bool m_answered = false;
};

void BuildPopupLuckyWheelContinue(engine::GameObject& root);

}  // namespace ui
