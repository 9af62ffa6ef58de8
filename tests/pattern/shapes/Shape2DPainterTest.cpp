// Painter drawing of a shape: its outline through the world matrix in the
// colour of the highlight code, and nothing for a hidden shape.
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
