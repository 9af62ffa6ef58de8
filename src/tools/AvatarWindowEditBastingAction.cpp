// The basting tool: selection of the garment's tacks, the drag of an end on
// a preview and its commit as one undo step.
#include <GL/glew.h>

#include "tools/AvatarWindowEditBastingAction.h"
#include "tools/AvatarWindowTackAction.h"

#include "cloth/ClothController.h"
#include "core/SelectionSnapshot.h"
#include "core/ViewControlSettings.h"
#include "core/frame/MainFrameBase.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "graphics/Material.h"
#include "pattern/pieces/Pattern.h"
#include "scene/ColorScheme.h"
#include "sewing/Tack.h"
#include "sewing/TackOnAvatar.h"
#include "undo/UnReMoveBasting.h"
#include "undo/UnReSelection.h"
#include "view/ViewSession.h"

#include <utility>
#include <vector>

namespace Sartorine {

namespace {

// Returns a reference, so the case without a cloth needs an empty list that outlives the call.
// Otherwise it is the cloth's own list, to be used at once and not kept.
const std::vector<Mesh*>& BastingToolColliders()
{
    static const std::vector<Mesh*> none;
    ClothController* cloth = SessionCloth();
    return cloth ? cloth->DeforSartor::colliders : none;
}

void CollectBastingToolSelection(std::vector<SelectionSnapshot>& out)
{
    if (GarmentStore* store = DocumentStore()) store->CollectSelection(out);
}

void DeselectEverythingForBastings()
{
    if (GarmentStore* store = DocumentStore()) store->DeselectAll();
}

// The materials the scene made see-through, kept for their capacity.
std::vector<std::pair<Material*, float>>& BastingSceneMaterials()
{
    // A function static, so every instance of the tool shares the one list.
    static std::vector<std::pair<Material*, float>> kept;
    return kept;
}

} // namespace

AvatarWindowEditBastingAction::AvatarWindowEditBastingAction(Camera* viewCamera, SceneGraph* scene)
    : AvatarWindowCameraAction(viewCamera), AvatarWindowPickingBase(scene)
{
    ApplyToolRenderMode();
}

AvatarWindowEditBastingAction::~AvatarWindowEditBastingAction() = default;

bool AvatarWindowEditBastingAction::OnDelete()
{
    if (PatternEditor* editor = DocumentEditorOfStore()) editor->DeleteSelectedBastings();
    return true;
}

void AvatarWindowEditBastingAction::SelectAll() { BastingToolSelectAll(); }

// Gives up an unfinished drag without committing it: the preview goes and the grabbed tack keeps
// its stored ends, since a drag changes only the preview.
void AvatarWindowEditBastingAction::Reset()
{
    grabbed = lastHovered = nullptr;
    DiscardPreviews();
    simulationWasRunning = false;
    ApplyToolRenderMode();
}

// The mask admits the avatar as well, so a hit on the body can come back; the cast makes it null
// and the caller sees no tack there.
Basting* AvatarWindowEditBastingAction::PickBasting(const Vector2& pos)
{
    if (!camera) return nullptr;
    const float region[2] = {kPickRegion, kPickRegion};
    return dynamic_cast<Basting*>(PickElement(pos, PickTacksAndBastings | PickAvatar, region, camera));
}

// Copies the tack into the preview of its own kind; null makes none. It does not clear the other
// kind, so call it only when no preview exists, or after DiscardPreviews, to keep at most one
// alive.
void AvatarWindowEditBastingAction::MakePreview(Basting* basting)
{
    if (auto* tack = dynamic_cast<Tack*>(basting)) {
        previewTack = std::make_unique<Tack>();
        previewTack->CopyFrom(*tack);
    } else if (auto* avatarTack = dynamic_cast<TackOnAvatar*>(basting)) {
        previewAvatarTack = std::make_unique<TackOnAvatar>();
        previewAvatarTack->CopyFrom(*avatarTack);
    }
    // The preview is the tool's drawing, not an element of the document: a
    // selected preview would count in the selection and its undo steps.
    if (Basting* preview = Preview()) ElementIdMap().Unregister(unsigned(preview->id), preview);
}

void AvatarWindowEditBastingAction::DiscardPreviews()
{
    previewTack.reset();
    previewAvatarTack.reset();
}

Basting* AvatarWindowEditBastingAction::Preview() const
{
    if (previewTack) return previewTack.get();
    return previewAvatarTack.get();
}

void AvatarWindowEditBastingAction::PickPreviewEnd(const Vector2& pos)
{
    if (Basting* preview = Preview(); preview && camera)
        preview->PickEnd(*camera, pos.x, pos.y, BastingToolColliders());
}

// Moves the end of the preview only; the grabbed tack changes at the release. Where the cursor is
// off the needed surface, the end stays at its last valid place.
void AvatarWindowEditBastingAction::DragPreviewEnd(const Vector2& pos)
{
    // The press discards any hover preview, so the first move of a drag comes here with none and
    // copies the grabbed tack as it then is.
    if (!Preview()) MakePreview(grabbed);
    if (!camera) return;
    int face = -1;
    Vector3 w;
    if (previewTack) {
        if (Pattern* p = PickPatternSurface(pos, &face, &w, camera)) {
            const float at[3] = {w.x, w.y, w.z};
            // The end to move is read from grabbed, not from the preview, because the preview's
            // end is picked again at the close of every drag step.
            previewTack->SetEnd(grabbed->selectedEnd, p, face, at);
        }
    } else if (previewAvatarTack && grabbed->selectedEnd == 1) {
        // On an avatar tack end 1 is the one on the cloth and is sought on the patterns; end 0
        // falls to the branch below and is sought on the avatar.
        if (Pattern* p = PickPatternSurface(pos, &face, &w, camera)) {
            const float at[3] = {w.x, w.y, w.z};
            previewAvatarTack->SetClothEnd(p, face, at);
        }
    } else if (previewAvatarTack) {
        const int body = PickAvatarSurface(pos, &face, &w, camera);
        ClothController* cloth = SessionCloth();
        // The pick's index must fall inside the cloth's collider list before it is used; a
        // negative one means no body was hit.
        if (body >= 0 && cloth && size_t(body) < cloth->DeforSartor::colliders.size()) {
            if (previewAvatarTack->avatarEnds.empty()) previewAvatarTack->avatarEnds.emplace_back();
            SolidParametricPoint& end = previewAvatarTack->avatarEnds.front();
            const Mesh* mesh = cloth->DeforSartor::colliders[size_t(body)];
            end.collider = body;
            end.triangle = face;
            end.weights[0] = w.x;
            end.weights[1] = w.y;
            end.weights[2] = w.z;
            // The mesh's sizes are stored beside the triangle they belong to; a null collider
            // entry records 0 for both.
            end.colliderTriangleCount = mesh ? int32_t(mesh->triangleCount) : 0;
            end.colliderVertexCount = mesh ? int32_t(mesh->vertexCount) : 0;
            cloth->ResetSimulationData();
        }
    }
    PickPreviewEnd(pos);
}

// Call it last, after the preview has been copied: it destroys the previews and forgets the
// grabbed tack. The simulation restarts only if it was running at the press, and the flag is
// cleared so that a second call cannot start it again.
void AvatarWindowEditBastingAction::FinishDrag()
{
    grabbed = lastHovered = nullptr;
    DiscardPreviews();
    ClothController* cloth = SessionCloth();
    if (simulationWasRunning && cloth) cloth->SetSimulating(true);
    simulationWasRunning = false;
}

bool AvatarWindowEditBastingAction::MousePress(const Vector2& pos, const Points& points,
                                               bool doubleClick, bool shift, bool ctrl, int& cursor)
{
    const bool r = AvatarWindowCameraAction::MousePress(pos, points, doubleClick, shift, ctrl, cursor);
    if (handled || !IsToolDrag()) return r;
    // Kept apart from pressPoint, which DispatchMousePress writes only after this handler returns.
    // The release compares against it to tell a drag from a click.
    pressAt = pos;
    if (ViewSession* session = Session()) session->StartSync(true, true, false);
    Basting* b = PickBasting(pos);
    // Must precede the deselection below, since AddSelectionUndoIfChanged compares the selection
    // at the end with this one.
    std::vector<SelectionSnapshot> before;
    CollectBastingToolSelection(before);
    if (!shiftHeld && !ctrlHeld && (!b || !b->IsSelected())) DeselectEverythingForBastings();
    grabbed = nullptr;
    if (b) {
        handled = true;
        // True for a plain press, for both keys together, and for Shift on an unselected tack;
        // only these can grab an end. Shift on a selected tack and Ctrl alone deselect at most, so
        // no drag follows.
        const bool selectAtCursor = (shiftHeld && ctrlHeld) || (!shiftHeld && !ctrlHeld) ||
                                    (shiftHeld && !b->IsSelected());
        if (ctrlHeld && !shiftHeld) {
            if (b->IsSelected()) b->Deselect();
        } else if (shiftHeld && !ctrlHeld && b->IsSelected()) {
            b->Deselect();
        } else if (selectAtCursor && camera) {
            b->PickEnd(*camera, pos.x, pos.y, BastingToolColliders());
            grabbed = b;
        }
    }
    ClothController* cloth = SessionCloth();
    if (grabbed && cloth) {
        // The cloth holds still while an end is dragged.
        simulationWasRunning = cloth->IsSimulating();
        cloth->SetSimulating(false);
    }
    lastHovered = nullptr;
    // Leaves no hover copy behind, so the drag's preview is sure to come from the grabbed tack.
    DiscardPreviews();
    AddSelectionUndoIfChanged(before);
    return true;
}

// While an end is dragged the tack under the cursor is only remembered. Otherwise the preview
// follows the hover: a new tack replaces the copy, the same one keeps it and only picks its nearer
// end again, and none removes it.
bool AvatarWindowEditBastingAction::MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor)
{
    const bool r = AvatarWindowCameraAction::MouseMove(pos, shift, ctrl, cursor);
    if (handled) return r;
    handled = true;
    Basting* h = PickBasting(pos);
    // Only ends 0 and 1 can be dragged; any other value leaves the move to the hover branches.
    if (grabbed && (grabbed->selectedEnd == 0 || grabbed->selectedEnd == 1)) {
        DragPreviewEnd(pos);
    } else if (!h) {
        DiscardPreviews();
    } else if (h == lastHovered) {
        PickPreviewEnd(pos);
    } else {
        DiscardPreviews();
        MakePreview(h);
        PickPreviewEnd(pos);
    }
    lastHovered = h;
    cursor = kCursor;
    return true;
}

