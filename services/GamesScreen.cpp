/*
 * Shows one titled panel of text lines at a time for the local games service. Install registers
 * the screen as the service's presenter; each ShowServiceScreen call then replaces the panel
 * before it. The weak panel handle is the only state, and Lines reads the text back from the
 * object tree instead of from a stored copy.
 */
#include "services/GamesScreen.h"

#include <algorithm>

#include "core/BackManager.h"
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Look.h"

namespace services {

namespace look = ui::look;
using engine::GameObject;

namespace {

engine::GamesStandIn* StandIn(engine::Engine& e) {
    // The engine hands out a wrapper, so the cast looks at the service inside it. The result is
    // null when that is another service.
    return dynamic_cast<engine::GamesStandIn*>(&engine::GamesServiceOf(e).inner());
}

}  // namespace

GamesScreen* GamesScreen::Install(engine::Engine& e) {
    if (auto* existing = e.FindObjectOfType<GamesScreen>(true)) return existing;
    GameObject* go = e.CreateObject("GamesScreen");
    go->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
    e.DontDestroyOnLoad(go);
    auto* screen = go->AddComponent<GamesScreen>();
    if (engine::GamesStandIn* standIn = StandIn(e)) standIn->SetPresenter(screen);
    return screen;
}

void GamesScreen::OnDestroy() {
    // The service holds a raw pointer to this screen, which must not stay behind after
    // destruction.
    if (engine::GamesStandIn* standIn = StandIn(engine())) standIn->SetPresenter(nullptr);
}

void GamesScreen::ShowServiceScreen(const std::string& title, const std::vector<std::string>& lines) {
    // Closing first keeps two panels from lying on top of each other.
    Close();
    engine::Engine& e = engine();
    GameObject* layer = engine::CreateUiObject(e, "ServiceScreen", gameObject());
    layer->GetComponent<engine::RectTransform>()->Stretch();
    look::PanelParts panel = look::MakePanel(e, layer, {title, {600, 900}, true, 0});
    // Lines past kMaxLines are dropped. Rows are 58 apart and 52 high, so the twelfth sits at -30
    // - 58 * 11 = -668.
    const int shown = std::min(static_cast<int>(lines.size()), kMaxLines);
    for (int i = 0; i < shown; ++i) {
        GameObject* row = look::Widget(e, "Line", panel.body, {0.5f, 1}, {0, -30.0f - 58.0f * static_cast<float>(i)},
                                       {520, 52});
        engine::Text* text = look::Label(e, row, "", look::Type::Body, look::palette::kTextDark,
                                         engine::Alignment::MiddleLeft);
        // The label is created empty and the outside text goes in only through SetPlainLine.
        look::SetPlainLine(text, lines[static_cast<std::size_t>(i)]);
    }
    const engine::Weak<GamesScreen> self(this);
    if (panel.close) {
        panel.close->onClick.AddListener([self] {
            if (self) self->Close();
        });
        layer->AddComponent<core::BackManager>()->m_button = panel.close;
    }
    m_panel = layer;
}

// Walks the panel's tree depth first and takes text only from objects named "Line", which leaves
// out the title and the button. ShowServiceScreen must keep giving its rows that name.
std::vector<std::string> GamesScreen::Lines() const {
    std::vector<std::string> out;
    if (!m_panel) return out;
    std::vector<const GameObject*> stack{m_panel.Get()};
    while (!stack.empty()) {
        const GameObject* go = stack.back();
        stack.pop_back();
        if (go->name() == "Line")
            if (const auto* t = go->GetComponentInChildren<engine::Text>()) out.push_back(t->text());
        // Children are pushed last to first, so the stack returns them first to last and the
        // result keeps the order on screen.
        for (int i = go->transform().childCount() - 1; i >= 0; --i) stack.push_back(&go->transform().GetChild(i)->gameObject());
    }
    return out;
}

void GamesScreen::Close() {
    if (GameObject* panel = m_panel.Get()) engine().Destroy(panel);
    // Shown is false from here on, whenever the destroyed object really goes. A second Close finds
    // nothing to do.
    m_panel.Reset();
}

}  // namespace services
