// The pattern window's drawing: the GL state, the scene in its layers and
// the overlays of each tool mode, the avatar outline's display list, and the
// printed page.
#include "editor/PatternEditor.h"
#include "editor/PatternWindowStyle.h"

#include "avatar/Avatar.h"
#include "avatar/AvatarLookup.h"
#include "core/LengthUnit.h"
#include "core/Matrix3.h"
#include "core/StoreHooks.h"
#include "core/ViewControlSettings.h"
#include "core/frame/AvatarWindowAction.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/PatternWindowAction.h"
#include "core/frame/View3DBase.h"
#include "graphics/Material.h"
#include "graphics/Text.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PlacementOnFabricAction.h"
#include "pattern/seams/ParametricBasePolyline.h"
#include "scene/DrawContext.h"
#include "scene/Transformer3D.h"
#include "sewing/Basting.h"
#include "sewing/ButtonHead.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/Piping.h"
#include "sewing/SeamLinePair.h"

#include <GL/glew.h>

#include <QOpenGLContext>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Sartorine {

namespace {

using namespace PatternWindowStyle;

const float kBackgroundGrey = 0.78039217f;
constexpr float kPointSize = 4.0f;
constexpr float kAvatarGrey = 0.73333335f;
constexpr int kPlacementWorkMode = 3;
// Corners of the fitted transform box that move by more than this many view
// units re-centre the pivot.
constexpr float kBoxRefitUnits = 4.0f;
const Vector3 kBlack(0.0f, 0.0f, 0.0f);
const Vector3 kDartColour(0.2f, 0.2f, 0.55f);
const Vector3 kSelectedBasePolyline(1.0f, 1.0f, 0.0f);
const Vector3 kFreeSewingTarget(0.9411765f, 0.5882353f, 0.27450982f);
const Vector3 kAddPointHover(0.36862746f, 0.06666667f, 0.7411765f);
const Vector3 kCurvePointHover(0.7921569f, 0.27058825f, 0.011764706f);
// Seam sides that differ by less than an inch read as even.
constexpr float kSeamLengthTolerance = 25.4f;
const Vector3 kSeamLengthEven(0.039215688f, 0.08627451f, 0.74509805f);
const Vector3 kSeamLengthUneven(1.0f, 0.0f, 0.0f);
// The 10-point font of the window's texts.
constexpr int kWindowTextFont = 0;
const Vector3 kBasePolyline(0.49803922f, 0.45882353f, 0.7372549f);
const Vector3 kDistanceText(0.47058824f, 0.0f, 0.72156864f);

bool HasContext() { return QOpenGLContext::currentContext() != nullptr; }

// Both ends count as inside.
bool InRange(int mode, int low, int high) { return mode >= low && mode <= high; }
bool IsOneOf(int mode, std::initializer_list<int> modes)
{
    for (int m : modes)
        if (m == mode) return true;
    return false;
}

// The shading kind the patterns draw with in a tool mode.
int PatternShading(int mode)
{
    if (IsOneOf(mode, {5, 6, 9})) return 2;
    if (IsOneOf(mode, {10, 19})) return 5;
    if (mode == 11) return 4;
    return 0;
}

// A temporary shape drawn under its own matrix.
void DrawShapeOutline(Shape2D& shape, const Vector3& colour, int style, int mode, bool lengths)
{
    glPushMatrix();
    const Matrix3& m = shape.matrix;
    // Spreads the 3x3 matrix, stored column by column, over the 4x4 layout OpenGL expects: the
    // translation in m[6] and m[7] lands in elements 12 and 13, and z passes through unchanged.
    const GLfloat local[16] = {m[0], m[1], 0, 0, m[3], m[4], 0, 0, 0, 0, 1, 0, m[6], m[7], 0, 1};
    glMultMatrixf(local);
    shape.DrawOutline(colour, 1.0f, style, false, true, true, mode);
    glPopMatrix();
    // Runs after the pop, so the shape's matrix is no longer on the GL stack when the lengths are
    // drawn.
    if (lengths) shape.DrawLineLengthsGL();
}

// A side that counts for the seam length text: on a pattern, with its two
// lines, covering a stretch.
bool OnPatternAndValid(const SeamLine& side)
{
    return side.OwnerShape && side.OwnerShape->kind == KindPattern && side.IsValid();
}

} // namespace

