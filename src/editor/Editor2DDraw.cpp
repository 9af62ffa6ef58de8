// The editor's GL drawing: the grid list, the rubber band and the overlay of
// the shape being drawn.
#include "editor/Editor2D.h"
#include "editor/PatternWindowStyle.h"

#include <GL/glew.h>

#include <cmath>

namespace Sartorine {

namespace {

using namespace PatternWindowStyle;

constexpr float kOverlayMergeDistance = 0.55f; // mm between the mouse and the last drawn point
constexpr float kOverlayPointSize = 6.0f;      // pixels
constexpr int kPatternDrawTool = 0;
constexpr int kSketchPolygonTool = 23;
constexpr float kLeaderGrey = 0.64705884f;
constexpr float kRubberBandGrey = 0.05f;

} // namespace

void Editor2D::DeleteGridList() { glDeleteLists(gridList, 1); }

// Rebuilds the display list from the current snap state and major spacing. The old list is freed
// first. If no new list can be had, gridList stays 0, so DrawGrid draws nothing and tries again on
// its next run.
void Editor2D::CompileGridList()
{
    if (gridList != 0) glDeleteLists(gridList, 1);
    gridList = glGenLists(1);
    if (gridList == 0) return;
    gridListStale = false;
    glNewList(gridList, GL_COMPILE);
    // The push and pop are compiled into the list itself, so every later glCallList gives the
    // caller back its colour, line width and smoothing.
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_POLYGON_BIT | GL_ENABLE_BIT);
    glDisable(GL_LINE_SMOOTH);
    // The grey and the spacing are fixed in the list at compile time. A change to either shows
    // only once gridListStale is set and DrawGrid compiles again.
    const float grey = snapToGrid ? kSnappedGridGrey : kGridGrey;
    glColor3f(grey, grey, grey);
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    // Integer steps, so that the last line lands on the extent exactly.
    const int steps = static_cast<int>(std::floor(2.0f * kGridExtent / majorGridSpacing + 1e-3f));
    // The 1e-3 in steps saves the last line when rounding leaves the quotient just under a whole
    // number. With an extent of 100 and a spacing of 10, steps would be 20 and i would run from 0
    // to 20, giving 21 lines from -100 to 100.
    for (int i = 0; i <= steps; ++i) {
        const float d = -kGridExtent + static_cast<float>(i) * majorGridSpacing;
        glVertex2f(d, -kGridExtent);
        glVertex2f(d, kGridExtent);
    }
    for (int i = 0; i <= steps; ++i) {
        const float d = -kGridExtent + static_cast<float>(i) * majorGridSpacing;
        glVertex2f(-kGridExtent, d);
        glVertex2f(kGridExtent, d);
    }
    glColor3f(kAxisGrey, kAxisGrey, kAxisGrey);
    glVertex2f(-kGridExtent, 0.0f);
    glVertex2f(kGridExtent, 0.0f);
    glVertex2f(0.0f, -kGridExtent);
    glVertex2f(0.0f, kGridExtent);
    glEnd();
    glPopAttrib();
    glEndList();
}

// Display lists belong to a GL context, so nothing is compiled or called without a current one.
// Compiling waits until the grid is really drawn.
void Editor2D::DrawGrid()
{
    if (!gridShown || !HasCurrentGLContext()) return;
    if (gridListStale || gridList == 0) CompileGridList();
    if (gridList != 0 && !gridListStale) glCallList(gridList);
}

// The start and end corners may lie in any order, since the loop only joins the four combinations
// of their coordinates.
void Editor2D::DrawRubberBand() const
{
    if (!rubberBand) return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glLineWidth(1.0f);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(kStippleFactor, kStipplePattern);
    glDisable(GL_LINE_SMOOTH);
    glColor3f(kRubberBandGrey, kRubberBandGrey, kRubberBandGrey);
    glBegin(GL_LINE_LOOP);
    glVertex2f(rubberBandStart.x, rubberBandStart.y);
    glVertex2f(rubberBandEnd.x, rubberBandStart.y);
    glVertex2f(rubberBandEnd.x, rubberBandEnd.y);
    glVertex2f(rubberBandStart.x, rubberBandEnd.y);
    glEnd();
    glPopAttrib();
}

