// Moves and turns in world coordinates under transformed parents, linked
// copies following their sources, smooth boundary runs and the whole-shape
// selection operations.
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/Camera.h"
#include "scene/ColorScheme.h"
#include "scene/Transformer.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using namespace Sartorine;

namespace {

class ShapeTransforms : public ::testing::Test {
protected:
    void SetUp() override { FillColorScheme(); }
};

const std::vector<Vector2> kTransformSquare = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
constexpr float kRadians = 3.1415927f / 180.0f;

// Turns, scales evenly and then moves. Entries 0, 1, 3 and 4 hold the turn and scale, 6 and 7 the
// translation; scaling the others would break the matrix as a 2D transform.
Matrix3 Placement(float degrees, float scale, const Vector2& t)
{
    Matrix3 m;
    AxisAngleToMatrix3(m, degrees * kRadians, Vector3(0, 0, 1));
    for (int i : {0, 1, 3, 4}) m.m[i] *= scale;
    m.m[6] = t.x;
    m.m[7] = t.y;
    return m;
}

std::vector<Vector2> WorldPoints(const Shape2D& s)
{
    std::vector<Vector2> out;
    for (const Point* p : s.Points) out.push_back(TransformPoint2D(s.GetWorldMatrix(), p->position));
    return out;
}

// The expected result of a turn, worked out without the matrix code under test. Positive degrees
// take +x towards +y: (1, 0) about the origin by 90 gives (0, 1).
Vector2 Turned(const Vector2& p, float degrees, const Vector2& c)
{
    const float r = degrees * kRadians;
    const Vector2 d = p - c;
    return c + Vector2(std::cos(r) * d.x - std::sin(r) * d.y, std::sin(r) * d.x + std::cos(r) * d.y);
}

void ExpectPoints(const std::vector<Vector2>& got, const std::vector<Vector2>& want, float tolerance = 2e-3f)
{
    // A fatal failure here leaves this helper but not the calling test, so the later steps of the
    // test still run.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, tolerance) << i;
        EXPECT_NEAR(got[i].y, want[i].y, tolerance) << i;
    }
}

} // namespace

