// The transform box: handle hit-test order, fitting, anchors per mode, scale
// factors, the pivot's centre snap and its painter drawing.
#include "core/Vector3.h"
#include "pattern/shapes/BoundingRectangle.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/Camera.h"
#include "scene/ColorScheme.h"
#include "support/TestSeams.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cfloat>

using namespace Sartorine;

namespace {

// One box unit s = half width / viewport width.
Camera CameraWithUnit(float s)
{
    Camera camera;
    camera.viewport[2] = 100;
    camera.halfWidth = 100 * s;
    return camera;
}

// A 100 x 50 box from (0, 0); with s = 0.5 the drawn box runs from -20 to
// 120 in x and -20 to 70 in y, the rotation handle at (50, 100).
BoundingRectangle Box100x50()
{
    BoundingRectangle box;
    box.Min = Vector2(0, 0);
    box.Max = Vector2(100, 50);
    box.Pivot = Vector2(50, 25);
    return box;
}

void ExpectVec(const Vector2& got, const Vector2& want)
{
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
}

} // namespace

TEST(TransformBox, HitTestOrderAndTolerances)
{
    const Camera camera = CameraWithUnit(0.5f); // handle tolerance 6, pivot 7
    struct Case {
        const char* name;
        Vector2 min, max, pivot, pointer;
        int handle;
    };
    const Case cases[] = {
        {"corner 0", {0, 0}, {100, 50}, {50, 25}, {-20, -20}, 0},
        {"bottom middle", {0, 0}, {100, 50}, {50, 25}, {50, -15}, 1},
        {"corner 2", {0, 0}, {100, 50}, {50, 25}, {118, -22}, 2},
        {"right middle", {0, 0}, {100, 50}, {50, 25}, {120, 25}, 3},
        {"corner 4", {0, 0}, {100, 50}, {50, 25}, {120, 70}, 4},
        {"top middle", {0, 0}, {100, 50}, {50, 25}, {50, 70}, 5},
        {"corner 6", {0, 0}, {100, 50}, {50, 25}, {-20, 70}, 6},
        {"left middle", {0, 0}, {100, 50}, {50, 25}, {-20, 25}, 7},
        {"rotation handle", {0, 0}, {100, 50}, {50, 25}, {50, 100}, 8},
        {"inside the box", {0, 0}, {100, 50}, {50, 25}, {30, 30}, -1},
        {"6 in x from a handle is outside", {0, 0}, {100, 50}, {50, 25}, {-14, -20}, -1},
        {"just inside 6", {0, 0}, {100, 50}, {50, 25}, {-14.01f, -20}, 0},
        // The pivot's 7 beats a handle's 6 where both hold.
        {"pivot on a handle", {0, 0}, {100, 50}, {-18, -18}, {-17, -17}, 9},
        {"pivot tolerance 7", {0, 0}, {100, 50}, {50, 25}, {56.9f, 31.9f}, 9},
        // An inverted box as wide as the margins: handles coincide and the
        // lowest number wins.
        {"coinciding bottom handles", {20, 0}, {-20, 50}, {500, 500}, {0, -20}, 0},
        {"coinciding side handles", {20, 0}, {-20, 50}, {500, 500}, {0, 25}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoundingRectangle box;
        box.Min = c.min;
        box.Max = c.max;
        box.Pivot = c.pivot;
        EXPECT_EQ(box.HitTestHandle(c.pointer, camera), c.handle);
        EXPECT_EQ(box.HoverHandle, c.handle);
    }
}

TEST(TransformBox, FitsTheUnionOfTheShapeBoxes)
{
    FillColorScheme();
    Shape2D a({{0, 0}, {10, 0}, {10, 10}}, nullptr, true, false, false);
    Shape2D b({{-5, 3}, {4, 3}, {4, 30}}, nullptr, true, false, false);
    BoundingRectangle box;
    box.FitShapes({&a, &b});
    ExpectVec(box.Min, Vector2(-5, 0));
    ExpectVec(box.Max, Vector2(10, 30));

    box.FitShapes({});
    EXPECT_EQ(box.Min, Vector2(FLT_MAX, FLT_MAX));
    EXPECT_EQ(box.Max, Vector2(-FLT_MAX, -FLT_MAX));
    // Inverted: only the pivot can still be hit.
    box.Pivot = Vector2(3, 3);
    const Camera camera = CameraWithUnit(0.5f);
    EXPECT_EQ(box.HitTestHandle(Vector2(20, 20), camera), -1);
    EXPECT_EQ(box.HitTestHandle(Vector2(3, 3), camera), 9);
}

TEST(TransformBox, ModeOfEveryHandle)
{
    const int modes[10] = {2, 8, 3, 7, 5, 9, 4, 6, 1, 11};
    for (int handle = 0; handle < 10; ++handle)
        EXPECT_EQ(BoundingRectangle::ModeOfHandle(handle), modes[handle]) << handle;
    EXPECT_EQ(BoundingRectangle::ModeOfHandle(-1), 0);
    EXPECT_EQ(BoundingRectangle::ModeOfHandle(10), 0);
}

TEST(TransformBox, AnchorPerMode)
{
    const Vector2 min(0, 0), max(100, 50), centre(50, 25);
    const Vector2 expected[12] = {
        {0, 0},  // 0: no transform
        centre,  // 1: rotate
        max,     // 2: corner at the minimum
        {0, 50}, // 3
        {100, 0}, // 4
        min,     // 5: corner at the maximum
        max,     // 6: minimum-x side
        {0, 50}, // 7: maximum-x side
        {0, 50}, // 8: minimum-y side
        min,     // 9: maximum-y side
        centre,  // 10: about the centre
        {0, 0},  // 11: pivot move
    };
    for (int mode = 0; mode < 12; ++mode) {
        SCOPED_TRACE(mode);
        ExpectVec(BoundingRectangle::GetAnchorPoint(mode, min, max), expected[mode]);
    }
}

TEST(TransformBox, ScaleFactorsPerMode)
{
    struct Case {
        const char* name;
        Vector2 max; // from (0, 0)
        int mode;
        Vector2 offset, factors;
    };
    const Case cases[] = {
        {"corner 5 takes the larger", {100, 50}, 5, {10, -5}, {1.1f, 1.1f}},
        {"corner 2 growing down-left", {100, 50}, 2, {-10, -10}, {1.2f, 1.2f}},
        {"corner 3", {100, 50}, 3, {10, 10}, {1.1f, 1.1f}},
        {"corner 4", {100, 50}, 4, {-20, 5}, {1.2f, 1.2f}},
        {"max-x side", {100, 50}, 7, {25, 9}, {1.25f, 1}},
        {"min-x side", {100, 50}, 6, {25, 9}, {0.75f, 1}},
        {"min-y side", {100, 50}, 8, {9, 10}, {1, 0.8f}},
        {"max-y side", {100, 50}, 9, {9, 10}, {1, 1.2f}},
        {"mode 0 acts as min-x", {100, 50}, 0, {10, 0}, {0.9f, 1}},
        {"mode 11 acts as min-x", {100, 50}, 11, {-10, 0}, {1.1f, 1}},
        {"corner on a flat box", {0, 50}, 5, {10, 10}, {1, 1}},
        {"min-y side of a box of height 0", {100, 0}, 8, {10, 10}, {1, 1}},
        {"min-x side of a box of width 0", {0, 50}, 6, {10, 10}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoundingRectangle box;
        box.Min = Vector2(0, 0);
        box.Max = c.max;
        const Vector2 f = box.ComputeScaleForHandle(c.mode, c.offset);
        EXPECT_FLOAT_EQ(f.x, c.factors.x);
        EXPECT_FLOAT_EQ(f.y, c.factors.y);
    }
}

TEST(TransformBox, PivotSnapsNearTheCentreNeverBelowTwoMillimetres)
{
    BoundingRectangle box = Box100x50(); // centre (50, 25)
    struct Case {
        const char* name;
        float unit;
        Vector2 p;
        bool near;
    };
    const Case cases[] = {
        {"8 units at s = 1", 1.0f, {57.9f, 25}, true},
        {"past 8 units", 1.0f, {58.1f, 25}, false},
        {"zoomed in: 2 mm", 0.01f, {51.9f, 25}, true},
        {"zoomed in, past 2 mm", 0.01f, {50, 27.1f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Camera camera = CameraWithUnit(c.unit);
        EXPECT_EQ(box.IsNearCentre(&camera, c.p), c.near);
    }
    VstTest::AssertRecorder recorder;
    EXPECT_FALSE(box.IsNearCentre(nullptr, Vector2(50, 25)));
    EXPECT_EQ(recorder.Failures().size(), 1u);
}

// The painter box: a dashed rectangle 40 units outside, the rotation stem,
// handles ringed in the colour with white centres.
TEST(TransformBox, PainterDrawing)
{
    BoundingRectangle box;
    box.Min = Vector2(30.5f, 30.5f);
    box.Max = Vector2(90.5f, 60.5f);
    const Camera camera = CameraWithUnit(0.5f); // margin 20, stem 30
    const Vector3 colour(1.0f, 0.0f, 0.0f);
    struct Case {
        bool snapped;
    };
    for (const Case& c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.snapped);
        box.PivotSnappedToCentre = c.snapped;
        QImage image(128, 128, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        box.DrawPainter(painter, camera, colour);
        // The painter comes back as it was.
        EXPECT_EQ(painter.pen().style(), Qt::SolidLine);
        painter.end();
        auto at = [&](int x, int y) { return QColor(image.pixel(x, y)); };
        // Handle 0 at (10.5, 10.5): white centre inside a red ring.
        EXPECT_EQ(at(10, 10), QColor(Qt::white));
        EXPECT_EQ(at(13, 10), QColor(Qt::red));
        // Rotation handle at (60.5, 110.5) and its stem.
        EXPECT_EQ(at(60, 110), QColor(Qt::white));
        int stem = 0;
        for (int y = 85; y < 105; ++y) stem += at(60, y) == QColor(Qt::red);
        EXPECT_GT(stem, 5);
        // The dashed bottom edge has gaps.
        int lit = 0;
        for (int x = 20; x < 50; ++x) lit += at(x, 10) == QColor(Qt::red);
        EXPECT_GT(lit, 5);
        EXPECT_LT(lit, 25);
        // Centre lines only when snapped.
        bool centreLine = false;
        for (int y = 40; y < 44; ++y) centreLine = centreLine || at(60, y) == QColor(Qt::red);
        EXPECT_EQ(centreLine, c.snapped);
    }
}
