// The tack tools: the two-click gestures, the tacks they make through the
// pattern editor, their scene and overlay drawing.
#include <GL/glew.h>

#include "tools/AvatarWindowTackAction.h"
#include "tools/AvatarActionSupport.h"

#include "cloth/ClothController.h"
#include "core/SelectionSnapshot.h"
#include "core/ViewControlSettings.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "graphics/Material.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "scene/ColorScheme.h"
#include "sewing/Tack.h"
#include "sewing/TackOnAvatar.h"
#include "undo/UnReSelection.h"
#include "view/ViewSession.h"

#include <QKeyEvent>

namespace Sartorine {

namespace {

// The 3D garment follows the 2D patterns before an end is placed.
void SyncBeforeTackEnd()
{
    if (ViewSession* session = Session()) session->StartSync(true, true, false);
}

bool TackPopupBindingHeld()
{
    const ViewControlSettings* b = AvatarWindowCameraAction::Bindings();
    return b && IsInputBindingPressed(b->popupMenuKey1 | b->popupMenuKey2, b->popupMenuMouse);
}

// The ends of a gesture: points, then a line to the first end dashed in the
// colour and white.
void BeginTackOverlay(const Vector3& colour)
{
    // This push stays open when the function returns; the caller must end its overlay with
    // glPopAttrib.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glUseProgram(0);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_LIGHTING);
    glPointSize(6.0f);
    glLineWidth(1.0f);
    glColor3f(colour.x, colour.y, colour.z);
}

void TackOverlayPoint(const Vector3& p)
{
    glBegin(GL_POINTS);
    glVertex3f(p.x, p.y, p.z);
    glEnd();
}

void TackOverlayDashes(const Vector3& from, const Vector3& to, const Vector3& colour)
{
    // Stippling stays on and the current colour ends up white, so points in the tool's colour have
    // to be drawn before the dashes.
    glEnable(GL_LINE_STIPPLE);
    for (int pass = 0; pass < 2; ++pass) {
        // The two masks are complementary (0xEEEE + 0x1111 = 0xFFFF), so no pixel is drawn by both
        // passes. With a factor of 2 every run of 8 pixels has 2 white and 6 coloured ones. Both
        // passes must run in the same direction for the patterns to interlock.
        glLineStipple(2, pass == 0 ? 0xEEEE : 0x1111);
        if (pass == 0)
            glColor3f(colour.x, colour.y, colour.z);
        else
            glColor3f(1.0f, 1.0f, 1.0f);
        glBegin(GL_LINES);
        glVertex3f(from.x, from.y, from.z);
        glVertex3f(to.x, to.y, to.z);
        glEnd();
    }
}

} // namespace

// Evaluated anew on each call from the triangle and weights, so a marker follows the cloth when
// the mesh moves. Clear resets the pattern alone and leaves an old triangle behind, which is why
// the pattern is tested first. An unset point gives a default Vector3.
Vector3 TackClothPoint::Position() const
{
    Vector3 p;
    if (pattern && triangle >= 0) pattern->GetPointOnFace3D(&p, uint32_t(triangle), weights);
    return p;
}

// Changes the garment's display state and its material opacities for one render and then undoes
// both. Any return added between the changes and the restoring lines would leave the garment
// altered.
void DrawTackToolScene(View3DBase* view, int width, int height, float clothOpacity,
                       std::vector<std::pair<Material*, float>>& kept)
{
    if (!view) return;
    ClothController* cloth = SessionCloth();
    ClothControllerDisplayState display;
    kept.clear();
    if (cloth) {
        // The snapshot has to come before the three display fields are overwritten below.
        display.CopyFrom(*cloth);
        cloth->seamSpringsShown = true;
        cloth->showTackEnds = true;
        cloth->tackOpacity = 1.0f;
        for (Pattern* p : cloth->patterns) {
            // A negative opacity yields a null fabric for every pattern, so no material is touched
            // and the kept list stays empty.
            Fabric* fabric = p && clothOpacity >= 0.0f ? p->GetFabric() : nullptr;
            if (!fabric) continue;
            // A face without a material of its own draws with the front's.
            for (int face = 0; face < 3; ++face) {
                Material* m = fabric->GetMaterial(face);
                if (!m) continue;
                // Faces and patterns may share a material, so each one is saved only once.
                // Otherwise, with an opacity of 0.1 and a material at 1.0, the second visit would
                // save 0.1, and the restore, running in order, would end on 0.1 instead of 1.0.
                bool seen = false;
                for (const auto& k : kept) seen = seen || k.first == m;
                if (seen) continue;
                kept.emplace_back(m, m->diffuse.a);
                m->diffuse.a = clothOpacity;
            }
        }
    }
    view->RenderScene(unsigned(width), unsigned(height), false);
    for (const auto& k : kept) k.first->diffuse.a = k.second;
    kept.clear();
    // The cast selects the display-state base of the controller as the target, so the snapshot is
    // copied back into that part.
    if (cloth) static_cast<ClothControllerDisplayState&>(*cloth).CopyFrom(display);
    ViewSession* session = Session();
    if (session && view->MeasuresShown()) session->DrawMeasures();
}

void BastingToolSelectAll()
{
    GarmentStore* store = DocumentStore();
    if (!store) return;
    std::vector<SelectionSnapshot> before;
    // Collected before anything is deselected, because the undo step is decided by comparing with
    // this earlier selection.
    store->CollectSelection(before);
    store->DeselectAll();
    if (ClothController* cloth = SessionCloth())
        for (Basting* basting : cloth->bastings)
            if (basting) basting->Select();
    // Recorded before the frame is looked up, so a missing main frame costs only the redraws and
    // not the undo step.
    AddSelectionUndoIfChanged(before);
    MainFrameBase* frame = MainFrame();
    if (!frame) return;
    if (View2DBase* view2D = frame->GetView2D()) view2D->RequestRedraw();
    if (View3DBase* view3D = frame->GetView3D()) view3D->RequestRedraw(false);
}

// ---- the tack between two cloth points

AvatarWindowTackAction::AvatarWindowTackAction(Camera* viewCamera, SceneGraph* scene)
    : AvatarWindowCameraAction(viewCamera), AvatarWindowPickingBase(scene)
{
    ApplyToolRenderMode();
}

// Clears the output first, so every early return reports a miss, even when the caller passes a
// member that still held an older hit.
void AvatarWindowTackAction::PickClothPoint(const Vector2& pos, TackClothPoint& out)
{
    out.Clear();
    if (!camera) return;
    int face = -1;
    Vector3 w;
    Pattern* pattern = PickPatternSurface(pos, &face, &w, camera);
    if (!pattern) return;
    out.pattern = pattern;
    out.triangle = face;
    out.weights[0] = w.x;
    out.weights[1] = w.y;
    out.weights[2] = w.z;
}

// Tests the key and mouse binding first, which spares the pick on ordinary releases. Only a
// Pattern blocks the menu: a release over the avatar counts as empty space. The menu is placed
// with the event's points, while the pick uses pos.
bool AvatarWindowTackAction::PopupOverEmptySpace(const Vector2& pos, const Points& points)
{
    if (!TackPopupBindingHeld() || !camera) return false;
    const float region[2] = {kPickRegion, kPickRegion};
    if (dynamic_cast<Pattern*>(PickElement(pos, PickCloth | PickAvatar, region, camera)))
        return false;
    handled = true;
    if (MainFrameBase* frame = MainFrame()) frame->PopupMenu3DBackground(int(points[0]), int(points[1]));
    return true;
}

// A set first end means a gesture is in progress, and then the selected bastings are left alone.
// It returns true in both cases, also when there is no editor.
bool AvatarWindowTackAction::OnDelete()
{
    if (firstEnd.IsSet()) {
        firstEnd.Clear();
        secondEnd.Clear();
        hover.Clear();
    } else if (PatternEditor* editor = DocumentEditorOfStore()) {
        editor->DeleteSelectedBastings();
    }
    return true;
}

void AvatarWindowTackAction::Reset()
{
    firstEnd.Clear();
    secondEnd.Clear();
    hover.Clear();
    ApplyToolRenderMode();
}

void AvatarWindowTackAction::DrawScene(View3DBase* view, int width, int height)
{
    // The opacity of -1 leaves the cloth's materials as they are.
    DrawTackToolScene(view, width, height, -1.0f, seeThrough);
}

void AvatarWindowTackAction::DrawOverlay()
{
    if (!SessionCloth()) return;
    BeginTackOverlay(TackColor);
    for (const TackClothPoint* p : {&hover, &firstEnd, &secondEnd})
        if (p->IsSet()) TackOverlayPoint(p->Position());
    // The line follows the hover while the mouse moves. A press clears the hover, so until the
    // release the line runs to the second end instead.
    if (firstEnd.IsSet() && (hover.IsSet() || secondEnd.IsSet()))
        TackOverlayDashes((hover.IsSet() ? hover : secondEnd).Position(), firstEnd.Position(),
                          TackColor);
    glPopAttrib();
}

// One step of the gesture: a press on cloth sets the first end, a move sets the hover, and the
// next press on cloth sets the second end, which MouseRelease turns into a tack. A press that
// misses the cloth drops both ends.
bool AvatarWindowTackAction::MousePress(const Vector2& pos, const Points& points, bool doubleClick,
                                        bool shift, bool ctrl, int& cursor)
{
    const bool r = AvatarWindowCameraAction::MousePress(pos, points, doubleClick, shift, ctrl, cursor);
    if (handled) return r;
    // Requested ahead of the pick because the triangle and weights found there refer to the 3D
    // mesh.
    SyncBeforeTackEnd();
    TackClothPoint hit;
    PickClothPoint(pos, hit);
    if (!hit.IsSet()) {
        firstEnd.Clear();
        secondEnd.Clear();
    } else {
        if (!firstEnd.IsSet()) {
            firstEnd = hit;
        } else if (hover.IsSet()) {
            secondEnd = hit;
        } else {
            // A second click with no hover since the first starts over.
            firstEnd.Clear();
            secondEnd.Clear();
        }
        handled = true;
    }
    // Cleared after every press, hit or miss, so the second end always needs a mouse move in
    // between. Two presses without a move cannot make a tack.
    hover.Clear();
    return true;
}

bool AvatarWindowTackAction::MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor)
{
    const bool r = AvatarWindowCameraAction::MouseMove(pos, shift, ctrl, cursor);
    if (handled) return r;
    handled = true;
    PickClothPoint(pos, hover);
    cursor = kCursor;
    return true;
}

