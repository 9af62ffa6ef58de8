// Pattern: the simulation mesh. The mesher input from the boundary points and
// segments, the mesh build, the carry-over of a draped 3D shape onto a new
// mesh, and the rebuild that every remesh ends with.
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternMeshBuild.h"

#include "core/Failure.h"
#include "core/Voxel.h"
#include "meshing/QuadStructures.h"
#include "meshing/Triangulation.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Segment.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/GarmentLink.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/seams/ThickRegion.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>
#include <omp.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace Sartorine {

namespace {

// The pattern first, then its inner shapes in list order.
template <class Visit>
void ForEachShape(Pattern& pattern, Visit&& visit)
{
    visit(static_cast<Shape2D&>(pattern));
    for (Shape2D* inner : pattern.innerShapes)
        if (inner) visit(*inner);
}

// Visits the pattern's own pins with a null line, then the pins of its outline lines with their
// line. The line tells the visitor whether the pin is placed by line parameter or by position.
// Pins on lines of inner shapes are not visited.
template <class Visit>
void ForEachPin(Pattern& pattern, Visit&& visit)
{
    for (Pin* pin : pattern.pins)
        if (pin) visit(*pin, static_cast<Line*>(nullptr));
    for (Line* line : pattern.Lines)
        if (line)
            for (Pin* pin : line->pins)
                if (pin) visit(*pin, line);
}

template <class T>
T* AllocateArray(size_t count)
{
    // Asks for at least one element because malloc may return null for zero bytes, and the callers
    // take null for a failed allocation. No constructor runs, so T has to be a plain type.
    return static_cast<T*>(std::malloc(std::max<size_t>(count, 1) * sizeof(T)));
}

// The barycentric weights of p in the old triangle; false for a triangle
// that gives none.
bool WeightsIn(const std::vector<Vector2>& old2D, const MeshTriangleRecord& t, const Vector2& p, float w[3])
{
    const uint32_t n = uint32_t(old2D.size());
    // A corner past the old vertices makes the triangle give no weights, instead of a read outside
    // the array.
    if (t.vertices[0] >= n || t.vertices[1] >= n || t.vertices[2] >= n) return false;
    return old2D[t.vertices[0]].GetBarycentric(old2D[t.vertices[1]], old2D[t.vertices[2]], p, w[0], w[1], w[2]);
}

bool BoxContains(const MeshTriangleRecord& t, const Vector2& p)
{
    // The borders count as inside, so a point on an edge shared by two triangles passes the test
    // of both.
    return p.x >= t.boxMin.x && p.x <= t.boxMax.x && p.y >= t.boxMin.y && p.y <= t.boxMax.y;
}

bool BoxOverlaps(const MeshTriangleRecord& t, const Vector2& lo, const Vector2& hi)
{
    return t.boxMin.x <= hi.x && t.boxMax.x >= lo.x && t.boxMin.y <= hi.y && t.boxMax.y >= lo.y;
}

// The old 3D corners summed by weight. Weights below 0 or above 1 are allowed and carry the point
// past the triangle's edges within its plane.
Vector3 Blend(const std::vector<Vector3>& oldPositions, const MeshTriangleRecord& t, const float w[3])
{
    const uint32_t n = uint32_t(oldPositions.size());
    Vector3 out(0.0f, 0.0f, 0.0f);
    for (int k = 0; k < 3; ++k)
        if (t.vertices[k] < n) out = out + oldPositions[t.vertices[k]] * w[k];
    return out;
}

} // namespace

// to_chars reads no locale, so a user's decimal comma never reaches the
// mesher.
void Pattern::FormatMeshSwitches(float distance, char (&buffer)[512])
{
    // sin(60 degrees), correctly rounded to single precision.
    constexpr float sin60 = 0.8660254037844386f;
    // The area limit is that of an equilateral triangle with the meshing distance as its side: for
    // 20 mm, 0.866 * 0.5 * 400, about 173.2 square mm.
    const float area = sin60 * 0.5f * distance * distance;
    std::memset(buffer, 0, sizeof buffer);
    char* at = buffer;
    *at++ = 'p';
    *at++ = 'a';
    // The last 8 bytes are held back from the number, so the five letters that follow fit even
    // after the longest result. They are copied without a terminator; the zeros from the memset
    // end the string.
    const std::to_chars_result r = std::to_chars(at, buffer + sizeof buffer - 8, double(area),
                                                 std::chars_format::fixed, 6);
    std::memcpy(r.ptr, "zenYY", 5);
}