void PatternEditor::SetupGLState()
{
    // GL calls need a current context. Without one the method only records that the state is still
    // to be set and returns; a later call with a context clears the mark.
    if (!HasContext()) {
        glStatePending = true;
        return;
    }
    glStatePending = false;
    glClearColor(kBackgroundGrey, kBackgroundGrey, kBackgroundGrey, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthRange(0.0, 1.0);
    glCullFace(GL_BACK);
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glPointSize(kPointSize);
    // With the depth test off, what is drawn later covers what was drawn before, so the order of
    // the steps in DrawScene decides what lies on top.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_POINT_SMOOTH);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
}

void PatternEditor::DrawBackground(int width, int height)
{
    // While a message box or a progress display holds the run flag down the
    // window keeps its last picture.
    if (!IsDrawingEnabled() || !HasContext()) return;
    // The whole attribute state is saved round the frame, so the settings made here do not leak to
    // other users of the context. Matrices are not attributes: the projection and modelview that
    // DrawScene loads stay changed after the pop.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    SetupGLState();
    DrawScene(width, height);
    glPopAttrib();
}

void PatternEditor::DrawScene(int width, int height)
{
    // 1.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Each way out of this method has to pop this set of attributes, and the matrix pushed below
    // as well, or the GL stacks grow with every frame.
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_POLYGON_BIT | GL_ENABLE_BIT);
    // 2.
    camera.SetViewport(0, 0, width, height);
    camera.projectionMode = ProjectionOrthoKeepWidth;
    // Keeps the horizontal extent and fits the vertical one to the window's proportions: 800 by
    // 600 pixels with a halfWidth of 400 gives a halfHeight of 300. The test avoids dividing by a
    // zero width, in which case the previous halfHeight stays. It has to happen before the
    // projection is applied.
    if (camera.viewport[2] > 0)
        camera.halfHeight =
            float(camera.viewport[3]) * camera.halfWidth / float(camera.viewport[2]);
    camera.ApplyProjection(true);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.localMatrix.Data());
    // Saves the plain camera matrix. The pop at step 19 brings it back for the length texts, names
    // and pivot drawn after it.
    glPushMatrix();
    // 3.
    Avatar* avatar = CurrentAvatar();
    // A list number of 0 means that none has been built; RebuildAvatarDisplayList makes it. The
    // avatar comes first so that the grid and the patterns lie over it.
    if (avatar && avatar->root && avatarList != 0) glCallList(avatarList);
    // 4. The placement tool draws the whole window in its work mode.
    if (Drawing().workMode == kPlacementWorkMode) {
        // The early return skips all later layers, so it undoes both pushes itself.
        if (placementAction) placementAction->Draw();
        glPopMatrix();
        glPopAttrib();
        return;
    }
    const int mode = toolMode;
    // 5.
    DrawGrid();
    // 6.
    if (InRange(mode, SetSubLayerMode, ClothLassoPinMode)) {
        // In these modes the action draws in place of the patterns' normal pass; the steps that
        // follow still run.
        if (action) action->Draw();
    } else {
        patterns.Draw2D(displayFlags, syncFlag, PatternShading(mode), camera);
    }
    // The base lines that belong to no pattern (a file read as lines), under
    // the switch that shows the patterns' own.
    if (displayFlags & ShowDummyShapesA) dummyShapes.DrawAll();
    // 7.
    if (show2DSeamLines) seamLinePairs.Draw2D(0, showSeamLineLengths, false, camera);
    // 8.
    if (displayFlags & ShowPickedPoint)
        for (Pattern* p : patterns)
            if (p) p->DrawPickedFace();
    // 9.
    const bool boxActive = IsTransformBoxActive();
    // Kept for the whole frame, because the box is drawn here and its pivot only at step 23, after
    // the matrix pop.
    if (boxActive) {
        // A member serves as the buffer, so its storage is reused from frame to frame instead of
        // being allocated again. It must be emptied first, since it still holds the shapes of the
        // last frame.
        std::vector<Shape2D*>& editable = boxDrawScratch;
        editable.clear();
        GetEditablePatterns(editable);
        // The old corners have to be copied before FitShapes, which refits the box, or there would
        // be nothing to compare with.
        const Vector2 oldMin = transformBox.Min, oldMax = transformBox.Max;
        transformBox.FitShapes(editable);
        // The limit follows the zoom: with a half pixel size of 0.5 a corner must move by more
        // than 2 units of pattern space to count.
        const float limit = kBoxRefitUnits * camera.GetHalfPixelSize();
        const bool moved = (transformBox.Min - oldMin).Length() > limit ||
                           (transformBox.Max - oldMax).Length() > limit;
        // Drawing changes editor state here. The request to re-centre is used up by the first
        // refit that moves a corner far enough; a smaller move leaves it standing for a later
        // frame. Without a request the pivot stays where it is, however far the box moves.
        if (moved && recentrePivot) {
            pivot = dragPivot = transformBox.Centre();
            recentrePivot = customPivot = false;
        }
        transformBox.Pivot = pivot;
        transformBox.DrawGL(camera, kBlack, 1.0f);
    }
    // 10.
    for (Basting* basting : bastings)
        if (basting) basting->Draw2D();
    // 11.
    for (ParametricBasePolyline* polyline : basePolylines)
        if (polyline) {
            const bool selected = polyline->IsSelected();
            polyline->Draw2D(selected ? kSelectedBasePolyline : kBasePolyline, selected ? 3.0f : 2.0f);
        }
    // 12.
    const bool drawingMode = InRange(mode, 0, 4) || InRange(mode, 14, 16);
    previewPatterns.Draw2D(drawingMode ? 12 : 4, false, IsOneOf(mode, {10, 19}) ? 5 : 0, camera);
    // 13.
    DrawOuterLineStitches();
    // 14. to 16.
    const bool sewingMode = IsOneOf(mode, {5, 6, 9});
    // The stitches of the seams come first, then the thick lines of the patterns and their inner
    // shapes, then those of the seams themselves, which therefore end up on top of the three.
    for (SeamLinePair* pair : seamLinePairs)
        if (pair)
            for (SeamLineStitchShape2DPair* stitch : pair->stitchPairs)
                if (stitch) stitch->Draw2D(true, showStitchLines, false);
    for (Pattern* p : patterns) {
        if (!p) continue;
        // A pattern's lock holds back only its own thick lines. Its inner shapes are tested by
        // their own flag, so an unlocked one inside a locked pattern is still drawn.
        if (!p->Locked) p->ThickLines.Draw(showStitchLines, sewingMode ? false : showStitchLines);
        for (Shape2D* inner : p->innerShapes)
            if (inner && !inner->Locked)
                inner->ThickLines.Draw(showStitchLines, sewingMode ? false : showStitchLines);
    }
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair) continue;
        // The qualified name selects the Draw of ThickParametricLine, whatever SeamLine declares
        // or overrides under that name.
        pair->firstLine.ThickParametricLine::Draw(show2DSeamLines, show2DSeamLines);
        pair->secondLine.ThickParametricLine::Draw(show2DSeamLines, show2DSeamLines);
    }
    // 17.
    if (IsOneOf(mode, {7, 9, 11, 19, 37, 41})) DrawRubberBand();
    // 18.
    DrawToolOverlay(mode);
    // 19.
    glPopMatrix();
    // 20.
    if (showLineLengths && mode != SetSubLayerMode)
        for (Pattern* p : patterns)
            if (p) p->DrawLineLengthsGL();
    // 21.
    if (showPatternNames)
        for (Pattern* p : patterns)
            if (p) p->DrawNameGL();
    // 22.
    DrawDraggedPointDistances();
    // 23.
    if (boxActive) transformBox.DrawPivotGL(&camera, kBlack, 1.0f);
    // 24.
    if (PipingToolActive())
        for (Piping* piping : pipings)
            if (piping) piping->Draw2D();
    // 25.
    glPopAttrib();
    // This pass comes after the attributes are restored, so it does not inherit colours or line
    // widths left by the steps above. The cast yields null for a null entry as well as for other
    // kinds of pattern, so one test covers both.
    for (Pattern* p : patterns)
        if (auto* button = dynamic_cast<ButtonHead*>(p)) button->Draw2D();
}

