// The input steps both 2D editors share: navigation at press, move and
// release, the grid and guide constraints, the polygon clicks, the arrow-key
// nudge and the transform preview of the selection's copies. Lengths in mm;
// single-precision floats throughout, as the results are defined.
#include "editor/Editor2D.h"

#include "core/Failure.h"
#include "core/SelectionSnapshot.h"
#include "core/ViewControlSettings.h"
#include "editor/EditorRecords.h"
#include "editor/GarmentStore.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "scene/DrawContext.h"

#include <QObject>

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

constexpr int kKeyLeft = 0x01000012;
constexpr int kKeyUp = 0x01000013;
constexpr int kKeyRight = 0x01000014;
constexpr int kKeyDown = 0x01000015;
constexpr int kKeyShift = 0x01000020;
constexpr int kKeyControl = 0x01000021;

constexpr int kShapePickKind = 5;
constexpr int kDrawnPointPickKind = 20;
constexpr float kMinimumPickTolerance = 0.1f;
constexpr int kSketchWorkMode = 2;
constexpr int kCurvePointKind = 2;
constexpr float kHalfSqrt2 = 0.70710677f;

// The modes that place polygon points. Grid snapping at press and move, the Shift constraint and
// the Ctrl curve key all depend on this one list.
bool IsDrawingClickMode(int mode) { return mode == 0 || mode == 3 || mode == 22; }
bool IsSewingPickMode(int mode) { return mode == 5 || mode == 6 || mode == 9; }
// ApplyDragTransform spells out the same mapping for its move mode, so a change here has to be
// made there too.
int LinePickKind(int mode) { return mode == 14 ? 2 : (mode == 10 ? 1 : 0); }

// The bindings; none is pressed while the store has none loaded.
const ViewControlSettings* Bindings()
{
    GarmentStore* store = DocumentStore();
    return store ? store->ViewControl() : nullptr;
}
bool ContextPressed(const ViewControlSettings* b)
{
    return b && IsInputBindingPressed(b->popupMenuKey1 | b->popupMenuKey2, b->popupMenuMouse);
}
bool PanPressed(const ViewControlSettings* b) { return b && b->IsPanningBindingPressed(); }
bool ZoomPressed(const ViewControlSettings* b)
{
    return b && IsInputBindingPressed(b->zoomKey1 | b->zoomKey2, b->zoomMouse);
}
bool AnySelected()
{
    GarmentStore* store = DocumentStore();
    return store && store->HasSelectedElements();
}

// Rounds to the nearest multiple, with halves going away from zero on both sides. At a spacing of
// 10, 14 gives trunc(1.9) = 1 and so 10, 15 gives 20 and -15 gives -20. The spacing must not be
// zero.
float RoundToGrid(float value, float spacing)
{
    const float half = spacing / 2.0f;
    return value > 0.0f ? std::trunc((value + half) / spacing) * spacing
                        : std::trunc((value - half) / spacing) * spacing;
}

// The projection of d onto the unit direction nearest to it; the first
// direction wins ties.
Vector2 NearestProjection(const Vector2& d, const Vector2* directions, size_t count)
{
    Vector2 best;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const Vector2& dir = directions[i];
        // The dot product is the length along dir only if dir has unit length. For d = (3, 1), the
        // x axis gives (3, 0) with a miss of 1, while the diagonal gives (2, 2) with a miss of
        // about 1.41, so the x axis is chosen.
        const float along = d.x * dir.x + d.y * dir.y;
        const Vector2 projected(dir.x * along, dir.y * along);
        const Vector2 miss = d - projected;
        const float distance = std::sqrt(miss.x * miss.x + miss.y * miss.y);
        if (i == 0 || distance < bestDistance) {
            bestDistance = distance;
            best = projected;
        }
    }
    return best;
}

// A linked copy counts as mirrored when its source has a twin, even if it has none itself. The two
// transform loops use this to choose their pivot.
bool HasNoMirroredTwin(Shape2D* shape)
{
    if (shape->GetTwin()) return false;
    Shape2D* source = shape->GetLinkedSource();
    return !source || !source->GetTwin();
}

