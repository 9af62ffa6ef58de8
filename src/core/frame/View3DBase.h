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
    // Creates and starts the 15 ms timer; its first tick runs the main
    // window's start-up steps.
    virtual void CreateTimer() {}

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

    // Whether the background picture is drawn, and the clear colour of every
    // frame (red, green, blue, alpha, 0 to 1). The title frame keeps both in
    // the window settings.
    bool showBackgroundTexture = true;
    float backgroundColor[4] = {0.4f, 0.4f, 0.4f, 1.0f};
};

} // namespace Sartorine
