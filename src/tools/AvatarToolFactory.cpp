// The 3D tools by mode number.
#include "tools/AvatarToolFactory.h"

#include "tools/AvatarWindowMoveObjectAction.h"
#include "view/View3D.h"

namespace Sartorine {

AvatarWindowAction* AvatarToolFactory::CreateTool(int mode, View3D& view)
{
    switch (mode) {
    case 0: {
        auto* tool = new AvatarWindowMoveObjectAction(view.camera);
        tool->Reset();
        return tool;
    }
    // The other modes' tools come as they are built.
    default: return nullptr;
    }
}

AvatarToolFactory& AvatarToolFactory::Instance()
{
    static AvatarToolFactory factory;
    return factory;
}

} // namespace Sartorine