void PatternEditor::DrawOuterLineStitches()
{
    // The picked stitches last, so that they lie on top.
    auto each = [this](bool picked, auto&& draw) {
        for (Pattern* p : patterns) {
            if (!p) continue;
            // Unpicked stitches are left out on a locked shape, but picked ones are drawn even
            // there. The same rule holds for each inner shape by its own lock, independent of the
            // pattern round it.
            if (picked || !p->Locked) draw(*p, picked);
            for (Shape2D* inner : p->innerShapes)
                if (inner && (picked || !inner->Locked)) draw(*inner, picked);
        }
    };
    auto draw = [this](Shape2D& shape, bool picked) {
        for (OuterLineStitchShape2D* stitch : shape.OuterLineStitches)
            if (stitch && (stitch->SelectedPart != 0) == picked) stitch->Draw2D(showStitchLines);
    };
    each(false, draw);
    each(true, draw);
}

bool PatternEditor::PipingToolActive() const
{
    View3DBase* view = mainFrame ? mainFrame->GetView3D() : nullptr;
    // A missing main frame, view or action simply means that the piping overlay is off.
    return view && view->currentAction && view->currentAction->ShowsPipingsIn2D();
}

void PatternEditor::DrawToolOverlay(int mode)
{
    const bool shiftHeld = (HeldKeyState & ViewKeyShift) != 0;
    switch (mode) {
    case 0:
    case 3:
    case 22: DrawDrawingOverlay(); break;
    case 1:
    case 4:
    case 13:
        // A single point makes no line, so nothing appears until there are two. The outline is a
        // temporary built from the points again on each frame, so changing drawnPoints is enough
        // to change the preview.
        if (drawnPoints.size() >= 2) {
            Shape2D outline;
            outline.InitFromPointsStraight(drawnPoints, nullptr, true, false, true);
            DrawShapeOutline(outline, mode == 1 ? kPatternPreviewColour : kInnerShapePreviewColour,
                             0, mode, shiftHeld);
        }
        break;
    case 2:
        if (!drawnPoints.empty()) {
            glPushAttrib(GL_CURRENT_BIT);
            glColor3f(kDartColour.x, kDartColour.y, kDartColour.z);
            glBegin(GL_LINE_STRIP);
            for (const Vector2& p : drawnPoints) glVertex2f(p.x, p.y);
            // Repeating the first point closes the strip; four stored corners give four sides.
            glVertex2f(drawnPoints[0].x, drawnPoints[0].y);
            glEnd();
            glPopAttrib();
        }
        break;
    case 5:
    case 6: {
        if (mode == 6) DrawFreeSewingTarget();
        const int state = shiftHeld ? 2 : 1;
        for (SeamLinePair* pair : pendingSeamLinePairs)
            if (pair && pair->GetShow()) pair->Draw(0, state, false, camera);
        SeamLinePair* first = pendingSeamLinePairs.empty() ? nullptr : pendingSeamLinePairs[0];
        if (!first) break;
        // The length text waits for a usable side: in mode 5 the first side must lie on a pattern
        // and be valid, in mode 6 the second side must be valid, wherever it lies.
        const bool shown = mode == 5 ? OnPatternAndValid(first->firstLine) : first->secondLine.IsValid();
        if (shown) {
            DrawSeamLengthText(SumPendingSeamLengths(true), SumPendingSeamLengths(false));
        }
        break;
    }
    case EditSewingMode: {
        // The working line counts only after exactly one click and while it is valid. Otherwise
        // EditedSeamLengths falls back to the highlighted pair.
        const bool working = sewingClicks == 1 && workingSeamLine.IsValid(false);
        if (working) workingSeamLine.Draw2D(1, true, true, camera);
        float first = 0.0f, second = 0.0f;
        if (EditedSeamLengths(working, first, second)) DrawSeamLengthText(first, second);
        break;
    }
    case 7:
    case 14:
    case 19:
        // A picked shape shows its guide lines. The hover mark appears only in mode 14 and only
        // while nothing is picked.
        if (pickedShape) {
            DrawGuideLines(guideLines);
        } else if (mode == 14 && hoveredShape && hoveredShape->HoveredLine &&
                   !hoveredShape->HoveredLine->controlPointMarked) {
            // Over its control point the line is not the target.
            hoveredShape->DrawHoveredLine(kCurvePointHover);
        }
        break;
    case 8: {
        // The picked shape takes precedence, but only while one of its own lines is hovered;
        // failing that, the shape under the pointer is used.
        Shape2D* shape = pickedShape && pickedShape->HoveredLine ? pickedShape : hoveredShape;
        if (shape) shape->DrawHoveredLine(kAddPointHover);
        break;
    }
    case 15:
    case 16:
        if (!drawnPoints.empty()) {
            // The press point is the centre and the pointer lies on the rim: pressing at (0, 0)
            // and moving to (3, 4) gives a radius of 5. A zero radius has no outline and ends the
            // case.
            const float radius = (currentPoint - pressPoint).Length();
            if (radius <= 0.0f) break;
            // Both buffers are members and still hold the circle of the last frame, so they are
            // emptied together before they are filled.
            circlePoints.clear();
            circleKinds.clear();
            BuildCirclePoints(pressPoint, radius, circlePoints, circleKinds);
            Shape2D outline;
            outline.InitFromPoints(circlePoints, circleKinds, nullptr, true, false, true);
            DrawShapeOutline(outline, mode == 15 ? kPatternPreviewColour : kInnerShapePreviewColour,
                             kPreviewOutlineStyle, mode, false);
        }
        break;
    case PasteMode: DrawPastePreview(); break;
    case EditTextureMode:
    case EditGrainLineMode: {
        // The cast gives null when there is no pattern for the selection or when it is not a
        // fabric shape, and no gizmo is drawn then.
        auto* shape = dynamic_cast<FabricShape2D*>(GetPatternOfSelection());
        if (!shape) break;
        // Only the texture mode asks for a fabric whose front material has a texture of type 0.
        // The grain line mode shows the gizmos without one.
        if (mode == EditTextureMode) {
            Fabric* fabric = shape->GetFabric();
            Material* front = fabric ? fabric->GetMaterial(0) : nullptr;
            if (!front || !front->FindTextureByType(0)) break;
        }
        textureGizmo.Draw(false);
        referenceGizmo.Draw(true);
        break;
    }
    default: break;
    }
}

