// PointList: the points of one outline, or a view of points collected from its
// lines. Owns its points when its flag says so (a shape's outline list); the
// collecting operations make non-owning views. GUI thread only.
#pragma once

#include "core/Matrix3.h"
#include "core/SuperVector.h"
#include "pattern/curves/Point.h"

#include <cstdio>
#include <vector>

namespace Sartorine {

class XmlTextWriter;

class LineList;
struct GradedPointRecord;

class PointList : public SelectionVector<Point*> {
public:
    using SelectionVector<Point*>::SelectionVector;

    // index of point i becomes i.
    void UpdateIndices();
    void DeselectAll();

    // Becomes a non-owning view of the distinct end points that are selected
    // or belong to a selected line, each once.
    void CollectSelectedPoints(const LineList& lines);
    // Becomes a non-owning view of control points: mode 0 those the user can
    // drag now, mode 1 those of selected lines, mode 2 the first selected one.
    void CollectControlPoints(const LineList& lines, int mode);
    // Replaces the content by new copies of the other list's points.
    void CopyFrom(const PointList& other);

    // Nearest point, the first on a tie; null for an empty list.
    Point* FindNearest(const Vector2& p) const;
    bool AreAllSelected() const;

    // Appends the mirror image of `source` (and of its size positions) across
    // the axis through `axisPoint` along `direction`, taken in world space.
    void AppendMirrored(const Point& source, const Matrix3& toWorld, const Matrix3& fromWorld,
                        Vector2 direction, const Vector2& axisPoint, int64_t kind, bool selected);
    // Points graded to more than n sizes move to size n.
    void SelectSize(unsigned n);
    // One new corner point per record, at its base position.
    void AppendFromPointRecords(std::vector<GradedPointRecord> records);

    // Record forms: text up to version 49, binary from 50. Read replaces the
    // content (deleting the old points) only when the whole list was read.
    bool Read(FILE* file, unsigned version);
    bool WriteBinary(FILE* file) const;
    void WriteXml(XmlTextWriter& writer, int size = -1) const;
};

} // namespace Sartorine
