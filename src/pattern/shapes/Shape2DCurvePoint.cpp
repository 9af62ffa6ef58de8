// Shape2D: the curve-point tool's insertion of a control point on the
// hovered line.
#include "pattern/shapes/Shape2D.h"

#include "core/Failure.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "scene/DrawContext.h"

#include <algorithm>

namespace Sartorine {

namespace {

constexpr float kCurvePointGap = 0.55f; // local units
constexpr int kCurvePointKind = 2;

bool IsNear(const Point* p, const Vector2& at)
{
    return p && (p->position - at).Length() < kCurvePointGap;
}

} // namespace

bool Shape2D::AddCurvePointAtHover(Point*& out, bool select)
{
    out = nullptr;
    Line* line = HoveredLine;
    if (!line) {
        stAssert(false, "Shape2D", 4606);
        return false;
    }
    if (select && Drawing().deselectAll) Drawing().deselectAll();
    const Vector2 at = HoveredPosition;
    const bool cubic = line->type == Line::CUBIC_CURVE;
    if (cubic) {
        for (const Point* p : line->controlPoints)
            if (IsNear(p, at)) return false;
    } else if (IsNear(line->start, at) || IsNear(line->end, at)) {
        return false;
    }
    auto* point = new Point(at, select, kCurvePointKind);
    if (cubic && !line->controlPoints.empty() && !line->sampleParameters.empty()) {
        const size_t span =
            std::min<size_t>(line->FindCurvePointIndex(at), line->controlPoints.size());
        line->controlPoints.elements.insert(line->controlPoints.elements.begin() + long(span), point);
    } else {
        // A quadratic curve's control point leaves the curve; the line's
        // owned list keeps it for an undo.
        line->type = Line::CUBIC_CURVE;
        line->controlPoints.elements.clear();
        line->controlPoints.push_back(point);
    }
    line->AdoptControlPoint(point);
    line->controlPoints.UpdateIndices();
    UpdateGeometry(true);
    out = point;
    return true;
}

} // namespace Sartorine
