/*
 * Builds pattern pieces, copies them under several option sets and destroys them, checking at each
 * stage which values, shapes, pins and fabric references the result holds. The fixture's helpers
 * turn local outline points into world places, compare point lists and give a piece a small mesh.
 * Pieces take their default distance and fabric from gLibrary, and copying moves PinGroupCounter
 * on, so tests set these globals before the construction that depends on them. Ownership is
 * checked by letting a copy go out of scope and then asking for its parts by id.
 */
#include "core/Matrix3.h"
#include "document/Library.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/Pin.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Sartorine;
using VstTest::IsAlive;

// The document store with its basic fabric; the pin-set counter and the
// default particle distance are put back after each test.
class PatternPiece : public VstTest::Document {
protected:
    // The globals are read after the base set-up, so the values put back are those a test starts
    // with. TearDown runs in the opposite order and restores them before the base takes its own
    // state down.
    void SetUp() override
    {
        Document::SetUp();
        savedCounter = PinGroupCounter;
        savedDistance = gLibrary.particleDistance;
    }
    void TearDown() override
    {
        PinGroupCounter = savedCounter;
        gLibrary.particleDistance = savedDistance;
        Document::TearDown();
    }
    // Point positions are local to the shape, so outlines with different origins can be compared
    // only after the world matrix has been applied.
    static std::vector<Vector2> WorldPoints(Shape2D& shape)
    {
        std::vector<Vector2> out;
        for (Point* p : shape.Points) out.push_back(TransformPoint2D(shape.GetWorldMatrix(), p->position));
        return out;
    }
    // The size check is an ASSERT, which leaves this helper on a mismatch, so the loop cannot
    // index past the shorter list. It leaves the helper only: the calling test goes on.
    static void ExpectNear(const std::vector<Vector2>& got, const std::vector<Vector2>& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, want[i].x, 1e-4f) << i;
            EXPECT_NEAR(got[i].y, want[i].y, 1e-4f) << i;
        }
    }
    // A square pattern with a 2D mesh of two triangles.
    static void AddMesh(Pattern& p)
    {
        // The counts are fields apart from the vectors and have to be set to match: four vertices,
        // and six indices for two triangles. Both triangles run counter-clockwise.
        p.positions = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        p.Mesh2D::vertexCount = 4;
        p.triangles = {0, 1, 2, 0, 2, 3};
        p.Mesh2D::triangleCount = 2;
    }
    int savedCounter = 0;
    float savedDistance = 0;
};

TEST_F(PatternPiece, EveryConstructorEndsWithTheDefaults)
{
    // Set before the pieces are built, so that the 12.5 expected below shows the value was read
    // from the library at construction.
    gLibrary.particleDistance = 12.5f;
    const std::vector<Vector2> square = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    Pattern empty;
    Pattern straight(square);
    Pattern kinds(square, {0, 0, 0, 0});
    // With 1 as the last argument this constructor leaves the outline empty; the rectangle test
    // passes 0 and gets four points.
    Pattern noOutline(Vector2(1, 2), 30, 40, 1);
    Pattern* all[] = {&empty, &straight, &kinds, &noOutline};
    for (Pattern* p : all) {
        SCOPED_TRACE(p->id);
        EXPECT_EQ(p->kind, KindPattern);
        EXPECT_EQ(p->name, QStringLiteral("Pattern2D_%1").arg(p->id));
        EXPECT_EQ(p->renderingThickness, 1.0f);
        EXPECT_EQ(p->particleDistance, 12.5f);
        EXPECT_EQ(p->simulationThickness, 3.0f);
        EXPECT_EQ(p->shrinkageWeft, 1.0f);
        EXPECT_EQ(p->shrinkageWarp, 1.0f);
        EXPECT_TRUE(p->active);
        EXPECT_FALSE(p->frozen);
        EXPECT_EQ(p->quantity, 1);
        EXPECT_EQ(p->pickedFace, -1);
        EXPECT_EQ(p->hoveredVertex, -1);
        EXPECT_EQ(p->placement, Matrix4());
        EXPECT_EQ(p->clothController, nullptr);
        EXPECT_EQ(p->firstMeshing, 1);
        EXPECT_EQ(p->shownIn3D, 1);
        EXPECT_EQ(p->draped, 0);
        EXPECT_EQ(p->strengthened, 0);
        // The library's first fabric.
        EXPECT_EQ(p->fabric, gLibrary.fabricLibrary[0]);
    }
    EXPECT_TRUE(empty.Points.empty());
    EXPECT_TRUE(noOutline.Points.empty());
    // The point lists keep their world places with the origin at the box centre.
    ExpectNear(WorldPoints(straight), square);
    ExpectNear(WorldPoints(kinds), square);
    // Elements 6 and 7 of the world matrix hold the translation. The outline spans 0 to 100 by 0
    // to 50, so the box centre is (50, 25).
    EXPECT_NEAR(straight.GetWorldMatrix()[6], 50.0f, 1e-4f);
    EXPECT_NEAR(straight.GetWorldMatrix()[7], 25.0f, 1e-4f);
}

