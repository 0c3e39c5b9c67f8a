#pragma once
// The coin-reward popup through which coin rewards are paid: it shows the amount and
// adds it to the player's coins, once, when taken (or when closed, so a reward the
// player was promised is never lost).
#include <functional>

#include "engine/Object.h"
#include "ui/PopupCommon.h"

namespace engine {
class Text;
}

namespace ui {

class PopupGetFreeCoin : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupGetFreeCoin";
    int m_giveCoin = 0;
    std::function<void()> m_callback;
    engine::Weak<engine::Text> m_textCoin;

    void OnGetCoin();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Pay();
    bool m_paid = false;
};

void BuildPopupGetFreeCoin(engine::GameObject& root);

}  // namespace ui
