// Placement of a pattern's 3D vertices on the avatar's bounding volumes (flat
// and wrapped, with turn, reversals, wrap direction and placement matrix), the
// arrangement properties and their re-apply step, the group arrangement of a
// pattern list, and volumes that cannot place anything.
#include "avatar/Arrangement.h"
#include "avatar/Pan.h"
#include "cloth/ClothController.h"
#include "cloth/SmallGarment.h"
#include "core/XmlTextWriter.h"
#include "exchange/PacxFile.h"
#include "exchange/PacxXmlTree.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SegmentSet.h"
#include "scene/Camera.h"
#include "sewing/ButtonHead.h"
#include "sewing/ButtonStyleBase.h"
#include "support/DocumentFixture.h"
#include "support/PatternGrid.h"
#include "support/PatternMeshing.h"
#include "support/TestSeams.h"
#include "support/VectorNear.h"
#include "undo/UnReSetArrangementPoint.h"

#include <QBuffer>
#include <QDomDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Sartorine;

// The angles handed to AxisAngleToMatrix4 below are in radians, while Arrangement::orientation is
// in degrees, so the two must not be mixed.
constexpr float kPi = 3.14159265358979f;
// Non-finite inputs for the tests of volumes, offsets and shifts that cannot be measured.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

using VstTest::ExpectNear;

// Returns a copy, so a test can keep the layout from before a call and compare it after the
// pattern has moved its vertices in place.
std::vector<Vector3> Positions3D(const Pattern& p)
{
    return std::vector<Vector3>(p.Mesh3D::vertices.get(), p.Mesh3D::vertices.get() + p.Mesh3D::vertexCount);
}

// Exact comparison without a tolerance, for layouts that must come from the same computation.
// Lists of different length are unequal, two empty ones are equal, and a NaN in a coordinate makes
// the result false even against itself.
bool Same(const std::vector<Vector3>& a, const std::vector<Vector3>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i].x == b[i].x && a[i].y == b[i].y && a[i].z == b[i].z)) return false;
    return true;
}

// Fixture with hand-made pieces, volumes and arrangement points. The unique_ptr vectors own the
// objects while gLibrary and the controller only get raw pointers, so TearDown has to take those
// pointers out again before the owners go.
class PatternArrangement : public VstTest::Document {
protected:
    // The base document is set up first, so the remembered counts include whatever volumes and
    // points it brings along, and TearDown removes only what a test added.
    void SetUp() override
    {
        VstTest::Document::SetUp();
        keptType = gLibrary.arrangementType;
        keptPans = gLibrary.pans.size();
        keptPoints = gLibrary.arrangements.size();
    }
    // Undoes the links in the reverse sense of EnterController: no current controller, no back
    // pointers, an empty pattern list, and only then are the pieces destroyed. The base TearDown
    // runs last because the pieces still refer to its fabric.
    void TearDown() override
    {
        gLibrary.currentClothController = nullptr;
        for (Pattern* p : cloth.patterns) p->clothController = nullptr;
        // The list is only emptied here. The patterns in it belong to the pieces vector or to the
        // document, not to this controller.
        cloth.patterns.Clear(false);
        // The patterns hold a reference on the document's default fabric.
        pieces.clear();
        while (gLibrary.pans.size() > keptPans) gLibrary.pans.erase(gLibrary.pans.end() - 1);
        // Trims from the end, which is right because AddPoint appends. The points themselves stay
        // alive in the points vector until the fixture is destroyed.
        while (gLibrary.arrangements.size() > keptPoints)
            gLibrary.arrangements.erase(gLibrary.arrangements.end() - 1);
        // Some tests change this library-wide default style, and it would otherwise carry over
        // into the next test.
        gLibrary.arrangementType = keptType;
        VstTest::Document::TearDown();
    }

    // 100 x 200 mm with its corner at the origin (box centre (50, 100)), a
    // grid of 10 mm cells.
    Pattern* NewPiece()
    {
        // The outline's bounding box gives the centre (50, 100) that the expected values in these
        // tests subtract by hand. A change of size here has to be repeated there.
        pieces.push_back(std::make_unique<Pattern>(std::vector<Vector2>{{0, 0}, {100, 0}, {100, 200}, {0, 200}}));
        Pattern* p = pieces.back().get();
        // 11 x 21 = 231 vertices, numbered row by row from the bottom: vertex 0 is (0, 0), vertex
        // 10 is (100, 0) and vertex 11 is (0, 10).
        VstTest::MakePatternGrid(*p, 10, 20, 10.0f, Vector2(0, 0));
        return p;
    }
    // A round volume standing upright at the position.
    Pan* AddPan(const QString& name, float radius, float height, const Vector3& at)
    {
        pans.push_back(std::make_unique<Pan>());
        Pan* pan = pans.back().get();
        pan->name = name;
        pan->radiusX = pan->radiusY = radius;
        pan->height = height;
        // The outline and its lengths are derived from the radii, so this has to follow every
        // change of radius. Perimeter and surface points would otherwise describe the old size.
        pan->RebuildOutline();
        pan->SetLocalMatrix(Matrix4::Translation(at));
        gLibrary.pans.push_back(pan);
        return pan;
    }
    // The position x is a fraction of the volume's perimeter, y a fraction of its height, and the
    // offset is in millimetres. With a height of 1000, y = 0.1 means 100 mm above the volume's
    // base. Style, orientation, reversals and wrap direction keep the defaults of Arrangement.
    Arrangement* AddPoint(const QString& name, const QString& volume, float x, float y, float offset)
    {
        points.push_back(std::make_unique<Arrangement>());
        Arrangement* point = points.back().get();
        point->name = name;
        point->boundingVolumeName = volume;
        point->positionX = x;
        point->positionY = y;
        point->offset = offset;
        gLibrary.arrangements.push_back(point);
        return point;
    }
    // A pattern counts as inside only when its own controller is also the library's current one,
    // so both pointers are set. TearDown clears them again.
    void EnterController(Pattern* p)
    {
        cloth.patterns.push_back(p);
        p->clothController = &cloth;
        gLibrary.currentClothController = &cloth;
    }
    // What the placement-only layout gives.
    static std::vector<Vector3> PlacedOnly(const Pattern& p)
    {
        // Moves the box centre (50, 100) to the origin, lays the mesh in the plane z = 0 and
        // applies the placement matrix. The centre is written out, so this holds only for pieces
        // made by NewPiece.
        std::vector<Vector3> out;
        for (uint32_t v = 0; v < p.Mesh2D::vertexCount; ++v)
            out.push_back(p.placement.TransformPoint(
                Vector3(p.positions[v].x - 50.0f, p.positions[v].y - 100.0f, 0.0f)));
        return out;
    }

    ClothController cloth;
    std::vector<std::unique_ptr<Pattern>> pieces;
    std::vector<std::unique_ptr<Pan>> pans;
    std::vector<std::unique_ptr<Arrangement>> points;
    int keptType = 1;
    size_t keptPans = 0;
    size_t keptPoints = 0;
};

// Where the test volumes stand. Their base is at this point, so a piece with its centre 100 mm up
// the volume has that centre at world y = 900 + 100 = 1000.
const Vector3 kAt(10.0f, 900.0f, -20.0f);

