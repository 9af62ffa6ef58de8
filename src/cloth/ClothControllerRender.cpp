// The pattern render shapes: their vertex layout (one layer, or in the thick
// display mode a slab of front layer, back layer and side wall), their
// refresh from the patterns' 3D vertices after every step, the thick-mode
// offsets and the thickness rest lengths of the layered seam springs.
#include "cloth/ClothController.h"
#include "cloth/FoldDuplicates.h"

#include "core/Failure.h"
#include "core/ParallelLoops.h"
#include "graphics/ClothShape.h"
#include "graphics/MatShape.h"
#include "graphics/ResourceLibrary.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/seams/ThickParametricLine.h"
#include "scene/Transformer3D.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/SeamLinePair.h"

#include <cmath>

namespace Sartorine {

namespace {

// Curved patterns get no slab: they are drawn as one layer in every display mode.
bool IsFlat(const Pattern& pattern) { return !dynamic_cast<const CurvedPattern*>(&pattern); }

// The lines of the side wall in layout order: the outline's, then every
// hole's; only lines of two entries or more take part (a single entry makes
// no quad, and leaving it out of the side rows keeps the quads on their rows).
template <class Visit>
void ForEachSideLine(Pattern& pattern, Visit&& visit)
{
    // The filter here fixes the rows of the side wall. LayoutOf counts with it and
    // BuildPatternRenderShape fills with it, so both have to go through this function to agree.
    auto lines = [&](Shape2D& shape, bool hole) {
        for (size_t i = 0; i < shape.Lines.size(); ++i) {
            const Line* line = shape.Lines[i];
            if (line && line->meshVertices.size() >= 2) visit(shape, int(i), *line, hole);
        }
    };
    lines(pattern, false);
    for (Shape2D* inner : pattern.innerShapes)
        if (inner && inner->IsHole) lines(*inner, true);
}

// Sizes of a render shape. The slab holds the front layer at 0, the back layer at A, the upper
// side row at 2A and the lower side row at 2A + B. With V = 100, 4 fold duplicates and 40 side
// entries, A is 104, B is 40 and the whole is 2 * 104 + 2 * 40 = 288 vertices.
struct RenderLayout {
    uint32_t meshVertices = 0; // V
    uint32_t layer = 0;        // A: V plus the fold duplicates
    uint32_t side = 0;         // B: the entries of one side row
    uint32_t ThickCount() const { return 2 * layer + 2 * side; }
};

// Counted anew from the pattern at each call, so comparing it with a built shape shows whether the
// pattern has been remeshed since. The side count is filled for flat patterns even when the
// display mode draws no slab.
RenderLayout LayoutOf(Pattern& pattern)
{
    RenderLayout layout;
    layout.meshVertices = pattern.GetVertexCount();
    layout.layer = layout.meshVertices;
    ForEachFoldDuplicate(pattern, [&](uint32_t) { ++layout.layer; });
    if (IsFlat(pattern))
        ForEachSideLine(pattern, [&](Shape2D&, int, const Line& line, bool) {
            layout.side += uint32_t(line.meshVertices.size());
        });
    return layout;
}

// Gives null for an element of another type, which the callers take as nothing to draw.
MatShape* FindMatShape(uint32_t id) { return dynamic_cast<MatShape*>(FindElementById(id)); }

void FollowSurface(uint32_t renderId, int side, PatternList& patterns, int displayMode)
{
    if (MatShape* render = FindMatShape(renderId))
        render->FollowClothAsOverlay(patterns, side, displayMode != 0);
}

// +t/2 for the first n values and -t/2 for the next n, on a decoration's
// render shape of n or 2n vertices.
void SetTwoLayerOffsets(uint32_t renderId, uint32_t n, float thickness, std::vector<float>& scratch)
{
    if (n == 0) return;
    MatShape* render = FindMatShape(renderId);
    auto* shape = render ? dynamic_cast<ClothShape*>(render->shape) : nullptr;
    if (!shape) return;
    scratch.assign(size_t(n), 0.5f * thickness);
    // The resize fills only the new second half: n = 3 and a thickness of 2 give 1, 1, 1, -1, -1,
    // -1.
    scratch.resize(2 * size_t(n), -0.5f * thickness);
    shape->SetPerVertexValues(scratch.data(), uint32_t(scratch.size()));
}

// Serves seam lines as well as thick lines, since UpdateThicknessOffsets passes both sides of a
// seam pair here.
void SetRegionOffsets(const ThickParametricLine& line, float thickness, std::vector<float>& scratch)
{
    for (const ThickRegion* region : line.CurrentRegions)
        if (region) SetTwoLayerOffsets(region->LinkedElementId, region->vertexCount, thickness, scratch);
}

void SetThickLineOffsets(const ThickParametricLineList& lines, float thickness, std::vector<float>& scratch)
{
    for (const ThickParametricLine* line : lines)
        if (line) SetRegionOffsets(*line, thickness, scratch);
}

} // namespace

// False without a root node or with an empty one; UpdateRenderMeshes then returns at once.
bool ClothController::HasRenderShapes() const { return renderNode && !renderNode->sceneObjects.empty(); }

// Tells on which side of a line, in its own direction, the shape's inside lies, by probing both
// sides of the middle of its first segment. A mirrored world matrix swaps the answer. False is
// also what a bad index, a missing end point or an undecided probe returns, each after an
// assertion.
bool ClothController::IsInteriorRightOfLine(Shape2D* shape, int lineIndex)
{
    if (!shape || lineIndex < 0 || size_t(lineIndex) >= shape->Lines.size() || !shape->Lines[size_t(lineIndex)]) {
        ST_ASSERT(false);
        return false;
    }
    const Line& line = *shape->Lines[size_t(lineIndex)];
    Vector2 a, b;
    if (line.IsCurved()) {
        if (line.samples.size() < 2) {
            ST_ASSERT(false);
            return false;
        }
        // A curve is judged by its first two samples alone, because the chord between its ends can
        // lie well away from the curve.
        a = line.samples[0].position;
        b = line.samples[1].position;
    } else {
        if (!line.start || !line.end) {
            ST_ASSERT(false);
            return false;
        }
        a = line.start->position;
        b = line.end->position;
    }
    const Vector2 mid((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // This is the direction turned a quarter to the left. A segment too short to have a direction
    // takes the x axis instead of dividing by almost zero.
    const Vector2 normal = length > 1e-5f ? Vector2(-dy / length, dx / length) : Vector2(1.0f, 0.0f);
    // Five probe distances, 1e-5 to 0.1, until one side is in and the other
    // out.
    bool found = false;
    Vector2 inside;
    float g = 1e-5f;
    // The smallest step comes first, so that a probe does not jump across a narrow shape while a
    // nearer one could decide.
    for (int probe = 0; probe < 5 && !found; ++probe, g *= 10.0f) {
        const Vector2 plus(mid.x + g * normal.x, mid.y + g * normal.y);
        const Vector2 minus(mid.x - g * normal.x, mid.y - g * normal.y);
        const bool inPlus = shape->ContainsPoint(plus), inMinus = shape->ContainsPoint(minus);
        if (inPlus != inMinus) {
            inside = inPlus ? plus : minus;
            found = true;
        }
    }
    if (!found) {
        ST_ASSERT(false);
        return false;
    }
    // The cross product is positive on the left. For a line from (0, 0) to (2, 0) with the inside
    // above it, the probe (1, 0.00001) gives 0.00001 * 2 - 1 * 0 > 0, so left is true and an
    // unmirrored shape returns false.
    const bool left = (inside.y - a.y) * dx - (inside.x - a.x) * dy > 0.0f;
    // The orientation of the world matrix by its determinant: the diagonal
    // alone reads a quarter turn as a mirror.
    const Matrix3 w = shape->GetWorldMatrix();
    // A quarter turn with rows (0, -1) and (1, 0) gives 0 - (-1) = 1 and counts as unmirrored; a
    // flip of x alone gives -1.
    const bool unmirrored = w(0, 0) * w(1, 1) - w(0, 1) * w(1, 0) > 0.0f;
    return left != unmirrored;
}

// Checks all indices, fills the vertex arrays, builds the triangle groups and then registers the
// shape under the render node. The checks come before anything is created, so a null return leaves
// no half-made shape in the resources. The vertex order has to stay that of RenderLayout, which
// UpdateRenderMeshes and UpdateThicknessOffsets rely on.
MatShape* ClothController::BuildPatternRenderShape(Pattern* pattern)
{
    if (!pattern || !renderNode) {
        ST_ASSERT(false);
        return nullptr;
    }
    if (!pattern->GetFabric()) {
        ST_ASSERT(false);
        return nullptr;
    }
    // Buttons have no style of their own here: a button is drawn from its
    // own model mesh like any curved pattern.
    const bool flat = IsFlat(*pattern);
    const bool thick = flat && displayMode == 0;
    const RenderLayout layout = LayoutOf(*pattern);
    // B is 0 for a single layer, although the layout counts side entries for any flat pattern.
    const uint32_t V = layout.meshVertices, A = layout.layer, B = thick ? layout.side : 0;
    const uint32_t N = thick ? layout.ThickCount() : A;

    // Every index the shape will hold must name a mesh vertex the pattern
    // has positions for.
    const Vector3* meshPositions = pattern->Mesh3D::vertices.get();
    bool consistent = V > 0 && meshPositions && pattern->Mesh3D::vertexCount >= V;
    ForEachFoldDuplicate(*pattern, [&](uint32_t v) { consistent = consistent && v < V; });
    if (thick)
        ForEachSideLine(*pattern, [&](Shape2D&, int, const Line& line, bool) {
            for (uint32_t v : line.meshVertices) consistent = consistent && v < V;
        });
    // The one layer takes the triangles of the 3D part with its own count;
    // the slab those of the 2D mesh.
    const uint32_t* flatTriangles = pattern->Mesh2D::triangles.data();
    const uint32_t flatCount = pattern->HeldTriangleCount();
    const auto* layerTriangles = reinterpret_cast<const uint32_t*>(pattern->GetTriangleIndices());
    const uint32_t layerCount = pattern->GetTriangleCount();
    const uint32_t* front = thick ? flatTriangles : layerTriangles;
    const uint32_t T = thick ? flatCount : layerCount;
    if (T > 0 && !front) consistent = false;
    // The loop stops at the first bad corner, and the null test above keeps it from reading a
    // missing array.
    for (size_t c = 0; consistent && c < 3 * size_t(T); ++c) consistent = front[c] < V;
    if (!consistent) {
        ST_ASSERT(false);
        return nullptr;
    }

    std::vector<float> positions(3 * size_t(N)), texCoords(2 * size_t(N), 0.0f);
    std::vector<int32_t> meshIndex(N, 0), owners(2 * size_t(N), -1);
    const std::vector<Vector2>& coordinates = pattern->Mesh2D::textureCoordinates;
    const int32_t patternIndex = pattern->listIndex;
    // Fills render vertex r from mesh vertex v. meshIndex keeps the way back to v, which
    // UpdateRenderMeshes uses to find the source of fold duplicates and side entries.
    auto put = [&](uint32_t r, uint32_t v) {
        const Vector3& x = meshPositions[v];
        positions[3 * size_t(r)] = x.x;
        positions[3 * size_t(r) + 1] = x.y;
        positions[3 * size_t(r) + 2] = x.z;
        // A vertex without a texture coordinate keeps the 0, 0 the array was filled with.
        if (v < coordinates.size()) {
            texCoords[2 * size_t(r)] = coordinates[v].x;
            texCoords[2 * size_t(r) + 1] = coordinates[v].y;
        }
        meshIndex[r] = int32_t(v);
        owners[2 * size_t(r)] = patternIndex;
        owners[2 * size_t(r) + 1] = int32_t(v);
    };
    for (uint32_t i = 0; i < V; ++i) {
        put(i, i);
        if (thick) put(A + i, i);
    }
    uint32_t at = V;
    // The duplicates take the places from V up to A in visiting order, the same order and number
    // that LayoutOf counted.
    ForEachFoldDuplicate(*pattern, [&](uint32_t v) {
        put(at, v);
        if (thick) put(A + at, v);
        ++at;
    });

    std::vector<std::vector<uint32_t>> groups;
    std::vector<Material*> materials;
    if (thick) {
        std::vector<uint32_t> back(3 * size_t(T)), side;
        for (size_t t = 0; t < T; ++t) {
            // The last two corners change places so that the back faces the other way. With A =
            // 104 the front triangle 5, 6, 7 becomes 109, 111, 110.
            back[3 * t] = A + front[3 * t];
            back[3 * t + 1] = A + front[3 * t + 2];
            back[3 * t + 2] = A + front[3 * t + 1];
        }
        // An upper bound: a line of n entries makes n - 1 quads of six indices each.
        side.reserve(6 * size_t(B));
        uint32_t row = 0;
        ForEachSideLine(*pattern, [&](Shape2D& shape, int lineIndex, const Line& line, bool hole) {
            const uint32_t n = uint32_t(line.meshVertices.size());
            for (uint32_t l = 0; l < n; ++l) {
                // Each line brings its own entries, so a corner shared by two lines appears once
                // for each and no quad runs from one line into the next.
                put(2 * A + row + l, line.meshVertices[l]);
                put(2 * A + B + row + l, line.meshVertices[l]);
            }
            // The wall faces away from the cloth: a hole's interior is the
            // cloth's outside.
            const bool downFirst = IsInteriorRightOfLine(&shape, lineIndex) != hole;
            for (uint32_t l = 0; l + 1 < n; ++l) {
                // With A = 104, B = 40 and row 0 the first quad has u0 = 208, u1 = 209, d0 = 248
                // and d1 = 249. The two branches go round it in opposite directions.
                const uint32_t u0 = 2 * A + row + l, u1 = u0 + 1, d0 = u0 + B, d1 = u1 + B;
                if (downFirst) side.insert(side.end(), {d0, u0, u1, d0, u1, d1});
                else side.insert(side.end(), {u0, d0, d1, u0, d1, u1});
            }
            // The next line starts after all n entries, not after the n - 1 quads, or its vertices
            // would overwrite the last one here.
            row += n;
        });
        groups.emplace_back(front, front + 3 * size_t(T));
        groups.push_back(std::move(back));
        groups.push_back(std::move(side));
        // One material for each group, in the order front, back, side.
        materials = {pattern->GetMaterial(0), pattern->GetMaterial(1), pattern->GetMaterial(2)};
    } else {
        groups.emplace_back(front, front + 3 * size_t(T));
        materials = {pattern->GetMaterial(0)};
    }

    std::vector<int> counts;
    std::vector<const uint32_t*> arrays;
    for (const std::vector<uint32_t>& g : groups) {
        counts.push_back(int(g.size()));
        // These pointers lead into the groups, which therefore have to stay unchanged until the
        // shape is constructed.
        arrays.push_back(g.data());
    }
    auto* shape = new ClothShape(N, positions.data(), nullptr, texCoords.data(), nullptr, meshIndex.data(),
                                 owners.data(), counts, {int(3 * T)}, arrays, static_cast<Mesh2D*>(pattern));
    shape->controller = this;
    Resources().shapes.push_back(shape);

    auto* render = new MatShape(true, false, shape, &materials);
    pattern->renderShapeId = render->id;
    // Frozen wins over the active flag.
    render->SetDrawMode(pattern->frozen ? 3 : pattern->active ? 0 : 1);
    render->SetHighlighted(pattern->strengthened);
    render->shown = pattern->shownIn3D != 0;
    render->name = pattern->name;
    render->RebuildTextureSlots();
    Resources().matShapes.push_back(render);
    renderNode->AddSceneObject(render);
    BuildPrintRenderShapes(pattern);
    BuildThickLineRenderShapes(pattern);
    return render;
}

// Brings the render shapes of the listed patterns up to date: copied positions and normals first,
// then the slab, then the prints, stitches, ribbons and thick lines that lie on the cloth. The
// list may be a part of the controller's patterns; the regions of the seam pairs are refreshed for
// all pairs regardless.
void ClothController::UpdateRenderMeshes(const PatternList& list)
{
    if (!HasRenderShapes()) return;
    // The slab needs every thick shape still in the layout of its pattern;
    // one that is not (a remesh before the rebuild) switches it off for this
    // whole update.
    bool slab = true;
    for (Pattern* pattern : list) {
        if (!pattern || !IsFlat(*pattern)) continue;
        MatShape* render = pattern->GetRenderShape();
        ST_ASSERT(render != nullptr);
        auto* shape = render ? dynamic_cast<ClothShape*>(render->shape) : nullptr;
        ST_ASSERT(shape != nullptr);
        if (!shape) return;
        // A single-layer shape has no slab to fit and does not switch it off for the others.
        if (!shape->HasBackSide()) continue;
        if (LayoutOf(*pattern).ThickCount() != shape->GetVertexCount()) slab = false;
    }
    patterns.UpdateIndices();

    for (Pattern* pattern : list) {
        if (!pattern) continue;
        MatShape* render = pattern->GetRenderShape();
        auto* shape = render ? dynamic_cast<ClothShape*>(render->shape) : nullptr;
        ST_ASSERT(shape != nullptr);
        if (!shape) continue;
        // This writes the bare cloth positions; the thickness is added only in the slab pass
        // below, from normals computed on the bare cloth.
        shape->CopyClothPositions(pattern);
        // A shape that becomes a slab below needs the front layer's normals
        // alone; the slab computes all of them again.
        const bool slabbed = slab && IsFlat(*pattern) && shape->HasBackSide();
        shape->ComputeNormalsGathered(true, slabbed ? LayoutOf(*pattern).layer : UINT32_MAX);
    }

    for (Pattern* pattern : list) {
        if (!slab || !pattern || !IsFlat(*pattern)) continue;
        MatShape* render = pattern->GetRenderShape();
        auto* shape = render ? dynamic_cast<ClothShape*>(render->shape) : nullptr;
        if (!shape || !shape->HasBackSide()) continue;
        const RenderLayout layout = LayoutOf(*pattern);
        const uint32_t u = layout.layer, s = layout.side, count = shape->GetVertexCount();
        const auto* n = reinterpret_cast<const Vector3*>(shape->GetNormals());
        const int32_t* source = shape->clothVertexMap.data();
        std::vector<Vector3>& g = shape->slabNormals;
        g.resize(count);
        Vector3* out = g.data();
#pragma omp parallel for schedule(static) num_threads(solverTeam.Current()) if (u >= ParallelLightLoopCount)
        // Front and back take the same direction. What moves them apart is the sign of the values
        // UpdateThicknessOffsets sets, plus for the front and minus for the back.
        for (int k = 0; k < int(u); ++k) out[k] = out[k + int(u)] = n[k];
        // A fold duplicate and its source vertex share one direction, so the
        // fold stays closed in the slab.
        bool selfSourced = false;
        for (uint32_t k = layout.meshVertices; k < u; ++k) {
            const uint32_t v = uint32_t(source[k]);
            if (v == k) {
                selfSourced = true;
                continue;
            }
            // The sum reads the computed normals, not the ones being written. Normals (1, 0, 0)
            // and (0, 0, 1) give about (0.707, 0, 0.707) on both sides of the fold; two that
            // cancel out fall back to the x axis.
            Vector3 m = n[k] + n[v];
            const float length = m.Length();
            m = length >= 1e-5f ? Vector3(m.x / length, m.y / length, m.z / length) : Vector3(1.0f, 0.0f, 0.0f);
            out[v] = out[v + u] = out[k] = out[k + u] = m;
        }
        ST_ASSERT(!selfSourced);
#pragma omp parallel for schedule(static) num_threads(solverTeam.Current()) if (s >= ParallelLightLoopCount)
        for (int i = 0; i < int(s); ++i) {
            const uint32_t upper = 2 * u + uint32_t(i);
            // Side entries copy the finished direction of their source vertex, so this has to
            // follow the fold loop, or the wall would part from the layers at a fold.
            out[upper] = out[upper + s] = out[source[upper]];
        }
        shape->OffsetPositions(&out[0].x);
        // The normals computed before belong to the cloth without thickness and cover the front
        // layer alone, so the whole shape is computed again after the move.
        shape->ComputeNormalsGathered(true);
    }

    const int mode = displayMode;
    for (Pattern* pattern : list) {
        if (!pattern) continue;
        // The overlays come after the slab pass, so that the surface they follow is already in its
        // final place.
        if (pattern->printTextures)
            for (PrintTexture* print : *pattern->printTextures)
                if (print) FollowSurface(uint32_t(print->renderShapeId), print->side, patterns, mode);
        for (OuterLineStitchShape2D* stitch : pattern->OuterLineStitches)
            if (stitch) FollowSurface(stitch->renderElementId, stitch->GetFace(), patterns, mode);
        for (Shape2D* inner : pattern->innerShapes)
            if (inner)
                for (OuterLineStitchShape2D* stitch : inner->OuterLineStitches)
                    if (stitch) FollowSurface(stitch->renderElementId, stitch->GetFace(), patterns, mode);
    }

    // Cleared on all patterns before it is set on the listed ones, so a flag from an earlier
    // update cannot remain. The ribbons and the seam stitches come after this for that reason.
    for (Pattern* pattern : patterns)
        if (pattern) pattern->renderRefreshed = 0;
    for (Pattern* pattern : list)
        if (pattern) pattern->renderRefreshed = 1;
    // The seam ribbons follow the updated patterns: a pair whose patterns
    // were both left out keeps its ribbon; a piping's pairs have none.
    if (!list.empty() && seamLinesShown)
        for (SeamLinePair* pair : seamLinePairs)
            if (pair && pair->interactive) pair->UpdateRibbon();

    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair) continue;
        Pattern* sides[2] = {SeamLinePair::OwningPattern(pair->firstLine),
                             SeamLinePair::OwningPattern(pair->secondLine)};
        // Stitches need an owner on both sides; a pair with only one is passed over whole.
        if (!sides[0] || !sides[1]) continue;
        for (int side = 0; side < 2; ++side) {
            // The sides are judged separately: when only one pattern of a pair was refreshed, only
            // the stitches on that side move.
            if (!sides[side]->renderRefreshed) continue;
            for (SeamLineStitchShape2DPair* stitch : pair->stitchPairs)
                if (stitch) FollowSurface(stitch->shapes[side].renderElementId, stitch->GetFace(), patterns, mode);
        }
    }
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair) continue;
        pair->firstLine.UpdateRegions3D(patterns, mode != 0);
        pair->secondLine.UpdateRegions3D(patterns, mode != 0);
    }
    for (Pattern* pattern : list) {
        if (!pattern) continue;
        pattern->ThickLines.UpdateRegions3D(patterns, mode != 0);
        for (Shape2D* inner : pattern->innerShapes)
            if (inner) inner->ThickLines.UpdateRegions3D(patterns, mode != 0);
    }
}