// Offsets, angles and centres are given in world coordinates, so the shape has to carry them
// through its parent's matrix. The same expected points therefore serve for the parents in the
// table.
TEST_F(ShapeTransforms, MovesAndTurnsAreWorldMotionsWhateverTheParent)
{
    struct Case {
        const char* name;
        bool twoDParent;
        Matrix3 parentMatrix;
    };
    const Case cases[] = {
        {"no parent transform", true, Matrix3()},
        {"rotated and scaled parent", true, Placement(35.0f, 2.5f, Vector2(40, -70))},
        {"mirrored parent", true, [] {
             // Negating the first column flips the parent's local x axis. Under such a parent a
             // turn applied as a plain local angle would run the wrong way in the world.
             Matrix3 m = Placement(-120.0f, 0.5f, Vector2(3, 9));
             m.m[0] = -m.m[0];
             m.m[1] = -m.m[1];
             return m;
         }()},
        // A parent that is no 2D node counts as the identity.
        {"parent outside the 2D tree", false, Matrix3()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transformer2D parent2D;
        parent2D.matrix = c.parentMatrix;
        Transformer parent3D;
        Shape2D shape(kTransformSquare, nullptr, true, false, true);
        // Replaces the matrix set by centring, so the shape starts with a turn and an offset of
        // its own besides the parent's.
        shape.matrix = Placement(10.0f, 1.0f, Vector2(5, 5));
        if (c.twoDParent) {
            parent2D.AddChild(&shape);
        } else {
            parent3D.AddChild(&shape);
        }

        const std::vector<Vector2> start = WorldPoints(shape);
        const Vector2 offset(12.5f, -30.0f);
        shape.Translate(offset);
        // want is carried on from step to step: each motion is applied to it as to the shape, so
        // the later checks cover the motions combined.
        std::vector<Vector2> want = start;
        for (Vector2& p : want) p += offset;
        ExpectPoints(WorldPoints(shape), want);

        const Vector2 centre(-20, 60);
        shape.Rotate(90.0f, centre);
        for (Vector2& p : want) p = Turned(p, 90.0f, centre);
        ExpectPoints(WorldPoints(shape), want);

        // About the shape's own origin, wherever the parent puts it.
        const Vector2 origin = TransformPoint2D(shape.GetWorldMatrix(), Vector2(0, 0));
        // The origin above is read after the move and the first turn, as both have shifted it.
        shape.RotateAboutOrigin(-30.0f);
        for (Vector2& p : want) p = Turned(p, -30.0f, origin);
        ExpectPoints(WorldPoints(shape), want);

        // Nothing to move or turn: the matrix stays (up to rounding).
        const Matrix3 kept = shape.matrix;
        shape.Translate(Vector2(0, 0));
        shape.Rotate(0.0f, centre);
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(shape.matrix.m[i], kept.m[i], 1e-4f) << i;
        // Shape and parents are all locals, so the link is cut before their destructors run.
        shape.DetachFromParent();
    }
}

// The outline is a rectangle, symmetric about its middle, so the centre of its world box is its
// own centre at whatever angle it stands. Turning about that point must leave the centre where it
// was, even though the box changes its proportions.
TEST_F(ShapeTransforms, TurningAboutTheBoxCentreKeepsItInPlace)
{
    Transformer2D parent;
    parent.matrix = Placement(-50.0f, 3.0f, Vector2(10, 20));
    Shape2D shape({{0, 0}, {60, 0}, {60, 20}, {0, 20}}, nullptr, true, false, true);
    parent.AddChild(&shape);
    // The shape has just gone under a turned and scaled parent, so the box is brought up to date
    // before its centre is read.
    shape.UpdateBoundingBox(false);
    const Vector2 centre = shape.GetBoxCentre();
    shape.Rotate(90.0f, centre);
    shape.UpdateBoundingBox(false);
    const Vector2 after = shape.GetBoxCentre();
    EXPECT_NEAR(after.x, centre.x, 1e-2f);
    EXPECT_NEAR(after.y, centre.y, 1e-2f);
    shape.DetachFromParent();
}

// ---- Linked copies ----

namespace {

// World place of the local origin. Its difference before and after a call is the shape's move,
// whatever its outline.
Vector2 Origin(const Shape2D& s) { return TransformPoint2D(s.GetWorldMatrix(), Vector2(0, 0)); }

// The world angle of the shape's x axis, degrees.
float Heading(const Shape2D& s)
{
    const Matrix3 w = s.GetWorldMatrix();
    // The first matrix column is the image of the x axis, so an even positive scale does not alter
    // the angle. The result lies between -180 and 180 degrees.
    return std::atan2(w.m[1], w.m[0]) / kRadians;
}

} // namespace

// A copy with no source or with a selected one takes the offset as given. An unselected plain
// shape as source mirrors it in x, and an unselected pattern as source keeps the copy in place and
// clears the copy's selection.
TEST_F(ShapeTransforms, LinkedCopiesMoveWithTheirSource)
{
    enum Source { None, SelectedPattern, UnselectedPattern, UnselectedShape };
    struct Case {
        const char* name;
        Source source;
        Vector2 expectedMove;
        bool copyKeepsSelection;
    };
    const Vector2 offset(8, 3);
    // The mirrored case negates x alone: (8, 3) becomes (-8, 3).
    const Case cases[] = {
        {"no source", None, offset, true},
        {"source selected", SelectedPattern, offset, true},
        {"shape source not selected: mirrored", UnselectedShape, Vector2(-8, 3), true},
        {"pattern source not selected: the copy stays", UnselectedPattern, Vector2(0, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pattern pattern(kTransformSquare);
        Shape2D shape(kTransformSquare, nullptr, true, false, true);
        Shape2D copy(kTransformSquare, nullptr, true, false, true);
        // Both possible sources exist in every case; the stored id is what links the copy to one
        // of them, and 0 or no id leaves it free.
        if (c.source == SelectedPattern || c.source == UnselectedPattern) copy.LinkedSourceId = pattern.id;
        if (c.source == UnselectedShape) copy.LinkedSourceId = shape.id;
        if (c.source == SelectedPattern) pattern.Select();
        // One line and one point are selected, so that losing the selection is visible for both
        // kinds of item.
        copy.Lines[0]->selected = true;
        copy.Points[1]->selected = true;

        const Vector2 before = Origin(copy);
        copy.TranslateLinked(offset);
        const Vector2 moved = Origin(copy) - before;
        EXPECT_NEAR(moved.x, c.expectedMove.x, 1e-4f);
        EXPECT_NEAR(moved.y, c.expectedMove.y, 1e-4f);
        EXPECT_EQ(copy.Lines[0]->selected, c.copyKeepsSelection);
        EXPECT_EQ(copy.Points[1]->selected, c.copyKeepsSelection);
    }
}

// The turn is reversed in two situations: the source is not selected, or source and twin are both
// selected and the source is not the primary one of the pair. Otherwise the copy turns by the
// angle given.
TEST_F(ShapeTransforms, LinkedCopiesTurnWithTheirSource)
{
    struct Case {
        const char* name;
        bool linked, sourceSelected, twin, twinSelected, sourcePrimary;
        float expectedTurn;
    };
    const Case cases[] = {
        {"no source", false, false, false, false, false, 30.0f},
        {"source not selected", true, false, false, false, false, -30.0f},
        {"source selected, no twin", true, true, false, false, false, 30.0f},
        {"source and twin selected, source mirrored", true, true, true, true, false, -30.0f},
        {"source and twin selected, source primary", true, true, true, true, true, 30.0f},
        {"source selected, twin not", true, true, true, false, false, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pattern source(kTransformSquare);
        Pattern twin(kTransformSquare);
        if (c.twin) {
            twin.LinkTwin(&source);
            // Set after linking, so that the value of the case is the one in force when the copy
            // turns.
            source.primary = c.sourcePrimary;
        }
        if (c.sourceSelected) source.Select();
        if (c.twinSelected) twin.Select();
        Shape2D copy(kTransformSquare, nullptr, true, false, true);
        if (c.linked) copy.LinkedSourceId = source.id;

        // The copy turns about its own origin and starts with no turn of its own, so its heading
        // afterwards is exactly the turn applied.
        const Vector2 centre = Origin(copy);
        copy.RotateLinked(30.0f, centre);
        EXPECT_NEAR(Heading(copy), c.expectedTurn, 1e-3f);
    }
}

TEST_F(ShapeTransforms, ScaleAndPointMovesUpdateTheBoxes)
{
    Shape2D shape(kTransformSquare, nullptr, true, false, true);
    // Scaling the 100 square by 2 and 0.5 about its middle gives a box of 200 by 50 and puts
    // corner 2 at (150, 75).
    shape.ScaleAndUpdate(Vector2(2, 0.5f), Vector2(50, 50), false);
    EXPECT_NEAR(shape.Box.Max.x - shape.Box.Min.x, 200.0f, 1e-3f);
    EXPECT_NEAR(shape.Box.Max.y - shape.Box.Min.y, 50.0f, 1e-3f);

    shape.Points[2]->selected = true;
    // Corner 2 goes from x = 150 to 190 while the left side stays at -50, which makes the width
    // 240. The offset is a world distance and is not stretched by the scaling before it.
    shape.MoveSelectedPoints(Vector2(40, 0), Shape2D::MoveSelectedOnly, false);
    EXPECT_NEAR(shape.Box.Max.x - shape.Box.Min.x, 240.0f, 1e-3f);
}

// ---- Smooth boundary runs ----

namespace {

// A square pattern whose four outline lines carry the vertex lists; the
// mesh positions are given per vertex.
struct RunFixture {
    explicit RunFixture(const std::vector<std::vector<uint32_t>>& lists) : pattern(kTransformSquare)
    {
        // Lines without a list of their own get an empty one, so a test may pass fewer lists than
        // the square has lines.
        for (size_t i = 0; i < pattern.Lines.size(); ++i)
            pattern.Lines[i]->meshVertices = i < lists.size() ? lists[i] : std::vector<uint32_t>();
    }
    void SetPositions2D(const std::vector<Vector2>& p) { pattern.positions = p; }
    void SetPositions3D(const std::vector<Vector3>& p)
    {
        // The 3D vertices are a bare array, so the count has to be set together with it; the 2D
        // positions are a vector of their own and are not touched.
        pattern.Mesh3D::vertices.reset(new Vector3[p.size()]);
        for (size_t i = 0; i < p.size(); ++i) pattern.Mesh3D::vertices[i] = p[i];
        pattern.Mesh3D::vertexCount = uint32_t(p.size());
    }
    // Starts from an empty set each time, because CollectSmoothBoundaryRun adds to the set it is
    // given.
    std::set<int> Run(int v, bool use3D = false)
    {
        std::set<int> run;
        pattern.CollectSmoothBoundaryRun(v, run, use3D);
        return run;
    }
    Pattern pattern;
};

// Vertices 0..n-1 in ring order spread over the four lines, each line
// ending on the vertex the next one starts with.
std::vector<std::vector<uint32_t>> RingLists(uint32_t n)
{
    // The modulo closes the ring. For n = 16 the first list is 0 to 4 and the last is 12 to 15
    // followed by 0, so corner vertices appear in two lists.
    std::vector<std::vector<uint32_t>> lists(4);
    for (uint32_t k = 0; k < 4; ++k)
        for (uint32_t v = k * n / 4; v <= (k + 1) * n / 4; ++v) lists[k].push_back(v % n);
    return lists;
}

// Both ends are included, so Range(5, 7) holds three vertices.
std::set<int> Range(int from, int to)
{
    std::set<int> s;
    for (int v = from; v <= to; ++v) s.insert(v);
    return s;
}

} // namespace

// A vertex joins the run when the outline passes nearly straight through it. The run spreads from
// the start vertex in both directions and stops before a corner, without collecting it.
TEST_F(ShapeTransforms, SmoothRunsEndAtCorners)
{
    // A 100 mm square, four vertices per side: 16 in all, corners at 0, 4, 8, 12.
    RunFixture square(RingLists(16));
    std::vector<Vector2> p;
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k < 4; ++k) {
            const Vector2 a = kTransformSquare[size_t(side)], b = kTransformSquare[size_t((side + 1) % 4)];
            // Each side gives its start corner and three points 25 apart; its end corner is left
            // to the next side, so no vertex is doubled.
            p.push_back(a + (b - a) * (float(k) / 4.0f));
        }
    square.SetPositions2D(p);
    // Vertex 6 lies on the side between corners 4 and 8, which leaves 5, 6 and 7.
    EXPECT_EQ(square.Run(6), Range(5, 7)) << "a side stops before both corners";
    EXPECT_EQ(square.Run(1), Range(1, 3));
    EXPECT_EQ(square.Run(4), std::set<int>{4}) << "a corner start collects itself only";

    // 36 vertices on a circle bend by 10 degrees each: one run holds all.
    RunFixture circle(RingLists(36));
    std::vector<Vector2> ring;
    for (int k = 0; k < 36; ++k) ring.push_back(Vector2(50 * std::cos(k * 10 * kRadians), 50 * std::sin(k * 10 * kRadians)));
    circle.SetPositions2D(ring);
    // No corner stops the run, so it has to end by itself after going round the closed ring.
    EXPECT_EQ(circle.Run(17), Range(0, 35));

    // One vertex pushed out makes a sharp corner there and at both its
    // neighbours: the run stops short of all three.
    ring[20] = ring[20] * 1.6f;
    circle.SetPositions2D(ring);
    EXPECT_EQ(circle.Run(20), std::set<int>{20});
    const std::set<int> around = circle.Run(5);
    EXPECT_EQ(around.count(20), 0u);
    // 36 vertices less 19, 20 and 21 leave 33, so the run reaches the far side of the corner by
    // going round the other way.
    EXPECT_EQ(around.size(), 33u) << "the corner and its two bent neighbours stay out";
}

TEST_F(ShapeTransforms, SmoothVertexUsesTheTruncatedDegree)
{
    // Ring 0-1-2-3 over the lines: 1 lies straight between 0 and 2, so the
    // run from 1 reaches 2, which is collected only when its angle passes.
    struct Case {
        const char* name;
        bool use3D;
        float degrees; // 2D: angle at 2; 3D: the unsigned angle between the sides
        bool smooth;
    };
    // The angle is cut to whole degrees and passes from 160 to 200 inclusive, hence 200.9 passes
    // and 201.1 does not. In 3D the unsigned angle is read as 360 minus itself: 159.5 gives 200.5,
    // cut to 200, while 158.5 gives 201.5, cut to 201.
    const Case cases[] = {
        {"2D 200.9 truncates to 200", false, 200.9f, true},
        {"2D 201.1", false, 201.1f, false},
        {"2D 160.4 truncates to 160", false, 160.4f, true},
        {"2D 159.5 truncates to 159 (rounding would pass it)", false, 159.5f, false},
        {"3D 159.5 degrees reads 200.5", true, 159.5f, true},
        {"3D 158.5 degrees reads 201.5", true, 158.5f, false},
        {"3D straight", true, 180.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One edge per line, so each of the four vertices is shared by two lines and the ring
        // closes through 3 to 0.
        RunFixture f({{0, 1}, {1, 2}, {2, 3}, {3, 0}});
        if (c.use3D) {
            // Flat in 2D (every 2D angle is degenerate), bent in 3D.
            f.SetPositions2D(std::vector<Vector2>(4, Vector2(0, 0)));
            // The bend away from straight: 180 gives r = 0 and puts vertex 3 in line at (20, 0,
            // 0), while 159.5 swings it 20.5 degrees out of line in the x-z plane.
            const float r = (180.0f - c.degrees) * kRadians;
            f.SetPositions3D({{-10, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10 + 10 * std::cos(r), 0, 10 * std::sin(r)}});
        } else {
            // The angle runs from the side towards 1 (at 180 degrees) to the
            // side towards 3.
            const float r = (180.0f + c.degrees) * kRadians;
            // Vertex 3 lies 10 from vertex 2 in the direction r. For a straight 180 degrees r is a
            // full turn and vertex 3 comes to (20, 0).
            f.SetPositions2D({{-10, 0}, {0, 0}, {10, 0}, {10 + 10 * std::cos(r), 10 * std::sin(r)}});
        }
        const std::set<int> run = f.Run(1, c.use3D);
        EXPECT_EQ(run.count(2) != 0, c.smooth);
        // The start vertex belongs to its run whether or not the run gets any further.
        EXPECT_EQ(run.count(1), 1u);
    }
}

TEST_F(ShapeTransforms, SmoothRunNeedsAPatternAndOutlineVertices)
{
    Shape2D loose(kTransformSquare, nullptr, true, false, true);
    loose.Lines[0]->meshVertices = {0, 1};
    // 42 is no vertex of the shape; it shows whether the set is cleared or added to when there is
    // no pattern.
    std::set<int> run = {42};
    loose.CollectSmoothBoundaryRun(0, run, false);
    EXPECT_EQ(run, std::set<int>{42}) << "no pattern: the run is left as it was";
    EXPECT_TRUE(loose.IsOutlineVertex(1));
    EXPECT_FALSE(loose.IsOutlineVertex(2));
    // A negative index is a valid question with the answer no.
    EXPECT_FALSE(loose.IsOutlineVertex(-1));

    // A vertex list naming vertices the mesh does not hold reads no position.
    RunFixture f({{0, 1}, {1, 2}, {2, 900}, {900, 0}});
    // Three positions for a ring that names vertex 900. Vertices 0 and 2 lie straight with 1, but
    // each has 900 as its other neighbour, so neither has a complete angle and only the start is
    // collected.
    f.SetPositions2D({{0, 0}, {10, 0}, {20, 0}});
    EXPECT_EQ(f.Run(1), (std::set<int>{1}));
}

// ---- Selection operations ----

TEST_F(ShapeTransforms, DeselectClearsTheOutlineAndTheChildren)
{
    Pattern pattern(kTransformSquare);
    auto* inner = new Shape2D({{10, 10}, {20, 10}, {20, 20}}, nullptr, true, false, true);
    pattern.AddChild(inner);
    // A fifth line that lives on the stack and is lent to the pattern by pointer.
    Line curve(pattern.Points[0], pattern.Points[1], {{30, -10}}, Line::QUADRATIC_CURVE, ElementIdentity(),
               ElementIdentity());
    pattern.Lines.push_back(&curve);
    pattern.Select();
    pattern.Points[0]->selected = true;
    pattern.Lines[0]->selected = true;
    pattern.Lines[2]->selected = true;
    // The edit mode of the curve and the selection of its control point are separate states, and
    // deselecting has to clear both.
    curve.curveEditActive = true;
    curve.controlPoints[0]->selected = true;
    pattern.Box.PressedHandle = 3;
    inner->Lines[1]->selected = true;
    EXPECT_EQ(pattern.CountSelectedLines(), 2);

    pattern.Deselect();
    EXPECT_FALSE(pattern.IsSelected());
    EXPECT_FALSE(pattern.HasSelection(false));
    EXPECT_FALSE(curve.curveEditActive);
    EXPECT_EQ(pattern.Box.PressedHandle, BoundingRectangle::NoHandle);
    // Deselect was called on the pattern alone, so it has to reach the children as well.
    EXPECT_FALSE(inner->HasSelection(false));
    EXPECT_EQ(pattern.CountSelectedLines(), 0);
    // The curve is destroyed before the pattern, being declared later, so the pattern must give up
    // its pointer first.
    pattern.Lines.elements.pop_back();
    pattern.DeleteChildrenRecursive();
}

TEST_F(ShapeTransforms, SelectAllThickLinesByStyleReachesInnerShapes)
{
    Pattern pattern(kTransformSquare);
    auto* inner = new Shape2D({{10, 10}, {20, 10}, {20, 20}}, nullptr, true, false, true);
    pattern.AddChild(inner);
    Shape2D loose(kTransformSquare, nullptr, true, false, true);
    // Owns the thick lines; the shapes receive bare pointers to them.
    std::vector<std::unique_ptr<ThickParametricLine>> owned;
    // Makes a thick line of the given style, enters it in the shape and returns it for the checks,
    // while ownership stays with the vector above.
    auto add = [&](Shape2D& shape, uint32_t style) {
        owned.push_back(std::make_unique<ThickParametricLine>());
        owned.back()->Style = style;
        shape.ThickLines.push_back(owned.back().get());
        return owned.back().get();
    };
    ThickParametricLine* hem = add(pattern, ThickParametricLine::Hem);
    ThickParametricLine* stitch = add(pattern, ThickParametricLine::Stitch);
    ThickParametricLine* innerHem = add(*inner, ThickParametricLine::Hem);
    ThickParametricLine* innerPlain = add(*inner, ThickParametricLine::Plain);
    ThickParametricLine* looseHem = add(loose, ThickParametricLine::Hem);

    // Reaches the pattern and the shape below it but picks by style; the loose shape hangs under
    // no pattern, so its hem stays unselected.
    pattern.SelectAllHems();
    EXPECT_TRUE(hem->IsSelected());
    EXPECT_TRUE(innerHem->IsSelected());
    EXPECT_FALSE(stitch->IsSelected());
    EXPECT_FALSE(innerPlain->IsSelected());
    EXPECT_FALSE(looseHem->IsSelected());
    // The inner shape's plain line fits neither style and stays unselected through both calls.
    pattern.SelectAllStitchLines();
    EXPECT_TRUE(stitch->IsSelected());
    EXPECT_FALSE(innerPlain->IsSelected());

    // The shapes let go of the thick lines before any destructor runs, as the lines belong to
    // owned. The cast gives the braced list a single element type, which the range loop needs.
    for (Shape2D* s : {static_cast<Shape2D*>(&pattern), inner, &loose}) s->ThickLines.elements.clear();
    pattern.DeleteChildrenRecursive();
}