// Three ways lead to the placement-only layout: an empty volume name, a name that finds nothing,
// and the placementOnly argument, which wins even when the volume exists. Style and offset must
// have no influence in any of them.
TEST_F(PatternArrangement, WithoutAVolumeOrWhenAskedOnlyThePlacementPlacesTheMesh)
{
    AddPan("Torso", 50, 1000, kAt);
    Matrix4 placement;
    AxisAngleToMatrix4(placement, kPi / 2, Vector3(0, 0, 1));
    placement.SetTranslation(Vector3(5, 6, 7));
    struct Case {
        const char* name;
        int style;
        const char* volume;
        bool placementOnly;
    } cases[] = {
        {"flat, no volume", 0, "", false},
        {"curved, no volume", 1, "", false},
        {"flat, unknown volume", 0, "Arm", false},
        {"curved, placement only", 1, "torso", true},
        {"flat, placement only", 0, "Torso", true},
    };
    for (const Case& c : cases) {
        Pattern* p = NewPiece();
        p->placement = placement;
        p->arrangement.type = c.style;
        p->arrangement.boundingVolumeName = c.volume;
        // A non-zero offset would show in the result if the volume were used after all.
        p->arrangement.offset = 10.0f;
        p->ApplyArrangement(c.placementOnly);
        const std::vector<Vector3> got = Positions3D(*p);
        const std::vector<Vector3> want = PlacedOnly(*p);
        ASSERT_EQ(got.size(), want.size());
        for (size_t v = 0; v < got.size(); ++v) ExpectNear(got[v], want[v], 1e-4f, c.name);
        // Vertex 0 is the corner (0, 0): d = (-50, -100), turned a quarter.
        ExpectNear(got[0], {105, -44, 7}, 1e-4f, c.name);
        // The frame does not depend on the argument of ApplyArrangement: where the name finds
        // Torso it is a real frame, so identity is demanded only for the cases without a volume.
        EXPECT_TRUE(p->GetArrangementFrame() == Matrix4::Identity() || c.placementOnly) << c.name;
    }
}

// Checks a flat piece against an expected frame (origin, tangent, normal) and an expected turn of
// the piece within it. The origin (0, 100, 60) is height 0.1 x 1000 and radius 50 + 10.
TEST_F(PatternArrangement, FlatPieceLiesInTheFrameTurnedAndMirrored)
{
    // Radius 50 widened by 10; at s = 0 the frame's axes are the world's
    // and its origin the front of the volume.
    AddPan("Torso", 50, 1000, kAt);
    // The outline is a polygon, not a true circle. A quarter of 50 sides is 12.5, so the point a
    // quarter round lies in the middle of a side, at 60 x cos(pi / 50), about 59.88, instead of
    // 60.
    const float inner = 60.0f * std::cos(kPi / 50.0f);
    struct Case {
        const char* name;
        float x;
        float orientation;
        bool leftRight, upDown;
        Vector3 origin, tangent, normal; // world, relative to the volume
        std::function<Vector2(float, float)> turn; // (dx, dy) -> (o, p)
    } cases[] = {
        {"plain", 0, 0, false, false, {0, 100, 60}, {1, 0, 0}, {0, 0, 1}, [](float x, float y) { return Vector2(x, y); }},
        {"turned 90", 0, 90, false, false, {0, 100, 60}, {1, 0, 0}, {0, 0, 1},
         [](float x, float y) { return Vector2(y, -x); }},
        {"turned -90", 0, -90, false, false, {0, 100, 60}, {1, 0, 0}, {0, 0, 1},
         [](float x, float y) { return Vector2(-y, x); }},
        {"left-right", 0, 0, true, false, {0, 100, 60}, {1, 0, 0}, {0, 0, 1},
         [](float x, float y) { return Vector2(-x, y); }},
        {"up-down", 0, 0, false, true, {0, 100, 60}, {1, 0, 0}, {0, 0, 1},
         [](float x, float y) { return Vector2(x, -y); }},
        {"both: half a turn", 0, 0, true, true, {0, 100, 60}, {1, 0, 0}, {0, 0, 1},
         [](float x, float y) { return Vector2(-x, -y); }},
        {"mirrored, then turned", 0, 90, true, false, {0, 100, 60}, {1, 0, 0}, {0, 0, 1},
         [](float x, float y) { return Vector2(y, x); }},
        {"a quarter round", 0.25f, 0, false, false, {inner, 100, 0}, {0, 0, -1}, {1, 0, 0},
         [](float x, float y) { return Vector2(x, y); }},
    };
    // Corner 0 has (dx, dy) = (-50, -100). In the case "turned 90" it becomes (-100, 50), which
    // puts it at world (10 - 100, 900 + 100 + 50, -20 + 60) = (-90, 1050, 40). Reversals act
    // before the turn: left-right then 90 degrees takes (x, y) to (-x, y) and on to (y, x).
    for (const Case& c : cases) {
        Pattern* p = NewPiece();
        // The volume is stored as "Torso", so this also relies on the lookup ignoring letter case.
        p->arrangement.boundingVolumeName = "TORSO";
        p->arrangement.type = Arrangement::ArrangementFlat;
        p->arrangement.positionX = c.x;
        p->arrangement.positionY = 0.1f;
        p->arrangement.offset = 10.0f;
        p->arrangement.orientation = c.orientation;
        p->arrangement.leftRightReverse = c.leftRight;
        p->arrangement.upDownReverse = c.upDown;
        p->ApplyArrangement(false);
        for (uint32_t v = 0; v < p->Mesh2D::vertexCount; ++v) {
            const Vector2 op = c.turn(p->positions[v].x - 50.0f, p->positions[v].y - 100.0f);
            const Vector3 want = kAt + c.origin + c.tangent * op.x + Vector3(0, op.y, 0);
            ExpectNear(p->Mesh3D::vertices[v], want, 0.03f, c.name);
        }
        // The frame's translation is the spot on the widened volume where the box centre lands,
        // and its third column is the outward normal. Neither contains the piece's own turn or
        // reversals, so they are the same for all cases at x = 0.
        const Matrix4 frame = p->GetArrangementFrame();
        ExpectNear(frame.GetTranslation(), kAt + c.origin, 0.03f, c.name);
        ExpectNear(Vector3(frame(0, 2), frame(1, 2), frame(2, 2)), c.normal, 1e-4f, c.name);
    }
}

// Compares each vertex with a surface point computed directly on a volume widened by hand. Arc
// length runs along x and height along y, both measured from the piece's box centre.
TEST_F(PatternArrangement, CurvedPieceWrapsFromTheEndItsWrapDirectionNames)
{
    Pan* torso = AddPan("Torso", 50, 1000, kAt);
    // The expected values need a copy with the offset already added to both radii.
    // ApplyArrangement does the widening itself, so the pattern still names the stored volume with
    // radius 50.
    Pan widened(*torso);
    widened.radiusX = widened.radiusY = 60.0f;
    widened.RebuildOutline();
    const float perimeter = widened.GetPerimeter();
    // Only values above 1 change the end that stays on the surface: 2 and 3 behave alike, and so
    // do 1 and -1.
    for (int wrap : {1, 2, -1, 3}) {
        Pattern* p = NewPiece();
        p->arrangement.boundingVolumeName = "Torso";
        p->arrangement.type = Arrangement::ArrangementCurved;
        p->arrangement.positionX = -0.1f;
        p->arrangement.positionY = 0.1f;
        p->arrangement.offset = 10.0f;
        p->arrangement.wrapDirection = wrap;
        p->ApplyArrangement(false);
        // The fraction is taken of the widened perimeter, about 376.7 mm, so -0.1 gives an arc of
        // about -37.7 mm. Using the stored perimeter of about 314 mm would shift the whole piece.
        const float s0 = -0.1f * perimeter;
        // The reference is the smallest outline length of the piece, or
        // with a direction above 1 the largest.
        const float q = wrap > 1 ? s0 + 50.0f : s0 - 50.0f;
        for (uint32_t v = 0; v < p->Mesh2D::vertexCount; ++v) {
            const Vector2 d = p->positions[v] - Vector2(50, 100);
            Vector3 want;
            widened.GetSurfacePoint(want, Vector2(s0 + d.x, 100.0f + d.y), q);
            ExpectNear(p->Mesh3D::vertices[v], want, 1e-3f, "wrap " + std::to_string(wrap));
        }
        // Corners 0 (x = 0) and 10 (x = 100): one on the surface, the other
        // 10 x 100 / P mm inside.
        auto depth = [&](uint32_t v) {
            const Vector3 r = p->Mesh3D::vertices[v] - kAt;
            return std::sqrt(r.x * r.x + r.z * r.z);
        };
        // With a perimeter of about 376.7 mm the far end lies 1000 / 376.7 = 2.65 mm deeper, at a
        // radius of about 57.35. The tolerance of 0.15 covers the polygon's sides, whose middles
        // are up to 0.12 mm inside the circle.
        const float deep = 60.0f - 1000.0f / perimeter;
        EXPECT_NEAR(depth(0), wrap > 1 ? deep : 60.0f, 0.15f) << wrap;
        EXPECT_NEAR(depth(10), wrap > 1 ? 60.0f : deep, 0.15f) << wrap;
        EXPECT_NEAR(p->Mesh3D::vertices[0].y - kAt.y, 0.0f, 1e-3f) << "the piece's bottom at h0 - 100";
    }
}