// A linked copy whose source is not selected turns about the point that
// stands on the copy where the centre stands on the source; the copy of a
// selected shape's mirror twin about the centre mirrored onto the twin, as
// the twin's own record does.
Vector2 CentreFor(Shape2D* shape, const Vector2& centre)
{
    Shape2D* source = shape->GetLinkedSource();
    if (!source || source->IsSelected()) return centre;
    auto* twin = dynamic_cast<Shape2D*>(source->GetTwin());
    const Vector2 onSource = twin && twin->IsSelected() ? source->MapPointFromTwin(centre) : centre;
    // Goes from world to the source's local space and out again through the copy's matrix. With
    // the source at (10, 0) and the copy at (50, 0), both unturned, a centre of (12, 3) is (2, 3)
    // locally and becomes (52, 3).
    return TransformPoint2D(shape->GetWorldMatrix(),
                            TransformPoint2D(source->GetInverseWorldMatrix(), onSource));
}

} // namespace

void Editor2D::SnapOffset(Shape2D*, const Vector2&, Vector2&) {}

bool Editor2D::IsContextBindingPressed() { return ContextPressed(Bindings()); }

// Refills one shared scratch list at each call, so the returned reference shows the newest result
// and must not be held across another call, IsTransformBoxActive included. Outside tool 19 the
// list is empty.
const std::vector<Shape2D*>& Editor2D::TransformBoxShapes()
{
    boxShapesScratch.clear();
    if (toolMode == 19) GetEditablePatternsWithSymmetry(boxShapesScratch);
    return boxShapesScratch;
}

bool Editor2D::IsTransformBoxActive() { return !TransformBoxShapes().empty(); }

// True while only part of the picked shape is selected and preview copies exist to be moved. A
// true result also guarantees that pickedShape is not null, which KeyPress and KeyRelease rely on
// when they read its hovered item.
bool Editor2D::CanTransformSelection()
{
    if ((toolMode != 7 && toolMode != 14) || !pickedShape) return false;
    return GetHoveredHandleKind() == 0 && !previewShapes.empty() &&
           !pickedShape->IsEntirelySelected(true);
}

// Returns true when the press is dealt with and false when the caller should go on with the tool's
// own press. The order matters where bindings overlap: context comes before pan, pan before zoom,
// and the plain left button last.
bool Editor2D::BeginPress(int windowY, Vector2& point, int& action, bool doubleClickIn)
{
    const ViewControlSettings* b = Bindings();
    if (ContextPressed(b) && !leftDrag) {
        contextButtonDown = true;
        // The pick radii are multiplied by the half pixel size, so the reach on screen stays the
        // same at any zoom. The general pick never goes below 0.1 mm. Tool 11 keeps the shape
        // already picked.
        const float unit = camera.GetHalfPixelSize();
        if (IsSewingPickMode(toolMode)) {
            float distance = 0.0f;
            pickedShape = dynamic_cast<Shape2D*>(
                PickNearestShape(point, kSewingPickRadius * unit, &distance, &camera));
        } else if (toolMode != 11) {
            const float tolerance = std::max(kPickRadius * unit, kMinimumPickTolerance);
            pickedShape =
                dynamic_cast<Shape2D*>(PickShape(point, tolerance, false, kShapePickKind, &camera));
        }
        return true;
    }
    if (PanPressed(b)) {
        action = PanNavigation;
        panning = true;
        return true;
    }
    if (ZoomPressed(b)) {
        // The reference row is stored even with a selection, but the action is then left alone.
        // The press counts as handled either way.
        zoomReference = windowY;
        if (!AnySelected()) action = ZoomNavigation;
        return true;
    }
    if (!IsPlainLeftButtonHeld()) return true;
    leftDrag = true;
    doubleClick = doubleClickIn;
    if (snapToGrid && IsDrawingClickMode(toolMode)) SnapToGrid(point);
    if (IsDrawingClickMode(toolMode) && (HeldKeyState & ViewKeyShift) && !drawnPoints.empty()) {
        // ConstrainToGuides measures from currentPoint, so the press, already on the grid if
        // snapping is on, has to be stored there first. The result is an offset, hence the last
        // drawn point is added back.
        currentPoint = point;
        point = drawnPoints.back() + ConstrainToGuides(drawnPoints.back());
    }
    // All three start equal, so that the first move's delta counts from the press and a release
    // without any move gives a drag offset of zero.
    pressPoint = previousPoint = currentPoint = point;
    return false;
}

