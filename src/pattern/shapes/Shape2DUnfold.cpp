// Shape2D: unfolding a half outline across one of its own lines, and the
// stitches and thick lines left without a line.
#include "pattern/shapes/Shape2D.h"

#include "core/Geometry2D.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"
#include "sewing/OuterLineStitchShape2D.h"

#include <algorithm>

namespace Sartorine {

namespace {

// Keeps an entry only while both its StartLine and its EndLine are in the outline, so one spanning
// several lines goes as soon as either end does. Only list entries are erased; no object is
// deleted here.
template <class List> void DropOrphans(List& list, const LineList& lines)
{
    list.elements.erase(std::remove_if(list.elements.begin(), list.elements.end(),
                                       [&](const ParametricLine* p) {
                                           return !p || !lines.Contains(p->StartLine) ||
                                                  !lines.Contains(p->EndLine);
                                       }),
                        list.elements.end());
}

} // namespace

void Shape2D::RemoveOrphanOuterLineStitches() { DropOrphans(OuterLineStitches, Lines); }

void Shape2D::RemoveOrphanThickLines() { DropOrphans(ThickLines, Lines); }

// Replaces the fold line by mirror images of the rest of the outline. With points 0 1 2 3 and a
// fold from 0 to 1, the points become 0 3' 2' 1 2 3. Both refusals come before Capture, so false
// leaves shape and snapshot unchanged.
bool Shape2D::UnfoldOnLine(ShapeGeometrySnapshot& snapshot, Line* foldLine, bool selectNewPoints)
{
    if (!foldLine || !foldLine->start || !foldLine->end || !Lines.IsClosed()) return false;
    const long foldAt = long(Lines.IndexOf(foldLine));
    const long startAt = long(Points.IndexOf(foldLine->start));
    const long endAt = long(Points.IndexOf(foldLine->end));
    if (foldAt < 0 || startAt < 0 || endAt < 0) return false;
    snapshot.Capture(*this);

    const Matrix3 world = GetWorldMatrix();
    const Matrix3 inverse = GetInverseWorldMatrix();
    const Vector2 a = TransformPoint2D(world, foldLine->start->position);
    const Vector2 b = TransformPoint2D(world, foldLine->end->position);
    Vector2 direction = b - a;
    const float length = direction.Length();
    // A fold too short to give a direction falls back to the x direction instead of dividing by
    // nearly zero.
    direction = length > 1e-5f ? direction * (1.0f / length) : Vector2(1, 0);

    Points.UpdateIndices();
    Lines.UpdateIndices();
    const size_t n = Points.size();
    const size_t lineCount = Lines.size();
    const size_t f = size_t(foldAt);
    PointList& madePoints = snapshot.NewPoints();
    const size_t firstMade = madePoints.size();
    // The fold's own ends lie on the mirror axis and serve both halves, so they get no image: with
    // n = 4 and endAt = 1, only points 2 and 3 are mirrored.
    if (n != 2)
        for (size_t i = 1; i + 2 <= n; ++i)
            madePoints.AppendMirrored(*Points[(size_t(endAt) + i) % n], world, inverse, direction, a, 0,
                                      selectNewPoints);
    const size_t m = madePoints.size() - firstMade;

    // Each inserted right after the fold's start: walking on from there the
    // images come in the reverse order of their sources, closing the outline.
    const size_t o = size_t(startAt);
    for (size_t i = firstMade; i < madePoints.size(); ++i)
        Points.elements.insert(Points.elements.begin() + long(o + 1), madePoints[i]);
    Points.UpdateIndices();

    LineList& madeLines = snapshot.NewLines();
    const size_t firstLine = madeLines.size();
    const size_t total = n + m;
    // Joining m images between the fold's ends takes m + 1 lines. Their models run backwards from
    // the line before the fold: with four lines and f = 0 they are 3, 2, 1. The fold line must
    // still be in Lines, because these indices count it.
    for (size_t k = 0; k <= m; ++k) {
        const Line* model = Lines[(f + lineCount - 1 - (k % lineCount)) % lineCount];
        madeLines.push_back(new Line(world, inverse, *model, Points[(o + k) % total],
                                     Points[(o + k + 1) % total], a, b));
    }
    Lines.elements.erase(Lines.elements.begin() + long(f));
    Lines.UpdateIndices();
    Lines.elements.insert(Lines.elements.begin() + long(f), madeLines.elements.begin() + long(firstLine),
                          madeLines.elements.end());
    Lines.UpdateIndices();

    RemoveOrphanOuterLineStitches();
    RemoveOrphanThickLines();
    UpdateGeometry(true);
    return true;
}

} // namespace Sartorine
