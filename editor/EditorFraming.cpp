#include "editor/EditorFraming.h"

namespace editor {

namespace {
// The screen's share above the board's centre, and the board's: the top bar takes the
// first pixels of the 720 by 1280 screen, the pages the last 480.
constexpr float kBoardCentreFromTop = 445.0f / 1280.0f;
}  // namespace

float CameraSizeFor(float width, float height, float adsHeight) {
    constexpr float kSize = 5.67f;
    constexpr float kTall = 1.7786666f;
    if (!(height > width) || width <= 0) return kSize;
    const float r = height / width;
    if (r > kTall) return r * kSize / kTall;
    if (adsHeight <= 90 && r <= 1.5f) return 5.1f;
    return kSize;
}

engine::Vec3 EditorCameraPosition(engine::Vec3 mapPos, float orthoSize) {
    // The camera's view is 2 * orthoSize high; the board's centre goes to
    // kBoardCentreFromTop of it.
    const float shift = (0.5f - kBoardCentreFromTop) * 2 * orthoSize;
    return {mapPos.x, mapPos.y - shift, mapPos.z};
}

}  // namespace editor
