// ShapeGeometrySnapshot: the before-state of a shape whose outline an
// operation is about to rebuild (unfolding, merging from exchange records,
// graded rebuilds, partial deletes): copies of its point, line, stitch and
// thick-line lists (pointer copies, each with the list's own owning flag),
// the old control points of every line the operation replaced, the snapshots
// of its inner shapes, and two owning lists for the points and lines the
// operation makes, which the shape's working lists only borrow. Move-only:
// a copy would own the same control points and new lists twice. Kept by the
// undo record or operation that made it. GUI thread only.
#pragma once

#include "pattern/curves/LineList.h"
#include "pattern/curves/PointList.h"
#include "pattern/seams/ThickParametricLineList.h"
#include "pattern/shapes/OuterLineStitchShape2DList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Sartorine {

class Point;
class Shape2D;

// Pointer lists copy their pointers but never their owning flag; the
// by-value records keep the flag of the list they copied.
template <class List> void CopyWithOwningFlag(List& to, const List& from)
{
    to.elements = from.elements;
    to.ownsElements = from.ownsElements;
}
// The same for a line list, with its point list link and lengths.
inline void CopyLineListWithOwningFlag(LineList& to, const LineList& from)
{
    CopyWithOwningFlag(to, from);
    to.points = from.points;
    to.totalLength = from.totalLength;
    to.boundaryLength = from.boundaryLength;
}

// What a rebuild replaced in one reused line: its former end points and
// control points (with the line's owning flag) and the control points it
// made for it (owned here).
struct LineControlPointBackup {
    std::unique_ptr<PointList> newControlPoints{new PointList(true)};
    int32_t lineNumber = 0; // the line's position in its outline
    // The line's former curve type, put back on restore; -1: the rebuild
    // left the type alone.
    int32_t previousType = -1;
    Point* previousStart = nullptr;
    Point* previousEnd = nullptr;
    PointList previousControlPoints;

    LineControlPointBackup() = default;
    LineControlPointBackup(LineControlPointBackup&& other) noexcept;
    LineControlPointBackup& operator=(LineControlPointBackup&& other) noexcept;
};

class ShapeGeometrySnapshot {
public:
    // No shape and no new lists.
    ShapeGeometrySnapshot();
    // Copies of the four lists, no new lists.
    ShapeGeometrySnapshot(Shape2D* shape, const PointList& points, const LineList& lines,
                          const OuterLineStitchShape2DList& outerLineStitches,
                          const ThickParametricLineList& thickLines);
    ShapeGeometrySnapshot(ShapeGeometrySnapshot&& other) noexcept;
    ShapeGeometrySnapshot& operator=(ShapeGeometrySnapshot&& other) noexcept;
    ShapeGeometrySnapshot(const ShapeGeometrySnapshot&) = delete;
    ShapeGeometrySnapshot& operator=(const ShapeGeometrySnapshot&) = delete;
    // Children, backups, stitch and thick-line copies, line and point copies
    // go in that order; the new lists with whatever they still hold. A holder
    // that hands their content to a shape empties them first.
    ~ShapeGeometrySnapshot();

    // Fills the snapshot from the shape's working lists and makes the two
    // new lists (empty, owning).
    void Capture(Shape2D& shape);
    // Puts the before-state back, once: every backed-up line (found at its
    // position in the shape's current outline) takes its former ends and
    // control points, which it owns again as it did; then the shape's
    // working lists become the copies, the child snapshots restore theirs
    // and the geometry is updated. The new lists keep what they hold: the
    // holder knows whether that is what the operation made (graded
    // rebuilds, whose result the shape only borrowed) or the before-state
    // (exchange updates), and settles ownership accordingly.
    void Restore();
    // The new lists, made on first use by operations that add to a snapshot
    // nobody captured.
    PointList& NewPoints();
    LineList& NewLines();

    Shape2D* shape = nullptr;
    PointList points;
    LineList lines;
    OuterLineStitchShape2DList outerLineStitches;
    ThickParametricLineList thickLines;
    std::vector<LineControlPointBackup> controlPointBackups;
    std::vector<ShapeGeometrySnapshot> childSnapshots;
    std::unique_ptr<PointList> newPoints;
    std::unique_ptr<LineList> newLines;

private:
    void TakeFrom(ShapeGeometrySnapshot& other);
};

} // namespace Sartorine
