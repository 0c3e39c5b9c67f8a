#include "ui/PopupGetFreeCoin.h"

#include "core/Static.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/Look.h"
#include "ui/Terms.h"

namespace ui {

void PopupGetFreeCoin::Start() {
    PopupStart();
    if (m_textCoin) m_textCoin->SetText("+" + std::to_string(m_giveCoin));
}

void PopupGetFreeCoin::Pay() {
    if (m_paid) return;
    m_paid = true;
    if (m_giveCoin <= 0) return;
    core::Static& s = *core::Static::Instance();
    s.s_coinCount += m_giveCoin;
    s.SaveUserData();
}

void PopupGetFreeCoin::OnGetCoin() {
    if (m_paid) return;
    Pay();
    if (m_callback) m_callback();
    Close();
}

void PopupGetFreeCoin::OnDestroy() {
    PopupCommon::OnDestroy();
    Pay();
}

void BuildPopupGetFreeCoin(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupGetFreeCoin>();
    look::PanelSpec spec;
    spec.title = Term("Ui_Coins");
    spec.size = {560, 520};
    spec.closeButton = false;
    look::PanelParts p = look::MakePanel(e, &root, spec);
    engine::GameObject* icon = look::Widget(e, "Coin", p.body, {0.5f, 1}, {0, -90}, {140, 140});
    auto* image = icon->AddComponent<engine::Image>();
    image->SetSprite("ui_coin");
    image->raycastTarget = false;
    engine::GameObject* amount = look::Widget(e, "Amount", p.body, {0.5f, 1}, {0, -210}, {400, 70});
    popup->m_textCoin = look::Label(e, amount, "+0", look::Type::Display, look::palette::kGold);
    look::ButtonParts ok = look::MakeButton(e, p.body, "ButtonOk", Term("Ui_Ok"), look::ButtonStyle::Primary, {0.5f, 0}, {0, 60});
    const engine::Weak<PopupGetFreeCoin> weak(popup);
    ok.button->onClick.AddListener([weak] {
        if (weak) weak->OnGetCoin();
    });
    popup->m_button = ok.button;
}

}  // namespace ui
