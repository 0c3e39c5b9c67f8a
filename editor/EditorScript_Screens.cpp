// The screen steps of editor scripts: stage, click, type, key, wait, screenshot, level,
// state.
#include <memory>
#include <ostream>
#include <sstream>

#include "board/LevelFile.h"
#include "board/LevelFileBoard.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "core/Indicator.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "editor/CanvasEditor.h"
#include "editor/EditorScript.h"
#include "editor/StageList.h"
#include "engine/ui/Button.h"
#include "ui/WorldMap.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/InputField.h"

namespace editor {

namespace {

using engine::GameObject;

// Frames a press needs: queued, handled, and its effects run.
constexpr int kPressFrames = 2;

// n counts the step's own word, so "click NAME" needs 2. Done here means only that the line is
// long enough to go on; callers test for Failed.
StepResult NeedWords(const ScriptLine& line, std::size_t n, const char* form) {
    if (line.words.size() < n) return StepResult::Fail(std::string("expected \"") + form + "\"");
    return StepResult::Done();
}

// Frame 0 taps, frame 1 waits and frame 2 reports done. The target is looked up on frame 0 alone,
// because the click may well hide or destroy it, and a later search would then fail.
StepResult Click(ScriptRunner& run, const ScriptLine& line, int frame) {
    if (auto bad = NeedWords(line, 2, "click NAME"); bad.state == StepResult::State::Failed) return bad;
    if (frame == 0) {
        GameObject* target = run.FindShown(line.words[1]);
        if (!target) return StepResult::Fail("nothing shown is named " + line.words[1]);
        const auto at = run.ScreenPointOf(*target);
        if (!at) return StepResult::Fail(line.words[1] + " is not on the screen");
        run.Tap(*at);
    }
    return frame < kPressFrames ? StepResult::Again() : StepResult::Done();
}

// Frame 0 clicks the box, frame 2 checks the focus and sends the keys, and frame 4 reports done;
// the frames between let the input be handled. The box is looked up on every call, so it must stay
// shown until the step is over.
StepResult Type(ScriptRunner& run, const ScriptLine& line, int frame) {
    if (auto bad = NeedWords(line, 2, "type NAME TEXT"); bad.state == StepResult::State::Failed) return bad;
    GameObject* target = run.FindShown(line.words[1]);
    // A goal's quantity row is named for its goal and holds its text box.
    auto* field = target ? target->GetComponentInChildren<engine::InputField>() : nullptr;
    if (!field) return StepResult::Fail("no text box shown is named " + line.words[1]);
    // From here on the target is the box itself, since the name may belong to a parent whose
    // centre lies outside the box.
    target = field->gameObject();
    auto& input = engine::InputSystem::Of(run.engine());
    if (frame == 0) {
        const auto at = run.ScreenPointOf(*target);
        if (!at) return StepResult::Fail(line.words[1] + " is not on the screen");
        run.Tap(*at);
        return StepResult::Again();
    }
    if (frame == kPressFrames) {
        if (!field->isFocused()) return StepResult::Fail(line.words[1] + " did not take the click");
        // What the box held goes first, as a designer selects it before typing.
        input.PressKey(engine::Key::End);
        // End has put the caret behind the text, so one Backspace for each character empties the
        // box: "120" takes three.
        for (std::size_t i = 0; i < field->text().size(); ++i) input.PressKey(engine::Key::Backspace);
        // With "type NAME" and no text, Rest(2) is empty and the step just clears the box.
        input.TypeText(line.Rest(2));
        input.PressKey(engine::Key::Return);
    }
    return frame < 2 * kPressFrames ? StepResult::Again() : StepResult::Done();
}

// Pressed once on frame 0, then given the same two frames as a click. A name outside this short
// table fails the step before any key is sent.
StepResult Key(ScriptRunner& run, const ScriptLine& line, int frame) {
    if (auto bad = NeedWords(line, 2, "key Escape"); bad.state == StepResult::State::Failed) return bad;
    if (frame == 0) {
        static const std::map<std::string, engine::Key> kKeys{
            {"Escape", engine::Key::Escape}, {"Return", engine::Key::Return}, {"Backspace", engine::Key::Backspace},
            {"Tab", engine::Key::Tab}};
        const auto it = kKeys.find(line.words[1]);
        if (it == kKeys.end()) return StepResult::Fail("no key " + line.words[1]);
        engine::InputSystem::Of(run.engine()).PressKey(it->second);
    }
    return frame < kPressFrames ? StepResult::Again() : StepResult::Done();
}

// There is no limit on the wait: the step repeats for as long as Settled() says no.
StepResult Wait(ScriptRunner& run, const ScriptLine&, int frame) {
    // One frame at least, so what the last step started has begun.
    return frame > 0 && run.Settled() ? StepResult::Done() : StepResult::Again();
}

// Called each frame with the same path until the picture is ready, normally on the second call, as
// the frame is drawn after the first. Rest(1) lets the file name contain spaces.
StepResult Screenshot(ScriptRunner& run, const ScriptLine& line, int) {
    if (auto bad = NeedWords(line, 2, "screenshot FILE"); bad.state == StepResult::State::Failed) return bad;
    std::string error;
    if (!run.Screenshot(line.Rest(1), error)) return StepResult::Again();
    if (!error.empty()) return StepResult::Fail("the screenshot failed: " + error);
    run.out() << "screenshot " << line.Rest(1) << "\n";
    return StepResult::Done();
}

// Written from the live board and the current mission settings, not from a stored file, so edits
// not yet saved show up in the output.
StepResult Level(ScriptRunner& run, const ScriptLine&, int) {
    board::PuzzleManager* board = board::PuzzleManager::Instance();
    if (!board) return StepResult::Fail("there is no board");
    run.out() << board::WriteLevel(board::CaptureLevel(*board, core::Static::Instance()->s_missionSetting)) << "\n";
    return StepResult::Done();
}

// The canvases are tested in a fixed order, so if two were active at once the board editor would
// win over the stage list, and that over the map. StageStep relies on these exact names.
std::string ScreenName() {
    const core::ObjectManager* root = core::ObjectManager::Instance();
    if (!root) return "none";
    if (root->m_canvasEditor && root->m_canvasEditor->activeSelf()) return "editor";
    if (root->m_canvasEditorScroll && root->m_canvasEditorScroll->activeSelf()) return "stages";
    if (root->m_canvasMap && root->m_canvasMap->activeSelf()) return "map";
    return "none";
}

StepResult State(ScriptRunner& run, const ScriptLine&, int) {
    const core::Static& st = *core::Static::Instance();
    const board::MissionSetting& rules = st.s_missionSetting;
    const int stage = st.s_selectedLevel;
    // Stages count from 1 and the list from 0, so stage 3 reads entry 2. Stage 0, or one past the
    // end, is not looked up and prints saved=0.
    const bool known = stage >= 1 && static_cast<std::size_t>(stage) <= st.s_mapDatas.size();
    const core::Indicator* busy = core::Indicator::Instance();
    std::ostringstream out;
    out << "screen=" << ScreenName() << " stage=" << stage
        << " saved=" << (known ? st.s_mapDatas[static_cast<std::size_t>(stage - 1)].m_isSaved : 0)
        << " board=" << st.s_selectedMapIndex << " busy=" << (busy && busy->IsActive() ? 1 : 0)
        << " boards=" << rules.m_mapCount << " moves=" << rules.m_limitMoveCount
        << " colours=" << rules.m_blockTypeCount;
    // Stops at the shorter of the stored lists and the board count: with three lists and
    // m_mapCount 1, only goals0 is printed.
    for (std::size_t m = 0; m < rules.m_missionIds.size() && m < static_cast<std::size_t>(rules.m_mapCount); ++m) {
        out << " goals" << m << "=[";
        for (std::size_t i = 0; i < rules.m_missionIds[m].size(); ++i) {
            if (i) out << ' ';
            // An id without a matching quantity prints 0, so ids 5 and 7 with the single quantity
            // 20 give "5x20 7x0".
            out << rules.m_missionIds[m][i] << 'x'
                << (i < rules.m_missionQuantities[m].size() ? rules.m_missionQuantities[m][i] : 0);
        }
        out << ']';
    }
    // Printed only when the board editor is found, and for every list it holds, whatever
    // m_mapCount says.
    if (const CanvasEditor* canvas = CanvasEditor::Find()) {
        for (std::size_t m = 0; m < canvas->m_obstacleIds.size(); ++m) {
            out << " counts" << m << "=[";
            for (std::size_t i = 0; i < canvas->m_obstacleIds[m].size(); ++i) {
                if (i) out << ' ';
                out << canvas->m_obstacleIds[m][i] << 'x'
                    << (i < canvas->m_obstacleCounts[m].size() ? canvas->m_obstacleCounts[m][i] : 0);
            }
            out << ']';
        }
    }
    run.out() << out.str() << "\n";
    return StepResult::Done();
}

// Opens stage N as a designer does: to the stage list first (from the map screen or
// back from the board editor), then a click on the stage's button, then until the
// editor has opened it (or said why not).
StepFn StageStep() {
    // Phase 0 heads for the stage list, 1 waits for the list to load, 2 finds and taps the stage's
    // button, and 3 waits for the result. The waited count covers frames within phases 2 and 3.
    struct Progress {
        int phase = 0;
        int waited = 0;
    };
    // The phase must last from one frame to the next, and a StepFn can be copied along with its
    // table; through the shared pointer every copy works on the same progress.
    auto progress = std::make_shared<Progress>();
    return [progress](ScriptRunner& run, const ScriptLine& line, int frame) -> StepResult {
        Progress& p = *progress;
        // The runner counts frames from 0 again for each line, so a second "stage" line starts
        // from phase 0 instead of where the last one ended.
        if (frame == 0) p = {};
        if (auto bad = NeedWords(line, 2, "stage N"); bad.state == StepResult::State::Failed) return bad;
        int level = 0;
        try {
            // stoi throws for text that does not start as a number and for a value too large for
            // an int; both end as a failed step.
            level = std::stoi(line.words[1]);
        } catch (const std::exception&) {
            return StepResult::Fail("\"" + line.words[1] + "\" is no stage number");
        }
        const std::string screen = ScreenName();
        auto press = [&run](const char* name) -> StepResult {
            GameObject* target = run.FindShown(name);
            const auto at = target ? run.ScreenPointOf(*target) : std::nullopt;
            if (!at) return StepResult::Fail(std::string("nothing shown is named ") + name);
            run.Tap(*at);
            return StepResult::Again();
        };
        switch (p.phase) {
            case 0:
                if (!run.Settled()) return StepResult::Again();
                // Moved on before the tap, so the button is pressed once and not again on the next
                // frame. If the list is already up, no tap is needed.
                p.phase = 1;
                if (screen == "map") return press("ButtonStages");
                if (screen == "editor") return press("ButtonBack");
                if (screen != "stages") return StepResult::Fail("no editor screen is shown");
                return StepResult::Again();
            case 1: {
                // The tap takes effect some frames later, so the old screen may still be showing
                // here; that is a reason to wait, not to fail.
                if (ScreenName() != "stages" || !run.Settled()) return StepResult::Again();
                auto* list = ScrollViewAdapterEditorScroll::Instance();
                if (!list) return StepResult::Fail("the stage list is missing");
                // Asked before loaded(), since a list still on its way is not loaded yet and would
                // be taken for a failure.
                if (list->loading()) return StepResult::Again();
                if (!list->loaded()) return StepResult::Fail("the stage list did not load");
                p.phase = 2;
                return StepResult::Again();
            }
            case 2: {
                auto* list = ScrollViewAdapterEditorScroll::Instance();
                // Fetched anew on every call and judged only on the third: with waited at 1 and 2
                // the step comes back, at 3 the cell must be there with its button.
                ui::LevelCell* cell = list ? list->CellOf(level) : nullptr;
                // The scroll moves its rows in its next frames.
                if (++p.waited < 3) return StepResult::Again();
                if (!cell || !cell->m_btnLevel) return StepResult::Fail("stage " + line.words[1] + " is not in the list");
                const auto at = run.ScreenPointOf(*cell->m_btnLevel->gameObject());

                if (!at) return StepResult::Fail("stage " + line.words[1] + " is not on the screen");
                run.Tap(*at);
                p.phase = 3;
                // Phase 3 counts its own frames, so the three spent in phase 2 must not carry
                // over.
                p.waited = 0;
                return StepResult::Again();
            }
            default:
                // The first two frames always wait, because the tap has not yet started anything
                // and Settled() could be true too early. From the third on, Settled() decides.
                if (++p.waited <= kPressFrames || !run.Settled()) return StepResult::Again();
                return StepResult::Done();
        }
    };
}

}  // namespace

// Assigning replaces a step already registered under the same name. StageStep() is called once
// here, so each table filled gets progress of its own.
void AddScreenSteps(StepTable& table) {
    table["stage"] = StageStep();
    table["click"] = Click;
    table["type"] = Type;
    table["key"] = Key;
    table["wait"] = Wait;
    table["screenshot"] = Screenshot;
    table["level"] = Level;
    table["state"] = State;
}

}  // namespace editor
