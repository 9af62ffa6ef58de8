// The 3D tools by mode number.
#include "tools/AvatarToolFactory.h"

#include "tools/AvatarWindowButtonCreateAction.h"
#include "tools/AvatarWindowCameraAction.h"
#include "tools/AvatarWindowCreateBasePolylineAction.h"
#include "tools/AvatarWindowEditBasePolylineAction.h"
#include "tools/AvatarWindowEditBastingAction.h"
#include "tools/AvatarWindowEditClothWindowAction.h"
#include "tools/AvatarWindowEditTextureAction.h"
#include "tools/AvatarWindowGizmoAction.h"
#include "tools/AvatarWindowMoveObjectAction.h"
#include "tools/AvatarWindowPickingBase.h"
#include "tools/AvatarWindowPipingAction.h"
#include "tools/AvatarWindowPressAction.h"
#include "tools/AvatarWindowTackAction.h"
#include "view/View3D.h"
#include "view/ViewSession.h"

namespace Sartorine {

// The tool comes from new and no pointer to it is kept here, so the caller has to take it over.
// Null is a normal answer for a mode without a tool and must be tested for.
AvatarWindowAction* AvatarToolFactory::CreateTool(int mode, View3D& view)
{
    switch (mode) {
    case 0: return new AvatarWindowMoveObjectAction(view.camera, &view, view.gizmoMode);
    case 6:
    case 12: return new AvatarWindowEditTextureAction(view.camera, &view);
    case 13:
    case 14:
    case 15:
    case 16: {
        // The mode carries two choices: 15 and 16 pin particles where 13 and 14 select them, and
        // 14 and 16 use a lasso where 13 and 15 use a box. Mode 16 thus gives a pinning lasso.
        const bool pin = mode >= 15;
        auto* tool = new AvatarWindowEditClothWindowAction(
            view.camera, SessionCloth(), &view,
            pin ? AvatarWindowEditClothAction::PinParticles : AvatarWindowEditClothAction::SelectParticles,
            view.gizmoMode);
        tool->band.kind = mode == 14 || mode == 16 ? SelectingTool3D::Lasso : SelectingTool3D::Box;
        return tool;
    }
    case 25: return new AvatarWindowCreateBasePolylineAction(view.camera, &view);
    case 26: return new AvatarWindowEditBasePolylineAction(view.camera, &view);
    case 17: return new AvatarWindowPressAction(view.camera, &view);
    case 18: return new AvatarWindowPipingCreateAction(view.camera, &view);
    case 20: return new AvatarWindowTackAction(view.camera, &view);
    case 21: return new AvatarWindowTackOnAvatarAction(view.camera, &view);
    case 22: return new AvatarWindowEditBastingAction(view.camera, &view);
    case 23:
        return new AvatarWindowButtonCreateAction(view.camera, &view, AvatarWindowButtonCreateAction::ButtonKind);
    case 24:
        return new AvatarWindowButtonCreateAction(view.camera, &view, AvatarWindowButtonCreateAction::HoleKind);
    // The other modes' tools come as they are built.
    default: return nullptr;
    }
}

// A dynamic_cast of null gives null, so a null tool is answered like one without a picking part:
// false, with id left as it was.
bool AvatarToolFactory::PickedId(AvatarWindowAction* tool, int& id)
{
    auto* picking = dynamic_cast<AvatarWindowPickingBase*>(tool);
    if (!picking) return false;
    id = picking->pickedId;
    return true;
}

bool AvatarToolFactory::SetPickedId(AvatarWindowAction* tool, int id)
{
    auto* picking = dynamic_cast<AvatarWindowPickingBase*>(tool);
    if (!picking) return false;
    picking->SetPickedId(id);
    return true;
}

void AvatarToolFactory::UpdatePickCenter(AvatarWindowAction* tool)
{
    if (auto* picking = dynamic_cast<AvatarWindowPickingBase*>(tool)) picking->UpdatePickCenter(nullptr);
}

void AvatarToolFactory::SetPipingsShown(AvatarWindowAction* tool, bool shown)
{
    if (auto* piping = dynamic_cast<AvatarWindowPipingAction*>(tool)) piping->pipingsShown = shown;
}

// CreateTool hands the view's gizmo mode to some new tools; this changes it on a tool that already
// exists, without making the tool again. The value is not checked against a range.
bool AvatarToolFactory::SetGizmoMode(AvatarWindowAction* tool, int mode)
{
    auto* gizmoTool = dynamic_cast<AvatarWindowGizmoAction*>(tool);
    if (!gizmoTool) return false;
    gizmoTool->gizmo.mode = mode;
    return true;
}

// Resets the held handle alone; the gizmo's mode stays.
void AvatarToolFactory::DropGizmoHandle(AvatarWindowAction* tool)
{
    if (auto* gizmoTool = dynamic_cast<AvatarWindowGizmoAction*>(tool))
        gizmoTool->gizmo.handle = Gizmo::HandleNone;
}

// The tool must have both parts: the picking base does the search and the camera action supplies
// the camera. Each is reached by its own cast from the tool, and a tool lacking either gives null.
Element* AvatarToolFactory::PickElement(AvatarWindowAction* tool, const Vector2& pos, int flags)
{
    auto* picking = dynamic_cast<AvatarWindowPickingBase*>(tool);
    auto* camera = dynamic_cast<AvatarWindowCameraAction*>(tool);
    if (!picking || !camera) return nullptr;
    const float region[2] = {AvatarWindowPickingBase::kPickRegion, AvatarWindowPickingBase::kPickRegion};
    return picking->PickElement(pos, flags, region, camera->camera);
}

AvatarToolFactory& AvatarToolFactory::Instance()
{
    // Made on the first call and kept until the program ends, so callers must not delete it.
    static AvatarToolFactory factory;
    return factory;
}

} // namespace Sartorine
