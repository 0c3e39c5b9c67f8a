/*
 * Shows the first booster that is free and, on a tap, sends its picture to that booster's place on
 * the game canvas before the popup goes. Start picks the picture, OnClose runs the fades and the
 * flight, and Finish, reached when the move completes, runs the callback, lights the canvas effect
 * and closes. OnClose looks the booster's number up again and hands it to Finish, so the flight
 * and the effect belong to the same booster.
 */
#include "ui/PopupFreeItem.h"

#include "core/FxManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Fades.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/GameUi.h"
#include "ui/Look.h"
#include "ui/Terms.h"

namespace ui {

// The lowest number wins: with 2 and 4 free the answer is 2. Static must exist by then, as its
// instance is used without a check.
int PopupFreeItem::FirstFreeItem() {
    core::Static& s = *core::Static::Instance();
    for (int item = 1; item <= 5; ++item)
        if (s.ItemFree(item)) return item;
    return 0;
}

void PopupFreeItem::Start() {
    PopupStart();
    const int item = FirstFreeItem();
    if (item == 0) {
        Close(true);
        return;
    }
    // Boosters count from 1 and the array from 0: booster 3 takes m_itemName[2].
    if (m_imageItem) m_imageItem->SetSprite(m_itemName[static_cast<std::size_t>(item - 1)]);
}

void PopupFreeItem::OnClose() {
    // A second tap during the flight would start the tweens again and reach Finish twice.
    if (m_closing) return;
    m_closing = true;
    const int item = FirstFreeItem();
    // Where the booster's button is, in the space of the popup's canvas.
    engine::Vec3 target{0, 0, 0};
    // Without a canvas, or an effect object for this booster, the target stays at the origin and
    // the picture flies there.
    CanvasGame* display = CanvasGame::Find();
    if (display && item > 0) {
        if (engine::GameObject* particle = display->ItemParticle(item)) target = particle->transform().position();
    }
    if (engine::Image* self = GetComponent<engine::Image>()) engine::FadeTo(*self, 0, 0.5f);
    for (auto* image : {m_imagePop.Get(), m_imagePanel.Get()})
        if (image) engine::FadeTo(*image, 0, 0.5f);
    if (m_buttonOhYeah) engine::FadeTo(*m_buttonOhYeah, 0, 0.5f);
    if (m_imageShine) m_imageShine->gameObject()->SetActive(false);
    if (m_textDesc) m_textDesc->gameObject()->SetActive(false);
    if (m_particle) m_particle->SetActive(false);
    const engine::Weak<PopupFreeItem> weak(this);
    // The picture swells for half a second, then shrinks while it moves. The move starts at 0.5 s
    // and takes 0.3 s, so Finish comes at 0.8 s, before the shrink would end at 1.0 s.
    if (engine::Image* icon = m_imageItem.Get()) {
        engine::Transform& t = icon->transform();
        engine::DOScale(t, 1.5f, 0.5f);
        engine::DOScale(t, 0.5f, 0.5f).SetDelay(0.5f);
        engine::DOMove(t, target, 0.3f).SetDelay(0.5f).OnComplete([weak, item] {
            if (weak) weak->Finish(item);
        });
    } else {
        // With no picture to fly the popup must still finish, or it would stay open and the
        // callback would not run.
        Finish(item);
    }
}

void PopupFreeItem::Finish(int item) {
    if (m_callback) m_callback();
    if (CanvasGame* display = CanvasGame::Find(); display && item > 0)
        if (engine::GameObject* particle = display->ItemParticle(item)) particle->SetActive(true);
    core::FxManager* fx = core::FxManager::Instance();
    if (fx && m_audioGet) fx->PlayFx(m_audioGet, 1, 0);
    Close(false);
}

void BuildPopupFreeItem(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupFreeItem>();
    look::MakeBackdrop(&root);
    look::PanelSpec spec;
    spec.title = Term("Ui_FreeItemTitle");
    spec.size = {600, 700};
    spec.closeButton = false;
    look::PanelParts p = look::MakeCard(e, &root, "Panel", spec);
    look::PlayAppear(p.panel);
    popup->m_imagePanel = p.panel->GetComponent<engine::Image>();

    engine::GameObject* shine = look::Widget(e, "Shine", p.body, {0.5f, 1}, {0, -150}, {280, 280});
    auto* shineImage = shine->AddComponent<engine::Image>();
    shineImage->SetSprite("ui_star");
    shineImage->color = {1, 0.9f, 0.4f, 0.45f};
    shineImage->raycastTarget = false;
    popup->m_imageShine = shineImage;
    // One full turn in six seconds, without end; linear easing keeps the speed even where one turn
    // meets the next.
    engine::DOLocalRotate(shine->transform(), {0, 0, -360}, 6).SetLoops(-1).SetEase(engine::tween::Ease::Linear);

    engine::GameObject* pop = look::Widget(e, "Pop", p.body, {0.5f, 1}, {0, -150}, {200, 200});
    auto* popImage = pop->AddComponent<engine::Image>();
    popImage->SetSprite("ui_circle");
    popImage->color = {1, 1, 1, 0.9f};
    popImage->raycastTarget = false;
    popup->m_imagePop = popImage;

    engine::GameObject* item = look::Widget(e, "Item", p.body, {0.5f, 1}, {0, -150}, {150, 150});
    auto* itemImage = item->AddComponent<engine::Image>();
    itemImage->preserveAspect = true;
    itemImage->raycastTarget = false;
    popup->m_imageItem = itemImage;

    engine::GameObject* desc = look::Widget(e, "Desc", p.body, {0.5f, 0}, {0, 190}, {520, 110});
    popup->m_textDesc = look::Label(e, desc, Term("Ui_FreeItemDesc"), look::Type::Body);

    look::ButtonParts ok =
        look::MakeButton(e, p.body, "ButtonOhYeah", Term("Ui_OhYeah"), look::ButtonStyle::Primary, {0.5f, 0}, {0, 60});
    popup->m_buttonOhYeah = ok.root->AddComponent<engine::CanvasGroup>();
    const engine::Weak<PopupFreeItem> weak(popup);
    ok.button->onClick.AddListener([weak] {
        if (weak) weak->OnClose();
    });
    popup->m_button = ok.button;
}

}  // namespace ui