bool AvatarWindowEditBastingAction::MouseRelease(const Vector2& pos, const Points& points, int& cursor)
{
    const bool r = AvatarWindowCameraAction::MouseRelease(pos, points, cursor);
    if (handled) return r;
    const ViewControlSettings* b = Bindings();
    // Reached only when the base did not take the release as the end of a navigation drag, so a
    // button shared with orbit or pan opens the menu on a click and not after a drag.
    if (b && IsInputBindingPressed(b->popupMenuKey1 | b->popupMenuKey2, b->popupMenuMouse)) {
        handled = true;
        MainFrameBase* frame = MainFrame();
        if (Basting* q = PickBasting(pos)) {
            std::vector<SelectionSnapshot> before;
            CollectBastingToolSelection(before);
            // A click on a selected tack keeps the whole selection for the menu; on an unselected
            // one the menu gets that tack alone. The undo step is recorded before the menu opens.
            if (!q->IsSelected()) DeselectEverythingForBastings();
            q->Select();
            AddSelectionUndoIfChanged(before);
            if (frame) frame->PopupMenuBasting(int(points[0]), int(points[1]));
        } else if (frame) {
            frame->PopupMenu3DBackground(int(points[0]), int(points[1]));
        }
        return true;
    }
    // A press and release at the same point commits nothing and adds no move step; it only goes
    // through FinishDrag below, which lets the simulation resume.
    if ((pos.x != pressAt.x || pos.y != pressAt.y) && grabbed && Preview()) {
        // Recorded before the copy: the record keeps the tack as it was.
        if (PatternEditor* editor = DocumentEditorOfStore())
            editor->AddUndo(new UnReMoveBasting(editor, grabbed));
        // The values are copied into the existing tack instead of putting the preview in its
        // place, so pointers to the tack stay valid. The preview is still needed here, hence
        // FinishDrag comes after.
        if (auto* tack = dynamic_cast<Tack*>(grabbed); tack && previewTack)
            tack->CopyFrom(*previewTack);
        else if (auto* avatarTack = dynamic_cast<TackOnAvatar*>(grabbed); avatarTack && previewAvatarTack)
            avatarTack->CopyFrom(*previewAvatarTack);
        FinishDrag();
        return true;
    }
    if (!grabbed) return false;
    FinishDrag();
    return true;
}

void AvatarWindowEditBastingAction::DrawScene(View3DBase* view, int width, int height)
{
    DrawTackToolScene(view, width, height, kClothOpacity, BastingSceneMaterials());
}

void AvatarWindowEditBastingAction::DrawOverlay()
{
    ClothController* cloth = SessionCloth();
    Basting* preview = Preview();
    // Without a hover or a drag there is no preview, and the GL state is left untouched.
    if (!cloth || !preview) return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // Unbinds any shader program, so that the fixed-function state set below takes effect.
    glUseProgram(0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_LIGHTING);
    BastingDrawStyle style;
    style.colour = previewTack ? TackColor : AvatarTackColor;
    style.selectionColour = HighlightColor;
    style.opacity = 1.0f;
    style.lineWidth = 2.0f;
    style.endPointSize = 7.0f;
    style.showEnds = true;
    // The style borrows the cloth's list by address, so it must not outlive this draw.
    style.colliders = &cloth->DeforSartor::colliders;
    preview->Draw3D(style);
    glPopAttrib();
}

} // namespace Sartorine
