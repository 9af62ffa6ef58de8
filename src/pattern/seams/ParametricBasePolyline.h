// ParametricBasePolyline: straight lines through base points drawn on the
// draped garment, stored with the garment. Owns its points and lines; held by
// the garment container's base-polyline list. GUI thread only.
#pragma once

#include "core/Element.h"
#include "core/Vector3.h"
#include "pattern/curves/LineList.h"
#include "pattern/curves/PointList.h"
#include "pattern/seams/ParametricBasePoint.h"

#include <cstdio>
#include <vector>

namespace Sartorine {

class PatternList;
struct ParametricPoint;

class ParametricBasePolyline : public Element {
public:
    // At least two points; closed when the last lies on the first, which then
    // gets a zero-length line back to it.
    explicit ParametricBasePolyline(const std::vector<ParametricPoint>& points);
    // The reading constructor: empty unless the whole record was read (see
    // IsComplete).
    ParametricBasePolyline(FILE* file, unsigned version, const PatternList& patterns,
                           unsigned patternIndexBase);
    ParametricBasePolyline(const ParametricBasePolyline&) = delete;
    ParametricBasePolyline& operator=(const ParametricBasePolyline&) = delete;
    ~ParametricBasePolyline() override;

    // False after the reading constructor met a short or damaged record.
    bool IsComplete() const { return complete; }

    void RelocateAll();
    // Its segments in the pattern window, in world coordinates: those whose
    // two ends are bound to one pattern.
    void Draw2D(const Vector3& colour, float width) const;
    // The same on the draped garment, at the points' lifted 3D places,
    // under the polyline's id as GL name for the 3D picking.
    void Draw(const Vector3& colour, float width) const;
    // Point count, the points' records, then the line list record.
    bool WriteBinary(FILE* file);

    PointList Points{true};
    LineList Lines; // deleted by the polyline

private:
    bool complete = true;
};

} // namespace Sartorine
