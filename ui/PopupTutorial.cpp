/*
 * Builds the tutorial popup's frame and, separately, one picture template per tutorial level. The
 * table from TutorialPictures feeds TutorialTemplates, whose builders lay out a row of icons and a
 * line of text through BuildPicture. SetTutorial then hangs such a picture in the area that
 * BuildPopupTutorial stored in m_popup, so the frame must be built first. Both of the popup's
 * buttons end in OnClose, which runs the callback before closing.
 */
#include "ui/PopupTutorial.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Look.h"
#include "ui/PopupController.h"
#include "ui/Terms.h"

namespace ui {

// Does nothing without a picture or before m_popup is set. The scale, position and size are set
// after the move because they are relative to the new parent.
void PopupTutorial::SetTutorial(engine::GameObject* tutorial) {
    if (!tutorial || !m_popup) return;
    tutorial->transform().SetParent(&m_popup->transform(), false);
    tutorial->transform().SetLocalScale({1, 1, 1});
    if (auto* rt = tutorial->GetComponent<engine::RectTransform>()) {
        rt->SetAnchoredPosition({0, 110});
        // BuildPicture stretches the picture's root, so a size delta of zero means exactly the
        // size of the area.
        rt->SetSizeDelta({0, 0});
    }
}

void PopupTutorial::OnClose() {
    if (m_closed) return;  // a second tap in the same frame runs the level start once
    // Set before the callback runs, so a callback that leads back here returns at the check above.
    m_closed = true;
    // The callback is optional, and it runs while the popup has not yet been closed.
    if (m_callback) m_callback();
    Close();
}

void BuildPopupTutorial(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupTutorial>();
    look::PanelSpec spec;
    spec.title = Term("Ui_Tutorial");
    spec.size = {640, 820};
    look::PanelParts p = look::MakePanel(e, &root, spec);
    // The picture area: the picture fills it, raised by 110 above its middle, so it
    // ends above the OK button.
    engine::GameObject* area = engine::CreateUiObject(e, "Picture", p.body);
    auto* art = area->GetComponent<engine::RectTransform>();
    art->Stretch();
    art->SetOffsetMin({0, 40});
    art->SetOffsetMax({0, -110});
    popup->m_popup = area;
    look::ButtonParts ok = look::MakeButton(e, p.body, "ButtonOk", Term("Ui_Ok"), look::ButtonStyle::Primary, {0.5f, 0}, {0, 60});
    const engine::Weak<PopupTutorial> weak(popup);
    // OK and the corner button share this closure, so leaving by either one runs the callback.
    const auto close = [weak] {
        if (weak) weak->OnClose();
    };
    ok.button->onClick.AddListener(close);
    p.close->onClick.AddListener(close);
    popup->m_button = p.close;
}

// The table is built at the first call and kept for the rest of the run, so callers may hold on to
// the reference.
const std::vector<TutorialPicture>& TutorialPictures() {
    // The shipped levels that bring something new are where the pictures point; a
    // table level past the shipped ones gets the general picture.
    static const std::vector<TutorialPicture> pictures = [] {
        std::vector<TutorialPicture> out;
        const std::vector<TutorialPicture> known = {
            {1, {"block_0", "block_0", "block_0"}, "Ui_Tut_1"},
            {2, {"block_1", "item_lineh", "item_linev"}, "Ui_Tut_2"},
            {3, {"block_2", "item_bomb"}, "Ui_Tut_3"},
            {4, {"block_3", "item_rainbow"}, "Ui_Tut_4"},
            {5, {"ui_star", "item_bomb", "ui_star"}, "Ui_Tut_Score"},
            {6, {"block_0", "blk_ice_1"}, "Ui_Tut_6"},
            {11, {"block_0", "block_3"}, "Ui_Tut_11"},
            {13, {"base_2x2", "base_1x2"}, "Ui_Tut_13"},
            {16, {"blk_bubble", "block_2"}, "Ui_Tut_16"},
            {21, {"blk_iron_1", "item_bomb"}, "Ui_Tut_21"},
            {31, {"item_lineh", "item_bomb", "item_rainbow"}, "Ui_Tut_31"},
        };
        // The stage table sets the order and the length of the result. A known picture whose level
        // is missing from that table is left out, and adding a level there adds an entry here.
        for (int level : PopupController::kTutorialStage) {
            auto it = std::find_if(known.begin(), known.end(), [&](const TutorialPicture& p) { return p.level == level; });
            out.push_back(it != known.end() ? *it : TutorialPicture{level, {"block_4", "blk_crate_1"}, "Ui_Tut_Generic"});
        }
        return out;
    }();
    return pictures;
}

namespace {
// Fills the root of one picture: a row of icons in an inset box, with the explanation below it.
// The root gets a RectTransform if it came without one, since the layout depends on it.
void BuildPicture(engine::GameObject& root, const TutorialPicture& picture) {
    engine::Engine& e = root.engine();
    auto* rt = root.GetComponent<engine::RectTransform>();
    if (!rt) rt = root.AddComponent<engine::RectTransform>();
    rt->Stretch();
    engine::GameObject* well = look::Widget(e, "Well", &root, {0.5f, 1}, {0, -120}, {540, 200});
    look::Box(well, look::palette::kInset)->raycastTarget = false;
    auto* row = well->AddComponent<engine::LayoutGroup>();
    row->kind = engine::LayoutGroup::Kind::Horizontal;
    // Three icons of 120 with two gaps take 396 of the box's 540 and four take 534; five would
    // need 672 and no longer fit.
    row->spacing = 18;
    row->childAlignment = engine::Alignment::MiddleCenter;
    for (const std::string& sprite : picture.sprites) {
        engine::GameObject* icon = engine::CreateUiObject(e, sprite, well);
        icon->GetComponent<engine::RectTransform>()->SetSizeDelta({120, 120});
        auto* image = icon->AddComponent<engine::Image>();
        image->SetSprite(sprite);
        image->preserveAspect = true;
        image->raycastTarget = false;
    }
    engine::GameObject* text = look::Widget(e, "Explain", &root, {0.5f, 1}, {0, -330}, {540, 190});
    look::Label(e, text, Term(picture.term), look::Type::Body);
}
}  // namespace

std::vector<engine::Template> TutorialTemplates() {
    std::vector<engine::Template> out;
    // Each builder captures its own copy of the picture, so it does not depend on the loop
    // variable. The level number is part of the template name, as in "Tutorial_11".
    for (const TutorialPicture& picture : TutorialPictures())
        out.push_back({"Tutorial_" + std::to_string(picture.level),
                       [picture](engine::GameObject& root) { BuildPicture(root, picture); }});
    return out;
}

}  // namespace ui