// With position X at its default the frame's axes are parallel to the world's, so the expected
// values can be written as turns about z through the frame's origin. Both styles are held to that:
// turn about the normal, then 5 mm outwards.
TEST_F(PatternArrangement, PlacementMatrixActsInTheFrameForCurvedAndAfterItForFlat)
{
    Pan* torso = AddPan("Torso", 50, 1000, kAt);
    Pan widened(*torso);
    widened.radiusX = widened.radiusY = 60.0f;
    widened.RebuildOutline();
    // A quarter turn about the normal and 5 mm outwards, in the frame.
    Matrix4 placement;
    AxisAngleToMatrix4(placement, kPi / 2, Vector3(0, 0, 1));
    placement.SetTranslation(Vector3(0, 0, 5));
    const Vector3 origin = kAt + Vector3(0, 100, 60);
    for (int style : {0, 1}) {
        Pattern* p = NewPiece();
        p->arrangement.boundingVolumeName = "Torso";
        p->arrangement.type = style;
        p->arrangement.positionY = 0.1f;
        p->arrangement.offset = 10.0f;
        p->placement = placement;
        p->ApplyArrangement(false);
        for (uint32_t v = 0; v < p->Mesh2D::vertexCount; ++v) {
            const Vector2 d = p->positions[v] - Vector2(50, 100);
            Vector3 want;
            if (style == 0) {
                // Corner 0 has d = (-50, -100), so it lands at origin + (100, -50, 5) = (110, 950,
                // 45).
                want = origin + Vector3(-d.y, d.x, 5);
            } else {
                // The wrapped point turned about the frame's normal through
                // its origin, then moved out.
                Vector3 s;
                // The piece sits at arc 0 and spans -50 to 50. Its smallest arc length, -50, is
                // the reference for the default wrap direction.
                widened.GetSurfacePoint(s, Vector2(d.x, 100.0f + d.y), -50.0f);
                const Vector3 r = s - origin;
                want = origin + Vector3(-r.y, r.x, r.z + 5);
            }
            ExpectNear(p->Mesh3D::vertices[v], want, 2e-3f, style ? "curved" : "flat");
        }
    }
}

// The offset widens a volume only for the computation. The stored one must keep its radii,
// outline, lengths and matrix, since other patterns and points measure by it.
TEST_F(PatternArrangement, TheStoredVolumeStaysAsItWasAndNoElementIsMade)
{
    Pan* torso = AddPan("Torso", 50, 800, kAt);
    const std::vector<Vector2> outline = torso->outline;
    const std::vector<float> lengths = torso->cumulativeLengths;
    const Matrix4 local = torso->localMatrix;
    Pattern* p = NewPiece();
    p->arrangement.boundingVolumeName = "Torso";
    p->arrangement.offset = 25.0f;
    for (int style : {0, 1}) {
        p->arrangement.type = style;
        // NextElementId is the counter for new elements. If the widened volume drew an id, merely
        // placing a pattern would change the numbering of everything made afterwards.
        const int nextId = NextElementId;
        p->ApplyArrangement(false);
        p->GetArrangementFrame();
        EXPECT_EQ(NextElementId, nextId) << "the widened volume is no element";
    }
    EXPECT_EQ(torso->radiusX, 50.0f);
    EXPECT_EQ(torso->radiusY, 50.0f);
    EXPECT_EQ(torso->height, 800.0f);
    EXPECT_EQ(torso->outline, outline);
    EXPECT_EQ(torso->cumulativeLengths, lengths);
    EXPECT_TRUE(torso->localMatrix == local);
}

// A size or position that is zero or not finite makes the volume count as missing: the layout
// falls back to the placement matrix and the frame to identity. The comparison is exact, so not
// even a rounding from a half-applied frame may remain.
TEST_F(PatternArrangement, VolumeThatCannotPlaceIsTreatedAsMissing)
{
    Pan* torso = AddPan("Torso", 50, 1000, kAt);
    struct Case {
        const char* name;
        float offset, x, y;
        float radius, height, position;
    } cases[] = {
        {"offset -50 closes the volume", -50, 0.1f, 0, 50, 1000, 0},
        {"offset not a number", kNaN, 0.1f, 0, 50, 1000, 0},
        {"position X infinite", 0, kInf, 0, 50, 1000, 0},
        {"position Y not a number", 0, 0.1f, kNaN, 50, 1000, 0},
        {"radius not a number", 0, 0.1f, 0, kNaN, 1000, 0},
        {"height infinite", 0, 0.1f, 0.2f, 50, kInf, 0},
        {"volume position not a number", 0, 0.1f, 0, 50, 1000, kNaN},
    };
    for (const Case& c : cases) {
        // The cases share one stored volume, so radius, height and matrix are all written again
        // each round. Otherwise a NaN from one case would stay for the next.
        torso->radiusX = c.radius;
        torso->height = c.height;
        torso->RebuildOutline();
        torso->SetLocalMatrix(Matrix4::Translation(kAt + Vector3(c.position, 0, 0)));
        for (int style : {0, 1}) {
            Pattern* p = NewPiece();
            // With this shift the expected fallback differs from the unplaced mesh: corner 0 goes
            // to (-50 + 1, -100 + 2, 3) = (-49, -98, 3).
            p->placement = Matrix4::Translation(Vector3(1, 2, 3));
            p->arrangement.boundingVolumeName = "Torso";
            p->arrangement.type = style;
            p->arrangement.offset = c.offset;
            p->arrangement.positionX = c.x;
            p->arrangement.positionY = c.y;
            // A failed internal check would fail the test here.
            p->ApplyArrangement(false);
            EXPECT_TRUE(Same(Positions3D(*p), PlacedOnly(*p))) << c.name << ", style " << style;
            EXPECT_TRUE(p->GetArrangementFrame() == Matrix4::Identity()) << c.name;
        }
    }

    // Wider than closed: radii of -50 are a volume again.
    torso->radiusX = 50.0f;
    torso->height = 1000.0f;
    torso->RebuildOutline();
    torso->SetLocalMatrix(Matrix4::Translation(kAt));
    Pattern* p = NewPiece();
    p->arrangement.boundingVolumeName = "Torso";
    // 50 - 100 gives radii of -50. Only a radius of exactly zero closes the volume, so this piece
    // has to be placed, with finite coordinates.
    p->arrangement.offset = -100.0f;
    p->ApplyArrangement(false);
    EXPECT_FALSE(Same(Positions3D(*p), PlacedOnly(*p)));
    for (const Vector3& v : Positions3D(*p)) EXPECT_TRUE(std::isfinite(v.x + v.y + v.z));
}

