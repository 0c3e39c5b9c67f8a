// The editor scene's three screens (map screen, stage list, board editor) replace one
// another behind the cover; the swap happens at full cover so no half-built screen is
// ever seen.
#include "board/PuzzleManager.h"
#include "core/FxManager.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "editor/MessageLine.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/tween/Tween.h"

namespace core {

void ObjectManager::ForwardToStageEditor() {
    engine::Weak<ObjectManager> self(this);
    Switch(
        [self] {
            if (!self) return;
            if (self->m_canvasMap) self->m_canvasMap->SetActive(false);
            if (self->m_canvasEditorScroll) self->m_canvasEditorScroll->SetActive(true);
        },
        {});
}

void ObjectManager::ForwardToEditor() {
    engine::Weak<ObjectManager> self(this);
    Switch(
        [self] {
            if (!self) return;
            if (self->m_canvasMap) self->m_canvasMap->SetActive(false);
            if (self->m_canvasEditorScroll) self->m_canvasEditorScroll->SetActive(false);
            if (self->m_canvasEditor) self->m_canvasEditor->SetActive(true);
            board::PuzzleManager* board = board::PuzzleManager::Instance();
            if (!board) return;
            board->SetEditor();
            if (Static::Instance()->s_saveMapData.empty()) return;
            if (auto loaded = board->LoadData(); !loaded)
                editor::MessageLine::Say("The stage cannot be built: " + loaded.error());
        },
        {});
}

void ObjectManager::BackToStageEditor() {
    // A zoom or a test play still running belongs to the board that is going away.
    engine().tweens().KillAll(false);
    if (auto* fx = FxManager::Instance()) fx->ClearSameTimeClips();
    engine::Weak<ObjectManager> self(this);
    Switch(
        [self] {
            if (!self) return;
            if (self->m_canvasEditorScroll) self->m_canvasEditorScroll->SetActive(true);
            if (self->m_canvasEditor) self->m_canvasEditor->SetActive(false);
            if (board::PuzzleManager* board = board::PuzzleManager::Instance()) {
                board->Reset();
                board->ActiveMapObjects(false);
            }
        },
        {});
}

}  // namespace core
