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

    static AvatarToolFactory& Instance();
};

} // namespace Sartorine