// Each setter must store its value in both situations, but move vertices and clear the draped mark
// only for a pattern in the current controller. The orientation slider runs against the stored
// angle: a slider value of 90 is stored as -90 and read back as 90.
TEST_F(PatternArrangement, SettersReapplyOnlyInTheCurrentController)
{
    AddPan("Torso", 50, 1000, kAt);
    AddPoint("Front", "Torso", 0.05f, 0.1f, 10);
    struct Case {
        const char* name;
        std::function<void(Pattern&)> set;
        std::function<bool(const Pattern&)> stored;
    } cases[] = {
        {"shape style", [](Pattern& p) { p.SetArrangementShapeStyle(0); },
         [](const Pattern& p) { return p.GetArrangementShapeStyle() == 0; }},
        {"offset", [](Pattern& p) { p.SetArrangementOffset(12); },
         [](const Pattern& p) { return p.arrangement.offset == 12; }},
        {"orientation", [](Pattern& p) { p.SetArrangementOrientation(30); },
         [](const Pattern& p) { return p.arrangement.orientation == 30; }},
        {"orientation slider", [](Pattern& p) { p.SetOrientationSliderValue(90); },
         [](const Pattern& p) { return p.arrangement.orientation == -90 && p.GetOrientationSliderValue() == 90; }},
        {"reverse up-down", [](Pattern& p) { p.SetReverseUpDown(true); },
         [](const Pattern& p) { return p.GetReverseUpDown(); }},
        {"reverse left-right", [](Pattern& p) { p.SetReverseLeftRight(true); },
         [](const Pattern& p) { return p.GetReverseLeftRight(); }},
        {"wrap direction", [](Pattern& p) { p.SetWrapDirection(2); },
         [](const Pattern& p) { return p.GetWrapDirection() == 2; }},
        {"point", [](Pattern& p) { p.SelectArrangementPoint(0); },
         [](const Pattern& p) { return p.arrangement.name == "Front" && p.placement == Matrix4(); }},
        {"arrangement with placement",
         [](Pattern& p) { p.SetArrangement(*gLibrary.arrangements[0], Matrix4::Translation(Vector3(0, 0, 4))); },
         [](const Pattern& p) { return p.placement.m[14] == 4.0f && p.arrangement.positionX == 0.05f; }},
    };
    // In the first pass neither the pattern nor the library has a controller. In the second
    // EnterController sets both.
    for (bool inController : {false, true}) {
        for (const Case& c : cases) {
            Pattern* p = NewPiece();
            p->arrangement.boundingVolumeName = "Torso";
            p->placement = Matrix4::Translation(Vector3(0, 0, 1));
            if (inController) EnterController(p);
            // All vertices on one spot is a layout that no arrangement gives, so both a missing
            // and an unwanted re-apply can be seen.
            for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) p->Mesh3D::vertices[v] = Vector3(7, 7, 7);
            p->draped = 1;
            c.set(*p);
            const std::string what = std::string(c.name) + (inController ? ", in the controller" : ", outside");
            EXPECT_TRUE(c.stored(*p)) << what;
            const std::vector<Vector3> after = Positions3D(*p);
            if (inController) {
                EXPECT_EQ(p->draped, 0) << what;
                // Placing once more with the stored values must change nothing. A setter that
                // re-applied first and stored afterwards would leave the layout of the old value
                // and fail here.
                p->ApplyArrangement(false);
                EXPECT_TRUE(Same(after, Positions3D(*p))) << what << ": placed by the new values";
            } else {
                EXPECT_EQ(p->draped, 1) << what;
                EXPECT_TRUE(Same(after, std::vector<Vector3>(after.size(), Vector3(7, 7, 7)))) << what;
            }
        }
    }
}

// Selecting a point copies only part of it. The test gives the point and the pattern different
// style, orientation and reversals, so a field copied by mistake shows up.
TEST_F(PatternArrangement, PointNamesIndicesAndNotAssigned)
{
    AddPan("Torso", 50, 1000, kAt);
    Arrangement* front = AddPoint("Front", "Torso", 0.05f, 0.1f, 10);
    front->type = Arrangement::ArrangementFlat;
    front->orientation = 45;
    front->upDownReverse = true;
    front->wrapDirection = 2;
    AddPoint("Back", "torso", 0.5f, 0.0f, 4);
    // The entry for no assignment follows the points, so its index equals their number: 2 here.
    // SelectArrangementPoint takes indices of this same list.
    EXPECT_EQ(Pattern::GetArrangementPointNames(), QStringList({"Front", "Back", "not assigned"}));
    EXPECT_EQ(Pattern::GetShapeStyleNames(), QStringList({"Flat", "Curved"}));

    Pattern* p = NewPiece();
    p->arrangement.type = Arrangement::ArrangementCurved;
    p->arrangement.orientation = 10;
    p->arrangement.leftRightReverse = true;
    p->placement = Matrix4::Translation(Vector3(3, 3, 3));
    p->SelectArrangementPoint(0);
    // Name, volume, positions, offset and wrap direction come with the
    // point; style, orientation and reversals stay the pattern's.
    EXPECT_EQ(p->arrangement.name, QString("Front"));
    EXPECT_EQ(p->arrangement.boundingVolumeName, QString("Torso"));
    EXPECT_EQ(p->arrangement.positionX, 0.05f);
    EXPECT_EQ(p->arrangement.positionY, 0.1f);
    EXPECT_EQ(p->arrangement.offset, 10.0f);
    EXPECT_EQ(p->arrangement.wrapDirection, 2);
    EXPECT_EQ(p->arrangement.type, Arrangement::ArrangementCurved);
    EXPECT_EQ(p->arrangement.orientation, 10.0f);
    EXPECT_TRUE(p->arrangement.leftRightReverse);
    EXPECT_FALSE(p->arrangement.upDownReverse);
    EXPECT_TRUE(p->placement == Matrix4::Identity());

    // The lookup goes by name without regard to letter case, and gives -1 for an unknown or empty
    // name.
    const struct {
        const char* name;
        int index;
    } names[] = {{"Front", 0}, {"back", 1}, {"BACK", 1}, {"Side", -1}, {"", -1}};
    for (const auto& c : names) {
        p->arrangement.name = c.name;
        EXPECT_EQ(p->GetArrangementPointIndex(), c.index) << c.name;
    }

    // Set to flat so that it differs from the pattern's curved style. If clearing the point also
    // reset the style to the library's default, the check in the loop would notice.
    gLibrary.arrangementType = 0;
    // Index 2 is the "not assigned" entry, and -1 and 99 lie outside the list. All three clear the
    // assignment in the same way.
    for (int index : {2, -1, 99}) {
        // Assigns a real point first, so that each round has something to clear.
        p->SelectArrangementPoint(0);
        p->SelectArrangementPoint(index);
        EXPECT_EQ(p->arrangement.name, QString("Arrangement Point")) << index;
        EXPECT_TRUE(p->arrangement.boundingVolumeName.isEmpty()) << index;
        EXPECT_EQ(p->arrangement.positionX + p->arrangement.positionY + p->arrangement.offset, 0.0f) << index;
        EXPECT_EQ(p->arrangement.wrapDirection, 1) << index;
        EXPECT_EQ(p->arrangement.type, Arrangement::ArrangementCurved) << "kept, whatever the default";
        EXPECT_EQ(p->arrangement.orientation, 10.0f) << index;
        EXPECT_TRUE(p->arrangement.leftRightReverse) << index;
        EXPECT_EQ(p->GetArrangementPointIndex(), -1) << index;
    }
}

