// AvatarWindowMoveObjectAction: the tool of 3D mode 0. For now it is the
// camera navigation with the move tool's part in the cloth's display: it
// carries out the display menu's choices and remembers the last one in the
// cloth's display state, so that the display comes back whenever the tool
// is entered again. Picking, dragging and the gizmo come later. GUI thread
// only.
#pragma once

#include "tools/AvatarWindowCameraAction.h"

namespace Sartorine {

class AvatarWindowMoveObjectAction : public AvatarWindowCameraAction {
public:
    using AvatarWindowCameraAction::AvatarWindowCameraAction;

    // The navigation state cleared, then the remembered display restored.
    void Reset() override;
    // 0 thick, 1 texture, 2 fill, 3 wireframe, 5 pressure, 6 strain, 7 fit;
    // the map kind follows the map modes. Nothing without a cloth or a 3D
    // view.
    void SetClothRenderMode(int mode) override;
    // The cloth's remembered display mode again.
    void ApplyToolRenderMode() override;
};

} // namespace Sartorine