// Returns true when navigation used up the move. With the context button down it returns false
// before firstMove, linePickKind and moveDelta are written, so these keep whatever the caller put
// in them.
bool Editor2D::TrackMove(int windowY, Vector2& point, const Vector2& panDelta, bool buttonHeld,
                         int& action, bool& firstMove, int& linePickKind, Vector2& moveDelta)
{
    const ViewControlSettings* b = Bindings();
    leftDrag = IsPlainLeftButtonHeld();
    contextButtonDown = ContextPressed(b);
    panning = PanPressed(b);
    if (ZoomPressed(b)) {
        if (!AnySelected()) {
            // Zooms by the rows moved since the last zoom step. 12 rows at an increment of 0.5
            // give 6, negated when zoomDirection is not 0. The cast drops any fraction, and
            // zoomReference then moves up so that the same rows are not counted twice.
            float step = float(windowY - zoomReference) * b->zoomIncrement;
            if (b->zoomDirection != 0) step = -step;
            camera.ZoomOrthographic(static_cast<int16_t>(step));
            action = ZoomNavigation;
            zoomReference = windowY;
        }
        return true;
    }
    if (contextButtonDown) return false;
    if (panning) {
        action = PanNavigation;
        // The eye goes against panDelta, which makes the drawing go along with it.
        camera.TranslateEye(Vector3(-panDelta.x, -panDelta.y, 0.0f));
        return true;
    }
    linePickKind = LinePickKind(toolMode);
    // Must be read before mouseDown is set below, so that it is true for just the first move of a
    // held button.
    firstMove = buttonHeld && !mouseDown;
    if (buttonHeld) mouseDown = true;
    // Drawing modes snap even with no button held, so the preview follows the grid. For a partial
    // move, Shift and Ctrl keep the raw point, because their constraints project it first and then
    // round the length in SnappedLength.
    if (snapToGrid) {
        if (IsDrawingClickMode(toolMode))
            SnapToGrid(point);
        else if (CanTransformSelection() && buttonHeld &&
                 !(HeldKeyState & (ViewKeyShift | ViewKeyCtrl)))
            SnapToGrid(point);
    }
    currentPoint = point;
    moveDelta = point - previousPoint;
    previousPoint = point;
    return false;
}

bool Editor2D::EndRelease(int& action, int& linePickKind, Vector2& dragOffset)
{
    const ViewControlSettings* b = Bindings();
    // The held bits are cleared, not toggled: a toggle of a clear bit would
    // report a button nobody holds.
    if (PanPressed(b)) {
        panning = false;
        action = NoNavigation;
        HeldButtonState &= ~ViewButtonMiddle;
        return true;
    }
    if (ContextPressed(b)) {
        contextButtonDown = false;
        // A context release is used up here only after a left drag, when the zoom binding is also
        // held with something selected, or when tool 8 has a picked shape. Otherwise false lets
        // the caller go on with the release.
        if (leftDrag || (ZoomPressed(b) && AnySelected()) || (toolMode == 8 && pickedShape)) {
            action = NoNavigation;
            HeldButtonState &= ~ViewButtonRight;
            return true;
        }
    } else {
        leftDrag = false;
    }
    linePickKind = LinePickKind(toolMode);
    dragOffset = currentPoint - pressPoint;
    return false;
}

void Editor2D::SnapToGrid(Vector2& point) const
{
    point.x = RoundToGrid(point.x, gridSpacing);
    point.y = RoundToGrid(point.y, gridSpacing);
}

