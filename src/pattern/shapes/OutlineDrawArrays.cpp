/*
 * Turns a shape's outline into two vertex arrays and lists of runs, then draws each run with one
 * colour and one size. Fill has to come before Draw, which reads only the stored runs and the
 * display state it is given. A run's state number picks its entry in the style's colours, so both
 * calls need matching styles. The runs also keep pointers to lines with control dots, so those
 * lines must still exist when Draw runs.
 */
#include <GL/glew.h>

#include "pattern/shapes/OutlineDrawArrays.h"

#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "pattern/curves/PointList.h"
#include "pattern/shapes/DisplayState2D.h"
#include "pattern/shapes/Shape2D.h"

namespace Sartorine {

void OutlineDrawArrays::Fill(const LineList& lines, const PointList& points,
                             const DisplayState2D& state)
{
    lineVertices_.clear();
    lineRuns_.clear();
    for (const Line* line : lines) {
        if (!line) continue;
        const int lineState = line->StrokeState(state.LineStyle);
        const auto first = uint32_t(lineVertices_.size());
        line->AppendStrokePairs(lineVertices_);
        const auto added = uint32_t(lineVertices_.size()) - first;
        const Line* dots = line->HasControlDots(state.LineStyle) ? line : nullptr;
        // A line without strokes still matters when it has dots: it passes on with an added count
        // of 0.
        if (added == 0 && !dots) continue;
        // A run that carries dots takes no further lines. Its dots are drawn right after its
        // strokes, so merging a later line into it would put that line's strokes beneath them.
        if (!lineRuns_.empty() && lineRuns_.back().state == lineState && !lineRuns_.back().dots)
            lineRuns_.back().count += added;
        else
            lineRuns_.push_back({first, added, lineState, nullptr});
        lineRuns_.back().dots = dots;
    }

    pointVertices_.clear();
    pointRuns_.clear();
    // The point arrays are emptied before this test, so switching the markers off also removes
    // those of the last Fill.
    if (!(state.PointStyle.flags & Shape2D::DrawPointsFlag)) return;
    for (const Point* p : points) {
        if (!p) continue;
        // 0 is plain, 1 selected, 2 highlighted and 3 both.
        const int pointState = (p->selected ? 1 : 0) + (p->highlighted ? 2 : 0);
        if (!pointRuns_.empty() && pointRuns_.back().state == pointState)
            ++pointRuns_.back().count;
        else
            pointRuns_.push_back({uint32_t(pointVertices_.size()), 1, pointState, nullptr});
        pointVertices_.push_back(p->position);
    }
}

void OutlineDrawArrays::Draw(const DisplayState2D& state) const
{
    if (lineRuns_.empty() && pointRuns_.empty()) return;
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    const DisplayStatePointLine& lineStyle = state.LineStyle;
    if (!lineVertices_.empty())
        glVertexPointer(2, GL_FLOAT, sizeof(Vector2), &lineVertices_[0].x);
    for (const Run& run : lineRuns_) {
        const Vector3& c = lineStyle.colours[run.state];
        glColor3f(c.x, c.y, c.z);
        glLineWidth(lineStyle.sizes[Line::StrokeWidthIndex(run.state)]);
        // The count is 0 for a run that exists only for its dots.
        if (run.count > 0) glDrawArrays(GL_LINES, GLint(run.first), GLsizei(run.count));
        if (run.dots) run.dots->DrawControlDotsGL(lineStyle);
    }
    const DisplayStatePointLine& pointStyle = state.PointStyle;
    if (!pointVertices_.empty()) {
        // The line runs are finished here, so the one vertex pointer can move on to the markers.
        glVertexPointer(2, GL_FLOAT, sizeof(Vector2), &pointVertices_[0].x);
        for (const Run& run : pointRuns_) {
            const Vector3& c = pointStyle.colours[run.state];
            glColor3f(c.x, c.y, c.z);
            glPointSize(pointStyle.sizes[run.state]);
            glDrawArrays(GL_POINTS, GLint(run.first), GLsizei(run.count));
        }
    }
    glPopClientAttrib();
    glPopAttrib();
}

} // namespace Sartorine