bool AvatarWindowTackAction::MouseRelease(const Vector2& pos, const Points& points, int& cursor)
{
    const bool r = AvatarWindowCameraAction::MouseRelease(pos, points, cursor);
    if (handled) return r;
    // After the first click only one end is set, so that release goes on to the pop-up test, and
    // false is returned when no menu opens.
    if (firstEnd.IsSet() && secondEnd.IsSet()) {
        handled = true;
        CreateTack();
    } else if (!PopupOverEmptySpace(pos, points)) {
        return false;
    }
    return true;
}

bool AvatarWindowTackAction::KeyPress(QKeyEvent* event, int& cursor)
{
    const bool r = AvatarWindowCameraAction::KeyPress(event, cursor);
    // Escape reaches the gesture only when the navigation has not used the key itself.
    if (handled || !event || event->key() != Qt::Key_Escape) return r;
    handled = true;
    firstEnd.Clear();
    secondEnd.Clear();
    hover.Clear();
    return true;
}

// Needs both ends set, which MouseRelease checks. It is not virtual: the avatar tool has its own
// function of this name, called from its own release handler.
void AvatarWindowTackAction::CreateTack()
{
    PatternEditor* editor = DocumentEditorOfStore();
    if (!editor) return;
    ParametricPoint a, b;
    a.Set(firstEnd.pattern, firstEnd.triangle, firstEnd.weights);
    b.Set(secondEnd.pattern, secondEnd.triangle, secondEnd.weights);
    // Allocated only after the editor is known to exist, so the early return has nothing to free.
    // The pointer is then handed to the editor's undoable add.
    auto* tack = new Tack(a, b);
    tack->selectedEnd = 2;
    editor->AddBastingWithUndo(tack);
    firstEnd.Clear();
    secondEnd.Clear();
}