TEST_F(PatternPiece, RectangleRunsUpTheLeftSideAndKeepsItsOrigin)
{
    // The vector is the middle of the rectangle: x runs from 10 - 50 = -40 to 10 + 50 = 60, and y
    // from 20 - 20 = 0 to 20 + 20 = 40. The translation stays zero here, unlike for a piece built
    // from a point list.
    Pattern p(Vector2(10, 20), 100, 40, 0);
    ExpectNear(WorldPoints(p), {{-40, 0}, {-40, 40}, {60, 40}, {60, 0}});
    EXPECT_EQ(p.GetWorldMatrix()[6], 0.0f);
    EXPECT_EQ(p.GetWorldMatrix()[7], 0.0f);
}

// The option sets the callers use, each checked for what travels and what
// starts anew.
TEST_F(PatternPiece, CopyOptions)
{
    struct Case {
        const char* use;
        bool mirror;
        Vector2 shift;
        bool copyMeshes;
        bool offsetAlongNormals;
        bool linked;
        int firstFlag;
    } cases[] = {
        {"clipboard", false, {5, 6}, true, false, true, 1},
        {"layer clone", false, {50, -50}, true, true, false, 0},
        {"trial copy", false, {5, 6}, false, false, true, 0},
        {"imported piece", false, {0, 0}, false, false, false, 0},
        {"mirrored instance", true, {3, 0}, true, false, false, 0},
    };
    // The fields set below differ from the constructor defaults, so a value that travelled can be
    // told from one that was merely initialised. Quantity, for example, is 4 here and must come
    // out as 1.
    Pattern source({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    AddMesh(source);
    source.name = "Front";
    source.simulationThickness = 4.5f;
    source.shrinkageWarp = 0.9f;
    source.frozen = true;
    source.renderingThickness = 2.0f;
    source.particleDistance = 7.0f;
    source.textureOffset = {3, 4};
    source.grainAngle = 725.0f;
    source.quantity = 4;
    source.annotation = "note";
    source.notchPoints = {{1, 1}, {2, 2}};
    source.strengthened = 1;
    source.placement[12] = 100.0f;
    source.grainLine.length = 33.0f;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.use);
        Pattern copy(source, c.mirror, c.shift, c.copyMeshes, c.offsetAlongNormals, c.linked, c.firstFlag);
        EXPECT_EQ(copy.name, "Front");
        EXPECT_EQ(copy.LinkedSourceId, c.linked ? source.id : 0);
        EXPECT_EQ(copy.firstFlag, c.firstFlag);
        EXPECT_EQ(copy.simulationThickness, 4.5f);
        EXPECT_EQ(copy.shrinkageWarp, 0.9f);
        EXPECT_TRUE(copy.frozen);
        EXPECT_EQ(copy.renderingThickness, 2.0f);
        EXPECT_EQ(copy.particleDistance, 7.0f);
        EXPECT_EQ(copy.textureOffset, Vector2(3, 4));
        // Whole turns are dropped on copying: 725 - 2 * 360 = 5.
        EXPECT_EQ(copy.grainAngle, 5.0f);
        EXPECT_EQ(copy.grainLine.length, 33.0f);
        EXPECT_EQ(copy.fabric, source.fabric);
        // Left at their defaults.
        EXPECT_EQ(copy.quantity, 1);
        EXPECT_TRUE(copy.annotation.isEmpty());
        EXPECT_TRUE(copy.notchPoints.empty());
        EXPECT_EQ(copy.strengthened, 0);
        EXPECT_EQ(copy.placement, Matrix4());
        if (!c.copyMeshes) {
            EXPECT_TRUE(copy.positions.empty());
            EXPECT_EQ(copy.Mesh2D::triangleCount, 0u);
        } else if (!c.mirror) {
            // The 2D mesh moves by the shift alone. For the layer clone, vertex 2 lands on (10 +
            // 50, 10 - 50) = (60, -40), so the offset along normals must not show in these
            // positions.
            EXPECT_EQ(copy.positions[2], Vector2(10, 10) + c.shift);
            EXPECT_EQ(copy.triangles, source.triangles);
        } else {
            // The mirror maps x to 10 - x inside the piece's own box, so vertex 1 goes from (10,
            // 0) to (0, 0) before the shift. Mirroring alone would turn the triangles clockwise;
            // swapping the last two corners of each, 0 1 2 into 0 2 1, keeps them
            // counter-clockwise.
            EXPECT_EQ(copy.positions[1], Vector2(0, 0) + c.shift);
            EXPECT_EQ(copy.triangles, (std::vector<uint32_t>{0, 2, 1, 0, 3, 2}));
        }
        // The outline follows the mirror and the shift.
        const std::vector<Vector2> points = WorldPoints(copy);
        ASSERT_EQ(points.size(), 4u);
        // The outline covers x from 0 to 10 and mirrors onto itself, so its left edge lies at the
        // shift with or without the mirror, at 3 for the mirrored instance.
        float minX = 1e9f;
        for (const Vector2& p : points) minX = std::min(minX, p.x);
        EXPECT_NEAR(minX, c.shift.x, 1e-4f);
    }
}

