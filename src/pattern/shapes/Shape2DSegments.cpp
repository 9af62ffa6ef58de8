// Shape2D: the outline cut into segments at break parameters for sewing,
// each in its own segment set and bound to its line; the outline (with a
// pattern's inner shapes or holes) as triangulation points and segments; the
// boundary points of the segments, the mesher segments between them, the
// mesh vertices they hand to the lines, and a point inside an outline.
#include "pattern/shapes/Shape2D.h"

#include "core/Failure.h"
#include "core/Matrix3.h"
#include "meshing/Triangulation.h"
#include "pattern/curves/Segment.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SegmentSet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace Sartorine {

namespace {

// The inner shapes a pattern passes a walk on to; none for other shapes.
Shape2DList* InnerShapesOf(Shape2D& shape)
{
    // The kind is tested first, so the cast is tried only for pattern kinds. The pointer refers to
    // the list inside the pattern itself, so callers borrow it and see later changes to it.
    if (shape.kind != KindPattern) return nullptr;
    auto* pattern = dynamic_cast<Pattern*>(&shape);
    return pattern ? &pattern->innerShapes : nullptr;
}

// Visits direct inner shapes only and skips null entries. Deeper levels are reached because the
// visitors call the same Shape2D method on the shape they are given, which comes back through
// here.
template <class Visit> void ForEachInner(Shape2D& shape, bool holesOnly, Visit visit)
{
    if (Shape2DList* inner = InnerShapesOf(shape))
        for (Shape2D* s : *inner)
            if (s && (!holesOnly || s->IsHole)) visit(*s);
}

// Curves give their samples but the last, straight lines their start.
size_t PointsOfLine(const Line& line)
{
    if (!line.IsCurved()) return 1;
    return line.samples.empty() ? 0 : line.samples.size() - 1;
}

} // namespace

// Gathers the cuts that BuildSegments turns into segments, one per neighbouring pair. If four
// lines start at 0, 0.25, 0.5 and 0.75, the values 0, 0.25, 0.5, 0.75 and 1 give four segments; a
// division at 0.125 makes it five.
void Shape2D::CollectBreakParameters()
{
    if (!Lines.empty()) {
        BreakParameters.clear();
        for (const Line* line : Lines) BreakParameters.insert(line->ToListParameter(0.0f));
        BreakParameters.insert(Lines[Lines.size() - 1]->ToListParameter(1.0f));
        // AssignSegmentsToLines compares a segment's end with exactly 1.0f, so that very value is
        // put in whatever rounding ToListParameter does.
        BreakParameters.insert(1.0f);
        for (const Line* line : Lines)
            for (float t : line->divisionParameters) BreakParameters.insert(line->ToListParameter(t));
    }
    ForEachInner(*this, false, [](Shape2D& s) { s.CollectBreakParameters(); });
}

void Shape2D::ClearLineLinks()
{
    Lines.ClearDerivedData();
    ForEachInner(*this, false, [](Shape2D& s) { s.ClearLineLinks(); });
}