float Pattern::GetMeshingDistance() const
{
    constexpr float kSmallest = 1.0f; // mm
    // A NaN fails the first comparison and an infinity the second, so both end up at 1 mm like any
    // smaller distance. Callers may therefore divide by the result.
    return particleDistance >= kSmallest && std::isfinite(particleDistance) ? particleDistance : kSmallest;
}

bool Pattern::AreSegmentsValid() const
{
    if (!AreSegmentsOrdered()) return false;
    for (const Shape2D* inner : innerShapes)
        if (inner && !inner->AreSegmentsOrdered()) return false;
    return true;
}

void Pattern::ComputeSegmentPointCounts()
{
    const float distance = GetMeshingDistance();
    auto countSegments = [distance](Shape2D& shape) {
        unsigned sum = 0;
        for (Segment* s : shape.Segments) {
            if (!s) continue;
            const float ratio = s->GetLength() / distance;
            // Truncates: a segment of 95 mm at a distance of 20 mm gives 4.75 and so 4. Zero,
            // negative, NaN and huge ratios give 0, because converting a float outside the
            // integer's range is undefined.
            uint32_t n = ratio > 0.0f && ratio < 4.0e9f ? uint32_t(ratio) : 0u;
            // A curved segment shorter than the distance still gets one point, so that its bend is
            // not flattened into a straight edge; a short straight one stays at 0.
            if (n == 0 && s->MidLine && s->MidLine->type != Line::STRAIGHT) n = 1;
            s->PointCount = n;
            sum += n;
        }
        return sum;
    };
    const unsigned own = countSegments(*this);
    // One segment that forms the whole outline runs back to its own start, and needs a count of at
    // least 2 to enclose an area.
    if (Segments.size() == 1 && own < 2 && Segments[0]) Segments[0]->PointCount = 2;
    for (Shape2D* inner : innerShapes) {
        if (!inner) continue;
        countSegments(*inner);
        // The same minimum for an inner shape made of a single curve. A single straight line has
        // no area to keep and stays at its own count.
        if (inner->Lines.size() == 1 && inner->Segments.size() == 1 && inner->Segments[0]) {
            Segment* only = inner->Segments[0];
            if (only->MidLine && only->MidLine->type != Line::STRAIGHT && only->PointCount < 2) only->PointCount = 2;
        }
    }
}

// Fills arrays that BeginMeshBuild has sized from its own counts; nothing here checks their
// length. The points are written in pool order, which is the order in which BeginMeshBuild
// numbered them.
void Pattern::FillMesherInput(int& pointCount, int& segmentCount, double* points, int* segments, int* markers,
                              int& marker)
{
    pointCount = 0;
    for (UBP* p : boundaryPoints) {
        // This filter has to match the one that hands out Index in BeginMeshBuild. If one changes
        // alone, the positions in the point list no longer agree with the numbers given to the
        // points.
        if (!p || p->FindRoot() != p || !p->InUse || (p->SegmentFlag && !p->OnPatternOrHole)) continue;
        points[2 * pointCount] = double(p->Position.x);
        points[2 * pointCount + 1] = double(p->Position.y);
        ++pointCount;
    }
    unsigned count = 0;
    // The count and the marker run on from shape to shape, so each shape appends behind the
    // segments of the one before.
    ForEachShape(*this, [&](Shape2D& shape) { shape.AppendMeshSegments(count, segments, markers, marker, true); });
    segmentCount = int(count);
}

