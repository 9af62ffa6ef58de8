// Pattern validity checks: what a pattern must pass before it is meshed,
// synchronised to 3D or accepted after an edit, with their fixed messages.
#include "core/Failure.h"
#include "meshing/Triangulation.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace Sartorine {

namespace {

QString Tr(const char* text)
{
    // Qt returns the source text itself when the "Pattern" context has no translation for it.
    return QCoreApplication::translate("Pattern", text);
}

// The first line of the outline whose ends lie closer than 0.1 mm; a closed
// outline of one curved line never counts.
const Line* FindTooShortLine(const Shape2D& shape)
{
    unsigned n = 0;
    if (shape.Lines.empty() || !shape.Lines.FindDegenerateLine(n)) return nullptr;
    return shape.Lines[n];
}

} // namespace

// The numbers are added after translation, so the translated sentence does not depend on them.
// Pattern 3 with points 5 and 6 ends in "(Pattern: 3, Points: 5 and 6)" when untranslated.
void ShowDuplicatedPointsMessage(int patternIndex, int first, int second)
{
    const QString detail = QStringLiteral("(%1 %2, %3 %4 and %5)")
                               .arg(Tr("Pattern:"))
                               .arg(patternIndex)
                               .arg(Tr("Points:"))
                               .arg(first)
                               .arg(second);
    ShowMessageBox(Tr("Two successive points are duplicated. Please remove a point. ") + detail);
}

// Looks at the outline first, then at the inner shapes, and stops at the first short line, so one
// message appears at most. A line without a start or end point reports 0 for it.
bool Pattern::HasTooClosePoints(bool report)
{
    const Line* found = FindTooShortLine(*this);
    for (size_t i = 0; !found && i < innerShapes.size(); ++i)
        if (innerShapes[i]) found = FindTooShortLine(*innerShapes[i]);
    if (!found) return false;
    if (report)
        ShowDuplicatedPointsMessage(index, found->start ? int(found->start->index) : 0,
                                    found->end ? int(found->end->index) : 0);
    return true;
}

// Each inner shape is checked for close consecutive lines, but only holes are also checked for
// close points and for their distance to the outline.
bool Pattern::HasTooCloseLines()
{
    if (HasClosePointsOrLines()) return true;
    if (HasCloseConsecutiveLines()) return true;
    for (const Shape2D* inner : innerShapes)
        if (inner && inner->HasCloseConsecutiveLines()) return true;
    for (const Shape2D* inner : innerShapes) {
        if (!inner || !inner->IsHole) continue;
        if (inner->HasClosePointsOrLines() || HasLinesCloseTo(*inner)) return true;
    }
    return false;
}

// Holds only if the outline and each inner shape, hole or not, have increasing parameters.
bool Pattern::HasOrderedLineParameters() const
{
    if (!HasIncreasingLineParameters()) return false;
    for (const Shape2D* inner : innerShapes)
        if (inner && !inner->HasIncreasingLineParameters()) return false;
    return true;
}