// Projects the mouse offset from the anchor onto the nearest of four directions: horizontal,
// vertical and the two diagonals. It returns an offset, not a position, and replaces guideLines
// with four lines through the anchor, two points each. currentPoint must be up to date before the
// call.
Vector2 Editor2D::ConstrainToGuides(const Vector2& anchor)
{
    static const Vector2 kDirections[4] = {
        {1.0f, 0.0f}, {0.0f, 1.0f}, {kHalfSqrt2, kHalfSqrt2}, {-kHalfSqrt2, kHalfSqrt2}};
    const Vector2 best = SnappedLength(NearestProjection(currentPoint - anchor, kDirections, 4));
    const float e = kGuideExtent;
    guideLines = {{anchor.x + e, anchor.y},     {anchor.x - e, anchor.y},
                  {anchor.x, anchor.y + e},     {anchor.x, anchor.y - e},
                  {anchor.x + e, anchor.y + e}, {anchor.x - e, anchor.y - e},
                  {anchor.x - e, anchor.y + e}, {anchor.x + e, anchor.y - e}};
    return best;
}

// Works as ConstrainToGuides does, but with the directions of the lines that meet at the hovered
// point, or at both ends of the hovered line. The anchor is the hovered position in world
// coordinates.
Vector2 Editor2D::ConstrainToPickedLines()
{
    Shape2D* shape = pickedShape;
    if (!shape || (!shape->HoveredPoint && !shape->HoveredLine)) return Vector2(1.0f, 0.0f);
    const Vector2 anchor = TransformPoint2D(shape->GetWorldMatrix(), shape->HoveredPosition);
    std::vector<Vector2> directions;
    auto collectAt = [shape, &directions](const Point* point) {
        if (!point) return;
        std::vector<Line*> lines;
        shape->CollectLineDirectionsAt(point, lines, directions);
    };
    if (shape->HoveredPoint) {
        collectAt(shape->HoveredPoint);
    } else {
        collectAt(shape->HoveredLine->start);
        collectAt(shape->HoveredLine->end);
    }
    constexpr float kShortest = 1e-5f;
    // NearestProjection needs unit directions. One of length 1e-5 or less is replaced by the x
    // axis instead of being divided by almost zero.
    for (Vector2& d : directions) {
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        d = length <= kShortest ? Vector2(1.0f, 0.0f) : Vector2(d.x / length, d.y / length);
    }
    // An empty list would leave nothing to project onto, so the x axis stands in here too.
    if (directions.empty()) directions.emplace_back(1.0f, 0.0f);
    const Vector2 best = SnappedLength(
        NearestProjection(currentPoint - anchor, directions.data(), directions.size()));
    guideLines.clear();
    for (const Vector2& d : directions) {
        guideLines.emplace_back(anchor.x + kGuideExtent * d.x, anchor.y + kGuideExtent * d.y);
        guideLines.emplace_back(anchor.x - kGuideExtent * d.x, anchor.y - kGuideExtent * d.y);
    }
    return best;
}

// Rounds the length and not the coordinates, so a constrained offset keeps its direction. For (6,
// 8) at a spacing of 4, the length 10 becomes trunc(12 / 4) * 4 = 12 and the result is (7.2, 9.6).
// A zero offset returns before the division.
Vector2 Editor2D::SnappedLength(const Vector2& offset) const
{
    if (!snapToGrid) return offset;
    const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    if (length <= 0.0f) return offset;
    const float snapped = std::trunc((length + gridSpacing / 2.0f) / gridSpacing) * gridSpacing;
    return Vector2(offset.x / length * snapped, offset.y / length * snapped);
}

// Pulls currentPoint onto the first or last drawn point when it is within the pick tolerance. The
// first point is tested first, so it wins when both are near. The result only says whether
// anything has been drawn, not whether a snap took place.
bool Editor2D::SnapToDrawnEnds(bool constrain)
{
    if (drawnPoints.empty()) return false;
    if (constrain) currentPoint = drawnPoints.back() + ConstrainToGuides(drawnPoints.back());
    const float tolerance = PickTolerance();
    auto near = [tolerance, this](const Vector2& p) {
        const Vector2 d = currentPoint - p;
        return std::sqrt(d.x * d.x + d.y * d.y) <= tolerance;
    };
    if (near(drawnPoints.front()))
        currentPoint = drawnPoints.front();
    else if (near(drawnPoints.back()))
        currentPoint = drawnPoints.back();
    return true;
}

