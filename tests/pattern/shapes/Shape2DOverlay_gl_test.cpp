#include <GL/glew.h>

#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/CurrentCommentBox.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/Camera.h"
#include "scene/ColorScheme.h"
#include "support/AllocationCount.h"
#include "support/GLTestContext.h"
#include "support/PixelNear.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;

namespace {

// The box the installed lookup answers; none while `noteShown` is clear.
bool noteShown = false;
Vector2 noteMin, noteMax;
bool TestNoteBox(Vector2& min, Vector2& max)
{
    min = noteMin;
    max = noteMax;
    return noteShown;
}

// A leader from (2.5, 30.5) over (8.5, 30.5) to its tip at (60.5, 30.5): the
// first line is short, the arrow head's base lies at x = 10.5, 30 wide.
std::unique_ptr<Shape2D> Leader()
{
    FillColorScheme();
    auto shape = std::make_unique<Shape2D>(
        std::vector<Vector2>{{2.5f, 30.5f}, {8.5f, 30.5f}, {60.5f, 30.5f}}, nullptr, false, false,
        false);
    shape->IsCommentLeader = true;
    shape->StrokeColor[0] = 1.0f; // red: the leader draws grey whatever the stroke
    return shape;
}

int CountNot(const VstTest::GLTestContext& gl, const QColor& background)
{
    const QImage image = gl.Grab();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += QColor(image.pixel(x, y)) != background;
    return n;
}

} // namespace

TEST(ShapeOverlayGL, CommentLeaderArrowHeadAndItsNote)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    const CommentBoxLookup kept = SetCurrentCommentBoxLookup(&TestNoteBox);
    struct Case {
        const char* name;
        bool anchorInComment, noteShown;
        Vector2 min, max;
        bool drawn;
    };
    const Case cases[] = {
        {"no current note", true, false, {}, {}, true},
        {"tip on the note's corner (bounds count)", true, true, {50, 20}, {60.5f, 30.5f}, false},
        {"tip outside the note", true, true, {0, 0}, {60, 30}, true},
        {"not anchored in its note", false, true, {50, 20}, {64, 40}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto leader = Leader();
        leader->AnchorInComment = c.anchorInComment;
        noteShown = c.noteShown;
        noteMin = c.min;
        noteMax = c.max;
        gl.BeginFrame(Qt::black);
        glDisable(GL_BLEND);
        leader->Draw(7, 0, Vector3());
        if (!c.drawn) {
            EXPECT_EQ(CountNot(gl, Qt::black), 0);
            continue;
        }
        // Inside the arrow head near its base and near its tip, and on the
        // second line before the head begins.
        EXPECT_TRUE(VstTest::PixelNear(gl.PixelAt(30, 38), 165, 165, 165));
        EXPECT_TRUE(VstTest::PixelNear(gl.PixelAt(57, 30), 165, 165, 165));
        EXPECT_TRUE(VstTest::PixelNear(gl.PixelAt(9, 30), 165, 165, 165));
        // The first line is not drawn; nothing beyond the tip or the base.
        EXPECT_EQ(gl.PixelAt(5, 30), QColor(Qt::black));
        EXPECT_EQ(gl.PixelAt(62, 30), QColor(Qt::black));
        EXPECT_EQ(gl.PixelAt(12, 47), QColor(Qt::black));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    SetCurrentCommentBoxLookup(kept);
    noteShown = false;
}

// Its points but the first, cyan while anchored in its note, else grey.
TEST(ShapeOverlayGL, CommentLeaderPointsSkipTheFirst)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    for (bool anchored : {false, true}) {
        SCOPED_TRACE(anchored);
        auto leader = Leader();
        leader->AnchorInComment = anchored;
        gl.BeginFrame(Qt::black);
        glDisable(GL_BLEND);
        leader->Draw(7, Shape2D::DrawPointsFlag, Vector3());
        EXPECT_EQ(gl.PixelAt(2, 32), QColor(Qt::black)); // first point, above the line
        const QColor second = gl.PixelAt(8, 32);
        if (anchored)
            EXPECT_TRUE(VstTest::PixelNear(second, 0, 240, 255));
        else
            EXPECT_TRUE(VstTest::PixelNear(second, 165, 165, 165));
    }
}

