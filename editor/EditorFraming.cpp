#include "editor/EditorFraming.h"

namespace editor {

namespace {
// The screen's share above the board's centre, and the board's: the top bar takes the
// first pixels of the 720 by 1280 screen, the pages the last 480.
constexpr float kBoardCentreFromTop = 445.0f / 1280.0f;
}  // namespace

engine::Vec3 EditorCameraPosition(engine::Vec3 mapPos, float orthoSize) {
    // The camera's view is 2 * orthoSize high; the board's centre goes to
    // kBoardCentreFromTop of it.
    const float shift = (0.5f - kBoardCentreFromTop) * 2 * orthoSize;
    return {mapPos.x, mapPos.y - shift, mapPos.z};
}

}  // namespace editor
