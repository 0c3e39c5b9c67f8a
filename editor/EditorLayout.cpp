/*
 * Builds the editor's screen in code: a top bar, a strip of tabs and five pages that share the
 * space below it. Positions are pixels from the parent's top-left corner on a 720 by 1280 screen.
 * The widgets are stored in the CanvasEditor, whose methods the listeners call through weak
 * references. The palette, goal and ratio grids are left empty here, and the setting boxes and the
 * save button get their listeners from CanvasEditor. BuildCanvasEditor has to run before
 * BuildSavedLevelButtons, which adds to the last page, and the row template has to be registered
 * before ratio rows are made.
 */
#include "editor/EditorLayout.h"

#include <array>
#include <string>

#include "editor/CanvasEditor.h"
#include "editor/MessageLine.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/Look.h"
#include "ui/Terms.h"

namespace editor {

namespace {

using engine::GameObject;
using engine::Vec2;
namespace look = ui::look;
namespace palette = ui::look::palette;

// A widget by its top-left corner and size, in pixels from the parent's top-left.
GameObject* At(engine::Engine& e, const std::string& name, GameObject* parent, float x, float y, float w, float h) {
    // The anchor is the parent's top-left corner, but the position is that of the widget's centre
    // with y pointing up. A box at 8, 6 of 130 by 52 therefore gets its centre at 73, -32.
    return look::Widget(e, name, parent, {0, 1}, {x + w / 2, -(y + h / 2)}, {w, h});
}

engine::Text* Caption(engine::Engine& e, GameObject* parent, const std::string& text, float x, float y, float w,
                      float h, engine::Color colour = palette::kTextLight) {
    GameObject* box = At(e, "Caption", parent, x, y, w, h);
    engine::Text* label = look::Label(e, box, text, look::Type::Caption, colour);
    // Captions take no touches, so they never block a control they overlap.
    label->raycastTarget = false;
    return label;
}

// A container whose children line up in a grid of `cell` boxes.
GameObject* Grid(engine::Engine& e, const std::string& name, GameObject* parent, float x, float y, float w, float h,
                 Vec2 cell, int columns) {
    // Padding and gaps count towards the width: ten 64-pixel cells need 640 + 9 * 6 + 12 = 706,
    // and three 228-pixel cells need 684 + 2 * 6 + 12 = 708, so both fit the 720 screen. Check
    // this sum before changing a cell size or column count.
    GameObject* go = At(e, name, parent, x, y, w, h);
    auto* layout = go->AddComponent<engine::LayoutGroup>();
    layout->kind = engine::LayoutGroup::Kind::Grid;
    layout->cellSize = cell;
    layout->gridSpacing = {6, 6};
    layout->columns = columns;
    layout->padding = {6, 6, 6, 6};
    return go;
}

engine::Button* Action(engine::Engine& e, GameObject* parent, const std::string& name, const std::string& text,
                       look::ButtonStyle style, float x, float y, float w, float h) {
    // Same conversion from top-left corner to centre as in At.
    return look::MakeButton(e, parent, name, text, style, {0, 1}, {x + w / 2, -(y + h / 2)}, {w, h}).button;
}

// A tool switch reading its name on both faces; `name` is what scripts click.
engine::Toggle* Tool(engine::Engine& e, GameObject* parent, const std::string& name, const std::string& text, float x,
                     float y) {
    constexpr float kW = 128, kH = 64;
    engine::Toggle* toggle = look::MakeSwitch(e, parent, text, text, false, {0, 1}, {x + kW / 2, -(y + kH / 2)}, {kW, kH});
    toggle->gameObject()->SetName(name);
    return toggle;
}

void BuildTopBar(engine::Engine& e, GameObject& canvas, CanvasEditor& editor) {
    GameObject* bar = At(e, "TopBar", &canvas, 0, 0, 720, kTopBarHeight);
    // The bar itself is a touch target, so a touch between its controls lands on the bar.
    look::Box(bar, palette::kHud)->raycastTarget = true;
    engine::Button* back = Action(e, bar, "ButtonBack", ui::Term("Ed_Back"), look::ButtonStyle::Danger, 8, 6, 130, 52);
    // Listeners hold the editor weakly and test it on each click, so a button that outlives the
    // editor does nothing.
    engine::Weak<CanvasEditor> self(&editor);
    back->onClick.AddListener([self] {
        if (self) self->BackToLevel();
    });
    // This button and the two texts below are kept in members the editor inherits, not in ones it
    // declares itself.
    editor.m_button = back;
    GameObject* level = At(e, "TextLevel", bar, 150, 4, 300, 56);
    editor.m_textLevel = look::Label(e, level, "", look::Type::Title, palette::kTextLight);
    Caption(e, bar, ui::Term("Ed_Moves"), 460, 4, 120, 56);
    GameObject* moves = At(e, "TextMoveCount", bar, 580, 4, 132, 56);
    editor.m_textMoveCount = look::Label(e, moves, "", look::Type::Title, palette::kGold);
    AddMessageLine(e, bar, 8, 60, 704, 28);
}

}  // namespace

// The text starts empty and is renamed from the general "Caption", so it can be told from the
// other labels. The MessageLine component keeps the text it writes to, and the parent can be any
// widget.
void AddMessageLine(engine::Engine& e, GameObject* parent, float x, float y, float w, float h) {
    engine::Text* text = Caption(e, parent, "", x, y, w, h, palette::kGold);
    text->gameObject()->SetName("TextMessage");
    text->gameObject()->AddComponent<MessageLine>()->m_text = text;
}

namespace {

// A title on the left and a number box on the right, in a 228 by 56 cell.
void BuildInputList(GameObject& root) {
    // The title ends at 118 and the box spans 120 to 224, inside the row's 228 pixels. The title
    // stays empty until whoever makes the row fills it, as SetBlockRatioPanel does.
    engine::Engine& e = root.engine();
    auto* rect = root.GetComponent<engine::RectTransform>();
    // The root may come without a rect; one is added only then, because the size is set on it
    // next.
    if (!rect) rect = root.AddComponent<engine::RectTransform>();
    // Keep equal to the cell size of the ratio and goal quantity grids in BuildCanvasEditor.
    rect->SetSizeDelta({228, 56});
    auto* row = root.AddComponent<InputList>();
    row->m_title = Caption(e, &root, "", 0, 0, 118, 56, palette::kTextDark);
    row->m_inputField = MakeInputField(e, &root, "InputField", "0", 120, 4, 104, 48);
}

}  // namespace

// Adds to the Level page, which is entry 4 of m_pages, and does nothing if BuildCanvasEditor has
// not made it yet.
void BuildSavedLevelButtons(engine::Engine& e, CanvasEditor& editor) {
    GameObject* level = editor.m_pages.size() > 4 ? editor.m_pages[4].Get() : nullptr;
    if (!level) return;
    // Equals pageHeight - 70 in BuildCanvasEditor, so both buttons line up with the save button.
    // That one ends at x 238, and these run from 250 to 470 and from 482 to 702.
    const float y = 1280 - kPagesTop - kTabHeight - 70;
    // The popups are copied now, so the editor must already have them: one assigned after this
    // call would not be opened by these buttons.
    const engine::Weak<GameObject> save = editor.m_popupSave, load = editor.m_popupLoad;
    Action(e, level, "ButtonSaveAs", ui::Term("Ed_SaveAs"), look::ButtonStyle::Secondary, 250, y, 220, 62)
        ->onClick.AddListener([save] {
            if (save) save->SetActive(true);
        });
    Action(e, level, "ButtonOpen", ui::Term("Ed_Open"), look::ButtonStyle::Secondary, 482, y, 220, 62)->onClick.AddListener([load] {
        if (load) load->SetActive(true);
    });
}

// The name matches the default of CanvasEditor's m_inputList. The check lets this be called again
// without registering the template twice.
void RegisterEditorTemplates(engine::Engine& e) {
    if (!e.FindTemplate("Editor/InputList")) e.RegisterTemplate(engine::Template{"Editor/InputList", BuildInputList});
}

// Two labels lie over the box, the typed text and the hint, each inset by 6. Neither takes
// touches, so a press goes to the box that carries the InputField. The field is given both labels
// and shows its text and placeholder through them.
engine::InputField* MakeInputField(engine::Engine& e, GameObject* parent, const char* name, const char* hint, float x,
                                   float y, float width, float height) {
    GameObject* go = At(e, name, parent, x, y, width, height);
    look::Box(go, palette::kInset);
    GameObject* textGo = look::Fill(e, "Text", go, 6);
    auto* text = look::Label(e, textGo, "", look::Type::Body, palette::kTextDark);
    text->raycastTarget = false;
    GameObject* hintGo = look::Fill(e, "Hint", go, 6);
    auto* hintText = look::Label(e, hintGo, hint, look::Type::Caption, palette::kTextMuted);
    hintText->raycastTarget = false;
    auto* field = go->AddComponent<engine::InputField>();
    field->textComponent = text;
    field->placeholder = hintText;
    return field;
}

// Run this once per editor: tabs and pages are appended to its lists, while the code below and
// BuildSavedLevelButtons address pages by fixed index, so a second run would fill the first set
// again.
void BuildCanvasEditor(engine::Engine& e, GameObject& canvas, CanvasEditor& editor) {
    BuildTopBar(e, canvas, editor);
    editor.m_isCanvas = true;

    // These names build the object names, such as TabTiles and PageTiles, while kTabTerms gives
    // the text shown. Both lists share one order, which also sets the page indexes 0 to 4 used
    // below; moving an entry means changing those too.
    constexpr std::array<const char*, 5> kTabs{"Tiles", "Pieces", "Tools", "Goals", "Level"};
    constexpr std::array<const char*, 5> kTabTerms{"Ed_TabTiles", "Ed_TabPieces", "Ed_TabTools", "Ed_TabGoals",
                                                   "Ed_TabLevel"};
    const float pageTop = kPagesTop + kTabHeight;
    const float pageHeight = 1280 - pageTop;
    GameObject* tabs = At(e, "Tabs", &canvas, 0, kPagesTop, 720, kTabHeight);
    look::Box(tabs, palette::kHud);
    engine::Weak<CanvasEditor> self(&editor);
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        // Five tabs get 144 pixels each, less a margin of 4 on both sides: the second tab starts
        // at 148 and is 136 wide.
        const float w = 720.0f / static_cast<float>(kTabs.size());
        engine::Button* tab = Action(e, tabs, std::string("Tab") + kTabs[i], ui::Term(kTabTerms[i]), look::ButtonStyle::Secondary,
                                     static_cast<float>(i) * w + 4, 6, w - 8, kTabHeight - 12);
        // Copied into the listener, so each tab keeps the number of its own page.
        const int index = static_cast<int>(i);
        tab->onClick.AddListener([self, index] {
            if (self) self->ShowPage(index);
        });
        editor.m_pageTabs.push_back(tab);
        GameObject* page = At(e, std::string("Page") + kTabs[i], &canvas, 0, pageTop, 720, pageHeight);
        look::Box(page, palette::kPanel);
        editor.m_pages.push_back(page);
    }
    GameObject* tiles = editor.m_pages[0].Get();
    Caption(e, tiles, ui::Term("Ed_TileObstacles"), 12, 4, 300, 28, palette::kTextDark);
    editor.m_tileObsParents = Grid(e, "TileObsParents", tiles, 0, 32, 720, 190, {64, 64}, 10);
    Caption(e, tiles, ui::Term("Ed_MiddleLayer"), 12, 224, 300, 28, palette::kTextDark);
    // The lower grid takes whatever height the page has left, as on the Pieces and Goals pages.
    editor.m_midTileObsParents = Grid(e, "MidTileObsParents", tiles, 0, 252, 720, pageHeight - 252, {64, 64}, 10);

