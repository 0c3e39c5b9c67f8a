// The tool steps of editor scripts: pick, cell, drag, board, overview. Each goes through
// the input system as the mouse does: a pick clicks the palette's button (its page's
// tab first), a cell taps the tile where the camera shows it.
#include <algorithm>
#include <charconv>
#include <ostream>

#include "board/MapObject.h"
#include "board/PuzzleManager.h"
#include "board/Tile.h"
#include "core/Static.h"
#include "editor/CanvasEditor.h"
#include "editor/EditorScript.h"
#include "editor/EditorTemplates.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Toggle.h"

namespace editor {

namespace {

using engine::GameObject;

constexpr int kPressFrames = 2;

std::optional<int> Number(const std::string& word) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

// The object of that name under `root`, shown or not.
GameObject* FindUnder(GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->name() == name) return root;
    for (GameObject* child : ChildrenOf(root))
        if (GameObject* found = FindUnder(child, name)) return found;
    return nullptr;
}

// The page `object` lies on, or -1.
int PageOf(const CanvasEditor& canvas, const GameObject* object) {
    for (const engine::Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
        for (std::size_t i = 0; i < canvas.m_pages.size(); ++i)
            if (canvas.m_pages[i].Is(&t->gameObject())) return static_cast<int>(i);
    return -1;
}

// Clicks the switch `name` of the editor canvas on, its page's tab first. Already on:
// nothing (a second click would turn the choice off).
StepResult ChooseOn(ScriptRunner& run, const std::string& name, int frame) {
    CanvasEditor* canvas = CanvasEditor::Find();
    if (!canvas || !canvas->m_isActive) return StepResult::Fail("the board editor is not shown");
    GameObject* target = FindUnder(canvas->gameObject(), name);
    auto* toggle = target ? target->GetComponent<engine::Toggle>() : nullptr;
    if (!toggle) return StepResult::Fail("the palettes have no " + name);
    const int page = PageOf(*canvas, target);
    if (frame == 0) {
        if (toggle->isOn()) return StepResult::Done();
        if (page >= 0 && page != canvas->m_page) {
            engine::Button* tab = canvas->m_pageTabs[static_cast<std::size_t>(page)].Get();
            const auto at = tab ? run.ScreenPointOf(*tab->gameObject()) : std::nullopt;
            if (!at) return StepResult::Fail("the tab of " + name + " is not on the screen");
            run.Tap(*at);
        }
        return StepResult::Again();
    }
    if (frame == kPressFrames) {
        if (!target->activeInHierarchy()) return StepResult::Fail(name + " is not shown");
        // A page just shown, or a palette just rebuilt, is laid out when it is drawn.
        engine::Canvas::UpdateAllLayouts(run.engine());
        const auto at = run.ScreenPointOf(*target);
        if (!at) return StepResult::Fail(name + " is not on the screen");
        run.Tap(*at);
    }
    if (frame < 2 * kPressFrames) return StepResult::Again();
    return toggle->isOn() ? StepResult::Done() : StepResult::Fail(name + " did not take the click");
}

StepResult Pick(ScriptRunner& run, const ScriptLine& line, int frame) {
    const auto& w = line.words;
    if (w.size() >= 4 && w[1] == "obstacle") {
        const auto id = Number(w[2]), hp = Number(w[3]);
        if (!id || !hp) return StepResult::Fail("expected \"pick obstacle ID HP\"");
        return ChooseOn(run, "Obstacle" + w[2] + "_" + w[3], frame);
    }
    if (w.size() >= 3 && w[1] == "piece") {
        const std::string& kind = w[2];
        const std::string colour = w.size() >= 4 ? w[3] : "0";
        if (!Number(colour)) return StepResult::Fail("expected \"pick piece KIND COLOUR\"");
        static const std::map<std::string, std::string> kNames{{"plain", "Colour"}, {"colour", "Colour"},
                                                               {"star", "Star"},    {"goal", "Goal"},
                                                               {"lineh", "LineH"},  {"linev", "LineV"},
                                                               {"bomb", "Bomb"}};
        const auto it = kNames.find(kind);
        if (it == kNames.end())
            return StepResult::Fail("no piece kind " + kind + " (plain, star, lineh, linev, bomb, goal)");
        const bool perColour = it->second == "Colour" || it->second == "Star" || it->second == "Goal";
        return ChooseOn(run, perColour ? it->second + colour : it->second, frame);
    }
    if (w.size() >= 3 && w[1] == "tool") {
        static const std::map<std::string, std::string> kTools{
            {"start", "ToolStart"}, {"end", "ToolEnd"},         {"none", "ToolNone"},
            {"hole", "ToolHole"},   {"gravity", "ToolGravity"}, {"noparticle", "ToggleNoParticle"}};
        std::string name = w[2];
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        const auto it = kTools.find(name);
        if (it == kTools.end()) return StepResult::Fail("no tool " + w[2] + " (start, end, none, hole, gravity, noparticle)");
        return ChooseOn(run, it->second, frame);
    }
    return StepResult::Fail("expected \"pick obstacle ID HP\", \"pick piece KIND COLOUR\" or \"pick tool NAME\"");
}

// The screen point of cell (column, row) of board `b`, which must be the one shown.
std::optional<engine::Vec2> CellPoint(ScriptRunner& run, int b, int column, int row, std::string& why) {
    board::PuzzleManager* pm = board::PuzzleManager::Instance();
    CanvasEditor* canvas = CanvasEditor::Find();
    if (!pm || !canvas || !canvas->m_isActive) {
        why = "the board editor is not shown";
        return std::nullopt;
    }
    const int shown = core::Static::Instance()->s_selectedMapIndex;
    if (b != shown) {
        why = "board " + std::to_string(b) + " is not the one shown (" +
              (shown < 0 ? std::string("the overview is") : "board " + std::to_string(shown) + " is") + ")";
        return std::nullopt;
    }
    const board::Vec2 cell{static_cast<float>(column), static_cast<float>(row)};
    board::Tile* tile = pm->IsInside(cell) ? pm->TileAt(cell) : nullptr;
    if (!tile) {
        why = "board " + std::to_string(b) + " has no cell " + std::to_string(column) + "," + std::to_string(row);
        return std::nullopt;
    }
    auto at = run.ScreenPointOf(*tile->gameObject());
    if (!at) why = "the cell is not on the screen";
    return at;
}

std::optional<std::pair<int, int>> CellWord(const std::string& word) {
    const auto comma = word.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const auto c = Number(word.substr(0, comma)), r = Number(word.substr(comma + 1));
    if (!c || !r) return std::nullopt;
    return std::pair{*c, *r};
}

std::string EditorSays() {
    board::PuzzleManager* pm = board::PuzzleManager::Instance();
    return pm ? pm->m_editorMessage : std::string();
}

void ForgetEditorMessage() {
    if (board::PuzzleManager* pm = board::PuzzleManager::Instance()) pm->m_editorMessage.clear();
}

void ReportRefusal(ScriptRunner& run) {
    if (const std::string said = EditorSays(); !said.empty()) run.out() << "message: " << said << "\n";
}

StepResult Cell(ScriptRunner& run, const ScriptLine& line, int frame) {
    const auto& w = line.words;
    if (w.size() < 4) return StepResult::Fail("expected \"cell B C R\"");
    const auto b = Number(w[1]), c = Number(w[2]), r = Number(w[3]);
    if (!b || !c || !r) return StepResult::Fail("expected \"cell B C R\"");
    if (frame == 0) {
        std::string why;
        const auto at = CellPoint(run, *b, *c, *r, why);
        if (!at) return StepResult::Fail(why);
        ForgetEditorMessage();
        run.Tap(*at);
    }
    if (frame < kPressFrames) return StepResult::Again();
    ReportRefusal(run);
    return StepResult::Done();
}

StepResult Drag(ScriptRunner& run, const ScriptLine& line, int frame) {
    const auto& w = line.words;
    if (w.size() < 4) return StepResult::Fail("expected \"drag B C,R C,R ...\"");
    const auto b = Number(w[1]);
    if (!b) return StepResult::Fail("expected \"drag B C,R C,R ...\"");
    // One pointer event a frame: press, the cells in turn, release.
    const int cells = static_cast<int>(w.size()) - 2;
    auto& input = engine::InputSystem::Of(run.engine());
    if (frame <= cells) {
        const int k = frame == 0 ? 0 : frame - 1;
        const auto cell = CellWord(w[static_cast<std::size_t>(k) + 2]);
        if (!cell) return StepResult::Fail("a cell is written C,R: " + w[static_cast<std::size_t>(k) + 2]);
        std::string why;
        const auto at = CellPoint(run, *b, cell->first, cell->second, why);
        if (!at) {
            if (frame > 0) input.PointerUp({0, 0});  // the press must not outlive the script step
            return StepResult::Fail(why);
        }
        if (frame == 0) {
            ForgetEditorMessage();
            input.PointerDown(*at);
        } else {
            input.PointerMove(*at);
        }
        return StepResult::Again();
    }
    if (frame == cells + 1) {
        std::string why;
        const auto last = CellWord(w.back());
        const auto at = CellPoint(run, *b, last->first, last->second, why);
        if (at) input.PointerUp(*at);
        return StepResult::Again();
    }
    if (frame < cells + 1 + kPressFrames) return StepResult::Again();
    ReportRefusal(run);
    return StepResult::Done();
}

bool Zooming() {
    const CanvasEditor* canvas = CanvasEditor::Find();
    return canvas && canvas->isZooming;
}

StepResult Overview(ScriptRunner& run, const ScriptLine&, int frame) {
    CanvasEditor* canvas = CanvasEditor::Find();
    if (!canvas || !canvas->m_isActive) return StepResult::Fail("the board editor is not shown");
    GameObject* button = canvas->m_buttonOverview ? canvas->m_buttonOverview->gameObject() : nullptr;
    if (!button) return StepResult::Fail("the board editor has no overview control");
    if (frame == 0) {
        const int page = PageOf(*canvas, button);
        if (page >= 0 && page != canvas->m_page) {
            engine::Button* tab = canvas->m_pageTabs[static_cast<std::size_t>(page)].Get();
            const auto at = tab ? run.ScreenPointOf(*tab->gameObject()) : std::nullopt;
            if (!at) return StepResult::Fail("the overview control's tab is not on the screen");
            run.Tap(*at);
        }
        return StepResult::Again();
    }
    if (frame == kPressFrames) {
        engine::Canvas::UpdateAllLayouts(run.engine());
        const auto at = button->activeInHierarchy() ? run.ScreenPointOf(*button) : std::nullopt;
        if (!at) return StepResult::Fail("the overview control is not on the screen");
        run.Tap(*at);
    }
    if (frame < 2 * kPressFrames || Zooming()) return StepResult::Again();
    return core::Static::Instance()->s_selectedMapIndex == -1 ? StepResult::Done()
                                                               : StepResult::Fail("the overview did not open");
}

StepResult Board(ScriptRunner& run, const ScriptLine& line, int frame) {
    if (line.words.size() < 2 || !Number(line.words[1])) return StepResult::Fail("expected \"board B\"");
    const int b = *Number(line.words[1]);
    board::PuzzleManager* pm = board::PuzzleManager::Instance();
    if (!pm) return StepResult::Fail("there is no board");
    const auto& built = core::Static::Instance()->s_selectedMapIds;
    if (std::find(built.begin(), built.end(), b) == built.end())
        return StepResult::Fail("the level has no board " + std::to_string(b));
    if (Zooming()) return StepResult::Again();
    const int shown = core::Static::Instance()->s_selectedMapIndex;
    if (shown == b) return StepResult::Done();
    if (frame > 600) return StepResult::Fail("board " + std::to_string(b) + " did not open");
    // The selectors show in the overview: there first, then a touch on the board.
    constexpr int kRound = 2 * kPressFrames + 2;
    if (shown != -1) {
        const StepResult toOverview = Overview(run, line, frame % kRound);
        return toOverview.state == StepResult::State::Failed ? toOverview : StepResult::Again();
    }
    if (frame % kRound != 0) return StepResult::Again();
    board::MapObject* map = pm->m_mapObjects[static_cast<std::size_t>(b)].Get();
    GameObject* selector = map ? map->m_mapSelector.Get() : nullptr;
    if (!selector || !selector->activeInHierarchy()) return StepResult::Again();
    const auto at = run.ScreenPointOf(*selector);
    if (!at) return StepResult::Fail("board " + std::to_string(b) + " is not on the screen");
    run.Tap(*at);
    return StepResult::Again();
}

}  // namespace

void AddToolSteps(StepTable& table) {
    table["pick"] = Pick;
    table["cell"] = Cell;
    table["drag"] = Drag;
    table["board"] = Board;
    table["overview"] = Overview;
}

}  // namespace editor
