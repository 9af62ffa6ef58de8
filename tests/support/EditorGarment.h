// EditorGarment: a pattern editor with patterns and inner shapes under it and
// seam pairs between them, for the suites and the benchmark that run the
// editor's own junction search and seam build. Owns everything it adds and
// takes it out of the editor again. Header only, on the library alone.
#pragma once

#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"

#include <memory>
#include <vector>

namespace VstTest {

class EditorGarment {
public:
    EditorGarment() = default;
    EditorGarment(const EditorGarment&) = delete;
    EditorGarment& operator=(const EditorGarment&) = delete;
    ~EditorGarment() { Clear(); }

    // Takes everything added out of the editor and deletes it: the editor
    // holds no pattern, shape or pair again, ready for another garment
    // (an editor costs more to make than a small garment).
    void Clear()
    {
        editor.segmentSets.Clear(true);
        for (auto& p : patterns_) {
            p->virtualSeamPointPairs.Clear(true);
            p->ClearSegments();
            p->innerShapes.Clear(false);
        }
        for (auto& s : inner_) s->DetachFromParent();
        for (auto& p : patterns_) p->DetachFromParent();
        editor.patterns.elements.clear();
        editor.seamLinePairs.elements.clear();
        for (Sartorine::SeamLinePair* pair : pairs) delete pair;
        pairs.clear();
        inner_.clear();
        patterns_.clear();
    }

    // A closed outline through the corners (kinds: 0 corner, 2 curve point;
    // all corners when empty).
    Sartorine::Pattern& AddPattern(const std::vector<Sartorine::Vector2>& corners,
                                   const std::vector<int>& kinds = {})
    {
        patterns_.push_back(std::make_unique<Sartorine::Pattern>());
        Sartorine::Pattern& p = *patterns_.back();
        p.InitFromPoints(corners, kinds.empty() ? std::vector<int>(corners.size(), 0) : kinds,
                         nullptr, true, false, false);
        p.kind = Sartorine::KindPattern;
        editor.AddChild(&p);
        editor.RenumberChildren();
        p.UpdateGeometry(false);
        editor.patterns.push_back(&p);
        return p;
    }

    // An inner line (open) or inner closed shape of the pattern, a hole when
    // asked.
    Sartorine::Shape2D& AddInner(Sartorine::Pattern& pattern,
                                 const std::vector<Sartorine::Vector2>& points,
                                 const std::vector<int>& kinds = {}, bool closed = false,
                                 bool hole = false)
    {
        inner_.push_back(std::make_unique<Sartorine::Shape2D>());
        Sartorine::Shape2D& s = *inner_.back();
        s.InitFromPoints(points, kinds.empty() ? std::vector<int>(points.size(), 0) : kinds,
                         nullptr, closed, hole, false);
        pattern.innerShapes.push_back(&s);
        pattern.AddChild(&s);
        editor.RenumberChildren();
        s.UpdateGeometry(false);
        return s;
    }

    // A pair sewing (shape a, line la, t0 .. line lb, t1) to the same on b;
    // listed in `pairs` (owned here), not in the editor.
    Sartorine::SeamLinePair* Sew(Sartorine::Shape2D& a, int la0, float ta0, int la1, float ta1,
                                 bool forwardA, Sartorine::Shape2D& b, int lb0, float tb0, int lb1,
                                 float tb1, bool forwardB)
    {
        auto* pair = new Sartorine::SeamLinePair;
        const Sartorine::Vector3 color(1, 0, 0);
        pair->firstLine.SetWithColor(&a, color, a.Lines[size_t(la0)], a.Lines[size_t(la1)], ta0,
                                     ta1, forwardA);
        pair->secondLine.SetWithColor(&b, color, b.Lines[size_t(lb0)], b.Lines[size_t(lb1)], tb0,
                                      tb1, forwardB);
        pairs.push_back(pair);
        return pair;
    }

    Sartorine::PatternEditor editor;
    std::vector<Sartorine::SeamLinePair*> pairs;

private:
    std::vector<std::unique_ptr<Sartorine::Pattern>> patterns_;
    std::vector<std::unique_ptr<Sartorine::Shape2D>> inner_;
};

// The outline of a w x h rectangle with its corner at (x, y), counter-clockwise.
inline std::vector<Sartorine::Vector2> Rectangle(float x, float y, float w, float h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

} // namespace VstTest
