// The texture tool of the 3D window: the press that places the manipulator
// and saves the values a drag changes, the three drags (cloth, ring,
// handle), the hover cursors, the release's one undo step and the overlay.
#include <GL/glew.h>

#include "tools/AvatarWindowEditTextureAction.h"

#include "cloth/ClothController.h"
#include "core/Failure.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "editor/UnReTransformTextureAndGrainLine.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "scene/Camera.h"
#include "view/ViewSession.h"

#include <cmath>

namespace Sartorine {

namespace {

constexpr float kTexturePi = 3.14159265358979f;
// DragCloth divides by the dot product of the mouse ray and the plane's normal. Near zero the
// quotient would throw the hit point far away, so below this size the step is refused.
constexpr float kEdgeOn = 1e-5f;
constexpr float kShortView = 1e-5f;
// A release this near the press moved nothing (pixels).
constexpr float kStillRelease = 0.01f;
// Width and height of the pick region, so a thin handle can be caught from a few pixels off.
constexpr int kTexturePickPixels = 8;

// The face's material, or the front one, carries a colour texture.
bool FaceTextured(Fabric* fabric, int face)
{
    if (!fabric) return false;
    Material* m = fabric->GetMaterial(face);
    // A face without a material is judged by the front one, so a null back material on a textured
    // front counts as textured. CaptureTextureStates separates the two cases again with a test of
    // its own.
    if (!m) m = fabric->GetMaterial(0);
    return m && m->FindTextureByType(0);
}

bool FrontTextured(FabricShape2D* shape) { return shape && FaceTextured(shape->GetFabric(), 0); }

// The front always; the back and side when they have materials of their own.
bool HasFaceEntry(Fabric* fabric, int face)
{
    // For a fabric whose back matches the front but whose side differs, faces 0 and 2 pass. The
    // pointer is dereferenced for faces 1 and 2, so callers rule out null first.
    return face == 0 || (face == 1 ? !fabric->IsBackSameAsFront() : !fabric->IsSideSameAsFront());
}

// The shape's pattern: itself, or the pattern a print lies on.
Pattern* PatternOfShape(FabricShape2D* shape)
{
    if (auto* p = dynamic_cast<Pattern*>(shape)) return p;
    // A print without an owner pattern yields null, and DragScale and DragRing then skip it.
    if (dynamic_cast<PrintTexture*>(shape)) return dynamic_cast<Pattern*>(shape->GetOwnerPattern());
    return nullptr;
}

// Turns counterclockwise with y up: (1, 0) by 90 degrees gives (0, 1). Grain angles are kept in
// degrees, hence the conversion here.
Vector2 TurnedBy(const Vector2& v, float degrees)
{
    const float g = degrees * kTexturePi / 180.0f;
    return Vector2(v.x * std::cos(g) - v.y * std::sin(g), v.x * std::sin(g) + v.y * std::cos(g));
}

// The camera's viewing direction, (1, 0, 0) when it has none.
Vector3 ViewDirection(const Camera& camera)
{
    const Matrix4 c = camera.GetCameraToWorld();
    // The third column of the matrix is the camera's backward axis, so it is negated: an identity
    // matrix gives (0, 0, -1).
    Vector3 view(-c[8], -c[9], -c[10]);
    const float length = view.Length();
    return length < kShortView ? Vector3(1.0f, 0.0f, 0.0f) : view / length;
}

} // namespace

AvatarWindowEditTextureAction::AvatarWindowEditTextureAction(Camera* viewCamera, SceneGraph* scene)
    : AvatarWindowPickingAction(viewCamera, scene), manipulator(viewCamera)
{
    ApplyToolRenderMode();
}

AvatarWindowEditTextureAction::~AvatarWindowEditTextureAction() = default;

// firstEntry holds indices into the three saved lists and runs parallel to captured, so all five
// are emptied together. Clearing only some would leave indices that point past the end.
void AvatarWindowEditTextureAction::Reset()
{
    manipulator.ResetState();
    gizmoShown = true;
    savedOffsets.clear();
    savedSizes.clear();
    savedAngles.clear();
    captured.clear();
    firstEntry.clear();
    ApplyToolRenderMode();
}

// A null target switches the manipulator off for drawing, picking and PivotOf, which test it
// first. The old centre and hitTriangle can therefore stay behind.
void AvatarWindowEditTextureAction::ClearPick()
{
    AvatarWindowPickingAction::ClearPick();
    manipulator.target = nullptr;
}

// The base's pick centre and the manipulator's centre are two copies of one point, set together
// here. DragCloth later moves only the manipulator's copy.
void AvatarWindowEditTextureAction::SetPickCenter(const Vector3& centre)
{
    AvatarWindowPickingAction::SetPickCenter(centre);
    manipulator.centre = centre;
}

// The name is not used to choose a handle. PickAt and the hover in MouseMove do that with a
// separate pass, through PickManipulator and NearestHandleHit.
Element* AvatarWindowEditTextureAction::ResolveHandleName(int name, int x, int y)
{
    (void)name, (void)x, (void)y;
    return &manipulator;
}

bool AvatarWindowEditTextureAction::DrawTextureManipulatorForPicking(int x, int y)
{
    if (!manipulator.target) return false;
    manipulator.Draw(true, x, y);
    return true;
}

FabricShape2D* AvatarWindowEditTextureAction::ItemOf(Element* picked, Pattern** owner)
{
    // Cleared before the first return, so a caller reads null rather than a leftover when no
    // pattern is found.
    if (owner) *owner = nullptr;
    if (auto* pattern = dynamic_cast<Pattern*>(picked)) {
        if (owner) *owner = pattern;
        return pattern;
    }
    if (auto* print = dynamic_cast<PrintTexture*>(picked)) {
        if (owner) *owner = dynamic_cast<Pattern*>(print->GetOwnerPattern());
        return print;
    }
    // What remains is a render mesh, which the cloth controller maps back to its print item and
    // pattern. The two lookups are separate, so an owner can be set even when the returned item is
    // null.
    ClothController* cloth = SessionCloth();
    auto* mesh = dynamic_cast<MatMesh*>(picked);
    if (!cloth || !mesh) return nullptr;
    if (owner) *owner = cloth->FindPatternByShape(mesh);
    return cloth->FindPrintItemByOverlayMesh(mesh);
}

int AvatarWindowEditTextureAction::PickManipulator(int x, int y)
{
    if (!camera) return -1;
    camera->BeginSelectionPick(x, y, kTexturePickPixels, kTexturePickPixels, selectionBuffer);
    if (manipulator.target) manipulator.Draw(true, x, y);
    return Camera::EndSelectionPick();
}

// An OpenGL hit record is a name count, the minimum depth, the maximum depth and then the names,
// so a record with one name takes 4 words and the next starts at word 4. A ring at depth 900 wins
// over a guide line at 500, because guide lines count only when nothing else was hit. With no hits
// the result is -1.
int AvatarWindowEditTextureAction::NearestHandleHit(int hits) const
{
    int chosen = -1, first = -1;
    uint32_t best = 0;
    int at = 0;
    for (int r = 0; r < hits; ++r) {
        if (at + 3 > kSelectionWords) break;
        const uint32_t names = selectionBuffer[at];
        // The count comes from the buffer itself, so it is checked before it serves as an index. A
        // record without names, or one that would run past the end, stops the walk and keeps what
        // was found so far.
        if (names == 0 || at + 3 + int(names) > kSelectionWords) break;
        const uint32_t depth = selectionBuffer[at + 1];
        // The last name of a record is the top of the name stack, the innermost part drawn.
        const int name = int(selectionBuffer[at + 3 + int(names) - 1]);
        if (first < 0) first = name;
        if (name != TextureEdit3D::GuideLines && (chosen < 0 || depth < best)) {
            chosen = name;
            best = depth;
        }
        at += 3 + int(names);
    }
    return chosen >= 0 ? chosen : first;
}

// Saves one entry per textured face, ordered by shape and then by face, and notes in firstEntry
// where each shape begins. Shapes with 2, 0 and 1 textured faces give firstEntry 0, -1, 2 and
// three saved entries. handleId must be set before the call, because it decides which shapes are
// collected. A null element just empties the lists.
void AvatarWindowEditTextureAction::CaptureTextureStates(Element* picked)
{
    captured.clear();
    firstEntry.clear();
    savedOffsets.clear();
    savedSizes.clear();
    savedAngles.clear();
    captureForScale = TextureEdit3D::IsScaleHandle(handleId);
    FabricShape2D* item = picked ? ItemOf(picked, nullptr) : nullptr;
    if (!item || !FrontTextured(item)) return;
    // A scale changes the fabric, which other shapes may share, so the store supplies the related
    // elements. A move or turn works on the selected shapes collected from the item.
    if (captureForScale) {
        if (GarmentStore* store = DocumentStore()) store->CollectRelatedElements(item, captured);
    } else if (item->parent) {
        CollectSelectedFabricShapes(captured, item);
    }
    for (FabricShape2D* e : captured) {
        Fabric* fabric = e ? e->GetFabric() : nullptr;
        int first = -1;
        for (int face = 0; fabric && face < 3; ++face) {
            if (!HasFaceEntry(fabric, face) || !FaceTextured(fabric, face)) continue;
            if (first < 0) first = int(savedOffsets.size());
            Material* m = fabric->GetMaterial(face);
            // Unlike FaceTextured, this looks at the face's own material without the front
            // fallback. A face that passed through the fallback stores (1, 1), which keeps the
            // three lists equally long.
            const bool own = m && m->FindTextureByType(0);
            savedOffsets.push_back(e->textureOffset);
            savedSizes.push_back(own ? fabric->GetFaceTextureSize(face) : Vector2(1.0f, 1.0f));
            savedAngles.push_back(e->grainAngle);
        }
        // Pushed for null and untextured shapes too, so that firstEntry[i] keeps describing
        // captured[i].
        firstEntry.push_back(first);
    }
    manipulator.startAngle = manipulator.screenAngle;
}

void AvatarWindowEditTextureAction::PickAt(const Vector2& mouse, bool press, int& cursor)
{
    if (!camera) return;
    // Mouse y runs down and GL window y runs up: in a viewport 600 high, y 100 becomes 500.
    const Vector2 m(float(int(mouse.x)), float(camera->viewport[3] - int(mouse.y)));
    const int hits = PickManipulator(int(m.x), int(m.y));
    int handle = -1;
    if (hits > 0) {
        handle = NearestHandleHit(hits);
        if (handle < 0) stAssert(false, "AvatarWindowEditTextureAction", 82);
    }
    // Stored before the captures below, since CaptureTextureStates reads it to tell a scale from a
    // move or turn.
    handleId = handle;
    if (TextureEdit3D::IsScaleHandle(handle)) {
        CaptureTextureStates(manipulator.target);
        cursor = manipulator.GetHandleCursor(handle);
        return;
    }
    if (handle == TextureEdit3D::Ring) {
        CaptureTextureStates(manipulator.target);
        // DragRing subtracts this angle, so the texture starts turning from where the ring was
        // grabbed and does not jump.
        manipulator.pressAngle = manipulator.AngleAboutCentre(manipulator.ProjectedCentre(), m);
        cursor = kRingCursor;
        return;
    }
    // The cloth under the mouse; a press elsewhere leaves no stale values.
    if (press) CaptureTextureStates(nullptr);
    Element* picked = GetPickedElement();
    if (!picked) return;
    Vector3 eye, dir;
    EyeRay(*camera, mouse, eye, dir);
    Pattern* owner = nullptr;
    FabricShape2D* item = ItemOf(picked, &owner);
    if (!item) return;
    // Without an editor or an owning pattern the lists stay empty from the call above, and a cloth
    // drag then changes no shape.
    if (press && SessionCloth() && DocumentEditorOfStore() && owner) CaptureTextureStates(picked);
    if (!FrontTextured(item)) return;
    Vector3 uvt;
    // The ray is cut with the item's own triangles to get the surface point. A miss leaves the
    // manipulator where it was.
    const int t = item->IntersectRayTriangles(eye, dir, &uvt);
    if (t < 0) return;
    Vector3 u, v;
    if (!item->GetTextureAxesAt(unsigned(t), &u, &v)) return;
    // The view direction runs away from the camera, so the value is negative when u cross v points
    // towards the viewer. DragRing needs the sign to choose the sense of the turn.
    const float facing = ViewDirection(*camera).Dot(u.Cross(v));
    manipulator.PlaceAt(eye + dir * uvt.z, u, v, facing);
    // The target is the picked element, which for a print may be its render mesh, while
    // hitTriangle counts in the triangles of the item.
    manipulator.target = picked;
    manipulator.hitTriangle = t;
}

// Carries the manipulator's centre from the draped triangle to the flat pattern: its weights in
// the draped triangle are applied to the same triangle's flat corners. Weights 0.5, 0.25, 0.25 on
// (0, 0), (4, 0), (0, 4) give (1, 1). A shape other than the dragged item gets its box centre.
Vector2 AvatarWindowEditTextureAction::PivotOf(FabricShape2D* shape, FabricShape2D* item)
{
    auto* p = dynamic_cast<Pattern*>(shape);
    const int t = manipulator.hitTriangle;
    // Only a pattern target has the hit triangle in its own mesh. An index
    // outside the mesh, or a triangle with no area seen along z, falls back
    // to the box centre.
    if (shape == item && manipulator.target && p && t >= 0 && uint32_t(t) < p->GetTriangleCount()) {
        const int32_t* corners = p->GetTriangleIndices();
        const size_t at = size_t(t) * 3;
        bool inside = corners && p->Mesh3D::vertices && at + 2 < p->Mesh2D::triangles.size();
        Vector2 flat[3], plane[3];
        for (int k = 0; inside && k < 3; ++k) {
            const int32_t c = corners[at + size_t(k)];
            const uint32_t q = p->Mesh2D::triangles[at + size_t(k)];
            // The draped and the flat mesh have separate index lists, so each corner is checked
            // against the array it points into.
            inside = c >= 0 && uint32_t(c) < p->Mesh3D::vertexCount && q < p->Mesh2D::positions.size();
            if (!inside) break;
            const Vector3& x = p->Mesh3D::vertices[size_t(c)];
            flat[k] = Vector2(x.x, x.y);
            plane[k] = p->Mesh2D::positions[q];
        }
        float w0 = 0.0f, w1 = 0.0f, w2 = 0.0f;
        if (inside && flat[0].GetBarycentric(flat[1], flat[2], Vector2(manipulator.centre.x, manipulator.centre.y),
                                             w0, w1, w2))
            return plane[0] * w0 + plane[1] * w1 + plane[2] * w2;
    }
    return shape->GetBoxCentre();
}

// The size aimed at is the factor times the size saved at the press, and the fabric gets the
// difference from its present size. With 10 saved, 12 now and a factor of 1.5 the delta is 15 - 12
// = 3, so successive moves do not multiply up.
void AvatarWindowEditTextureAction::DragScale(FabricShape2D* item, const Vector2& m)
{
    if (!captureForScale) return;
    manipulator.DragScaleHandle(handleId, m, manipulator.centre);
    const float fx = manipulator.scaleFactor[0], fy = manipulator.scaleFactor[1];
    int itemEntry = -1;
    for (size_t i = 0; i < captured.size(); ++i)
        if (captured[i] == item) itemEntry = firstEntry[i];
    Fabric* fabric = item->GetFabric();
    if (itemEntry < 0 || !fabric || dynamic_cast<CurvedPattern*>(item) || !PatternOfShape(item)) return;
    const Vector2 now = fabric->GetFaceTextureSize(0);
    const Vector2 saved = savedSizes[size_t(itemEntry)];
    const Vector2 delta(fx * saved.x - now.x, fy * saved.y - now.y);
    // The others sharing the fabric keep their texture at their box centre.
    // They are anchored before the resize, while the fabric still has the
    // size the factor of this step starts from.
    for (FabricShape2D* e : captured) {
        if (!e || e == item || e->GetFabric() != fabric || !PatternOfShape(e) ||
            dynamic_cast<CurvedPattern*>(e) || !FrontTextured(e))
            continue;
        e->AnchorTextureForResize(delta, e->GetBoxCentre());
    }
    item->ResizeTexture(delta, PivotOf(item, item));
    // The meshes are rebuilt after the resize, for the item and the other captured shapes on this
    // fabric alike.
    for (FabricShape2D* e : captured)
        if (e && e->GetFabric() == fabric) e->BuildRenderMeshes(0);
}

// Turns each captured shape to its saved angle plus the whole turn since the press. Since
// RotateTexture takes a difference, the present angle is subtracted: saved 30, turn 20 with s = -1
// aims at 10, and a shape now at 15 is turned by -5.
void AvatarWindowEditTextureAction::DragRing(FabricShape2D* item, Pattern* owner, const Vector2& m)
{
    (void)owner;
    if (captureForScale || !camera) return;
    const Vector3 view = ViewDirection(*camera);
    const float h = view.z;
    const float a = manipulator.AngleAboutCentre(manipulator.ProjectedCentre(), m);
    const float turn = a - manipulator.pressAngle;
    manipulator.screenAngle = h > 0.0f ? manipulator.startAngle - turn : manipulator.startAngle + turn;
    const float facing = manipulator.facing;
    // The turn is reversed when facing and the view's z have opposite signs. If either is zero,
    // the sign stays positive.
    const float s = (facing > 0.0f && h < 0.0f) || (facing < 0.0f && h > 0.0f) ? -1.0f : 1.0f;
    for (size_t i = 0; i < captured.size(); ++i) {
        FabricShape2D* e = captured[i];
        if (!e || firstEntry[i] < 0 || !PatternOfShape(e) || !FrontTextured(e)) continue;
        const float wanted = savedAngles[size_t(firstEntry[i])] + s * turn;
        e->RotateTexture(wanted - e->grainAngle, PivotOf(e, item));
        // Read again after the turn, because DragCloth projects its movement onto these axes.
        if (e == item && manipulator.target && manipulator.hitTriangle >= 0)
            item->GetTextureAxesAt(unsigned(manipulator.hitTriangle), &manipulator.axisU, &manipulator.axisV);
        e->BuildRenderMeshes(0);
    }
}

// Cuts the mouse ray with the plane through the manipulator's centre spanned by its two axes, and
// shifts the textures by the distance from the centre to that point. A false result means nothing
// was changed.
bool AvatarWindowEditTextureAction::DragCloth(FabricShape2D* item, const Vector2& pos)
{
    if (captureForScale || !camera) return false;
    Vector3 eye, dir;
    EyeRay(*camera, pos, eye, dir);
    Vector3 n = manipulator.axisU.Cross(manipulator.axisV);
    const float length = n.Length();
    if (length <= 0.0f) return false;
    n = n / length;
    const float s = dir.Dot(n);
    // Seen edge-on the plane gives no point to follow.
    if (std::fabs(s) < kEdgeOn) return false;
    // With the centre at the origin, normal (0, 0, 1), eye (0, 0, 10) and ray (0, 0, -1), s is -1
    // and the ray parameter is -10 / -1 = 10, which hits the origin.
    const Vector3 hit = eye + dir * (-n.Dot(eye - manipulator.centre) / s);
    const Vector3 d = hit - manipulator.centre;
    const Vector2 shift = TurnedBy(Vector2(d.Dot(manipulator.axisU), d.Dot(manipulator.axisV)), item->grainAngle);
    // The centre follows the mouse, so the next move measures just its own step. Leaving it at the
    // press point would add the earlier distance again on each move.
    manipulator.centre = hit;
    for (size_t i = 0; i < captured.size(); ++i) {
        FabricShape2D* e = captured[i];
        if (!e || firstEntry[i] < 0 || !FrontTextured(e)) continue;
        // The shared shift is turned by each shape's own world rotation, so differently rotated
        // shapes receive different offsets.
        e->ShiftTextureOffset(TurnedBy(shift, e->GetWorldRotation()), 0);
        e->BuildRenderMeshes(0);
    }
    return true;
}

bool AvatarWindowEditTextureAction::MousePress(const Vector2& pos, const Points& points,
                                               bool doubleClick, bool shift, bool ctrl, int& cursor)
{
    const bool r = AvatarWindowPickingAction::MousePress(pos, points, doubleClick, shift, ctrl, cursor);
    if (handled) return r;
    cursor = kTextureCursor;
    if (IsEditingEvent()) {
        PickAt(pos, true, cursor);
        dragClaimed = true;
        handled = true;
    }
    return r;
}

bool AvatarWindowEditTextureAction::MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor)
{
    const bool r = AvatarWindowPickingAction::MouseMove(pos, shift, ctrl, cursor);
    if (handled) return r;
    cursor = kTextureCursor;
    ClothController* cloth = SessionCloth();
    if (!IsEditingEvent()) {
        if (manipulator.target && camera) {
            const int hits = PickManipulator(int(pos.x), camera->viewport[3] - int(pos.y));
            if (hits > 0 && cloth) {
                // Hovering overwrites handleId. During a drag this branch is not reached, so the
                // handle chosen at the press stays in force.
                handleId = NearestHandleHit(hits);
                cursor = TextureEdit3D::IsScaleHandle(handleId) ? manipulator.GetHandleCursor(handleId)
                         : handleId == TextureEdit3D::Ring     ? kRingCursor
                                                                : kTextureCursor;
                handled = true;
                return true;
            }
        }
        handled = true;
        return r;
    }
    Element* picked = GetPickedElement();
    Pattern* owner = nullptr;
    FabricShape2D* item = picked ? ItemOf(picked, &owner) : nullptr;
    if (!item || !camera) {
        handled = true;
        return r;
    }
    // Returns without setting handled, unlike the case above where no item is found.
    if (!cloth || !FrontTextured(item)) return r;
    const Vector2 m(float(int(pos.x)), float(camera->viewport[3] - int(pos.y)));
    if (TextureEdit3D::IsScaleHandle(handleId)) {
        DragScale(item, m);
    } else if (handleId == TextureEdit3D::Ring) {
        DragRing(item, owner, m);
        cursor = kRingCursor;
    } else if (!DragCloth(item, pos)) {
        return r;
    }
    handled = true;
    return true;
}