void Shape2D::BuildSegments(SegmentSetList& sets)
{
    // Besides having nothing to cut, an empty set would make size() - 1 below wrap around.
    if (BreakParameters.empty()) return;
    // Every sync rebuilds the segments: the ones held are made anew in place
    // rather than deleted and allocated again.
    for (Line* line : Lines) line->segments.clear();
    Pattern* owner = dynamic_cast<Pattern*>(GetOwnerPattern());
    const size_t wanted = BreakParameters.size() - 1;
    std::vector<Segment*>& held = Segments.elements;
    // Surplus segments must go to Drop while the vector still holds their pointers, since the
    // resize afterwards forgets them. With 6 held and 4 wanted, entries 4 and 5 are dropped.
    for (size_t k = wanted; k < held.size(); ++k) Segments.Drop(held[k]);
    if (held.size() > wanted) held.resize(wanted);
    size_t k = 0;
    // Two iterators one step apart walk the neighbouring pairs: 0, 0.25 and 1 give the segments 0
    // to 0.25 and 0.25 to 1. A single parameter gives none.
    for (auto it = BreakParameters.begin(), next = std::next(it); next != BreakParameters.end();
         ++it, ++next, ++k) {
        // A held segment is reused, an empty slot is filled, and past the end a new one is
        // appended. The order of Segments therefore follows the break parameters, which
        // AssignSegmentsToLines relies on.
        if (k < held.size() && held[k])
            held[k]->Reset(*it, *next, true, owner, this, false, false, 0.0f);
        else if (k < held.size())
            held[k] = Segments.Make(*it, *next, true, owner, this, false, false, 0.0f);
        else
            held.push_back(Segments.Make(*it, *next, true, owner, this, false, false, 0.0f));
    }
    // The link is made in both directions: the set lists the segment and the segment points back
    // to its set. Reused segments get a new set here too.
    for (Segment* s : Segments) {
        SegmentSet* set = sets.AddSet();
        set->Segments.insert(s);
        s->ContainingSet = set;
    }
    // An inner shape without break parameters is left with no segment.
    ForEachInner(*this, false, [&](Shape2D& s) {
        // BuildSegments would return at once for such a shape and keep its earlier segments, so
        // they are cleared explicitly.
        if (s.BreakParameters.empty())
            s.ClearSegments();
        else
            s.BuildSegments(sets);
    });
}

void Shape2D::ClearSegments()
{
    // The lines hold plain pointers to the segments, so their lists are emptied before Segments
    // lets go of its elements.
    for (Line* line : Lines) line->segments.clear();
    Segments.Clear(true);
    ForEachInner(*this, false, [](Shape2D& s) { s.ClearSegments(); });
}

// Walks lines and segments in step, so both must run in rising list parameter order. With line A
// over 0 to 0.5 cut at 0.25 and line B over 0.5 to 1, the first two segments bind to A; the second
// ends where A ends, so the walk moves on and the third binds to B.
void Shape2D::AssignSegmentsToLines(bool segmentRange)
{
    for (Line* line : Lines) line->segments.clear();
    const size_t count = Segments.size();
    size_t bound = 0;
    size_t si = 0;
    for (size_t li = 0; li < Lines.size();) {
        Line* line = Lines[li];
        Segment* s = si < count ? Segments[si] : nullptr;
        // Reached when the segments run out before the lines, or when a segment does not lie
        // within the current line. The walk stops there, and the segments after it stay out of the
        // lines' lists.
        if (!s || !line->ContainsRange(s->StartListParameter, s->EndListParameter, segmentRange)) {
            stAssert(false, "Shape2D", 6043);
            break;
        }
        s->MidLine = line;
        line->segments.push_back(s);
        if (++bound > count) stAssert(false, "Shape2D", 6035);
        ++si;
        // The comparison is exact. A cut at a joint was stored from the next line's
        // ToListParameter(0.0f), so it has to equal this line's ToListParameter(1.0f) to the last
        // bit; otherwise the next segment would be tested against the wrong line.
        if (s->EndListParameter != 1.0f && s->EndListParameter != line->ToListParameter(1.0f))
            continue; // the next segment lies on the same line
        ++li;
    }
    if (bound != count) stAssert(false, "Shape2D", 6049);
    ForEachInner(*this, false, [&](Shape2D& s) { s.AssignSegmentsToLines(segmentRange); });
}

// Adds to the caller's counters without resetting them. The result sizes the buffers
// AppendTriangulationInput writes into, so both must visit the same shapes and use the same points
// per line.
void Shape2D::CountTriangulationInput(int& points, int& segments, bool holesOnly)
{
    for (const Line* line : Lines) {
        const int n = static_cast<int>(PointsOfLine(*line));
        points += n;
        segments += n;
    }
    // A closed outline has as many points as segments, an open one needs its final end too. A
    // closed square gives 4 and 4; three open straight lines give 4 points and 3 segments.
    if (!Lines.empty() && !Lines.IsClosed()) ++points;
    ForEachInner(*this, holesOnly,
                 [&](Shape2D& s) { s.CountTriangulationInput(points, segments, holesOnly); });
}

