#pragma once
// The editor driven from a file (--editor-script FILE): one step a line, run in order,
// each fed through the input system as the mouse is, so a script takes the paths a
// level designer's clicks take. Blank lines and lines from '#' are skipped. What a step
// prints and the editor's messages go to the output; the run ends after the last
// step, or fails at a step that has nothing to act on.
//
// Steps come from a table, filled by the screens' part (AddScreenSteps) and the tools'
// part (AddToolSteps); a step is called once a frame until it reports done.
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Result.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace editor {

struct ScriptLine {
    int number = 0;     // in the file, from 1
    std::string text;   // the whole line
    std::vector<std::string> words;  // split at spaces; words[0] is the step
    // The text after the first `n` words, spaces kept (for "type NAME TEXT").
    std::string Rest(std::size_t n) const;
};

// What a step did this frame.
struct StepResult {
    enum class State { Done, Again, Failed } state = State::Done;
    std::string message;
    static StepResult Done() { return {}; }
    static StepResult Again() { return {State::Again, {}}; }
    static StepResult Fail(std::string why) { return {State::Failed, std::move(why)}; }
};

class ScriptRunner;
// `frame` counts the calls of this step from 0.
using StepFn = std::function<StepResult(ScriptRunner& run, const ScriptLine& line, int frame)>;
using StepTable = std::map<std::string, StepFn>;

// stage, click, type, key, wait, screenshot, level, state.
void AddScreenSteps(StepTable& table);
// pick, cell, drag, board, overview.
void AddToolSteps(StepTable& table);

// The lines of a script; a line naming no known step is refused with its number.
engine::Result<std::vector<ScriptLine>> ParseScript(const std::string& text, const StepTable& table);

class ScriptRunner {
public:
    ScriptRunner(engine::Engine& engine, std::vector<ScriptLine> lines, StepTable table, std::ostream& out);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Reads and parses the file, with every step of both parts.
    static engine::Result<std::unique_ptr<ScriptRunner>> Load(engine::Engine& engine, const std::string& path,
                                                              std::ostream& out);

    // Runs one step's frame before each Update until the script ends, then asks the
    // engine to quit.
    void Install();
    bool finished() const { return m_finished; }
    // 0 when every step was done, 1 when one failed.
    int exitCode() const { return m_failed ? 1 : 0; }

    engine::Engine& engine() { return m_engine; }
    std::ostream& out() { return m_out; }

    // ---- helpers for steps
    // The shown object of that name (active in the hierarchy), the last made when
    // several are: popups and rows come later than what they cover.
    engine::GameObject* FindShown(const std::string& name) const;
    // Where a widget's centre, or a scene object, is on the screen.
    std::optional<engine::Vec2> ScreenPointOf(const engine::GameObject& object) const;
    // Press and release at a screen point.
    void Tap(engine::Vec2 screen);
    // No request unanswered, no screen change under way and the busy overlay down.
    bool Settled() const;
    // Takes a picture of the next drawn frame; true once written (false meanwhile),
    // with the failure in `error`.
    bool Screenshot(const std::string& path, std::string& error);

private:
    void Frame();

    engine::Engine& m_engine;
    std::vector<ScriptLine> m_lines;
    StepTable m_table;
    std::ostream& m_out;
    std::size_t m_next = 0;
    int m_frame = 0;
    bool m_finished = false;
    bool m_failed = false;
    std::uint64_t m_hook = 0;
    std::uint64_t m_renderHook = 0;
    std::string m_shotPath;
    bool m_shotDone = false;
    std::string m_shotError;
    std::size_t m_messageSeen = 0;
};

}  // namespace editor
