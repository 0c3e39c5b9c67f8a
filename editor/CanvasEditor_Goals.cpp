// The goal panel of the current board: its toggles and quantity rows, the goal
// candidates of every board and the missions they make. The candidate rules are
// editor/GoalCandidates.h's; counts are always found by id.
#include <algorithm>

#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "editor/CanvasEditor.h"
#include "editor/EditorTemplates.h"
#include "editor/GoalCandidates.h"
#include "editor/ToolRules.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/Look.h"

namespace editor {

namespace {

using core::Static;

board::MissionSetting& Rules() { return Static::Instance()->s_missionSetting; }

bool ValidBoard(const board::MissionSetting& rules, int board) {
    return board >= 0 && static_cast<std::size_t>(board) < rules.m_missionIds.size();
}

NormalGoals GoalsOfScene() {
    NormalGoals goals;
    if (board::PuzzleManager* pm = board::PuzzleManager::Instance()) {
        const auto& links = pm->m_levelLinks;
        goals.lineId = links.m_obsLineId;
        goals.bombId = links.m_obsBombId;
        goals.scoreId = links.m_obsScoreId;
        goals.lineSprite = links.m_spriteObsLine;
        goals.bombSprite = links.m_spriteObsBomb;
        goals.scoreSprite = links.m_spriteObsScore;
    }
    return goals;
}

template <class T>
std::vector<T*> ChildrenWith(engine::GameObject* parent) {
    std::vector<T*> out;
    for (engine::GameObject* child : ChildrenOf(parent))
        if (auto* t = child->GetComponent<T>()) out.push_back(t);
    return out;
}

std::vector<ObstacleToggle*> TogglesUnder(engine::GameObject* parent) { return ChildrenWith<ObstacleToggle>(parent); }
std::vector<InputList*> RowsUnder(engine::GameObject* parent) { return ChildrenWith<InputList>(parent); }

}  // namespace

GoalCandidates CanvasEditor::Candidates(int board) const {
    GoalCandidates c;
    if (board < 0) return c;
    const auto b = static_cast<std::size_t>(board);
    if (b < m_obstacleIds.size()) c.ids = m_obstacleIds[b];
    if (b < m_obstacleCounts.size()) c.counts = m_obstacleCounts[b];
    if (b < m_obstacleSprites.size()) c.sprites = m_obstacleSprites[b];
    c.counts.resize(c.ids.size(), 0);
    c.sprites.resize(c.ids.size());
    return c;
}

void CanvasEditor::StoreCandidates(int board, GoalCandidates c) {
    if (board < 0) return;
    const auto b = static_cast<std::size_t>(board);
    if (b >= m_obstacleIds.size()) {
        m_obstacleIds.resize(b + 1);
        m_obstacleCounts.resize(b + 1);
        m_obstacleSprites.resize(b + 1);
    }
    m_obstacleIds[b] = std::move(c.ids);
    m_obstacleCounts[b] = std::move(c.counts);
    m_obstacleSprites[b] = std::move(c.sprites);
}

void CanvasEditor::InitMissionDatas(int boards) {
    const auto n = static_cast<std::size_t>(boards < 0 ? 0 : boards);
    m_obstacleIds.assign(n, {});
    m_obstacleCounts.assign(n, {});
    m_obstacleSprites.assign(n, {});
}

void CanvasEditor::ResetObstacleToggles() {
    DestroyChildren(m_toggleParent.Get());
    DestroyChildren(m_obstacleQuantityParent.Get());
}

void CanvasEditor::SetObstacleToggle(int id, const std::string& sprite, int board, bool isLoad, int count) {
    RegisterToolTemplates(engine());
    engine::GameObject* parent = m_toggleParent.Get();
    if (!parent || !engine().FindTemplate(m_obstacleToggle)) return;
    engine::GameObject* go = engine().Instantiate(m_obstacleToggle, parent);
    auto* toggle = go ? go->GetComponent<ObstacleToggle>() : nullptr;
    if (!toggle) return;
    go->SetName("Goal" + std::to_string(id));
    if (!sprite.empty())
        if (engine::Image* image = toggle->m_obstacleImage.Get()) image->SetSprite(sprite);
    if (!isLoad) {
        GoalCandidates c = Candidates(board);
        if (c.Add(id, 0, sprite)) StoreCandidates(board, std::move(c));
    }
    toggle->m_obstacleId = id;
    if (count > 0) toggle->m_missionCount = count;

    const engine::Weak<CanvasEditor> self(this);
    const engine::Weak<ObstacleToggle> weak(toggle);
    engine::Toggle* control = toggle->m_toggle.Get();
    if (!control) return;
    control->onValueChanged.AddListener([self, weak, id, board](bool on) {
        CanvasEditor* canvas = self.Get();
        ObstacleToggle* t = weak.Get();
        if (!canvas || !t) return;
        if (on)
            canvas->GoalTurnedOn(*t, board);
        else
            canvas->GoalTurnedOff(t, id, board);
    });
}

void CanvasEditor::GoalTurnedOn(ObstacleToggle& toggle, int board) {
    RegisterToolTemplates(engine());
    engine::GameObject* parent = m_obstacleQuantityParent.Get();
    const int id = toggle.m_obstacleId;
    if (parent && engine().FindTemplate(m_inputList)) {
        engine::GameObject* go = engine().Instantiate(m_inputList, parent);
        if (auto* row = go ? go->GetComponent<InputList>() : nullptr) {
            go->SetName("Quantity" + std::to_string(id));
            row->m_obstacleId = id;
            if (engine::Text* title = row->m_title.Get()) ui::look::SetLabel(title, "Object Id : " + std::to_string(id));
            toggle.m_inputField = row->m_inputField;
            if (engine::InputField* field = row->m_inputField.Get()) {
                const engine::Weak<CanvasEditor> self(this);
                const engine::Weak<ObstacleToggle> weak(&toggle);
                field->onEndEdit.AddListener([self, weak, id, board](const std::string& text) {
                    CanvasEditor* canvas = self.Get();
                    ObstacleToggle* t = weak.Get();
                    if (!canvas || !t) return;
                    const auto value = ParseInRange(text, 1, 9999);
                    if (!value) {
                        // A refused quantity: the row shows the one in force.
                        t->SetInputField();
                        canvas->ShowMessage("A goal's quantity is a whole number from 1 to 9999");
                        return;
                    }
                    t->m_missionCount = *value;
                    GoalCandidates c = canvas->Candidates(board);
                    c.SetCount(id, *value);
                    canvas->StoreCandidates(board, std::move(c));
                    canvas->SetMissionSetting(board);
                });
            }
        }
    }
    // Turned on again, the goal counts with its last quantity, so the save keeps it.
    if (toggle.m_missionCount > 0) {
        GoalCandidates c = Candidates(board);
        if (c.CountOf(id) == 0) {
            c.SetCount(id, toggle.m_missionCount);
            StoreCandidates(board, std::move(c));
        }
    }
    SetMissionSetting(board);
    toggle.SetInputField();
}

void CanvasEditor::GoalTurnedOff(ObstacleToggle* toggle, int id, int board) {
    for (InputList* row : RowsUnder(m_obstacleQuantityParent.Get()))
        if (row->m_obstacleId == id) {
            engine().DestroyImmediate(row->gameObject());
            break;
        }
    if (toggle) toggle->m_inputField.Reset();
    GoalCandidates c = Candidates(board);
    c.SetCount(id, 0);
    StoreCandidates(board, std::move(c));
    board::MissionSetting& rules = Rules();
    if (!ValidBoard(rules, board)) return;
    const auto b = static_cast<std::size_t>(board);
    auto& ids = rules.m_missionIds[b];
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end()) return;
    const auto p = static_cast<std::size_t>(it - ids.begin());
    auto eraseAt = [b, p](auto& lists) {
        if (b < lists.size() && p < lists[b].size()) lists[b].erase(lists[b].begin() + static_cast<std::ptrdiff_t>(p));
    };
    eraseAt(rules.m_missionIds);
    eraseAt(rules.m_missionQuantities);
    eraseAt(rules.m_missionMakeCounts);
    eraseAt(rules.m_missionSprites);
}

