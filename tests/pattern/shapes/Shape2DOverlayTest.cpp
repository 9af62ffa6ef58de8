// The painter overlay of a shape, its point marks and the sketch stroke's
// accessors.
#include "pattern/curves/Line.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/Camera.h"
#include "scene/ColorScheme.h"
#include "scene/DrawContext.h"

#include <QImage>
#include <QPainter>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;

namespace {

std::unique_ptr<Shape2D> Square()
{
    auto shape = std::make_unique<Shape2D>(
        std::vector<Vector2>{{20, 20}, {100, 20}, {100, 100}, {20, 100}}, nullptr, true, false, false);
    shape->UpdateBoundingBox(false);
    return shape;
}

// The index is the display unit: 0 metre, 1 foot, 2 inch, 3 centimetre, 4 millimetre. It is not
// range-checked, so callers must pass 0 to 4.
float MmPer(int unit)
{
    const float table[5] = {1000.0f, 304.8f, 25.4f, 10.0f, 1.0f};
    return table[unit];
}

// The display unit while the test runs; the installed context afterwards.
class DisplayUnit {
public:
    // Changes a copy of the installed context, so its other settings carry over; with none
    // installed the copy keeps its defaults. The installed pointer leads into this object, which
    // must therefore live as long as the drawing context is used. The destructor puts the earlier
    // pointer back, null included.
    explicit DisplayUnit(int unit) : kept_(InstalledDrawing())
    {
        if (kept_) context_ = *kept_;
        context_.displayUnit = unit;
        SetDrawContext(&context_);
    }
    ~DisplayUnit() { SetDrawContext(kept_); }

private:
    DrawContext* kept_;
    DrawContext context_;
};

} // namespace

TEST(ShapeOverlayPainter, BoxInTheHoverColourOrBlack)
{
    FillColorScheme();
    Camera camera;
    camera.viewport[2] = 128;
    camera.halfWidth = 64;
    struct Case {
        const char* name;
        bool selected, hovered;
        int hoverPixels, blackPixels; // -1: some, 0: none
    };
    const Case cases[] = {
        {"neither", false, false, 0, 0},
        {"selected", true, false, 0, -1},
        {"hovered", false, true, -1, 0},
        {"selected and hovered", true, true, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = Square();
        if (c.selected) {
            // The parts are selected first; the sync then brings the shape's own flag in line with
            // them.
            shape->SelectAllPointsAndLines();
            shape->SyncSelectedFlag();
        }
        shape->HoverHighlight = c.hovered;
        QImage image(128, 128, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        shape->DrawOverlayPainter(&painter, camera);
        painter.end();
        int hover = 0, black = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                // Counts exact matches, so a pixel blended with the white background counts as
                // neither colour.
                hover += p == QColor(46, 170, 241);
                black += p == QColor(Qt::black);
            }
        EXPECT_EQ(hover > 0, c.hoverPixels != 0);
        EXPECT_EQ(black > 0, c.blackPixels != 0);
    }
}

// Marks: selected points and both ends of selected lines; the positions come
// back with the next renumbering.
TEST(ShapeOverlay, SelectedPointMarksUntilRenumbered)
{
    auto shape = Square();
    shape->Points[0]->selected = true;
    shape->Lines[2]->selected = true; // from point 2 to point 3
    shape->MarkSelectedPoints();
    const uint32_t marks[4] = {1, 0, 1, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shape->Points[i]->index, marks[i]) << i;
    shape->Points.UpdateIndices();
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(shape->Points[i]->index, i);
}

TEST(ShapeOverlay, StrokeAccessors)
{
    struct Case {
        const char* name;
        int unit;
        float value;
        float storedMm;
    };
    // The width starts at 1 mm; one under 1 mm is ignored.
    const Case cases[] = {
        {"0.5 mm ignored", 4, 0.5f, 1.0f},
        {"1.0 mm kept", 4, 1.0f, 1.0f},
        {"2.5 mm", 4, 2.5f, 2.5f},
        {"0.5 cm", 3, 0.5f, 5.0f},
        {"0.05 cm ignored", 3, 0.05f, 1.0f},
        {"0.5 inch", 2, 0.5f, 12.7f},
        {"0.01 foot", 1, 0.01f, 3.048f},
        {"0.002 metre", 0, 0.002f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayUnit unit(c.unit);
        // A fresh shape for each case, since an ignored value must leave the starting 1 mm. The
        // limit applies after conversion: 0.05 cm is 0.5 mm and is dropped, while 0.5 cm is 5 mm
        // and is stored.
        Shape2D shape;
        shape.SetStrokeThickness(c.value);
        EXPECT_NEAR(shape.StrokeWidth, c.storedMm, 1e-4f);
        // The getter answers in the display unit: 12.7 mm comes back as 0.5 inch, and 0.5 * 25.4
        // is 12.7 again.
        EXPECT_NEAR(shape.GetStrokeThickness() * MmPer(c.unit), c.storedMm, 1e-4f);
    }

    Shape2D shape;
    const QColor defaultColour = shape.GetStrokeColor();
    EXPECT_EQ(defaultColour, QColor(50, 5, 105));
    // Neither this alpha nor the 7 in the new colour survives: the setter stores full opacity.
    shape.StrokeColor[3] = 0.25f;
    shape.SetStrokeColor(QColor(10, 200, 255, 7));
    EXPECT_EQ(shape.GetStrokeColor(), QColor(10, 200, 255, 255));
    EXPECT_EQ(shape.StrokeColor[3], 1.0f);
    shape.SetLineType(1);
    EXPECT_EQ(shape.GetLineType(), 1);
    EXPECT_EQ(Shape2D::GetLineTypeItems(), (QStringList{"Normal Line", "Dotted Line"}));
}
