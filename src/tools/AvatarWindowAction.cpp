// The default bodies that the 3D tools share, and the view's three mouse
// dispatches.
#include <GL/glew.h>

#include "core/frame/AvatarWindowAction.h"
#include "tools/AvatarActionSupport.h"

#include "cloth/ClothController.h"
#include "core/SelectionSnapshot.h"
#include "core/ViewControlSettings.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "editor/GarmentStore.h"
#include "pattern/pieces/Pattern.h"
#include "tools/AvatarWindowCameraAction.h"
#include "undo/UnReSelection.h"
#include "view/ViewSession.h"

#include <vector>

namespace Sartorine {

// True says that a 2D view took the request, not that a pattern was deleted.
bool AvatarWindowAction::OnDelete()
{
    MainFrameBase* frame = MainFrame();
    View2DBase* view = frame ? frame->GetView2D() : nullptr;
    if (!view) return false;
    view->DeletePattern();
    return true;
}

void AvatarWindowAction::SelectAll()
{
    GarmentStore* store = DocumentStore();
    if (!store) return;
    std::vector<SelectionSnapshot> before;
    // Taken before DeselectAll, since the undo step below needs the selection as it was. Taken
    // later, it would no longer hold what the user had selected.
    store->CollectSelection(before);
    store->DeselectAll();
    MainFrameBase* frame = MainFrame();
    View3DBase* view3D = frame ? frame->GetView3D() : nullptr;
    if (ClothController* cloth = SessionCloth()) {
        for (Pattern* pattern : cloth->patterns) pattern->Select();
        if (view3D) view3D->RefreshPickedPattern();
    }
    AddSelectionUndoIfChanged(before);
    if (View2DBase* view2D = frame ? frame->GetView2D() : nullptr) view2D->RequestRedraw();
    if (view3D) view3D->RequestRedraw(false);
}

void AvatarWindowAction::DrawScene(View3DBase* view, int width, int height)
{
    if (!view) return;
    // The view's stereo choice holds for every tool's frame.
    view->RenderScene(unsigned(width), unsigned(height), view->StereoShown());
    ViewSession* session = Session();
    if (!session) return;
    // The placement aids over the scene, in its view matrix: the points
    // first, then the translucent volumes, which write no depth so that
    // the body and the points stay visible through them.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT);
    // The bound program belongs to no attribute group, so glPopAttrib does not bring back the one
    // that was in use before.
    glUseProgram(0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    session->DrawArrangementPoints();
    // Undone by glPopAttrib through GL_DEPTH_BUFFER_BIT. If the mask stayed off, a later clear of
    // the depth buffer would have no effect.
    glDepthMask(GL_FALSE);
    session->DrawBoundingVolumes();
    glPopAttrib();
    if (view->MeasuresShown()) session->DrawMeasures();
}

bool AvatarWindowAction::MousePress(const Vector2&, const Points&, bool, bool, bool, int&)
{
    return false;
}

bool AvatarWindowAction::MouseMove(const Vector2&, bool, bool, int&) { return false; }

bool AvatarWindowAction::MouseRelease(const Vector2&, const Points&, int&) { return false; }

bool AvatarWindowAction::KeyPress(QKeyEvent*, int&) { return false; }

// While a tool drag runs, the two flags are left alone, so letting go of Ctrl or Shift midway does
// not change them here. Otherwise both are read again from the keys still held.
bool AvatarWindowAction::KeyRelease(QKeyEvent*, int&)
{
    if (!IsToolDrag()) {
        ctrlHeld = (HeldKeyState & ViewKeyCtrl) != 0;
        shiftHeld = (HeldKeyState & ViewKeyShift) != 0;
    }
    return false;
}

void AvatarWindowAction::ApplyToolRenderMode()
{
    ApplyRenderModeOfTool(AvatarActions::kTextureMode);
}

// Leaving thick mode goes through the view first; between other modes, such as pressure (5) to
// texture (1), storing the mode and applying it is enough. Without render shapes the mode is just
// stored.
void AvatarWindowAction::ApplyRenderModeOfTool(int mode)
{
    ClothController* cloth = SessionCloth();
    MainFrameBase* frame = MainFrame();
    View3DBase* view = frame ? frame->GetView3D() : nullptr;
    if (!cloth || !view) return;
    // A thick cloth has slab shapes: they are rebuilt flat first.
    if (cloth->displayMode == AvatarActions::kThickMode) view->SetClothRenderMode(mode);
    // The rebuild may have replaced the garment.
    cloth = SessionCloth();
    if (!cloth) return;
    cloth->displayMode = mode;
    if (cloth->HasRenderShapes()) cloth->ApplyDisplayMode();
}

bool AvatarWindowAction::IsToolDrag()
{
    // Whole values are compared, not bits: Alt or Space rules out a tool drag when it is the one
    // key held, while Ctrl with Alt still counts as a tool drag.
    return HeldButtonState == ViewButtonLeft && HeldKeyState != ViewKeyAlt &&
           HeldKeyState != ViewKeySpace;
}

// Narrower than IsToolDrag: a left drag that matches a rotate, pan or zoom binding belongs to the
// camera. Without bindings every tool drag edits.
bool AvatarWindowAction::IsEditingEvent()
{
    if (!IsToolDrag()) return false;
    const ViewControlSettings* b = AvatarWindowCameraAction::Bindings();
    if (!b) return true;
    return !IsInputBindingPressed(b->rotationKey1 | b->rotationKey2, b->rotationMouse) &&
           !b->IsPanningBindingPressed() &&
           !IsInputBindingPressed(b->zoomKey1 | b->zoomKey2, b->zoomMouse);
}

bool AvatarWindowAction::DispatchMousePress(AvatarWindowAction* tool, const Vector2& pos,
                                            const Points& points, bool doubleClick, bool shift,
                                            bool ctrl, int& cursor)
{
    if (!tool) return false;
    tool->shiftHeld = shift;
    tool->ctrlHeld = ctrl;
    // Cleared before the tool runs, because a handler may call its camera base first and then read
    // this flag to learn whether the camera took the event. A stale true would make it skip its
    // own work.
    tool->handled = false;
    if (auto* camera = dynamic_cast<AvatarWindowCameraAction*>(tool))
        return AvatarWindowCameraAction::DispatchMousePress(camera, pos, points, doubleClick,
                                                            shift, ctrl, cursor);
    return tool->MousePress(pos, points, doubleClick, shift, ctrl, cursor);
}

bool AvatarWindowAction::DispatchMouseMove(AvatarWindowAction* tool, const Vector2& pos,
                                           bool shift, bool ctrl, int& cursor)
{
    if (!tool) return false;
    tool->handled = false;
    tool->cameraOnlyMove = false;
    const bool result = tool->MouseMove(pos, shift, ctrl, cursor);
    // Set after MouseMove, so that the dispatch leaves the previous position in lastPoint for the
    // handler to measure the movement from.
    if (auto* camera = dynamic_cast<AvatarWindowCameraAction*>(tool)) camera->lastPoint = pos;
    return result;
}

// Like the move dispatch, this does not write shiftHeld and ctrlHeld; the press dispatch stores
// them.
bool AvatarWindowAction::DispatchMouseRelease(AvatarWindowAction* tool, const Vector2& pos,
                                              const Points& points, int& cursor)
{
    if (!tool) return false;
    tool->handled = false;
    return tool->MouseRelease(pos, points, cursor);
}

} // namespace Sartorine
