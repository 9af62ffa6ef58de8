/*
 * Builds, copies and destroys a pattern piece and draws its grain arrow and notch ticks. Where a
 * constructor makes an outline, it does so before InitDefaults, which resets the rest of the
 * piece; the copy constructor takes over the source's values after that, because the reset would
 * wipe them. CopyMeshesFrom supplies the fabric, the 2D mesh and the 3D positions of such a copy.
 * Shapes and pins sit in a current list and an owning list that share the same pointers, so an
 * element must be deleted through one of them only. Pin groups draw their serials from the shared
 * PinGroupCounter.
 */
#include "pattern/pieces/Pattern.h"

#include "core/Failure.h"
#include "document/Library.h"
#include "graphics/Shape.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PrintTexture.h"
#include "scene/Camera.h"

#include <algorithm>
#include <memory>

namespace Sartorine {

Pattern::Pattern() { InitDefaults(); }

Pattern::Pattern(const std::vector<Vector2>& points)
{
    InitFromPointsStraight(points, nullptr, true, false, true);
    InitDefaults();
}

Pattern::Pattern(const std::vector<Vector2>& points, const std::vector<int>& pointKinds,
                 Shape2D* frameShape)
{
    InitFromPoints(points, pointKinds, frameShape, true, false, true);
    InitDefaults();
}

Pattern::Pattern(Shape2D& shape, const Vector2& shift, bool linked)
{
    Shape2D::CopyFrom(shape, false, shift, nullptr, linked);
    InitDefaults();
}

Pattern::Pattern(const std::vector<Vector2>& points, const std::vector<int>& pointKinds,
                 const std::vector<ElementIdentity>& lineIdentities,
                 const std::vector<ElementIdentity>& mirrorLineIdentities)
{
    // Outline lines keep no mirror identity yet; the importer's mirrored
    // instances are matched through their own identities.
    (void)mirrorLineIdentities;
    InitFromOutlineRecords(points, pointKinds, nullptr, true, false, lineIdentities, false);
    InitDefaults();
}

Pattern::Pattern(const Vector2& centre, float width, float height, int noOutline)
{
    // The corners run from the minimum corner along y first: centre (10, 20), width 4 and height 6
    // give (8, 17), (8, 23), (12, 23), (12, 17). Any nonzero noOutline skips this and leaves only
    // the defaults.
    if (!noOutline) {
        const float hw = width / 2.0f, hh = height / 2.0f;
        InitFromPoints({{centre.x - hw, centre.y - hh},
                        {centre.x - hw, centre.y + hh},
                        {centre.x + hw, centre.y + hh},
                        {centre.x + hw, centre.y - hh}},
                       {0, 0, 0, 0}, nullptr, true, false, false);
    }
    InitDefaults();
}

Pattern::Pattern(Pattern& source, bool mirror, const Vector2& shift, bool copyMeshes,
                 bool offsetAlongNormals, bool linked, int firstFlag)
    : FabricShape2D(firstFlag, 0, 0)
{
    Shape2D::CopyFrom(source, mirror, shift, nullptr, linked);
    // Must come before the copying below: it renames the piece, resets both thickness and particle
    // distance, and sets the 2D vertex count to 0, so a later call would lose the copied name and
    // mesh.
    InitDefaults();
    name = source.name;
    if (linked) LinkedSourceId = source.id;
    static_cast<PatternDynamicsProperties&>(*this) = source.GetDynamicsProperties();
    renderingThickness = source.renderingThickness;
    particleDistance = source.particleDistance;
    CopyMeshesFrom(source, mirror, shift, copyMeshes, offsetAlongNormals, simulationThickness);

    if (Fabric* from = source.fabric) {
        if (!from->GetMaterial(0)) ST_ASSERT(false);
        // Face 0 is always taken, faces 1 and 2 only when the fabric does not report them the same
        // as the front. The sizes come from the fabric, not from the source pattern.
        const bool faces[3] = {true, !from->IsBackSameAsFront(), !from->IsSideSameAsFront()};
        for (int face = 0; face < 3; ++face)
            if (faces[face]) SetFaceTextureSize(face, from->GetFaceTextureSize(face));
    }
    textureOffset = source.textureOffset;
    grainAngle = ReduceGrainAngle(source.grainAngle);

    for (DummyShape2D* dummy : source.dummyShapes)
        if (dummy) dummyShapes.push_back(new DummyShape2D(*dummy, this, Vector2()));
    // Both lists now hold the same pointers, but only this one is marked as owning; the inner
    // shapes, texture shapes and pins below follow the same scheme.
    ownedDummyShapes.elements = dummyShapes.elements;
    ownedDummyShapes.ownsElements = true;

    // The source's children, not its lists, decide what is copied, so a shape that has left the
    // tree is left behind. Null children and kinds other than the three tested are skipped, and
    // the new lists follow the order of the children.
    for (auto* child : source.children) {
        auto* shape = dynamic_cast<Shape2D*>(child);
        Shape2D* copy = nullptr;
        if (!shape) continue;
        if (shape->kind == KindShape2D) {
            copy = new Shape2D;
            copy->CopyFrom(*shape, false, Vector2(), nullptr, linked);
            innerShapes.push_back(copy);
        } else if (auto* textured = dynamic_cast<TextureShape*>(shape); textured && shape->kind == KindTextureShape) {
            auto* texturedCopy = new TextureShape(*textured);
            textureShapes.push_back(texturedCopy);
            copy = texturedCopy;
        } else if (auto* print = dynamic_cast<PrintTexture*>(shape); print && shape->kind == KindPrintTexture) {
            auto* printCopy = new PrintTexture(*print);
            printTextures->push_back(printCopy);
            copy = printCopy;
        } else {
            continue;
        }
        AddChild(copy);
        copy->owner = this;
        copy->UpdateAll();
    }
    ownedInnerShapes.elements = innerShapes.elements;
    ownedInnerShapes.ownsElements = true;
    ownedTextureShapes.elements = textureShapes.elements;
    ownedTextureShapes.ownsElements = true;

    pins.Clear(false);
    uint32_t lowest = 0xffffffffu, highest = 0;
    for (Pin* pin : source.pins) {
        if (!pin) continue;
        pins.push_back(new Pin(pin->lineParameter, pin->position, pin->vertex, pin->groupSerial, id));
        lowest = std::min(lowest, uint32_t(pin->groupSerial));
        highest = std::max(highest, uint32_t(pin->groupSerial));
    }
    // Fresh pin sets above the counter, in 32-bit unsigned arithmetic.
    const uint32_t base = uint32_t(PinGroupCounter) - lowest;
    // Shifting every serial by one amount keeps pins of a group together. With the counter at 10
    // and free pins in groups 4, 4 and 6, base is 10 - 4 = 6, the copies get 11, 11 and 13, and
    // the counter ends at 14.
    for (Pin* pin : pins) pin->groupSerial = int32_t(base + uint32_t(pin->groupSerial) + 1u);
    // Pins on the outline lines move by the same base, so a group shared by free pins and line
    // pins remains one group.
    for (Line* line : Lines) {
        if (!line) continue;
        for (Pin* pin : line->pins) {
            if (!pin) continue;
            pin->groupSerial = int32_t(base + uint32_t(pin->groupSerial) + 1u);
            pin->patternId = id;
        }
    }
    PinGroupCounter = int32_t(base + highest + 2u);
    ownedPins.elements = pins.elements;
    ownedPins.ownsElements = true;

    // Assigns only the Element part of the grain line; its own fields follow one by one, so a
    // field added to GrainLine is not copied until it is listed here.
    static_cast<Element&>(grainLine) = source.grainLine;
    grainLine.visible = source.grainLine.visible;
    grainLine.length = source.grainLine.length;
    grainLine.tipA = source.grainLine.tipA;
    grainLine.tipB = source.grainLine.tipB;
    grainLine.wingA = source.grainLine.wingA;
    grainLine.wingB = source.grainLine.wingB;
    grainLine.center = source.grainLine.center;
    grainLine.mirrored = source.grainLine.mirrored;
    // Sized to the copied mesh, nothing held; the pins are in place by now.
    ResetVertexFlags(true);
}

Pattern::~Pattern()
{
    // The inner shapes are children too: they leave the tree before they go.
    for (Shape2D* shape : ownedInnerShapes)
        if (shape && shape->parent == this) RemoveChild(shape);
    if (printTextures)
        for (PrintTexture* print : *printTextures)
            if (print && print->parent == this) RemoveChild(print);
    // Current texture shapes that no copy or load gave are those of applied
    // editor steps: the pattern deletes them with its own.
    for (TextureShape* shape : textureShapes) {
        if (!shape) continue;
        if (shape->parent == this) RemoveChild(shape);
        // A shape that the owning list also holds is left to that list, since deleting it here as
        // well would free it twice.
        if (!ownedTextureShapes.ownsElements || !ownedTextureShapes.Contains(shape)) delete shape;
    }
    // Some of these pointers may be dangling by now, so the list is emptied without touching what
    // they point to.
    textureShapes.elements.clear();
    for (TextureShape* shape : ownedTextureShapes)
        if (shape && shape->parent == this) RemoveChild(shape);
    ownedTextureShapes.Clear(false);
    ownedInnerShapes.Clear(false);
    ownedDummyShapes.Clear(false);
    ownedPins.Clear(false);
}

// The fabric is taken over even without copyMeshes. The 3D positions are then placed in one of
// three ways: pushed out along the source's normals, which takes precedence over mirror and
// ignores shift, moved by shift, or mirrored and moved.
void Pattern::CopyMeshesFrom(Pattern& source, bool mirror, const Vector2& shift, bool copyMeshes,
                             bool offsetAlongNormals, float normalOffset)
{
    if (source.fabric) SetFabric(source.fabric);
    if (copyMeshes) Mesh2D::CopyFrom(source, shift, mirror);
    UpdateTextureCoordinates();
    if (!copyMeshes) return;
    const uint32_t count = HeldVertexCount();
    // Without vertices here or 3D positions in the source, the present 3D positions stay as they
    // are.
    if (count == 0 || !source.Mesh3D::vertices) return;

    const Vector3* from = source.Mesh3D::vertices.get();
    const uint32_t held = source.Mesh3D::vertexCount;
    // The trailing parentheses zero the array: if the source holds fewer 3D positions than count,
    // the remaining vertices lie at the origin.
    std::unique_ptr<Vector3[]> copied(new Vector3[count]());
    const Vector3 planeShift(shift.x, shift.y, 0.0f);
    if (offsetAlongNormals) {
        std::vector<Vector3> normals;
        source.ComputeVertexNormals(normals);
        for (uint32_t i = 0; i < count && i < held; ++i) copied[i] = from[i] + normals[i] * normalOffset;
    } else if (!mirror) {
        for (uint32_t i = 0; i < count && i < held; ++i) copied[i] = from[i] + planeShift;
    } else {
        // Summed in double so that the centroid of a large mesh does not suffer from float
        // rounding.
        double sum[3] = {0.0, 0.0, 0.0};
        for (uint32_t i = 0; i < held; ++i) {
            sum[0] += from[i].x;
            sum[1] += from[i].y;
            sum[2] += from[i].z;
        }
        const Vector3 c = held ? Vector3(float(sum[0] / held), float(sum[1] / held), float(sum[2] / held))
                               : Vector3();
        for (uint32_t i = 0; i < count && i < held; ++i) {
            const Vector3& p = from[i];
            // Reflects x about the centroid, then shifts: with c.x = 100, p.x = 130 and shift.x =
            // 50 the result is 100 + 50 - 30 = 120. Depth is unchanged.
            copied[i] = c + planeShift + Vector3(-(p.x - c.x), p.y - c.y, p.z - c.z);
        }
    }
    Mesh3D::vertices = std::move(copied);
    Mesh3D::vertexCount = count;
    InvalidateRayIndex();
}

// Leaves the outline alone, as the constructors have already built it.
void Pattern::InitDefaults()
{
    kind = KindPattern;
    name = QStringLiteral("Pattern2D_%1").arg(id);
    // A list that already exists is kept, together with its prints.
    if (!printTextures) printTextures = std::make_unique<PrintTextureList>(true);
    renderingThickness = 1.0f;
    particleDistance = gLibrary.particleDistance;
    clothController = nullptr;
    Mesh2D::vertexCount = 0;
    legacyParticleTable.clear();
    draped = 0;
    firstMeshing = 1;
    shownIn3D = 1;
    placement = Matrix4();
    pickedFace = -1;
    ResetColor();
    firstJoinTable.assign(Mesh3D::GetVertexCount(), {});
    vertexTriangles.clear();
    renderRefreshed = 0;
    vertexFlagsA.clear();
    vertexFlagsB.clear();
    pinnedMarks.clear();
    selectedParticles.clear();
    strengthened = 0;
    hoverFlag = 0;
    hoveredVertex = -1;
    annotation.clear();
    category.clear();
    quantity = 1;
    buttons.clear();
}

SymmetricElement* Pattern::GetTwin()
{
    // The cast gives null both when no element has the twin id and when the element found is not a
    // pattern.
    return dynamic_cast<Pattern*>(FindElementById(static_cast<unsigned>(twinId)));
}

void Pattern::DrawGrainLine(int toolMode)
{
    UpdateBoundingBox(true);
    // Without an outline the box is inverted and the arrow would be infinite.
    if (Box.IsEmpty()) return;
    // The arrow spans the box height, whatever the grain angle: a box from y = -150 to 250 gives a
    // length of 400.
    grainLine.length = Box.Max.y - Box.Min.y;
    grainLine.center = Box.Centre();
    grainLine.UpdateArrow(GetWorldRotation() + grainAngle);
    grainLine.Draw(IsSelected(), toolMode);
}

void Pattern::DrawNotchMarks(const Camera& camera)
{
    // Scaling by the camera's half-pixel size keeps the ticks equally long on screen at any zoom;
    // at 0.25 units per half-pixel each side is 5 units long.
    const float halfLength = 20.0f * camera.GetHalfPixelSize();
    for (Line* line : Lines)
        if (line)
            for (const AttachedParameter& a : line->attachedParameters) a.Draw(halfLength);
}

} // namespace Sartorine