// Writes at the running numbers and moves them on, so inner shapes continue where their parent
// stopped. The arrays need room for two values per point and per segment, as counted by
// CountTriangulationInput with the same holesOnly.
void Shape2D::AppendTriangulationInput(int& pointNumber, int& segmentNumber, double* points,
                                       int* segments,
                                       std::vector<TriangulationPointOrigin>& origins,
                                       int& shapeNumber, bool holesOnly)
{
    const Matrix3 w = GetWorldMatrix();
    // Inner shapes do not begin at point 0, so the shape's own first number is kept for closing
    // its loop.
    const int first = pointNumber;
    const auto writePoint = [&](const Vector2& local) {
        const Vector2 p = TransformPoint2D(w, local);
        points[2 * pointNumber] = p.x;
        points[2 * pointNumber + 1] = p.y;
    };
    bool wroteSegment = false;
    for (size_t li = 0; li < Lines.size(); ++li) {
        const Line& line = *Lines[li];
        const size_t n = PointsOfLine(line);
        for (size_t k = 0; k < n; ++k) {
            const bool corner = !line.IsCurved() || k == 0;
            writePoint(line.IsCurved() ? line.samples[k].position : line.start->position);
            segments[2 * segmentNumber] = pointNumber;
            // The end is named before it is written: the next point, whichever line it comes from,
            // receives that number. For the last segment this is put right below, or met by the
            // extra end point of an open outline.
            segments[2 * segmentNumber + 1] = pointNumber + 1;
            // One origin is pushed per point, so origins stays parallel to the points. A corner
            // stores -1 in place of a sample number.
            origins.push_back({shapeNumber, static_cast<int32_t>(li),
                               corner ? -1 : static_cast<int32_t>(k), pointNumber + 1,
                               static_cast<uint8_t>(corner ? 1 : 0)});
            ++pointNumber;
            ++segmentNumber;
            wroteSegment = true;
        }
    }
    if (!Lines.empty()) {
        if (Lines.IsClosed()) {
            // Without a segment of its own, the shape would overwrite the end of an earlier
            // shape's last segment, or write before the array. For a closed square, (3,4) becomes
            // (3,0) here.
            if (wroteSegment) {
                segments[2 * segmentNumber - 1] = first;
                origins.back().NextPoint = first;
            }
        } else {
            const Line& last = *Lines[Lines.size() - 1];
            writePoint(last.end->position);
            origins.push_back({shapeNumber, static_cast<int32_t>(Lines.size() - 1), -1, -1, 1});
            ++pointNumber;
        }
    }
    // The number rises before the inner shapes are visited, so a parent is numbered ahead of them,
    // and a shape without lines still uses one up.
    ++shapeNumber;
    ForEachInner(*this, holesOnly, [&](Shape2D& s) {
        s.AppendTriangulationInput(pointNumber, segmentNumber, points, segments, origins,
                                   shapeNumber, holesOnly);
    });
}

namespace {

// The outline point at a list parameter, in world coordinates: on the
// segment's own line when it holds the parameter, else on the line that does.
Vector2 WorldPointAt(const Shape2D& shape, const Matrix3& world, const Segment& segment, float u)
{
    const Line* line = segment.MidLine;
    float local = 0.0f;
    // Both ends count as inside, so a segment's own ends are taken from its own line even at a
    // joint shared with a neighbour.
    if (line && u >= line->listStart && u <= line->listEnd) {
        local = line->FromListParameter(u);
    } else {
        line = shape.Lines.FindLineAt(u, local);
        if (!line) {
            ST_ASSERT(false);
            return Vector2();
        }
    }
    return TransformPoint2D(world, line->GetPointAt(local));
}

// Makes a new entry per use, while the point may be shared: at a joint, two segments hold separate
// entries for the same point.
void AppendEntry(Segment& segment, UBP* point)
{
    auto* entry = new UBPOnSegment;
    entry->Point = point;
    segment.Entries.push_back(entry);
}

bool IsRepresentative(const UBP& p) { return !p.Parent || p.Parent == &p; }

// The points a mesh of the pattern is fed: representatives in use, unless
// marked outside while lying on no pattern or hole outline.
bool IsFedPoint(const UBP& p)
{
    return IsRepresentative(p) && p.InUse && (p.OnPatternOrHole || !p.SegmentFlag);
}

template <typename T> T* AllocateArray(size_t count)
{
    // The arrays end up in FreeTriangulation together with the mesher's own output, hence malloc
    // and not new. A count of zero still asks for one element, since malloc(0) may return null.
    // The contents start uninitialised.
    return static_cast<T*>(std::malloc((count == 0 ? 1 : count) * sizeof(T)));
}

} // namespace