// The black box of a selected shape; none for an inner shape of an entirely
// selected pattern, whose own box is drawn instead.
TEST(ShapeOverlayGL, SelectedShapeBoxAndTheEntirelySelectedPattern)
{
    VstTest::GLTestContext gl(128, 128);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    FillColorScheme();
    Camera camera;
    camera.viewport[2] = 128;
    camera.halfWidth = 64;
    Pattern pattern({{20, 20}, {108, 20}, {108, 108}, {20, 108}});
    pattern.kind = KindPattern;
    auto* inner = new Shape2D({{50, 50}, {70, 50}, {70, 70}, {50, 70}}, nullptr, true, false, false);
    pattern.innerShapes.push_back(inner);
    pattern.ownedInnerShapes.push_back(inner);
    pattern.ownedInnerShapes.ownsElements = true;
    pattern.AddChild(inner);
    pattern.UpdateGeometry(false);
    inner->UpdateGeometry(false);
    pattern.UpdateBoundingBox(true);

    const auto drawn = [&](Shape2D& shape) {
        gl.BeginFrame(Qt::white);
        shape.DrawOverlayGL(camera);
        return CountNot(gl, Qt::white);
    };
    EXPECT_EQ(drawn(*inner), 0) << "nothing selected";
    inner->SelectAllPointsAndLines();
    inner->SyncSelectedFlag();
    ASSERT_TRUE(inner->IsSelected());
    const int innerBox = drawn(*inner);
    EXPECT_GT(innerBox, 0);
    // The pattern draws its inner shape's box through its children.
    EXPECT_EQ(drawn(pattern), innerBox);

    pattern.SelectAllPointsAndLines();
    pattern.SyncSelectedFlag();
    ASSERT_TRUE(pattern.IsEntirelySelected(true));
    EXPECT_EQ(drawn(*inner), 0);
    EXPECT_GT(drawn(pattern), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The insertion preview: a marker at every pending position (the hovered
// one without any), grey inside the marker colour, drawn without allocating.
TEST(ShapeOverlayGL, InsertionPreviewMarkers)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    FillColorScheme();
    Shape2D shape({{10.5f, 10.5f}, {50.5f, 10.5f}, {50.5f, 50.5f}, {10.5f, 50.5f}}, nullptr, true, false,
                  false);
    const Vector3 marker(1.0f, 0.0f, 0.0f);
    struct Case {
        const char* name;
        std::vector<Vector2> pending;
        std::vector<Vector2> expected;
    };
    const Case cases[] = {
        {"the hovered position", {}, {{20.5f, 30.5f}}},
        {"every pending position", {{40.5f, 20.5f}, {40.5f, 44.5f}}, {{40.5f, 20.5f}, {40.5f, 44.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shape.HoveredPosition = Vector2(20.5f, 30.5f);
        shape.PendingInsertPositions = c.pending;
        gl.BeginFrame(Qt::black);
        glDisable(GL_BLEND);
        glDisable(GL_POINT_SMOOTH);
        shape.DrawInsertionPreview(marker);
        int markers = 0;
        for (const Vector2& p : c.expected) {
            const int x = int(p.x), y = int(p.y);
            EXPECT_TRUE(VstTest::PixelNear(gl.PixelAt(x, y), 199, 199, 199));
            EXPECT_TRUE(VstTest::PixelNear(gl.PixelAt(x + 3, y), 255, 0, 0));
            EXPECT_EQ(gl.PixelAt(x + 6, y), QColor(Qt::black));
            ++markers;
        }
        EXPECT_EQ(CountNot(gl, Qt::black), markers * 64);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    if (VstTest::kCountsAllocations) {
        shape.DrawInsertionPreview(marker);
        EXPECT_EQ(VstTest::CountAllocations([&] { shape.DrawInsertionPreview(marker); }), 0);
    }
}