// Handles one polygon click: it is ignored, refused, used to finish the shape, or added as a
// point. The position tested and stored is pressPoint; the argument is only passed on to
// SnapOffset.
void Editor2D::AddDrawnPoint(const Vector2& point)
{
    const float gap = std::max(kMinimumPointGap, PickTolerance());
    auto within = [gap](const Vector2& a, const Vector2& b) {
        const Vector2 d = a - b;
        return std::sqrt(d.x * d.x + d.y * d.y) <= gap;
    };
    // A repeated click on the only point so far is ignored, as it would start the shape with a
    // segment of almost no length.
    if (drawnPoints.size() == 1 && within(drawnPoints.front(), pressPoint)) return;
    auto* picked = dynamic_cast<Shape2D*>(
        PickShape(pressPoint, PickTolerance(), false, kDrawnPointPickKind, &camera));
    // pressPoint goes in by reference and may be moved, so the closing tests below have to come
    // after this call.
    SnapOffset(picked, point, pressPoint);
    // Tool 3 demands a shape under the first click only. Once a point is drawn, later clicks may
    // fall outside.
    if (toolMode == 3 && drawnPoints.empty() && !picked) {
        ShowMessageBox(QObject::tr("Please click on the inside of a Pattern."));
        ResetEditState();
        return;
    }
    const SketchSession session = ReadSketchSession();
    // A leader is finished by its third click wherever that falls, so this comes before the
    // closing tests. The point is stored first because the shape is built from the drawn points.
    if (session.sketchMode && session.leaderDrawing && drawnPoints.size() == 2) {
        drawnPoints.push_back(pressPoint);
        drawnPointKinds.push_back(0);
        AddInnerShapeFromDrawingWithCorner(picked);
        if (GarmentStore* store = DocumentStore()) store->PropagateSketchToolMode();
        ResetEditState();
        return;
    }
    // A click on the first point closes the outline without storing that point again. At least
    // three points are required, so the smallest outline closed this way is a triangle.
    if (drawnPoints.size() >= 3 && within(drawnPoints.front(), pressPoint)) {
        AddInnerShapeFromDrawing(picked);
        ResetEditState();
        return;
    }
    // A second click on the last point ends the drawing there, and the repeated point is not
    // stored.
    if (drawnPoints.size() >= 2 && within(drawnPoints.back(), pressPoint)) {
        AddInnerShapeFromDrawingWithCorner(picked);
        ResetEditState();
        return;
    }
    // The kind is pushed before the point because it tests whether the list is still empty: the
    // first point is plain even with Ctrl held. Both lists must grow together, as their entries
    // are paired by index.
    drawnPointKinds.push_back(curvePointKey && !drawnPoints.empty() ? kCurvePointKind : 0);
    drawnPoints.push_back(pressPoint);
}

// The id is compared besides the pointer, since a new pattern can be allocated at the address of a
// deleted one.
bool Editor2D::PreviewPatternState::operator==(const PreviewPatternState& o) const
{
    return pattern == o.pattern && id == o.id && twinId == o.twinId && selected == o.selected &&
           locked == o.locked && innerShapes == o.innerShapes && prints == o.prints;
}

// Null entries are recorded as well, so the states match the pattern list slot by slot and a mere
// change of order counts as a difference.
void Editor2D::ReadPreviewPatternStates(std::vector<PreviewPatternState>& out) const
{
    out.clear();
    for (Pattern* p : patterns) {
        if (!p) {
            out.push_back(PreviewPatternState{nullptr, 0, 0, false, false, 0, 0});
            continue;
        }
        out.push_back(PreviewPatternState{p, p->GetId(), p->twinId, p->IsSelected(), p->Locked,
                                          p->innerShapes.size(),
                                          p->printTextures ? p->printTextures->size() : 0});
    }
}