void CanvasEditor::SetNormalBlockToggle(int count, int board, bool isLoad) {
    DestroyChildren(m_toggleParent.Get());
    if (board < 0) return;
    GoalCandidates c = Candidates(board);
    const std::vector<GoalToggle> toggles = LayNormalGoals(c, count, GoalsOfScene());
    StoreCandidates(board, std::move(c));
    for (const GoalToggle& t : toggles) SetObstacleToggle(t.id, t.sprite, board, isLoad, t.count);
}

void CanvasEditor::LoadObstacleToggles(int board) {
    ResetObstacleToggles();
    if (board < 0) return;  // the overview: no board's goals to show
    const board::MissionSetting& rules = Rules();
    SetNormalBlockToggle(rules.m_blockTypeCount, board, true);
    for (const GoalToggle& t : ObstacleGoals(Candidates(board))) SetObstacleToggle(t.id, t.sprite, board, true, t.count);
    if (!ValidBoard(rules, board)) return;
    const auto b = static_cast<std::size_t>(board);
    for (ObstacleToggle* toggle : TogglesUnder(m_toggleParent.Get())) {
        const auto& ids = rules.m_missionIds[b];
        auto it = std::find(ids.begin(), ids.end(), toggle->m_obstacleId);
        if (it == ids.end()) continue;
        const auto p = static_cast<std::size_t>(it - ids.begin());
        const int quantity = p < rules.m_missionQuantities[b].size() ? rules.m_missionQuantities[b][p] : 0;
        GoalCandidates c = Candidates(board);
        c.SetCount(toggle->m_obstacleId, quantity);
        StoreCandidates(board, std::move(c));
        toggle->m_missionCount = quantity;
        if (engine::Toggle* control = toggle->m_toggle.Get()) control->SetIsOn(true);
    }
}