// Creates the points in outline order and shares those at the joints. A closed outline of 4
// segments with 2 inner points each makes 12 points but 16 entries, as each joint is listed twice;
// an open one makes 13 points.
void Shape2D::BuildBoundaryPoints(UBPList& list)
{
    if (Segments.empty()) return;
    // The list may already hold other shapes' points; only those from this place on are linked as
    // neighbours.
    const size_t firstNew = list.size();
    const Matrix3 w = GetWorldMatrix();
    const size_t count = Segments.size();
    UBP* firstPoint = nullptr;
    UBP* previousEnd = nullptr;
    for (size_t i = 0; i < count; ++i) {
        Segment& s = *Segments[i];
        if (i == 0) {
            firstPoint = list.AddPoint(WorldPointAt(*this, w, s, s.StartListParameter), this);
            AppendEntry(s, firstPoint);
        } else {
            AppendEntry(s, previousEnd);
        }
        for (unsigned h = 0; h < s.PointCount; ++h)
            AppendEntry(s, list.AddPoint(TransformPoint2D(w, s.GetPointAt(h)), this));
        // The last segment is left out because its end depends on whether the outline is closed:
        // it is either the first point again or a new one.
        if (i + 1 < count) {
            previousEnd = list.AddPoint(WorldPointAt(*this, w, s, s.EndListParameter), this);
            AppendEntry(s, previousEnd);
        }
    }
    Segment& last = *Segments[count - 1];
    const bool closed = !Lines.empty() && Lines.IsClosed();
    if (closed)
        AppendEntry(last, firstPoint);
    else
        AppendEntry(last, list.AddPoint(WorldPointAt(*this, w, last, last.EndListParameter), this));

    // Relies on this call having appended its points in outline order, so that list neighbours are
    // outline neighbours.
    for (size_t k = firstNew; k + 1 < list.size(); ++k) {
        list[k]->NextNeighbour = list[k + 1];
        list[k + 1]->PreviousNeighbour = list[k];
    }
    UBP* head = list[firstNew];
    UBP* tail = list[list.size() - 1];
    if (closed) {
        head->PreviousNeighbour = tail;
        tail->NextNeighbour = head;
    } else {
        ST_ASSERT(!head->PreviousNeighbour && !tail->NextNeighbour);
    }
}

// BuildBoundaryPoints only appends entries, so they must be cleared before it runs again, or a
// segment would carry both runs.
void Shape2D::ClearSegmentPoints()
{
    for (Segment* s : Segments)
        if (s) s->Entries.Clear(true);
}

// Restores the lines' lists from the MidLine already stored in the segments, without a new range
// check. Segments with no MidLine are left out, and inner shapes are not visited.
void Shape2D::RebuildLineSegmentLists()
{
    for (Line* line : Lines)
        if (line) line->segments.clear();
    for (Segment* s : Segments)
        if (s && s->MidLine) s->MidLine->segments.push_back(s);
}

void Shape2D::CountMeshSegments(unsigned& count) const
{
    for (const Segment* s : Segments) {
        // An entry list of n points gives n - 1 mesh segments, so an empty one must be skipped or
        // the unsigned subtraction would wrap.
        if (!s || s->SegmentFlag || s->Entries.empty()) continue;
        const UBPOnSegmentList& e = s->Entries;
        count += static_cast<unsigned>(e.size() - 1);
        // Two neighbouring entries merged into the same root would make a mesh segment from a
        // point to itself.
        for (size_t k = 0; k + 1 < e.size(); ++k)
            if (e[k]->GetRoot() == e[k + 1]->GetRoot()) stAssert(false, "Shape2D", 8362);
    }
}

