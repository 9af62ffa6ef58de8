// The picking mix-in: the selection pass over the pickable kinds in their
// fixed order, the choice of one hit, its resolution to an element, the pick
// centre and the drag anchor, the surface picks and the cloth hover test.
#include <GL/glew.h>

#include "tools/AvatarWindowPickingBase.h"
#include "tools/AvatarActionSupport.h"

#include "avatar/Avatar.h"
#include "cloth/ClothController.h"
#include "core/Element.h"
#include "core/Failure.h"
#include "core/SelectionSnapshot.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PipingPattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"
#include "scene/SceneGraph.h"
#include "scene/Transformer3D.h"
#include "sewing/Pin.h"
#include "sewing/Piping.h"
#include "view/ViewSession.h"

#include <cmath>

namespace Sartorine {

namespace {

// The hover distance is in window pixels and the test is strict: a vertex 3 across and 4 up from
// the cursor is 5 away and counts, one exactly 6 away does not.
constexpr float kPickHoverPixels = 6.0f;
constexpr float kShortRay = 1e-5f;
constexpr float kWeightTie = 1e-6f;

bool IsHandleName(uint32_t name)
{
    return name >= AvatarWindowPickingBase::kFirstHandleName &&
           name <= AvatarWindowPickingBase::kLastHandleName;
}

// The avatar's root when it is shown, else null.
// Walks count records of a selection buffer (name count, minimum depth,
// maximum depth, names), bounded by the buffer.
template <typename F> void ForEachRecord(int count, const uint32_t* buffer, F&& f)
{
    // Each record takes three words plus its names: one name advances the index by 4, two names by
    // 5. The callback gets the minimum depth and the last name, the innermost on the name stack. A
    // negative count visits nothing.
    int at = 0;
    for (int r = 0; r < count; ++r) {
        // The header is checked before the name count is read, and the names before the last one
        // is read, so a record cut off at the end of the buffer stops the walk. A record without
        // names stops it too, as it has no last name to hand on.
        if (at + 3 > AvatarWindowPickingBase::kSelectionWords) return;
        const uint32_t names = buffer[at];
        if (names == 0 || at + 3 + int(names) > AvatarWindowPickingBase::kSelectionWords) return;
        f(buffer[at + 1], buffer[at + 3 + int(names) - 1]);
        at += 3 + int(names);
    }
}

// Between Camera::BeginSelectionPick and EndSelectionPick: spheres without
// their list, meshes culled to the pick volume when asked.
void BeginDrawingForSelection(bool cull)
{
    // Must be matched by EndSelectionPick, which clears the flag again; otherwise later drawing
    // would still take the selection path.
    if (DrawContext* drawing = InstalledDrawing()) drawing->selectionPass = true;
    IndexedMesh::BeginPickCulling(cull);
}

// The end of the pass Camera::BeginSelectionPick began: the hit count.
int EndSelectionPick()
{
    IndexedMesh::EndPickCulling();
    if (DrawContext* drawing = InstalledDrawing()) drawing->selectionPass = false;
    return Camera::EndSelectionPick();
}

} // namespace

// One switch for all picking tools, handed to the mesh culling at the start of each selection
// pass.
bool AvatarWindowPickingBase::cullPicks = true;

AvatarWindowPickingBase::AvatarWindowPickingBase(SceneGraph* scene) : ownerScene(scene) {}

AvatarWindowPickingBase::~AvatarWindowPickingBase() = default;

void AvatarWindowPickingBase::SetPickCenter(const Vector3& centre) { pickCenter = centre; }

void AvatarWindowPickingBase::SetPickedId(int id) { pickedId = id; }

// Clears the tool's pick and the cloth's own selection together, so that GetPickedElement and
// CaptureDragAnchor do not go on from stale cloth picks.
void AvatarWindowPickingBase::ClearPick()
{
    pickCenter = Vector3();
    pickedId = 0;
    handleId = -1;
    if (ClothController* cloth = SessionCloth()) cloth->ClearClothSelection();
}

// Writes out only on success, so a caller's value survives a failure. The sign test comes before
// the cast, because a negative index would become a huge unsigned one.
bool AvatarWindowPickingBase::ParticlePosition(int patternIndex, int vertex, Vector3& out)
{
    ClothController* cloth = SessionCloth();
    Pattern* p = cloth ? cloth->ListedPattern(patternIndex) : nullptr;
    if (!p || vertex < 0 || !p->Mesh3D::vertices || uint32_t(vertex) >= p->Mesh3D::vertexCount)
        return false;
    out = p->Mesh3D::vertices[size_t(vertex)];
    return true;
}

// The pin stores its pattern by id and its vertex by index, so both are looked up at each call; an
// element that is null or no pin gives false.
bool AvatarWindowPickingBase::PinVertexPosition(Element* e, Vector3& out)
{
    auto* pin = dynamic_cast<Pin*>(e);
    if (!pin) return false;
    auto* p = dynamic_cast<Pattern*>(FindElementById(unsigned(pin->patternId)));
    if (!p) return false;
    if (pin->vertex < 0 || !p->Mesh3D::vertices || uint32_t(pin->vertex) >= p->Mesh3D::vertexCount)
        return false;
    out = p->Mesh3D::vertices[size_t(pin->vertex)];
    return true;
}

// Call this after the pick centre is set: it copies the centre and the position of the picked
// particle or pin, and HasPickMoved and the move records measure from these copies. If no position
// can be read, the captured one stays zero.
void AvatarWindowPickingBase::CaptureDragAnchor()
{
    dragAnchor = pickCenter;
    Element* e = GetPickedElement();
    capturedParticlePosition = Vector3();
    ClothController* cloth = SessionCloth();
    if (!cloth) return;
    capturedPatternIndex = cloth->pickedParticle.first;
    capturedParticleIndex = cloth->pickedParticle.second;
    if (dynamic_cast<Pattern*>(e) && capturedPatternIndex >= 0 && capturedParticleIndex >= 0) {
        ParticlePosition(capturedPatternIndex, capturedParticleIndex, capturedParticlePosition);
    } else if (auto* pin = dynamic_cast<Pin*>(e)) {
        if (!dynamic_cast<Pattern*>(FindElementById(unsigned(pin->patternId)))) {
            stAssert(false, "AvatarWindowPickingBase", 127);
            return;
        }
        PinVertexPosition(pin, capturedParticlePosition);
    }
}

// The ray runs from the eye through the cursor's point on the near plane. pos is in widget
// coordinates, with y growing downwards.
void AvatarWindowPickingBase::EyeRay(const Camera& camera, const Vector2& pos, Vector3& eye,
                                     Vector3& dir)
{
    const Matrix4 c = InvertRigidMatrix4(camera.localMatrix);
    eye = Vector3(c[12], c[13], c[14]);
    const Vector2 n = camera.WindowToNormalized(pos);
    const Vector3 q = camera.WindowToNearPlane(n.x, n.y);
    dir = q - eye;
    const float length = dir.Length();
    // If the two points all but coincide there is no direction to normalise; the x axis stands in
    // and avoids a division by nearly zero.
    dir = length < kShortRay ? Vector3(1.0f, 0.0f, 0.0f) : dir / length;
}

int AvatarWindowPickingBase::NearestVertex(float u, float v)
{
    // 1 - u - v carries the rounding of both: within it the weights tie,
    // and a tie goes to the later corner.
    const float w0 = 1.0f - u - v;
    const bool aboveU = w0 > u + kWeightTie, aboveV = w0 > v + kWeightTie;
    if (aboveU && aboveV) return 0;
    if (aboveU) return 2;
    return u > v ? 1 : 2;
}

// A print counts as hit both by the id of its render shape and by the id of any mesh in it, since
// either may be the name in a selection record.
bool AvatarWindowPickingBase::IsPrintTextureShape(int id)
{
    ClothController* cloth = SessionCloth();
    if (!cloth || id <= 0) return false;
    for (Pattern* p : cloth->patterns) {
        if (!p || !p->printTextures) continue;
        for (PrintTexture* print : *p->printTextures) {
            MatShape* render = print ? print->GetRenderShape() : nullptr;
            if (!render) continue;
            if (render->id == id) return true;
            for (MatMesh* m : render->meshes)
                if (m && m->id == id) return true;
        }
    }
    return false;
}

// Each flag bit adds one kind to the pass. The order has an effect: ChooseHit keeps the first
// record at equal depth, so a kind drawn earlier wins a tie.
void AvatarWindowPickingBase::DrawKinds(int flags, int x, int y)
{
    ClothController* cloth = SessionCloth();
    ViewSession* session = Session();
    Transformer3D* avatar = AvatarActions::ShownAvatarRoot();
    const bool clothShown = cloth && cloth->HasRenderShapes();
    // Cloth and pins are drawn only if the cloth has render shapes, while tacks and base polylines
    // need just the cloth.
    if ((flags & PickCloth) && clothShown && cloth->renderNode) cloth->renderNode->DrawForPicking(false);
    if ((flags & PickAvatar) && avatar) avatar->DrawForPicking(false);
    if ((flags & PickBoundingVolumes) && session) session->DrawBoundingVolumes();
    if ((flags & PickArrangementPoints) && session) session->DrawArrangementPoints();
    if (flags & PickWindAndLights) {
        if (session) session->DrawWindForPicking();
        // Only lights that are direct children of the scene root are reached.
        Transformer* root = ownerScene ? ownerScene->root : nullptr;
        if (root)
            for (Transformer* child : root->children)
                if (child && child->kind == KindLight) child->DrawForPicking(false);
    }
    if (flags & PickGizmo) DrawGizmoForPicking(x, y);
    // The 12 is the value of kPrintEditMode in AvatarWindowPickingAction.cpp, where the constant
    // is local; the two have to stay equal.
    if ((flags & PickTextureManipulator) &&
        (Drawing().actionMode3D == AvatarActions::kTextureEditMode || Drawing().actionMode3D == 12))
        DrawTextureManipulatorForPicking(x, y);
    if ((flags & PickPins) && clothShown) cloth->DrawPins(&cloth->patterns);
    if ((flags & PickTacksAndBastings) && cloth) {
        // The old value is put back instead of false, so a caller that had already set the flag
        // keeps it.
        const bool before = cloth->pickingDraw;
        cloth->pickingDraw = true;
        cloth->DrawTacksAndButtons();
        cloth->pickingDraw = before;
    }
    if ((flags & PickAvatarNodes) && avatar && session) {
        session->CollectAvatarNodeIds(avatarNodeIds);
        for (int id : avatarNodeIds) {
            auto* node = dynamic_cast<Transformer3D*>(FindElementById(unsigned(id)));
            // An id that no longer leads to a node is reported and skipped; the other nodes are
            // still drawn.
            if (!node) {
                stAssert(false, "AvatarWindowPickingBase", 557);
                continue;
            }
            node->DrawForPicking(false);
        }
    }
    if ((flags & PickObjectMap) && session) {
        const int count = session->ObjectMapCount();
        for (int n = 0; n < count; ++n)
            if (Element* e = FindElementById(unsigned(session->ObjectMapEntryAt(n))))
                if (auto* node = dynamic_cast<Transformer3D*>(e)) node->DrawForPicking(false);
    }
    if ((flags & PickBasePolylines) && cloth) cloth->DrawBasePolylines();
}

// Returns the hit count with the records left in selectionBuffer, or -1 without a camera. x and y
// are window coordinates with y growing upwards, so PickElement flips y before it calls this.
int AvatarWindowPickingBase::RenderForPicking(int x, int y, int flags, const float region[2],
                                              Camera* camera)
{
    if (!camera) return -1;
    camera->BeginSelectionPick(x, y, int(region[0]), int(region[1]), selectionBuffer);
    BeginDrawingForSelection(cullPicks);
    DrawKinds(flags, x, y);
    return EndSelectionPick();
}

// Normally the record with the smallest depth wins. Two cases go before depth: a marked node of an
// X-ray avatar, and in the texture edit mode the first record that belongs to a print texture. The
// result is a name, or -1 if there is nothing to choose.
int AvatarWindowPickingBase::ChooseHit(int count, const uint32_t* buffer)
{
    if (count < 0 || !buffer) return -1;
    int chosen = -1;
    uint32_t best = 0;
    bool have = false;
    // The X-ray avatar wins over what lies in front of it, unless the
    // cursor is on a tool handle.
    Transformer3D* avatar = AvatarActions::ShownAvatarRoot();
    ViewSession* session = Session();
    if (avatar && session && session->SceneAvatar().IsXRay()) {
        bool handle = false;
        ForEachRecord(count, buffer, [&](uint32_t depth, uint32_t name) {
            if (handle) return;
            // A handle anywhere among the records cancels the avatar's priority, whatever its
            // depth, and the choice falls to the second walk.
            if (IsHandleName(name)) {
                handle = true;
                return;
            }
            auto* node = dynamic_cast<Transformer3D*>(FindElementById(name));
            // Only nodes with showMarker set take part, so cloth and other hits are passed over
            // here even when they are nearer.
            if (!node || !node->showMarker) return;
            if (!have || depth < best) {
                best = depth;
                chosen = int(name);
                have = true;
            }
        });
        if (!handle && have) return chosen;
    }
    const bool printMode = Drawing().actionMode3D == AvatarActions::kTextureEditMode;
    bool printFound = false;
    ForEachRecord(count, buffer, [&](uint32_t depth, uint32_t name) {
        if (printFound) return;
        // The print lies on the cloth, so depth alone could not pick it dependably; the first
        // print record therefore ends the search.
        if (printMode && IsPrintTextureShape(int(name))) {
            chosen = int(name);
            printFound = true;
            return;
        }
        if (!have || depth < best) {
            best = depth;
            chosen = int(name);
            have = true;
        }
    });
    return chosen;
}

// The pick has three stages: the selection pass gives a name, the name is turned into an element,
// and that element may be exchanged for a more specific one, a pattern for the pin at the hit
// vertex or a piping pattern for its editor entry.
Element* AvatarWindowPickingBase::PickElement(const Vector2& pos, int flags, const float region[2],
                                              Camera* camera)
{
    if (!camera) return nullptr;
    const int x = int(pos.x);
    // Widget y grows downwards and window y upwards: in a viewport 600 high, a cursor at y = 150
    // becomes 450. EyeRay below still takes the unflipped pos.
    const int y = camera->viewport[3] - int(pos.y);
    const int count = RenderForPicking(x, y, flags, region, camera);
    if (count <= 0) return nullptr;
    const int name = ChooseHit(count, selectionBuffer);
    if (name < 0) return nullptr;
    Element* result = FindElementById(unsigned(name));
    // Names that belong to no element are left to ResolveHandleName, which a derived tool
    // overrides for its handles.
    if (!result) result = ResolveHandleName(name, x, y);
    if (auto* pattern = dynamic_cast<Pattern*>(result)) {
        Vector3 eye, dir, hit;
        EyeRay(*camera, pos, eye, dir);
        // The pass only tells which pattern was hit. The ray finds the triangle, and hit.x and
        // hit.y carry the weights of its corners 1 and 2.
        const int t = pattern->IntersectRay(eye, dir, &hit);
        const int32_t* corners = t >= 0 ? pattern->GetTriangleIndices() : nullptr;
        if (corners && uint32_t(t) < pattern->GetTriangleCount()) {
            // Triangles are stored as three consecutive indices: for t = 4 and nearest corner 2
            // the vertex is read from entry 14.
            const int vertex = corners[3 * t + NearestVertex(hit.x, hit.y)];
            if (Pin* pin = pattern->FindPinAtVertex(vertex)) return pin;
        }
    }
    if (auto* piping = dynamic_cast<PipingPattern*>(result)) {
        PatternEditor* editor = DocumentEditorOfStore();
        if (!editor) {
            stAssert(false, "AvatarWindowPickingBase", 273);
            return nullptr;
        }
        // A piping pattern whose piping build failed has no entry: nothing
        // is picked.
        return FindEntryForObject(*editor, piping);
    }
    return result;
}

// The picked id comes first; if it is 0 or its element is gone, the first element of the
// document's selection is used. Null therefore means that neither exists.
Element* AvatarWindowPickingBase::GetPickedElement()
{
    if (Element* e = pickedId != 0 ? FindElementById(unsigned(pickedId)) : nullptr) return e;
    GarmentStore* store = DocumentStore();
    if (!store) return nullptr;
    selection.clear();
    store->CollectSelection(selection);
    Element* first = selection.empty() ? nullptr : selection.front().GetElement();
    selection.clear();
    // The snapshot's element is returned only if its id still leads to the same object, which
    // rules out one that is no longer registered.
    return first && FindElementById(unsigned(first->id)) == first ? first : nullptr;
}

// The centre is the exact surface point for a picked pattern, the vertex for a pin, and otherwise
// the mean position of the selected items. It is zeroed first, so each early return that sets
// nothing leaves it at the origin. A null e means the current pick.
void AvatarWindowPickingBase::UpdatePickCenter(Element* e)
{
    pickCenter = Vector3();
    if (Drawing().actionMode3D == AvatarActions::kTextureEditMode) return;
    if (!e) e = GetPickedElement();
    if (ClothController* cloth = SessionCloth()) {
        if (dynamic_cast<Pattern*>(e) && cloth->pickedPattern >= 0 && cloth->pickedTriangle >= 0) {
            Vector3 point;
            if (!cloth->GetPickedSurfacePoint(&point)) {
                stAssert(false, "AvatarWindowPickingBase", 682);
                return;
            }
            SetPickCenter(point);
            return;
        }
        Vector3 point;
        if (PinVertexPosition(e, point)) {
            SetPickCenter(point);
            return;
        }
        // A pin whose vertex can't be found ends here and does not fall through to the mean of the
        // selection.
        if (dynamic_cast<Pin*>(e)) return;
    }
    if (!e) return;
    // Two items at x = 1 and x = 3 give a centre at x = 2. The empty test above the sum guards the
    // division.
    selectedItems.clear();
    e->CollectSelected3D(selectedItems);
    if (selectedItems.empty()) return;
    Vector3 sum;
    for (Element* item : selectedItems) sum = sum + item->GetPosition();
    pickCenter = sum / float(selectedItems.size());
    selectedItems.clear();
}

Pattern* AvatarWindowPickingBase::PickPatternSurface(const Vector2& pos, int* face,
                                                     Vector3* weights, Camera* camera)
{
    const float region[2] = {kPickRegion, kPickRegion};
    // The avatar is drawn along with the cloth so that it hides patterns behind it: if the body is
    // nearer, the cast fails and null is returned.
    auto* pattern = dynamic_cast<Pattern*>(PickElement(pos, PickCloth | PickAvatar, region, camera));
    if (!pattern) return nullptr;
    Vector3 eye, dir, uvt;
    // camera can be dereferenced here, because PickElement returns null without one and the method
    // has then already left.
    EyeRay(*camera, pos, eye, dir);
    const int t = FabricShape2D::IntersectRayUV(pattern, eye, dir, uvt);
    if (t < 0) return nullptr;
    if (face) *face = t;
    // The weights follow the corner order and add up to 1: uvt of 0.2 and 0.3 gives 0.5, 0.2, 0.3.
    if (weights) *weights = Vector3(1.0f - uvt.x - uvt.y, uvt.x, uvt.y);
    return pattern;
}

// Returns the index of the collider that was hit, or -1. The selection pass only confirms that the
// avatar is under the cursor; the triangle and weights come from the cloth's colliders, so nothing
// is found without a cloth.
int AvatarWindowPickingBase::PickAvatarSurface(const Vector2& pos, int* face, Vector3* weights,
                                               Camera* camera)
{
    const float region[2] = {kPickRegion, kPickRegion};
    ClothController* cloth = SessionCloth();
    if (!PickElement(pos, PickAvatar, region, camera) || !cloth) return -1;
    Vector3 eye, dir;
    EyeRay(*camera, pos, eye, dir);
    int32_t triangle = -1;
    Vector3 barycentric;
    const uint32_t body = cloth->PickCollider(eye, dir, triangle, barycentric);
    // UINT32_MAX is the no-hit value and has to be caught before the cast to int.
    if (body == UINT32_MAX) return -1;
    if (face) *face = triangle;
    if (weights) *weights = barycentric;
    return int(body);
}

// Looks for a cloth vertex near the cursor and keeps the answer in hoverFlag, which PickAndSelect
// reads. The return value says only that the test ran: it is true without a hit and false without
// a cloth or camera.
bool AvatarWindowPickingBase::HoverClothVertex(const Vector2& pos, Camera* camera)
{
    ClothController* cloth = SessionCloth();
    if (!cloth || !camera) {
        hoverFlag = false;
        return false;
    }
    camera->BeginSelectionPick(int(pos.x), int(pos.y), int(kPickRegion), int(kPickRegion),
                               selectionBuffer);
    // Picking needs filled triangles and depth testing whatever the display mode has set,
    // wireframe included; the saved state comes back right after the drawing.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    BeginDrawingForSelection(cullPicks);
    cloth->DrawClothForPicking(true);
    glPopAttrib();
    const int hits = EndSelectionPick();
    int name = -1;
    bool have = false;
    uint32_t best = 0;
    ForEachRecord(hits, selectionBuffer, [&](uint32_t depth, uint32_t n) {
        if (!have || depth < best) {
            best = depth;
            name = int(n);
            have = true;
        }
    });
    // The flags of all patterns are cleared before one may be set, so at most one pattern is
    // marked and a mark left from the last move goes away.
    for (Pattern* p : cloth->patterns)
        if (p) p->hoverFlag = 0;
    auto* pattern = name >= 0 ? dynamic_cast<Pattern*>(FindElementById(unsigned(name))) : nullptr;
    if (pattern && pattern->active) {
        // The window point back to the widget's y for the eye ray.
        const Vector2 widget(pos.x, float(camera->viewport[3]) - pos.y);
        Vector3 eye, dir, hit;
        EyeRay(*camera, widget, eye, dir);
        const int t = pattern->IntersectRay(eye, dir, &hit);
        const int32_t* corners = t >= 0 ? pattern->GetTriangleIndices() : nullptr;
        if (corners && uint32_t(t) < pattern->GetTriangleCount()) {
            const int vertex = corners[3 * t + NearestVertex(hit.x, hit.y)];
            // Stored before the distance test, so hoveredVertex can name a vertex too far from the
            // cursor to set hoverFlag.
            pattern->hoveredVertex = vertex;
            Vector3 at;
            if (vertex >= 0 && pattern->Mesh3D::vertices &&
                uint32_t(vertex) < pattern->Mesh3D::vertexCount) {
                at = pattern->Mesh3D::vertices[size_t(vertex)];
                const Vector2 w = camera->WorldToWindow(at);
                if ((w - pos).Length() < kPickHoverPixels) {
                    Pin* pin = pattern->FindPinAtVertex(vertex);
                    // A vertex held by an attached pin is found but not offered: the flags stay
                    // off, while a pin that is not attached leaves it available.
                    const bool locked =
                        pattern->IsVertexPinned(uint32_t(vertex)) && pin && pin->attached;
                    hoverFlag = !locked;
                    pattern->hoverFlag = hoverFlag ? 1 : 0;
                    return true;
                }
            }
        }
    }
    // Reached when nothing usable was under the cursor, or when the nearest vertex was too far
    // away; the flag from an earlier call must not survive.
    hoverFlag = false;
    return true;
}

} // namespace Sartorine
