// The sketch layer drawn over the 3D view: its shapes, the rubber band, the
// notes' frames, the clipboard under the mouse in paste mode, the shape being
// drawn and the drag's preview copies, in a camera 3000 units high; and the
// leaders kept between their note and their tip.
#include "editor/SketchEditor.h"

#include "core/Geometry2D.h"
#include "editor/Comment.h"
#include "pattern/curves/Point.h"

#include <GL/glew.h>

namespace Sartorine {

namespace {

// The first value is passed to each list's Draw below, and the two flag values tell how: the
// edited shapes and the preview copies share one, the clipboard has its own.
constexpr int kSketchDisplayCode = 7;
constexpr int kSketchEditFlags = 12;
constexpr int kSketchClipboardFlags = 4;
constexpr float kSketchNoteFrameGrey = 0.647f;
// Slack on both sides of 0..1, so that a crossing right at a corner or at an end of the segment is
// not lost to rounding.
constexpr float kSketchEdgeLow = -1e-5f;
constexpr float kSketchEdgeHigh = 1.00001f;

// Where the segment from the tip to the centre leaves the box of the four
// corners; false when it stays inside.
bool SketchBorderCrossing(const std::vector<Vector2>& corners, const Vector2& tip,
                          const Vector2& centre, Vector2& crossing)
{
    if (corners.size() != 4) return false;
    // The corners are joined in list order, the last one back to the first, and the first edge
    // that is hit wins. With corners (0,0), (4,0), (4,2), (0,2), tip (8,1) and centre (2,1), the
    // edge x = 4 gives s = 4/6 and the crossing (4,1).
    for (size_t k = 0; k < 4; ++k) {
        const Vector2& a = corners[k];
        const Vector2& b = corners[(k + 1) % 4];
        float s = 0.0f, u = 0.0f;
        if (!IntersectLines2D(tip, centre, a, b, s, u)) continue;
        if (s < kSketchEdgeLow || s > kSketchEdgeHigh || u < kSketchEdgeLow || u > kSketchEdgeHigh)
            continue;
        crossing = tip + (centre - tip) * s;
        return true;
    }
    return false;
}

// First point at the note's centre, second on its border, in the shape's
// own coordinates.
void SketchFitLeader(Shape2D& leader)
{
    Comment* note = leader.Comment;
    if (!note || leader.Points.size() < 2) return;
    // The note's centre and corners are in sketch coordinates, the leader's points in its own, so
    // the tip goes out through the world matrix and the results come back through the inverse.
    const Matrix3 toLocal = leader.GetInverseWorldMatrix();
    Point* last = leader.Points[leader.Points.size() - 1];
    const Vector2 tip = TransformPoint2D(leader.GetWorldMatrix(), last->position);
    const Vector2 first = TransformPoint2D(toLocal, note->worldCenter);
    Vector2 second = leader.Points[1]->position;
    Vector2 crossing;
    // With only two points the second one is the tip itself, and moving it to the border would
    // lose the place the leader points at.
    if (leader.Points.size() > 2 &&
        SketchBorderCrossing(note->worldCorners, tip, note->worldCenter, crossing))
        second = TransformPoint2D(toLocal, crossing);
    // Every frame fits every leader: the outline is rebuilt only when its
    // note or its tip moved.
    const auto same = [](const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; };
    if (same(first, leader.Points[0]->position) && same(second, leader.Points[1]->position)) return;
    leader.Points[0]->position = first;
    leader.Points[1]->position = second;
    leader.UpdateGeometry(false);
}

// Y grows upwards here, so the top left corner bounds y from above. A point on the border counts
// as inside.
bool SketchInsideBox(const Comment& note, const Vector2& p)
{
    return p.x >= note.worldTopLeft.x && p.x <= note.worldBottomRight.x &&
           p.y >= note.worldBottomRight.y && p.y <= note.worldTopLeft.y;
}

} // namespace

void Comment::DrawFrame()
{
    const CommentItemOps& ops = GetCommentItemOps();
    // A hook that returns false stops the frame here; with no hook, or one that returns true, the
    // grey frame below is drawn.
    if (ops.drawFrame && !ops.drawFrame(this)) return;
    if (worldCorners.size() != 4) return;
    glPushAttrib(GL_CURRENT_BIT | GL_POLYGON_BIT | GL_LINE_BIT);
    // Line mode turns the filled quad into its outline. It is covered by the saved polygon state,
    // so the caller's fill mode comes back.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(1.0f);
    glColor3f(kSketchNoteFrameGrey, kSketchNoteFrameGrey, kSketchNoteFrameGrey);
    glBegin(GL_QUADS);
    for (const Vector2& c : worldCorners) glVertex2f(c.x, c.y);
    glEnd();
    glPopAttrib();
}

void SketchEditor::UpdateLeaderLines()
{
    // The notes go first, because fitting a leader reads the centre and corners computed here; the
    // anchor flags follow once the leaders are in place.
    for (Comment* note : comments) {
        if (!note) continue;
        note->UpdateViewPosition();
        note->UpdateWorldCenter();
        // Emptied so that only this pass's corners remain: the code that uses them accepts exactly
        // four.
        note->worldCorners.clear();
        note->UpdateWorldCorners();
    }
    for (Shape2D* s : shapes)
        if (s && s->IsCommentLeader && s->Comment) SketchFitLeader(*s);
    for (Shape2D* s : previewShapes)
        if (s && s->IsCommentLeader && s->Comment) SketchFitLeader(*s);
    for (Comment* note : comments)
        if (note) note->UpdateAnchorFlags();

    // The rest serves the leader being drawn or dragged, and needs the current note's four
    // corners.
    if (!leaderDrawing || !currentComment || currentComment->worldCorners.size() != 4) return;
    Vector2 crossing;
    // MousePress starts a leader with two points, so index 1 is the one that slides along the
    // note's border while the mouse moves.
    if (SketchBorderCrossing(currentComment->worldCorners, currentPoint,
                             currentComment->worldCenter, crossing) &&
        drawnPoints.size() >= 2)
        drawnPoints[1] = crossing;
    for (Shape2D* s : previewShapes) {
        if (!s || s->Comment != currentComment || s->Points.empty()) continue;
        const Vector2 tip =
            TransformPoint2D(s->GetWorldMatrix(), s->Points[s->Points.size() - 1]->position);
        // A preview whose tip is over its own note is hidden; MouseRelease drops the drag in the
        // same case.
        s->Visible = !SketchInsideBox(*currentComment, tip);
    }
}

void SketchEditor::FitCamera(int width, int height)
{
    if (width <= 0 || height <= 0) return;
    // An unchanged size leaves early, so calling this on every draw costs next to nothing.
    if (camera.viewport[2] == width && camera.viewport[3] == height) return;
    camera.SetViewport(0, 0, width, height);
    // The height in sketch units is fixed and the width follows the window's shape: with a half
    // height of 1500, a 1600 by 800 window gets a half width of 3000.
    camera.halfWidth = float(width) * camera.halfHeight / float(height);
    // The notes keep their sketch place; their window place follows.
    for (Comment* note : comments)
        if (note) note->UpdateViewPosition();
}

void SketchEditor::DrawOverlay(int width, int height)
{
    if (width <= 0 || height <= 0) return;
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_POLYGON_BIT | GL_ENABLE_BIT |
                 GL_COLOR_BUFFER_BIT | GL_HINT_BIT | GL_VIEWPORT_BIT | GL_TRANSFORM_BIT);
    // Without the depth test the sketch covers the 3D view, and the order of the draws below
    // decides what lies on top.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);