// Writes the pairs that CountMeshSegments counted, from position count onwards. The roots' Index
// values are only read here, so the points must have been numbered first.
void Shape2D::AppendMeshSegments(unsigned& count, int* segments, int* markers, int& marker,
                                 bool fillIndexLists)
{
    // The sign tells holes from other outlines, so the marker must not start at 0. Starting from
    // 1, an outline gets 1 and a hole after it -2, as the counter rises by one per shape either
    // way.
    const int value = IsHole ? -marker : marker;
    for (const Segment* s : Segments) {
        if (!s || s->SegmentFlag) continue;
        const UBPOnSegmentList& e = s->Entries;
        for (size_t k = 0; k + 1 < e.size(); ++k) {
            const UBP* a = e[k]->GetRoot();
            const UBP* b = e[k + 1]->GetRoot();
            if (!a || !b) {
                ST_ASSERT(false);
                continue;
            }
            segments[2 * count] = a->Index;
            segments[2 * count + 1] = b->Index;
            markers[count] = value;
            ++count;
        }
    }
    if (fillIndexLists) {
        for (Segment* s : Segments) {
            if (!s) continue;
            // Cleared before the flag is tested, so a skipped segment ends up with an empty list
            // and not with numbers from an earlier mesh.
            s->MeshPointIndices.clear();
            if (s->SegmentFlag) continue;
            s->MeshPointIndices.reserve(s->Entries.size());
            for (const UBPOnSegment* e : s->Entries) {
                const UBP* root = e->GetRoot();
                // A number is pushed even without a root, which keeps positions here in step with
                // Entries.
                s->MeshPointIndices.push_back(root ? root->Index : 0);
            }
        }
    }
    ++marker;
}

void Shape2D::IndexSegmentBoundaryPoints(BoundaryEntryIndex& index,
                                         const FlatSet<const UBP*>* onlyRoots)
{
    for (Segment* s : Segments) {
        if (!s) continue;
        for (UBPOnSegment* e : s->Entries) {
            UBP* root = e->GetRoot();
            // A null onlyRoots means no filter; otherwise only entries whose root is in the set
            // are indexed.
            if (onlyRoots && !onlyRoots->count(root)) continue;
            index.Add(root, e, s);
        }
    }
}

// Keeps the items of a root as soon as one of its entries refers to a different point. If points A
// and B share root A, both items stay; a root C reached only from C itself is dropped.
void BoundaryEntryIndex::DropUnmergedRoots()
{
    merged_.clear();
    for (const Item& i : items_)
        if (i.entry->Point != i.root) merged_.push_back(i.root);
    std::sort(merged_.begin(), merged_.end());
    merged_.erase(std::unique(merged_.begin(), merged_.end()), merged_.end());
    // Compacts in place and keeps the order: kept never passes the item being read.
    size_t kept = 0;
    for (const Item& i : items_)
        if (std::binary_search(merged_.begin(), merged_.end(), i.root)) items_[kept++] = i;
    items_.resize(kept);
}

// Reads MeshPointIndices, so AppendMeshSegments must have filled the index lists before. b is the
// first segment of the current line: if line A holds segments 0 and 1, segment 2 fails its range
// test, b becomes 2 and the next line starts there.
void Shape2D::AssignSegmentVerticesToLines(bool useSamples)
{
    const size_t count = Segments.size();
    size_t b = 0;
    for (Line* line : Lines) {
        if (!line) continue;
        line->meshVertices.clear();
        line->meshVertexFlags.clear();
        for (size_t j = b; j < count; ++j) {
            const Segment& s = *Segments[j];
            float lo = useSamples ? s.GetFirstPoint() : s.StartListParameter;
            float hi = useSamples ? s.GetLastPoint() : s.EndListParameter;
            // The first point may have the larger parameter, while the range test is given the
            // lower one first.
            if (hi < lo) std::swap(lo, hi);
            if (!line->ContainsRange(lo, hi, useSamples)) {
                if (j == b) {
                    // A line without boundary segments: the lists are broken.
                    stAssert(false, "Shape2D", 1818);
                    return;
                }
                b = j;
                break;
            }
            if (s.SegmentFlag) continue;
            for (unsigned k = 0; k < s.MeshPointIndices.size(); ++k) {
                const uint32_t v = static_cast<uint32_t>(s.GetPointIndex(k));
                // Segments with indices 4, 5, 6 and 6, 7, 8 on one line give 4, 5, 6, 7, 8. The
                // line's first segment keeps its start, so a corner appears in both lines that
                // meet there.
                if (k == 0 && j != b) {
                    // Shared with the previous segment, which listed it
                    // unless it was skipped.
                    if (!Segments[j - 1]->SegmentFlag) continue;
                    line->meshVertices.push_back(v);
                    line->meshVertexFlags.push_back(false);
                    continue;
                }
                line->meshVertices.push_back(v);
                line->meshVertexFlags.push_back(true);
            }
        }
    }
}

