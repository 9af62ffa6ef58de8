// Defaults of new shapes, ownership of the outline and its decorations
// across copies and deletion, linked copies, and the fold values with the
// solver wings they reach.
#include "cloth/ClothController.h"
#include "document/Library.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/ColorScheme.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Sartorine;

namespace {

// Each test checks colours or builds shapes that take them, so the scheme is filled before the
// test body runs. FoldWings has its own SetUp and has to call this one itself.
class ShapeLifecycle : public ::testing::Test {
protected:
    void SetUp() override { FillColorScheme(); }
};

// Sides of 10 give a perimeter of 40, the total length the copy test expects from whichever shape
// survives.
const std::vector<Vector2> kLifecycleSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// A line that counts its deletions.
struct CountedLine : Line {
    // The counter is held by reference and written in the destructor, so it must outlive the line.
    // The test declares its counters ahead of the block that holds the shape.
    explicit CountedLine(int& deleted) : deleted(deleted) {}
    ~CountedLine() override { ++deleted; }
    int& deleted;
};

// Looks an element up by id instead of by pointer, so a test can ask whether an element is gone
// after its pointer has become invalid.
bool Registered(int id) { return ElementIdMap().count(static_cast<unsigned>(id)) != 0; }

// A square with one outer-line stitch on line 1 and one thick line from
// line 2 to line 3, both owned by the shape.
std::unique_ptr<Shape2D> DecoratedSquare()
{
    auto shape = std::make_unique<Shape2D>(kLifecycleSquare, nullptr, true, false, true);
    auto* stitch = new OuterLineStitchShape2D;
    stitch->OwnerShape = shape.get();
    // Both ends name the same line, and with EndT at 1 the stitch stops at the end of that line.
    stitch->StartLine = stitch->EndLine = shape->Lines[1];
    stitch->EndT = 1.0f;
    auto* thick = new ThickParametricLine;
    thick->OwnerShape = shape.get();
    thick->StartLine = shape->Lines[2];
    thick->EndLine = shape->Lines[3];
    thick->StartT = 0.25f;
    thick->Style = 1;
    // Each decoration goes into two lists: the working list the shape reads and the owned list
    // that deletes it. Leaving out the second would leak the decoration when the shape goes.
    shape->OuterLineStitches.push_back(stitch);
    shape->OwnedOuterLineStitches.push_back(stitch);
    shape->OwnedOuterLineStitches.ownsElements = true;
    shape->ThickLines.push_back(thick);
    shape->OwnedThickLines.push_back(thick);
    shape->OwnedThickLines.ownsElements = true;
    return shape;
}

} // namespace

