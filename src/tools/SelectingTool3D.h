// SelectingTool3D: the rubber band both cloth windows share. It records the
// dragged outline (a box or a lasso), turns a box into its four corners at
// the release, tests points against the outline by the even-odd rule and
// draws it as a two-colour dashed line. Points are in the owning window's
// coordinates (window pixels in 3D, millimetres in the pattern window).
// Value type owned by its tool; GUI thread only (Draw needs a current GL
// context).
#pragma once

#include "core/Vector2.h"
#include "core/Vector3.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace Sartorine {

class SelectingTool3D {
public:
    enum Kind : int32_t { Box = 0, Lasso = 1 };
    // (pattern index, vertex index), as the cloth controller keys particles.
    using PointKey = std::pair<int, uint32_t>;

    explicit SelectingTool3D(int32_t kind_ = Box) : kind(kind_) {}
    virtual ~SelectingTool3D() = default;

    bool IsLasso() const { return kind == Lasso; }
    bool IsEmpty() const { return outline.empty(); }

    // Starts a gesture at p: the outline is [p], the current point p.
    void Start(const Vector2& p);
    // The drag reached p: a lasso keeps p when it lies more than 1.0 from
    // the last outline point; p becomes the current point either way. Does
    // nothing before Start.
    void Drag(const Vector2& p);
    void Clear();

    // The outline's last point; an empty outline fails the internal check.
    Vector2 LastPoint() const;
    // Bounding rectangle of the outline points and the current point.
    void GetBounds(Vector2* min, Vector2* max) const;
    // Box kind only: the outline becomes the four corners of the rectangle
    // between its first point and the current point.
    void UpdateBoxPolygon();
    // UpdateBoxPolygon, then out holds (i, j) for every point j of list i
    // inside the outline (even-odd rule, the same answer as
    // IsPointInPolygon2D). Only points inside the outline's bounds are
    // tested, each against the edges of its row.
    void SelectPoints(const std::vector<std::vector<Vector2>>& pointsPerList,
                      std::set<PointKey>& out);
    // The outline as GL lines in the current colour (lasso: one closed loop;
    // box while dragging: the rectangle to the current point).
    void DrawOutline() const;
    // The outline twice, stipple 0xAAAA in colour a then 0x5555 in colour b,
    // so the passes fill each other's gaps; the enable state is restored.
    void Draw(const Vector3& colourA, const Vector3& colourB) const;

    int32_t kind = Box;
    std::vector<Vector2> outline;
    Vector2 currentPoint;

private:
    // Edge lists per row of the outline's bounds, rebuilt per SelectPoints.
    std::vector<uint32_t> rowStart_;
    std::vector<uint32_t> rowEdges_;
};

} // namespace Sartorine
