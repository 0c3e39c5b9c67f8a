#pragma once
// Automatic layout: groups that stack or grid their children, a fitter that sizes a
// rectangle to its content, and per-child preferences. The pass runs before each frame
// is drawn and before the pointer is tested against widgets, and on demand.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/Alignment.h"

namespace engine {

class RectTransform;

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Implemented by widgets that know the size their content wants (text, image).
class LayoutSource {
public:
    virtual ~LayoutSource() = default;
    virtual Vec2 PreferredSize() const = 0;
};

class LayoutElement : public Component {
public:
    // Negative: not set, the content or current size counts.
    float preferredWidth = -1;
    float preferredHeight = -1;
    // Left where it is by the group above it.
    bool ignoreLayout = false;
};

class LayoutGroup : public Component {
public:
    enum class Kind { Horizontal, Vertical, Grid };
    Kind kind = Kind::Vertical;
    Padding padding;
    float spacing = 0;
    Alignment childAlignment = Alignment::UpperLeft;
    // Horizontal and vertical groups: set the children's size along each axis to what
    // they prefer, or to the whole inner size across the stacking axis when expanding.
    bool controlChildWidth = false;
    bool controlChildHeight = false;
    bool expandChildWidth = false;
    bool expandChildHeight = false;
    // Grid: every child gets cellSize; `columns` per row, or as many as fit when 0.
    Vec2 cellSize{100, 100};
    Vec2 gridSpacing{0, 0};
    int columns = 0;

    // The size the children and padding need.
    Vec2 PreferredSize() const;
    // Places the children now.
    void Arrange();
};

class ContentSizeFitter : public Component {
public:
    bool fitWidth = false;
    bool fitHeight = true;
};

// The size a widget wants: its layout element, else its group, else its content,
// else its current size.
Vec2 PreferredSizeOf(const GameObject& object);

// Fitters bottom-up, then groups top-down, over the tree under `root`.
void RunLayoutPass(RectTransform& root);

}  // namespace engine
