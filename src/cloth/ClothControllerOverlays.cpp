// Render shapes of what lies on the cloth: prints, thick-line regions and
// stitch shapes. Each overlay mesh's vertices are bound to its pattern's 3D
// mesh by barycentric weights; in the thick display mode a both-sided
// overlay gets a second, reversed copy and a back-only one is reversed.
#include "cloth/ClothController.h"

#include "core/Failure.h"
#include "core/SmallHelpers.h"
#include "graphics/ClothShape.h"
#include "graphics/MatShape.h"
#include "graphics/ResourceLibrary.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/seams/ThickRegion.h"
#include "scene/Transformer3D.h"
#include "sewing/SeamLinePair.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/SeamLineStitchShape2DPair.h"

namespace Sartorine {

// Places each vertex of the overlay at the weighted sum of its three host corners on the pattern's
// 3D mesh, then builds a shape from one or two copies of the result. The pattern is found by its
// place in patterns. An index outside the list is accepted, but then there are no host positions
// and the vertices stay at the origin.
ClothShape* ClothController::BuildOverlayClothShape(Mesh2D& mesh, int side, int patternIndex)
{
    // Just two values matter below: 3 asks for a second, reversed copy and 5 for a single reversed
    // one. Any other value gives one copy in the mesh's own winding.
    const int kind = CombineFlagAndTypeIndex(displayMode != 0, side);
    const uint32_t n = mesh.vertexCount, t = mesh.triangleCount;
    const bool twice = kind == 3;
    const uint32_t count = twice ? 2 * n : n;
    const Pattern* pattern = patternIndex >= 0 && size_t(patternIndex) < patterns.size()
                                 ? patterns[size_t(patternIndex)]
                                 : nullptr;
    const Vector3* P = pattern ? pattern->Mesh3D::vertices.get() : nullptr;
    const uint32_t limit = pattern ? pattern->Mesh3D::vertexCount : 0;

    std::vector<float> positions(3 * size_t(count), 0.0f), coordinates(2 * size_t(count), 0.0f);
    std::vector<VertexBinding> bindings(count);
    // The binding, position and texture coordinate are worked out once per vertex and written to
    // each copy, so both copies coincide and follow the same host corners.
    for (uint32_t j = 0; j < n; ++j) {
        VertexBinding b;
        Vector3 x(0.0f, 0.0f, 0.0f);
        if (j < mesh.bindings.size()) {
            const MeshBinding& m = mesh.bindings[j];
            b.word0 = uint32_t(m.hostVertex);
            b.word1 = uint32_t(m.spare);
            for (int c = 0; c < 3; ++c) {
                b.corners[c] = int32_t(m.hostCorners[c]);
                b.weights[c] = m.weights[c];
                // Host corners at (0,0,0), (10,0,0) and (0,10,0) with weights 0.5, 0.25 and 0.25
                // give (2.5, 2.5, 0). A corner past the end of the pattern's mesh adds nothing,
                // and the other weights are not rescaled.
                if (P && m.hostCorners[c] < limit) x = x + P[m.hostCorners[c]] * m.weights[c];
            }
        }
        const Vector2 uv = j < mesh.textureCoordinates.size() ? mesh.textureCoordinates[j] : Vector2(0.0f, 0.0f);
        for (uint32_t copy = 0; copy < (twice ? 2u : 1u); ++copy) {
            // The second copy starts at row n: with n = 4, vertex 1 fills rows 1 and 5. The offset
            // given to append for the reversed triangles relies on this layout.
            const size_t r = size_t(j) + copy * size_t(n);
            positions[3 * r] = x.x;
            positions[3 * r + 1] = x.y;
            positions[3 * r + 2] = x.z;
            coordinates[2 * r] = uv.x;
            coordinates[2 * r + 1] = uv.y;
            bindings[r] = b;
        }
    }
    // The triangle count is capped by the whole triples present in the list, so append cannot read
    // past its end.
    const uint32_t stored = std::min<uint32_t>(t, uint32_t(mesh.triangles.size() / 3));
    std::vector<uint32_t> indices;
    indices.reserve(3 * size_t(stored) * (twice ? 2 : 1));
    auto append = [&](bool reversed, uint32_t offset) {
        for (uint32_t i = 0; i < stored; ++i) {
            const uint32_t* c = &mesh.triangles[3 * size_t(i)];
            // Swapping the last two corners turns the triangle round. With n = 4, triangle (0, 1,
            // 2) becomes (4, 6, 5) in the second copy.
            if (reversed) indices.insert(indices.end(), {c[0] + offset, c[2] + offset, c[1] + offset});
            else indices.insert(indices.end(), {c[0] + offset, c[1] + offset, c[2] + offset});
        }
    };
    append(kind == 5, 0);
    if (twice) append(true, n);

    // The owner index is unsigned, so a negative pattern index is stored as 0 instead of wrapping
    // to a huge value.
    const std::vector<uint32_t> owners(count, uint32_t(std::max(patternIndex, 0)));
    // The first count covers the indices of both copies, the second those of one copy: 12 stored
    // triangles drawn twice give 72 and 36.
    auto* shape = new ClothShape(count, positions.data(), nullptr, coordinates.data(), nullptr, nullptr,
                                 nullptr, {int(indices.size())}, {int(3 * stored)}, {indices.data()}, &mesh);
    shape->vertexBindings = std::move(bindings);
    shape->vertexPatternIndices = owners;
    shape->hasBackSide = false;
    shape->controller = this;
    Resources().shapes.push_back(shape);
    return shape;
}

// Wraps the shape in a one-material render shape. The two unnamed integers have no effect here,
// and a null material, as for a print without fabric, goes into the list as it is.
MatShape* ClothController::CreateOverlayRenderShape(ClothShape* shape, int, Material* material, int)
{
    if (!shape) return nullptr;
    const std::vector<Material*> materials{material};
    auto* render = new MatShape(true, true, shape, &materials);
    render->RebuildTextureSlots();
    Resources().matShapes.push_back(render);
    // Without a render node the render shape is still registered and returned, so the caller gets
    // a valid id for something not yet in the scene.
    if (renderNode) renderNode->AddSceneObject(render);
    return render;
}

void ClothController::BuildPrintRenderShapes(Pattern* pattern)
{
    if (!pattern || !pattern->printTextures) return;
    // BuildOverlayClothShape looks the pattern up again by this index, so it must match the
    // pattern's current place in patterns, or the print would follow another pattern's mesh.
    const int index = pattern->listIndex;
    int i = 0;
    for (PrintTexture* print : *pattern->printTextures) {
        // Counted before the skip below, so the rank reflects the place in the list: if the second
        // print is empty, the third still gets 0.2.
        const int at = i++;
        // A print has no 3D mesh of its own: its vertices follow the
        // pattern's through their bindings.
        if (!print || print->Mesh2D::vertexCount == 0 || print->Mesh2D::triangleCount == 0 ||
            pattern->Mesh3D::vertexCount == 0)
            continue;
        ClothShape* shape = BuildOverlayClothShape(*print, print->side, index);
        Fabric* fabric = print->GetFabric();
        MatShape* render =
            CreateOverlayRenderShape(shape, print->side, fabric ? fabric->GetMaterial(0) : nullptr, index);
        if (render) {
            print->renderShapeId = int32_t(render->id);
            render->overlayRank = float(at) * 0.1f;
        } else {
            print->renderShapeId = 0;
        }
    }
}

// Gives each stitch-line region its own render shape and stores the id in the region. An empty
// region is skipped before either branch and keeps the id it had.
void ClothController::BuildRegionRenderShapes(ThickParametricLine& line, int patternIndex)
{
    for (ThickRegion* region : line.CurrentRegions) {
        ST_ASSERT(region != nullptr);
        if (!region || region->Mesh2D::vertexCount == 0 || region->Mesh2D::triangleCount == 0) continue;
        // The bands other than stitch lines draw themselves from the
        // pattern's cloth, front and back copy.
        if (region->SourceKind != ThickRegion::StitchLine) {
            // An id of 0 means no separate render shape, the same value that a failed creation
            // leaves below.
            region->LinkedElementId = 0;
            region->PrepareTwoSidedBuffers(nullptr, 0);
            continue;
        }
        const int side = region->GetVisibleSide();
        MatShape* render = CreateOverlayRenderShape(BuildOverlayClothShape(*region, side, patternIndex), side,
                                                    region->GetMaterial(), patternIndex);
        region->LinkedElementId = render ? render->id : 0;
    }
}

void ClothController::BuildThickLineRenderShapes(Pattern* pattern)
{
    if (!pattern) return;
    const int index = pattern->listIndex;
    for (ThickParametricLine* line : pattern->ThickLines) {
        ST_ASSERT(line != nullptr);
        if (line) BuildRegionRenderShapes(*line, index);
    }
    // Lines on inner shapes are built with the outer pattern's index, because their regions are
    // bound to that pattern's 3D mesh.
    for (Shape2D* inner : pattern->innerShapes) {
        ST_ASSERT(inner != nullptr);
        if (!inner) continue;
        for (ThickParametricLine* line : inner->ThickLines) {
            ST_ASSERT(line != nullptr);
            if (line) BuildRegionRenderShapes(*line, index);
        }
    }
}

// The two lines of a seam may lie on different patterns, so the owner is looked up for each line
// and not once for the pair.
void ClothController::BuildSeamThickRegionRenderShapes(SeamLinePair* pair)
{
    ST_ASSERT(pair != nullptr);
    if (!pair) return;
    for (SeamLine* line : {&pair->firstLine, &pair->secondLine}) {
        // A side on no pattern has no positions to follow.
        Pattern* owner = SeamLinePair::OwningPattern(*line);
        if (owner) BuildRegionRenderShapes(*line, IndexOfPattern(owner));
    }
}

void ClothController::BuildStitchRenderShapes(SeamLinePair* pair)
{
    if (!pair) return;
    // The order must match stitch->shapes: shape 0 follows the first line's pattern and shape 1
    // the second's. Both take their face and material from the stitch pair.
    const SeamLine* lines[2] = {&pair->firstLine, &pair->secondLine};
    for (SeamLineStitchShape2DPair* stitch : pair->stitchPairs) {
        if (!stitch) continue;
        for (int s = 0; s < 2; ++s) {
            StitchShape2D& side = stitch->shapes[s];
            if (side.Mesh2D::vertexCount == 0) continue;
            // A side whose shape lies on no pattern of the garment has no
            // positions to follow: it is skipped and keeps its id.
            const int index = IndexOfPattern(SeamLinePair::OwningPattern(*lines[s]));
            if (index < 0) continue;
            const int face = stitch->GetFace();
            MatShape* render = CreateOverlayRenderShape(BuildOverlayClothShape(side, face, index), face,
                                                        stitch->GetMaterial(), index);
            side.renderElementId = render ? render->id : 0;
        }
    }
}

// Covers the stitches on the pattern's own outline and on its inner shapes, all bound to the one
// pattern index. A pattern that is not in the garment's list is left alone, and its stitches keep
// their ids.
void ClothController::BuildOuterLineStitchRenderShapes(Pattern* pattern)
{
    if (!pattern) return;
    const int index = IndexOfPattern(pattern);
    if (index < 0) return;
    auto build = [&](Shape2D& shape) {
        for (OuterLineStitchShape2D* stitch : shape.OuterLineStitches) {
            if (!stitch || stitch->Mesh2D::vertexCount == 0) continue;
            const int face = stitch->GetFace();
            MatShape* render = CreateOverlayRenderShape(BuildOverlayClothShape(*stitch, face, index), face,
                                                        stitch->GetMaterial(0), index);
            stitch->renderElementId = render ? render->id : 0;
        }
    };
    build(*pattern);
    for (Shape2D* inner : pattern->innerShapes)
        if (inner) build(*inner);
}

} // namespace Sartorine