bool AvatarWindowEditTextureAction::MouseRelease(const Vector2& pos, const Points& points, int& cursor)
{
    const bool r = AvatarWindowPickingAction::MouseRelease(pos, points, cursor);
    if (handled) return r;
    cursor = kTextureCursor;
    if (!IsEditingEvent()) return r;
    Element* picked = GetPickedElement();
    if (!picked) return r;
    FabricShape2D* item = ItemOf(picked, nullptr);
    if (!item) return true;
    if ((pos - pressPoint).Length() <= kStillRelease || !FrontTextured(item)) return true;
    PatternEditor* editor = DocumentEditorOfStore();
    if (!editor) return true;
    std::vector<FabricShape2D*> shapes;
    std::vector<int> faces;
    // Must visit shapes and faces in the order and with the tests of CaptureTextureStates, since
    // entry i here is paired with saved entry i. The drags rebuild face 0 alone; the other
    // textured faces catch up here.
    for (FabricShape2D* e : captured) {
        Fabric* fabric = e ? e->GetFabric() : nullptr;
        if (!fabric) {
            stAssert(false, "AvatarWindowEditTextureAction", 790);
            continue;
        }
        for (int face = 0; face < 3; ++face) {
            if (!HasFaceEntry(fabric, face) || !FaceTextured(fabric, face)) continue;
            shapes.push_back(e);
            faces.push_back(face);
            e->BuildRenderMeshes(face);
        }
    }
    // Nothing captured at the press: nothing changed, nothing to record.
    if (shapes.empty() || shapes.size() != savedOffsets.size()) return true;
    editor->AddUndo(new UnReTransformTextureAndGrainLine(editor, std::move(shapes), savedOffsets, savedSizes,
                                                         savedAngles, std::move(faces)));
    return true;
}

void AvatarWindowEditTextureAction::DrawOverlay()
{
    if (ClothController* cloth = SessionCloth()) {
        glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_POINT_BIT);
        // Outlines at the same depth as the cloth already drawn pass this test, where GL_LESS
        // would drop them. The attribute push and pop keep the change from later drawing.
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_LIGHTING);
        for (Pattern* p : cloth->patterns)
            if (p) p->DrawSelectionOutline3D(false);
        glPopAttrib();
    }
    Element* picked = GetPickedElement();
    FabricShape2D* item = picked ? ItemOf(picked, nullptr) : nullptr;
    if (!item) return;
    // A target exists only after a press has found a surface point, so selecting a shape is not
    // enough to show the manipulator.
    if (picked->IsSelected() && FrontTextured(item) && manipulator.target) manipulator.Draw(false, 0, 0);
}

} // namespace Sartorine
