// AvatarWindowAction: base of the tools of the 3D window; the 3D view holds
// the current one. The default bodies, the dispatch and every concrete tool
// live in tools/ (the view builds tools through its ToolFactory). Window
// points are pixels, x from the left and y from the top; points holds screen
// x, screen y, window x, window y; cursor is the view's cursor code, which the
// tool may overwrite. Includes nothing. GUI thread only.
#pragma once

#include "core/frame/Action.h"

class QKeyEvent;

namespace Sartorine {

struct Vector2;
class View3DBase;

class AvatarWindowAction : public Action {
public:
    using Points = float[4];

    // The 2D view deletes its selected patterns (true); false without one.
    bool OnDelete() override;
    // Every pattern of the garment selected, with one selection undo step
    // when the selection changed; both views redrawn.
    void SelectAll() override;

    // The tool's transient state back to the state after construction.
    virtual void Reset() {}
    // False: a gizmo-carrying tool drops its grabbed handle.
    virtual void ShowGizmo(bool show) { (void)show; }
    // The tool forgets the picked element, its centre and marks.
    virtual void ClearPick() {}
    // The scene of a frame: the view's scene render by default.
    virtual void DrawScene(View3DBase* view, int width, int height);
    virtual void DrawOverlay() {}
    // True while the tool animates something and wants a frame every tick.
    virtual bool NeedsRedraw() { return false; }
    // A display-menu choice for the cloth (0 thick, 1 texture, 2 fill, 3
    // wireframe, 5 pressure, 6 strain, 7 fit); only the move tool acts on it.
    virtual void SetClothRenderMode(int mode) { (void)mode; }
    // The mouse and key handlers; true when the view should redraw (for the
    // key press: the key was used).
    virtual bool MousePress(const Vector2& pos, const Points& points, bool doubleClick, bool shift,
                            bool ctrl, int& cursor);
    virtual bool MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor);
    virtual bool MouseRelease(const Vector2& pos, const Points& points, int& cursor);
    virtual bool KeyPress(QKeyEvent* event, int& cursor);
    // Refreshes the shift and ctrl copies unless a tool drag is held; false.
    virtual bool KeyRelease(QKeyEvent* event, int& cursor);
    // The tool's working display of the cloth: texture (a thick cloth is
    // rebuilt first).
    virtual void ApplyToolRenderMode();

    // The view's three mouse forwarders: the handled flag cleared, the
    // tool's handler called, the camera tools' press and last points stored.
    static bool DispatchMousePress(AvatarWindowAction* tool, const Vector2& pos,
                                   const Points& points, bool doubleClick, bool shift, bool ctrl,
                                   int& cursor);
    static bool DispatchMouseMove(AvatarWindowAction* tool, const Vector2& pos, bool shift,
                                  bool ctrl, int& cursor);
    static bool DispatchMouseRelease(AvatarWindowAction* tool, const Vector2& pos,
                                     const Points& points, int& cursor);

    // Set by the navigation when the last move only moved the camera, which
    // the pattern window does not show; cleared by the move's dispatch.
    bool cameraOnlyMove = false;

    // Exactly the left button held, with key flags neither exactly Alt nor
    // exactly Space: the drag belongs to the tool, not to navigation.
    static bool IsToolDrag();
    // A tool drag with no rotation, panning or zoom binding held.
    static bool IsEditingEvent();

    // The piping tool has the pattern window show the pipings.
    virtual bool ShowsPipingsIn2D() const { return false; }

    // The tool's copies of Shift and Ctrl.
    bool shiftHeld = false;
    bool ctrlHeld = false;

protected:
    // The render mode of the tool's working display, set through the view.
    void ApplyRenderModeOfTool(int mode);
};

} // namespace Sartorine
