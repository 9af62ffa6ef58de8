// The avatar file's thumbnail drawn through a GL context: flat triangles in
// pixel coordinates (origin top left), back to front, each in its colour.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>

#include <vector>

namespace VstTest {
class GLTestContext;
}

namespace Makedata {

struct FlatTriangle {
    QPointF corners[3];
    QColor colour;
};

// The picture at the context's size on the background.
QImage DrawWithGL(VstTest::GLTestContext& gl, const std::vector<FlatTriangle>& triangles, const QColor& background);

} // namespace Makedata