// Adds up the lines' vertices and takes off those listed twice at joints. Four lines of 3 vertices
// in a closed square give 12, less 3 between successive lines and 1 where the last meets the
// first, so 8.
int Shape2D::CountOutlineVertices() const
{
    int total = 0;
    const Line* first = nullptr;
    const Line* previous = nullptr;
    for (const Line* line : Lines) {
        if (!line || line->meshVertices.empty()) continue;
        total += static_cast<int>(line->meshVertices.size());
        if (previous && line->meshVertices.front() == previous->meshVertices.back()) --total;
        if (!first) first = line;
        previous = line;
    }
    if (previous && previous->meshVertices.back() == first->meshVertices.front()) --total;
    return total;
}

// Requires strictly rising starts and a positive length for each segment; gaps or overlaps between
// neighbours are not examined. The negated comparisons also make a NaN parameter fail. An empty
// list counts as ordered.
bool Shape2D::AreSegmentsOrdered() const
{
    for (size_t i = 0; i < Segments.size(); ++i) {
        const Segment* s = Segments[i];
        if (!(s->StartListParameter < s->EndListParameter)) return false;
        if (i > 0 && !(s->StartListParameter > Segments[i - 1]->StartListParameter)) return false;
    }
    return true;
}

// Takes over both structures and frees them, so the caller must not use their arrays afterwards.
// When no triangle has an area, p keeps the value it came in with.
void Shape2D::TriangulateForInteriorPoint(Shape2D& shape, Vector2& p, triangulateio& in,
                                          triangulateio& out)
{
    (void)shape;
    in.numberofholes = 0;
    in.numberofregions = 0;
    // The z switch matches the segment numbers, which start at 0. As no convex hull is asked for,
    // triangles outside the outline are removed, so the centre of a remaining one lies inside it.
    triangulate("pzYP", &in, &out, nullptr);
    if (out.numberoftriangles < 1) stAssert(false, "Shape2D", 1889);
    const int n = out.numberofpoints;
    for (int t = 0; t < out.numberoftriangles; ++t) {
        const int* c = out.trianglelist + 3 * t;
        if (c[0] < 0 || c[1] < 0 || c[2] < 0 || c[0] >= n || c[1] >= n || c[2] >= n) continue;
        const auto corner = [&](int i) {
            return Vector2(float(out.pointlist[2 * i]), float(out.pointlist[2 * i + 1]));
        };
        const Vector2 a = corner(c[0]);
        const Vector2 b = corner(c[1]);
        const Vector2 d = corner(c[2]);
        const float cross = (d.y - a.y) * (b.x - a.x) - (b.y - a.y) * (d.x - a.x);
        // The cross product is twice the signed area; at zero the centre would lie on an edge.
        // Corners (0,0), (4,0), (0,3) give 12 and the centre (1.33, 1). The loop does not stop
        // early, so the last triangle with an area decides p.
        if (std::fabs(cross) > 0.0f)
            p = Vector2((a.x + b.x + d.x) * 0.33333334f, (a.y + b.y + d.y) * 0.33333334f);
    }
    // Lists the output may share with the input are released once.
    if (out.holelist == in.holelist) out.holelist = nullptr;
    if (out.regionlist == in.regionlist) out.regionlist = nullptr;
    FreeTriangulation(in);
    FreeTriangulation(out);
}