TEST_F(PatternPiece, CopyReducesTheGrainAngleByTruncatingDivision)
{
    // The remainder keeps the sign of the angle: -725 gives -5 and not 355. An angle just under a
    // full turn, 359, is left as it is.
    const float cases[][2] = {{725, 5}, {-725, -5}, {359, 359}, {-360, 0}, {1080.5f, 0.5f}};
    for (const auto& c : cases) {
        Pattern source;
        source.grainAngle = c[0];
        Pattern copy(source, false, Vector2(), false, false, false, 0);
        EXPECT_FLOAT_EQ(copy.grainAngle, c[1]) << c[0];
    }
}

// Free pins and pins on outline lines move into fresh pin sets above the
// counter, in 32-bit unsigned arithmetic.
TEST_F(PatternPiece, CopyRenumbersPinSets)
{
    // In the arithmetic below, m and M are the smallest and largest serials of the free pins, read
    // as unsigned. Pins on lines are renumbered with the same offset but take no part in m and M:
    // in the last case the line's serial 0 is below 2, yet m stays 2.
    struct Case {
        const char* name;
        std::vector<int32_t> freeSerials;
        int32_t lineSerial;
        int counter;
        std::vector<int32_t> expectedFree;
        int32_t expectedLine;
        int expectedCounter;
    } cases[] = {
        // m = 5, M = 9: (100 - 5) + old + 1; the counter (100 - 5) + 9 + 2.
        {"free pins", {9, 5}, 7, 100, {105, 101}, 103, 106},
        // No free pins: m = 4294967295, M = 0, so the counter moves on by 3.
        {"no free pins", {}, 7, 100, {}, 109, 103},
        // A serial of -1 is the largest unsigned one.
        // m = 2, M = 4294967295: (10 - 2) + old + 1, the counter (10 - 2) + M + 2.
        {"wrapping serials", {-1, 2}, 0, 10, {8, 11}, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pattern source({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        for (int32_t serial : c.freeSerials) source.pins.push_back(new Pin(0, Vector2(1, 1), 2, serial, source.id));
        // Filled once the loop has added every pin, because this copies the list as it stands.
        // With ownsElements set, the source is responsible for deleting the pins.
        source.ownedPins.elements = source.pins.elements;
        source.ownedPins.ownsElements = true;
        Pin* onLine = new Pin(0.5f, 1, c.lineSerial, source.id);
        source.Lines[0]->pins.push_back(onLine);
        source.Lines[0]->ownedPins.push_back(onLine);
        // Set directly before the copy, so the starting number is exact whatever building the
        // source did to the counter.
        PinGroupCounter = c.counter;

        Pattern copy(source, false, Vector2(), false, false, false, 0);
        ASSERT_EQ(copy.pins.size(), c.expectedFree.size());
        for (size_t i = 0; i < c.expectedFree.size(); ++i) {
            EXPECT_EQ(copy.pins[i]->groupSerial, c.expectedFree[i]) << i;
            EXPECT_EQ(copy.pins[i]->patternId, copy.id);
            EXPECT_EQ(copy.pins[i]->position, Vector2(1, 1));
            // The copy must hold pin objects of its own, since both pieces own their pins and a
            // shared one would be deleted twice.
            EXPECT_NE(copy.pins[i], source.pins[i]);
        }
        ASSERT_EQ(copy.Lines[0]->pins.size(), 1u);
        EXPECT_EQ(copy.Lines[0]->pins[0]->groupSerial, c.expectedLine);
        EXPECT_EQ(copy.Lines[0]->pins[0]->patternId, copy.id);
        EXPECT_EQ(PinGroupCounter, c.expectedCounter);
        // The source keeps its own numbers.
        EXPECT_EQ(onLine->groupSerial, c.lineSerial);
        EXPECT_TRUE(copy.ownedPins.ownsElements);
    }
}

TEST_F(PatternPiece, CopyOwnsNewInnerAndDummyShapes)
{
    Pattern source({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    auto* inner = new Shape2D;
    inner->InitFromPointsStraight({{10, 10}, {20, 10}, {20, 20}}, nullptr, true, false, true);
    // An inner shape is entered in three places: the list of inner shapes, the children and the
    // owning list. The copy is checked for all three.
    source.innerShapes.push_back(inner);
    source.AddChild(inner);
    source.ownedInnerShapes.push_back(inner);
    source.ownedInnerShapes.ownsElements = true;
    auto* other = new Shape2D; // a child of another kind is not copied
    other->kind = KindPattern;
    source.AddChild(other);
    auto* dummy = new DummyShape2D({{0, 0}, {5, 5}}, {0, 0}, &source, DummyShape2D::ORDINARY, false);
    source.dummyShapes.push_back(dummy);
    source.ownedDummyShapes.push_back(dummy);
    source.ownedDummyShapes.ownsElements = true;

    // The ids are kept because the pointers to the copied shapes dangle once the copy is
    // destroyed.
    int innerId = 0, dummyId = 0;
    {
        Pattern copy(source, false, Vector2(), false, false, true, 0);
        ASSERT_EQ(copy.innerShapes.size(), 1u);
        ASSERT_EQ(copy.dummyShapes.size(), 1u);
        Shape2D* copied = copy.innerShapes[0];
        EXPECT_NE(copied, inner);
        EXPECT_EQ(copied->parent, &copy);
        EXPECT_EQ(copied->owner, &copy);
        // Only the inner shape became a child; the source's child of kind KindPattern was left
        // behind.
        EXPECT_EQ(copy.children.size(), 1u);
        EXPECT_EQ(copied->Points.size(), 3u);
        EXPECT_NE(copy.dummyShapes[0], dummy);
        EXPECT_EQ(copy.ownedInnerShapes.elements, copy.innerShapes.elements);
        EXPECT_EQ(copy.ownedDummyShapes.elements, copy.dummyShapes.elements);
        innerId = copied->id;
        dummyId = copy.dummyShapes[0]->id;
    }
    // The copy deleted what it owned, and nothing of the source.
    EXPECT_FALSE(IsAlive(innerId));
    EXPECT_FALSE(IsAlive(dummyId));
    EXPECT_TRUE(IsAlive(inner->id));
    EXPECT_TRUE(IsAlive(dummy->id));
    // This shape is in none of the source's owning lists, so the test deletes it. It is detached
    // first, or the source would be left with a dangling child.
    source.RemoveChild(other);
    delete other;
}

TEST_F(PatternPiece, SharedAndPrivateFabricReferencesAcrossCopiesAndDeletions)
{
    Fabric* basic = gLibrary.fabricLibrary[0];
    auto* second = new Fabric(QStringLiteral("Second"));
    gLibrary.fabricLibrary.push_back(second);
    // Counts are compared with this starting value, as the basic fabric may already have users.
    const int basicStart = basic->referenceCount;

    auto* source = new Pattern;
    EXPECT_EQ(basic->referenceCount, basicStart + 1);
    source->SetFabric(second);
    source->SetFabric(second); // the same fabric again changes nothing
    EXPECT_EQ(basic->referenceCount, basicStart);
    EXPECT_EQ(second->referenceCount, 1);

    auto* copy = new Pattern(*source, false, Vector2(), true, false, false, 0);
    auto* copyOfCopy = new Pattern(*copy, true, Vector2(), true, false, false, 0);
    // One reference each for the source, the copy and the copy of the copy. Each piece holds its
    // own, so deleting the middle one below leaves the other two intact.
    EXPECT_EQ(second->referenceCount, 3);
    EXPECT_EQ(basic->referenceCount, basicStart);
    delete copy;
    EXPECT_EQ(second->referenceCount, 2);
    delete source;
    delete copyOfCopy;
    EXPECT_EQ(second->referenceCount, 0);
    EXPECT_EQ(basic->referenceCount, basicStart);

    // A private fabric is the shape's alone: no library fabric gains a
    // reference and the fabric goes with the shape.
    int printFabricId = 0;
    {
        FabricShape2D print(0, 1, 0);
        FabricShape2D button(0, 0, 1);
        ASSERT_NE(print.fabric, nullptr);
        EXPECT_EQ(print.fabric->GetFabricName(), "PT_FABRIC");
        EXPECT_TRUE(print.fabric->privateFlag);
        EXPECT_EQ(button.fabric->GetFabricName(), "BTN_FABRIC");
        // A private fabric is not in the library list, so it has no index there.
        EXPECT_EQ(print.GetFabricIndex(), -1);
        printFabricId = print.fabric->id;
        EXPECT_EQ(basic->referenceCount, basicStart);
    }
    EXPECT_FALSE(IsAlive(printFabricId));
    EXPECT_EQ(basic->referenceCount, basicStart);
}

// A shape made while the fabric list was empty has nothing to release.
TEST_F(PatternPiece, ShapeWithoutFabricIsDestroyedQuietly)
{
    FabricLibrary held(false);
    // Swapping empties the library's list without deleting a fabric. The second swap must run
    // before the test ends, so that the fixture finds its fabric again.
    held.elements.swap(gLibrary.fabricLibrary.elements);
    VstTest::AssertRecorder checks;
    {
        FabricShape2D shape;
        Pattern pattern;
        EXPECT_EQ(shape.fabric, nullptr);
        EXPECT_EQ(pattern.fabric, nullptr);
    }
    // Read after the inner block has closed, so that failures raised by the two destructors are
    // included.
    EXPECT_TRUE(checks.Failures().empty());
    held.elements.swap(gLibrary.fabricLibrary.elements);
}

} // namespace