void PatternEditor::DrawFreeSewingTarget()
{
    if (pendingSeamLinePairs.empty()) return;
    SeamLinePair* last = pendingSeamLinePairs[pendingSeamLinePairs.size() - 1];
    if (!last) return;
    // Before the first click the target belongs to the first side of the newest pending pair,
    // afterwards to its second side.
    SeamLine& side = sewingClicks == 0 ? last->firstLine : last->secondLine;
    Shape2D* shape = side.OwnerShape;
    if (!shape) return;
    // An inner shape draws inside its pattern's matrix.
    auto* host = shape->kind == KindPattern ? nullptr : dynamic_cast<Shape2D*>(shape->parent);
    glPushMatrix();
    if (host) {
        const Matrix3& m = host->matrix;
        const GLfloat local[16] = {m[0], m[1], 0, 0, m[3], m[4], 0, 0, 0, 0, 1, 0, m[6], m[7], 0, 1};
        glMultMatrixf(local);
    }
    shape->Draw(8, 0, kFreeSewingTarget);
    glPopMatrix();

    // Where the current side reaches the length still to match.
    if (drawnPoints.size() % 2 == 0 || sewingClicks == 0) return;
    float remaining = 0.0f;
    // Adds up the first sides and takes off the second sides already laid. The second side of the
    // last pair is not taken off, as it is the one being matched. With first sides of 100 and 50
    // and an earlier second side of 80, 100 - 80 + 50 leaves 70, and the mark sits 70 along the
    // current side.
    for (size_t i = 0; i < pendingSeamLinePairs.size(); ++i) {
        const SeamLinePair* pair = pendingSeamLinePairs[i];
        if (!pair) continue;
        if (OnPatternAndValid(pair->firstLine)) remaining += pair->firstLine.GetLength();
        if (i + 1 < pendingSeamLinePairs.size()) remaining -= pair->secondLine.GetLength();
    }
    // Nothing is left to match, so there is no place to mark.
    if (remaining <= 0.0f) return;
    Line* line = nullptr;
    float t = 0.0f;
    if (!side.FindLineAtDistance(remaining, line, t) || !line) return;
    // The host's matrix has been popped by now, so the point goes through the shape's full world
    // matrix instead.
    const Vector2 p = TransformPoint2D(shape->GetWorldMatrix(), line->GetPointAt(t));
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT);
    glPointSize(5.0f);
    glColor3f(kSeamLengthEven.x, kSeamLengthEven.y, kSeamLengthEven.z);
    glBegin(GL_POINTS);
    glVertex2f(p.x, p.y);
    glEnd();
    glPopAttrib();
}

