// The base-polyline editing tool: the hover highlight, the click selection
// by the Shift and Ctrl rules with its undo step, and the deletion.
#include <GL/glew.h>

#include "tools/AvatarWindowEditBasePolylineAction.h"
#include "tools/AvatarActionSupport.h"

#include "cloth/ClothController.h"
#include "core/SelectionSnapshot.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "pattern/seams/ParametricBasePolyline.h"
#include "scene/ColorScheme.h"
#include "undo/UnReSelection.h"
#include "view/ViewSession.h"

#include <algorithm>
#include <vector>

namespace Sartorine {

// The scene goes to the picking base and the camera to the navigation base; PickPolylineAt needs
// both.
AvatarWindowEditBasePolylineAction::AvatarWindowEditBasePolylineAction(Camera* viewCamera, SceneGraph* scene)
    : AvatarWindowCameraAction(viewCamera), AvatarWindowPickingBase(scene)
{
}

AvatarWindowEditBasePolylineAction::~AvatarWindowEditBasePolylineAction() = default;

// The hover pointer is dropped because the polyline under the mouse may be among those just
// deleted. The result is true even without an editor.
bool AvatarWindowEditBasePolylineAction::OnDelete()
{
    if (PatternEditor* editor = DocumentEditorOfStore()) editor->DeleteSelectedBasePolylines();
    hoverPolyline = nullptr;
    return true;
}

// Consumed without reaching the base, so the held modifiers are refreshed by mouse presses and
// moves only, not by the keys themselves.
bool AvatarWindowEditBasePolylineAction::KeyPress(QKeyEvent* event, int& cursor)
{
    (void)event, (void)cursor;
    return true;
}

bool AvatarWindowEditBasePolylineAction::KeyRelease(QKeyEvent* event, int& cursor)
{
    (void)event, (void)cursor;
    return true;
}

// The base's release is not called, so its test for a finished navigation drag does not run and
// handled is left as it was.
bool AvatarWindowEditBasePolylineAction::MouseRelease(const Vector2& pos, const Points& points, int& cursor)
{
    (void)pos, (void)points, (void)cursor;
    return true;
}

ParametricBasePolyline* AvatarWindowEditBasePolylineAction::PickPolylineAt(const Vector2& pos)
{
    const float region[2] = {kPickRegion, kPickRegion};
    // The cast turns a hit on any other kind of element into null, the same answer as no hit.
    return dynamic_cast<ParametricBasePolyline*>(PickElement(pos, PickBasePolylines, region, camera));
}

// With A and B selected, a plain click on A keeps both, a click on an unselected C leaves only C,
// and a click on nothing clears all. Shift and Ctrl together add the polyline to the selection.
bool AvatarWindowEditBasePolylineAction::MousePress(const Vector2& pos, const Points& points,
                                                    bool doubleClick, bool shift, bool ctrl, int& cursor)
{
    const bool r = AvatarWindowCameraAction::MousePress(pos, points, doubleClick, shift, ctrl, cursor);
    if (handled || !IsToolDrag()) return r;
    PatternEditor* editor = DocumentEditorOfStore();
    GarmentStore* store = DocumentStore();
    if (!SessionCloth() || !editor || !store) return false;
    ParametricBasePolyline* p = PickPolylineAt(pos);
    std::vector<SelectionSnapshot> before, after;
    // Taken before the first change below; a snapshot after DeselectAll would make the undo step
    // lose the cleared elements.
    AvatarActions::CollectSelection(before);
    if (!shiftHeld && !ctrlHeld && (!p || !p->IsSelected())) store->DeselectAll();
    if (p) {
        if (shiftHeld && !ctrlHeld) {
            if (p->IsSelected())
                p->Deselect();
            else
                p->Select();
        } else if (ctrlHeld && !shiftHeld) {
            if (p->IsSelected()) p->Deselect();
        } else {
            p->Select();
        }
        // Only a press that hit a polyline is marked handled; a press beside them still returns
        // true and may have cleared the selection.
        handled = true;
    }
    hoverPolyline = nullptr;
    AvatarActions::CollectSelection(after);
    // Clicking a lone selected polyline again leaves both snapshots equal, so no empty step enters
    // the undo history.
    if (!IsSameSelection(before, after)) editor->AddUndo(new UnReSelection(editor, before, after));
    cursor = kEditCursor;
    return true;
}

bool AvatarWindowEditBasePolylineAction::MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor)
{
    const bool r = AvatarWindowCameraAction::MouseMove(pos, shift, ctrl, cursor);
    // No pick is made while the camera moves; the earlier highlight stays until the next free
    // move.
    if (handled) return r;
    hoverPolyline = PickPolylineAt(pos);
    handled = true;
    cursor = kEditCursor;
    return true;
}

void AvatarWindowEditBasePolylineAction::DrawOverlay()
{
    ClothController* cloth = SessionCloth();
    if (!cloth) return;
    // The hovered one may have gone since the last move (undo, deletion).
    const auto& shown = cloth->basePolylines;
    // The search compares addresses only, so the pointer is not followed until it has been found
    // in the cloth's list.
    if (hoverPolyline && std::find(shown.begin(), shown.end(), hoverPolyline) == shown.end())
        hoverPolyline = nullptr;
    glPushAttrib(GL_LINE_BIT);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_LIGHTING);
    if (hoverPolyline) hoverPolyline->Draw(HighlightColor, 3.0f);
    glPopAttrib();
}

} // namespace Sartorine