// Each two consecutive points make one separate segment, so the lists must be filled in pairs, as
// ConstrainToGuides and ConstrainToPickedLines do.
void Editor2D::DrawGuideLines(const std::vector<Vector2>& lines)
{
    if (lines.empty()) return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(kStippleFactor, kStipplePattern);
    glColor3f(kGuideColour.x, kGuideColour.y, kGuideColour.z);
    glBegin(GL_LINES);
    for (const Vector2& p : lines) glVertex2f(p.x, p.y);
    glEnd();
    glPopAttrib();
}

// The guide lines are drawn before the test for drawn points, because moving a selection with
// Shift or Ctrl held sets them while no shape is being drawn.
void Editor2D::DrawDrawingOverlay()
{
    DrawGuideLines(guideLines);
    if (drawnPoints.empty()) return;

    const SketchSession session = ReadSketchSession();
    const float sketchGrey = session.leaderDrawing ? kLeaderGrey : 0.0f;
    // With a single point and the mouse still within 0.55 mm of it there is no segment to show, so
    // a dot stands in for the outline. The pattern tool's colour takes precedence over that of
    // sketch mode.
    if (drawnPoints.size() == 1 &&
        (currentPoint - drawnPoints.back()).Length() <= kOverlayMergeDistance) {
        Vector3 colour = kInnerShapePreviewColour;
        if (toolMode == kPatternDrawTool)
            colour = kPatternPreviewColour;
        else if (session.sketchMode)
            colour = Vector3(sketchGrey, sketchGrey, sketchGrey);
        glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT);
        glPointSize(kOverlayPointSize);
        glColor3f(colour.x, colour.y, colour.z);
        glBegin(GL_POINTS);
        glVertex2f(drawnPoints[0].x, drawnPoints[0].y);
        glEnd();
        glPopAttrib();
        return;
    }

    // The mouse position is added to copies, so the drawing itself stays as clicked. The kinds are
    // padded with 0 because each point needs one at the same index.
    std::vector<Vector2> points = drawnPoints;
    std::vector<int> kinds = drawnPointKinds;
    kinds.resize(points.size(), 0);
    // With the mouse 2 mm from the last point, it becomes a further plain point. At 0.3 mm nothing
    // is added, and the last point's copy is shown as plain.
    if ((currentPoint - points.back()).Length() > kOverlayMergeDistance) {
        points.push_back(currentPoint);
        kinds.push_back(0);
    } else {
        kinds.back() = 0;
    }

    Shape2D outline;
    outline.InitFromPoints(points, kinds, nullptr, false, false, false);
    glPushMatrix();
    const Matrix3& m = outline.matrix;
    // Spreads the 3x3 matrix over a column-major 4x4 one: m[6] and m[7] land in the translation
    // slots 12 and 13, and z is left unchanged.
    const GLfloat local[16] = {m[0], m[1], 0, 0, m[3], m[4], 0, 0, 0, 0, 1, 0, m[6], m[7], 0, 1};
    glMultMatrixf(local);
    if (toolMode == kPatternDrawTool) {
        outline.DrawOutline(kPatternPreviewColour, 1.0f, kPreviewOutlineStyle, false, true, true,
                            toolMode);
    } else if (toolMode == kSketchPolygonTool) {
        glPushAttrib(GL_CURRENT_BIT);
        outline.DrawSketchStroke(Vector3(0.0f, 0.0f, 0.0f), 1.0f, 0, toolMode);
        glPopAttrib();
    } else if (session.sketchMode) {
        outline.DrawSketchStroke(Vector3(sketchGrey, sketchGrey, sketchGrey), 1.0f,
                                 kPreviewOutlineStyle, toolMode);
    } else {
        outline.DrawOutline(kInnerShapePreviewColour, 1.0f, kPreviewOutlineStyle, false, true, true,
                            toolMode);
    }
    glPopMatrix();

    // Marks the end of the preview: the mouse, or the last drawn point when the two were merged.
    // It comes after glPopMatrix because points are not in the outline's local coordinates.
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT);
    glPointSize(kOverlayPointSize);
    glColor3f(1.0f, 1.0f, 0.0f);
    glBegin(GL_POINTS);
    glVertex2f(points.back().x, points.back().y);
    glEnd();
    glPopAttrib();
}

} // namespace Sartorine