// Counts, allocates, fills, then checks that both passes agree. The points are written in world
// coordinates, so p comes back in them as well.
void Shape2D::FindInteriorPoint(Vector2& p)
{
    int points = 0;
    int segments = 0;
    CountTriangulationInput(points, segments, false);
    triangulateio in;
    triangulateio out;
    in.pointlist = AllocateArray<double>(2 * size_t(points));
    in.segmentlist = AllocateArray<int>(2 * size_t(segments));
    std::vector<TriangulationPointOrigin> origins;
    origins.reserve(size_t(points));
    int pointNumber = 0;
    int segmentNumber = 0;
    int shapeNumber = 0;
    AppendTriangulationInput(pointNumber, segmentNumber, in.pointlist, in.segmentlist, origins,
                             shapeNumber, false);
    if (pointNumber != points || segmentNumber != segments) stAssert(false, "Shape2D", 2003);
    in.numberofpoints = pointNumber;
    in.numberofsegments = segmentNumber;
    TriangulateForInteriorPoint(*this, p, in, out);
}

// Works on the owning pattern's boundary points after they have been numbered, and not on the
// lines. Inner shapes are not included: only this shape's own segments are counted and appended.
void Shape2D::FindInteriorPointOnMesh(Vector2& p)
{
    auto* pattern = dynamic_cast<Pattern*>(GetOwnerPattern());
    if (!pattern) {
        ST_ASSERT(false);
        return;
    }
    const UBPList& pool = pattern->boundaryPoints;
    int points = 0;
    for (const UBP* u : pool)
        if (u && IsFedPoint(*u)) ++points;
    unsigned segments = 0;
    CountMeshSegments(segments);

    triangulateio in;
    triangulateio out;
    in.segmentlist = AllocateArray<int>(2 * size_t(segments));
    in.segmentmarkerlist = AllocateArray<int>(size_t(segments));
    unsigned filledSegments = 0;
    int marker = 1;
    AppendMeshSegments(filledSegments, in.segmentlist, in.segmentmarkerlist, marker, false);
    // Only the points this shape's own segments join go in: what lies
    // outside its loop is eaten away, so the rest of the pool changed no
    // triangle inside it but cost a triangulation of the whole pattern's
    // points per hole. The segments' numbers are the points' places among
    // the fed points in pool order, renumbered here to the kept ones.
    constexpr int kNamed = -2;
    // An entry is -1 while unused, -2 once a segment names it, and finally its new number. With 6
    // fed points and segments naming 1, 3 and 4, these become 0, 1 and 2, so segment (3,4) turns
    // into (1,2).
    std::vector<int> renumber(size_t(points), -1);
    bool named = filledSegments == segments;
    for (unsigned i = 0; named && i < 2 * filledSegments; ++i) {
        const int v = in.segmentlist[i];
        if (v < 0 || v >= points)
            named = false;
        else
            renumber[size_t(v)] = kNamed;
    }
    int kept = 0;
    for (int v = 0; v < points; ++v)
        if (renumber[size_t(v)] == kNamed) ++kept;
    in.pointlist = AllocateArray<double>(2 * size_t(kept));
    int fed = 0;
    int filledPoints = 0;
    for (const UBP* u : pool) {
        if (!u || !IsFedPoint(*u) || fed >= points) continue;
        // fed advances for points that are not kept too, because the old numbers count every fed
        // point.
        int& number = renumber[size_t(fed++)];
        if (number != kNamed) continue;
        number = filledPoints;
        in.pointlist[2 * filledPoints] = u->Position.x;
        in.pointlist[2 * filledPoints + 1] = u->Position.y;
        ++filledPoints;
    }
    if (!named || fed != points || filledPoints != kept) {
        stAssert(false, "Shape2D", 1969);
        // TriangulateForInteriorPoint is not reached on this path, so the input arrays are
        // released here; p stays unchanged.
        FreeTriangulation(in);
        return;
    }
    for (unsigned i = 0; i < 2 * filledSegments; ++i)
        in.segmentlist[i] = renumber[size_t(in.segmentlist[i])];
    in.numberofpoints = filledPoints;
    in.numberofsegments = static_cast<int>(filledSegments);
    TriangulateForInteriorPoint(*this, p, in, out);
}

} // namespace Sartorine
