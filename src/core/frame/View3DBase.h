// View3DBase: what code below the 3D view calls on it: the widget side (the
// cursor, the 15 ms timer, the repaint request, the widget), the simulation
// switch, the current tool and the mouse buttons held for navigation. The 3D
// view (view/View3D.h) implements it; owned by the main window. Includes
// nothing. GUI thread only.
#pragma once

namespace Sartorine {

class AvatarWindowAction;

class PatternEditor;

class View3DBase {
public:
    virtual ~View3DBase() = default;

    // The cursor of the current tool and cursor kind.
    virtual void UpdateCursor() {}
    // Starts or stops the 15 ms timer; nothing before CreateTimer.
    virtual void SetTimerRunning(bool running) { (void)running; }
    // Creates and starts the timer, once, after the main window is shown.
    virtual void CreateTimer() {}
    virtual bool IsTimerActive() const { return false; }
    // Schedules a repaint of the whole scene; the tick forces it,
    // interactive changes do not.
    virtual void RequestRedraw(bool force) = 0;
    // The widget that shows the scene (a QWidget), null without one.
    virtual void* GetWidget() { return nullptr; }

    // Switches the cloth simulation on or off; on, it first brings the
    // garment in line with the patterns (marking the undo stack with mark).
    virtual void SetSimulating(bool on, bool mark) { (void)on, (void)mark; }
    // Brings the 3D picking tool's pattern in line with the 2D selection.
    virtual void RefreshPickedPattern() {}
    // The current tool, when a picking tool, recomputes its pick centre
    // (the cloth or objects under it moved).
    virtual void UpdatePickCenter() {}
    // Replaces the garment with one built from the editor's patterns and
    // seams, none when it has no pattern: the scene's part of the 2D-to-3D
    // sync.
    virtual void RebuildClothController(PatternEditor* editor) { (void)editor; }
    // Takes the garment out of the scene: the cloth controller leaves the
    // document with what nothing refers to any more, and the browser shows
    // no selection. The new-garment command's part.
    virtual void ClearClothController() {}
    // The cloth's render mode: 0 thick, 1 textured, others the outline and
    // wireframe looks.
    virtual void SetClothRenderMode(int mode) { (void)mode; }
    // The 3D window's Delete command (the current tool's); true when
    // something was deleted.
    virtual bool DeleteSelected() { return false; }
    // The 3D window's select-all command (the current tool's).
    virtual void SelectAll() {}
    // Replaces the current 3D tool by the tool of the mode (ActionMode).
    virtual void SetActionMode(int mode) { (void)mode; }
    // One frame of the scene into the bound framebuffer of that size.
    virtual void RenderScene(unsigned width, unsigned height, bool stereo)
    {
        (void)width, (void)height, (void)stereo;
    }
    // Whether the scene is shown in red and cyan stereo.
    virtual bool StereoShown() const { return false; }
    // Whether the tools draw the avatar's measures over the scene.
    virtual bool MeasuresShown() const { return false; }
    // Whether the render resources hold the advanced shader program (made
    // only on renderers that are not Intel's); the normal-map rows need it.
    virtual bool HasAdvancedShader() const { return false; }

    // Forgets the buttons held, so no drag survives a dialog or a command.
    void ClearMouseButtons()
    {
        leftButtonDown = middleButtonDown = rightButtonDown = doubleClicked = false;
    }

    AvatarWindowAction* currentAction = nullptr; // the current 3D tool
    bool leftButtonDown = false;
    bool middleButtonDown = false;
    bool rightButtonDown = false;
    bool doubleClicked = false;
    // Raised by the OBJ export while it has switched the garment's display.
    bool exportFlag = false;

    // Whether the background picture is drawn, and the clear colour of every
    // frame (red, green, blue, alpha, 0 to 1). The title frame keeps both in
    // the window settings.
    bool showBackgroundTexture = true;
    // The frame-rate text (the poly count and the speed line) and the floor
    // grid: the Display menu's switches, which the 3D view's frame reads.
    bool showFrameRate = false;
    bool showGrid = true;
    float backgroundColor[4] = {0.4f, 0.4f, 0.4f, 1.0f};
};

} // namespace Sartorine