void Pattern::BuildMesh(bool keepDrapedShape, bool resetArrangement)
{
    PatternMeshBuild build;
    if (!BeginMeshBuild(build, keepDrapedShape)) return;
    build.Run();
    // A triangulation failure is thrown on before EndMeshBuild, so the pattern still has its old
    // vertices and triangles.
    if (build.failure) std::rethrow_exception(build.failure);
    EndMeshBuild(build, resetArrangement);
}

void PatternMeshBuild::Run()
{
    // An exception must not leave the body of an OpenMP loop, where this may be running. It is
    // stored here, and the caller throws it again on its own thread.
    try {
        TriangulateAccepted(switches, &in, &out);
    } catch (...) {
        failure = std::current_exception();
        return;
    }
    // Without a usable triangulation there is nothing to make quads from. EndMeshBuild makes the
    // same test on the output and keeps the old mesh.
    if (!quadMode || out.numberofpoints < in.numberofpoints || out.numberoftriangles <= 0 ||
        !out.pointlist || !out.trianglelist)
        return;
    try {
        BuildQuadDominantMesh(quad, uint32_t(out.numberofpoints), out.pointlist,
                              uint32_t(out.numberoftriangles), out.trianglelist,
                              uint32_t(in.numberofsegments), in.segmentlist);
        // Set after the quad build has returned, so a result left half made by an exception is not
        // taken for a mesh.
        quadDone = true;
    } catch (const QuadMeshError& error) {
        // Only this piece's remeshing is given up. The check wrote its
        // report when it failed on the thread that owns the editor.
        const QCoreApplication* app = QCoreApplication::instance();
        // When the failure came on another thread, this stays false and EndMeshBuild writes the
        // report later.
        quadFailureReported = !app || QThread::currentThread() == app->thread();
        quadFailureFile = error.File();
        quadFailureLine = error.Line();
        quad = QuadDominantResult();
    } catch (const std::bad_alloc&) {
        // A file name that is not null is what tells EndMeshBuild that the quad step failed, so
        // running out of memory records this place. The triangles in the output remain usable.
        quadFailureFile = __FILE__;
        quadFailureLine = __LINE__;
        quad = QuadDominantResult();
    }
}

