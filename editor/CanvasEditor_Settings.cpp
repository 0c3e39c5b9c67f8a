// The level settings below the board (moves, colours, boards, star scores, spawn
// ratios) and the stage upload.
#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <optional>
#include <string>

#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "core/Indicator.h"
#include "core/ServerCommands.h"
#include "core/Static.h"
#include "editor/CanvasEditor.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "ui/Look.h"

namespace editor {

namespace {

using core::Static;

// Fetched anew at each call, so the stored listeners below work on the settings in force when they
// run.
board::MissionSetting& Rules() { return Static::Instance()->s_missionSetting; }

// One level setting: what its box shows, which values it takes and what a taken value
// changes.
struct Setting {
    engine::Weak<engine::InputField> field;
    // Asked again after each edit, so the box shows the stored value and not the typed text.
    std::function<int()> shows;
    std::function<bool(int)> accepts;
    // Runs only with a value that accepts has passed.
    std::function<void(int)> apply;
    std::string rule;  // what a refusal says is wanted
};

}  // namespace

// Only spaces are trimmed, and the rest must be read to its end: " 12 " gives 12 and "-3" gives
// -3, while "12a", "+5" and a number too large for int give 0. A typed 0 and unreadable text
// therefore look the same to the caller, which has to decide by range whether 0 is acceptable.
int ParseWhole(const std::string& text) {
    std::size_t begin = text.find_first_not_of(' ');
    std::size_t end = text.find_last_not_of(' ');
    if (begin == std::string::npos) return 0;
    const char* first = text.data() + begin;
    // One past the last character that is not a space, since from_chars takes a half-open range.
    const char* last = text.data() + end + 1;
    int value = 0;
    const auto [stop, error] = std::from_chars(first, last, value);
    return error == std::errc() && stop == last ? value : 0;
}

// Earlier listeners are not cleared here, so a second call would make one click save twice. Init
// calls it behind its m_isInit check.
void CanvasEditor::SetSaveButton() {
    if (!m_btnSave) return;
    const engine::Weak<CanvasEditor> self(this);
    m_btnSave->onClick.AddListener([self] {
        if (self) self->OnSave();
    });
}

// Lists the six settings as data, then wires them all in one loop, so every box follows the same
// path: parse, check the range, apply, show the stored value. The board count is not stored here;
// a number in range is handed to boardCount when the caller gave one.
void CanvasEditor::SetMissionDetails(std::function<void(int)> boardCount) {
    const engine::Weak<CanvasEditor> self(this);
    board::PuzzleManager* board = board::PuzzleManager::Instance();
    // At most 4 boards, or fewer if the board manager has fewer map objects: with 2 of them the
    // box takes 1 to 2. The limit is fixed when the listeners are made.
    const int mostBoards = board ? std::min<int>(4, static_cast<int>(board->m_mapObjects.size())) : 4;
    std::vector<Setting> settings;
    settings.push_back({m_inputMoveCount, [] { return Rules().m_limitMoveCount; }, [](int v) { return v > 0; },
                        [self](int v) {
                            Rules().m_limitMoveCount = v;
                            if (self) self->SetMoveCount();
                        },
                        "Moves must be 1 or more"});
    settings.push_back({m_inputBlockCount, [] { return Rules().m_blockTypeCount; },
                        [](int v) { return v >= 1 && v <= 9; },
                        [self](int v) {
                            // The count goes into the rules before the palette and the ratio rows
                            // are rebuilt, because the rows read their ratios back from those
                            // rules. The rules change even if the canvas is gone; only the panels
                            // need it.
                            Rules().m_blockTypeCount = v;
                            Rules().SetBlockTypeCount(v);
                            if (!self) return;
                            self->SetBlockType(v);
                            self->SetBlockRatioPanel(v);
                            // In the overview no board is current: no goal panel to rebuild.
                            if (const int shown = Static::Instance()->s_selectedMapIndex; shown >= 0)
                                self->LoadObstacleToggles(shown);
                        },
                        "Colours must be 1 to 9"});
    settings.push_back({m_inputMapCount, [] { return Rules().m_mapCount; },
                        [mostBoards](int v) { return v >= 1 && v <= mostBoards; },
                        [boardCount](int v) {
                            if (boardCount) boardCount(v);
                        },
                        "Boards must be 1 to " + std::to_string(mostBoards)});
    const std::array<engine::Weak<engine::InputField>, 3> scores{m_inputScore1, m_inputScore2, m_inputScore3};
    // Each lambda copies i, as it runs long after the loop. A star without an entry in m_scores
    // shows 0, and the bounds checks keep the box from reading or writing past the end.
    for (std::size_t i = 0; i < scores.size(); ++i)
        settings.push_back({scores[i], [i] { return i < Rules().m_scores.size() ? Rules().m_scores[i] : 0; },
                            [](int v) { return v > 0; },
                            [i](int v) {
                                if (i < Rules().m_scores.size()) Rules().m_scores[i] = v;
                            },
                            "Star " + std::to_string(i + 1) + " must be 1 or more"});
    for (Setting& s : settings) {
        engine::InputField* field = s.field.Get();
        if (!field) continue;
        // Lets this method run again for the same boxes: without it, one edit would be applied
        // once per call.
        field->onEndEdit.RemoveAllListeners();
        field->SetText(std::to_string(s.shows()));
        const engine::Weak<engine::InputField> f = s.field;
        // The listener holds its own copy of the setting, because the settings vector ends with
        // this method.
        field->onEndEdit.AddListener([f, s](const std::string& typed) {
            const std::string text = typed;  // the box's own text, which SetText below replaces
            const int value = ParseWhole(text);
            // With colours at 5, typing 12 fails the 1 to 9 check: nothing is applied, the box
            // reads 5 again and the message quotes "12".
            if (!s.accepts(value)) {
                // The box goes back to the value in force, so what it reads is what saves.
                if (f) f->SetText(std::to_string(s.shows()));
                ShowMessage(s.rule + " (not \"" + text + "\")");
                return;
            }
            s.apply(value);
            if (f) f->SetText(std::to_string(s.shows()));
        });
    }
}

// Replaces all rows with one for each colour id from 0 to count - 1; a count of 5 gives Ratio0 to
// Ratio4. Without the container it does nothing.
void CanvasEditor::SetBlockRatioPanel(int count) {
    engine::GameObject* parent = m_blockRatioParents.Get();
    if (!parent) return;
    for (engine::Transform* child : parent->transform().children()) engine().Destroy(&child->gameObject());
    for (int i = 0; i < count; ++i) {
        engine::GameObject* rowObject = engine().Instantiate(m_inputList, parent);
        auto* row = rowObject ? rowObject->GetComponent<InputList>() : nullptr;
        // A template that cannot be made, or has no InputList, would fail for the remaining rows
        // too, so the panel stops here.
        if (!row) return;
        rowObject->SetName("Ratio" + std::to_string(i));
        row->m_obstacleId = i;
        if (row->m_title) ui::look::SetLabel(row->m_title.Get(), "Object Id : " + std::to_string(i));
        engine::InputField* field = row->m_inputField.Get();
        if (!field) continue;
        field->gameObject()->SetName("InputRatio" + std::to_string(i));
        // Looks the ratio up by colour id, not by position, and stays within the shorter of the
        // two lists. With ids {0, 2} and ratios {30, 70}, colour 2 reads 70 and colour 1, which is
        // not listed, reads 0.
        const auto ratio = [i]() -> int {
            const board::MissionSetting& rules = Rules();
            for (std::size_t k = 0; k < rules.m_blockId.size() && k < rules.m_blockRatio.size(); ++k)
                if (rules.m_blockId[k] == i) return rules.m_blockRatio[k];
            return 0;
        };
        field->SetText(std::to_string(ratio()));
        const engine::Weak<engine::InputField> f(field);
        field->onEndEdit.AddListener([f, i, ratio](const std::string& typed) {
            const std::string text = typed;  // the box's own text, which SetText below replaces
            const int value = ParseWhole(text);
            // Unlike the counts above, 0 is a valid ratio, so emptying the box sets 0 and only
            // negative numbers are refused.
            if (value < 0) {
                if (f) f->SetText(std::to_string(ratio()));
                ShowMessage("A spawn ratio must be 0 or more (not \"" + text + "\")");
                return;
            }
            Rules().SetBlockRatio(i, value);
            if (f) f->SetText(std::to_string(ratio()));
        });
    }
}

void CanvasEditor::OnSave() {
    Static& st = *Static::Instance();
    // Read once before the request, so the closing message names the stage that was sent even if
    // the selection changes meanwhile.
    const int level = st.s_selectedLevel;
    std::string text;
    std::optional<int> firstGoal;
    if (m_testPlayLevel) {
        // A board under test play has been played: what is saved is the level as test
        // play found it.
        text = m_testPlayLevel->text;
        firstGoal = m_testPlayLevel->firstGoal;
    } else {
        board::PuzzleManager* board = board::PuzzleManager::Instance();
        if (!board) {
            ShowMessage("There is no board to save");
            return;
        }
        // Must come before s_saveMapData is read, which would otherwise still hold an earlier
        // text.
        board->SaveData();
        text = st.s_saveMapData;
        firstGoal = FirstGoalOfBoard0();
    }
    // Shown before the request starts, so that the reply, whenever it arrives, finds it up and
    // hides it on success and failure alike.
    if (core::Indicator* busy = core::Indicator::Instance()) busy->Show();
    // The reply captures the level number and not the canvas, so it can still report after the
    // canvas is gone.
    core::server::SaveSelectedStage(level, text, firstGoal, [level](engine::Status saved) {
        if (core::Indicator* busy = core::Indicator::Instance()) busy->Hide();
        if (saved)
            ShowMessage("Stage " + std::to_string(level) + " saved");
        else
            ShowMessage("Stage " + std::to_string(level) + " was not saved: " + saved.error());
    });
}

std::optional<int> CanvasEditor::FirstGoalOfBoard0() {
    const board::MissionSetting& rules = Rules();
    // The outer list is tested first, since the second test indexes into it.
    if (rules.m_missionIds.empty() || rules.m_missionIds[0].empty()) return std::nullopt;
    return rules.m_missionIds[0][0];
}

}  // namespace editor
