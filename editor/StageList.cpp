/*
 * Shows the stages as rows of numbered buttons and keeps them in step with the records fetched
 * from the server. Start gives the scroll list its row callbacks, then UpdateItems applies an
 * empty list and Load sends the request. When the answer comes, the records are applied, the row
 * count is set and the list scrolls to the stage last selected. FillRow draws a row from the
 * records held in Static, so a list shown again needs only its row count set anew. StageCount sets
 * the limit for records, rows and lookups alike.
 */
#include "editor/StageList.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "board/PuzzleManager.h"
#include "core/Indicator.h"
#include "core/ObjectManager.h"
#include "core/ServerCommands.h"
#include "core/Static.h"
#include "editor/MessageLine.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "ui/WorldMap.h"

namespace editor {

namespace {

using core::Static;

// Without an ObjectManager the list still works, with room for 1600 stages.
int StageCount() {
    const core::ObjectManager* root = core::ObjectManager::Instance();
    return root ? root->m_mapCount : 1600;
}

// A decimal text as a number; anything else is 0.
int ParseId(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check turns away a number with text after it: "12a" reads 12 but stops at the a, so
    // the result is 0. An empty text or one too large for an int sets the error and gives 0 too.
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// Runs when a row is instantiated from the template. The RectTransform is reused if the object
// already has one, and a cell that cannot be instantiated is left out of the row.
void BuildStageRow(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* rect = root.GetComponent<engine::RectTransform>();
    if (!rect) rect = root.AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({700, ScrollViewAdapterEditorScroll::kRowHeight});
    auto* layout = root.AddComponent<engine::LayoutGroup>();
    layout->kind = engine::LayoutGroup::Kind::Horizontal;
    layout->spacing = 20;
    layout->childAlignment = engine::Alignment::MiddleCenter;
    for (int i = 0; i < ScrollViewAdapterEditorScroll::kCellsPerRow; ++i)
        if (engine::GameObject* cell = e.Instantiate(ui::LevelCell::kTemplate, &root))
            if (auto* c = cell->GetComponent<ui::LevelCell>()) c->InitStageEditor();
}

}  // namespace

void RegisterStageRowTemplate(engine::Engine& e) {
    ui::RegisterWorldMapTemplates(e);
    // The lookup lets this be called again without registering the row a second time.
    if (!e.FindTemplate(ScrollViewAdapterEditorScroll::kRowTemplate))
        e.RegisterTemplate(engine::Template{ScrollViewAdapterEditorScroll::kRowTemplate, BuildStageRow});
}

void ScrollViewAdapterEditorScroll::Awake() {
    // The first list to wake holds the instance; a later one does not displace it, and OnDestroy
    // clears it only for the holder.
    if (!_instance) _instance = this;
}

void ScrollViewAdapterEditorScroll::OnDestroy() {
    if (_instance.Is(this)) _instance.Reset();
}

// 1600 stages at five to a row give 320 rows.
int ScrollViewAdapterEditorScroll::RowCount() const { return StageCount() / kCellsPerRow; }

void ScrollViewAdapterEditorScroll::Start() {
    if (engine::ScrollList* scroll = m_scrollView.Get()) {
        scroll->defaultRowSize = kRowHeight;
        scroll->paddingStart = m_paddingTop;
        scroll->paddingEnd = m_paddingTop;
        // The callbacks live in the scroll list, so they hold this component weakly and make no
        // row once it or the view is gone.
        const engine::Weak<ScrollViewAdapterEditorScroll> self(this);
        scroll->createRow = [self](int) -> engine::GameObject* {
            if (!self || !self->m_scrollView) return nullptr;
            return self->engine().Instantiate(kRowTemplate, self->m_scrollView->content().gameObject());
        };
        scroll->bindRow = [](engine::GameObject& view, int index) { FillRow(view, index); };
    }
    // Set before the first load: an OnEnable that comes ahead of Start returns early, which leaves
    // the first request to this method.
    m_started = true;
    UpdateItems();
}

void ScrollViewAdapterEditorScroll::OnEnable() {
    if (!m_started) return;
    // A list that never came in is asked for again; one that did is drawn anew, as an
    // upload may have changed a record.
    if (!m_loaded) {
        // A request still under way is left to finish, so showing the list again does not send a
        // second one.
        if (!m_loading) Load();
        return;
    }
    if (engine::ScrollList* scroll = m_scrollView.Get()) scroll->SetRowCount(RowCount());
}

void ScrollViewAdapterEditorScroll::UpdateItems() {
    core::server::ApplyStageList({}, StageCount());
    Load();
}

// Stage 23 gives 23 / 5 - 3 = 1, while its own row is (23 - 1) / 5 = 4, three further down. Below
// 15 the sum would be negative, hence the fixed 0.
int ScrollViewAdapterEditorScroll::FirstRowFor(int level) { return level < 15 ? 0 : level / kCellsPerRow - 3; }

void ScrollViewAdapterEditorScroll::Load() {
    m_loading = true;
    if (core::Indicator* busy = core::Indicator::Instance()) busy->Show();
    const engine::Weak<ScrollViewAdapterEditorScroll> self(this);
    core::server::LoadAllStages([self](engine::Result<std::vector<core::server::StageEntry>> entries) {
        // Hidden before the check on self, so the indicator goes even when the list was destroyed
        // while waiting.
        if (core::Indicator* busy = core::Indicator::Instance()) busy->Hide();
        if (!self) return;
        self->m_loading = false;
        if (!entries) {
            // m_loaded stays false here, which is what makes the next OnEnable ask again.
            MessageLine::Say("The stage list could not be loaded: " + entries.error());
            return;
        }
        // Stages beyond the list have no record to go to and are passed over.
        core::server::ApplyStageList(entries.value(), StageCount());
        self->m_loaded = true;
        engine::ScrollList* scroll = self->m_scrollView.Get();
        if (!scroll) return;
        scroll->SetRowCount(self->RowCount());
        // The upper bound is held at 0 because std::clamp needs its low bound not above its high
        // one, and an empty list would give -1.
        scroll->ScrollTo(std::clamp(FirstRowFor(Static::Instance()->s_selectedLevel), 0,
                                    std::max(0, self->RowCount() - 1)));
    });
}

void ScrollViewAdapterEditorScroll::FillRow(engine::GameObject& row, int rowIndex) {
    const Static& st = *Static::Instance();
    const core::ObjectManager* root = core::ObjectManager::Instance();
    const board::PuzzleManager* board = board::PuzzleManager::Instance();
    std::vector<ui::LevelCell*> cells;
    for (engine::Transform* child : row.transform().children())
        if (auto* cell = child->gameObject().GetComponent<ui::LevelCell>()) cells.push_back(cell);
    // The count comes from the cells found, not from kCellsPerRow, and the stage index below is
    // built on it.
    const int n = static_cast<int>(cells.size());
    for (int j = 0; j < n; ++j) {
        ui::LevelCell& cell = *cells[static_cast<std::size_t>(j)];
        // Zero-based index into the records, while the button shows one more: row 2, third cell
        // gives 2 + 2 * 5 = 12, so stage 13.
        const int e = j + rowIndex * n;
        cell.m_btnIndex = e + 1;
        cell.gameObject()->SetName("Stage" + std::to_string(cell.m_btnIndex));
        cell.m_isLock = false;
        auto* face = cell.m_btnLevel ? cell.m_btnLevel->GetComponent<engine::Image>() : nullptr;
        if (face) face->SetEnabled(true);
        if (cell.m_btnLevel) cell.m_btnLevel->SetEnabled(true);
        if (cell.m_textLevel) {
            cell.m_textLevel->SetEnabled(true);
            cell.m_textLevel->SetText(std::to_string(cell.m_btnIndex));
        }
        if (cell.m_imageStars) cell.m_imageStars->gameObject()->SetActive(false);
        // A stage with no record is drawn like one that is not saved.
        const bool known = e >= 0 && static_cast<std::size_t>(e) < st.s_mapDatas.size();
        const core::MapData* record = known ? &st.s_mapDatas[static_cast<std::size_t>(e)] : nullptr;
        engine::Image* goal = cell.m_missionImage.Get();
        if (record && record->m_isSaved == 1) {
            if (face && root) face->SetSprite(root->m_levelComplete);
            if (face && !root) face->SetSprite("map_level_complete");
            if (cell.m_textLevel) cell.m_textLevel->color = {1, 1, 1, 1};
            const bool hasGoal = !record->m_obsId.empty();
            if (goal) {
                goal->SetEnabled(hasGoal);
                // An empty text would also parse to 0, so hasGoal is tested as well before a
                // picture is looked up.
                const int id = ParseId(record->m_obsId);
                if (hasGoal && id >= 0 && board) goal->SetSprite(board->FindMissionSprite(id));
            }
        } else {
            // Sprite, text colour and goal image are set again here, so a view that showed a saved
            // stage before does not keep its look.
            if (face && root) face->SetSprite(root->m_levelNormal);
            if (face && !root) face->SetSprite("map_level_normal");
            if (cell.m_textLevel) cell.m_textLevel->color = {114 / 255.0f, 52 / 255.0f, 23 / 255.0f, 1};
            if (goal) goal->SetEnabled(false);
        }
    }
    if (n > 2 && cells[2]->m_boarderBanner) cells[2]->m_boarderBanner->SetActive(false);
}

ui::LevelCell* ScrollViewAdapterEditorScroll::CellOf(int level) {
    engine::ScrollList* scroll = m_scrollView.Get();
    if (!scroll || level < 1 || level > StageCount()) return nullptr;
    // Stages count from 1 and rows from 0: stage 5 is in row 0, stage 6 in row 1.
    const int row = (level - 1) / kCellsPerRow;
    // Scrolls only when the row is out of view, so the list does not jump for a stage already on
    // screen.
    if (!scroll->IsRowVisible(row)) scroll->ScrollTo(row);
    engine::GameObject* view = scroll->ViewOfRow(row);
    if (!view) return nullptr;
    // Matched by the number FillRow wrote, so a view not yet bound to this row yields null and not
    // a wrong cell.
    for (engine::Transform* child : view->transform().children())
        if (auto* cell = child->gameObject().GetComponent<ui::LevelCell>(); cell && cell->m_btnIndex == level)
            return cell;
    return nullptr;
}

}  // namespace editor
