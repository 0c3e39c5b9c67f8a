/*
 * Builds the editor's small widgets in code and registers each build function under a template
 * name, so that a panel can create one by name. The three toggle buttons share one construction,
 * which returns the toggle and fills in the picture reference of the component just added.
 * Registration passes over a name that is already taken, so a second call adds nothing. The child
 * helpers work on direct children and accept a null parent.
 */
#include "editor/EditorTemplates.h"

#include "editor/CanvasEditor.h"
#include "editor/EditorLayout.h"
#include "editor/PaletteButtons.h"
#include "editor/PopupInputTimer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/Look.h"

namespace editor {

namespace {

using engine::GameObject;
namespace look = ui::look;
namespace palette = ui::look::palette;

// A square choice: its well, a lit face behind the picture while it is on (the
// toggle's graphic), and the picture.
void MakeUi(GameObject& root, engine::Vec2 size) {
    auto* rt = root.GetComponent<engine::RectTransform>();
    if (!rt) rt = root.AddComponent<engine::RectTransform>();
    rt->SetSizeDelta(size);
}

// Only the well takes raycasts. The lit face and the picture lie over it and let a click through
// to the root, where the toggle sits.
engine::Toggle* Choice(engine::Engine& e, GameObject& root, engine::Weak<engine::Image>& picture) {
    MakeUi(root, {64, 64});
    look::Box(&root, palette::kInset)->raycastTarget = true;
    GameObject* lit = look::Fill(e, "Lit", &root, 2);
    engine::Image* face = look::Box(lit, palette::kPrimary);
    face->raycastTarget = false;
    GameObject* icon = look::Fill(e, "Picture", &root, 8);
    auto* image = icon->AddComponent<engine::Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    picture = image;
    auto* toggle = root.AddComponent<engine::Toggle>();
    toggle->graphic = face;
    // Starts unlit without running a listener, so building a button cannot change the selection.
    toggle->SetIsOnWithoutNotify(false);
    return toggle;
}

void BuildObstacleButton(GameObject& root) {
    auto* button = root.AddComponent<ObstacleButton>();
    button->m_toggle = Choice(root.engine(), root, button->m_image);
}

void BuildBlockButton(GameObject& root) {
    auto* button = root.AddComponent<BlockButton>();
    button->m_toggle = Choice(root.engine(), root, button->m_image);
}

void BuildObstacleToggle(GameObject& root) {
    auto* toggle = root.AddComponent<ObstacleToggle>();
    toggle->m_toggle = Choice(root.engine(), root, toggle->m_obstacleImage);
}

void BuildInputList(GameObject& root) {
    engine::Engine& e = root.engine();
    MakeUi(root, {236, 56});
    look::Box(&root, palette::kInset);
    auto* row = root.AddComponent<InputList>();
    GameObject* title = look::Widget(e, "Title", &root, {0, 0.5f}, {62, 0}, {120, 52});
    row->m_title = look::Label(e, title, "", look::Type::Caption, palette::kTextDark);
    row->m_title->raycastTarget = false;
    row->m_inputField = MakeInputField(e, &root, "InputField", "", 126, 4, 104, 48);
}

}  // namespace

// The result is a snapshot: the caller may destroy or reparent the children while walking it,
// which would shift the indices of the live list. A null parent gives an empty list.
std::vector<GameObject*> ChildrenOf(GameObject* parent) {
    std::vector<GameObject*> out;
    if (!parent) return out;
    const engine::Transform& t = parent->transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (engine::Transform* child = t.GetChild(i)) out.push_back(&child->gameObject());
    return out;
}

void DestroyChildren(GameObject* parent) {
    if (!parent) return;
    // Walks the snapshot, since destroying at once while counting through the live children would
    // skip every second one.
    for (GameObject* child : ChildrenOf(parent)) parent->engine().DestroyImmediate(child);
}

void RegisterToolTemplates(engine::Engine& e) {
    // The names are matched by exact text with the ones the panels ask for, so a rename has to be
    // made on both sides.
    const std::pair<const char*, void (*)(GameObject&)> templates[] = {
        {"Editor/ObstacleButton", BuildObstacleButton}, {"Editor/BlockButton", BuildBlockButton},
        {"Editor/ObstacleToggle", BuildObstacleToggle}, {"Editor/InputList", BuildInputList},
        {PopupInputTimer::kTemplate, BuildPopupInputTimer}};
    // The screens may have registered an input row of their own: one look for both.
    for (const auto& [name, build] : templates)
        if (!e.FindTemplate(name)) e.RegisterTemplate(engine::Template{name, build});
}

}  // namespace editor