// A point assigned before the first mesh places the fresh mesh as the same
// point selected afterwards in the current controller does.
class PatternArrangementMesh : public PatternArrangement {
protected:
    // Unlike NewPiece this gives a pattern without a mesh, prepared so that BuildMesh can run. It
    // is entered in the lists of library and editor instead of the fixture's own vector. The test
    // has to set the fabric member before the first call.
    Pattern* NewMeshablePiece()
    {
        auto* p = new Pattern(std::vector<Vector2>{{0, 0}, {300, 0}, {300, 400}, {0, 400}});
        p->SetFabric(fabric);
        p->particleDistance = 40.0f;
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
        VstTest::PrepareForMeshing(*p, sets);
        return p;
    }
    Fabric* fabric = nullptr;
    SegmentSetList sets;
};

TEST_F(PatternArrangementMesh, PointBeforeTheFirstMeshPlacesLikeThePointSelectedLater)
{
    fabric = NewFabric("ArrangementFabric");
    AddPan("Torso", 150, 700, kAt);
    AddPoint("Front", "Torso", 0.05f, 0.1f, 20);
    for (int style : {0, 1}) {
        // InitDefaults takes the style from this setting, so it has to be set before either
        // pattern is made.
        gLibrary.arrangementType = style;
        Pattern* early = NewMeshablePiece();
        early->arrangement.InitDefaults();
        // No mesh exists yet and the pattern is in no current controller, so this can only store
        // the point. BuildMesh has to use it when it lays out the new vertices.
        early->SelectArrangementPoint(0);
        early->BuildMesh(false, false);
        ASSERT_GT(early->Mesh3D::vertexCount, 10u);

        Pattern* late = NewMeshablePiece();
        late->arrangement.InitDefaults();
        late->BuildMesh(false, false);
        // Both patterns have the same outline and particle distance. Equal vertex counts are
        // needed for the vertex by vertex comparison below.
        ASSERT_EQ(late->Mesh3D::vertexCount, early->Mesh3D::vertexCount);
        EXPECT_FALSE(Same(Positions3D(*late), Positions3D(*early))) << "in front of the avatar first";
        // Without this the selection would be stored but not re-applied, and the vertices would
        // stay where BuildMesh put them.
        EnterController(late);
        late->SelectArrangementPoint(0);
        EXPECT_TRUE(Same(Positions3D(*late), Positions3D(*early))) << "style " << style;
        EXPECT_EQ(early->arrangement.name, QString("Front"));
    }
}

// A group value is set through the mean: each pattern moves by target minus mean, so the
// differences between them stay. Setting any of the three values also resets the placement
// matrices to identity.
TEST_F(PatternArrangement, GroupValuesMoveTogetherAndPlacementsReset)
{
    AddPan("Torso", 50, 1000, kAt);
    // One row for each field (position X, position Y, offset), one column for each pattern.
    const float starts[3][3] = {{0.1f, 0.2f, 0.6f}, {-0.2f, 0.0f, 0.05f}, {-30.0f, 10.0f, 50.0f}};
    for (int f = 0; f < 3; ++f) {
        PatternList list;
        for (int j = 0; j < 3; ++j) {
            Pattern* p = NewPiece();
            p->arrangement.boundingVolumeName = "Torso";
            p->placement = Matrix4::Translation(Vector3(0, 0, float(j + 1)));
            float* values[3] = {&p->arrangement.positionX, &p->arrangement.positionY, &p->arrangement.offset};
            *values[f] = starts[f][j];
            list.push_back(p);
        }
        // First row: the mean is 0.3 and the target -0.1, so 0.1, 0.2 and 0.6 become -0.3, -0.2
        // and 0.2. Third row: the mean is 10 and the target -20, so -30, 10 and 50 become -60, -20
        // and 20.
        const float mean = (starts[f][0] + starts[f][1] + starts[f][2]) / 3.0f;
        const float means[3] = {list.GetMeanPositionX(), list.GetMeanPositionY(), list.GetMeanOffset()};
        EXPECT_NEAR(means[f], mean, 1e-5f) << f;
        const float target = f == 2 ? -20.0f : -0.1f;
        if (f == 0) list.SetPositionX(target);
        if (f == 1) list.SetPositionY(target);
        if (f == 2) list.SetOffset(target);
        for (int j = 0; j < 3; ++j) {
            const Arrangement& a = list[size_t(j)]->arrangement;
            const float got[3] = {a.positionX, a.positionY, a.offset};
            EXPECT_NEAR(got[f], starts[f][j] - mean + target, 1e-5f) << f << " " << j;
            EXPECT_TRUE(list[size_t(j)]->placement == Matrix4::Identity()) << f << " " << j;
        }
    }
    // An empty list has a mean of 0 instead of dividing by its size.
    EXPECT_EQ(PatternList().GetMeanOffset(), 0.0f);
}

// The two sliders cut off at different places. For positions the hundredths are cut towards zero
// before 50 is added: -0.255 gives 50 - 25 = 25. For offsets the whole value (offset + 100) / 2 is
// cut: -51 gives 24.5 and so 24. Swapping one rule for the other would move negative values by one
// step.
TEST_F(PatternArrangement, GroupSlidersTruncate)
{
    const struct {
        float mean;
        int slider;
    } positions[] = {{0.0f, 50}, {0.255f, 75}, {-0.255f, 25}, {-0.5f, 0}, {0.499f, 99}};
    for (const auto& c : positions) EXPECT_EQ(PatternList::PositionToSlider(c.mean), c.slider) << c.mean;
    EXPECT_FLOAT_EQ(PatternList::SliderToPosition(25), -0.25f);
    EXPECT_FLOAT_EQ(PatternList::SliderToPosition(100), 0.5f);
    const struct {
        float mean;
        int slider;
    } offsets[] = {{0.0f, 50}, {-51.0f, 24}, {-50.0f, 25}, {3.0f, 51}, {-100.0f, 0}, {100.0f, 100}};
    for (const auto& c : offsets) EXPECT_EQ(PatternList::OffsetToSlider(c.mean), c.slider) << c.mean;
    // Two millimetres for each step, from -100: 24 x 2 - 100 = -52. An offset of -51 therefore
    // does not survive the way to the slider and back.
    EXPECT_FLOAT_EQ(PatternList::SliderToOffset(24), -52.0f);
    EXPECT_FLOAT_EQ(PatternList::SliderToOffset(0), -100.0f);
}

// What counts is the volume that the names find, not their spelling. An empty list, an unassigned
// pattern or an unknown name gives null, so callers must be ready for that.
TEST_F(PatternArrangement, CommonVolumeOnlyWhenEveryNameFindsTheSameOne)
{
    Pan* torso = AddPan("Torso", 50, 1000, kAt);
    AddPan("Arm", 30, 500, kAt);
    const struct {
        const char* name;
        std::vector<const char*> volumes;
        Pan* common;
    } cases[] = {
        {"empty", {}, nullptr},
        {"one", {"Torso"}, torso},
        {"letter case ignored", {"Torso", "TORSO", "torso"}, torso},
        {"another volume", {"Torso", "Arm"}, nullptr},
        {"one not assigned", {"Torso", ""}, nullptr},
        {"first unknown", {"Leg", "Torso"}, nullptr},
    };
    for (const auto& c : cases) {
        PatternList list;
        for (const char* v : c.volumes) {
            Pattern* p = NewPiece();
            p->arrangement.boundingVolumeName = v;
            list.push_back(p);
        }
        EXPECT_EQ(list.GetCommonBoundingVolume(), c.common) << c.name;
    }
}

