// The move tool of mode 0: the gizmo tool with the move cursor, the cloth's
// display choices remembered in its display state, the Q pin key and the
// selection outlines.
#include <GL/glew.h>

#include "tools/AvatarWindowMoveObjectAction.h"
#include "tools/AvatarActionSupport.h"

#include "cloth/ClothController.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View3DBase.h"
#include "pattern/pieces/Pattern.h"
#include "scene/DrawContext.h"
#include "sewing/Pin.h"
#include "view/ViewSession.h"

#include <QKeyEvent>

#include <set>

namespace Sartorine {

// While the object is being constructed, the virtual ApplyToolRenderMode resolves to this class's
// own version, so a class derived from this one cannot change what happens here. Without a session
// cloth the call does nothing.
AvatarWindowMoveObjectAction::AvatarWindowMoveObjectAction(Camera* viewCamera, SceneGraph* scene,
                                                           int gizmoMode)
    : AvatarWindowGizmoAction(viewCamera, scene, gizmoMode)
{
    ApplyToolRenderMode();
}

// Goes straight to ResetNavigation and skips the gizmo tool's Reset, which would put the gizmo
// back to Screen mode.
void AvatarWindowMoveObjectAction::Reset()
{
    ResetNavigation();
    ApplyToolRenderMode();
}

void AvatarWindowMoveObjectAction::ApplyToolRenderMode()
{
    if (ClothController* cloth = SessionCloth())
        SetClothRenderMode(cloth->rememberedDisplayMode);
}

// A change runs in two halves: the view rebuilds only when thick mode is entered or left, then the
// cloth's own state takes the mode. Pressure to strain, for example, moves the map kind from 0 to
// 1 without a call to the view's SetClothRenderMode.
void AvatarWindowMoveObjectAction::SetClothRenderMode(int mode)
{
    ClothController* cloth = SessionCloth();
    MainFrameBase* frame = MainFrame();
    View3DBase* view = frame ? frame->GetView3D() : nullptr;
    if (!cloth || !view) return;
    if (mode != AvatarActions::kThickMode) {
        // Leaving thick rebuilds the slabs flat.
        if (cloth->displayMode == AvatarActions::kThickMode) view->SetClothRenderMode(mode);
        if (DrawContext* drawing = InstalledDrawing()) {
            if (mode == AvatarActions::kPressureMode) drawing->mapDisplay.mapKind = 0;
            if (mode == AvatarActions::kStrainMode) drawing->mapDisplay.mapKind = 1;
            if (mode == AvatarActions::kFitMode) drawing->mapDisplay.mapKind = 2;
        }
    } else if (cloth->displayMode != AvatarActions::kThickMode) {
        view->SetClothRenderMode(AvatarActions::kThickMode);
    }
    // The view's rebuild may have replaced the garment.
    cloth = SessionCloth();
    if (!cloth) return;
    cloth->displayMode = mode;
    if (cloth->HasRenderShapes()) cloth->ApplyDisplayMode();
    // Read back after ApplyDisplayMode, so the remembered mode is the one the cloth ended up with.
    cloth->rememberedDisplayMode = cloth->displayMode;
    view->RequestRedraw(false);
}

bool AvatarWindowMoveObjectAction::MousePress(const Vector2& pos, const Points& points,
                                              bool doubleClick, bool shift, bool ctrl,
                                              int& cursor)
{
    const bool result =
        AvatarWindowGizmoAction::MousePress(pos, points, doubleClick, shift, ctrl, cursor);
    // The base call has to come first because it settles handled; the move cursor fills in only
    // when nothing there took the event.
    if (!handled) cursor = kMoveCursor;
    return result;
}

bool AvatarWindowMoveObjectAction::MouseMove(const Vector2& pos, bool shift, bool ctrl,
                                             int& cursor)
{
    const bool result = AvatarWindowGizmoAction::MouseMove(pos, shift, ctrl, cursor);
    if (!handled) cursor = kMoveCursor;
    return result;
}

bool AvatarWindowMoveObjectAction::MouseRelease(const Vector2& pos, const Points& points,
                                                int& cursor)
{
    const bool result = AvatarWindowGizmoAction::MouseRelease(pos, points, cursor);
    if (!handled) cursor = kMoveCursor;
    return result;
}

bool AvatarWindowMoveObjectAction::KeyPress(QKeyEvent* event, int& cursor)
{
    const bool used = AvatarWindowGizmoAction::KeyPress(event, cursor);
    if (handled || !event) return used;
    if (event->key() != AvatarActions::kKeyQ) return false;
    // Q counts as handled from here on, even when there is no cloth or no selected particle and
    // the method returns false.
    handled = true;
    ClothController* cloth = SessionCloth();
    if (!cloth) return false;
    std::set<ClothController::VertexPair> particles;
    cloth->CollectSelectedVertices(particles);
    if (!cloth->HasSelectedParticles()) return false;
    // The last picked particle decides for the whole selection: with three particles selected and
    // the last one pinned, all three go to the pin removal. Both indices are tested before the
    // cast, since a negative one would turn into a huge vertex number.
    const std::pair<int, int> last = cloth->pickedParticle;
    const bool lastPinned =
        last.first >= 0 && last.second >= 0 &&
        cloth->IsVertexPinned({last.first, uint32_t(last.second)});
    if (lastPinned) {
        if (!particles.empty()) cloth->RemovePinsOfSelection(particles);
    } else {
        // The new pins form one group.
        if (!particles.empty()) {
            PinGroupCounter += 1;
            cloth->CreatePinsForSelection(particles);
        }
        cloth->ReleaseHeldParticles();
    }
    return true;
}

void AvatarWindowMoveObjectAction::DrawOverlay()
{
    // The base overlay goes first, so the outlines come after whatever the gizmo tool draws.
    AvatarWindowGizmoAction::DrawOverlay();
    if (ClothController* cloth = SessionCloth()) DrawSelectionOutlines(*cloth);
}

} // namespace Sartorine
