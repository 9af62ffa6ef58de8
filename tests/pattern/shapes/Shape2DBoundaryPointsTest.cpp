/*
 * Cuts straight triangles, chains and U shapes into segments and checks what a shape makes from
 * them: shared boundary points, mesh segments with markers, an index of entries by merged point,
 * vertex lists per line, and points inside an outline. CutIntoSegments has to run before the
 * points are built, because they come from the segments and their interior counts. Neighbouring
 * segments then hold separate entries for one shared point, and that sharing explains many of the
 * expected numbers. The mesher is played by hand: tests write Index values or MeshPointIndices
 * themselves before calling the code that reads them.
 */
#include "pattern/shapes/SegmentedOutline.h"

#include "pattern/pieces/Pattern.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

using namespace Sartorine;
using namespace VstTest;

namespace {

const std::vector<Vector2> kTriangle = {{0, 0}, {300, 0}, {0, 400}};
const std::vector<Vector2> kChain = {{0, 0}, {300, 0}, {300, 400}, {600, 400}};

std::vector<size_t> EntryCounts(const Shape2D& s)
{
    std::vector<size_t> out;
    for (const Segment* seg : s.Segments) out.push_back(seg->Entries.size());
    return out;
}

} // namespace

// Interior counts of 2, 0 and 1 add three points to the corners: 3 + 3 on the ring, 4 + 3 on the
// chain, which has a last corner of its own.
TEST(Shape2DBoundaryPoints, RowsRingsAndChains)
{
    struct Case {
        const char* name;
        bool closed;
        size_t points;
    };
    const Case cases[] = {{"closed ring", true, 6}, {"open chain", false, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape2D shape;
        MakeStraightOutline(shape, c.closed ? kTriangle : kChain, c.closed);
        shape.matrix[6] = 7.0f;
        shape.matrix[7] = -3.0f;
        CutIntoSegments(shape, {2, 0, 1});
        ASSERT_EQ(shape.Segments.size(), 3u);

        // A point of another shape already in the pool keeps its place and links.
        UBPList pool;
        Shape2D other;
        // Takes place 0 of the pool, so the shape's own points begin at 1 and their Index values
        // count this one too.
        UBP* before = pool.AddPoint(Vector2(-50, -50), &other);
        shape.BuildBoundaryPoints(pool);
        ASSERT_EQ(pool.size(), 1 + c.points);
        EXPECT_EQ(before->NextNeighbour, nullptr);
        EXPECT_EQ(before->PreviousNeighbour, nullptr);
        // Each segment holds its interior points and both ends: 2 + 2, 0 + 2 and 1 + 2.
        EXPECT_EQ(EntryCounts(shape), (std::vector<size_t>{4, 2, 3}));

        // Neighbouring segments share their end points; a ring closes on the first.
        for (size_t i = 0; i + 1 < 3; ++i)
            EXPECT_EQ(shape.Segments[i]->Entries[shape.Segments[i]->Entries.size() - 1]->Point,
                      shape.Segments[i + 1]->Entries[0]->Point);
        UBP* head = pool[1];
        UBP* tail = pool[pool.size() - 1];
        EXPECT_EQ(shape.Segments[0]->Entries[0]->Point, head);
        EXPECT_EQ(shape.Segments[2]->Entries[2]->Point, c.closed ? head : tail);
        for (size_t k = 1; k + 1 < pool.size(); ++k) {
            EXPECT_EQ(pool[k]->NextNeighbour, pool[k + 1]);
            EXPECT_EQ(pool[k + 1]->PreviousNeighbour, pool[k]);
            EXPECT_EQ(pool[k]->Index, int32_t(k));
            EXPECT_EQ(pool[k]->Owner, &shape);
        }
        EXPECT_EQ(head->PreviousNeighbour, c.closed ? tail : nullptr);
        EXPECT_EQ(tail->NextNeighbour, c.closed ? head : nullptr);

        // World positions: the corners and the two interior points at thirds.
        const Vector2 expected[] = {{7, -3}, {107, -3}, {207, -3}, {307, -3}};
        // The first side is 300 long, so its two interior points stand 100 apart; the matrix then
        // moves everything by (7, -3).
        for (size_t k = 0; k < 4; ++k) {
            const Vector2 p = shape.Segments[0]->Entries[k]->Point->Position;
            EXPECT_NEAR(p.x, expected[k].x, 1e-3f);
            EXPECT_NEAR(p.y, expected[k].y, 1e-3f);
        }
        const UBPOnSegment& fresh = *shape.Segments[1]->Entries[0];
        EXPECT_FALSE(fresh.Sewn);
        EXPECT_EQ(fresh.Index, 0);
        EXPECT_EQ(fresh.SeamPosition, -1.0f);
        EXPECT_EQ(fresh.ListParameter, 0.0f);

        shape.ClearSegmentPoints();
        EXPECT_EQ(EntryCounts(shape), (std::vector<size_t>{0, 0, 0}));
    }
}

// The outline is built but not cut, and points come from segments, so the pool stays empty.
TEST(Shape2DBoundaryPoints, NoSegmentsNoPoints)
{
    Shape2D shape;
    MakeStraightOutline(shape, kTriangle, true);
    UBPList pool;
    shape.BuildBoundaryPoints(pool);
    EXPECT_EQ(pool.size(), 0u);
}

TEST(Shape2DBoundaryPoints, MeshSegmentsMarkersAndIndexLists)
{
    for (const bool hole : {false, true}) {
        SCOPED_TRACE(hole ? "hole" : "outline");
        Shape2D shape;
        MakeStraightOutline(shape, kTriangle, true, hole);
        CutIntoSegments(shape, {2, 0, 1});
        UBPList pool;
        shape.BuildBoundaryPoints(pool);
        // The mesher's numbers, not the pool places, are written.
        for (UBP* p : pool) p->Index += 10;
        // A flagged segment stays out of the mesh: it is neither counted nor written, and the 99
        // left in its index list must be gone afterwards.
        shape.Segments[1]->SegmentFlag = true;
        shape.Segments[1]->MeshPointIndices = {99};

        unsigned count = 0;
        shape.CountMeshSegments(count);
        // A segment gives one mesh segment fewer than it has entries: 3 from the first, 2 from the
        // last, none from the flagged one.
        EXPECT_EQ(count, 5u);

        std::vector<int> segments(2 * 7, -1);
        std::vector<int> markers(7, 0);
        // Writing starts at pair 2, so the first two pairs and markers must keep their fill
        // values, and the counter ends at 2 + 5 = 7.
        unsigned at = 2; // a counter shared with shapes written before
        int marker = 3;
        shape.AppendMeshSegments(at, segments.data(), markers.data(), marker, true);
        EXPECT_EQ(at, 7u);
        EXPECT_EQ(marker, 4);
        // The jump from 13 to 14 is the flagged segment, and the last pair closes the ring on 10.
        const std::vector<int> pairs = {-1, -1, -1, -1, 10, 11, 11, 12, 12, 13, 14, 15, 15, 10};
        EXPECT_EQ(segments, pairs);
        // A hole writes its marker negated, while the counter itself goes up by one in both
        // rounds.
        const int m = hole ? -3 : 3;
        EXPECT_EQ(markers, (std::vector<int>{0, 0, m, m, m, m, m}));
        EXPECT_EQ(shape.Segments[0]->MeshPointIndices, (std::vector<int32_t>{10, 11, 12, 13}));
        EXPECT_TRUE(shape.Segments[1]->MeshPointIndices.empty());
        EXPECT_EQ(shape.Segments[2]->MeshPointIndices, (std::vector<int32_t>{14, 15, 10}));

        // A shape without segments still takes a marker value.
        Shape2D empty;
        empty.AppendMeshSegments(at, segments.data(), markers.data(), marker, true);
        EXPECT_EQ(at, 7u);
        EXPECT_EQ(marker, 5);
    }
}

// Two neighbours in the same segment now share one representative, so a mesh segment between them
// would start and end at the same point. The count reports this through a failed check, and the
// recorder is in place before the call to note it.
TEST(Shape2DBoundaryPoints, MergedNeighboursInOneSegmentFailTheCount)
{
    Shape2D shape;
    MakeStraightOutline(shape, kTriangle, true);
    CutIntoSegments(shape, {2, 0, 1});
    UBPList pool;
    shape.BuildBoundaryPoints(pool);
    shape.Segments[0]->Entries[1]->Point->Union(shape.Segments[0]->Entries[2]->Point);
    AssertRecorder recorder;
    unsigned count = 0;
    shape.CountMeshSegments(count);
    EXPECT_TRUE(recorder.Failed("Shape2D", 8362));
}

// Both triangles have their one interior point at the same place, and merging puts the two entries
// under one representative although they sit in segments of different shapes.
TEST(Shape2DBoundaryPoints, IndexListsEntriesByRepresentative)
{
    Shape2D a;
    Shape2D b;
    MakeStraightOutline(a, kTriangle, true);
    MakeStraightOutline(b, kTriangle, true);
    CutIntoSegments(a, {1, 0, 0});
    CutIntoSegments(b, {1, 0, 0});
    UBPList pool;
    a.BuildBoundaryPoints(pool);
    b.BuildBoundaryPoints(pool);
    UBP* pa = a.Segments[0]->Entries[1]->Point;
    UBP* pb = b.Segments[0]->Entries[1]->Point;
    ASSERT_TRUE(pb->MergeWith(pa));

    BoundaryEntryIndex index;
    a.IndexSegmentBoundaryPoints(index);
    b.IndexSegmentBoundaryPoints(index);
    // Sort follows the last shape indexed and precedes the first lookup. Entries of one
    // representative keep the order in which the shapes were indexed, a before b.
    index.Sort();
    UBP* root = pa->FindRoot();
    const BoundaryEntryIndex::Range atRoot = index.At(root);
    ASSERT_EQ(atRoot.size(), 2u);
    EXPECT_EQ(atRoot.first[0].entry, a.Segments[0]->Entries[1]);
    EXPECT_EQ(atRoot.first[0].segment, a.Segments[0]);
    EXPECT_EQ(atRoot.first[1].entry, b.Segments[0]->Entries[1]);
    EXPECT_EQ(atRoot.first[1].segment, b.Segments[0]);
    // The first corner is shared by the first and the last segment.
    EXPECT_EQ(index.At(a.Segments[0]->Entries[0]->Point).size(), 2u);
    // With counts of 1, 0 and 0 a triangle has 3 + 2 + 2 = 7 entries, and merging removes none of
    // them.
    EXPECT_EQ(index.size(), 2u * (3 + 2 + 2));

    // Restricted to one representative: its entries alone, in the same order.
    BoundaryEntryIndex only;
    // The set holds representatives, not single points: b's entry passes the filter because its
    // point was merged into pa.
    const FlatSet<const UBP*> onlyRoots{root};
    a.IndexSegmentBoundaryPoints(only, &onlyRoots);
    b.IndexSegmentBoundaryPoints(only, &onlyRoots);
    only.Sort();
    ASSERT_EQ(only.RootCount(), 1u);
    ASSERT_EQ(only.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(only.At(root).first[k].entry, atRoot.first[k].entry);
        EXPECT_EQ(only.At(root).first[k].segment, atRoot.first[k].segment);
    }

    // Merged points only: the representative of the merge keeps its entries,
    // in the same order, as long as an entry of another point is indexed;
    // every other point's entries go.
    ASSERT_EQ(root, pa);
    BoundaryEntryIndex merged;
    a.IndexSegmentBoundaryPoints(merged);
    b.IndexSegmentBoundaryPoints(merged);
    // The corners go too, although two segments list each of them: two entries of the same point
    // are no merge.
    merged.DropUnmergedRoots();
    merged.Sort();
    ASSERT_EQ(merged.RootCount(), 1u);
    ASSERT_EQ(merged.At(root).size(), 2u);
    for (size_t k = 0; k < 2; ++k) EXPECT_EQ(merged.At(root).first[k].entry, atRoot.first[k].entry);
    BoundaryEntryIndex ownOnly;
    // Here the representative's entry is for its own point, with no entry of pb beside it, so
    // nothing counts as merged.
    a.IndexSegmentBoundaryPoints(ownOnly);
    ownOnly.DropUnmergedRoots();
    EXPECT_EQ(ownOnly.size(), 0u);
    BoundaryEntryIndex otherOnly;
    // The one entry left belongs to pb while its representative is pa, and that alone is enough to
    // keep it.
    b.IndexSegmentBoundaryPoints(otherOnly);
    otherOnly.DropUnmergedRoots();
    otherOnly.Sort();
    ASSERT_EQ(otherOnly.size(), 1u);
    EXPECT_EQ(otherOnly.At(root).first[0].entry, b.Segments[0]->Entries[1]);
}

TEST(Shape2DBoundaryPoints, LinesListTheirSegments)
{
    Shape2D shape;
    MakeStraightOutline(shape, kTriangle, true);
    // The break splits the first line, giving 2 + 1 + 1 segments. It has to be set before the
    // cutting, which collects the breaks.
    shape.Lines[0]->divisionParameters = {0.5f};
    CutIntoSegments(shape);
    ASSERT_EQ(shape.Segments.size(), 4u);
    // Cutting has already filled these lists; they are emptied so that the expectations rest on
    // the rebuild alone.
    for (Line* line : shape.Lines) line->segments.clear();
    shape.RebuildLineSegmentLists();
    EXPECT_EQ(shape.Lines[0]->segments,
              (std::vector<Segment*>{shape.Segments[0], shape.Segments[1]}));
    EXPECT_EQ(shape.Lines[1]->segments, std::vector<Segment*>{shape.Segments[2]});
    EXPECT_EQ(shape.Lines[2]->segments, std::vector<Segment*>{shape.Segments[3]});
}

// A vertex at the joint of two segments of a line is taken once: {0, 1, 2} and {2, 3} give 0, 1,
// 2, 3. After a skipped segment the next vertex is taken with a false flag, as vertex 2 is in the
// second case. A line whose only segment is skipped stays empty.
TEST(Shape2DSegmentVertices, LinesTakeTheirSegmentsVertices)
{
    struct Case {
        const char* name;
        std::vector<float> breaks; // on the first line
        std::vector<std::vector<int32_t>> indices;
        int skipped;
        std::vector<std::vector<uint32_t>> vertices;
        std::vector<std::vector<bool>> flags;
        int distinct;
    };
    const Case cases[] = {
        {"one line, two segments", {0.5f}, {{0, 1, 2}, {2, 3}, {3, 4}, {4, 0}}, -1,
         {{0, 1, 2, 3}, {3, 4}, {4, 0}}, {{1, 1, 1, 1}, {1, 1}, {1, 1}}, 5},
        {"skipped between two", {0.25f, 0.5f}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}}, 1,
         {{0, 1, 2, 3}, {3, 4}, {4, 0}}, {{1, 1, 0, 1}, {1, 1}, {1, 1}}, 5},
        {"skipped first of a line", {}, {{0, 1}, {1, 2, 3}, {3, 0}}, 1,
         {{0, 1}, {}, {3, 0}}, {{1, 1}, {}, {1, 1}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape2D shape;
        MakeStraightOutline(shape, kTriangle, true);
        shape.Lines[0]->divisionParameters = c.breaks;
        CutIntoSegments(shape);
        ASSERT_EQ(shape.Segments.size(), c.indices.size());
        for (size_t i = 0; i < c.indices.size(); ++i) {
            shape.Segments[i]->MeshPointIndices = c.indices[i];
            shape.Segments[i]->SegmentFlag = int(i) == c.skipped;
        }
        shape.Lines[1]->meshVertices = {77}; // emptied first
        shape.AssignSegmentVerticesToLines(false);
        for (size_t l = 0; l < 3; ++l) {
            EXPECT_EQ(shape.Lines[l]->meshVertices, c.vertices[l]) << "line " << l;
            EXPECT_EQ(shape.Lines[l]->meshVertexFlags, c.flags[l]) << "line " << l;
        }
        EXPECT_EQ(shape.CountOutlineVertices(), c.distinct);
    }
}

TEST(Shape2DSegmentVertices, ALineWithoutSegmentsFailsTheCheck)
{
    Shape2D shape;
    MakeStraightOutline(shape, kTriangle, true);
    CutIntoSegments(shape);
    shape.Segments.Remove(shape.Segments[2]); // the last line keeps none
    AssertRecorder recorder;
    shape.AssignSegmentVerticesToLines(false);
    EXPECT_TRUE(recorder.Failed("Shape2D", 1818));
}

// Neighbouring lines repeat the vertex they share. The closed run lists 9 and repeats 3, leaving
// 6; in the open run the ends 5 and 1 differ, so 7 less 2 leaves 5. An empty line in between does
// not hide the repeated 2.
TEST(Shape2DSegmentVertices, OutlineVertexCounts)
{
    struct Case {
        const char* name;
        std::vector<std::vector<uint32_t>> lines;
        int expected;
    };
    const Case cases[] = {
        {"closed run", {{1, 2, 3}, {3, 4, 5}, {5, 6, 1}}, 6},
        {"open run", {{1, 2, 3}, {3, 4}, {4, 5}}, 5},
        {"a line without vertices between", {{1, 2}, {}, {2, 3}}, 3},
        {"nothing meshed", {{}, {}, {}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape2D shape;
        MakeStraightOutline(shape, kTriangle, true);
        for (size_t l = 0; l < 3; ++l) shape.Lines[l]->meshVertices = c.lines[l];
        EXPECT_EQ(shape.CountOutlineVertices(), c.expected);
    }
    Shape2D empty;
    EXPECT_EQ(empty.CountOutlineVertices(), 0);
}

TEST(Shape2DSegmentVertices, SegmentOrder)
{
    Shape2D shape;
    EXPECT_TRUE(shape.AreSegmentsOrdered());
    MakeStraightOutline(shape, kTriangle, true);
    CutIntoSegments(shape);
    EXPECT_TRUE(shape.AreSegmentsOrdered());
    // Two equal starts already break the order, and so does the segment below that starts and ends
    // at 0.9. A shape with no segments counts as ordered.
    shape.Segments[2]->StartListParameter = shape.Segments[1]->StartListParameter;
    EXPECT_FALSE(shape.AreSegmentsOrdered());
    shape.Segments[2]->StartListParameter = 0.9f;
    shape.Segments[2]->EndListParameter = 0.9f;
    EXPECT_FALSE(shape.AreSegmentsOrdered());
}

// The box centre of the U is (150, 150), in the slot between x = 100 and x = 200 above y = 20, so
// the centre cannot serve as the answer for each form.
TEST(Shape2DInteriorPoint, InsideOutlinesOfEveryForm)
{
    struct Case {
        const char* name;
        std::vector<Vector2> corners;
        Vector2 offset;
    };
    const Case cases[] = {
        {"square", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {0, 0}},
        // The box centre of a U lies outside it.
        {"U", {{0, 0}, {300, 0}, {300, 300}, {200, 300}, {200, 20}, {100, 20}, {100, 300}, {0, 300}},
         {0, 0}},
        {"moved U", {{0, 0}, {300, 0}, {300, 300}, {200, 300}, {200, 20}, {100, 20}, {100, 300}, {0, 300}},
         {500, -40}},
        {"sliver", {{0, 0}, {100, 0}, {50, 0.5f}}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape2D shape;
        MakeStraightOutline(shape, c.corners, true, true);
        shape.matrix[6] = c.offset.x;
        shape.matrix[7] = c.offset.y;
        const Vector2 start(-1e6f, -1e6f);
        Vector2 p = start;
        shape.FindInteriorPoint(p);
        ASSERT_NE(p.x, start.x);
        // The answer is a world point.
        EXPECT_TRUE(shape.ContainsPoint(TransformPoint2D(shape.GetInverseWorldMatrix(), p)));
    }
}

TEST(Shape2DInteriorPoint, HoleOfAMeshedPattern)
{
    Transformer editor;
    editor.kind = KindPatternEditor;
    Pattern pattern;
    MakeStraightOutline(pattern, {{0, 0}, {600, 0}, {600, 600}, {0, 600}}, true);
    pattern.kind = KindPattern;
    Shape2D hole;
    // A U-shaped hole: its box centre is outside it.
    MakeStraightOutline(hole,
                        {{100, 100}, {400, 100}, {400, 400}, {300, 400}, {300, 120}, {200, 120},
                         {200, 400}, {100, 400}},
                        true, true);
    editor.AddChild(&pattern);
    pattern.innerShapes.push_back(&hole);
    pattern.AddChild(&hole);
    CutIntoSegments(pattern, {3, 3, 3, 3});
    CutIntoSegments(hole, {2, 0, 1, 0, 0, 0, 1, 0});
    // The overload without an argument fills pattern.boundaryPoints, the pool numbered below.
    // Nothing is merged here, so each point is its own representative and takes a number.
    pattern.BuildBoundaryPoints();
    // The mesher's numbering: every representative in use, in pool order.
    int32_t next = 0;
    for (UBP* p : pattern.boundaryPoints) {
        p->InUse = true;
        p->Index = next++;
    }
    // (-1, -1) is outside the hole, so an unchanged value fails the check below.
    Vector2 p(-1, -1);
    hole.FindInteriorPointOnMesh(p);
    EXPECT_TRUE(hole.ContainsPoint(p));
    EXPECT_EQ(hole.Segments[0]->MeshPointIndices.size(), 0u); // left as they were

    // All three objects live on the stack, so their links are undone before the scope ends. The
    // hole is used again on the next line and must survive the clearing.
    pattern.innerShapes.Clear(false);
    hole.DetachFromParent();
    pattern.DetachFromParent();
}
