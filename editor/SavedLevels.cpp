/*
 * Builds the editor's save and load popups on a shared frame and connects them to the levels
 * stored on the server. A listing reply becomes records, the list adapter keeps them and sets the
 * row count, and binding copies one record into each row view. Loading a row puts its level into
 * the shared text s_saveMapData and has the board read it from there; saving goes the other way,
 * from the board through that same text to the server. Replies arrive later, so callbacks that
 * touch a popup or a list hold weak handles and check them first.
 */
#include "editor/SavedLevels.h"

#include "board/PuzzleManager.h"
#include "core/Indicator.h"
#include "core/ServerCommands.h"
#include "core/Static.h"
#include "editor/CanvasEditor.h"
#include "editor/EditorLayout.h"
#include "editor/MessageLine.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "ui/Look.h"
#include "ui/Terms.h"

namespace editor {

namespace {

using core::Static;
using engine::GameObject;
namespace look = ui::look;
namespace palette = ui::look::palette;

// Does nothing when there is no indicator. Each call is paired with one HideBusy at the top of the
// reply callback, ahead of the success check, so that a failed request does not leave the overlay
// up.
void ShowBusy() {
    if (core::Indicator* busy = core::Indicator::Instance()) busy->Show();
}
void HideBusy() {
    if (core::Indicator* busy = core::Indicator::Instance()) busy->Hide();
}

// Keeps the order and any duplicates. An empty reply gives an empty vector, which clears the list
// when passed to UpdateItems.
std::vector<LoadData> Records(const std::vector<core::server::SavedLevel>& levels) {
    std::vector<LoadData> out;
    for (const auto& level : levels) out.push_back({level.id, level.name, level.mapData});
    return out;
}

// The level as the board holds it now: under test play, the level as test play found it.
std::string CurrentLevelText() {
    // Returns before SaveData is reached, so the state of a game in progress is not what gets
    // saved.
    if (CanvasEditor* canvas = CanvasEditor::Find(); canvas && canvas->IsTestPlaying())
        return canvas->m_testPlayLevel->text;
    // The shared text is only as fresh as the last SaveData, so the board writes it just before it
    // is read. Without a board, whatever text is already there is returned.
    if (board::PuzzleManager* board = board::PuzzleManager::Instance()) board->SaveData();
    return Static::Instance()->s_saveMapData;
}

// Builds an empty row for the template; the id, name and level come later from
// ScrollViewAdapter::Bind, which may give the same row another record.
void BuildSavedRow(GameObject& root) {
    engine::Engine& e = root.engine();
    auto* rect = root.GetComponent<engine::RectTransform>();
    if (!rect) rect = root.AddComponent<engine::RectTransform>();
    // 76 - 8 = 68 high, which leaves a gap of 8 between rows spaced at kRowHeight.
    rect->SetSizeDelta({560, ScrollViewAdapter::kRowHeight - 8});
    look::Box(&root, palette::kInset);
    auto* row = root.AddComponent<LoadList>();
    GameObject* name = look::Widget(e, "TextMapName", &root, {0, 0.5f}, {150, 0}, {280, 56});
    row->m_textMapName = look::Label(e, name, "", look::Type::Body, palette::kTextDark, engine::Alignment::MiddleLeft);
    row->m_textMapName->raycastTarget = false;
    const engine::Weak<LoadList> self(row);
    // Load and Delete are placed 126 apart and are 120 wide, which leaves 6 between them. Changing
    // one offset or width means checking the other.
    look::MakeButton(e, &root, "ButtonLoad", ui::Term("Ed_Load"), look::ButtonStyle::Primary, {1, 0.5f}, {-190, 0}, {120, 56})
        .button->onClick.AddListener([self] {
            if (self) self->OnLoad();
        });
    look::MakeButton(e, &root, "ButtonDelete", ui::Term("Ed_Delete"), look::ButtonStyle::Danger, {1, 0.5f}, {-64, 0}, {120, 56})
        .button->onClick.AddListener([self] {
            if (self) self->OnDelete();
        });
}

// The popup's frame with its field, its action and the list below.
struct PopupParts {
    // Plain pointers for use during building only; the popups keep what they need as weak handles.
    engine::InputField* field = nullptr;
    ScrollViewAdapter* list = nullptr;
    GameObject* body = nullptr;
    engine::Button* close = nullptr;
};

// Shared by both popups. The caller still has to add its action buttons to the body and connect
// the close button.
PopupParts BuildFrame(engine::Engine& e, GameObject& root, const std::string& title, const char* fieldName,
                      const std::string& hint) {
    PopupParts parts;
    look::PanelSpec spec;
    spec.title = title;
    spec.size = {640, 900};
    look::PanelParts p = look::MakePanel(e, &root, spec);
    parts.body = p.body;
    parts.close = p.close;
    parts.field = MakeInputField(e, p.body, fieldName, hint.c_str(), 0, 16, 300, 64);
    AddMessageLine(e, p.body, 0, 88, 580, 32);
    GameObject* listObject = look::Widget(e, "List", p.body, {0.5f, 1}, {0, -480}, {580, 680});
    auto* catcher = listObject->AddComponent<engine::Image>();
    catcher->SetSprite("ui_white");
    catcher->color = {0, 0, 0, 0};
    auto* scroll = listObject->AddComponent<engine::ScrollList>();
    scroll->defaultRowSize = ScrollViewAdapter::kRowHeight;
    parts.list = listObject->AddComponent<ScrollViewAdapter>();
    // Must be set before Start runs: Start returns early on an empty handle, and the list would
    // then have no callbacks to create or bind rows.
    parts.list->m_scrollView = scroll;
    return parts;
}

}  // namespace

// Can be called repeatedly; a template already registered under this name is kept.
void RegisterSavedRowTemplate(engine::Engine& e) {
    if (!e.FindTemplate(ScrollViewAdapter::kRowTemplate))
        e.RegisterTemplate(engine::Template{ScrollViewAdapter::kRowTemplate, BuildSavedRow});
}

// ---- the list

void ScrollViewAdapter::Start() {
    engine::ScrollList* scroll = m_scrollView.Get();
    if (!scroll) return;
    const engine::Weak<ScrollViewAdapter> self(this);
    scroll->createRow = [self](int) -> GameObject* {
        if (!self || !self->m_scrollView) return nullptr;
        return self->engine().Instantiate(kRowTemplate, self->m_scrollView->content().gameObject());
    };
    scroll->bindRow = [self](GameObject& view, int index) {
        if (self) self->Bind(view, index);
    };
    // Records may have come in through UpdateItems before the callbacks above were set, so the
    // count is applied again here.
    scroll->SetRowCount(static_cast<int>(m_listData.size()));
}

void ScrollViewAdapter::UpdateItems(std::vector<LoadData> records) {
    m_listData = std::move(records);
    if (engine::ScrollList* scroll = m_scrollView.Get()) scroll->SetRowCount(static_cast<int>(m_listData.size()));
}

// Changes only the local copy and sends no request. With records a, b, c, removing b sets the
// count to 2 and moves c to index 1. An unknown id, as after the list was refilled in the
// meantime, changes nothing.
void ScrollViewAdapter::ReLoad(const std::string& id) {
    const auto it = std::find_if(m_listData.begin(), m_listData.end(), [&id](const LoadData& d) { return d.m_mapId == id; });
    if (it == m_listData.end()) return;
    m_listData.erase(it);
    if (engine::ScrollList* scroll = m_scrollView.Get()) scroll->SetRowCount(static_cast<int>(m_listData.size()));
}

// The row gets its own copy of the record, so its buttons need no index into m_listData. A
// negative index is rejected before the cast, which would turn it into a huge number.
void ScrollViewAdapter::Bind(GameObject& view, int index) {
    auto* row = view.GetComponent<LoadList>();
    if (!row || index < 0 || static_cast<std::size_t>(index) >= m_listData.size()) return;
    const LoadData& record = m_listData[static_cast<std::size_t>(index)];
    row->m_mapId = record.m_mapId;
    row->m_mapName = record.m_mapName;
    row->m_mapData = record.m_mapData;
    row->m_list = this;
    if (row->m_textMapName) look::SetPlainLine(row->m_textMapName.Get(), record.m_mapName);
    // Scripts click a row's controls by its place in the list.
    view.SetName("SavedRow" + std::to_string(index));
    for (engine::Transform* child : view.transform().children()) {
        GameObject& c = child->gameObject();
        // Matches by prefix because a row can be bound again: "ButtonLoad3" bound to index 5 must
        // still be found and become "ButtonLoad5".
        if (c.name().starts_with("ButtonLoad")) c.SetName("ButtonLoad" + std::to_string(index));
        if (c.name().starts_with("ButtonDelete")) c.SetName("ButtonDelete" + std::to_string(index));
    }
}

// ---- a row

void LoadList::OnLoad() {
    // A row without its level would open whatever the editor held before.
    if (m_mapData.is_null() || (!m_mapData.is_object() && !m_mapData.is_string())) {
        MessageLine::Say("\"" + m_mapName + "\" has no level to load");
        return;
    }
    board::PuzzleManager* board = board::PuzzleManager::Instance();
    if (!board) return;
    Static& st = *Static::Instance();
    // Test play ends before the shared text is remembered, so a failed load restores the text as
    // it stood after StopTestPlay. Test play itself is not resumed.
    if (CanvasEditor* canvas = CanvasEditor::Find()) canvas->StopTestPlay();
    const std::string before = st.s_saveMapData;
    // A level held as a JSON string is taken as its bare content; dump() would add quotes and
    // escapes around it. An object is serialized to text.
    st.s_saveMapData = m_mapData.is_string() ? m_mapData.get<std::string>() : m_mapData.dump();
    // LoadData takes no argument, so the text has to be in place before the call and is put back
    // if the board refuses it.
    if (auto loaded = board->LoadData(); !loaded) {
        st.s_saveMapData = before;
        MessageLine::Say("\"" + m_mapName + "\" cannot be loaded: " + loaded.error());
        return;
    }
    MessageLine::Say("Loaded \"" + m_mapName + "\"");
}

void LoadList::OnDelete() {
    // Copied by value because the row may be bound to another record, or be gone, by the time the
    // reply arrives.
    const engine::Weak<ScrollViewAdapter> list = m_list;
    const std::string id = m_mapId, name = m_mapName;
    ShowBusy();
    core::server::DeleteSavedLevel(id, [list, id, name](engine::Status deleted) {
        HideBusy();
        if (!deleted) {
            MessageLine::Say("\"" + name + "\" was not deleted: " + deleted.error());
            return;
        }
        MessageLine::Say("Deleted \"" + name + "\"");
        // The record leaves the list only after the server has confirmed the delete.
        if (list) list->ReLoad(id);
    });
}

// ---- the save popup

void PopupSave::OnEnable() {
    // With no remembered name, the field keeps its present text.
    const std::string& last = Static::Instance()->s_loadMapNameTemp;
    if (!last.empty() && m_inputField) m_inputField->SetText(last);
}

void PopupSave::OnSaveData() {
    if (!m_inputField) return;
    const std::string name = m_inputField->text();
    if (name.empty()) {
        MessageLine::Say("Type a name to save under");
        return;
    }
    // Remembered before the outcome is known, so the name comes back at the next opening even if
    // this save fails.
    Static::Instance()->s_loadMapNameTemp = name;
    SaveData(name);
}

// The level text is taken before the request goes out. The reply uses only the copied name, so it
// can still report after the popup is gone.
void PopupSave::SaveData(const std::string& name) {
    const std::string text = CurrentLevelText();
    ShowBusy();
    core::server::SaveSavedLevel(name, text, [name](engine::Status saved) {
        HideBusy();
        MessageLine::Say(saved ? "Saved as \"" + name + "\"" : "\"" + name + "\" was not saved: " + saved.error());
    });
}

void PopupSave::LoadingData() {
    const engine::Weak<PopupSave> self(this);
    ShowBusy();
    core::server::LoadSavedLevels(false, "", [self](engine::Result<std::vector<core::server::SavedLevel>> levels) {
        HideBusy();
        if (!levels) {
            MessageLine::Say("The saved levels could not be listed: " + levels.error());
            return;
        }
        // Reached only on success; after a failed request the list keeps its earlier rows.
        if (self && self->m_list) self->m_list->UpdateItems(Records(levels.value()));
    });
}

// ---- the load popup

void PopupLoad::OnEnable() { LoadingData(""); }

// A missing field counts as an empty search, the same request that OnEnable makes.
void PopupLoad::LoadMaps() { LoadingData(m_inputField ? m_inputField->text() : std::string()); }

void PopupLoad::LoadingData(const std::string& search) {
    const engine::Weak<PopupLoad> self(this);
    ShowBusy();
    core::server::LoadSavedLevels(true, search, [self](engine::Result<std::vector<core::server::SavedLevel>> levels) {
        HideBusy();
        if (!levels) {
            MessageLine::Say("The saved levels could not be listed: " + levels.error());
            return;
        }
        if (self && self->m_list) self->m_list->UpdateItems(Records(levels.value()));
    });
}

// ---- building

SavedLevelPopups BuildSavedLevelPopups(engine::Engine& e, GameObject* parent) {
    // Comes first because the lists create their rows from this template by name.
    RegisterSavedRowTemplate(e);
    SavedLevelPopups out;

    out.save = look::Fill(e, "HolderSave", parent);
    GameObject* saveRoot = look::Fill(e, "PopupSave", out.save);
    auto* save = saveRoot->AddComponent<PopupSave>();
    PopupParts s = BuildFrame(e, *saveRoot, ui::Term("Ed_SaveLevel"), "InputSaveName", ui::Term("Ed_Name"));
    save->m_inputField = s.field;
    save->m_list = s.list;
    const engine::Weak<PopupSave> ws(save);
    look::MakeButton(e, s.body, "ButtonSaveNamed", ui::Term("Ed_Save"), look::ButtonStyle::Primary, {0, 1}, {382, -48}, {136, 64})
        .button->onClick.AddListener([ws] {
            if (ws) ws->OnSaveData();
        });
    look::MakeButton(e, s.body, "ButtonListSaved", ui::Term("Ed_List"), look::ButtonStyle::Secondary, {0, 1}, {526, -48}, {136, 64})
        .button->onClick.AddListener([ws] {
            if (ws) ws->LoadingData();
        });
    s.close->onClick.AddListener([ws] {
        if (ws) ws->Close();
    });
    // Both close buttons come from the same frame builder, so each gets its own name to tell them
    // apart.
    s.close->gameObject()->SetName("ButtonCloseSave");
    // Hidden only after the fields and handlers are connected.
    out.save->SetActive(false);

    out.load = look::Fill(e, "HolderLoad", parent);
    GameObject* loadRoot = look::Fill(e, "PopupLoad", out.load);
    auto* load = loadRoot->AddComponent<PopupLoad>();
    PopupParts l = BuildFrame(e, *loadRoot, ui::Term("Ed_OpenLevel"), "InputSearch", ui::Term("Ed_Search"));
    load->m_inputField = l.field;
    load->m_list = l.list;
    const engine::Weak<PopupLoad> wl(load);
    look::MakeButton(e, l.body, "ButtonSearch", ui::Term("Ed_Search"), look::ButtonStyle::Secondary, {0, 1}, {382, -48}, {136, 64})
        .button->onClick.AddListener([wl] {
            if (wl) wl->LoadMaps();
        });
    l.close->onClick.AddListener([wl] {
        if (wl) wl->Close();
    });
    l.close->gameObject()->SetName("ButtonCloseLoad");
    out.load->SetActive(false);
    return out;
}

}  // namespace editor
