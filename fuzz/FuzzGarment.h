// Fixtures of the shape, stretch and seam record targets: two patterns under
// a pattern editor (the second with an inner shape), and stitches and thick
// lines owned by a shape.
#pragma once

#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"
#include "pattern/seams/ThickParametricLine.h"
#include "scene/Transformer.h"
#include "sewing/OuterLineStitchShape2D.h"

#include <cstdint>
#include <string>

namespace VstFuzz {

inline void MakeSquareAt(Sartorine::Shape2D& shape, float x)
{
    const int kind = shape.kind;
    shape.InitFromPointsStraight({{x, 0}, {x + 100, 0}, {x + 100, 100}, {x, 100}}, nullptr, true,
                                 false, false);
    shape.kind = kind;
    shape.UpdateGeometry(false);
}

struct TwoPatterns {
    Sartorine::Transformer editor;
    Sartorine::Pattern first, second;
    Sartorine::Shape2D inner;

    // meshVertices: the flat mesh vertex count each pattern claims.
    explicit TwoPatterns(uint32_t meshVertices = 0)
    {
        editor.kind = Sartorine::KindPatternEditor;
        MakeSquareAt(first, 0);
        MakeSquareAt(second, 200);
        MakeSquareAt(inner, 220);
        for (Sartorine::Pattern* p : {&first, &second}) {
            if (meshVertices) {
                p->Mesh2D::vertexCount = meshVertices;
                p->Mesh2D::positions.resize(meshVertices);
            }
            editor.AddChild(p);
        }
        second.innerShapes.push_back(&inner);
        second.AddChild(&inner);
        editor.RenumberChildren();
    }
};

// A stitch along the outline from line a to line b, owned by the shape.
inline void AddOwnedStitch(Sartorine::Shape2D& shape, Sartorine::Line* a, Sartorine::Line* b,
                           float start, float end, bool forward)
{
    auto* stitch = new Sartorine::OuterLineStitchShape2D;
    stitch->Set(&shape, a, b, start, end, forward);
    shape.OuterLineStitches.push_back(stitch);
    shape.OwnedOuterLineStitches.push_back(stitch);
    shape.OwnedOuterLineStitches.ownsElements = true;
}

// A thick line from line a to line b, owned by the shape.
inline Sartorine::ThickParametricLine* AddOwnedThickLine(Sartorine::Shape2D& shape,
                                                         Sartorine::Line* a, Sartorine::Line* b,
                                                         float start, float end, bool forward)
{
    auto* thick = new Sartorine::ThickParametricLine;
    thick->Set(&shape, a, b, start, end, forward);
    shape.ThickLines.push_back(thick);
    shape.OwnedThickLines.push_back(thick);
    shape.OwnedThickLines.ownsElements = true;
    return thick;
}

// A shape's transform and outline as old files hold them in text (version
// 49 and before): a 100 x 80 square moved by (7, 8), one side a quadratic
// curve and one a cubic curve over a mesh vertex.
inline std::string TextSquareBody(unsigned version)
{
    std::string s = "Transformer: 1 0 7 0 1 8\nPointCount: 4\n0 0 100 0 100 80 0 80 \nLineCount: 4\n";
    const std::string tail = version >= 35 ? " 0 0 1000000 0.8\n" : "\n";
    s += "STRAIGHT 0 1 0" + tail;
    s += "CURVE 1 2 120 40 0" + tail;
    s += "CUBIC_CURVE 2 2 3 70 90 30 90 1 5" + tail;
    s += "LINE 3 0 0" + tail;
    return s;
}

// The whole text shape record: its head (with a bending wing) and the body.
inline std::string TextSquareShape(unsigned version)
{
    std::string s = "Color: 0.9 0.9 0.9\nIsHole: 0\n";
    if (version >= 43) s += "Folded: 1\n";
    if (version >= 34) s += "Bending 0.5 0.25\nBendingWingIndexCount: 1\n2 \n";
    if (version <= 30) s += "ModifMode: 2\n";
    return s + TextSquareBody(version);
}

} // namespace VstFuzz