// ---- the tack from a cloth point to the avatar

AvatarWindowTackOnAvatarAction::AvatarWindowTackOnAvatarAction(Camera* viewCamera, SceneGraph* scene)
    : AvatarWindowTackAction(viewCamera, scene)
{
}

// A null pattern and a collider of -1 are the marks for "not set"; triangles and weights keep old
// values that must not be read. The base's second end is left out because this tool does not use
// it.
void AvatarWindowTackOnAvatarAction::ClearPoints()
{
    firstEnd.Clear();
    hover.Clear();
    avatarEnd.collider = -1;
    hoverAvatar.collider = -1;
}

// The collider is set only after a hit, so callers can test it alone to tell a hit from a miss.
void AvatarWindowTackOnAvatarAction::PickAvatarPoint(const Vector2& pos, SolidParametricPoint& out)
{
    out.collider = -1;
    if (!camera) return;
    int face = -1;
    Vector3 w;
    const int body = PickAvatarSurface(pos, &face, &w, camera);
    if (body < 0) return;
    out.collider = body;
    out.triangle = face;
    out.weights[0] = w.x;
    out.weights[1] = w.y;
    out.weights[2] = w.z;
    // The counts hold the point to this very mesh.
    ClothController* cloth = SessionCloth();
    // The body index is checked against the collider list before use. With no garment, an index
    // past the end or a null entry, both counts become 0.
    const Mesh* mesh = cloth && size_t(body) < cloth->DeforSartor::colliders.size() ? cloth->DeforSartor::colliders[size_t(body)] : nullptr;
    out.colliderTriangleCount = mesh ? int32_t(mesh->triangleCount) : 0;
    out.colliderVertexCount = mesh ? int32_t(mesh->vertexCount) : 0;
}