// The first pair that fits decides and the rest are not looked at. When none fits, the result is
// false and both lengths are left untouched, so a caller should use them only on true.
bool PatternEditor::EditedSeamLengths(bool working, float& first, float& second) const
{
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair) continue;
        if (!working) {
            // The pair under the pointer.
            if (!pair->highlighted) continue;
            first = pair->firstLine.GetLength();
            second = pair->secondLine.GetLength();
            return true;
        }
        if (!pair->IsSelected()) continue;
        // The working copy stands in for the side being dragged.
        const float edited = workingSeamLine.GetLength();
        // The picked side is recognised by its address. Whenever it is not the first line, the
        // second is taken as the edited one.
        const bool firstEdited = seamLinePairs.pickedLine == &pair->firstLine;
        first = firstEdited ? edited : pair->firstLine.GetLength();
        second = firstEdited ? pair->secondLine.GetLength() : edited;
        return true;
    }
    return false;
}

// Takes both lengths in millimetres and converts only for the text. The difference keeps its sign,
// so a shorter first side shows a negative number. Sides of 120 and 100 differ by 20, which is
// below the tolerance and gets the even colour.
void PatternEditor::DrawSeamLengthText(float first, float second)
{
    Text& font = SharedTextFonts()[kWindowTextFont];
    if (font.HasError()) return;
    const int unit = Drawing().displayUnit;
    auto shown = [unit](float mm) { return double(ConvertLengthUnit(mm, 4, unit)); };
    char text[96];
    std::snprintf(text, sizeof text, "%.2f (%.2f / %.2f)", shown(first - second), shown(first),
                  shown(second));
    // By the difference as the text shows it, to the hundredth.
    const bool even = std::round(std::fabs(first - second) * 100.0f) < kSeamLengthTolerance * 100.0f;
    const Vector3& c = even ? kSeamLengthEven : kSeamLengthUneven;
    // The offset grows with the size of a pixel in pattern space, so the text keeps the same
    // distance from the pointer on screen at any zoom, to the right of it and below.
    const float unitSize = camera.GetHalfPixelSize();
    const float at[2] = {currentPoint.x + 40.0f * unitSize, currentPoint.y - 90.0f * unitSize};
    glPushAttrib(GL_CURRENT_BIT);
    glColor3f(c.x, c.y, c.z);
    font.DrawAt2D(at, text);
    glPopAttrib();
}

