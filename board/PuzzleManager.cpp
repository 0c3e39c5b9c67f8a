// The board manager's life: instance, start step, touch binding, catalogues, and the
// stop-everything bindings of the scene.
#include "board/PuzzleManager.h"

#include "board/Block.h"
#include "board/MapObject.h"
#include "board/MissionSetting.h"
#include "board/ObstacleCatalogue.h"
#include "core/FxManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"

namespace board {

// The rules live in the global state, not in the board, and come back by reference: assigning to
// the result, as Start does, replaces them for every reader.
MissionSetting& PuzzleManager::MissionRules() { return core::Static::Instance()->s_missionSetting; }

void PuzzleManager::Awake() { _instance = this; }

void PuzzleManager::OnDestroy() {
    // Another board may have taken the instance in its own Awake by now; only the board still
    // registered may clear it.
    if (_instance.Is(this)) _instance.Reset();
}

void PuzzleManager::Start() {
    InitData();
    // The maps stay hidden after this step unless the editor canvas is shown, which gets fresh
    // rules sized to the number of map objects and a reset board.
    ActiveMapObjects(false);
    if (m_canvasEditor.Shown()) {
        MissionRules() = MissionSetting(static_cast<int>(m_mapObjects.size()));
        ActiveMapObjects(true);
        Reset();
    }
}

void PuzzleManager::SetTouchHandlers(bool isEnable) {
    auto& gestures = engine::InputSystem::Of(engine()).gestures();
    // The old listener goes first whichever way the switch is set, so enabling twice still leaves
    // one listener and a touch is not handled twice. An id of 0 stands for no listener.
    if (m_touchListener) {
        gestures.RemoveListener(m_touchListener);
        m_touchListener = 0;
    }
    m_touchBound = isEnable;
    if (!isEnable) return;
    // The listener holds the board weakly, so a gesture that arrives after the board is gone does
    // nothing.
    engine::Weak<PuzzleManager> self = this;
    m_touchListener = gestures.AddListener(*this, [self](const engine::Gesture& g) {
        PuzzleManager* board = self.Get();
        if (!board) return;
        switch (g.type) {
            case engine::GestureType::TouchStart: board->OnTouchStart(g); break;
            case engine::GestureType::TouchUp: board->OnTouchUp(g); break;
            case engine::GestureType::DragStart: board->OnDragStart(g); break;
            case engine::GestureType::Drag: board->OnDrag(g); break;
            case engine::GestureType::DragEnd: board->OnDragEnd(g); break;
        }
    });
}

// The drag start and end serve the editor's painting only: a drag that began on a piece
// or a board selector never paints. The touch start and drag are the tap's
// (clearing/), the release the boosters' (specials/).
namespace {
// Both ends count: the object the drag began on must be neither a selector nor a piece, and the
// one now under the finger must be a tile. A drag with nothing at either end does not paint.
bool PaintsTiles(const engine::Gesture& g) {
    engine::GameObject* began = g.picked.Get();
    engine::GameObject* under = g.current.Get();
    return began && !began->CompareTag("MapSelector") && !began->CompareTag("Block") && under &&
           under->CompareTag("Tile");
}
}  // namespace

void PuzzleManager::OnDragStart(const engine::Gesture& g) {
    if (PaintsTiles(g)) TileTouchDrag(g);
}

void PuzzleManager::OnDragEnd(const engine::Gesture& g) {
    // Cleared ahead of the paint test, so the flag drops at the end of every drag, painting or
    // not.
    m_isDraged = false;
    if (PaintsTiles(g)) TileTouchDragEnd(g);
}

void PuzzleManager::DoKillAll() {
    engine::Weak<PuzzleManager> self = this;
    // The kill runs 0.02 s after the call, so tweens started in between are caught too. It goes
    // through the whole engine's tweens, not just the board's.
    engine().tweens().DelayedCall(0.02f, [self] {
        PuzzleManager* board = self.Get();
        if (!board) return;
        board->engine().tweens().KillAll(false);
        if (core::FxManager* fx = core::FxManager::Instance()) fx->ClearSameTimeClips();
    });
}

void PuzzleManager::StopAllSequences() { StopAllCoroutines(); }

void PuzzleManager::ActiveMapObjects(bool isActive) {
    // A map object already destroyed reads as null through its weak link and is skipped.
    for (auto& map : m_mapObjects)
        if (MapObject* m = map.Get()) m->gameObject()->SetActive(isActive);
}

engine::Status PuzzleManager::LoadCatalogues(const engine::Resources& resources) {
    // All catalogues are loaded into a local first, so a failure returns its error and leaves the
    // four current lists untouched.
    auto loaded = LoadObstacleCatalogues(resources);
    if (!loaded) return engine::Status::Fail(loaded.error());
    ObstacleCatalogues c = std::move(loaded).value();
    m_baseTileObstacles = std::move(c.baseTile);
    m_tileObstacles = std::move(c.tile);
    m_midTileObstacles = std::move(c.midTile);
    m_blockObstacles = std::move(c.block);
    return engine::Status::Ok();
}

void PuzzleManager::SetCanvasEditor(bool isReset) {
    // The callback is optional: without one, or with the editor hidden, the call does nothing.
    if (m_canvasEditor.Shown() && m_canvasEditor.refreshEditor) m_canvasEditor.refreshEditor(isReset);
}

}  // namespace board
