/*
 * Records a drag as an outline and finds the points it encloses. Start sets the first point and
 * Drag moves the current point; a lasso also gains spaced points, while a box keeps its single
 * point until SelectPoints rewrites the outline as corners. The test sorts the edges into
 * horizontal rows, so that a point meets just the edges of its own row. A box can be drawn only
 * before that rewrite, so a gesture is drawn, then selected from, then cleared or started again.
 */
#include "tools/SelectingTool3D.h"

#include "core/Failure.h"
#include "core/Geometry2D.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

constexpr float kLassoSpacing = 1.0f;
constexpr GLint kStippleFactor = 4;
constexpr GLushort kStippleA = 0xAAAA;
constexpr GLushort kStippleB = 0x5555;
// Rows of the edge buckets: about one per edge, bounded so that a few long
// edges of a big lasso cannot make the buckets huge.
constexpr size_t kMaxRows = 1024;

} // namespace

void SelectingTool3D::Start(const Vector2& p)
{
    outline.assign(1, p);
    currentPoint = p;
}

void SelectingTool3D::Drag(const Vector2& p)
{
    if (outline.empty()) return;
    // The distance is taken from the last kept point, not the last mouse position, so slow moves
    // add up: along a line from 0, a move to 0.6 is dropped and one to 1.2 is kept.
    if (kind == Lasso && (p - outline.back()).Length() > kLassoSpacing) outline.push_back(p);
    currentPoint = p;
}

void SelectingTool3D::Clear() { outline.clear(); }

Vector2 SelectingTool3D::LastPoint() const
{
    if (outline.empty()) {
        stAssert(false, "SelectingTool3D", 47);
        return currentPoint;
    }
    return outline.back();
}

void SelectingTool3D::GetBounds(Vector2* min, Vector2* max) const
{
    // Starting from the current point gives a valid rectangle even for an empty outline, and
    // covers a lasso end too close to be kept.
    Vector2 lo = currentPoint;
    Vector2 hi = currentPoint;
    for (const Vector2& p : outline) {
        lo.x = std::min(lo.x, p.x);
        lo.y = std::min(lo.y, p.y);
        hi.x = std::max(hi.x, p.x);
        hi.y = std::max(hi.y, p.y);
    }
    if (min) *min = lo;
    if (max) *max = hi;
}

// Runs once per gesture, because it reads the first outline point as the drag's start and then
// replaces it with the lowest corner. A drag from (5, 1) to (2, 4) gives (2, 1), (5, 1), (5, 4),
// (2, 4).
void SelectingTool3D::UpdateBoxPolygon()
{
    if (kind != Box || outline.empty()) return;
    const Vector2 p0 = outline.front();
    const Vector2& c = currentPoint;
    const float xmin = std::min(p0.x, c.x), xmax = std::max(p0.x, c.x);
    const float ymin = std::min(p0.y, c.y), ymax = std::max(p0.y, c.y);
    outline = {Vector2(xmin, ymin), Vector2(xmax, ymin), Vector2(xmax, ymax), Vector2(xmin, ymax)};
}