// All pieces share the Torso, so their spread can be carried over to the Arm. Distances are kept
// in millimetres, not as fractions, because the two volumes differ in size. The group's mean
// position then lands on the point.
TEST_F(PatternArrangement, GroupOnOneVolumeKeepsItsSpreadOnTheClickedPoint)
{
    Pan* torso = AddPan("Torso", 50, 1000, kAt);
    Pan* arm = AddPan("Arm", 30, 500, kAt);
    Arrangement point;
    point.name = "Sleeve";
    point.boundingVolumeName = "Arm";
    point.positionX = 0.1f;
    point.positionY = 0.2f;
    point.offset = 3.0f;
    point.type = Arrangement::ArrangementFlat;
    point.orientation = 90.0f;
    point.wrapDirection = 2;
    // Worked through: the arc fractions grow by 50 / 30, so the positions X become about 0.017,
    // 0.1 and 0.183. The heights of 100, -100 and 0 mm become 0.2, -0.2 and 0 of 500 mm, plus the
    // point's 0.2: 0.4, 0 and 0.2. The offsets lose their smallest value, 2, and gain 3: 9, 3 and
    // 6.
    const float xs[] = {0.05f, 0.1f, 0.15f}, ys[] = {0.1f, -0.1f, 0.0f}, offsets[] = {8.0f, 2.0f, 5.0f};
    PatternList list;
    for (int j = 0; j < 3; ++j) {
        Pattern* p = NewPiece();
        p->arrangement.boundingVolumeName = "Torso";
        p->arrangement.positionX = xs[j];
        p->arrangement.positionY = ys[j];
        p->arrangement.offset = offsets[j];
        p->arrangement.orientation = 15.0f;
        p->placement = Matrix4::Translation(Vector3(1, 1, 1));
        list.push_back(p);
    }
    list.ApplyArrangementPoint(point);
    // Both perimeters are those of the stored volumes. The pieces have different offsets, so a
    // widened perimeter would give each its own scale and distort the spread.
    const float pg = torso->GetPerimeter(), pt = arm->GetPerimeter();
    float meanArc = 0.0f, meanHeight = 0.0f;
    for (int j = 0; j < 3; ++j) {
        const Arrangement& a = list[size_t(j)]->arrangement;
        EXPECT_EQ(a.name, QString("Sleeve"));
        EXPECT_EQ(a.boundingVolumeName, QString("Arm"));
        EXPECT_EQ(a.wrapDirection, 2);
        EXPECT_EQ(a.orientation, 15.0f) << "the pattern's own";
        EXPECT_EQ(a.type, Arrangement::ArrangementCurved) << "the pattern's own";
        EXPECT_TRUE(list[size_t(j)]->placement == Matrix4::Identity());
        // Arc and height differences kept in millimetres.
        EXPECT_NEAR((a.positionX - list[0]->arrangement.positionX) * pt, (xs[j] - xs[0]) * pg, 1e-3f) << j;
        EXPECT_NEAR((a.positionY - list[0]->arrangement.positionY) * 500.0f, (ys[j] - ys[0]) * 1000.0f, 1e-3f) << j;
        EXPECT_NEAR(a.offset, offsets[j] - 2.0f + 3.0f, 1e-5f) << "the nearest piece at the point's offset";
        meanArc += a.positionX * pt / 3.0f;
        meanHeight += a.positionY * 500.0f / 3.0f;
    }
    EXPECT_NEAR(meanArc, 0.1f * pt, 1e-3f);
    EXPECT_NEAR(meanHeight, 0.2f * 500.0f, 1e-3f);
}

// One piece lies on the Torso and one on nothing, so no common volume can measure the spread. The
// centres of their 3D bounding boxes take its place: x becomes arc length, y height and z offset.
TEST_F(PatternArrangement, GroupOffAnyCommonVolumeGoesByItsBoxCentres)
{
    AddPan("Torso", 50, 1000, kAt);
    Pan* arm = AddPan("Arm", 30, 500, kAt);
    Arrangement point;
    point.boundingVolumeName = "Arm";
    point.positionX = 0.1f;
    point.positionY = 0.2f;
    point.offset = 3.0f;
    // The x and y parts add up to zero, so the group's centre is at 0 in both and each shift is
    // itself the distance from it. Only z needs a correction, by its smallest value, 10.
    const Vector3 shifts[] = {{-40, 50, 10}, {40, -50, 30}};
    const char* volumes[] = {"Torso", ""};
    PatternList list;
    for (int j = 0; j < 2; ++j) {
        Pattern* p = NewPiece();
        p->arrangement.boundingVolumeName = volumes[j];
        // The box centre is available only inside the current controller. Outside it reads as the
        // origin, and the pieces would lose their spread.
        EnterController(p);
        // Box centre at the shift: the grid spans (0..100, 0..200, 0).
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v)
            p->Mesh3D::vertices[v] = Vector3(p->positions[v].x - 50, p->positions[v].y - 100, 0) + shifts[j];
        list.push_back(p);
    }
    list.ApplyArrangementPoint(point);
    const float pt = arm->GetPerimeter();
    for (int j = 0; j < 2; ++j) {
        const Arrangement& a = list[size_t(j)]->arrangement;
        // For the first piece the arc is 18.8 - 40 = -21.2 mm, a fraction of about -0.112. The
        // second comes to about 0.312. The heights are 150 / 500 = 0.3 and 50 / 500 = 0.1, the
        // offsets 3 and 23.
        EXPECT_NEAR(a.positionX, arm->ArcLengthToFraction(0.1f * pt + shifts[j].x), 1e-5f) << j;
        EXPECT_NEAR(a.positionY, (0.2f * 500.0f + shifts[j].y) / 500.0f, 1e-5f) << j;
        EXPECT_NEAR(a.offset, shifts[j].z - 10.0f + 3.0f, 1e-5f) << j;
    }
    EXPECT_GT(list[1]->arrangement.positionX - list[0]->arrangement.positionX, 0.0f);
}

// A target without perimeter, without height, with a height that is no number, or with an unknown
// name must leave the whole group as it was. Even the placement matrix, which a successful call
// resets, has to stay.
TEST_F(PatternArrangement, GroupTargetThatCannotMeasureChangesNothing)
{
    Pan* torso = AddPan("Torso", 50, 1000, kAt);
    AddPan("Flat", 0, 1000, kAt);
    Pan* low = AddPan("Low", 50, 0, kAt);
    AddPan("Odd", 50, kNaN, kAt);
    for (const char* target : {"Flat", "Low", "Odd", "Missing"}) {
        PatternList list;
        Pattern* p = NewPiece();
        p->arrangement.boundingVolumeName = "Torso";
        p->arrangement.positionX = 0.2f;
        p->placement = Matrix4::Translation(Vector3(1, 1, 1));
        list.push_back(p);
        Arrangement point;
        point.boundingVolumeName = target;
        point.positionX = 0.1f;
        list.ApplyArrangementPoint(point);
        EXPECT_EQ(p->arrangement.boundingVolumeName, QString("Torso")) << target;
        EXPECT_EQ(p->arrangement.positionX, 0.2f) << target;
        EXPECT_FALSE(p->placement == Matrix4::Identity()) << target;
    }

    // A common volume without perimeter is no measure either: the pieces
    // go by their box centres (the origin outside the controller).
    torso->radiusX = torso->radiusY = 0.0f;
    // With both radii at zero the rebuilt outline has no length, although the name still finds the
    // volume.
    torso->RebuildOutline();
    PatternList list;
    for (float x : {0.1f, 0.3f}) {
        Pattern* p = NewPiece();
        p->arrangement.boundingVolumeName = "Torso";
        p->arrangement.positionX = x;
        list.push_back(p);
    }
    Arrangement point;
    point.boundingVolumeName = "Low";
    // The target needs a height again before it can measure, otherwise the call would change
    // nothing and the second half would test the first case once more.
    low->height = 400.0f;
    point.positionX = 0.1f;
    list.ApplyArrangementPoint(point);
    // Both box centres read as the origin, so neither piece is away from the group's centre and
    // both land on the point. Had the spread of 0.1 and 0.3 been used, the values would differ.
    for (const Pattern* p : list) EXPECT_NEAR(p->arrangement.positionX, 0.1f, 1e-6f);
}

} // namespace