// Tells whether previewLiveShapes can be used again without collecting. The copies and the undo
// position are compared first; the pattern list is walked only if those agree.
bool Editor2D::PreviewLiveShapesHold()
{
    if (!previewLiveKept || previewKeptCopies != previewShapes.elements ||
        previewKeptUndoSize != undoStack.size() || previewKeptUndoIndex != currentUndoIndex ||
        previewKeptUndoTop != (undoStack.empty() ? nullptr : undoStack.back()))
        return false;
    ReadPreviewPatternStates(previewPatternsNow);
    return previewPatternsNow == previewKeptPatterns;
}

// Records the state for which previewLiveShapes stays valid. The flag is raised only at the very
// end, so a null shape, or one that is not a listed pattern, leaves the list unkept and the next
// call collects afresh.
void Editor2D::KeepPreviewLiveShapes()
{
    // Only whole patterns: they live while the pattern list holds them, so
    // no kept pointer can outlive its shape unseen.
    previewLiveKept = false;
    ReadPreviewPatternStates(previewKeptPatterns);
    std::vector<const Shape2D*>& listed = previewListedScratch;
    listed.clear();
    for (const PreviewPatternState& state : previewKeptPatterns) listed.push_back(state.pattern);
    // Sorted by address because std::binary_search below needs an ordered list.
    std::sort(listed.begin(), listed.end());
    for (const Shape2D* s : previewLiveShapes)
        if (!s || s->kind != KindPattern || !std::binary_search(listed.begin(), listed.end(), s)) return;
    previewKeptCopies = previewShapes.elements;
    previewKeptUndoSize = undoStack.size();
    previewKeptUndoIndex = currentUndoIndex;
    previewKeptUndoTop = undoStack.empty() ? nullptr : undoStack.back();
    previewLiveKept = true;
}

// Provides the live shapes that the preview copies stand for, paired with them by index. The
// pairing holds only while both lists have the same size; on a mismatch this returns false and
// both callers leave the copies alone. checkLine just tells the callers apart in the assertion.
bool Editor2D::CollectPreviewSources(int checkLine)
{
    std::vector<Shape2D*>& live = previewLiveShapes;
    if (PreviewLiveShapesHold()) return true;
    live.clear();
    GetEditablePatternsWithSymmetry(live);
    if (live.size() == previewShapes.size()) {
        KeepPreviewLiveShapes();
        return true;
    }
    DropPreviewLiveShapes();
    stAssert(false, "Source/PatternEditor/Editor2D", checkLine);
    return false;
}

// Puts the copies' matrices and point positions back to those of the live shapes, so that the next
// offset starts from the unmoved state.
void Editor2D::RestoreShapeGeometry()
{
    std::vector<Shape2D*>& live = previewLiveShapes;
    if (!CollectPreviewSources(1230)) return;
    for (size_t i = 0; i < live.size(); ++i) {
        Shape2D* copy = previewShapes[i];
        if (!copy || !live[i]) continue;
        copy->matrix = live[i]->matrix;
        copy->CopyPointPositionsFrom(*live[i]);
    }
}

// Restores only as much as the transform kind needs. Kind 1 takes back each shape's matrix, and
// kinds 2 to 10 those of the inner shapes too. Any other kind, such as the move 0, can shift
// single points and so needs the full geometry.
void Editor2D::RestoreShapeTransforms(int kind)
{
    if (kind < 1 || kind > 10) {
        RestoreShapeGeometry();
        return;
    }
    std::vector<Shape2D*>& live = previewLiveShapes;
    if (!CollectPreviewSources(1247)) return;
    for (size_t i = 0; i < live.size(); ++i) {
        Shape2D* copy = previewShapes[i];
        if (!copy || !live[i]) continue;
        copy->matrix = live[i]->matrix;
        if (kind < 2) continue;
        auto* livePattern = dynamic_cast<Pattern*>(live[i]);
        auto* copyPattern = dynamic_cast<Pattern*>(copy);
        if (!livePattern || !copyPattern) continue;
        // The shorter count bounds the loop, so a copy whose inner shapes differ in number from
        // the live pattern's is never read past its end.
        const size_t n = std::min(livePattern->innerShapes.size(), copyPattern->innerShapes.size());
        for (size_t j = 0; j < n; ++j)
            if (livePattern->innerShapes[j] && copyPattern->innerShapes[j])
                copyPattern->innerShapes[j]->matrix = livePattern->innerShapes[j]->matrix;
    }
}

