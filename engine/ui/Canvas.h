#pragma once
// The root of a widget tree. A canvas covers the logical screen one canvas pixel to one
// screen pixel, y up from the middle. An overlay canvas draws over every camera; a
// canvas with a camera draws in that camera's pass, sorted with its sprites, and is
// asked for input in that camera's turn.
//
// Also here: CanvasGroup (alpha and input for a subtree) and RectMask (clips a subtree
// to a rectangle, for drawing and for input).
#include <functional>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/render/Affine.h"

namespace engine {

class Camera;
class Graphic;
class RectTransform;

class Canvas : public Component {
public:
    enum class Mode { Overlay, Camera };
    Mode mode = Mode::Overlay;
    Weak<Camera> camera;
    int sortingLayer = 0;
    int sortingOrder = 0;

    RectTransform& rectTransform();
    bool IsRoot() const;
    // Canvas space (this canvas's local space) to screen pixels.
    Affine2 CanvasToScreen() const;
    // The local space of any object under this canvas to screen pixels.
    Affine2 LocalToScreen(const Transform& node) const;
    Vec2 ScreenToCanvas(Vec2 screen) const;

    // Lays out this canvas: its size, every rectangle, fitters and layout groups.
    void UpdateLayout();
    // The same for every root canvas of the engine.
    static void UpdateAllLayouts(Engine& engine);

protected:
    void Awake() override;
};

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Alpha, interactable and blocking of groups above this one no longer apply below it.
    bool ignoreParentGroups = false;
};

class RectMask : public Component {};

// What a widget is under, as the walk of a canvas finds it.
struct UiVisit {
    Graphic* graphic = nullptr;
    Affine2 toScreen;  // the graphic's local space to screen pixels
    float alpha = 1;   // product of the canvas groups above it
    bool interactable = true;
    bool blocksRaycasts = true;
    std::optional<Rect> clip;  // screen rectangle of the masks above it
};

// Visits the active, enabled graphics under a root canvas in drawing order (tree order,
// parents before children, earlier siblings first).
void WalkCanvas(Canvas& canvas, const std::function<void(const UiVisit&)>& visit);

// The root canvases that draw, bottom first: those bound to a camera by the camera's
// depth, then by sorting layer and order; then the overlay ones (and those whose camera
// is gone) likewise; ties by their place in the tree.
std::vector<Canvas*> RootCanvasesInDrawOrder(Engine& engine);

// The screen-space state of the groups and masks above an object (itself included).
struct UiContext {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
UiContext UiContextOf(const GameObject& object);

}  // namespace engine