void PatternEditor::DrawDraggedPointDistances()
{
    // The sign is tested before the cast to size_t, since a negative index would turn into a huge
    // one.
    if (!CanTransformSelection() || pickedPreviewIndex < 0 ||
        size_t(pickedPreviewIndex) >= previewShapes.size())
        return;
    Shape2D* copy = previewShapes[size_t(pickedPreviewIndex)];
    Shape2D* live = pickedShape;
    if (!copy || !live) return;
    for (Pattern* p : previewPatterns)
        if (p) p->DrawLineLengthsGL();
    // The point marks are read as the points draw: nothing to refresh.
    const Matrix3 liveWorld = live->GetWorldMatrix();
    const Matrix3 copyWorld = copy->GetWorldMatrix();
    // Points are matched by index, and the shorter list sets the limit, so neither is read past
    // its end.
    const size_t count = std::min(live->Points.size(), copy->Points.size());
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(kStippleFactor, kStipplePattern);
    glColor3f(kGuideColour.x, kGuideColour.y, kGuideColour.z);
    glBegin(GL_LINES);
    for (size_t i = 0; i < count; ++i) {
        // Only selected points get a line, and the loop for the texts repeats this test so that
        // each line has its number.
        if (!live->Points[i] || !copy->Points[i] || !live->Points[i]->selected) continue;
        const Vector2 a = TransformPoint2D(liveWorld, live->Points[i]->position);
        const Vector2 b = TransformPoint2D(copyWorld, copy->Points[i]->position);
        glVertex2f(a.x, a.y);
        glVertex2f(b.x, b.y);
    }
    glEnd();
    glPopAttrib();

    Text& font = SharedTextFonts()[kWindowTextFont];
    if (font.HasError()) return;
    glPushAttrib(GL_CURRENT_BIT);
    glColor3f(kDistanceText.x, kDistanceText.y, kDistanceText.z);
    char text[48];
    // A second loop is needed because text cannot be drawn between glBegin and glEnd; by now the
    // stipple is off again too. The number sits at the middle of its line: from (0, 0) to (30, 40)
    // it stands at (15, 20) and shows a length of 50, as FormatLineLength writes it.
    for (size_t i = 0; i < count; ++i) {
        if (!live->Points[i] || !copy->Points[i] || !live->Points[i]->selected) continue;
        const Vector2 a = TransformPoint2D(liveWorld, live->Points[i]->position);
        const Vector2 b = TransformPoint2D(copyWorld, copy->Points[i]->position);
        const float at[2] = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
        font.DrawAt2D(at, Shape2D::FormatLineLength((b - a).Length(), text, sizeof text));
    }
    glPopAttrib();
}