void CanvasEditor::RemoveObstacleToggle(int id, int board) {
    ObstacleToggle* found = nullptr;
    for (ObstacleToggle* t : TogglesUnder(m_toggleParent.Get()))
        if (t->m_obstacleId == id) {
            found = t;
            break;
        }
    if (found) {
        if (engine::Toggle* control = found->m_toggle.Get()) control->SetIsOn(false);
        for (InputList* row : RowsUnder(m_obstacleQuantityParent.Get()))
            if (row->m_obstacleId == id) {
                engine().DestroyImmediate(row->gameObject());
                break;
            }
    } else {
        // The goal of a board not shown: its mission goes all the same.
        GoalTurnedOff(nullptr, id, board);
    }
    GoalCandidates c = Candidates(board);
    if (c.Remove(id)) StoreCandidates(board, std::move(c));
    if (found) engine().DestroyImmediate(found->gameObject());
}

void CanvasEditor::SetMissionSetting(int board) {
    board::MissionSetting& rules = Rules();
    if (!ValidBoard(rules, board)) return;
    const auto b = static_cast<std::size_t>(board);
    for (ObstacleToggle* toggle : TogglesUnder(m_toggleParent.Get())) {
        engine::Toggle* control = toggle->m_toggle.Get();
        if (!control || !control->isOn()) continue;
        auto& ids = rules.m_missionIds[b];
        auto it = std::find(ids.begin(), ids.end(), toggle->m_obstacleId);
        if (it == ids.end()) {
            ids.push_back(toggle->m_obstacleId);
            rules.m_missionQuantities[b].push_back(toggle->m_missionCount);
            rules.m_missionMakeCounts[b].push_back(toggle->m_missionCount);
            engine::Image* image = toggle->m_obstacleImage.Get();
            rules.m_missionSprites[b].push_back(image && image->sprite ? image->sprite->name : std::string());
        } else {
            // Only a new quantity resets what is still to make: a level opened and
            // saved untouched keeps its own spawn counts.
            const auto p = static_cast<std::size_t>(it - ids.begin());
            if (p >= rules.m_missionQuantities[b].size() || rules.m_missionQuantities[b][p] == toggle->m_missionCount)
                continue;
            rules.m_missionQuantities[b][p] = toggle->m_missionCount;
            if (p < rules.m_missionMakeCounts[b].size()) rules.m_missionMakeCounts[b][p] = toggle->m_missionCount;
        }
    }
}

void CanvasEditor::SetObstacleCount(int id, int count, int board, bool setMission) {
    ObstacleToggle* found = nullptr;
    for (ObstacleToggle* t : TogglesUnder(m_toggleParent.Get()))
        if (t->m_obstacleId == id) {
            found = t;
            break;
        }
    // The count of a board whose panel is not shown still counts for its save.
    if (setMission) {
        GoalCandidates c = Candidates(board);
        c.SetCount(id, count);
        StoreCandidates(board, std::move(c));
    }
    if (!found || board != Static::Instance()->s_selectedMapIndex) return;
    found->m_missionCount = count;
    if (found->m_inputField) {
        engine::Toggle* control = found->m_toggle.Get();
        if (control && control->isOn() && setMission) SetMissionSetting(board);
        found->SetInputField();
    }
}

void CanvasEditor::SetVaildMission() {
    board::MissionSetting& rules = Rules();
    for (int b = 0; b < rules.m_mapCount; ++b) DropEmptyGoals(rules, b, Candidates(b));
}

void CanvasEditor::TakeGoalCountsFromMissions() {
    std::vector<GoalCandidates> boards;
    for (std::size_t b = 0; b < m_obstacleIds.size(); ++b) boards.push_back(Candidates(static_cast<int>(b)));
    editor::TakeCountsFromMissions(boards, Rules());
    for (std::size_t b = 0; b < boards.size(); ++b) StoreCandidates(static_cast<int>(b), std::move(boards[b]));
}

void CanvasEditor::ChangeMapCount(int n) {
    board::MissionSetting& rules = Rules();
    std::vector<GoalCandidates> boards;
    for (std::size_t b = 0; b < m_obstacleIds.size(); ++b) boards.push_back(Candidates(static_cast<int>(b)));
    // The boards below the new count keep what they hold, goals and all.
    ChangeBoardCount(rules, boards, n);
    for (std::size_t b = 0; b < boards.size(); ++b) StoreCandidates(static_cast<int>(b), std::move(boards[b]));
    if (board::PuzzleManager* board = board::PuzzleManager::Instance()) {
        board->ChangeMapCount(n);
        board->ShowMapSelectors(false);
    }
    LoadObstacleToggles(0);
    FrameBoard(0);
}

void ObstacleToggle::SetInputField() {
    if (engine::InputField* field = m_inputField.Get()) field->SetText(std::to_string(m_missionCount));
}

}  // namespace editor