bool AvatarWindowTackOnAvatarAction::OnDelete()
{
    if (firstEnd.IsSet())
        ClearPoints();
    else if (PatternEditor* editor = DocumentEditorOfStore())
        editor->DeleteSelectedBastings();
    return true;
}

void AvatarWindowTackOnAvatarAction::Reset()
{
    ClearPoints();
    ApplyToolRenderMode();
}

void AvatarWindowTackOnAvatarAction::DrawScene(View3DBase* view, int width, int height)
{
    // The avatar shows through the cloth while its point is sought.
    DrawTackToolScene(view, width, height, firstEnd.IsSet() ? kSeekOpacity : -1.0f, seeThrough);
}

void AvatarWindowTackOnAvatarAction::DrawOverlay()
{
    ClothController* cloth = SessionCloth();
    if (!cloth) return;
    const auto onAvatar = [cloth](const SolidParametricPoint& p, Vector3& out) {
        // Must come before the lookup: a collider of -1 cast to size_t would index far outside the
        // list. On false, out is left unwritten.
        if (!p.IsValidFor(cloth->DeforSartor::colliders)) return false;
        out = p.PositionOn(*cloth->DeforSartor::colliders[size_t(p.collider)]);
        return true;
    };
    BeginTackOverlay(AvatarTackColor);
    if (hover.IsSet()) TackOverlayPoint(hover.Position());
    if (firstEnd.IsSet()) TackOverlayPoint(firstEnd.Position());
    Vector3 hoverAt, endAt;
    const bool hoverShown = onAvatar(hoverAvatar, hoverAt);
    const bool endShown = onAvatar(avatarEnd, endAt);
    if (hoverShown) TackOverlayPoint(hoverAt);
    if (endShown) TackOverlayPoint(endAt);
    // The hover wins over the placed end. Once a press has cleared the hover, the line holds on to
    // the placed end until the release.
    if (firstEnd.IsSet() && (hoverShown || endShown))
        TackOverlayDashes(hoverShown ? hoverAt : endAt, firstEnd.Position(), AvatarTackColor);
    glPopAttrib();
}