void Editor2D::ApplyDragTransform(int mode, int, const Vector2& offset)
{
    PreviewTransform(mode, toolMode == 14 ? 2 : (toolMode == 10 ? 1 : 0), offset);
}

// The value is the whole change since the drag began, not the last step, which is why the copies
// are restored first. A drag that passes 5 mm and reaches 8 mm leaves them moved by 8, not 13.
int Editor2D::PreviewTransform(int kind, int moveMode, const Vector2& value)
{
    RestoreShapeTransforms(kind);
    return ApplyScaleToShapes(kind, moveMode, previewShapes.elements, value, dragPivot, true);
}

// Kind 0 moves by value, kind 1 turns by value.x, and any other kind scales by value. Null entries
// are skipped but still counted in the result.
int Editor2D::ApplyScaleToShapes(int kind, int moveMode, std::vector<Shape2D*>& shapes,
                                 const Vector2& value, const Vector2& centre, bool mirror)
{
    // One shape without a mirrored twin is enough to make the whole set use dragPivot. The centre
    // passed in applies only when every shape is mirrored.
    bool common = false;
    for (Shape2D* s : shapes)
        if (s && HasNoMirroredTwin(s)) common = true;
    for (Shape2D* s : shapes) {
        if (!s) continue;
        if (kind == 0) {
            // A fully selected shape moves as a whole; otherwise just its selected points move,
            // and moveMode matters only there.
            if (s->IsEntirelySelected(true))
                s->TranslateLinked(value);
            else
                s->MoveSelectedPoints(value, moveMode, mirror);
            continue;
        }
        const Vector2 c = CentreFor(s, common ? dragPivot : centre);
        if (kind == 1)
            s->RotateLinked(value.x, c);
        else
            s->ScaleAndUpdate(value, c, mirror, false);
    }
    return static_cast<int>(shapes.size());
}

// Follows the pivot rule of ApplyScaleToShapes, but each record brings its own value and centre,
// and the centre is not mapped for linked copies. Kind 11 changes nothing here.
void Editor2D::ApplyTransformRecords(int kind, std::vector<ShapePointLine>& records)
{
    bool common = false;
    for (const ShapePointLine& r : records)
        if (r.shape && HasNoMirroredTwin(r.shape)) common = true;
    for (ShapePointLine& r : records) {
        if (!r.shape) continue;
        const Vector2 c = common ? dragPivot : r.centre;
        if (kind == 0)
            r.Apply(false);
        else if (kind == 1)
            r.shape->RotateLinked(r.value.x, c);
        else if (kind != 11)
            r.shape->ScaleAndUpdate(r.value, c, true, false);
    }
}

void Editor2D::KeyPress(int key)
{
    if (key == kKeyLeft || key == kKeyUp || key == kKeyRight || key == kKeyDown) {
        recentrePivot = false;
        int depth = 0;
        auto* shape = dynamic_cast<Shape2D*>(FindDeepestSelected(depth));
        if (!shape || shape->Locked) return;
        // The first arrow press starts the preview and notes the box centre. Later presses only
        // shift nudgePosition, so one series of nudges shares one start.
        if (!nudging) {
            shape->UpdateBoundingBox(true);
            nudgeStart = nudgePosition = shape->Box.Centre();
            BeginTransformPreview();
            pickedShape = shape;
        }
        if (key == kKeyUp) nudgePosition.y += nudgeStep;
        if (key == kKeyDown) nudgePosition.y -= nudgeStep;
        if (key == kKeyLeft) nudgePosition.x -= nudgeStep;
        if (key == kKeyRight) nudgePosition.x += nudgeStep;
        RestoreShapeGeometry();
        // The offset is the total since the first press, applied to copies just restored. Three
        // presses of Right with a step of 1 give (3, 0).
        const Vector2 offset = nudgePosition - nudgeStart;
        for (Shape2D* s : previewShapes) {
            if (!s) continue;
            if (s->IsEntirelySelected(true))
                s->TranslateLinked(offset);
            else
                s->MoveSelectedPoints(offset, 0, false);
        }
        nudging = true;
        return;
    }
    // Pressing Shift during a partial move shows the constrained position at once, without waiting
    // for the mouse to move. Kind 0 never reads the centre, so an empty one is passed.
    if (key == kKeyShift && CanTransformSelection()) {
        const bool onItem = pickedShape->HoveredPoint || pickedShape->HoveredLine;
        const Vector2 anchor = onItem ? TransformPoint2D(pickedShape->GetWorldMatrix(),
                                                         pickedShape->HoveredPosition)
                                      : Vector2(1.0f, 0.0f);
        const Vector2 offset = ConstrainToGuides(anchor);
        RestoreShapeGeometry();
        ApplyScaleToShapes(0, 0, previewShapes.elements, offset, Vector2(), false);
        return;
    }
    if (key != kKeyControl) return;
    if (IsDrawingClickMode(toolMode)) {
        // AddDrawnPoint reads this flag to store the next point as a curve point.
        curvePointKey = true;
    } else if (CanTransformSelection()) {
        const Vector2 offset = ConstrainToPickedLines();
        RestoreShapeGeometry();
        ApplyScaleToShapes(0, 0, previewShapes.elements, offset, Vector2(), false);
    }
}