// Sets the signed half thickness of each render vertex in the thick display mode, refreshes the
// render shapes, and then sets the rest lengths of the layered seam springs. Call it after a
// change of thickness or display mode; the spring part needs simulation data but not the thick
// mode.
void ClothController::UpdateThicknessOffsets()
{
    if (!renderNode) return;
    if (displayMode == 0) {
        std::vector<float> values, scratch;
        for (Pattern* pattern : patterns) {
            if (!pattern) continue;
            const float half = 0.5f * pattern->renderingThickness;
            const RenderLayout layout = LayoutOf(*pattern);
            MatShape* render = pattern->GetRenderShape();
            ST_ASSERT(render != nullptr);
            auto* shape = render ? dynamic_cast<ClothShape*>(render->shape) : nullptr;
            if (shape) {
                if (IsFlat(*pattern)) {
                    const uint32_t a = layout.layer, b = layout.side;
                    // Each resize fills only the newly added tail, following the slab's vertex
                    // order. With A = 3, B = 2 and a thickness of 2 the values are 1, 1, 1, -1,
                    // -1, -1, 1, 1, -1, -1.
                    values.assign(size_t(a), half);
                    values.resize(2 * size_t(a), -half);
                    values.resize(2 * size_t(a) + b, half);
                    values.resize(2 * size_t(a) + 2 * size_t(b), -half);
                } else {
                    values.assign(size_t(layout.meshVertices), half);
                }
                shape->SetPerVertexValues(values.data(), uint32_t(values.size()));
            }
            const float t = pattern->renderingThickness;
            if (pattern->printTextures)
                for (PrintTexture* print : *pattern->printTextures)
                    if (print) SetTwoLayerOffsets(uint32_t(print->renderShapeId), print->HeldVertexCount(), t, scratch);
            for (OuterLineStitchShape2D* stitch : pattern->OuterLineStitches)
                if (stitch) SetTwoLayerOffsets(stitch->renderElementId, stitch->HeldVertexCount(), t, scratch);
            SetThickLineOffsets(pattern->ThickLines, t, scratch);
            for (Shape2D* inner : pattern->innerShapes) {
                if (!inner) continue;
                for (OuterLineStitchShape2D* stitch : inner->OuterLineStitches)
                    if (stitch) SetTwoLayerOffsets(stitch->renderElementId, stitch->HeldVertexCount(), t, scratch);
                SetThickLineOffsets(inner->ThickLines, t, scratch);
            }
        }
        for (SeamLinePair* pair : seamLinePairs) {
            if (!pair) continue;
            const SeamLine* lines[2] = {&pair->firstLine, &pair->secondLine};
            for (int side = 0; side < 2; ++side) {
                Pattern* owner = SeamLinePair::OwningPattern(*lines[side]);
                if (!owner) continue;
                // The two sides of a pair can lie on patterns of different thickness, so each side
                // takes that of its own pattern.
                const float t = owner->renderingThickness;
                for (SeamLineStitchShape2DPair* stitch : pair->stitchPairs)
                    if (stitch)
                        SetTwoLayerOffsets(stitch->shapes[side].renderElementId,
                                           stitch->shapes[side].HeldVertexCount(), t, scratch);
                SetRegionOffsets(*lines[side], t, scratch);
            }
        }
    }
    // Runs after the values are set, because the slab pass moves the vertices by them.
    if (HasRenderShapes()) UpdateRenderMeshes(patterns);

    // The layered seam springs rest at the mean thickness of their two
    // particles; a particle of no pattern counts 0.
    if (!HasSimulationData() || vertexCount == 0) return;
    std::vector<float> thickness(vertexCount, 0.0f);
    for (const auto& [key, particle] : patterns.vertexMap) {
        const int p = key.first, v = key.second;
        if (p < 0 || size_t(p) >= patterns.size() || !patterns[size_t(p)] || particle < 0 ||
            uint32_t(particle) >= vertexCount || v < 0 || uint32_t(v) >= patterns[size_t(p)]->GetVertexCount())
            continue;
        // Where several mesh vertices share a particle, the last one visited decides its
        // thickness.
        thickness[size_t(particle)] = patterns[size_t(p)]->renderingThickness;
    }
    for (DeforSartorSpring& spring : springs) {
        if (spring.kind != 5) continue;
        const float a = spring.vertexA < vertexCount ? thickness[spring.vertexA] : 0.0f;
        const float b = spring.vertexB < vertexCount ? thickness[spring.vertexB] : 0.0f;
        // Thicknesses of 2 and 1 give a rest length of 1.5; a particle without a pattern beside
        // one of 2 gives 1.
        spring.restLength = (a + b) * 0.5f;
    }
}

// Stores the situation and the distance, resets the motion and redraws with the full pattern list,
// which also raises renderRefreshed on each pattern.
void ClothController::SetAnimationFrame(double, int situation, float distance)
{
    animationSituation = situation;
    animationDistance = distance;
    ResetMotion();
    if (HasRenderShapes()) UpdateRenderMeshes(patterns);
}

} // namespace Sartorine
