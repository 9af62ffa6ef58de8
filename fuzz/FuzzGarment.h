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

} // namespace VstFuzz
