#pragma once
// The member's daily bonus: coins, one booster drawn at random and one free spin of the
// lucky wheel, once per UTC day. The booster of the next bonus is drawn at the claim and
// stored, so a restart does not draw again. The claim pays and stores the next due time
// (the next UTC midnight) in one save: moving the clock back never makes a claimed day
// due again, moving it forward past a midnight makes the bonus due at once.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Object.h"
#include "ui/PopupCommon.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace ui {

class PopupMemberShipBonus : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupMemberShipBonus";
    // What a template may ask for at most; larger scene data is clamped.
    static constexpr int kMaxItemCount = 10;

    std::int64_t m_memberBonusTime = 0;
    std::int64_t m_remainTime = 0;
    engine::Weak<engine::Text> m_textOk, m_textLoading, m_textTimer;
    engine::Weak<engine::Text> m_textCoinCount, m_textItemCount, m_textWheelCount;
    engine::Weak<engine::Image> m_imageItem;
    engine::Weak<engine::Button> m_buttonGetBonus;
    engine::Weak<engine::GameObject> m_buttonClose;
    int m_randNum = -1;
    int m_coinCount = 300, m_itemCount = 1, m_wheelCount = 1;
    std::array<std::string, 5> m_itemName{"Item_1", "Item_2", "Item_3", "Item_4", "Item_5"};
    std::function<void()> m_callback;

    // The due check: the take button when due, otherwise the countdown and the close button.
    void InitPopup();
    void OnGetBonus();
    void OnClose();
    void SetCloseCallback(std::function<void()> callback) { m_callback = std::move(callback); }

    // The amounts actually paid: the scene data within sane bounds.
    int CoinsPaid() const;
    int ItemsPaid() const;

protected:
    void Start() override;

private:
    void DrawBooster();
    void ShowAmounts();
    void StartCountdown();
    void Leave();
    bool m_closed = false;
};

void BuildPopupMemberShipBonus(engine::GameObject& root);

}  // namespace ui
