/*
 * Builds a small modal notice with one line of text and returns its root, or null when there is no
 * parent or no text. The OK button and, where the panel has one, the close button share one
 * handler that destroys that root.
 */
#include "ui/StoreNotice.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "ui/Look.h"

namespace ui {

engine::GameObject* ShowStoreNotice(engine::GameObject* over, const std::string& text) {
    if (!over || text.empty()) return nullptr;
    engine::Engine& e = over->engine();
    engine::GameObject* root = look::Fill(e, "StoreNotice", over);
    look::PanelSpec spec;
    spec.title = "Progress";
    spec.size = {620, 620};
    const look::PanelParts panel = look::MakePanel(e, root, spec);
    engine::GameObject* body = look::Widget(e, "Text", panel.body, {0.5f, 1}, {0, -170}, {540, 300});
    look::Label(e, body, text, look::Type::Body);
    const look::ButtonParts ok =
        look::MakeButton(e, panel.body, "ButtonOk", "OK", look::ButtonStyle::Primary, {0.5f, 0}, {0, 80}, {260, 96});
    // Held weakly, so a press that arrives after the notice is gone does nothing.
    const engine::Weak<engine::GameObject> self = root->weak();
    auto dismiss = [self] {
        if (self) self->engine().Destroy(self.Get());
    };
    ok.button->onClick.AddListener(dismiss);
    if (panel.close) panel.close->onClick.AddListener(dismiss);
    return root;
}

}  // namespace ui
