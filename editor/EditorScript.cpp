/*
 * Runs a script of editor steps inside the engine's frame loop. Load reads the file, fills the
 * step table and parses the lines against it, so an unknown step is refused before anything runs.
 * Install hooks Frame in before each update, where the current line's step is called frame after
 * frame until it is done or has failed, and adds a render hook that takes the screenshots steps
 * ask for. Steps act through the helpers here, and the end of the script or a failed step asks the
 * engine to quit.
 */
#include "editor/EditorScript.h"

#include <chrono>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>

#include "core/Indicator.h"
#include "core/ObjectManager.h"
#include "editor/MessageLine.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Http.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace editor {

// Skips n words with the spaces before each, then the spaces before the remainder. With n = 2,
// "type Name  a  b" gives "a  b": the inner double space stays. Too few words give an empty
// string. Only ' ' separates words here, which holds because ParseScript has turned tabs into
// spaces.
std::string ScriptLine::Rest(std::size_t n) const {
    std::size_t at = 0;
    for (std::size_t i = 0; i < n; ++i) {
        at = text.find_first_not_of(' ', at);
        if (at == std::string::npos) return {};
        at = text.find(' ', at);
        if (at == std::string::npos) return {};
    }
    at = text.find_first_not_of(' ', at);
    return at == std::string::npos ? std::string() : text.substr(at);
}

engine::Result<std::vector<ScriptLine>> ParseScript(const std::string& text, const StepTable& table) {
    using R = engine::Result<std::vector<ScriptLine>>;
    std::vector<ScriptLine> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before blank lines and comments are dropped, so the number in an error matches
        // the file.
        ++number;
        // The file is read as binary, so a Windows line end leaves a '\r' that Rest would
        // otherwise return as part of the last argument.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        for (char& c : raw)
            if (c == '\t') c = ' ';
        ScriptLine line;
        line.number = number;
        line.text = raw;
        std::istringstream words(raw);
        for (std::string w; words >> w;) line.words.push_back(w);
        // Only the first word is tested for '#', so "type Name #5" still types "#5".
        if (line.words.empty() || line.words[0].starts_with('#')) continue;
        if (!table.contains(line.words[0]))
            return R::Fail("line " + std::to_string(number) + ": no step \"" + line.words[0] + "\"");
        lines.push_back(std::move(line));
    }
    return lines;
}

// The engine and the output are kept by reference, so both must outlive the runner.
ScriptRunner::ScriptRunner(engine::Engine& engine, std::vector<ScriptLine> lines, StepTable table, std::ostream& out)
    : m_engine(engine), m_lines(std::move(lines)), m_table(std::move(table)), m_out(out) {}

// The hooks capture this runner, so they must be gone before it is. Zero means Install was never
// called.
ScriptRunner::~ScriptRunner() {
    if (m_hook) m_engine.RemoveHook(m_hook);
    if (m_renderHook) m_engine.RemoveHook(m_renderHook);
}

engine::Result<std::unique_ptr<ScriptRunner>> ScriptRunner::Load(engine::Engine& engine, const std::string& path,
                                                                 std::ostream& out) {
    using R = engine::Result<std::unique_ptr<ScriptRunner>>;
    std::ifstream file(path, std::ios::binary);
    if (!file) return R::Fail("the editor script " + path + " cannot be read");
    std::ostringstream text;
    text << file.rdbuf();
    StepTable table;
    AddScreenSteps(table);
    AddToolSteps(table);
    auto lines = ParseScript(text.str(), table);
    if (!lines) return R::Fail(path + ": " + lines.error());
    return std::make_unique<ScriptRunner>(engine, std::move(lines).value(), std::move(table), out);
}

void ScriptRunner::Install() {
    // A second call changes nothing; two hooks would run two step frames for each update.
    if (m_hook) return;
    m_hook = m_engine.AddHook(engine::Engine::Phase::BeforeUpdate, [this] { Frame(); });
    m_renderHook = m_engine.AddHook(engine::Engine::Phase::Render, [this] {
        // Idle unless a path is waiting. m_shotDone keeps the picture from being taken again on
        // later frames before the step has collected the result.
        if (m_shotPath.empty() || m_shotDone) return;
        auto shot = engine::Graphics::Of(m_engine).CaptureFrame(m_shotPath);
        m_shotError = shot ? std::string() : shot.error();
        m_shotDone = true;
    });
}

