// Lines built and rebuilt from the graded line records of pattern readers.
#include "core/ElementIdentityKey.h"
#include "core/Failure.h"
#include "pattern/curves/GradedLineRecord.h"
#include "pattern/curves/GradedPointRecord.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "pattern/shapes/Shape2D.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"

#include <memory>
#include <unordered_map>

namespace Sartorine {

namespace {

// Control points a record gives its line: the points after the start, less
// the end point where the record carries it.
unsigned RecordControlCount(const GradedLineRecord& record, bool endInRecord)
{
    // A quadratic curve takes one control point however many points the record holds; the other
    // curves take what lies between their ends. A cubic record of 3 points gives 2 control points
    // where the next record supplies the end, and 1 where it carries its own end.
    const size_t n = record.points.size();
    if (record.type == Line::QUADRATIC_CURVE) return n >= 2 ? 1 : 0;
    if (record.type < Line::CUBIC_CURVE || record.type > Line::CIRCULAR_ARC) return 0;
    // Besides having nothing to give, an empty record would make n - 1 wrap around, as size_t has
    // no negative values.
    if (n <= 1) return 0;
    return static_cast<unsigned>(n - 1 - (endInRecord ? 1 : 0));
}

// Run before a record's points are dereferenced. An empty record passes, so code that needs a
// first point has to test for that itself.
bool RecordPointsPresent(const GradedLineRecord& record)
{
    for (const GradedPointRecord* p : record.points)
        if (!p) return false;
    return true;
}

} // namespace

// The record's first point stands at shapePoints[startIndex] and its control points follow it
// there one by one. False leaves the line reset. A type out of range, or a quadratic curve with
// fewer than two points, returns true with type and identity set but no ends or control points.
bool Line::InitFromLineRecord(const GradedLineRecord& record, unsigned startIndex,
                              unsigned endIndex, PointList& shapePoints, bool closed, bool isLast,
                              const ElementIdentity& shapeIdentity)
{
    Reset();
    type = record.type;
    identity = record.identity;
    identity.first = shapeIdentity.first;

    const size_t count = shapePoints.size();
    // An end index past the list wraps to point 0: in a closed outline of 5 points the last line
    // is given 5 and so ends where the first line starts.
    const unsigned e = endIndex < count ? endIndex : 0;
    if (type < STRAIGHT || type > CIRCULAR_ARC) return true;
    if (type == QUADRATIC_CURVE && record.points.size() < 2) return true;
    // In an open outline no later record supplies the last end point, so the last record carries
    // it and it must not be counted as a control point.
    const bool endInRecord = !closed && isLast;
    const unsigned k = RecordControlCount(record, endInRecord);
    // The highest point touched by the loop below is startIndex + k, so that index must exist.
    // Testing it before the loop means a refusal leaves the point kinds as they were.
    if (startIndex + k >= count || !RecordPointsPresent(record)) {
        Reset();
        return false;
    }

    start = shapePoints[startIndex];
    end = shapePoints[e];
    for (unsigned j = 1; j <= k; ++j) {
        // Point 0 of the record is the start, which comes from shapePoints, so control points
        // count from 1. The line gets new Points of its own for them; the matching shape points
        // only have their kind set.
        const GradedPointRecord& r = *record.points[j];
        std::vector<Vector2> sizes = r.sizePositions;
        controlPoints.push_back(new Point(r.basePosition, false, type, std::move(sizes)));
        shapePoints[startIndex + j]->kind = type;
    }
    if (k > 0) controlPoints.UpdateIndices();
    controlPoints.ownsElements = false;
    AdoptControlPoints();
    return true;
}

bool LineList::AppendFromLineRecords(const std::vector<GradedLineRecord>& records,
                                     PointList& shapePoints, bool closed,
                                     const ElementIdentity& shapeIdentity)
{
    // First the numbers, so that a record running past the points refuses
    // the whole list before any line or point kind changes.
    const size_t count = records.size();
    std::vector<unsigned> firsts(count), ends(count);
    size_t c = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t n = records[i].points.size();
        const bool last = i + 1 == count;
        // Each record starts where the one before it ended. Closed records of 3 and 2 points start
        // at 0 and 3 and end at 3 and 5, where 5 wraps to point 0 of the five. In an open outline
        // the second ends at 4, its own last point.
        size_t d = c + n;
        if (!closed && last && n > 0) d = c + n - 1;
        const unsigned k = RecordControlCount(records[i], !closed && last);
        // Matches the early returns of InitFromLineRecord: a record that takes nothing from
        // shapePoints is not held to its size, though its points still move the numbering on.
        const bool usesPoints = records[i].type >= Line::STRAIGHT &&
                                records[i].type <= Line::CIRCULAR_ARC &&
                                !(records[i].type == Line::QUADRATIC_CURVE && n < 2);
        if (usesPoints && c + k >= shapePoints.size()) return false;
        if (!RecordPointsPresent(records[i])) return false;
        firsts[i] = static_cast<unsigned>(c);
        ends[i] = static_cast<unsigned>(d);
        c = d;
    }
    elements.reserve(elements.size() + count);
    for (size_t i = 0; i < count; ++i) {
        Line* line = new Line();
        // The result can be ignored, because the first pass made the same range and null tests
        // with the same numbers.
        line->InitFromLineRecord(records[i], firsts[i], ends[i], shapePoints, closed,
                                 i + 1 == count, shapeIdentity);
        elements.push_back(line);
    }
    return true;
}

