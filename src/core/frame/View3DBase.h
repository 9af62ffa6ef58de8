// View3DBase: the 3D view's core, independent of its widget: the current
// tool, the mouse buttons held for navigation and the redraw request. Owned
// by the main window. GUI thread only.
#pragma once

namespace Sartorine {

class AvatarWindowAction;

class View3DBase {
public:
    virtual ~View3DBase() = default;

    // Schedules a repaint; unless forced, the widget skips it while the
    // simulation timer drives the redraws.
    virtual void RequestRedraw(bool force) = 0;
    // The 15 ms timer that steps the simulation and redraws.
    virtual bool IsTimerActive() const { return false; }
    virtual void SetTimerRunning(bool running) { (void)running; }
    // Brings the 3D picking tool's pattern in line with the 2D selection.
    virtual void RefreshPickedPattern() {}

    // Forgets the buttons held, so no drag survives a dialog or a command.
    void ClearMouseButtons()
    {
        leftButtonDown = middleButtonDown = rightButtonDown = doubleClicked = false;
    }

    AvatarWindowAction* currentAction = nullptr;
    bool leftButtonDown = false;
    bool middleButtonDown = false;
    bool rightButtonDown = false;
    bool doubleClicked = false;
};

} // namespace Sartorine