namespace {

// A pattern of a built simulation: a re-applied arrangement reaches the
// particles.
class PatternArrangementCloth : public VstTest::SmallGarment {
protected:
    // The library's list holds the address of the torso member, so the entry has to go before the
    // fixture is destroyed.
    void TearDown() override
    {
        gLibrary.currentClothController = nullptr;
        while (gLibrary.pans.size() > keptPans) gLibrary.pans.erase(gLibrary.pans.end() - 1);
        VstTest::SmallGarment::TearDown();
    }
    Pan torso;
    // Read when the fixture is constructed, before the test adds its volume.
    size_t keptPans = gLibrary.pans.size();
};

// Writing the mesh vertices alone would not be enough in a built simulation, since the solver
// works on its own particle positions. The re-applied arrangement has to reach both.
TEST_F(PatternArrangementCloth, ParticlesTakeTheNewPlace)
{
    torso.name = "Torso";
    gLibrary.pans.push_back(&torso);
    Pattern* p = Grid(3, 3);
    // The particles must exist before the setter runs, and the controller must be current, or the
    // setter would only store the offset.
    cloth->BuildSimulationData({});
    ASSERT_TRUE(cloth->HasSimulationData());
    gLibrary.currentClothController = cloth.get();
    ASSERT_TRUE(p->IsInClothController());
    p->arrangement.boundingVolumeName = "Torso";
    p->SetArrangementOffset(40.0f);
    for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) {
        // Translates a mesh vertex of the first pattern into its particle index. A negative value
        // would mean that the vertex has none, and it must not be used as an index.
        const int particle = Particle(0, int(v));
        ASSERT_GE(particle, 0);
        EXPECT_EQ(cloth->positions[size_t(particle)], p->Mesh3D::vertices[v]) << v;
        const Vector3 r = p->Mesh3D::vertices[v];
        // Allows a radius from 89 to 90 mm. The points do not lie on one exact circle, because the
        // outline has straight sides and a wrapped piece runs slightly inwards.
        EXPECT_NEAR(std::sqrt(r.x * r.x + r.z * r.z), 89.5f, 0.5f) << "wrapped round the widened volume";
    }
}

} // namespace

namespace {

// Compares the bytes, which is stricter than a numeric comparison: 0 and -0 differ. Undo must
// bring back the stored matrix itself, not one computed again.
bool SameMatrix(const Matrix4& a, const Matrix4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A click acts on the selected patterns only: p is placed, while q is in the same controller but
// unselected and stays. The selection changes too, and undo and redo have to restore it together
// with the arrangement.
TEST_F(PatternArrangement, ClickOnAPointPlacesTheSelectedPatternsAsOneStep)
{
    AddPan("Torso", 50, 1000, kAt);
    Arrangement* front = AddPoint("Front", "Torso", 0.1f, 0.2f, 5);
    Pattern* p = NewPiece();
    Pattern* q = NewPiece();
    EnterController(p);
    EnterController(q);
    p->arrangement.name = "Old";
    q->arrangement.name = "Kept";
    p->placement = Matrix4::Translation(Vector3(1, 2, 3));
    const Matrix4 oldPlacement = p->placement;
    // Only because of this mark are there two undo steps below. The arrangement record is the last
    // one, so a single Undo takes back the placement.
    p->draped = 1;
    front->Select();
    p->Select();

    front->ApplyToSelectedPatterns();
    ASSERT_EQ(editor.undoStack.size(), 2u) << "the draped cloth's shape is recorded first";
    auto* record = dynamic_cast<UnReSetArrangementPoint*>(editor.undoStack.back());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->patterns, std::vector<Pattern*>{p});
    EXPECT_EQ(p->arrangement.name, "Front");
    EXPECT_EQ(p->arrangement.boundingVolumeName, "Torso");
    EXPECT_EQ(q->arrangement.name, "Kept");
    EXPECT_FALSE(p->draped);
    EXPECT_TRUE(p->IsSelected());
    EXPECT_FALSE(front->IsSelected()) << "the points are deselected";

    editor.Undo();
    EXPECT_EQ(p->arrangement.name, "Old");
    EXPECT_TRUE(SameMatrix(p->placement, oldPlacement));
    EXPECT_TRUE(front->IsSelected());
    editor.Redo();
    EXPECT_EQ(p->arrangement.name, "Front");
    EXPECT_FALSE(front->IsSelected());

    // With no pattern selected the point alone is selected.
    gLibrary.DeselectAll();
    q->Select();
    q->Deselect();
    // Without patterns the click still makes a record, with an empty list, so that the selection
    // of the point can be undone.
    front->ApplyToSelectedPatterns();
    EXPECT_TRUE(front->IsSelected());
    auto* alone = dynamic_cast<UnReSetArrangementPoint*>(editor.undoStack.back());
    ASSERT_NE(alone, nullptr);
    EXPECT_TRUE(alone->patterns.empty());
    editor.Undo();
    EXPECT_FALSE(front->IsSelected());
}

// The click and its undo and redo place the patterns' button heads again on
// the moved cloth: the style's origin at the attachment lifted by the
// height offset, its up axis along the face normal.
TEST_F(PatternArrangement, ButtonHeadsFollowTheirPatternsToThePointAndBack)
{
    AddPan("Torso", 50, 1000, kAt);
    Arrangement* front = AddPoint("Front", "Torso", 0.1f, 0.2f, 5);
    Pattern* p = NewPiece();
    EnterController(p);
    ButtonHeadStyle style;
    // Vertex 0 is the style's origin, vertex 1 lies 2 mm up its axis, and the third gives the
    // triangle an area. On the cloth, vertex 0 is expected 3 mm above the attachment (the height
    // offset) and vertex 1 at 3 + 2 = 5 mm.
    style.Mesh3D::vertices.reset(new Vector3[3]{{0, 0, 0}, {0, 2, 0}, {1, 0, 0}});
    style.Mesh3D::vertexCount = 3;
    style.Mesh3D::triangleIndices.reset(new int32_t[3]{0, 1, 2});
    style.Mesh3D::triangleCount = 1;
    style.heightOffset = 3.0f;
    ButtonHead head;
    head.SetStyle(&style);
    ParametricPoint at;
    at.pattern = p;
    // The attachment is a triangle and three weights that add up to 1, not a point in space. It
    // therefore keeps its meaning when the vertices move, but the head's own mesh has to be placed
    // again each time.
    at.triangle = 5;
    at.weights[0] = 0.2f;
    at.weights[1] = 0.3f;
    at.weights[2] = 0.5f;
    head.attachments.emplace_back(at, 0);
    p->buttons.push_back(&head);
    p->ReapplyArrangement(); // the layout undo comes back to
    // Comes after the layout above, since the head takes its place from the pattern's current 3D
    // vertices.
    head.PlaceOnPattern(false);
    // Works out the surface point and normal anew at each call, so it tests whether the head fits
    // the cloth as it is now. The comparisons with made and placed then check that the cloth
    // itself came back.
    auto expectOnSurface = [&](const char* when) {
        SCOPED_TRACE(when);
        Vector3 point, n, axis;
        float tilt = 0.0f;
        p->GetPointOnFace3D(&point, 5, at.weights);
        ASSERT_TRUE(head.ComputeSurfaceFrame(n, axis, tilt));
        ExpectNear(head.Mesh3D::vertices[0], point + n * 3.0f, 1e-3f);
        ExpectNear(head.Mesh3D::vertices[1], point + n * 5.0f, 1e-3f);
    };
    expectOnSurface("made");
    const Vector3 made = head.Mesh3D::vertices[0];
    p->Select();

    front->ApplyToSelectedPatterns();
    expectOnSurface("placed at the point");
    EXPECT_GT((head.Mesh3D::vertices[0] - made).Length(), 10.0f) << "the pattern went to the volume";
    const Vector3 placed = head.Mesh3D::vertices[0];
    editor.Undo();
    expectOnSurface("undone");
    ExpectNear(head.Mesh3D::vertices[0], made, 1e-3f);
    editor.Redo();
    expectOnSurface("redone");
    ExpectNear(head.Mesh3D::vertices[0], placed, 1e-3f);
    // The head is a local variable and is gone before TearDown destroys the pattern, so the
    // pattern must let go of it here.
    p->buttons.clear();
}

// A placement record names a point and gives a shift from it in millimetres. When several points
// share the name, the last one is the base: here the Torso's with (0.1, 0.2), not the first one
// with (0.3, 0.3).
TEST_F(PatternArrangement, PlacementRecordShiftsTheLastPointOfItsName)
{
    Pan* torso = AddPan("Torso", 50, 1000, kAt);
    AddPoint("Side", "Other", 0.3f, 0.3f, 0);
    AddPoint("Side", "Torso", 0.1f, 0.2f, 0);
    const float perimeter = torso->GetPerimeter();
    ArrangementPlacementRecord record;
    record.name = "Side";
    record.type = 0;
    record.upDownReverse = true;
    // Expected positions: x is 0.1 + 0.05 = 0.15, and y is 0.2 + 100 / 1000 = 0.3.
    record.shiftX = 0.05f * perimeter;
    record.shiftY = 100.0f;
    record.orientation = 30.0f;
    record.offset = 4.0f;

    Arrangement point;
    point.SetFromPlacementRecord(record);
    EXPECT_EQ(point.name, "Side");
    EXPECT_EQ(point.boundingVolumeName, "Torso");
    EXPECT_NEAR(point.positionX, 0.15f, 1e-5f);
    EXPECT_NEAR(point.positionY, 0.3f, 1e-5f);
    EXPECT_EQ(point.type, 0);
    EXPECT_TRUE(point.upDownReverse);
    EXPECT_FALSE(point.leftRightReverse);
    EXPECT_FLOAT_EQ(point.orientation, 30.0f);
    EXPECT_FLOAT_EQ(point.offset, 4.0f);

    // A volume that cannot measure, or a shift that is no number: the base
    // positions stay.
    struct Case {
        const char* name;
        float height, radius, shiftX;
    } cases[] = {
        {"zero height", 0.0f, 50.0f, 1.0f},
        {"height not a number", kNaN, 50.0f, 1.0f},
        {"infinite height", kInf, 50.0f, 1.0f},
        {"no perimeter", 1000.0f, 0.0f, 1.0f},
        {"shift not a number", 1000.0f, 50.0f, kNaN},
    };
    // The two directions stand or fall together. With zero height the x shift could still be
    // measured, and with a NaN in x the y shift of 100 mm could, yet both positions stay at the
    // base.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        torso->height = c.height;
        torso->radiusX = torso->radiusY = c.radius;
        torso->RebuildOutline();
        record.shiftX = c.shiftX;
        Arrangement degenerate;
        degenerate.SetFromPlacementRecord(record);
        EXPECT_FLOAT_EQ(degenerate.positionX, 0.1f);
        EXPECT_FLOAT_EQ(degenerate.positionY, 0.2f);
        EXPECT_EQ(degenerate.boundingVolumeName, "Torso");
    }