// One shape passes through three states in order: freshly built, reset with its identity kept, and
// reset completely. Each block starts from the values the previous one left.
TEST_F(ShapeLifecycle, NewShapeDefaults)
{
    Shape2D shape;
    EXPECT_EQ(shape.kind, KindShape2D);
    EXPECT_EQ(shape.name, QStringLiteral("Shape2D"));
    EXPECT_EQ(shape.FoldStrength, 1.0f);
    EXPECT_EQ(shape.FoldAngleSine, 0.0f);
    // 180 degrees is the reading for a sine of 0, so a new fold line lies flat in the middle of
    // the 0 to 360 range.
    EXPECT_EQ(shape.GetFoldAngleUi(), 180);
    EXPECT_TRUE(shape.FoldRendering);
    EXPECT_TRUE(shape.Visible);
    EXPECT_EQ(shape.UpdateLevel, 7);
    EXPECT_EQ(shape.HoverDistance, FLT_MAX);
    EXPECT_EQ(shape.Box.PressedHandle, -1);
    EXPECT_EQ(shape.Box.HoverHandle, -1);
    EXPECT_TRUE(shape.Segments.ownsElements);
    // Points and Lines are working lists. Deleting their elements is the job of OwnedPoints and
    // OwnedLines, so an owning flag here would lead to a double deletion.
    EXPECT_FALSE(shape.Points.ownsElements);
    EXPECT_FALSE(shape.Lines.ownsElements);
    const float stroke[4] = {50 / 255.0f, 5 / 255.0f, 105 / 255.0f, 1.0f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(shape.StrokeColor[i], stroke[i]);
    EXPECT_EQ(shape.Color, Vector3(0.55f, 0.2f, 0.2f));
    shape.IsHole = true;
    // ResetColor chooses by IsHole: the 0.55 moves from the first component to the third.
    shape.ResetColor();
    EXPECT_EQ(shape.Color, Vector3(0.2f, 0.2f, 0.55f));

    // Keeping the identity keeps kind, name, matrix and fold values; the
    // flags and the stroke style go back to their defaults.
    shape.kind = KindPattern;
    shape.name = QStringLiteral("Front");
    shape.matrix[6] = 5;
    shape.FoldStrength = 3;
    shape.FoldAngleSine = 0.5f;
    shape.LineType = 1;
    shape.Locked = true;
    // The wing indices survive the first reset along with the fold values; they tell the setters
    // which wings those values go to.
    shape.BendingWingIndices = {4};
    shape.InitDefaults(true);
    EXPECT_EQ(shape.kind, KindPattern);
    EXPECT_EQ(shape.name, QStringLiteral("Front"));
    EXPECT_EQ(shape.matrix[6], 5);
    EXPECT_EQ(shape.FoldStrength, 3);
    EXPECT_EQ(shape.FoldAngleSine, 0.5f);
    EXPECT_EQ(shape.LineType, 0);
    EXPECT_FALSE(shape.Locked);
    EXPECT_FALSE(shape.IsHole);
    EXPECT_EQ(shape.BendingWingIndices, std::vector<int32_t>{4});
    // The colour is worked out again from the kept kind. IsHole has been cleared by now, so
    // neither 0.55 variant applies and all three components are 0.2.
    EXPECT_EQ(shape.Color, Vector3(0.2f, 0.2f, 0.2f)); // a pattern now
    shape.InitDefaults(false);
    EXPECT_EQ(shape.kind, KindShape2D);
    EXPECT_EQ(shape.matrix, Matrix3());
    EXPECT_EQ(shape.FoldStrength, 1.0f);
}

// Destruction deletes what the owned lists hold, once, whatever the working
// lists hold by then: an edit's lines belong to its undo snapshot.
TEST_F(ShapeLifecycle, DestructionDeletesOwnedElementsOnly)
{
    int ownedDeleted = 0;
    int borrowedDeleted = 0;
    auto* owned = new CountedLine(ownedDeleted);
    auto* borrowed = new CountedLine(borrowedDeleted);
    {
        Shape2D shape(kLifecycleSquare, nullptr, true, false, true);
        // `owned` is only in the owned list and `borrowed` only in the working list. The two
        // counters therefore show which of the lists decides what is deleted.
        shape.OwnedLines.push_back(owned);
        // An edit replaced `owned` by `borrowed` in the outline.
        shape.Lines.push_back(borrowed);
        // Releasing by hand lets the counts and the emptied lists be checked while the shape still
        // exists. The working lists are cleared too, or they would keep pointers to deleted
        // elements.
        shape.ReleaseOwnedElements();
        EXPECT_TRUE(shape.Lines.empty());
        EXPECT_TRUE(shape.Points.empty());
        EXPECT_EQ(ownedDeleted, 1);
        // Releasing again deletes nothing twice.
        shape.ReleaseOwnedElements();
    }
    // Two releases and the destructor have run by now, and the count still stands at 1.
    EXPECT_EQ(ownedDeleted, 1);
    EXPECT_EQ(borrowedDeleted, 0);
    // The shape never owned this line, so the test has to free it.
    delete borrowed;
}

TEST_F(ShapeLifecycle, CopiesOwnTheirDecorationsAndOutlive)
{
    struct Case {
        const char* name;
        bool linked;
        bool deleteSource; // else the copy goes first
    };
    // A plain copy is tested with either partner deleted first, because a decoration shared by
    // both would show up in only one of the orders as a missing or doubly deleted element.
    const Case cases[] = {
        {"copy, source deleted", false, true},
        {"copy deleted first", false, false},
        {"linked copy, source deleted", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Shape2D> source = DecoratedSquare();
        // The id is read now because the source's thick line may be deleted before the check that
        // needs it.
        const int sourceThick = source->ThickLines[0]->id;
        auto copy = std::make_unique<Shape2D>(*source, false, Vector2(0, 0), nullptr, c.linked);
        // A LinkedSourceId of 0 stands for no link.
        EXPECT_EQ(copy->LinkedSourceId, c.linked ? source->id : 0);
        EXPECT_EQ(copy->GetLinkedSource(), c.linked ? source.get() : nullptr);
        ASSERT_EQ(copy->Points.size(), 4u);
        // Comparing the element vectors compares pointers: the copy's owned and working lists must
        // hold the same objects in the same order.
        EXPECT_EQ(copy->OwnedPoints.elements, copy->Points.elements);
        EXPECT_EQ(copy->OwnedLines.elements, copy->Lines.elements);
        EXPECT_TRUE(copy->OwnedPoints.ownsElements);
        // A linked copy gets its own outline but none of the source's stitches or thick lines.
        if (c.linked) {
            EXPECT_TRUE(copy->OuterLineStitches.empty());
            EXPECT_TRUE(copy->ThickLines.empty());
            EXPECT_TRUE(copy->OwnedThickLines.empty());
        } else {
            ASSERT_EQ(copy->OuterLineStitches.size(), 1u);
            ASSERT_EQ(copy->ThickLines.size(), 1u);
            const OuterLineStitchShape2D& stitch = *copy->OuterLineStitches[0];
            EXPECT_EQ(stitch.OwnerShape, copy.get());
            // The stitch has to be moved over to the copy's line at the same index. If it still
            // pointed to the source's Lines[1], it would dangle once the source is deleted.
            EXPECT_EQ(stitch.StartLine, copy->Lines[1]);
            EXPECT_EQ(stitch.EndT, 1.0f);
            EXPECT_EQ(stitch.kind, KindStitchRecord);
            // The name is built from the stitch's own id, so the copied stitch does not carry the
            // name of the one it came from.
            EXPECT_EQ(stitch.Element::name, QStringLiteral("Stitch_%1").arg(stitch.id));
            const ThickParametricLine& thick = *copy->ThickLines[0];
            EXPECT_NE(&thick, source->ThickLines[0]);
            EXPECT_EQ(thick.OwnerShape, copy.get());
            EXPECT_EQ(thick.StartLine, copy->Lines[2]);
            EXPECT_EQ(thick.EndLine, copy->Lines[3]);
            EXPECT_EQ(thick.StartT, 0.25f);
            EXPECT_EQ(thick.Style, 1);
            EXPECT_EQ(copy->OwnedThickLines.elements, copy->ThickLines.elements);
        }
        // A linked copy has no decoration to index, so 0 fills in. The checks that use these ids
        // are reached only by unlinked copies.
        const int copyThick = c.linked ? 0 : copy->ThickLines[0]->id;
        const int copyStitch = c.linked ? 0 : copy->OuterLineStitches[0]->id;
        if (c.deleteSource) {
            const int sourceId = source->id;
            source.reset();
            EXPECT_FALSE(Registered(sourceThick));
            if (!c.linked) {
                EXPECT_TRUE(Registered(copyThick));
                EXPECT_TRUE(Registered(copyStitch));
            }
            // In the linked case the link must now read as null instead of pointing to the deleted
            // source. For a plain copy it was null from the start.
            EXPECT_EQ(copy->GetLinkedSource(), nullptr) << sourceId;
            // The copy's outline is its own and still whole.
            copy->UpdateGeometry(true);
            // Four sides of 10 make 40. Recomputing the geometry reads the points and lines again,
            // which only works if none of them belonged to the deleted source.
            EXPECT_FLOAT_EQ(copy->Lines.totalLength, 40.0f);
        } else {
            copy.reset();
            EXPECT_FALSE(Registered(copyThick));
            EXPECT_TRUE(Registered(sourceThick));
            source->UpdateGeometry(true);
            EXPECT_FLOAT_EQ(source->Lines.totalLength, 40.0f);
        }
    }
}

// The UI angle reads back the degree that was set, for every degree.
TEST_F(ShapeLifecycle, FoldValuesRoundTripThroughTheUi)
{
    // The line is made a child of a pattern because the UI setters act only on internal shapes;
    // without a parent the calls below would change nothing.
    Pattern pattern;
    auto* line = new Shape2D({{0, 0}, {10, 0}}, nullptr, false, false, true);
    pattern.AddChild(line);
    struct Case {
        int degrees;
        float sine;
    };
    // The two ends and the middle of the range: 0 degrees is stored as -1, 180 as 0 and 360 as 1.
    for (const Case& c : {Case{180, 0.0f}, Case{0, -1.0f}, Case{360, 1.0f}}) {
        line->SetFoldAngleUi(c.degrees);
        EXPECT_NEAR(line->FoldAngleSine, c.sine, 1e-6f) << c.degrees;
    }
    // The degree is stored as a float sine, so a reader that cut off the fraction could return 89
    // for 90. Checking all 361 values exactly rules that out.
    for (int degrees = 0; degrees <= 360; ++degrees) {
        line->SetFoldAngleUi(degrees);
        EXPECT_EQ(line->GetFoldAngleUi(), degrees);
    }
    line->SetFoldStrengthUi(7);
    // UI strength 7 is stored as 7 / 5 = 1.4.
    EXPECT_FLOAT_EQ(line->FoldStrength, 1.4f);
    EXPECT_EQ(line->GetFoldStrengthUi(), 7);

    // The UI setters act on internal shapes only.
    pattern.SetFoldStrengthUi(9);
    pattern.SetFoldAngleUi(90);
    EXPECT_EQ(pattern.FoldStrength, 1.0f);
    EXPECT_EQ(pattern.FoldAngleSine, 0.0f);
    pattern.DeleteChildrenRecursive();
}

namespace {

// A pattern with one fold line, simulated by a controller with four wings;
// the controller is the document's current one while the fixture lives.
class FoldWings : public ShapeLifecycle {
protected:
    void SetUp() override
    {
        // This override hides the base version, so the colour scheme is filled only through this
        // explicit call.
        ShapeLifecycle::SetUp();
        previous = gLibrary.currentClothController;
        fold = new Shape2D({{0, 0}, {10, 0}}, nullptr, false, false, true);
        pattern.AddChild(fold);
        controller.patterns.push_back(&pattern);
        // Positions and the two map entries make the pattern count as simulated. Clearing the
        // positions alone is enough to stop the setters from writing, as a later test shows.
        controller.positions.resize(3);
        controller.patterns.vertexMap[{0, 0}] = 0;
        controller.patterns.triangleMap[{0, 0}] = 0;
        // Valid wing indices are 0 to 3. New wings start with a length factor of 1 and a rest
        // angle of 0, which is how the tests recognise an untouched wing.
        controller.bendingWings.resize(4);
        gLibrary.currentClothController = &controller;
    }
    void TearDown() override
    {
        // The global pointer must be put back before the controller member is destroyed, or it
        // would dangle for whatever test runs next.
        gLibrary.currentClothController = previous;
        // Members are destroyed in reverse order, so the pattern goes before the controller.
        // Emptying the list first keeps the controller from holding a dangling pointer while it is
        // destroyed.
        controller.patterns.elements.clear();
        pattern.DeleteChildrenRecursive();
    }

    ClothController* previous = nullptr;
    ClothController controller;
    Pattern pattern;
    Shape2D* fold = nullptr;
};

} // namespace

TEST_F(FoldWings, SettersWriteTheListedWingsAndSkipIndicesPastThem)
{
    // Wing indices come from garment files: 9, -1 and 4 name no wing.
    fold->BendingWingIndices = {1, 9, -1, 3, 4};
    fold->SetFoldStrength(2.5f);
    fold->SetFoldAngleSine(0.25f);
    for (size_t i = 0; i < 4; ++i) {
        // Wings 1 and 3 take the new values while 0 and 2 keep their defaults. Index 4 is the
        // nearest miss, one past the last wing.
        const bool listed = i == 1 || i == 3;
        EXPECT_EQ(controller.bendingWings[i].lengthFactor, listed ? 2.5f : 1.0f) << i;
        EXPECT_EQ(controller.bendingWings[i].restAngle, listed ? 0.25f : 0.0f) << i;
    }
}

TEST_F(FoldWings, OnlyTheCurrentSimulatedControllerIsWritten)
{
    fold->BendingWingIndices = {0};
    struct Case {
        const char* name;
        bool current, simulated;
    };
    // Each case takes away one of the two conditions for writing and leaves the other in place, so
    // a check that tested only one of them would fail.
    for (const Case& c : {Case{"not current", false, true}, Case{"no simulation data", true, false}}) {
        SCOPED_TRACE(c.name);
        ClothController other;
        gLibrary.currentClothController = c.current ? &controller : &other;
        if (!c.simulated) controller.positions.clear();
        fold->SetFoldStrength(4.0f);
        // The shape stores the new strength even when no wing is written.
        EXPECT_EQ(fold->FoldStrength, 4.0f);
        EXPECT_EQ(controller.bendingWings[0].lengthFactor, 1.0f);
        // Both conditions are restored here so that the next case starts from a complete setup.
        controller.positions.resize(3);
        gLibrary.currentClothController = &controller;
    }

    // The loader's push names its controller, current or not.
    ClothController other;
    // Copying the maps lets this controller find the pattern under the same {0, 0} key. It is
    // never made current, so only naming it in the call can reach its wing.
    other.patterns.vertexMap = controller.patterns.vertexMap;
    other.patterns.triangleMap = controller.patterns.triangleMap;
    other.positions.resize(1);
    other.bendingWings.resize(1);
    fold->PushFoldStrength(&other);
    // The 4 is the strength left on the fold line by the loop above.
    EXPECT_EQ(other.bendingWings[0].lengthFactor, 4.0f);
    fold->PushFoldStrength(nullptr);

    // A fold line outside any pattern is an internal error, not a crash.
    Shape2D loose({{0, 0}, {1, 0}}, nullptr, false, false, true);
    loose.BendingWingIndices = {0};
    // The recorder has to exist before the setter is called so that it collects the failed
    // assertion, which is then counted.
    VstTest::AssertRecorder recorder;
    loose.SetFoldStrength(2.0f);
    EXPECT_EQ(recorder.Failures().size(), 1u);
    EXPECT_EQ(controller.bendingWings[0].lengthFactor, 1.0f);
}