// Gathers all that the mesher needs into the build, so that Run works from the build alone. False
// means that the pattern is not to be meshed, and its mesh arrays are still the old ones.
bool Pattern::BeginMeshBuild(PatternMeshBuild& build, bool keepDrapedShape)
{
    if (Lines.empty() || !Lines.IsClosed() || boundaryPoints.size() < 3) return false;
    build.world = GetWorldMatrix();
    build.quadMode = quadMode;
    // The smaller of the stated count and the vertices really held, so that the copies below stay
    // inside the arrays.
    const uint32_t oldCount = std::min(Mesh2D::vertexCount, HeldVertexCount());
    // Without enough 3D vertices to match the 2D ones there is no drape to carry over, and
    // EndMeshBuild lays the new mesh out by the arrangement instead.
    const bool keep = keepDrapedShape && oldCount > 0 && Mesh3D::vertices && Mesh3D::vertexCount >= oldCount;
    build.keep = keep;

    ForEachPin(*this, [&](Pin& pin, Line*) {
        pin.pending = keep;
        // The 3D position is saved now, because the vertex number it is read through belongs to
        // the old mesh and is replaced by RebindPinsToMesh.
        if (keep && pin.vertex >= 0 && uint32_t(pin.vertex) < oldCount)
            pin.pendingPosition = Mesh3D::vertices[size_t(pin.vertex)];
    });

    // The old mesh, filed by triangle boxes, for the draped transfer.
    if (keep) {
        // Copies, because EndMeshBuild overwrites both arrays before the transfer reads the old
        // shape.
        build.oldPositions.assign(Mesh3D::vertices.get(), Mesh3D::vertices.get() + oldCount);
        build.oldVertices2D.assign(positions.begin(), positions.begin() + oldCount);
        const uint32_t oldTriangleCount = HeldTriangleCount();
        std::vector<MeshTriangleRecord>& oldTriangles = build.oldTriangles;
        oldTriangles.resize(oldTriangleCount);
        for (uint32_t t = 0; t < oldTriangleCount; ++t) {
            MeshTriangleRecord& r = oldTriangles[t];
            r.triangle = int32_t(t);
            for (int k = 0; k < 3; ++k) r.vertices[k] = triangles[3 * size_t(t) + k];
            r.visitMark = -1;
        }
        float cellSize = 0.0f;
        // The member count is set to the number of triangles held while the boxes are computed,
        // then put back, so that the mesh is left as it was found.
        const uint32_t savedCount = Mesh2D::triangleCount;
        Mesh2D::triangleCount = oldTriangleCount;
        ComputeTriangleBoxes(build.oldVertices2D, oldTriangles, cellSize);
        Mesh2D::triangleCount = savedCount;
        if (oldTriangleCount > 0) {
            build.grid.Allocate(2 * oldTriangleCount, 10);
            // A cell size that is not positive could not divide the plane into cells, so 1 takes
            // its place.
            build.grid.cellSize = cellSize > 0.0f ? cellSize : 1.0f;
            build.grid.InsertTriangles2D(oldTriangles);
        }
    }

    // The points that segments use, numbered in pool order.
    for (UBP* p : boundaryPoints)
        if (p) p->InUse = false;
    ForEachShape(*this, [](Shape2D& shape) {
        for (Segment* s : shape.Segments) {
            if (!s || s->SegmentFlag) continue;
            // Marks the root, since points merged together are fed to the mesher as one.
            for (UBPOnSegment* e : s->Entries)
                if (e && e->Point) e->Point->FindRoot()->InUse = true;
        }
    });
    // Numbers the points without gaps in pool order. In a pool of five where the third is merged
    // into the first and the last is unused, the first, second and fourth get 0, 1 and 2, and
    // three points are fed.
    int fed = 0;
    for (UBP* p : boundaryPoints)
        if (p && p->FindRoot() == p && p->InUse && !(p->SegmentFlag && !p->OnPatternOrHole)) p->Index = fed++;

    // A counting pass that sizes the segment arrays; the filling pass must then append exactly as
    // many.
    unsigned segmentTotal = 0;
    ForEachShape(*this, [&](Shape2D& shape) { shape.CountMeshSegments(segmentTotal); });
    triangulateio& in = build.in;
    in.pointlist = AllocateArray<double>(2 * size_t(fed));
    in.segmentlist = AllocateArray<int>(2 * size_t(segmentTotal));
    in.segmentmarkerlist = AllocateArray<int>(segmentTotal);
    if (!in.pointlist || !in.segmentlist || !in.segmentmarkerlist) {
        ST_ASSERT(false);
        return false;
    }
    int pointCount = 0, segmentCount = 0, marker = 1;
    FillMesherInput(pointCount, segmentCount, in.pointlist, in.segmentlist, in.segmentmarkerlist, marker);
    // A difference means that the counting and filling passes disagree, and segments could then
    // name the wrong points. The build is dropped before the mesher sees it.
    if (pointCount != fed || segmentCount != int(segmentTotal)) {
        ST_ASSERT(false);
        return false;
    }
    in.numberofpoints = pointCount;
    in.numberofsegments = segmentCount;

    // The mesher clears a hole by removing triangles outward from a given point until it meets
    // segments, so each hole shape supplies one point of its interior.
    std::vector<Vector2> holes;
    for (Shape2D* inner : innerShapes) {
        if (!inner || !inner->IsHole) continue;
        Vector2 p;
        inner->FindInteriorPointOnMesh(p);
        holes.push_back(p);
    }
    if (!holes.empty()) {
        in.holelist = AllocateArray<double>(2 * holes.size());
        for (size_t h = 0; h < holes.size(); ++h) {
            in.holelist[2 * h] = double(holes[h].x);
            in.holelist[2 * h + 1] = double(holes[h].y);
        }
        in.numberofholes = int(holes.size());
    }

    // The switches have to be in place before the check below, which reads them, and they travel
    // with the build to Run.
    FormatMeshSwitches(GetMeshingDistance(), build.switches);
    // The mesher's own checks, asked here: its run may be on another thread.
    ST_ASSERT(TriangulationAccepts(build.switches, &build.in, &build.out));
    return true;
}

