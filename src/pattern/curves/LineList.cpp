/*
 * Measures, searches, copies and stores the ordered lines of an outline. Measure gives each line a
 * share, listStart to listEnd, of the range 0 to 1 in proportion to its length and keeps the sum
 * in totalLength; FindLineAt, DistanceAlong and FindNearestParameter rest on these values, so they
 * need a fresh measurement after a line changes. Neighbouring lines are joined by sharing Point
 * objects, and the outline counts as closed when the first and last line share one. The mesh
 * vertex searches expect a corner vertex at the end of one line and again at the start of the
 * next.
 */
#include "pattern/curves/LineList.h"

#include "core/Failure.h"
#include "core/RecordStream.h"

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace Sartorine {

Line* LineList::FindFirstLineWithSelectedPoint() const
{
    for (Line* line : elements)
        if (line && line->HasSelectedPoint()) return line;
    return nullptr;
}

// Compares the Point objects, not their positions: two separate points at the same place leave the
// outline open.
bool LineList::IsClosed() const
{
    if (elements.empty()) {
        ST_ASSERT(false);
        return false;
    }
    return elements.front()->start == elements.back()->end;
}

// Measures afresh under the given transform and leaves totalLength and the list ranges as they
// are.
float LineList::GetLength(const Matrix3& transform) const
{
    float sum = 0.0f;
    for (const Line* line : elements) sum += line->GetLength(transform);
    return sum;
}

// One pass measures every line (curved ones rebuild their tables on the
// way, resampled first when asked); listEnd holds the length until the
// second pass.
void LineList::Measure(const Matrix3& transform, bool resample)
{
    float total = 0.0f;
    for (Line* line : elements) {
        if (resample) line->UpdateCurve();
        const float length = line->IsCurved() ? line->BuildParameterTableAndMeasure(transform)
                                              : line->GetLength(transform);
        line->listEnd = length;
        total += length;
    }
    totalLength = total;
    if (elements.empty()) return;

    // Lengths 2, 3 and 5 give a total of 10 and the ranges 0 to 0.2, 0.2 to 0.5 and 0.5 to 1. Here
    // listEnd still holds the line's own length, so it must be added to the sum before it is
    // overwritten.
    if (total > 0.0f && std::isfinite(total)) {
        float sum = 0.0f;
        for (Line* line : elements) {
            line->listStart = sum / total;
            sum += line->listEnd;
            line->listEnd = sum / total;
        }
    } else {
        // An outline of no length still gets ordered, finite ranges: equal
        // shares per line.
        const float n = static_cast<float>(elements.size());
        for (size_t i = 0; i < elements.size(); ++i) {
            elements[i]->listStart = static_cast<float>(i) / n;
            elements[i]->listEnd = static_cast<float>(i + 1) / n;
        }
    }
    // The last end is set to exactly 1 whatever the rounding, so that FindLineAt finds a line for
    // x = 1.
    elements.back()->listEnd = 1.0f;
}

void LineList::UpdateParameters(const Matrix3& transform) { Measure(transform, false); }

void LineList::UpdateCurvesAndParameters(const Matrix3& transform) { Measure(transform, true); }

Line* LineList::FindLineAt(float x, float& local) const
{
    // First line with x <= listEnd; the ends are ordered along the list.
    const auto it = std::isnan(x) ? elements.end()
                                  : std::lower_bound(elements.begin(), elements.end(), x,
                                                     [](const Line* l, float v) {
                                                         return l->listEnd < v;
                                                     });
    if (it == elements.end()) {
        ST_ASSERT(false);
        return nullptr;
    }
    Line* line = *it;
    const float span = line->listEnd - line->listStart;
    // A line without extent has no share to divide by, so it answers with its start.
    float u = span != 0.0f ? (x - line->listStart) / span : 0.0f;
    if (!(u >= 0.0f && u <= 1.0f)) {
        ST_ASSERT(false);
        // An x below 0 lands on the first line with a negative u; after the failed check it is
        // pulled back to 0, as is a NaN.
        u = u > 1.0f ? 1.0f : 0.0f;
    }
    local = u;
    return line;
}

float LineList::ParameterDifference(float a, float b) const
{
    float d = b - a;
    // On a closed outline the shorter way round counts: from 0.9 to 0.1 the plain difference is
    // -0.8, which becomes 0.2 forward across the start. One turn is corrected, so both values
    // should lie in 0 to 1.
    if (IsClosed() && std::fabs(d) >= 0.5f) d = d > 0.0f ? d - 1.0f : d + 1.0f;
    return d;
}

// Positive when B lies after A. The scale is the totalLength of the last measurement, not a new
// one.
float LineList::DistanceAlong(const Line& lineA, float a, const Line& lineB, float b) const
{
    return ParameterDifference(lineA.ToListParameter(a), lineB.ToListParameter(b)) * totalLength;
}

// Works in two groups, the line's ends and the candidates lying on it. The second group is looked
// at only if the first has nothing within tolerance, so with endsFirst and a tolerance of 5 an end
// 4 away wins over a candidate 1 away.
void LineList::FindNearestParameter(const Line& line, float& t,
                                    const std::vector<Line*>& candidateLines,
                                    const std::vector<float>& candidateParameters,
                                    float tolerance, bool endsFirst) const
{
    ST_ASSERT(candidateLines.size() == candidateParameters.size());
    const size_t candidates = std::min(candidateLines.size(), candidateParameters.size());
    const float here = line.ToListParameter(t);
    float best = std::numeric_limits<float>::max();
    float choice = t;
    auto consider = [&](float c) {
        const float d = std::fabs(ParameterDifference(line.ToListParameter(c), here) * totalLength);
        // Strictly less, so of two equally near values the one considered first stays.
        if (d < best) {
            best = d;
            choice = c;
        }
    };
    auto ends = [&] {
        consider(0.0f);
        consider(1.0f);
    };
    auto others = [&] {
        for (size_t i = 0; i < candidates; ++i)
            if (candidateLines[i] == &line) consider(candidateParameters[i]);
    };
    if (endsFirst) {
        ends();
        if (best >= tolerance) others();
    } else {
        others();
        if (best >= tolerance) ends();
    }
    // A distance equal to the tolerance does not snap, and t then keeps its value.
    if (best < tolerance) t = choice;
}

Line* LineList::FindNearestLine(const Vector2& point, Vector2& nearest, float& local) const
{
    Line* bestLine = nullptr;
    float best = std::numeric_limits<float>::max();
    for (Line* line : elements) {
        // NaN marks the outputs as unset, so a line for which FindNearestPoint writes no result
        // can be told apart and skipped.
        const float unset = std::numeric_limits<float>::quiet_NaN();
        Vector2 q(unset, unset);
        float t = unset;
        line->FindNearestPoint(point, q, t);
        if (std::isnan(q.x) || std::isnan(t)) continue; // no polyline to measure
        const float d = (point - q).Length();
        // The first measurable line is taken whatever its distance; later ones must be strictly
        // nearer. If none can be measured, the result is null and both outputs stay untouched.
        if (!bestLine || d < best) {
            bestLine = line;
            best = d;
            nearest = q;
            local = t;
        }
    }
    return bestLine;
}

// Not const, because the search also clears controlPointPicked on each curved line it passes. It
// does not set the flag on the line found; that is left to the caller.
Line* LineList::FindNearestControlPointLine(const Vector2& point)
{
    Line* bestLine = nullptr;
    float best = std::numeric_limits<float>::max();
    for (Line* line : elements) {
        if (!line->IsCurved()) continue;
        line->controlPointPicked = false;
        for (const Point* p : line->controlPoints) {
            if (!p) continue;
            const float d = (p->position - point).Length();
            if (!bestLine || d < best) {
                bestLine = line;
                best = d;
            }
        }
    }
    return bestLine;
}

// A lone line has no neighbour, even when it is closed and would follow itself. Since an empty
// list fails the index check, IsClosed is reached only with lines present.
Line* LineList::GetPreviousLine(unsigned i) const
{
    if (elements.size() == 1) return nullptr;
    if (i >= elements.size()) {
        ST_ASSERT(false);
        return nullptr;
    }
    if (i > 0) return elements[i - 1];
    return IsClosed() ? elements.back() : nullptr;
}

Line* LineList::GetNextLine(unsigned i) const
{
    if (elements.size() == 1) return nullptr;
    if (i >= elements.size()) {
        ST_ASSERT(false);
        return nullptr;
    }
    if (i + 1 < elements.size()) return elements[i + 1];
    return IsClosed() ? elements.front() : nullptr;
}

// Matches the Point object itself. As in GetPreviousLine, a list of one line gives null even if
// that line ends at the point.
Line* LineList::FindLineEndingAt(const Point* point) const
{
    if (elements.size() == 1) return nullptr;
    for (Line* line : elements)
        if (line->end == point) return line;
    return nullptr;
}

Line* LineList::FindLineStartingAt(const Point* point) const
{
    if (elements.size() == 1) return nullptr;
    for (Line* line : elements)
        if (line->start == point) return line;
    return nullptr;
}

// The start and end points keep their selection; only lines and control points are cleared.
void LineList::ClearSelection()
{
    for (Line* line : elements) {
        if (!line) continue;
        line->selected = false;
        line->curveEditActive = false;
        for (Point* control : line->controlPoints)
            if (control) control->selected = false;
    }
}

bool LineList::AreAllSelected() const
{
    if (elements.empty()) return false;
    for (const Line* line : elements)
        if (!line->selected) return false;
    return true;
}

bool LineList::FindDegenerateLine(unsigned& lineNumber) const
{
    // A single closed curve starts and ends at the same point by design, so the distance test
    // below would wrongly report it.
    if (elements.size() == 1 && IsClosed() && elements[0]->IsCurved()) return false;
    for (size_t i = 0; i < elements.size(); ++i) {
        const Line* line = elements[i];
        if (!line->start || !line->end) continue;
        // Measures between the two ends, not along the line, so in a longer list a curve that
        // returns to its start is reported too. Lines lacking an end were skipped above, and
        // lineNumber is written only on success.
        if ((line->start->position - line->end->position).Length() < 0.1f) {
            lineNumber = static_cast<unsigned>(i);
            return true;
        }
    }
    return false;
}

namespace {

// Whether a line gives the painter's polygon its samples (all but the last)
// instead of its start point.
bool DrawsSamples(const Line& line)
{
    return line.type >= Line::QUADRATIC_CURVE && line.type <= Line::CIRCULAR_ARC &&
           !line.samples.empty();
}

} // namespace

// A curve's last sample is left out because the next line begins there. A straight line followed
// by a curve with 5 samples gives 1 + 4 = 5 points, and 6 when the outline is open and its final
// end is added.
unsigned LineList::GetPolylinePointCount() const
{
    if (elements.empty()) return 0;
    unsigned count = 0;
    for (const Line* line : elements)
        count += DrawsSamples(*line) ? static_cast<unsigned>(line->samples.size() - 1) : 1u;
    if (!IsClosed()) ++count;
    return count;
}

// Must write exactly as many entries as GetPolylinePointCount reports, since out carries no size.
// Both therefore choose by DrawsSamples, and a missing point is written as (0, 0) rather than left
// out.
void LineList::FillPolyline(QPointF* out) const
{
    if (elements.empty()) return;
    auto at = [](const Point* p) {
        return p ? QPointF(p->position.x, p->position.y) : QPointF();
    };
    for (const Line* line : elements) {
        if (DrawsSamples(*line)) {
            for (size_t i = 0; i + 1 < line->samples.size(); ++i) *out++ = at(&line->samples[i]);
        } else {
            *out++ = at(line->start);
        }
    }
    if (!IsClosed()) *out++ = at(elements.back()->end);
}

bool LineList::FindMeshVertex(uint32_t vertex, unsigned& lineNumber, unsigned& position) const
{
    for (size_t i = 0; i < elements.size(); ++i) {
        const std::vector<uint32_t>& v = elements[i]->meshVertices;
        const auto it = std::find(v.begin(), v.end(), vertex);
        if (it != v.end()) {
            lineNumber = static_cast<unsigned>(i);
            position = static_cast<unsigned>(it - v.begin());
            return true;
        }
    }
    return false;
}

bool LineList::GetPreviousMeshVertex(uint32_t vertex, uint32_t& previous) const
{
    unsigned i = 0, p = 0;
    if (!FindMeshVertex(vertex, i, p)) return false;
    return GetPreviousMeshVertexAt(i, p, previous);
}

bool LineList::GetPreviousMeshVertexAt(unsigned i, unsigned p, uint32_t& previous) const
{
    if (i >= elements.size() || p >= elements[i]->meshVertices.size()) return false;
    if (p > 0) {
        previous = elements[i]->meshVertices[p - 1];
        return true;
    }
    // Across the corner: the shared vertex is repeated at the end of the
    // previous line, so its neighbour is one step further back.
    const std::vector<uint32_t>& v = elements[i > 0 ? i - 1 : elements.size() - 1]->meshVertices;
    const size_t n = v.size();
    // With fewer than two vertices the previous line holds nothing before the corner.
    if (n < 2) return false;
    size_t k = n - 2;
    if (k >= 1 && v[k] == v[k - 1]) k = n - 3;
    previous = v[k];
    return true;
}

bool LineList::GetNextMeshVertex(uint32_t vertex, uint32_t& next) const
{
    unsigned i = 0, p = 0;
    if (!FindMeshVertex(vertex, i, p)) return false;
    return GetNextMeshVertexAt(i, p, next);
}

bool LineList::GetNextMeshVertexAt(unsigned i, unsigned p, uint32_t& next) const
{
    if (i >= elements.size() || p >= elements[i]->meshVertices.size()) return false;
    const std::vector<uint32_t>& here = elements[i]->meshVertices;
    if (p + 1 < here.size()) {
        next = here[p + 1];
        return true;
    }
    const std::vector<uint32_t>& v = elements[i + 1 < elements.size() ? i + 1 : 0]->meshVertices;
    if (v.size() < 2) return false;
    size_t k = 1;
    if (v.size() > 2 && v[2] == v[1]) k = 2;
    next = v[k];
    return true;
}

bool LineList::IsNextMeshVertexUnflagged(unsigned lineNumber, unsigned position) const
{
    // The flags run parallel to the vertices, one per entry; lists of different size would make
    // the index below meaningless.
    if (lineNumber >= elements.size() || position >= elements[lineNumber]->meshVertices.size() ||
        elements[lineNumber]->meshVertexFlags.size() != elements[lineNumber]->meshVertices.size()) {
        ST_ASSERT(false);
        return false;
    }
    const Line& line = *elements[lineNumber];
    if (position + 1 < line.meshVertices.size()) return !line.meshVertexFlags[position + 1];
    const Line& next = *elements[lineNumber + 1 < elements.size() ? lineNumber + 1 : 0];
    // Past the line's last vertex no flag is read, and the answer comes from comparing vertices:
    // {4, 5, 6} before a line starting at 6 gives false, before one starting at 9 true.
    if (next.meshVertices.empty()) return true;
    // The next line normally starts at this line's last vertex, the corner
    // they share.
    return next.meshVertices.front() != line.meshVertices[position];
}

// Mesh vertices, curve samples and list ranges are not touched.
void LineList::ClearDerivedData()
{
    for (Line* line : elements) {
        line->virtualSeamPointPairs.clear();
        line->divisionParameters.clear();
        line->coveringSeamLines.clear();
    }
}

void LineList::UpdateIndices()
{
    for (size_t i = 0; i < elements.size(); ++i) elements[i]->index = static_cast<uint32_t>(i);
}

void LineList::UpdateCurves()
{
    for (Line* line : elements) line->UpdateCurve();
}

void LineList::CopySelectedLines(const LineList& other)
{
    // Clearing this list would empty the source as well if both were the same.
    if (&other == this) return;
    elements.clear();
    // The selected lines still belong elsewhere, so this view must not delete them.
    ownsElements = false;
    for (Line* line : other)
        if (line->selected) elements.push_back(line);
}

// End points are matched by their index, so the target points must stand in the same order as the
// source's and the source indices must be current. Without a point list the ends stay as the line
// assignment left them.
void LineList::CopyFrom(const LineList& other, PointList* points_)
{
    if (&other == this) return;
    Clear(false);
    points = points_;
    elements.reserve(other.size());
    for (const Line* source : other) {
        Line* copy = new Line();
        *copy = *source;
        elements.push_back(copy);
        if (!points) continue;
        auto remap = [&](const Point* p) -> Point* {
            // A missing point or an index past the list fails the check and leaves that end null,
            // while the copying goes on.
            if (!p || p->index >= points->size()) {
                ST_ASSERT(false);
                return nullptr;
            }
            return (*points)[p->index];
        };
        copy->start = remap(source->start);
        copy->end = remap(source->end);
    }
}

bool LineList::Read(FILE* file, unsigned version, const PointList& pointList, int ownerId)
{
    if (!file) return false;
    // Lines are held here until every one has been read, so a failure frees them and leaves the
    // present content alone.
    std::vector<std::unique_ptr<Line>> read;
    uint64_t count = 0;
    RecordReader in(file);
    if (version <= 49) {
        int n = -1;
        if (std::fscanf(file, " LineCount: %d", &n) != 1 || n < 0) return false;
        count = static_cast<uint64_t>(n);
    } else {
        uint32_t n = 0;
        if (!in.ReadU32(n)) return false;
        count = n;
    }
    // The smallest line record: a keyword and three numbers, or the nine
    // fixed fields of a binary straight line.
    if (!in.CanHold(count, version <= 49 ? 8 : 29)) return false;
    // Reached only after the count has been compared with what the file can hold, so a damaged
    // count is refused before it can ask for a huge reservation.
    read.reserve(static_cast<size_t>(count));
    // Pins of the lines read so far took group serials; a failure gives
    // them back.
    const int pinCounter = PinGroupCounter;
    for (uint64_t i = 0; i < count; ++i) {
        auto line = std::make_unique<Line>();
        if (!line->Read(in, version, pointList, ownerId)) {
            PinGroupCounter = pinCounter;
            return false;
        }
        read.push_back(std::move(line));
    }
    // Skips the white space after the last line. Reaching the end of the file is fine here; a read
    // error is not.
    if (version <= 49 && std::fscanf(file, " ") < 0 && !std::feof(file)) {
        PinGroupCounter = pinCounter;
        return false;
    }
    Clear(true);
    // With the space reserved, push_back cannot throw after release() has given up a line, which
    // would lose it.
    elements.reserve(read.size());
    for (auto& line : read) elements.push_back(line.release());
    return true;
}

// The count goes first because the binary branch of Read needs it before the lines.
bool LineList::WriteBinary(FILE* file) const
{
    RecordWriter out(file);
    out.WriteU32(static_cast<uint32_t>(elements.size()));
    for (const Line* line : elements) line->WriteBinary(out);
    return out.Ok();
}

// End points are not written here, only control points; empty entries are passed over.
void LineList::WritePointsXml(XmlTextWriter& writer, int size) const
{
    for (const Line* line : elements)
        for (const Point* p : line->controlPoints)
            if (p) p->WriteXml(writer, size);
}

} // namespace Sartorine
