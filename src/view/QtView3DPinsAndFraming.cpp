// The 3D scene's pin commands, which hand the garment's selection to the
// cloth controller's pin steps, and its framing commands, which glide the
// camera so that a bounding sphere fills the view.
#include "view/QtView3D.h"

#include "cloth/ClothController.h"
#include "core/Element.h"
#include "core/Failure.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "sewing/Pin.h"
#include "view/ToolFactory.h"
#include "view/ViewSession.h"

#include <algorithm>
#include <set>

namespace Sartorine {

namespace {

constexpr float kShortAxis = 0.00001f;
constexpr float kNearPlaneMargin = 10.0f;

// The distance at which a sphere of the radius spans the view's smaller half
// extent; never so near that the near plane cuts into the sphere.
float FramingDistance(const Camera& camera, float radius)
{
    const float n = camera.nearDistance;
    const float half = std::min(camera.halfWidth, camera.halfHeight);
    float d = half > 0.0f ? n * radius / half : 0.0f;
    if (n + radius > d) d = n + radius + kNearPlaneMargin;
    return d;
}

// The centre of the elements and the radius of a sphere about it holding
// each element's own sphere.
void BoundingSphere(const std::vector<Element*>& elements, Vector3& centre, float& radius)
{
    Vector3 sum;
    for (Element* e : elements) sum += e->GetPosition();
    centre = sum / float(elements.size());
    radius = 0.0f;
    for (Element* e : elements)
        radius = std::max(radius, e->GetBoundingRadius() + (e->GetPosition() - centre).Length());
}

} // namespace

void QtView3D::OnCreatePin()
{
    ClothController* cloth = SessionCloth();
    if (!cloth) return;
    std::set<ClothController::VertexPair> keys;
    cloth->CollectSelectedVertices(keys);
    // The new pins come selected: nothing of the old selection stays with them.
    cloth->ClearClothSelection();
    cloth->CreatePinsForSelection(keys);
    RequestRedraw(false);
    Redraw2D();
}

void QtView3D::OnRemovePin()
{
    ClothController* cloth = SessionCloth();
    if (!cloth) return;
    // Patterns added or deleted since the last refresh move the others.
    cloth->patterns.UpdateIndices();
    std::vector<Pin*> pins;
    cloth->CollectSelectedPins(pins);
    std::set<ClothController::VertexPair> keys;
    for (Pin* pin : pins) {
        if (!pin || pin->kind != KindPin) {
            stAssert(false, "QtView3D", 11000);
            continue;
        }
        auto* pattern = dynamic_cast<Pattern*>(FindElementById(unsigned(pin->patternId)));
        if (!pattern) {
            stAssert(false, "QtView3D", 11001);
            continue;
        }
        keys.insert({pattern->listIndex, uint32_t(pin->vertex)});
    }
    if (!keys.empty()) cloth->RemovePinsOfSelection(keys);
    if (currentAction) currentAction->ShowGizmo(false);
    RequestRedraw(false);
    Redraw2D();
}

void QtView3D::OnZoomToSelected()
{
    int id = 0;
    ToolFactory* factory = GetToolFactory();
    Element* picked = nullptr;
    if (currentAction && factory && factory->PickedId(currentAction, id) && id != 0)
        picked = FindElementById(unsigned(id));
    std::vector<Element*> elements;
    if (picked) picked->CollectSelected3D(elements);
    if (!elements.empty()) {
        ZoomToElements(elements);
        return;
    }
    // The view stays; the user is told what the zoom needs.
    if (camera) camera->targetPoint = Vector3();
    ShowMessageBox(tr("Select something in the 3D window first."));
}

void QtView3D::ZoomToElements(const std::vector<Element*>& elements)
{
    if (elements.empty() || !camera) return;
    Vector3 centre;
    float radius = 0.0f;
    BoundingSphere(elements, centre, radius);
    Vector3 facing;
    for (Element* e : elements) facing += e->GetNormal();
    if (facing.Length() < kShortAxis)
        facing = Vector3(1, 0, 0);
    else
        NormalizeVec3(facing);
    camera->targetPoint = centre;
    const Vector3 eye = centre + facing * FramingDistance(*camera, radius);
    camera->StartTransition(MakeLookAtMatrix(eye, centre, Vector3(0, 1, 0)));
    RequestRedraw(false);
}

void QtView3D::OnPatternFit3DScreen()
{
    if (!camera) return;
    ClothController* cloth = SessionCloth();
    std::vector<Element*> patterns;
    if (cloth)
        for (Pattern* p : cloth->patterns)
            if (p) patterns.push_back(p);
    if (patterns.empty()) {
        camera->targetPoint = Vector3();
        return;
    }
    Vector3 centre;
    float radius = 0.0f;
    BoundingSphere(patterns, centre, radius);
    camera->targetPoint = centre;
    // The back axis is the view matrix's third row: the direction stays.
    const Matrix4& view = camera->localMatrix;
    Vector3 back(view(2, 0), view(2, 1), view(2, 2));
    if (back.Length() < kShortAxis)
        back = Vector3(-1, 0, 0);
    else
        NormalizeVec3(back);
    const Vector3 eye = centre + back * FramingDistance(*camera, radius);
    camera->StartTransition(MakeLookAtMatrix(eye, centre, Vector3(0, 1, 0)));
    RequestRedraw(false);
}

} // namespace Sartorine