    record.name = "Nowhere";
    Arrangement unknown;
    // A value left over from before must not survive: an unknown name sets the position back to 0
    // and leaves the volume name empty.
    unknown.positionX = 0.4f;
    unknown.SetFromPlacementRecord(record);
    EXPECT_EQ(unknown.positionX, 0.0f);
    EXPECT_TRUE(unknown.boundingVolumeName.isEmpty());
}

// The interchange element holds the shift from the named point in
// centimetres, which the reader turns into millimetres and the placement
// record back into the piece's position.
TEST_F(PatternArrangement, InterchangeElementGivesThePositionBack)
{
    // The piece is 0.05 of the perimeter (about 314 mm) and 0.1 of the height away from its point.
    // That is about 15.7 mm and 100 mm, so the element holds about 1.57 and 10 cm.
    AddPan("Torso", 50, 1000, kAt);
    AddPoint("Side", "Torso", 0.1f, 0.2f, 0);
    Arrangement piece;
    piece.name = "Side";
    piece.positionX = 0.15f;
    piece.positionY = 0.3f;
    piece.orientation = 20.0f;
    piece.offset = 6.0f;
    // With a name that no point has there is no base to measure from, so the position comes back
    // as 0. Orientation and offset do not depend on the point and have to survive in both rounds.
    for (const char* name : {"Side", "Nowhere"}) {
        SCOPED_TRACE(name);
        piece.name = name;
        QByteArray bytes;
        XmlTextWriter writer(&bytes);
        piece.WritePacx(writer);
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        PacxXmlNode root;
        QString error;
        int line = 0, column = 0;
        ASSERT_TRUE(ReadPacxXmlTree(buffer, root, error, line, column)) << error.toStdString();
        PacxFile file(nullptr, false);
        PacxInstance instance;
        file.ReadArrangement(instance, root);
        ArrangementPlacementRecord record;
        record.name = instance.arrangement.name;
        // After reading, these two fields hold the shift in millimetres and not fractions of the
        // volume, so they go into the record's shift. Using them directly as positions would be
        // wrong by the size of the volume.
        record.shiftX = instance.arrangement.positionX;
        record.shiftY = instance.arrangement.positionY;
        record.orientation = instance.arrangement.orientation;
        record.offset = instance.arrangement.offset;
        Arrangement back;
        back.SetFromPlacementRecord(record);
        const bool named = std::string(name) == "Side";
        EXPECT_NEAR(back.positionX, named ? 0.15f : 0.0f, 1e-5f);
        EXPECT_NEAR(back.positionY, named ? 0.3f : 0.0f, 1e-5f);
        EXPECT_NEAR(back.orientation, 20.0f, 1e-4f);
        EXPECT_NEAR(back.offset, 6.0f, 1e-4f);
    }
}

// The combo's index follows the library's volumes, with one more entry at the end for no
// assignment.
TEST_F(PatternArrangement, BoundingVolumeComboNamesTheVolumesThenNotAssigned)
{
    AddPan("Torso", 50, 1000, kAt);
    AddPan("Arm", 20, 500, kAt);
    Arrangement point;
    const QStringList items = point.GetBoundingVolumeItems();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items.back(), "not assigned");
    // AddPan appends, so the last volume is the Arm, however many volumes the document had before.
    const int arm = int(gLibrary.pans.size()) - 1;
    EXPECT_EQ(items[arm], "Arm");
    EXPECT_EQ(point.GetBoundingVolumeIndex(), -1);
    point.SetBoundingVolumeIndex(arm);
    EXPECT_EQ(point.boundingVolumeName, "Arm");
    EXPECT_EQ(point.GetBoundingVolumeIndex(), arm);
    // An index of -1 is what a combo reports without a selection, and it leaves the name alone.
    // The entry after the last volume is the one that clears it.
    point.SetBoundingVolumeIndex(-1);
    EXPECT_EQ(point.boundingVolumeName, "Arm");
    point.SetBoundingVolumeIndex(arm + 1);
    EXPECT_TRUE(point.boundingVolumeName.isEmpty());
}

} // namespace
