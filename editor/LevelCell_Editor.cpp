// A stage button of the editor's stage list: a click fetches the stage's level from the
// editor server and opens it in the board editor. A stage the server holds no level for
// opens as a new level; a failed request says why and stays on the list, so nothing
// left from an earlier level is ever opened (and saved) as this stage.
#include "core/Indicator.h"
#include "core/ObjectManager.h"
#include "core/ServerCommands.h"
#include "core/Static.h"
#include "editor/MessageLine.h"
#include "engine/ui/Button.h"
#include "ui/WorldMap.h"

namespace ui {

void LevelCell::InitStageEditor() {
    if (!m_btnLevel) return;
    m_btnLevel->onClick.RemoveAllListeners();
    const engine::Weak<LevelCell> self(this);
    m_btnLevel->onClick.AddListener([self] {
        if (self) self->OnClickStageEditor();
    });
}

void LevelCell::OnClickStageEditor() {
    core::ObjectManager* root = core::ObjectManager::Instance();
    if (!root || !root->m_canvaSwitch) return;
    const int level = m_btnIndex;
    if (level < 1 || level > root->m_mapCount) return;
    core::Static::Instance()->s_selectedLevel = level;
    if (core::Indicator* busy = core::Indicator::Instance()) busy->Show();
    core::server::LoadEditorStage(level, [level](engine::Result<engine::Json> stage) {
        if (core::Indicator* busy = core::Indicator::Instance()) busy->Hide();
        core::ObjectManager* now = core::ObjectManager::Instance();
        if (!now) return;
        if (!stage) {
            editor::MessageLine::Say("Stage " + std::to_string(level) + " cannot be opened: " + stage.error());
            return;
        }
        core::Static& st = *core::Static::Instance();
        const auto data = stage.value().find("map_data");
        if (data == stage.value().end())
            st.s_saveMapData.clear();
        else
            st.s_saveMapData = data->is_string() ? data->get<std::string>() : data->dump();
        now->ForwardToEditor();
    });
}

}  // namespace ui
