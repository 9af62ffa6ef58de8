// PatternWindowPickingAction: the base of the pattern-window tools that pick
// whole patterns and drive a transform box around them (the placement on
// fabric derives from it). The base keeps the last mouse point, the Shift
// and Ctrl state of the last event, and the box; it does nothing else. It
// sits with the pattern pieces so that the placement tool below the tools'
// layer can derive from it. GUI thread only.
#pragma once

#include "core/Vector2.h"
#include "core/frame/PatternWindowAction.h"
#include "pattern/shapes/BoundingRectangle.h"

namespace Sartorine {

// The picking mix-in of the pattern-window tools.
class PatternWindowPickingBase {
public:
    virtual ~PatternWindowPickingBase() = default;
};

class PatternWindowPickingAction : public PatternWindowAction, public PatternWindowPickingBase {
public:
    // The key-flag bits of Shift and Ctrl.
    static constexpr unsigned kShiftBit = 0x2000000u;
    static constexpr unsigned kCtrlBit = 0x4000000u;

    PatternWindowPickingAction();
    ~PatternWindowPickingAction() override;

    // Cursor 0, the point and the keys noted.
    void MousePress(const Vector2& point, bool doubleClick, unsigned modifiers,
                    int& cursorKind) override;
    // The same; true.
    bool MouseMove(const Vector2& point, bool anyButtonDown, unsigned modifiers, int& cursorKind,
                   bool& firstMove) override;
    void MouseRelease(const Vector2& point, const Vector2& drag) override;

    Vector2 lastPoint;
    bool shiftHeld = false;
    bool ctrlHeld = false;
    BoundingRectangle transformBox;
};

} // namespace Sartorine
