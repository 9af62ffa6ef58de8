// AvatarToolFactory: the 3D tools by mode number, for the view's
// SetActionMode. Mode 0 is the move tool; modes whose tools are not built yet
// give none. The program installs the one instance on its 3D view at start.
// GUI thread only.
#pragma once

#include "view/ToolFactory.h"

namespace Sartorine {

class AvatarToolFactory : public ToolFactory {
public:
    AvatarWindowAction* CreateTool(int mode, View3D& view) override;
    // Through the tool's picking part; false for tools without one.
    bool PickedId(AvatarWindowAction* tool, int& id) override;
    bool SetPickedId(AvatarWindowAction* tool, int id) override;
    void UpdatePickCenter(AvatarWindowAction* tool) override;
    void SetPipingsShown(AvatarWindowAction* tool, bool shown) override;
    bool SetGizmoMode(AvatarWindowAction* tool, int mode) override;
    void DropGizmoHandle(AvatarWindowAction* tool) override;
    Element* PickElement(AvatarWindowAction* tool, const Vector2& pos, int flags) override;

    static AvatarToolFactory& Instance();
};

} // namespace Sartorine