void ScriptRunner::Frame() {
    if (m_finished) return;
    // The editor's messages are part of the script's output.
    // Every line says the same; the one that said most is up to date.
    const MessageLine* latest = nullptr;
    for (const MessageLine* line : m_engine.FindObjectsOfType<MessageLine>(true))
        if (!latest || line->count() > latest->count()) latest = line;
    if (latest && latest->count() != m_messageSeen) {
        m_messageSeen = latest->count();
        m_out << "message: " << latest->last() << "\n";
    }
    // Tested after the messages, on the frame following the last step, so a message that step
    // caused during its own frame is still printed.
    if (m_next >= m_lines.size()) {
        m_finished = true;
        m_engine.RequestQuit();
        return;
    }
    const ScriptLine& line = m_lines[m_next];
    // at() finds its entry because ParseScript let through only lines whose first word is in this
    // table.
    const StepResult result = m_table.at(line.words[0])(*this, line, m_frame);
    switch (result.state) {
        case StepResult::State::Done:
            ++m_next;
            m_frame = 0;
            break;
        case StepResult::State::Again:
            ++m_frame;
            // Headless frames take no time; a reply from the server does.
            if (m_engine.options().headless && engine::HttpClient::Of(m_engine).Pending() > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            break;
        case StepResult::State::Failed:
            m_out << "line " << line.number << " (" << line.text << "): " << result.message << "\n";
            m_failed = true;
            m_finished = true;
            m_engine.RequestQuit();
            break;
    }
    m_out.flush();
}

engine::GameObject* ScriptRunner::FindShown(const std::string& name) const {
    engine::GameObject* found = nullptr;
    std::vector<engine::GameObject*> stack;
    for (engine::GameObject* root : m_engine.RootObjects()) stack.push_back(root);
    // Depth first in child order, so the last match is the one drawn last.
    std::vector<engine::GameObject*> order;
    while (!stack.empty()) {
        engine::GameObject* go = stack.back();
        stack.pop_back();
        // Drops the whole subtree too, since nothing under an inactive object is active in the
        // hierarchy.
        if (!go->activeInHierarchy()) continue;
        order.push_back(go);
        const auto& children = go->transform().children();
        // Pushed in reverse so that the first child comes off the stack next: children A and B are
        // visited as A, what is under A, then B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    for (engine::GameObject* go : order)
        if (go->name() == name) found = go;
    return found;
}

// A widget gives the centre of its screen bounds, so x = 100 with width 40 yields 120. Anything
// without a RectTransform is projected through the camera tagged MainCamera, and without that
// camera there is no point to give.
std::optional<engine::Vec2> ScriptRunner::ScreenPointOf(const engine::GameObject& object) const {
    if (const auto* rect = object.GetComponent<engine::RectTransform>()) {
        // Layouts are brought up to date when drawn or hit; a script asks in between.
        engine::Canvas::UpdateAllLayouts(m_engine);
        const engine::Rect r = rect->ScreenBounds();
        return engine::Vec2{r.x + r.width / 2, r.y + r.height / 2};
    }
    engine::GameObject* cameraObject = m_engine.FindWithTag("MainCamera");
    const auto* camera = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr;
    if (!camera) return std::nullopt;
    return camera->WorldToScreenPoint(object.transform().position());
}

void ScriptRunner::Tap(engine::Vec2 screen) { engine::InputSystem::Of(m_engine).Tap(screen); }

// A root or an indicator that does not exist counts as idle, so waiting does not hang on a scene
// that lacks them.
bool ScriptRunner::Settled() const {
    if (engine::HttpClient::Of(m_engine).Pending() > 0) return false;
    if (const core::ObjectManager* root = core::ObjectManager::Instance(); root && root->IsSwitching()) return false;
    if (const core::Indicator* busy = core::Indicator::Instance(); busy && busy->IsActive()) return false;
    return true;
}

// Works over several frames: the first call stores the path, the render hook takes the picture,
// and a later call with the same path collects the outcome. A different path starts over.
// Collecting clears the path, so the same file can be asked for again.
bool ScriptRunner::Screenshot(const std::string& path, std::string& error) {
    if (m_shotPath != path) {
        m_shotPath = path;
        m_shotDone = false;
        return false;
    }
    if (!m_shotDone) return false;
    error = m_shotError;
    m_shotPath.clear();
    m_shotDone = false;
    return true;
}

}  // namespace editor