void SelectingTool3D::SelectPoints(const std::vector<std::vector<Vector2>>& pointsPerList,
                                   std::set<PointKey>& out)
{
    UpdateBoxPolygon();
    out.clear();
    const size_t n = outline.size();
    if (n == 0) return;

    float xmin = outline[0].x, xmax = xmin, ymin = outline[0].y, ymax = ymin;
    for (const Vector2& p : outline) {
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    // An edge counts only for p.y in [its lower y, its upper y), so a point
    // outside [ymin, ymax) crosses nothing. In x a crossing can be rounded
    // an ulp outside the bounds: the margin keeps the answer exact, and a
    // point right of every edge crosses each row an even number of times.
    if (!(ymax > ymin)) return;
    const float margin = 1e-4f * (1.0f + std::max(std::fabs(xmin), std::fabs(xmax)));
    const float left = xmin - margin, right = xmax + margin;

    const size_t rows = std::max<size_t>(1, std::min(n, kMaxRows));
    const float scale = float(rows) / (ymax - ymin);
    // Edges and points share this non-decreasing mapping, so an edge whose y span holds a point is
    // always listed in that point's row. With ymin 0, ymax 100 and 4 rows, y 30 gives 1.2, row 1;
    // y 100 is clamped to row 3.
    const auto rowOf = [&](float y) {
        const float r = (y - ymin) * scale;
        if (!(r > 0.0f)) return size_t(0);
        if (r >= float(rows)) return rows - 1;
        return size_t(r);
    };

    // Counting sort of the edges into every row their y span touches.
    rowStart_.assign(rows + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        const Vector2& a = outline[i];
        const Vector2& b = outline[(i + 1) % n];
        // A horizontal edge has an empty half-open y span, so no point can cross it. Both passes
        // must skip the same edges or the counts would not fit.
        if (a.y == b.y) continue;
        const size_t r0 = rowOf(std::min(a.y, b.y)), r1 = rowOf(std::max(a.y, b.y));
        for (size_t r = r0; r <= r1; ++r) ++rowStart_[r + 1];
    }
    // Turns counts into offsets: rows of 2, 1 and 3 edges give 0, 2, 3, 6, and row r owns entries
    // rowStart_[r] up to rowStart_[r + 1].
    for (size_t r = 0; r < rows; ++r) rowStart_[r + 1] += rowStart_[r];
    rowEdges_.resize(rowStart_[rows]);
    std::vector<uint32_t> fill(rowStart_.begin(), rowStart_.end() - 1);
    for (size_t i = 0; i < n; ++i) {
        const Vector2& a = outline[i];
        const Vector2& b = outline[(i + 1) % n];
        if (a.y == b.y) continue;
        const size_t r0 = rowOf(std::min(a.y, b.y)), r1 = rowOf(std::max(a.y, b.y));
        for (size_t r = r0; r <= r1; ++r) rowEdges_[fill[r]++] = uint32_t(i);
    }

    for (size_t list = 0; list < pointsPerList.size(); ++list) {
        const std::vector<Vector2>& points = pointsPerList[list];
        for (size_t j = 0; j < points.size(); ++j) {
            const Vector2& p = points[j];
            if (!(p.y >= ymin && p.y < ymax && p.x > left && p.x < right)) continue;
            const size_t r = rowOf(p.y);
            bool inside = false;
            for (uint32_t k = rowStart_[r]; k < rowStart_[r + 1]; ++k) {
                const uint32_t e = rowEdges_[k];
                if (CrossesToTheLeft2D(outline[e], outline[(e + 1) % n], p)) inside = !inside;
            }
            // Keys arrive in ascending order, list first and then vertex, so the end is always the
            // right hint.
            if (inside) out.emplace_hint(out.end(), int(list), uint32_t(j));
        }
    }
}

void SelectingTool3D::DrawOutline() const
{
    if (kind == Lasso) {
        if (outline.empty()) return;
        glBegin(GL_LINE_LOOP);
        for (const Vector2& p : outline) glVertex2f(p.x, p.y);
        glEnd();
        return;
    }
    if (outline.size() > 1) {
        stAssert(false, "SelectingTool3D", 173);
        return;
    }
    if (outline.empty()) return;
    const Vector2 a = outline.front();
    const Vector2 c = currentPoint;
    glBegin(GL_LINES);
    glVertex2f(a.x, a.y);
    glVertex2f(c.x, a.y);
    glVertex2f(c.x, a.y);
    glVertex2f(c.x, c.y);
    glVertex2f(c.x, c.y);
    glVertex2f(a.x, c.y);
    glVertex2f(a.x, c.y);
    glVertex2f(a.x, a.y);
    glEnd();
}

void SelectingTool3D::Draw(const Vector3& colourA, const Vector3& colourB) const
{
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_LINE_STIPPLE);
    glEnable(GL_LINE_SMOOTH);
    glLineStipple(kStippleFactor, kStippleA);
    glColor3f(colourA.x, colourA.y, colourA.z);
    DrawOutline();
    glLineStipple(kStippleFactor, kStippleB);
    glColor3f(colourB.x, colourB.y, colourB.z);
    DrawOutline();
    glPopAttrib();
}

} // namespace Sartorine