void PatternEditor::DrawPastePreview()
{
    DrawGuideLines(guideLines);
    const bool mirrored = mirroredPaste || symmetricPaste;
    if (!copiedPatterns.empty() || !copiedShapes.empty()) {
        glPushMatrix();
        if (mirrored) {
            // Mirrored in x about the centre of the copies' boxes.
            Vector2 centre;
            PasteAnchor(centre);
            // GL applies these in reverse order: move the centre to the origin, flip x, then move
            // to the centre plus the offset. With a centre x of 100 and an offset of 30, a point
            // at x 110 goes to 10, then -10, then 120. In y only the offset remains.
            glTranslatef(centre.x + pasteOffset.x, centre.y + pasteOffset.y, 0.0f);
            glScalef(-1.0f, 1.0f, 1.0f);
            glTranslatef(-centre.x, -centre.y, 0.0f);
        } else {
            glTranslatef(pasteOffset.x, pasteOffset.y, 0.0f);
        }
        // Copied patterns take precedence over copied shapes; only one of the two is drawn.
        if (!copiedPatterns.empty())
            copiedPatterns.Draw2D(4, false, 1, camera);
        else
            copiedShapes.Draw(1, 4);
        glPopMatrix();
        return;
    }
    // Print textures are shown only when no patterns or shapes were copied, and they follow the
    // offset without mirroring.
    if (copiedPrintTextures.empty()) return;
    glPushMatrix();
    glTranslatef(pasteOffset.x, pasteOffset.y, 0.0f);
    for (PrintTexture* t : copiedPrintTextures)
        if (t) t->Draw(4, 0, kBlack);
    glPopMatrix();
}

