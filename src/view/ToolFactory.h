// ToolFactory: how the 3D view builds its tools without including them. The
// tools (tools/, a layer above the view) implement it; the program and the
// tests install one on the view at start (View3D::SetToolFactory). Without
// one the view has no tool and its events reach nothing. GUI thread only.
#pragma once

namespace Sartorine {

class AvatarWindowAction;
class Element;
class View3D;
struct Vector2;

class ToolFactory {
public:
    // The tool of a 3D tool mode, on the view's camera and root, set up as
    // the mode asks (a mode-0 tool brings back the cloth's remembered
    // display); null for a mode whose tool is not built. The caller owns it.
    virtual AvatarWindowAction* CreateTool(int mode, View3D& view) = 0;
    // The picked element id of a picking tool; false for other tools.
    virtual bool PickedId(AvatarWindowAction* tool, int& id)
    {
        (void)tool, (void)id;
        return false;
    }
    // A picking tool takes the id (false for other tools) and recomputes its
    // pick centre.
    virtual bool SetPickedId(AvatarWindowAction* tool, int id)
    {
        (void)tool, (void)id;
        return false;
    }
    virtual void UpdatePickCenter(AvatarWindowAction* tool) { (void)tool; }
    // A piping tool draws the pipings while shown; others ignore it.
    virtual void SetPipingsShown(AvatarWindowAction* tool, bool shown) { (void)tool, (void)shown; }
    // The element a picking tool finds under the window point (y from the
    // top) among the pick kinds of flags, in an 8 x 8 pixel region; null
    // for other tools.
    virtual Element* PickElement(AvatarWindowAction* tool, const Vector2& pos, int flags)
    {
        (void)tool, (void)pos, (void)flags;
        return nullptr;
    }
    // A gizmo tool takes the view's gizmo mode (true); others ignore it.
    virtual bool SetGizmoMode(AvatarWindowAction* tool, int mode)
    {
        (void)tool, (void)mode;
        return false;
    }

    // A gizmo tool lets go of its handle (a simulation starts).
    virtual void DropGizmoHandle(AvatarWindowAction* tool) { (void)tool; }

protected:
    ~ToolFactory() = default;
};

} // namespace Sartorine