    GameObject* pieces = editor.m_pages[1].Get();
    Caption(e, pieces, ui::Term("Ed_Pieces"), 12, 4, 300, 28, palette::kTextDark);
    editor.m_normalBlockParents = Grid(e, "NormalBlockParents", pieces, 0, 32, 720, 150, {64, 64}, 10);
    Caption(e, pieces, ui::Term("Ed_PieceObstacles"), 12, 184, 300, 28, palette::kTextDark);
    editor.m_blockObsParents = Grid(e, "BlockObsParents", pieces, 0, 212, 720, pageHeight - 212, {64, 64}, 10);

    GameObject* tools = editor.m_pages[2].Get();
    GameObject* setting = At(e, "TileSettingParent", tools, 0, 0, 720, 80);
    editor.m_tileSettingParent = setting;
    // Tools are 128 wide and start 140 apart, so the fifth ends at 696 and a sixth would not fit
    // in this row.
    editor.m_toggleStart = Tool(e, setting, "ToolStart", ui::Term("Ed_ToolStart"), 8, 8);
    editor.m_toggleEnd = Tool(e, setting, "ToolEnd", ui::Term("Ed_ToolEnd"), 148, 8);
    editor.m_toggleNone = Tool(e, setting, "ToolNone", ui::Term("Ed_ToolNone"), 288, 8);
    editor.m_toggleNothing = Tool(e, setting, "ToolHole", ui::Term("Ed_ToolHole"), 428, 8);
    editor.m_toggleGravity = Tool(e, setting, "ToolGravity", ui::Term("Ed_ToolGravity"), 568, 8);
    // Pairs each switch with the editor method it drives, so one loop wires them all. It points at
    // the editor's own members, so the switches must be made first.
    const std::array<std::pair<engine::Weak<engine::Toggle>*, void (CanvasEditor::*)(bool)>, 5> tileTools{{
        {&editor.m_toggleStart, &CanvasEditor::StartTile},
        {&editor.m_toggleEnd, &CanvasEditor::EndTile},
        {&editor.m_toggleNone, &CanvasEditor::NoneTile},
        {&editor.m_toggleNothing, &CanvasEditor::NothingTile},
        {&editor.m_toggleGravity, &CanvasEditor::SetGravity},
    }};
    // One tile tool at a time; turning the chosen one off leaves none.
    auto* group = setting->AddComponent<engine::ToggleGroup>();
    group->allowSwitchOff = true;
    // The listener copies the method pointer, as the table ends with this function. It passes the
    // switch's state on, so a method hears its tool go off as well as on.
    for (const auto& [toggle, step] : tileTools) {
        (*toggle)->SetGroup(group);
        (*toggle)->onValueChanged.AddListener([self, step](bool on) {
            if (self) ((*self).*step)(on);
        });
    }
    Caption(e, tools, ui::Term("Ed_Effects"), 8, 96, 120, 64, palette::kTextDark);
    // Left out of the tool group, so it can be on together with any tile tool.
    editor.m_toggleNoParticle = Tool(e, tools, "ToggleNoParticle", ui::Term("Ed_EffectsOff"), 128, 96);
    editor.m_toggleNoParticle->onValueChanged.AddListener([self](bool on) {
        if (self) self->SetNoParticle(on);
    });
    // Play and stop are both built visible. A press at the wrong time does nothing, because
    // StartTestPlay returns during a test play and StopTestPlay returns outside one.
    engine::Button* play = Action(e, tools, "ButtonTestPlay", ui::Term("Ed_TestPlay"), look::ButtonStyle::Primary, 8,
                                  pageHeight - 76, 230, 64);
    play->onClick.AddListener([self] {
        if (self) self->StartTestPlay();
    });
    engine::Button* stop = Action(e, tools, "ButtonStopTest", ui::Term("Ed_StopTest"), look::ButtonStyle::Secondary, 250,
                                  pageHeight - 76, 230, 64);
    stop->onClick.AddListener([self] {
        if (self) self->StopTestPlay();
    });

