// Shape2D: merging the two outline lines that meet at a point into one
// curve, alone and, at the hovered point, with its trial on a copy of the
// pattern and the seam ends moved onto the curve.
#include "pattern/shapes/Shape2D.h"

#include "core/Failure.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"
#include "sewing/SeamLinePair.h"

#include <algorithm>
#include <memory>

namespace Sartorine {

namespace {

// A seam end on one of the two lines a merge replaces.
struct MergedSeamEnd {
    ParametricLine* seam = nullptr;
    // The line as it was before the merge. It is matched against the removed lines and later
    // handed out as undo data.
    Line* line = nullptr;
    float parameter = 0.0f;
    // True for the seam's StartLine and StartT, false for its EndLine and EndT.
    bool start = true;
};

void RecordSeamEnds(ParametricLine& seam, const std::vector<Line*>& lines, std::vector<MergedSeamEnd>& out)
{
    // One seam can give several records, since its start and end are tested separately and may
    // even lie on the same line.
    for (Line* line : lines) {
        if (seam.StartLine == line) out.push_back({&seam, line, seam.StartT, true});
        if (seam.EndLine == line) out.push_back({&seam, line, seam.EndT, false});
    }
}

} // namespace

// The refusals all come before the outline is altered. On success `merged` receives the curve and
// `removed` the two old lines, which are taken out of the outline but not deleted here.
bool Shape2D::MergeLinesAtPoint(Point* point, LineList& merged, std::vector<Line*>& removed)
{
    if (!point || Lines.size() < 2) return false;
    const bool closed = Lines.IsClosed();
    // The two ends of an open outline have a line on one side only.
    if (!closed && (Lines.elements.front()->start == point || Lines.elements.back()->end == point))
        return false;
    Line* in = Lines.FindLineEndingAt(point);
    Line* out = Lines.FindLineStartingAt(point);
    // A closed line that starts and ends at the point would be found as both, and it has no
    // neighbour to merge with.
    if (!in || !out || in == out) return false;
    const long inAt = long(Lines.IndexOf(in));
    const long outAt = long(Lines.IndexOf(out));
    if (inAt < 0 || outAt < 0) {
        ST_ASSERT(false);
        return false;
    }
    removed.push_back(in);
    removed.push_back(out);

    // Notches are kept as positions, because a parameter on an old line says nothing about a place
    // on the new curve.
    std::vector<Vector2> notches;
    for (const Line* old : {in, out})
        for (const AttachedParameter& notch : old->attachedParameters)
            notches.push_back(notch.line ? notch.line->GetPointAt(notch.parameter) : Vector2());

    std::vector<Vector2> controls;
    for (const Point* c : in->controlPoints)
        if (c) controls.push_back(c->position);
    // The vanishing point becomes a control point between those of the two lines. Two straight
    // lines without control points thus give a curve with this one.
    controls.push_back(point->position);
    for (const Point* c : out->controlPoints)
        if (c) controls.push_back(c->position);
    auto* curve = new Line(in->start, out->end, controls, Line::CUBIC_CURVE, identity, ElementIdentity());
    merged.push_back(curve);

    const long pointAt = long(Points.IndexOf(point));
    if (pointAt >= 0) Points.elements.erase(Points.elements.begin() + pointAt);
    // Neighbours: the curve takes the first one's place (the front when the
    // second line opens the list).
    const long at = outAt == 0 ? 0 : std::min(inAt, outAt);
    // Merging b and c in a, b, c, d gives a, curve, d. Merging d and a of the closed outline puts
    // the curve at the front: curve, b, c.
    Lines.elements.erase(std::remove_if(Lines.elements.begin(), Lines.elements.end(),
                                        [&](Line* l) { return l == in || l == out; }),
                         Lines.elements.end());
    // Two entries have gone, so the place is limited to the shortened list.
    Lines.elements.insert(Lines.elements.begin() + std::min<long>(at, long(Lines.size())), curve);
    Points.UpdateIndices();
    Lines.UpdateIndices();
    Lines.UpdateCurves();
    Lines.UpdateParameters(GetWorldMatrix());
    LineList curveOnly;
    curveOnly.push_back(curve);
    // The list holds just the new curve, so notches cannot land on other lines. It is emptied
    // afterwards because the curve belongs elsewhere.
    ReattachNotches(notches, curveOnly);
    curveOnly.elements.clear();
    UpdateBoundingBox(true);
    return true;
}

// Tries the merge on a copy, performs it on the real outline, moves the seam ends and then appends
// the undo data. The output lists are untouched when it returns false.
bool Shape2D::MergeLinesAtHoveredPoint(SeamLinePairList& pairs, std::vector<PointList>& pointsBefore,
                                       std::vector<LineList>& linesBefore,
                                       std::vector<LineList*>& mergedLines,
                                       std::vector<ParametricLine*>& movedSeamLines,
                                       std::vector<Line*>& oldLines, std::vector<float>& oldParameters,
                                       std::vector<bool>& movedStarts)
{
    // Nothing to merge is a refusal, not a success with empty undo data.
    Point* point = HoveredPoint;
    if (!point) return false;
    auto* pattern = dynamic_cast<Pattern*>(GetOwnerPattern());
    if (!pattern) return false;
    // The copy has points of its own, so the hovered one is found there by its index.
    const long pointIndex = long(Points.IndexOf(point));
    if (pointIndex < 0) return false;

    // The trial on a copy of the pattern.
    {
        std::unique_ptr<Pattern> copy(new Pattern(*pattern, false, Vector2(), false, false, false, 0));
        Shape2D* trial = copy.get();
        // The outline may be the pattern's own or that of an inner shape, which is located in the
        // copy by its place in the list.
        if (pattern != this) {
            const int i = pattern->innerShapes.IndexOf(this);
            trial = i >= 0 && size_t(i) < copy->innerShapes.size() ? copy->innerShapes[size_t(i)] : nullptr;
        }
        if (!trial || size_t(pointIndex) >= trial->Points.size()) return false;
        LineList trialMerged;
        trialMerged.ownsElements = true;
        std::vector<Line*> trialRemoved;
        if (!trial->MergeLinesAtPoint(trial->Points[size_t(pointIndex)], trialMerged, trialRemoved)) return false;
        // The whole copied pattern is checked, and a refusal here leaves the real one unaltered.
        if (!copy->CheckValidity(true)) return false;
    }

    // The lists and seam ends must be recorded now, because the merge takes the point and both
    // lines out of the outline.
    PointList points(false);
    CopyWithOwningFlag(points, Points);
    LineList lines;
    CopyLineListWithOwningFlag(lines, Lines);
    std::vector<Line*> meeting;
    for (Line* line : Lines)
        if (line && (line->start == point || line->end == point)) meeting.push_back(line);
    std::vector<MergedSeamEnd> ends;
    for (SeamLinePair* pair : pairs) {
        if (!pair) continue;
        RecordSeamEnds(pair->firstLine, meeting, ends);
        RecordSeamEnds(pair->secondLine, meeting, ends);
    }

    auto merged = std::make_unique<LineList>();
    merged->ownsElements = true;
    std::vector<Line*> removed;
    if (!MergeLinesAtPoint(point, *merged, removed) || merged->empty()) {
        merged->ownsElements = false;
        return false;
    }
    Line* curve = (*merged)[0];
    Vector2 nearest;
    float m = 0.0f;
    // `m` is where the old point falls on the curve. It divides the curve into one stretch for
    // each old line.
    curve->FindNearestPoint(point->position, nearest, m);

    for (const MergedSeamEnd& end : ends) {
        for (const Line* old : removed) {
            if (old != end.line) continue;
            float a = 0.0f, b = m;
            // The line that touches the curve's start is mapped onto 0 to m, the other onto m to
            // 1.
            if (old->start != curve->start && old->end != curve->start) {
                a = m;
                b = 1.0f;
            }
            const float h = end.parameter;
            // With m = 0.4, the middle of the first line goes to 0.2 and the middle of the second
            // to 0.7. Parameters of exactly 0 and 1 bypass the arithmetic, so ends at a line's end
            // carry no rounding error.
            const float t = h == 0.0f ? a : h == 1.0f ? b : (1.0f - h) * a + h * b;
            if (end.start) {
                end.seam->StartLine = curve;
                end.seam->StartT = t;
            } else {
                end.seam->EndLine = curve;
                end.seam->EndT = t;
            }
            end.seam->NormalizeEnds();
        }
    }

    pointsBefore.emplace_back(false);
    CopyWithOwningFlag(pointsBefore.back(), points);
    points.elements.clear();
    linesBefore.emplace_back();
    CopyLineListWithOwningFlag(linesBefore.back(), lines);
    lines.elements.clear();
    mergedLines.push_back(merged.release());
    // The four lists run in parallel: the same place in each describes one moved seam end, with
    // the line and parameter it had before.
    for (const MergedSeamEnd& end : ends) {
        movedSeamLines.push_back(end.seam);
        oldLines.push_back(end.line);
        oldParameters.push_back(end.parameter);
        movedStarts.push_back(end.start);
    }
    return true;
}

} // namespace Sartorine
