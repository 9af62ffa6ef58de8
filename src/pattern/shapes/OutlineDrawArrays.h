// OutlineDrawArrays: the vertex arrays a shape's outline draws from in the
// pattern window: its lines as GL_LINES pairs and its point markers, in runs
// of one display state each, kept in shape order so that overlaps blend as
// they did line by line. Refilled at each draw from the outline (the model
// keeps no change stamp), reusing its capacity. GUI thread, GL context
// current for Draw.
#pragma once

#include "core/Vector2.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class Line;
class LineList;
class PointList;
struct DisplayState2D;

class OutlineDrawArrays {
public:
    // Rebuilds the arrays from the lines and, when the point style asks for
    // markers, the points.
    void Fill(const LineList& lines, const PointList& points, const DisplayState2D& state);
    // Draws what Fill built, the caller's colour, sizes and client arrays
    // kept.
    void Draw(const DisplayState2D& state) const;

    size_t LineVertexCount() const { return lineVertices_.size(); }
    size_t LineRunCount() const { return lineRuns_.size(); }
    size_t PointRunCount() const { return pointRuns_.size(); }

private:
    struct Run {
        uint32_t first;
        uint32_t count;
        int state;
        // A line whose control-point dots follow the run's strokes.
        const Line* dots;
    };
    std::vector<Vector2> lineVertices_;
    std::vector<Run> lineRuns_;
    std::vector<Vector2> pointVertices_;
    std::vector<Run> pointRuns_;
};

} // namespace Sartorine
