#pragma once
// The coin-reward popup through which coin rewards are paid: coins fly to the coin
// counter and each pays its share as it lands, so the balance grows with them; the
// shares add up to the whole amount. A tap pays what is still in the air at once, and
// a popup that goes before its coins land (back key, scene change) pays the rest then:
// nothing earned is lost and nothing is paid twice. Amounts are clamped before paying.
// A reward whose taken mark is stored is paid with Give, in the same save as the mark:
// paying coin by coin would leave a game killed mid-flight with the mark and part of
// the coins. The coins then fly for show while the balance counts up to the total.
#include <functional>
#include <vector>

#include "engine/Audio.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "ui/PopupCommon.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace ui {

class PopupGetFreeCoin : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupGetFreeCoin";
    int m_giveCoin = 100;
    std::function<void()> m_callback;
    engine::Weak<engine::Text> m_textCoin;    // the balance
    engine::Weak<engine::Text> m_textAmount;  // "+{0}" of the reward
    std::vector<engine::Weak<engine::RectTransform>> m_coins;
    engine::Weak<engine::RectTransform> m_endPoint;
    float m_flyDelay = 0.1f;
    engine::Vec2 m_sizeDelta{40, 40};
    float m_openDelay = 0.35f;  // the opening animation before the coins leave
    engine::ClipRef m_audioFreeCoinStart, m_audioFreeCoinEnd;

    void SetCallback(std::function<void()> callback) { m_callback = std::move(callback); }
    // Pays the (clamped) amount at once, in the caller's save, and shows it flying in.
    void Give(int coins);
    // Shows coins the caller has already paid (clamped as Give does).
    void ShowPaid(int coins);
    // The tap: pays the coins still in the air and closes.
    void OnGetCoin();
    int paid() const { return m_paidSoFar; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Land(int share);
    void Finish(bool close);
    void PayRest();
    void ShowBalance();
    int m_paidSoFar = 0;
    bool m_finished = false;
    bool m_prepaid = false;
    int m_balanceBefore = 0;  // the balance before a prepaid reward
    int m_landed = 0;         // of a prepaid reward, what has landed so far
};

void BuildPopupGetFreeCoin(engine::GameObject& root);

}  // namespace ui
