#include "ui/StoreNotice.h"

#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "ui/Look.h"
#include "ui/Terms.h"

namespace ui {

engine::GameObject* ShowStoreNotice(engine::GameObject* over, const engine::StoreNotice& notice) {
    if (!over || !notice) return nullptr;
    std::string text;
    if (notice.kind == engine::StoreNotice::Kind::KeptAside) {
        const std::filesystem::path kept = notice.detail;
        text = TermFormat("Ui_StoreKeptAside", {kept.filename().string(), kept.parent_path().string()});
    } else {
        text = TermFormat("Ui_StoreNotKept", {notice.detail});
    }
    engine::Engine& e = over->engine();
    engine::GameObject* root = look::Fill(e, "StoreNotice", over);
    look::PanelSpec spec;
    spec.title = Term("Ui_StoreTitle");
    spec.size = {620, 620};
    const look::PanelParts panel = look::MakePanel(e, root, spec);
    engine::GameObject* body = look::Widget(e, "Text", panel.body, {0.5f, 1}, {0, -170}, {540, 300});
    look::Label(e, body, text, look::Type::Body);
    const look::ButtonParts ok =
        look::MakeButton(e, panel.body, "ButtonOk", Term("Ui_Ok"), look::ButtonStyle::Primary, {0.5f, 0}, {0, 80}, {260, 96});
    const engine::Weak<engine::GameObject> self = root->weak();
    auto dismiss = [self] {
        if (self) self->engine().Destroy(self.Get());
    };
    ok.button->onClick.AddListener(dismiss);
    if (panel.close) panel.close->onClick.AddListener(dismiss);
    return root;
}

}  // namespace ui