// Letting go of a constraint key restores the copies and applies the free offset straight away, so
// the preview does not stay on a guide line until the next move.
void Editor2D::KeyRelease(int key)
{
    if (key == kKeyControl) {
        if (IsDrawingClickMode(toolMode)) {
            curvePointKey = false;
        } else if (CanTransformSelection()) {
            // The same anchor as in ConstrainToPickedLines, so the free offset is measured from
            // where the constrained one was.
            const Vector2 hover =
                TransformPoint2D(pickedShape->GetWorldMatrix(), pickedShape->HoveredPosition);
            RestoreShapeGeometry();
            ApplyScaleToShapes(0, 0, previewShapes.elements, currentPoint - hover, Vector2(),
                               false);
            guideLines.clear();
        }
        return;
    }
    if (key != kKeyShift) return;
    if (CanTransformSelection()) {
        RestoreShapeGeometry();
        ApplyScaleToShapes(0, 0, previewShapes.elements, currentPoint - pressPoint, Vector2(),
                           false);
        // Tools 7, 14 and 19 drop their guide lines even when no partial move is under way, and
        // drawing modes do so once a point exists.
        guideLines.clear();
    } else if ((IsDrawingClickMode(toolMode) && !drawnPoints.empty()) || toolMode == 7 ||
               toolMode == 14 || toolMode == 19) {
        guideLines.clear();
    }
}

// Selects the patterns inside the rubber band. In additive mode a pattern already selected is
// deselected instead, so the band acts as a toggle.
void Editor2D::SelectPatternsInRectangle(bool additive)
{
    std::vector<SelectionSnapshot> before, after;
    // Taken before anything is deselected, since it serves both to take the change back and to
    // fill the undo record.
    TakeSelectionSnapshot(before);
    if (!additive) DeselectEverything();
    // A pattern counts as inside with 6 pixels of its box outside the band.
    const float tolerance = 12.0f * camera.GetHalfPixelSize();
    for (Pattern* pattern : patterns) {
        if (!pattern) continue;
        pattern->UpdateBoundingBox(true);
        if (!pattern->LiesInsideRectangle(rubberBandStart, rubberBandEnd, tolerance)) continue;
        if (additive && pattern->IsSelected())
            pattern->DeselectRecursive();
        else
            pattern->SelectExclusive(false, false, true);
    }
    TakeSelectionSnapshot(after);
    // If the outcome breaks the symmetric selection, all of it is taken back: everything is
    // deselected, the earlier snapshots are restored and no undo step is added.
    if (IsSymmetricSelectionBroken()) {
        DeselectEverything();
        for (const SelectionSnapshot& s : before) s.Restore();
        return;
    }
    // A band that leaves the selection as it was adds no undo step, nor does one made while no
    // selection record function is set.
    if (!IsSameSelection(before, after) && EditorRecords().selection)
        AddUndo(EditorRecords().selection(this, before, after));
}

} // namespace Sartorine
