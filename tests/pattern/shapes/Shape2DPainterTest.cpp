// Painter drawing of a shape: its outline through the world matrix in the
// colour of the highlight code, and nothing for a hidden shape.
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/ColorScheme.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace Sartorine;

TEST(ShapeDrawPainter, OutlineThroughTheWorldMatrixInTheHighlightColour)
{
    FillColorScheme();
    struct Case {
        int highlight;
        bool visible;
        QColor expected; // of the outline; black: nothing drawn
    };
    // The inner-shape colour (0.55, 0.2, 0.2) and its variants, truncated.
    const Case cases[] = {
        {0, true, QColor(140, 51, 51)},  {2, true, QColor(242, 153, 153)},
        {3, true, QColor(140, 51, 127)}, {1, true, QColor(216, 127, 127)},
        {0, false, QColor(Qt::black)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highlight);
        // An open outline along y = 20.5, moved by its matrix from x 10..50.
        Shape2D shape({{0.5f, 0.5f}, {40.5f, 0.5f}}, nullptr, false, false, false);
        shape.matrix[6] = 10;
        shape.matrix[7] = 20;
        shape.Visible = c.visible;
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        shape.DrawPainter(&painter, c.highlight);
        painter.end();
        EXPECT_EQ(image.pixelColor(30, 20), c.expected);
        EXPECT_EQ(image.pixelColor(30, 40), QColor(Qt::black));
    }

    // A colour from a file outside 0..1, or not a number, is pinned.
    Shape2D odd({{0.5f, 0.5f}, {40.5f, 0.5f}}, nullptr, false, false, false);
    odd.matrix[7] = 20;
    odd.Color = Vector3(1e30f, std::nanf(""), -5.0f);
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    odd.DrawPainter(&painter, 0);
    painter.end();
    EXPECT_EQ(image.pixelColor(20, 20), QColor(255, 0, 0));
}

// Line lengths are written at each line's middle, in the colour of the
// shape's role; a pattern writes its holes' lengths too.
TEST(ShapeDrawPainter, LineLengthsAtTheMiddlesInTheColourOfTheShape)
{
    EXPECT_EQ(Shape2D::FormatLineLength(123.456f), QStringLiteral("123.46"));

    Pattern pattern({{20, 30}, {220, 30}, {220, 230}, {20, 230}});
    Shape2D hole({{80, 90}, {160, 90}, {160, 170}, {80, 170}}, &pattern, true, true, false);
    pattern.innerShapes.push_back(&hole);
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    pattern.DrawLineLengthsPainter(&painter);
    painter.end();
    pattern.innerShapes.Clear(false);

    // Pixels of the colour in the text box right of and above each middle.
    auto countNearMiddles = [&](Shape2D& shape, const QColor& colour) {
        int n = 0;
        const Matrix3 w = shape.GetWorldMatrix();
        for (const Line* line : shape.Lines) {
            const Vector2 p = TransformPoint2D(w, line->GetPointAt(0.5f));
            for (int y = int(p.y) - 22; y <= int(p.y) + 2; ++y)
                for (int x = int(p.x) - 2; x < int(p.x) + 70; ++x)
                    if (x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
                        image.pixelColor(x, y) == colour)
                        ++n;
        }
        return n;
    };
    auto countAll = [&](const QColor& colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
        return n;
    };
    const QColor black(0, 0, 0), blue(0, 0, 204);
    EXPECT_GT(countNearMiddles(pattern, black), 0);
    EXPECT_GT(countNearMiddles(hole, blue), 0);
    // Every text pixel sits at a middle of its own shape.
    EXPECT_EQ(countNearMiddles(pattern, black), countAll(black));
    EXPECT_EQ(countNearMiddles(hole, blue), countAll(blue));
}