// Moves the mesher's result into the pattern and rebuilds what depends on it. BuildPatternMeshes
// calls it after its parallel loop, one pattern at a time, so it may change the pattern and write
// messages.
void Pattern::EndMeshBuild(PatternMeshBuild& build, bool resetArrangement)
{
    const triangulateio& out = build.out;
    // A mesher that gave nothing (it refused the input) keeps the mesh
    // there is: an empty mesh would lose the pattern's cloth.
    if (out.numberofpoints < build.in.numberofpoints || out.numberoftriangles <= 0 || !out.pointlist || !out.trianglelist) {
        ST_ASSERT(false);
        FreeTriangulation(build.in);
        FreeTriangulation(build.out);
        return;
    }

    // Cleared whichever mesh follows, so that a piece falling back to triangles keeps no quads of
    // its former mesh.
    quads.clear();
    quadSides.clear();
    quadTriangles.clear();
    quadCount = 0;
    quadTriangleCount = 0;
    if (build.quadFailureFile) {
        const QuadMeshError error(build.quadFailureFile, build.quadFailureLine);
        if (!build.quadFailureReported) error.WriteReport();
        qWarning().noquote() << QStringLiteral("Pattern \"%1\": the quad mesh could not be made "
                                               "(%2); the piece keeps its triangles.")
                                    .arg(GetName(), QString::fromUtf8(error.what()));
    }
    uint32_t n = uint32_t(out.numberofpoints);
    if (build.quadDone) {
        // The quad mesh has its own vertex count, which need not be the mesher's. All the tables
        // below are sized by it.
        n = uint32_t(build.quad.positions.size());
        Mesh2D::vertexCount = n;
        Mesh2D::triangleCount = build.quad.triangleCount;
        // Swapped rather than copied: the build is left with the pattern's old arrays and frees
        // them when it goes.
        positions.swap(build.quad.positions);
        triangles.swap(build.quad.triangles);
        quadCount = build.quad.quadCount;
        quads.swap(build.quad.quads);
        BuildQuadSides();
    } else {
        Mesh2D::vertexCount = n;
        Mesh2D::triangleCount = uint32_t(out.numberoftriangles);
        positions.resize(n);
        for (uint32_t v = 0; v < n; ++v)
            positions[v] = Vector2(float(out.pointlist[2 * size_t(v)]),
                                   float(out.pointlist[2 * size_t(v) + 1]));
        triangles.assign(out.trianglelist, out.trianglelist + 3 * size_t(out.numberoftriangles));
    }
    // These tables refer to vertices and triangles of the old mesh by number, so none of them can
    // outlive it. The merge table starts again with one empty entry per vertex.
    textureCoordinates.clear();
    bindings.clear();
    legacyParticleTable.clear();
    mergeTable.assign(n, {});
    firstJoinTable.clear();
    secondJoinTable.clear();
    edgeTriangles.clear();
    triangleNeighbours.clear();

    // Both are released here because the mesh has been copied out of them; nothing below may read
    // the mesher's arrays.
    FreeTriangulation(build.in);
    FreeTriangulation(build.out);

    if (firstMeshing || resetArrangement) {
        // A first meshing keeps an arrangement that already names a volume, such as one set before
        // the mesh existed. An explicit reset starts over in either case.
        if (arrangement.boundingVolumeName.isEmpty() || resetArrangement) {
            ResetPlacementInFrontOfAvatar();
            arrangement.InitDefaults();
        }
        firstMeshing = 0;
    }

    // The old 3D vertices go here; the transfer works from the copies held by the build. The new
    // ones have no draped positions until one of the two branches below places them.
    Mesh3D::vertices.reset(new Vector3[n]);
    Mesh3D::vertexCount = n;
    Mesh3D::MarkChanged();
    if (build.keep)
        TransferDrapedShape(build.oldPositions, build.oldVertices2D, build.oldTriangles, build.grid);
    else
        ApplyArrangement(false);
    // Comes last, since the pins, lines and seams are derived from both the 2D and the 3D
    // vertices.
    Rebuild(build.world);
}