namespace {

Point* NewOutlinePoint(const GradedPointRecord& r, const Vector2& position, int64_t kind)
{
    // A copy, because the record is const and its positions must outlast the move into the new
    // Point.
    std::vector<Vector2> sizes = r.sizePositions;
    return new Point(position, false, kind, std::move(sizes));
}

} // namespace

// Here a record is read as start, control points and end for every line, unlike in
// AppendFromLineRecords, where the end usually belongs to the next record. Point numbers count
// from the front of shape.Points, so lines meet the points made here when that list is empty on
// entry. newLineMade is set when a record has no match and is otherwise left alone, so the caller
// must initialise it.
bool LineList::RebuildFromLineRecords(const std::vector<GradedLineRecord>& records, Shape2D& shape,
                                      bool closed, bool& newLineMade,
                                      ShapeGeometrySnapshot& snapshot, unsigned size)
{
    // Later code reads the first and last point and sizePositions[size] without testing them, so
    // such records must be refused here, before the shape or a line changes.
    for (const GradedLineRecord& r : records) {
        if (r.points.empty() || !RecordPointsPresent(r)) return false;
        for (const GradedPointRecord* p : r.points)
            if (size >= p->sizePositions.size()) return false;
    }

    // Lines by identity, each list in line order; a line serves one record
    // only, so a repeated identity takes the next line that carries it.
    std::unordered_map<ElementIdentityKey, std::vector<Line*>, ElementIdentityKeyHash> byIdentity;
    byIdentity.reserve(elements.size());
    for (Line* l : elements)
        if (l) byIdentity[ElementIdentityKey::Of(l->identity)].push_back(l);
    std::unordered_map<ElementIdentityKey, size_t, ElementIdentityKeyHash> taken;

    // Matches and point numbers first: line i starts at outline point i, and
    // a closed Bezier record adds one point where others add two, so a file
    // can name a start that is never made. Such records change nothing.
    PointList& points = shape.Points;
    const size_t count = records.size();
    std::vector<Line*> matches(count, nullptr);
    std::vector<char> closedBeziers(count, 0);
    size_t made = points.size();
    for (size_t i = 0; i < count; ++i) {
        const GradedLineRecord& r = records[i];
        const GradedPointRecord& firstPoint = *r.points[0];
        const GradedPointRecord& lastPoint = *r.points[r.points.size() - 1];
        const bool last = i + 1 == count;
        const ElementIdentityKey key = ElementIdentityKey::Of(r.identity);
        const auto found = byIdentity.find(key);
        if (found != byIdentity.end()) {
            // The counter starts at 0 for a new key. If two lines share an identity, the first two
            // records naming it take them in list order and a third gets a new line.
            size_t& next = taken[key];
            if (next < found->second.size()) matches[i] = found->second[next++];
        }
        // A reused first Bezier whose ends coincide exactly in the base position becomes a loop on
        // one point: it starts and ends at point 0.
        closedBeziers[i] = matches[i] && closed && i == 0 && r.type == Line::CUBIC_BEZIER &&
                           lastPoint.basePosition.x == firstPoint.basePosition.x &&
                           lastPoint.basePosition.y == firstPoint.basePosition.y;
        if (closedBeziers[i])
            made += 1;
        else if (i == 0)
            made += 2;
        else if (!(last && closed))
            made += 1;
        if (i >= made) return false;
    }

    std::vector<Line*> rebuilt;
    rebuilt.reserve(records.size());
    // What the rebuild adds belongs to the snapshot; the shape borrows it.
    auto addPoint = [&](Point* p) {
        points.push_back(p);
        snapshot.NewPoints().push_back(p);
    };
    for (size_t i = 0; i < count; ++i) {
        const GradedLineRecord& r = records[i];
        const size_t n = r.points.size();
        const bool last = i + 1 == count;
        const GradedPointRecord& firstPoint = *r.points[0];
        const GradedPointRecord& lastPoint = *r.points[n - 1];
        Line* match = matches[i];

        if (!match) {
            newLineMade = true;
            const int64_t kind = r.type;
            if (i == 0) {
                addPoint(NewOutlinePoint(firstPoint, firstPoint.sizePositions[size], kind));
                addPoint(NewOutlinePoint(lastPoint, lastPoint.basePosition, kind));
            } else if (!(last && closed)) {
                addPoint(NewOutlinePoint(lastPoint, lastPoint.sizePositions[size], kind));
            }
            // The closing line runs back to point 0; the others end at the point just added, which
            // is where the next line starts.
            const size_t g = last && closed ? 0 : points.size() - 1;
            std::vector<Vector2> control;
            // The record's first and last points are the ends, so 4 points give 2 control points,
            // numbers 1 and 2.
            if (r.type != Line::STRAIGHT)
                for (size_t j = 1; j + 1 < n; ++j) control.push_back(r.points[j]->sizePositions[size]);
            rebuilt.push_back(new Line(points[i], points[g], control, r.type, r.identity,
                                       shape.identity));
            snapshot.NewLines().push_back(rebuilt.back());
            continue;
        }

        Line* line = match;
        if (line->type != r.type) line->type = r.type;
        size_t g = 0;
        if (closedBeziers[i]) {
            addPoint(NewOutlinePoint(firstPoint, firstPoint.sizePositions[size], 0));
        } else {
            if (i == 0) {
                addPoint(NewOutlinePoint(firstPoint, firstPoint.sizePositions[size], 0));
                addPoint(NewOutlinePoint(lastPoint, lastPoint.sizePositions[size], 0));
            } else if (!(last && closed)) {
                addPoint(NewOutlinePoint(lastPoint, lastPoint.sizePositions[size], 0));
            }
            g = last && closed ? 0 : points.size() - 1;
        }

        // The former ends and control points must be noted before the line is overwritten. The
        // backup then holds the old control point pointers, so the line's own list is emptied
        // without deleting them.
        LineControlPointBackup state;
        state.lineNumber = static_cast<int32_t>(i);
        state.previousStart = line->start;
        state.previousEnd = line->end;
        state.previousControlPoints = line->controlPoints;
        state.previousControlPoints.ownsElements = line->controlPoints.ownsElements;
        line->start = points[i];
        line->end = points[g];
        line->controlPoints.ownsElements = false;
        line->controlPoints.elements.clear();
        // These belong to the old control points. A line that is now straight, or a curve without
        // control points, does not reach UpdateCurve below and would otherwise keep its old
        // course.
        line->samples.clear();
        line->sampleParameters.clear();

        if (r.type != Line::STRAIGHT) {
            for (size_t j = 1; j + 1 < n; ++j) {
                const GradedPointRecord& p = *r.points[j];
                Point* cp = NewOutlinePoint(p, p.sizePositions[size], 0);
                line->controlPoints.push_back(cp);
                state.newControlPoints->push_back(cp);
            }
            if (!line->controlPoints.empty()) {
                line->controlPoints.UpdateIndices();
                line->controlPoints.ownsElements = false;
                line->UpdateCurve();
            }
        }
        snapshot.controlPointBackups.push_back(std::move(state));
        rebuilt.push_back(line);
    }

    // The new list is in record order, so element i is the line of record i, as the lineNumber in
    // its backup says.
    elements.clear();
    elements = std::move(rebuilt);
    return true;
}

} // namespace Sartorine