// Lets the mesher find the crossings: the outline and holes go in as segments, and a point count
// that grew means that two of them cross. A pattern with no points passes.
bool Pattern::CheckBoundaryIntersections(bool showMessage)
{
    int pointCount = 0, segmentCount = 0;
    // Sizes the arrays that AppendTriangulationInput fills below; both calls must pass the same
    // last flag, or the counts would differ.
    CountTriangulationInput(pointCount, segmentCount, true);
    std::vector<Shape2D*> holes;
    for (Shape2D* inner : innerShapes)
        if (inner && inner->IsHole) holes.push_back(inner);

    triangulateio in, out;
    in.numberofpoints = pointCount;
    in.numberofsegments = segmentCount;
    // The extra element keeps the requested size above zero even when there are no points.
    in.pointlist = static_cast<double*>(std::calloc(size_t(pointCount) * 2 + 1, sizeof(double)));
    in.segmentlist = static_cast<int*>(std::calloc(size_t(segmentCount) * 2 + 1, sizeof(int)));
    int pointNumber = 0, segmentNumber = 0, shapeNumber = 0;
    std::vector<TriangulationPointOrigin> origins;
    origins.reserve(size_t(pointCount));
    AppendTriangulationInput(pointNumber, segmentNumber, in.pointlist, in.segmentlist, origins,
                             shapeNumber, true);
    // Both totals must match, since the arrays were sized from the first count. A mismatch fails
    // the check without a message.
    const bool counted = pointNumber == pointCount && segmentNumber == segmentCount;
    ST_ASSERT(counted);
    // Coordinates the mesher cannot take (a damaged record) count as a
    // failed check rather than reaching the mesher's own internal check.
    bool finite = true;
    for (size_t i = 0; counted && finite && i < 2 * size_t(pointCount); ++i)
        finite = std::isfinite(in.pointlist[i]);

    // Coordinates that are not finite count as a crossing, so they skip the mesher and show the
    // same message.
    bool crossing = !finite;
    if (counted && finite && pointCount > 0) {
        in.numberofholes = static_cast<int>(holes.size());
        in.holelist = static_cast<double*>(std::calloc(holes.size() * 2 + 1, sizeof(double)));
        for (size_t h = 0; h < holes.size(); ++h) {
            // A world point, as the triangulation input is.
            Vector2 p;
            // The mesher needs one point inside each hole to know which region to empty.
            holes[h]->FindInteriorPoint(p);
            in.holelist[2 * h] = p.x;
            in.holelist[2 * h + 1] = p.y;
        }
        char switches[512] = {0};
        // In Triangle's switches p takes the segments as input, z numbers points from zero and YY
        // forbids extra points on segments. No quality or area switch is given, so points are not
        // added to improve the mesh: 8 points in and 9 out can only mean a crossing.
        std::snprintf(switches, sizeof switches, "pzYY");
        triangulate(switches, &in, &out, nullptr);
        // The mesher adds a point wherever two segments cross.
        crossing = out.numberofpoints != in.numberofpoints;
    }
    FreeTriangulation(in);
    FreeTriangulation(out);
    if (!counted) return false;
    if (crossing && showMessage) ShowMessageBox(Tr("Boundary lines and/or holes are intersecting."));
    return !crossing;
}

// Stops at the first failure, so one message is shown at most, and leaves the run of the mesher
// until the other checks have passed.
bool Pattern::CheckValidity(bool showMessage)
{
    const auto fail = [showMessage](const char* message) {
        if (showMessage) ShowMessageBox(Tr(message));
        return false;
    };
    // Asked not to report, because the message box with the point numbers would otherwise appear
    // besides the general one.
    if (HasTooClosePoints(false))
        return fail("Points are too close together. Please move or remove a point.");
    if (HasTooCloseLines()) return fail("Too close lines or points. Please move them apart.");

    std::vector<Shape2D*> holes;
    for (Shape2D* inner : innerShapes)
        if (inner && inner->IsHole) holes.push_back(inner);
    // Each pair is tested both ways, and a single negative answer is enough to reject it.
    for (size_t i = 0; i < holes.size(); ++i)
        for (size_t j = i + 1; j < holes.size(); ++j)
            if (!holes[i]->IsShapeOutside(*holes[j]) || !holes[j]->IsShapeOutside(*holes[i]))
                return fail("Hole shapes should not be overlapped");
    for (const Shape2D* hole : holes)
        if (IsShapeOutside(*hole)) return fail("Hole shape should be inside of pattern.");
    // Looser than the rule for holes: a graphic is rejected only when it and the pattern each find
    // the other outside.
    if (printTextures)
        for (const PrintTexture* graphic : *printTextures)
            if (graphic && IsShapeOutside(*graphic) && graphic->IsShapeOutside(*this))
                return fail("Graphics must be placed on the inside of the pattern.");

    // Shows its own message, so its result is returned directly and not through fail.
    return CheckBoundaryIntersections(showMessage);
}

} // namespace Sartorine