    // Has to come before the projection is applied, since it sets the viewport and half width of
    // that camera.
    FitCamera(width, height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    camera.ApplyProjection(true);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMultMatrixf(camera.localMatrix.Data());

    // Done before any shape is drawn, so that the leaders appear where the notes are in this
    // frame.
    UpdateLeaderLines();
    const bool editing = toolMode == SketchToolPaste || toolMode == SketchToolEdit;
    shapes.Draw(kSketchDisplayCode, editing ? kSketchEditFlags : 0, toolMode);
    if (editing) DrawRubberBand();
    for (Comment* note : comments)
        if (note) note->DrawFrame();
    if (toolMode == SketchToolPaste && !clipboard.empty()) {
        const Vector2 centre = clipboard.GetBoundingBoxCentre();
        glPushMatrix();
        if (mirroredPaste) {
            // OpenGL applies the last call to a vertex first: centre to the origin, flip x, then
            // out to the centre plus the offset. With centre 10 and offset 5, x = 12 becomes 2, -2
            // and then 13. MouseRelease places the copies by the same steps.
            glTranslatef(centre.x + pasteOffset.x, centre.y + pasteOffset.y, 0.0f);
            glScalef(-1.0f, 1.0f, 1.0f);
            glTranslatef(-centre.x, -centre.y, 0.0f);
        } else {
            glTranslatef(pasteOffset.x, pasteOffset.y, 0.0f);
        }
        clipboard.Draw(kSketchDisplayCode, kSketchClipboardFlags, toolMode);
        glPopMatrix();
    } else if (toolMode == SketchToolPolyPen || toolMode == SketchToolFreePen) {
        DrawDrawingOverlay();
    }
    previewShapes.Draw(kSketchDisplayCode, kSketchEditFlags, toolMode);

    // The attribute stack does not hold matrices, so both are popped by hand; glPopAttrib then
    // restores the matrix mode too.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

} // namespace Sartorine
