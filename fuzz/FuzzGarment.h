// Two patterns under a pattern editor, the second with an inner shape: what
// the stretch and seam records are read against in the garment file.
#pragma once

#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/Transformer.h"

#include <cstdint>

namespace VstFuzz {

inline void MakeSquare(Sartorine::Shape2D& shape, float x)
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
        MakeSquare(first, 0);
        MakeSquare(second, 200);
        MakeSquare(inner, 220);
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

} // namespace VstFuzz
