// Sketch records on real temporary files (whose size the readers know, so
// counts are checked against the bytes left) and a sketch that fills every
// field of its record, and tagged layers of the document. Shared by the
// sketch record and sketch section suites.
#pragma once

#include "editor/Comment.h"
#include "editor/SketchEditor.h"
#include "pattern/shapes/Shape2D.h"
#include "document/Library.h"
#include "support/RecordFiles.h"
#include "scene/Camera.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace SketchTest {

using namespace Sartorine;

using VstTest::Stream;
using VstTest::Written;

// Matrices compared by their bits, so NaN payloads and signed zeros count.
inline bool SameBits(const Matrix4& a, const Matrix4& b)
{
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

// A camera matrix whose bits a conversion would disturb.
inline Matrix4 OddMatrix()
{
    Matrix4 m;
    for (int i = 0; i < 16; ++i) m.m[i] = 0.25f * float(i) - 1.0f;
    m.m[1] = -0.0f;
    m.m[2] = std::numeric_limits<float>::denorm_min();
    uint32_t nan = 0x7fc01234u;
    std::memcpy(&m.m[3], &nan, 4);
    return m;
}

// A picture whose every pixel differs.
inline QImage Picture(int w, int h, QImage::Format format)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgba(40 * x, 60 * y, 7 * x + y, 200 - x));
    return image.convertToFormat(format);
}

// A sketch with a stroke, a leader of its second note (its tip outside the
// note), two notes and a thumbnail, drawn on a 800 by 600 view.
struct RichSketch {
    explicit RichSketch(Camera* camera3D)
    {
        sketch = new SketchEditor(Picture(5, 3, QImage::Format_ARGB32), camera3D, 23);
        sketch->cameraMatrix = OddMatrix();
        first = sketch->AddComment("<b>Collar</b> 안감", -1000.0f, 500.0f, 200.0f, 100.0f, 0.3f,
                                   true);
        second = sketch->AddComment("hem", 200.0f, -100.0f, 240.0f, 80.0f, 0.7f, true);
        stroke = AddShape({{-500, -500}, {-400, -450}, {-300, -520}});
        leader = AddShape({{300, -200}, {200, -200}, {-200, -900}});
        leader->IsCommentLeader = true;
        leader->Comment = second;
    }
    ~RichSketch() { delete sketch; }

    Shape2D* AddShape(const std::vector<Vector2>& points)
    {
        auto* shape = new Shape2D(points, nullptr, false, false, false);
        sketch->AddChild(shape);
        sketch->shapes.push_back(shape);
        return shape;
    }

    SketchEditor* sketch = nullptr;
    Comment* first = nullptr;
    Comment* second = nullptr;
    Shape2D* stroke = nullptr;
    Shape2D* leader = nullptr;
};

// A layer of the document with one stroke whose first point's x is the tag,
// which tells the layers apart after a round trip.
inline SketchEditor* AddTaggedLayer(Camera* camera3D, float tag)
{
    auto* layer = new SketchEditor(QImage(), camera3D, gLibrary.sketchToolMode);
    auto* stroke = new Shape2D(std::vector<Vector2>{{tag, 0}, {50, 50}}, nullptr, false, false, false);
    layer->AddChild(stroke);
    layer->shapes.push_back(stroke);
    gLibrary.AddSketchEditor(layer);
    return layer;
}

// The tag of a layer made by AddTaggedLayer; -1 for a layer without strokes.
inline float LayerTag(const Editor2D* layer)
{
    auto* sketch = static_cast<const SketchEditor*>(layer);
    return sketch->shapes.empty() ? -1.0f : sketch->shapes[0]->Points[0]->position.x;
}

} // namespace SketchTest
