// ShapeGeometrySnapshot and LineControlPointBackup: capture and hand-over.
#include "pattern/shapes/ShapeGeometrySnapshot.h"

#include "pattern/shapes/Shape2D.h"

#include <utility>

namespace Sartorine {

namespace {

// Moves the pointers and the flag; the source is left empty and not owning.
template <class List> void MoveWithFlag(List& to, List& from)
{
    // An owning target must release its elements before their pointers are overwritten; a
    // borrowing one simply forgets them.
    if (to.ownsElements) to.Clear(true);
    to.elements = std::move(from.elements);
    to.ownsElements = from.ownsElements;
    // A moved-from container has no guaranteed content, so it is emptied explicitly, and the
    // cleared flag leaves ownership with the target alone.
    from.elements.clear();
    from.ownsElements = false;
}

} // namespace

LineControlPointBackup::LineControlPointBackup(LineControlPointBackup&& other) noexcept
{
    *this = std::move(other);
}

LineControlPointBackup& LineControlPointBackup::operator=(LineControlPointBackup&& other) noexcept
{
    if (this == &other) return *this;
    // This leaves the source with a null newControlPoints, not an empty list.
    newControlPoints = std::move(other.newControlPoints);
    lineNumber = other.lineNumber;
    previousType = other.previousType;
    previousStart = other.previousStart;
    previousEnd = other.previousEnd;
    MoveWithFlag(previousControlPoints, other.previousControlPoints);
    return *this;
}

ShapeGeometrySnapshot::ShapeGeometrySnapshot() = default;

ShapeGeometrySnapshot::ShapeGeometrySnapshot(Shape2D* shape_, const PointList& points_,
                                             const LineList& lines_,
                                             const OuterLineStitchShape2DList& outerLineStitches_,
                                             const ThickParametricLineList& thickLines_)
    : shape(shape_)
{
    CopyWithOwningFlag(points, points_);
    CopyLineListWithOwningFlag(lines, lines_);
    CopyWithOwningFlag(outerLineStitches, outerLineStitches_);
    CopyWithOwningFlag(thickLines, thickLines_);
}

ShapeGeometrySnapshot::ShapeGeometrySnapshot(ShapeGeometrySnapshot&& other) noexcept
{
    TakeFrom(other);
}

ShapeGeometrySnapshot& ShapeGeometrySnapshot::operator=(ShapeGeometrySnapshot&& other) noexcept
{
    if (this != &other) {
        // These four go in the order the destructor would release them, the reverse of their
        // declaration. TakeFrom then replaces the remaining lists.
        newLines.reset();
        newPoints.reset();
        childSnapshots.clear();
        controlPointBackups.clear();
        TakeFrom(other);
    }
    return *this;
}

ShapeGeometrySnapshot::~ShapeGeometrySnapshot() = default;

void ShapeGeometrySnapshot::TakeFrom(ShapeGeometrySnapshot& other)
{
    // The source keeps its shape pointer although its lists end up empty, so after a move it is
    // fit only for destruction or for being filled again, not for Restore.
    shape = other.shape;
    MoveWithFlag(points, other.points);
    MoveWithFlag(lines, other.lines);
    // MoveWithFlag carries just the elements and the flag, so the line list's point link and
    // lengths have to follow separately.
    lines.points = other.lines.points;
    lines.totalLength = other.lines.totalLength;
    lines.boundaryLength = other.lines.boundaryLength;
    MoveWithFlag(outerLineStitches, other.outerLineStitches);
    MoveWithFlag(thickLines, other.thickLines);
    controlPointBackups = std::move(other.controlPointBackups);
    childSnapshots = std::move(other.childSnapshots);
    newPoints = std::move(other.newPoints);
    newLines = std::move(other.newLines);
    other.controlPointBackups.clear();
    other.childSnapshots.clear();
}

// Must run before the operation touches the working lists. Capturing again replaces both new
// lists, so references taken earlier from NewPoints or NewLines no longer hold; control point
// backups and child snapshots are left as they are.
void ShapeGeometrySnapshot::Capture(Shape2D& shape_)
{
    shape = &shape_;
    CopyWithOwningFlag(points, shape_.Points);
    CopyLineListWithOwningFlag(lines, shape_.Lines);
    CopyWithOwningFlag(outerLineStitches, shape_.OuterLineStitches);
    CopyWithOwningFlag(thickLines, shape_.ThickLines);
    newPoints = std::make_unique<PointList>(true);
    newLines = std::make_unique<LineList>();
    newLines->ownsElements = true;
}

void ShapeGeometrySnapshot::Restore()
{
    if (!shape) return;
    // The backups come first because lineNumber counts positions in the rebuilt outline, which the
    // list copies below replace. A number outside that outline, or an empty place in it, is
    // skipped.
    for (LineControlPointBackup& backup : controlPointBackups) {
        if (backup.lineNumber < 0 || size_t(backup.lineNumber) >= shape->Lines.size()) continue;
        Line* line = shape->Lines[size_t(backup.lineNumber)];
        if (!line) continue;
        line->start = backup.previousStart;
        if (backup.previousType >= 0) line->type = backup.previousType;
        line->end = backup.previousEnd;
        line->controlPoints.elements = backup.previousControlPoints.elements;
        // The flag passes to the line and is cleared in the backup, so the former control points
        // never have two owners.
        line->controlPoints.ownsElements = backup.previousControlPoints.ownsElements;
        backup.previousControlPoints.ownsElements = false;
        // The samples were taken from the replaced curve and must not outlive it; UpdateCurves
        // runs once the lists are back.
        line->samples.clear();
        line->sampleParameters.clear();
    }
    // Hover may refer to a point or line the operation made, which is about to leave the lists.
    shape->HoveredPoint = nullptr;
    shape->HoveredLine = nullptr;
    CopyWithOwningFlag(shape->Points, points);
    CopyLineListWithOwningFlag(shape->Lines, lines);
    CopyWithOwningFlag(shape->OuterLineStitches, outerLineStitches);
    CopyWithOwningFlag(shape->ThickLines, thickLines);
    // The shape borrows its lists again; the copies never owned for it.
    points.ownsElements = false;
    lines.ownsElements = false;
    outerLineStitches.ownsElements = false;
    thickLines.ownsElements = false;
    // The children go back before this shape's own geometry update, so that it runs with the inner
    // shapes already restored.
    for (ShapeGeometrySnapshot& child : childSnapshots) child.Restore();
    shape->Points.UpdateIndices();
    shape->Lines.UpdateIndices();
    shape->Lines.UpdateCurves();
    shape->UpdateGeometry(true);
}

PointList& ShapeGeometrySnapshot::NewPoints()
{
    if (!newPoints) newPoints = std::make_unique<PointList>(true);
    return *newPoints;
}

LineList& ShapeGeometrySnapshot::NewLines()
{
    // A captured snapshot already has this list; one built from given lists, or by default, gets
    // it here. The owning flag is set by hand, as in Capture.
    if (!newLines) {
        newLines = std::make_unique<LineList>();
        newLines->ownsElements = true;
    }
    return *newLines;
}

} // namespace Sartorine