// Records the avatar's drawing in a list that DrawScene replays. The list is a snapshot, so a
// change to the avatar's shape shows in the window only after another call. Without an avatar or a
// context the old list is kept, but a redraw is still requested.
void PatternEditor::RebuildAvatarDisplayList()
{
    Avatar* avatar = CurrentAvatar();
    if (avatar && avatar->root && HasContext()) {
        const bool xray = avatar->IsXRay();
        // X-ray is switched off while the list is recorded, so the outline is compiled from the
        // avatar's normal drawing, and switched back on afterwards if it was on.
        if (xray) avatar->SetXRay(false);
        if (avatarList != 0) glDeleteLists(avatarList, 1);
        avatarList = glGenLists(1);
        // glGenLists returns 0 when it fails; DrawScene then leaves the avatar out.
        if (avatarList != 0) {
            glNewList(avatarList, GL_COMPILE);
            glColor3f(kAvatarGrey, kAvatarGrey, kAvatarGrey);
            avatar->root->Draw(0, nullptr);
            glEndList();
        }
        if (xray) avatar->SetXRay(true);
    }
    RequestView2DRedraw();
}

void PatternEditor::PaintForPrint(QPainter* painter, int width, int height)
{
    if (!painter || width <= 0 || height <= 0) return;
    // 1. The page shows the view's width of pattern space.
    camera.SetViewport(0, 0, width, height);
    camera.projectionMode = ProjectionOrthoKeepWidth;
    // Same fit as in DrawScene: a page of 2000 by 1000 with a halfWidth of 500 gives a halfHeight
    // of 250. This writes to the editor's own camera, and the next DrawScene sets the viewport and
    // height for the window again.
    camera.halfHeight = float(height) * camera.halfWidth / float(width);
    camera.ApplyProjection(true);
    // 2. y up.
    const float hw = camera.halfWidth, hh = camera.halfHeight;
    // The window starts at the top edge, hh, and has a negative height, which turns the painter's
    // downward y axis up to match pattern space.
    painter->setWindow(int(-hw), int(hh), int(2.0f * hw), int(-2.0f * hh));
    // Only the shift of the camera matrix is carried over; the scale of the page comes from
    // halfWidth.
    painter->translate(camera.localMatrix[12], camera.localMatrix[13]);
    // 3.
    painter->setPen(
        QPen(QBrush(Qt::black, Qt::SolidPattern), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // 4.
    const int kind = IsOneOf(toolMode, {9, 11, 37}) ? 2 : 0;
    patterns.Print(painter, (displayFlags & ShowPatternTexture) != 0,
                   (displayFlags & ShowMesh) != 0, syncFlag, kind);
}

void PatternEditor::DrawPatternsForPicking()
{
    GLuint index = 0;
    for (Pattern* p : patterns) {
        // The name goes up for null entries too, so a hit's name is the pattern's index in the
        // list. glLoadName replaces the top of the name stack, so the caller must be in selection
        // mode with a name already pushed.
        glLoadName(index++);
        if (p) p->DrawForSelection(0);
    }
}

void PatternEditor::DrawPickedPatternVertices()
{
    for (Pattern* p : patterns) {
        // The vertex index is checked against the mesh on every draw, with the negative case ruled
        // out before the cast, so an index beyond the current positions is skipped.
        if (!p || !p->hoverFlag || p->hoveredVertex < 0 ||
            size_t(p->hoveredVertex) >= p->Mesh2D::positions.size())
            continue;
        const Vector2& at = p->Mesh2D::positions[size_t(p->hoveredVertex)];
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT);
        glDisable(GL_LIGHTING);
        glColor3f(1.0f, 0.0f, 0.0f);
        glPointSize(10.0f);
        glBegin(GL_POINTS);
        // The position is used as the mesh stores it, with no matrix set here, so the mark lands
        // under whatever modelview matrix the caller has loaded.
        glVertex2f(at.x, at.y);
        glEnd();
        glPopAttrib();
    }
}

} // namespace Sartorine
