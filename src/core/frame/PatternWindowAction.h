// PatternWindowAction: base of the pattern window's own tools (the sub-layer
// tool of mode 32, the cloth selection and pinning tools of modes 33 to 36).
// The pattern editor owns the current one; it lives exactly as long as its
// tool mode. Points are in pattern space (mm). GUI thread only.
#pragma once

#include "core/frame/Action.h"

namespace Sartorine {

struct Vector2;

class PatternWindowAction : public Action {
public:
    // Draws the patterns the tool's way.
    virtual void Draw() {}
    virtual void MousePress(const Vector2& /*point*/, bool /*doubleClick*/,
                            unsigned /*modifiers*/, int& /*cursorKind*/)
    {
    }
    // True when something changed that needs a redraw.
    virtual bool MouseMove(const Vector2& /*point*/, bool /*anyButtonDown*/,
                           unsigned /*modifiers*/, int& /*cursorKind*/, bool& /*firstMove*/)
    {
        return false;
    }
    virtual void MouseRelease(const Vector2& /*point*/, const Vector2& /*drag*/) {}
    // A key went down or up (Qt key code); the tool may change the cursor.
    virtual void KeyPress(int /*key*/, int& /*cursorKind*/) {}
    virtual void KeyRelease(int /*key*/, int& /*cursorKind*/) {}
};

} // namespace Sartorine