// Works in three stages: the inputs are gathered in list order, the meshers run side by side, and
// the results are taken over in list order. Just the middle stage is parallel, because the other
// two read and change the patterns.
void BuildPatternMeshes(PatternList& patterns, bool keepDrapedShape, bool resetArrangement)
{
    const size_t count = patterns.size();
    // Alone, each pattern is built while its input is still in the cache.
    if (count < 2 || omp_get_max_threads() < 2) {
        for (Pattern* p : patterns)
            if (p) p->BuildMesh(keepDrapedShape, resetArrangement);
        return;
    }
    // The builds that started, in list order.
    std::vector<std::pair<Pattern*, std::unique_ptr<PatternMeshBuild>>> started;
    started.reserve(count);
    for (Pattern* p : patterns) {
        if (!p) continue;
        auto build = std::make_unique<PatternMeshBuild>();
        // A pattern that cannot be meshed gets no entry and keeps its present mesh.
        if (p->BeginMeshBuild(*build, keepDrapedShape)) started.emplace_back(p, std::move(build));
    }
    // A signed count for the OpenMP loop. Pieces are handed out one at a time because their
    // meshing times differ widely, and a fixed split would leave threads waiting for the largest.
    const int64_t jobs = int64_t(started.size());
#pragma omp parallel for schedule(dynamic, 1) if (jobs > 1)
    for (int64_t k = 0; k < jobs; ++k) started[size_t(k)].second->Run();
    for (auto& [p, build] : started) {
        // As from the calls one after another: those before are done.
        if (build->failure) std::rethrow_exception(build->failure);
        p->EndMeshBuild(*build, resetArrangement);
        // Frees the old mesh copies and the grid of each piece as soon as it is finished, rather
        // than holding them all until the end.
        build.reset();
    }
}

// The point may lie outside the triangle; the weights then continue its plane. On false the output
// is left untouched, so the caller can try another triangle.
bool Pattern::ExtrapolateFromTriangle(Vector3& out, const std::vector<Vector3>& oldPositions,
                                      const std::vector<Vector2>& oldVertices2D, const MeshTriangleRecord& oldTriangle,
                                      const Vector2& point)
{
    float w[3];
    if (!WeightsIn(oldVertices2D, oldTriangle, point, w)) return false;
    out = Blend(oldPositions, oldTriangle, w);
    return true;
}

