// Removal of an outline corner, whose two lines become one cubic curve, and
// the attachment of notch positions to the nearest outline lines.
#include "pattern/shapes/Shape2D.h"

#include "core/Failure.h"
#include "core/Matrix3.h"
#include "pattern/curves/Line.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"

#include <algorithm>
#include <cfloat>

namespace Sartorine {

namespace {

// The order matters: an empty list counts as open without IsClosed being asked.
bool IsOpenOutline(const LineList& lines) { return lines.empty() || !lines.IsClosed(); }

// The positions that stand for a line's shape in a joined curve: a cubic
// curve's control points, else three points along it.
void AppendShapePoints(const Line& line, std::vector<Vector2>& out)
{
    if (line.type == Line::CUBIC_CURVE) {
        for (const Point* p : line.controlPoints)
            if (p) out.push_back(p->position);
        return;
    }
    // The three samples lie on the line itself, at a quarter, half and three quarters of its
    // parameter range. RemovePointJoiningLines leaves straight lines out, so they do not come
    // here.
    for (float t : {0.25f, 0.5f, 0.75f}) out.push_back(line.GetPointAt(t));
}

} // namespace

// Only points of kind 0 qualify. On an open outline of kind KindShape2D the first and last points
// are refused as well, since each has a line on one side only.
bool Shape2D::CanRemoveHoveredPoint()
{
    if (!HoveredPoint || HoveredPoint->kind != 0) return false;
    if (kind != KindShape2D || Lines.empty() || Lines.IsClosed()) return true;
    const Line* first = Lines.elements.front();
    const Line* last = Lines.elements.back();
    return !(first && first->start == HoveredPoint) && !(last && last->end == HoveredPoint);
}

// Refusals come before any change to the outline or the output lists. On success the old lines go
// into removedLines and the point just leaves its list; none of them is deleted here.
bool Shape2D::RemovePointJoiningLines(Point* point, LineList& newLines, std::vector<Line*>& removedLines)
{
    if (!point || Points.empty()) return false;
    // Relies on point->index being the current position. In an open outline of 5 points, indices 0
    // and 4 are refused, as no two lines meet there.
    if (IsOpenOutline(Lines) && (point->index == 0 || point->index + 1 >= Points.size()))
        return false;
    Line* in = Lines.size() < 2 ? nullptr : Lines.FindLineEndingAt(point);
    Line* out = Lines.size() < 2 ? nullptr : Lines.FindLineStartingAt(point);
    // A single line that starts and ends at the point has no neighbour to be joined with.
    if (!in || !out || in == out) return false;
    auto inAt = std::find(Lines.begin(), Lines.end(), in);
    auto outAt = std::find(Lines.begin(), Lines.end(), out);
    if (inAt == Lines.end() || outAt == Lines.end()) {
        ST_ASSERT(false);
        return false;
    }
    const size_t inIndex = size_t(inAt - Lines.begin());
    const bool outFirst = outAt == Lines.begin();
    removedLines.push_back(in);
    removedLines.push_back(out);

    std::vector<Vector2> attached;
    // Read while both old lines are still in the outline; the positions are attached again at the
    // end.
    in->EvaluateAttachedPoints(attached);
    out->EvaluateAttachedPoints(attached);

    std::vector<Vector2> controls;
    // The corner itself becomes a control position between those of the two lines. A cubic line
    // with 2 control points followed by a straight one gives 2 + 1 = 3, two quadratic ones give 3
    // + 1 + 3 = 7.
    if (in->type != Line::STRAIGHT) AppendShapePoints(*in, controls);
    controls.push_back(point->position);
    if (out->type != Line::STRAIGHT) AppendShapePoints(*out, controls);
    Line* joined = new Line(in->start, out->end, controls, Line::CUBIC_CURVE, identity, ElementIdentity());
    newLines.push_back(joined);

    auto pointAt = std::find(Points.begin(), Points.end(), point);
    if (pointAt != Points.end()) Points.elements.erase(pointAt);
    Lines.elements.erase(std::remove_if(Lines.elements.begin(), Lines.elements.end(),
                                        [&](Line* l) { return l == in || l == out; }),
                         Lines.elements.end());
    // The two lines were neighbours, so the joined line takes the first
    // one's place; at the outline's first point that is the front.
    const size_t at = outFirst ? 0 : std::min(inIndex, Lines.size());
    Lines.elements.insert(Lines.elements.begin() + long(at), joined);
    Points.UpdateIndices();
    Lines.UpdateIndices();

    Lines.UpdateCurves();
    Lines.UpdateParameters(GetWorldMatrix());
    UpdateBoundingBox(true);
    // Runs after the curves are updated, and looks only at newLines, which may hold more than the
    // line joined here if the caller passed a filled list.
    if (!attached.empty()) AttachPointsToNearestLines(attached, newLines);
    return true;
}

// Each position goes to exactly one line, the first of equally near ones, and is stored there as a
// parameter. Existing attachments of the lines stay.
void Shape2D::AttachPointsToNearestLines(const std::vector<Vector2>& positions, LineList& lines)
{
    if (lines.empty()) return;
    for (const Vector2& position : positions) {
        Line* best = nullptr;
        float bestDistance = FLT_MAX;
        float bestParameter = 0.0f;
        for (Line* line : lines) {
            if (!line) continue;
            // The start point serves as the nearest position should the search leave the value
            // unchanged.
            Vector2 nearest = line->start ? line->start->position : Vector2();
            float t = 0.0f;
            line->FindNearestPoint(position, nearest, t);
            const float d = (position - nearest).Length();
            if (d < bestDistance) {
                bestDistance = d;
                best = line;
                bestParameter = t;
            }
        }
        if (best) best->attachedParameters.push_back({best, bestParameter});
    }
}

// Lines are reused by index as far as they reach, while the points are all made anew. The snapshot
// gathers the old state and the new objects, and is handed over once every line is set.
void Shape2D::RebuildOutlineFromLineRecords(const std::vector<OutlineLineRecords>& polylines,
                                            size_t row, int& counter,
                                            std::vector<ShapeGeometrySnapshot>& snapshots,
                                            const Matrix3& matrix)
{
    if (row >= polylines.size() || polylines[row].empty()) {
        ST_ASSERT(false);
        return;
    }
    const OutlineLineRecords& records = polylines[row];
    const size_t n = records.size();
    // Ends less than 1e-5 apart count as one point. An open row of n records yields n + 1 points,
    // a closed one n.
    const bool open = (records.front().start - records.back().end).Length() >= 1e-5f;

    Points.UpdateIndices();
    Lines.UpdateIndices();
    ShapeGeometrySnapshot snapshot;
    // Has to come before the point list is cleared and the lines are changed, or the old outline
    // could not be captured.
    snapshot.Capture(*this);
    HoveredPoint = nullptr;
    HoveredLine = nullptr;

    // The snapshot keeps the old points; the new ones are its to own.
    Points.elements.clear();
    auto addPoint = [&](const Vector2& position) {
        auto* p = new Point(TransformPoint2D(matrix, position), false, 0);
        Points.push_back(p);
        snapshot.NewPoints().push_back(p);
    };
    for (const OutlineLineRecord& r : records) addPoint(r.start);
    if (open) addPoint(records.back().end);
    Points.UpdateIndices();
    const size_t pointCount = Points.size();

    auto setLine = [&](size_t i, bool withBackup) {
        Line* line = Lines[i];
        Point* start = Points[i];
        Point* end = Points[(i + 1) % pointCount];
        // A line created below has no earlier state to keep.
        if (!withBackup) {
            line->SetCubicFromPositions(start, end, records[i].controls, matrix);
            return;
        }
        LineControlPointBackup backup;
        backup.lineNumber = static_cast<int32_t>(i);
        // The old ends, type and control points are read before SetCubicFromPositions replaces
        // them.
        backup.previousStart = line->start;
        backup.previousEnd = line->end;
        backup.previousType = line->type;
        CopyWithOwningFlag(backup.previousControlPoints, line->controlPoints);
        line->SetCubicFromPositions(start, end, records[i].controls, matrix,
                                    backup.newControlPoints.get());
        snapshot.controlPointBackups.push_back(std::move(backup));
    };

    const size_t m = Lines.size();
    // With 5 lines and 3 records the last 2 lines leave the outline, and the 3 that stay are
    // reshaped with a backup.
    if (n < m) {
        // The surplus stays in the snapshot's copy of the list.
        Lines.elements.resize(n);
        Lines.UpdateIndices();
        for (size_t i = 0; i < n; ++i) setLine(i, true);
    } else {
        for (size_t i = m; i < n; ++i) {
            auto* line = new Line();
            Lines.push_back(line);
            snapshot.NewLines().push_back(line);
        }
        Lines.UpdateIndices();
        for (size_t i = 0; i < n; ++i) setLine(i, i < m);
    }
    Lines.points = &Points;

    // Identities stay as they were; only the running count advances.
    for (size_t i = 0; i < n; ++i) counter += static_cast<int>(i);

    // Moved out only now, because the helpers above write into it; it must not be used after this.
    snapshots.push_back(std::move(snapshot));
    UpdateGeometry(true);
}

} // namespace Sartorine