bool AvatarWindowTackOnAvatarAction::MousePress(const Vector2& pos, const Points& points,
                                                bool doubleClick, bool shift, bool ctrl, int& cursor)
{
    const bool r = AvatarWindowCameraAction::MousePress(pos, points, doubleClick, shift, ctrl, cursor);
    if (handled) return r;
    SyncBeforeTackEnd();
    if (firstEnd.IsSet()) {
        // A press with no avatar point hovered since the last press cancels the gesture, cloth end
        // included.
        if (hoverAvatar.collider < 0) {
            avatarEnd.collider = -1;
            firstEnd.Clear();
        } else {
            SolidParametricPoint hit;
            PickAvatarPoint(pos, hit);
            // If the fresh pick misses although a hover existed, the cloth end is kept and the
            // gesture goes on waiting for an avatar point.
            if (hit.collider >= 0) avatarEnd = hit;
        }
        handled = true;
    } else {
        // Picks straight into the first end, which is therefore cleared on a miss.
        PickClothPoint(pos, firstEnd);
        if (firstEnd.IsSet())
            handled = true;
        else
            avatarEnd.collider = -1;
    }
    hover.Clear();
    hoverAvatar.collider = -1;
    return true;
}

bool AvatarWindowTackOnAvatarAction::MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor)
{
    const bool r = AvatarWindowCameraAction::MouseMove(pos, shift, ctrl, cursor);
    if (handled) return r;
    handled = true;
    // The first end decides which surface is searched: the cloth before it is set, the avatar
    // afterwards.
    if (firstEnd.IsSet()) {
        PickAvatarPoint(pos, hoverAvatar);
    } else {
        PickClothPoint(pos, hover);
        if (!hover.IsSet()) hoverAvatar.collider = -1;
    }
    cursor = kCursor;
    return true;
}

bool AvatarWindowTackOnAvatarAction::MouseRelease(const Vector2& pos, const Points& points, int& cursor)
{
    const bool r = AvatarWindowCameraAction::MouseRelease(pos, points, cursor);
    if (handled) return r;
    if (firstEnd.IsSet() && avatarEnd.collider >= 0) {
        handled = true;
        CreateTack();
    } else if (!PopupOverEmptySpace(pos, points)) {
        return false;
    }
    return true;
}

bool AvatarWindowTackOnAvatarAction::KeyPress(QKeyEvent* event, int& cursor)
{
    const bool r = AvatarWindowCameraAction::KeyPress(event, cursor);
    if (handled || !event || event->key() != Qt::Key_Escape) return r;
    handled = true;
    ClearPoints();
    return true;
}

// Needs the garment as well as the editor, and returns with the gesture intact if either is
// absent.
void AvatarWindowTackOnAvatarAction::CreateTack()
{
    PatternEditor* editor = DocumentEditorOfStore();
    if (!editor || !SessionCloth()) return;
    ParametricPoint cloth;
    cloth.Set(firstEnd.pattern, firstEnd.triangle, firstEnd.weights);
    auto* tack = new TackOnAvatar;
    tack->selectedEnd = 2;
    // One entry goes into each list, so the avatar end and the cloth end share index 0.
    tack->avatarEnds.push_back(avatarEnd);
    tack->clothEnds.push_back(cloth);
    editor->AddBastingWithUndo(tack);
    // Both marks are reset so that the next press begins a new gesture with a cloth point.
    firstEnd.Clear();
    avatarEnd.collider = -1;
}

} // namespace Sartorine