// Gives every new vertex a 3D position from the old drape. It tries the old triangle around the
// vertex, then a near miss from the same cell, then the nearest triangle in growing squares, then
// any triangle that gives weights, and at last the flat layout.
void Pattern::TransferDrapedShape(const std::vector<Vector3>& oldPositions, const std::vector<Vector2>& oldVertices2D,
                                  std::vector<MeshTriangleRecord>& oldTriangles, const Voxel& grid)
{
    // Half the side of each search square in mm. The search ends at the first square that yields a
    // triangle, so the larger ones serve vertices far outside the old outline.
    static constexpr float ringHalfSizes[4] = {150.0f, 300.0f, 600.0f, 1200.0f};
    const uint32_t n = std::min<uint32_t>(Mesh3D::vertexCount, uint32_t(positions.size()));
    for (MeshTriangleRecord& t : oldTriangles) t.visitMark = -1;
    const bool searchable = grid.Holds(Voxel::TriangleItems);
    bool haveCentre = false;
    Vector2 centre;
    for (uint32_t i = 0; i < n; ++i) {
        const Vector2 v = positions[i];
        Vector3& out = Mesh3D::vertices[i];
        // The vertex number marks the triangles already tried for it. A triangle listed in several
        // cells is thus handled once per vertex, without clearing the marks between vertices; -1
        // matches no vertex.
        const int32_t stamp = int32_t(i);
        bool done = false;
        int32_t remembered = -1;
        if (searchable) {
            const uint32_t cell = grid.CellIndex2D(v.x, v.y);
            const uint32_t* items = grid.Items(cell);
            for (uint32_t k = 0, c = grid.Count(cell); k < c && !done; ++k) {
                MeshTriangleRecord& t = oldTriangles[items[k]];
                if (t.visitMark == stamp || !BoxContains(t, v)) continue;
                t.visitMark = stamp;
                float w[3];
                if (!WeightsIn(oldVertices2D, t, v, w)) continue;
                // A small tolerance takes in vertices just over an edge: weights 0.6, 0.405 and
                // -0.005 are accepted, while a weight of -0.02 makes the triangle a near miss.
                if (w[0] > -0.01f && w[1] > -0.01f && w[2] > -0.01f) {
                    out = Blend(oldPositions, t, w);
                    done = true;
                } else {
                    // The last near miss found in the cell is the one kept. Its box contains the
                    // vertex, so it is used before the wider search.
                    remembered = int32_t(items[k]);
                }
            }
        }
        if (done) continue;
        if (remembered >= 0 &&
            ExtrapolateFromTriangle(out, oldPositions, oldVertices2D, oldTriangles[size_t(remembered)], v))
            continue;
        if (searchable) {
            int32_t best = -1;
            float bestDistance = std::numeric_limits<float>::max();
            for (float half : ringHalfSizes) {
                const Vector2 lo(v.x - half, v.y - half), hi(v.x + half, v.y + half);
                grid.ForEachCell2D(lo, hi, [&](const uint32_t* items, uint32_t count) {
                    for (uint32_t k = 0; k < count; ++k) {
                        MeshTriangleRecord& t = oldTriangles[items[k]];
                        if (t.visitMark == stamp) continue;
                        t.visitMark = stamp;
                        if (!BoxOverlaps(t, lo, hi)) continue;
                        float w[3];
                        if (!WeightsIn(oldVertices2D, t, v, w)) continue;
                        // Nearness is measured to the triangle's centre, not to its closest edge.
                        const Vector2 c = (oldVertices2D[t.vertices[0]] + oldVertices2D[t.vertices[1]] +
                                           oldVertices2D[t.vertices[2]]) /
                                          3.0f;
                        const float d = (c - v).Length();
                        if (d < bestDistance) {
                            bestDistance = d;
                            best = int32_t(items[k]);
                        }
                    }
                });
                if (best >= 0) break;
            }
            if (best >= 0 && ExtrapolateFromTriangle(out, oldPositions, oldVertices2D, oldTriangles[size_t(best)], v))
                continue;
        }
        // Takes the first old triangle that gives weights, wherever it lies. This is also the way
        // for a mesh whose grid was not filled.
        for (const MeshTriangleRecord& t : oldTriangles)
            if (ExtrapolateFromTriangle(out, oldPositions, oldVertices2D, t, v)) {
                done = true;
                break;
            }
        if (done) continue;
        // No old triangle gives weights (an old mesh of degenerate
        // triangles only): the vertex goes where a fresh layout puts it.
        if (!haveCentre) {
            UpdateBoundingBox(true);
            centre = GetBoxCentre();
            haveCentre = true;
        }
        out = placement.TransformPoint(Vector3(v.x - centre.x, v.y - centre.y, 0.0f));
    }
    Mesh3D::MarkChanged();
}

// The order matters: the pins must have their new vertices before ResetVertexFlags, which marks
// pinned vertices through them.
void Pattern::Rebuild(const Matrix3& worldMatrix)
{
    ResetLinesWithHoles(true);
    RebindPinsToMesh(worldMatrix);
    UpdateLines3D();
    RebuildSeamsAndDecorations();
    ComputeFaceTextureCoordinates(0);
    ResetVertexFlags(true);
    BuildVertexTriangleLists();
    ClearParticleSelection();
}

