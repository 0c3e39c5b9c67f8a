// Driving the whole game the way a player does, for the tests that walk through its
// screens: waiting on play time, tapping widgets and pieces, finding what is shown.
#pragma once

#include <functional>
#include <string>

#include "board/Block.h"
#include "board/PuzzleManager.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/PopupController.h"

namespace drive {

// Steps frames until `done`, or false after `limit` seconds of game time.
inline bool WaitFor(engine::Engine& e, const std::function<bool()>& done, float limit) {
    const double until = e.time().time + limit;
    while (!done()) {
        if (e.time().time > until) return false;
        e.Step();
    }
    return true;
}

inline void Tap(engine::Engine& e, engine::Vec2 p) {
    engine::InputSystem::Of(e).Tap(p);
    e.Step();
}

inline engine::Rect Bounds(engine::Engine& e, engine::GameObject* go) {
    engine::Canvas::UpdateAllLayouts(e);
    return go->GetComponent<engine::RectTransform>()->ScreenBounds();
}

// A tap in the middle of a shown widget; false when it is not shown.
inline bool TapOn(engine::Engine& e, engine::GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    const engine::Rect r = Bounds(e, go);
    Tap(e, {r.x + r.width / 2, r.y + r.height / 2});
    return true;
}

// The first shown object named `name` at or under `root`.
inline engine::GameObject* Find(engine::GameObject* root, const std::string& name) {
    if (!root || !root->activeInHierarchy()) return nullptr;
    if (root->name() == name) return root;
    for (int i = 0; i < root->transform().childCount(); ++i)
        if (engine::GameObject* f = Find(&root->transform().GetChild(i)->gameObject(), name)) return f;
    return nullptr;
}

// The popup a holder shows, or null when it shows none.
inline engine::GameObject* PopupOf(const ui::Holder& h) {
    if (!h || !h->activeSelf() || h->transform().childCount() == 0) return nullptr;
    return &h->transform().GetChild(0)->gameObject();
}

inline board::PuzzleManager& Board() { return *board::PuzzleManager::Instance(); }
// The board takes a tap: nothing dragged, no booster in use, nothing moving.
inline bool InputOpen() { return !Board().m_isDraging && !Board().m_isUsingItem && Board().IsResting(); }
inline bool LevelEnded() { return Board().m_isLevelWon || Board().m_failedShownCount > 0; }

// Taps the first move of the board's list on its piece; false when none could be made.
inline bool TapAMove(engine::Engine& e) {
    Board().ShuffleCheck();
    const auto& moves = Board().m_matchedBlocks;
    if (moves.empty()) return false;
    board::Block* piece = Board().BlockAt(moves.front().front());
    engine::Camera* camera = Board().m_mainCamera ? Board().m_mainCamera.Get() : engine::Camera::Main(e);
    if (!piece || !camera) return false;
    Tap(e, camera->WorldToScreenPoint(piece->transform().position()));
    return true;
}

}  // namespace drive
