#include "pattern/pieces/PatternWindowPickingAction.h"

namespace Sartorine {

PatternWindowPickingAction::PatternWindowPickingAction()
{
    // Empty: both corners at the origin, no handle.
    transformBox.Max = transformBox.Min = Vector2();
    transformBox.OutlineMax = transformBox.OutlineMin = Vector2();
    transformBox.PressedHandle = transformBox.HoverHandle = BoundingRectangle::NoHandle;
}

PatternWindowPickingAction::~PatternWindowPickingAction() = default;

void PatternWindowPickingAction::MousePress(const Vector2& point, bool doubleClick, unsigned modifiers,
                                            int& cursorKind)
{
    (void)doubleClick;
    cursorKind = 0;
    lastPoint = point;
    ctrlHeld = (modifiers & kCtrlBit) != 0;
    shiftHeld = (modifiers & kShiftBit) != 0;
}

bool PatternWindowPickingAction::MouseMove(const Vector2& point, bool anyButtonDown, unsigned modifiers,
                                           int& cursorKind, bool& firstMove)
{
    (void)anyButtonDown, (void)firstMove;
    cursorKind = 0;
    lastPoint = point;
    ctrlHeld = (modifiers & kCtrlBit) != 0;
    shiftHeld = (modifiers & kShiftBit) != 0;
    return true;
}

void PatternWindowPickingAction::MouseRelease(const Vector2& point, const Vector2& drag)
{
    (void)drag;
    lastPoint = point;
}

} // namespace Sartorine
