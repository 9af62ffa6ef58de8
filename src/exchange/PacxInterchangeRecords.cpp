// PacxFile's records turned into the pattern list's interchange records.
#include "exchange/PacxFile.h"

#include "pattern/shapes/InterchangeShapeRecord.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

// Entry i goes to entry i, so both matrix types are taken to share one layout and nothing is
// transposed.
Matrix3 ToMatrix3(const PacxMatrix& m)
{
    Matrix3 out;
    for (int i = 0; i < 9; ++i) out[i] = m[static_cast<size_t>(i)];
    return out;
}

bool PacxNear(const PacxPoint& a, const PacxPoint& b)
{
    // Each axis is tested by itself, not the distance: points 0.09 apart in both x and y are near,
    // though about 0.13 apart.
    return std::fabs(a.x - b.x) < 0.1f && std::fabs(a.y - b.y) < 0.1f;
}

// Whether the line still holds its end point: the reader drops an end that
// the next line starts on exactly, so a count the curve type cannot have
// without its end says it went; a spline says so only by where it ends.
bool HoldsEnd(const PacxLine& line, const PacxPoint* nextStart)
{
    const size_t k = line.points.size();
    if (k < 2) return false;
    switch (line.curveType) {
    case 0: return k >= 2;
    case 1: return k >= 3;
    // After its start such a line takes three points at a time: 4 or 7 points hold the end, 3 or 6
    // have lost it.
    case 3: return k % 3 == 1;
    default: return nextStart && PacxNear(*line.points.back(), *nextStart);
    }
}

} // namespace

int PacxFile::PatternsPerRow(size_t patterns, bool rotated)
{
    if (!rotated) return 5;
    // The cap makes the count fit an int. Rotated, 12 patterns give 3 a row and 5 give 4; a single
    // one would give 0 and is raised to 1.
    const int n = static_cast<int>(std::min<size_t>(patterns, 1u << 20));
    return std::max(1, n > 5 ? n / 4 : n - 1);
}

// Joins the non-empty lines into parallel lists: positions and codes grow together, and a point of
// code 0 that begins a stretch brings one line identity. An end shared by two lines is written
// once, as the next line's start. A closed square of four two-point straight lines gives four
// positions, four codes of 0 and four identities; the same lines left open give a fifth position
// that has no identity.
InterchangeOutline PacxFile::ToInterchangeOutline(const std::vector<PacxLine>& lines, bool closed)
{
    InterchangeOutline outline;
    outline.closed = closed;
    std::vector<const PacxLine*> chain;
    chain.reserve(lines.size());
    size_t points = 0;
    bool graded = false;
    for (const PacxLine& line : lines) {
        if (line.points.empty()) continue;
        chain.push_back(&line);
        points += line.points.size();
        // A single point with several positions makes the whole outline graded, so sizePositions
        // ends up either empty or exactly as long as positions. This has to be settled before the
        // first point is added.
        for (const PacxPointRef& p : line.points) graded = graded || p->positions.size() > 1;
    }
    outline.positions.reserve(points);
    outline.codes.reserve(points);
    outline.lineIdentities.reserve(chain.size());
    if (graded) outline.sizePositions.reserve(points);

    auto add = [&](const PacxPoint& p, int code) {
        outline.positions.emplace_back(p.x, p.y);
        outline.codes.push_back(code);
        if (!graded) return;
        std::vector<Vector2> sized;
        sized.reserve(p.positions.size());
        for (const auto& at : p.positions) sized.emplace_back(at.first, at.second);
        outline.sizePositions.push_back(std::move(sized));
    };
    for (size_t i = 0; i < chain.size(); ++i) {
        const PacxLine& line = *chain[i];
        const bool last = i + 1 == chain.size();
        const PacxPoint* nextStart = nullptr;
        if (!last) nextStart = chain[i + 1]->points.front().get();
        else if (closed) nextStart = chain.front()->points.front().get();
        // The open chain's last line ends the outline with its end point.
        const bool holdsEnd = HoldsEnd(line, nextStart);
        // A held end is kept out of the loop below and dealt with after it. HoldsEnd is false
        // under two points, so inner is at least 1.
        const size_t inner = line.points.size() - (holdsEnd ? 1 : 0);
        const int type = line.curveType;
        const bool curved = type >= 1 && type <= 4;
        add(*line.points.front(), 0);
        outline.lineIdentities.push_back(line.identity);
        for (size_t k = 1; k < inner; ++k) {
            if (!curved) {
                // A straight line through more points: one line per stretch.
                add(*line.points[k], 0);
                outline.lineIdentities.push_back(line.identity);
            } else {
                // The first point after the start carries the curve type, later ones at least 2: a
                // type 1 line of four points gives 0, 1, 2 and then its end, a type 3 line of four
                // gives 0, 3, 3.
                add(*line.points[k], k == 1 ? type : std::max(type, 2));
            }
        }
        if (last && !closed && holdsEnd) add(*line.points.back(), 0);
        else if (!last && holdsEnd && nextStart && !PacxNear(*line.points.back(), *nextStart)) {
            // An end the next line does not start on is a corner of its own,
            // joined to that start by a straight line of the same identity.
            add(*line.points.back(), 0);
            outline.lineIdentities.push_back(line.identity);
        }
    }
    return outline;
}

// Null records are passed over, so the result can be shorter than patterns and an index into one
// is no index into the other.
std::vector<InterchangePatternRecord> PacxFile::ToInterchangeRecords() const
{
    std::vector<InterchangePatternRecord> pieces;
    pieces.reserve(patterns.size());
    for (const auto& record : patterns) {
        if (!record) continue;
        InterchangePatternRecord piece;
        piece.outline = ToInterchangeOutline(record->boundary.lines, record->boundary.closed);
        piece.innerShapes.reserve(record->internalShapes.size());
        for (const PacxInternalShape& shape : record->internalShapes) {
            InterchangeShapeRecord inner;
            inner.identity = shape.identity;
            inner.isHole = shape.hole ? 1 : 0;
            inner.matrix = ToMatrix3(shape.matrix);
            inner.outline = ToInterchangeOutline(shape.lines, shape.closed);
            piece.innerShapes.push_back(std::move(inner));
        }
        piece.notchPoints.reserve(record->notchPoints.size());
        for (const auto& notch : record->notchPoints) piece.notchPoints.emplace_back(notch.first, notch.second);
        // Of a link mark only the identity goes over, as a fold line.
        for (const PacxLinkMark& mark : record->linkMarks) piece.foldLines.push_back(mark.identity);
        piece.instances.reserve(record->instances.size());
        for (const PacxInstance& instance : record->instances) {
            InterchangeInstanceRecord placed;
            placed.identity = instance.identity;
            placed.name = instance.patternName;
            placed.matrix = ToMatrix3(instance.matrix);
            const PacxArrangement& a = instance.arrangement;
            // The arrangement's fields are copied even when none was given; this flag tells the
            // receiver whether they count.
            placed.hasArrangement = a.given;
            placed.arrangement.name = a.name;
            placed.arrangement.type = a.type;
            placed.arrangement.upDownReverse = a.upDownReverse;
            placed.arrangement.leftRightReverse = a.leftRightReverse;
            placed.arrangement.shiftX = a.positionX;
            placed.arrangement.shiftY = a.positionY;
            placed.arrangement.orientation = a.orientation;
            placed.arrangement.offset = a.offset;
            piece.instances.push_back(std::move(placed));
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

} // namespace Sartorine
