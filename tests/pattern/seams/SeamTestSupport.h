// Outlines for the stretch and thick-line suites: patterns of four 100 mm
// lines (list parameters 0, 0.25, 0.5, 0.75, 1, exact in floats), closed
// or open, under an editor node as the garment file has them.
#pragma once

#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ParametricLine.h"
#include "scene/Transformer.h"

#include <memory>
#include <vector>

namespace VstTest {

using namespace Sartorine;

inline std::vector<Vector2> SquareCorners(float size = 100.0f, float x = 0.0f)
{
    return {{x, 0}, {x + size, 0}, {x + size, size}, {x, size}};
}

// The square as a closed outline, or as an open one a zigzag of four
// 100 mm lines through five points.
inline void MakeOutline(Shape2D& shape, bool closed, float x = 0.0f)
{
    std::vector<Vector2> corners = SquareCorners(100.0f, x);
    if (!closed) corners = {{x, 0}, {x + 100, 0}, {x + 100, 100}, {x + 200, 100}, {x + 200, 200}};
    const int kind = shape.kind;
    shape.InitFromPointsStraight(corners, nullptr, closed, false, false);
    shape.kind = kind;
    shape.UpdateGeometry(false);
}

// Patterns (and inner shapes) under an editor node, as a garment has them.
struct Garment {
    Transformer editor;
    std::vector<std::unique_ptr<Pattern>> patterns;
    std::vector<std::unique_ptr<Shape2D>> inner;

    Garment() { editor.kind = KindPatternEditor; }
    ~Garment()
    {
        for (auto& s : inner) s->DetachFromParent();
        for (auto& p : patterns) {
            p->innerShapes.Clear(false);
            p->DetachFromParent();
        }
    }

    Pattern& AddPattern(bool closed = true)
    {
        patterns.push_back(std::make_unique<Pattern>());
        Pattern& p = *patterns.back();
        MakeOutline(p, closed, 200.0f * static_cast<float>(patterns.size() - 1));
        editor.AddChild(&p);
        editor.RenumberChildren();
        return p;
    }

    Shape2D& AddInner(Pattern& pattern, bool closed = true)
    {
        inner.push_back(std::make_unique<Shape2D>());
        Shape2D& s = *inner.back();
        MakeOutline(s, closed);
        pattern.innerShapes.push_back(&s);
        pattern.AddChild(&s);
        editor.RenumberChildren();
        return s;
    }
};

// The list parameter of a place, as the stretch code computes it.
inline float ListAt(const Shape2D& shape, int line, float t)
{
    return shape.Lines[line]->ToListParameter(t);
}

} // namespace VstTest
