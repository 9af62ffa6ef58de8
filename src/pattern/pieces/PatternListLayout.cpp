// PatternList layout: the row layout of newly added patterns and the test
// that tells when added patterns lie on top of each other.
#include "pattern/pieces/PatternList.h"

#include "core/Matrix3.h"
#include "pattern/pieces/Pattern.h"

#include <cfloat>
#include <cmath>

namespace Sartorine {

namespace {

// Starts inverted, so a box that nothing has extended lies apart from every other box. A null
// entry in the crossing test gets such a box, which keeps the boxes indexed like the patterns.
struct WorldBox {
    Vector2 min{FLT_MAX, FLT_MAX};
    Vector2 max{-FLT_MAX, -FLT_MAX};

    void Extend(const Vector2& p)
    {
        min.x = std::min(min.x, p.x);
        min.y = std::min(min.y, p.y);
        max.x = std::max(max.x, p.x);
        max.y = std::max(max.y, p.y);
    }
    // The comparisons are strict: boxes that merely touch do not count as apart, and their
    // outlines still go to the exact test.
    bool Apart(const WorldBox& o) const
    {
        return max.x < o.min.x || o.max.x < min.x || max.y < o.min.y || o.max.y < min.y;
    }
};

// Every position the crossing test of two lines can reach: ends and samples
// under the world matrix, so a pair whose boxes are apart cannot cross.
WorldBox OutlineBox(const Pattern& pattern)
{
    WorldBox box;
    const Matrix3 world = pattern.GetWorldMatrix();
    for (const Line* line : pattern.Lines) {
        if (!line) continue;
        if (line->start) box.Extend(TransformPoint2D(world, line->start->position));
        if (line->end) box.Extend(TransformPoint2D(world, line->end->position));
        for (const Point& sample : line->samples) box.Extend(TransformPoint2D(world, sample.position));
    }
    return box;
}

} // namespace

void PatternList::ArrangeInRows(int first, int columns)
{
    const int count = static_cast<int>(size());
    if (first < 0) first = 0;
    // Also keeps a zero out of the modulo below.
    if (columns <= 0 || first >= count) return;
    for (int j = first; j < count; ++j)
        if (Pattern* p = (*this)[j]) p->Select();
    for (int j = first; j < count; ++j) {
        Pattern* p = (*this)[j];
        if (!p) continue;
        p->UpdateBoundingBox(true);
        p->TranslateLinked(Vector2() - p->Box.Centre());
        p->UpdateGeometry(true);
    }
    // The first pattern stays at the origin. The y offset is carried along a row, so its pieces
    // share one centre line.
    Vector2 offset;
    for (int j = first + 1; j < count; ++j) {
        Pattern* p = (*this)[j];
        Pattern* previous = (*this)[j - 1];
        if (!p || !previous) continue;
        const Vector2 size = p->Box.Max - p->Box.Min;
        if (j % columns != 0) {
            // Both pieces were centred on the origin, so half the width plus the previous right
            // edge makes them touch. With a previous right edge at 100 and a piece 60 wide, the
            // centre goes to 130 and the piece spans 100 to 160.
            offset.x = size.x * 0.5f + previous->Box.Max.x;
        } else {
            offset.x = 0.0f;
            offset.y = size.y + previous->Box.Max.y;
        }
        p->TranslateLinked(offset);
        p->UpdateGeometry(true);
    }
    for (int j = first; j < count; ++j)
        if (Pattern* p = (*this)[j]) p->Deselect();
}

bool PatternList::HasManyCrossingOutlines() const
{
    const size_t count = size();
    if (count < 2) return false;
    std::vector<WorldBox> boxes;
    boxes.reserve(count);
    for (size_t j = 0; j < count; ++j) boxes.push_back((*this)[j] ? OutlineBox(*(*this)[j]) : WorldBox());
    // Crossing pairs are counted, not patterns: with 5 patterns the limit is 3.5 and the fourth
    // crossing pair returns true.
    const double enough = 0.7 * double(count);
    int crossing = 0;
    for (size_t j = 0; j < count; ++j) {
        const Pattern* a = (*this)[j];
        if (!a) continue;
        for (size_t k = j + 1; k < count; ++k) {
            const Pattern* b = (*this)[k];
            if (!b || boxes[j].Apart(boxes[k])) continue;
            if (a->IntersectsShape(*b) && ++crossing >= enough) return true;
        }
    }
    return false;
}

} // namespace Sartorine