// Binds each pin to the closest mesh vertex by comparing squared distances with every vertex. Of
// equally close vertices the lowest number wins, and two pins may share a vertex.
void Pattern::RebindPinsToMesh(const Matrix3& worldMatrix)
{
    const uint32_t n = std::min(Mesh2D::vertexCount, uint32_t(positions.size()));
    auto nearest = [&](const Vector2& p) {
        int32_t best = 0;
        float bestDistance = std::numeric_limits<float>::max();
        for (uint32_t v = 0; v < n; ++v) {
            const float dx = positions[v].x - p.x, dy = positions[v].y - p.y;
            const float d = dx * dx + dy * dy;
            if (d < bestDistance) {
                bestDistance = d;
                best = int32_t(v);
            }
        }
        return best;
    };
    // Without vertices there is nothing to bind to, and the fallback of vertex 0 would be out of
    // range.
    if (n == 0) return;
    ForEachPin(*this, [&](Pin& pin, Line* line) {
        // A pin on a line follows the line's present shape through its parameter; a free pin uses
        // its own position. Both are local and need the world matrix to compare with mesh
        // positions.
        const Vector2 local = line ? line->GetPointAt(pin.lineParameter) : pin.position;
        pin.vertex = nearest(TransformPoint2D(worldMatrix, local));
    });
}

void Pattern::RebuildSeamsAndDecorations()
{
    ForEachShape(*this, [](Shape2D& shape) {
        for (ThickParametricLine* line : shape.ThickLines)
            if (line) line->RebuildRegions();
    });
    std::vector<StitchShape2D*> seamStitches;
    // Without an editing state the list stays empty, and the mapping below still runs.
    if (EditingState* editor = Editing()) editor->CollectSeamStitchShapes(this, seamStitches);
    MapAllStitchesToMesh(seamStitches);
}

void Pattern::ResetVertexFlags(bool resetFirst)
{
    const size_t n = GetVertexCount();
    // With false the first flags keep their values, while the second flags and the pin marks are
    // rebuilt in either case.
    if (resetFirst) vertexFlagsA.assign(n, 0);
    vertexFlagsB.assign(n, 0);
    MarkPinnedVertices();
}

void Pattern::MarkPinnedVertices()
{
    const size_t n = GetVertexCount();
    pinnedMarks.assign(n, 0);
    ForEachPin(*this, [&](Pin& pin, Line*) {
        // A pin not bound to a vertex, or bound past the mesh, is passed over. Several pins on one
        // vertex leave a single mark.
        if (pin.vertex >= 0 && size_t(pin.vertex) < n) pinnedMarks[size_t(pin.vertex)] = 1;
    });
}

// Joins the two ends of a triangle edge when both stand for the same particle, since such an edge
// has no length in the simulation. Vertices that share a particle but no edge are not joined here.
void Pattern::JoinCoincidentEdgeVertices()
{
    const uint32_t vertexCount = GetVertexCount();
    if (mergeTable.size() < vertexCount) mergeTable.resize(vertexCount);
    const int index = clothController ? clothController->Patterns().IndexOf(this) : -1;
    const int32_t* corners = GetTriangleIndices();
    for (uint32_t t = 0, n = GetTriangleCount(); t < n && corners; ++t) {
        const int32_t* c = corners + 3 * size_t(t);
        for (int k = 0; k < 3; ++k) {
            // The three edges are 0-1, 1-2 and 2-0. A negative corner turns into a very large
            // unsigned number, so the one range check below drops it too.
            const uint32_t a = uint32_t(c[k]), b = uint32_t(c[(k + 1) % 3]);
            if (a >= vertexCount || b >= vertexCount) continue;
            if (GetParticleRepresentative({index, a}) == GetParticleRepresentative({index, b})) JoinVertices(a, b);
        }
    }
    // Built after the last join, so that the edges reflect all the merged vertices.
    BuildEdgeTable(edgeTable, edgeTriangles, true);
}

void Pattern::ResetLinesWithHoles(bool useSamples)
{
    // Holes are among the inner shapes, so this one walk covers the outline and the holes alike.
    ForEachShape(*this, [&](Shape2D& shape) { shape.AssignSegmentVerticesToLines(useSamples); });
}

} // namespace Sartorine