    GameObject* goals = editor.m_pages[3].Get();
    Caption(e, goals, ui::Term("Ed_BoardGoals"), 12, 4, 400, 28, palette::kTextDark);
    editor.m_toggleParent = Grid(e, "ToggleParent", goals, 0, 32, 720, 150, {64, 64}, 10);
    editor.m_obstacleQuantityParent =
        Grid(e, "ObstacleQuantityParent", goals, 0, 186, 720, pageHeight - 186, {228, 56}, 3);

    GameObject* level = editor.m_pages[4].Get();
    // Holds a pointer to the editor's member, so the loop below can store each new box straight
    // into it.
    struct Field {
        engine::Weak<engine::InputField>* field;
        const char* name;
        std::string title;
    };
    const std::array<Field, 6> fields{{
        {&editor.m_inputMoveCount, "InputMoveCount", ui::Term("Ed_Moves")},
        {&editor.m_inputBlockCount, "InputBlockCount", ui::Term("Ed_Colours")},
        {&editor.m_inputMapCount, "InputMapCount", ui::Term("Ed_Boards")},
        {&editor.m_inputScore1, "InputScore1", ui::TermFormat("Ed_Star", {"1"})},
        {&editor.m_inputScore2, "InputScore2", ui::TermFormat("Ed_Star", {"2"})},
        {&editor.m_inputScore3, "InputScore3", ui::TermFormat("Ed_Star", {"3"})},
    }};
    // Three to a row, moves, colours and boards above the star scores. Entry 4 falls in column 1
    // of row 1, at x 8 + 236 = 244 and y 4 + 76 = 80. A caption of 100 and a box of 124 leave a
    // gap of 12 in each 236-pixel column.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const float x = 8 + static_cast<float>(i % 3) * 236;
        const float y = 4 + static_cast<float>(i / 3) * 76;
        Caption(e, level, fields[i].title, x, y, 100, 64, palette::kTextDark);
        *fields[i].field = MakeInputField(e, level, fields[i].name, "", x + 100, y + 4, 124, 56);
    }
    Caption(e, level, ui::Term("Ed_SpawnRatio"), 12, 156, 400, 28, palette::kTextDark);
    editor.m_blockRatioParents = Grid(e, "BlockRatioParents", level, 0, 184, 720, 190, {228, 56}, 3);
    // Gets no listener here: SetSaveButton adds it, and another one would upload twice per click.
    editor.m_btnSave = Action(e, level, "ButtonSave", ui::Term("Ed_SaveStage"), look::ButtonStyle::Primary, 8, pageHeight - 70, 230,
                              62);
    // Comes last, when every page and tab is in its list, so the screen opens on the Tiles page.
    editor.ShowPage(0);
}

}  // namespace editor
