// Editor2D: base of the 2D editors (the pattern editor and sketch layers): a
// garment container and a 2D scene node whose children are the editor's
// shapes. Owns its undo records, the grid display list and the state every
// 2D tool shares (camera, drawn points, transform box and pivots, rubber
// band, nudge). Lengths in millimetres of pattern space, y up. GUI thread
// only.
#pragma once

#include "core/Vector2.h"
#include "editor/ClothItems.h"
#include "pattern/shapes/Shape2D.h"
#include "pattern/shapes/ShapePointLine.h"
#include "scene/Camera.h"
#include "scene/Transformer2D.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace Sartorine {

class MainFrameBase;
class Pattern;
class PrintTextureList;
class UnReFunction;

class Editor2D : public ClothItems, public Transformer2D {
public:
    // Grid greys (all three components) and the axes' grey.
    static constexpr float kGridGrey = 0.74509805f;
    static constexpr float kSnappedGridGrey = 0.6666667f;
    static constexpr float kAxisGrey = 0.5686275f;
    // Half extent of the drawn grid.
    static constexpr float kGridExtent = 10000.0f;
    // The floor of the grid spacing and the nudge step.
    static constexpr float kMinimumSpacing = 0.1f;

    Editor2D();
    ~Editor2D() override;

    // Action codes of the navigation steps.
    enum NavigationAction { NoNavigation = 0, PanNavigation = 1, ZoomNavigation = 2 };
    // Radii in view units (half screen pixels).
    static constexpr float kPickRadius = 8.0f;
    static constexpr float kSewingPickRadius = 30.0f;
    static constexpr float kMinimumPointGap = 0.55f; // mm
    // Half length of the guide lines.
    static constexpr float kGuideExtent = 10000.0f;

    // The sketch layer's push: drops the records above the current one and
    // appends, with no sync. The pattern editor adds the sync.
    virtual void AddUndo(UnReFunction* record);
    virtual void Undo() {}
    virtual void Redo() {}
    // The editor's reaction to a changed selection.
    virtual void SelectionChanged() {}
    // The transform box fitted to the editable shapes with their mirror
    // twins, box and scale pivots at its centre.
    void RecentreTransformBox();
    // Appends the new prints to the pattern as its children, selects only
    // them and records one undo step; the list stays the caller's.
    void AddPrintTexturesWithUndo(Pattern* pattern, const PrintTextureList& prints);
    // True (after the message) when some point or line is selected on both
    // sides of a mirrored pair at once; whole patterns may be.
    bool IsSymmetricSelectionBroken();
    // The document deselected (the editor's own shapes without a store).
    void DeselectEverything();
    // out := the document's selection snapshots (empty without a store).
    static void TakeSelectionSnapshot(std::vector<SelectionSnapshot>& out);
    // Drops the gesture under way: picks, hover, rubber band, drawn points,
    // guides and preview copies (which are not deleted).
    virtual void ResetEditState();
    // The shared start of every editor: interaction state cleared, no main
    // frame, nothing to undo. The undo stack must be empty.
    void Initialize();
    // Deletes the grid list (with a current context), empties the preview
    // shapes without deleting them and deletes every record.
    void ReleaseResources();
    void ClearUndoStack();
    // Writes the undo history: header line, then "[i] " and each record's dump.
    void DumpUndoStack(FILE* file) const;

    // Delete every record that is not (is) an avatar-side record, keeping
    // the order of the others; each of the current index and the two given
    // indices at or above a removed position drops by one.
    void DeleteNonAvatarUndoRecords(int& lastSyncIndex, int& savedIndex);
    void DeleteAvatarUndoRecords(int& lastSyncIndex, int& savedIndex);
    // Undo from `from` down to `to` (Redo from `from` up to `to`), bounds
    // included, skipping sync-start markers and, with geometryOnly, records
    // of level 5 or less. The current index stays.
    void UndoRange(int from, int to, bool geometryOnly);
    void RedoRange(int from, int to, bool geometryOnly);
    // --- Input steps and transform preview (Editor2DInput.cpp) ---
    // The editor-specific steps the shared ones call (the pattern editor's).
    virtual void GetEditablePatternsWithSymmetry(std::vector<Shape2D*>& out) { (void)out; }
    virtual void AddInnerShapeFromDrawing(Shape2D* shape) { (void)shape; }
    virtual void AddInnerShapeFromDrawingWithCorner(Shape2D* shape) { (void)shape; }
    virtual void SnapOffset(Shape2D* shape, const Vector2& point, Vector2& offset);
    // The cursor over a picked shape: 11 on a point or line, the resize
    // cursors by the shape's hovered handle, 12 on its area.
    virtual void GetCursorShape(Shape2D* shape, int& cursorKind);
    // The cursor of a transform-box handle: the resize cursors by handle
    // pair, 11 for the pivot, 10 for any other.
    static int CursorOfHandle(int handle);
    // Fills the preview shapes with copies of the selection.
    virtual void BeginTransformPreview() {}
    // Navigation at a press: the context binding (with a pick), pan, zoom;
    // true when used. Otherwise a plain left press starts a drag (grid and
    // guides in the drawing modes) and answers false.
    bool BeginPress(int windowY, Vector2& point, int& action, bool doubleClick);
    // The same at a move: zoom by the vertical drag, pan by the delta; false
    // when the move is the editor's (point snapped, current point set).
    bool TrackMove(int windowY, Vector2& point, const Vector2& panDelta, bool buttonHeld,
                   int& action, bool& firstMove, int& linePickKind, Vector2& moveDelta);
    bool EndRelease(int& action, int& linePickKind, Vector2& dragOffset);
    // The view's context-menu binding matches the held keys and buttons.
    static bool IsContextBindingPressed();
    // Each coordinate to the nearest grid multiple, halves away from zero.
    void SnapToGrid(Vector2& point) const;
    // The offset from the anchor to the current point along the nearest of
    // the four guide directions (grid-rounded length with snap to grid);
    // fills the four guide lines.
    Vector2 ConstrainToGuides(const Vector2& anchor);
    // The same along the outline lines meeting at the picked shape's
    // hovered point (or at both ends of its hovered line); (1, 0) without
    // one. Fills one guide line per direction.
    Vector2 ConstrainToPickedLines();
    // The current point to the first or last drawn point when near; false
    // with nothing drawn.
    bool SnapToDrawnEnds(bool constrain);
    // A click of the polygon tools at the press point.
    void AddDrawnPoint(const Vector2& point);
    // Mode 19 with at least one editable shape.
    bool IsTransformBoxActive();
    // In mode 19 the editable shapes with their twins, else empty; the list
    // is reused and holds until the next call.
    const std::vector<Shape2D*>& TransformBoxShapes();
    // Points or lines (not whole shapes) of the picked shape are dragged.
    bool CanTransformSelection();
    // The preview copies take the live shapes' matrices and point positions
    // (by kind, the matrices only).
    void RestoreShapeGeometry();
    void RestoreShapeTransforms(int kind);
    // moveMode: which points a partial move takes (Shape2D::MoveMode, the
    // tool's point-edit kind).
    int PreviewTransform(int kind, int moveMode, const Vector2& value);
    // The drag's preview again from its start state with this offset (the
    // curve tools move the points alone).
    void ApplyDragTransform(int mode, int modifiers, const Vector2& offset);
    int ApplyScaleToShapes(int kind, int moveMode, std::vector<Shape2D*>& shapes, const Vector2& value,
                           const Vector2& centre, bool mirror);
    void ApplyTransformRecords(int kind, std::vector<ShapePointLine>& records);
    // During a drag of points: how far the picked shape's copy has moved
    // (at its first selected point); false without such a drag.
    bool GetSelectedPointDragOffset(Vector2& offset);
    // Arrow keys nudge the selection's preview; Control and Shift constrain.
    virtual void KeyPress(int key);
    virtual void KeyRelease(int key);
    // The pick radius in pattern units.
    float PickTolerance() const { return kPickRadius * camera.GetHalfPixelSize(); }

    // Any of the three mouse actions under way that block undo and redo.
    bool IsBusy() const { return leftDrag || panning || contextButtonDown; }
    // Ends the buttons' gesture whose releases a modal dialog took: the
    // window never sees them, and a busy editor refuses undo and redo.
    void EndButtonGesture() { leftDrag = panning = contextButtonDown = mouseDown = false; }

    // The handle kind (transform mode) of the hovered and of the pressed box
    // handle: -1 -> 0, 0 -> 2, 1 -> 8, 2 -> 3, 3 -> 7, 4 -> 5, 5 -> 9,
    // 6 -> 4, 7 -> 6, 8 -> 1, 9 -> 11, anything else 0.
    int GetHoveredHandleKind() const;
    int GetHandleMode() const
    {
        return BoundingRectangle::ModeOfHandle(transformBox.PressedHandle);
    }
    // After a selection change: when a corner of the after shapes' box lies
    // more than two screen pixels from the before shapes' one, the transform
    // box is fitted to the after shapes, the custom pivot is dropped and
    // both pivots go to the box centre.
    void RefitBoxAfterSelectionChange(const std::vector<Shape2D*>& before,
                                      const std::vector<Shape2D*>& after);

    // The grid is compiled at the next draw with a context current.
    void RebuildGridDisplayList() { gridListStale = true; }
    // Calls the grid list, compiling it first when stale; nothing when the
    // grid is hidden or no list could be made (tried again next time).
    void DrawGrid();
    // The stippled band between the band corners, while the band is on.
    void DrawRubberBand() const;
    // Guides, the shape being drawn from the drawn points (and the mouse
    // point once it is more than 0.55 mm from the last one) and its end.
    void DrawDrawingOverlay();
    // The dotted guide lines, in pairs of end points.
    static void DrawGuideLines(const std::vector<Vector2>& lines);

    // The property page's accessors, in the document's display unit; the
    // lengths never go below 0.1 mm.
    float GetGridSpacingInUnit() const;
    void SetGridSpacingInUnit(float value);
    float GetNudgeStepInUnit() const;
    void SetNudgeStepInUnit(float value);
    bool GetSnapping() const { return snapping; }
    void SetSnapping(bool on) { snapping = on; }
    bool IsGridShown() const { return gridShown; }
    void SetGridShown(bool on) { gridShown = on; }
    // Only the flag: the grid's shade follows at its next rebuild.
    bool IsGridActive() const { return snapToGrid; }
    void SetGridActive(bool on) { snapToGrid = on; }
    // The stored millimetres, what the rows' undo keeps: a unit changed
    // before the undo cannot alter the length put back.
    float GetGridDistanceMillimetres() const { return gridSpacing; }
    void SetGridDistanceMillimetres(float value);
    float GetNudgeStepMillimetres() const { return nudgeStep; }
    void SetNudgeStepMillimetres(float value);

    // The first of the session's selected elements: the scene tree's, then
    // the avatar's selected measures; null when nothing is selected.
    static Element* FirstSelectedElement();
    // The pattern behind the picked shape (a picked print answers itself);
    // null without a pick or when no pattern holds it.
    Shape2D* GetPatternOfSelection();
    // The texture tools' rubber band: the patterns whose box (less 6 pixels
    // a side) lies inside it selected, or with additive toggled; one
    // selection step.
    void SelectPatternsInRectangle(bool additive);
    // Appends the editor's patterns that answer as selected, in garment order.
    void AppendSelectedPatterns(std::vector<Pattern*>& out);

    std::vector<UnReFunction*> undoStack; // oldest first, owned
    int currentUndoIndex = -1;            // last applied record, -1 none
    Camera camera;                        // orthographic in the 2D windows
    int toolMode = 0;                     // set by the owner
    bool snapToGrid = false;
    bool gridShown = true;
    float nudgeStep = 10.0f; // one arrow-key step
    // The three busy flags: an editing drag with the left button, a pan and
    // a press of the context-menu binding.
    bool leftDrag = false;
    bool panning = false;
    bool contextButtonDown = false;
    bool mirroredPaste = false;
    bool symmetricPaste = false;
    Shape2D* pickedShape = nullptr; // under the mouse at the last press
    bool snapping = false;          // moved points snap onto other patterns
    bool doubleClick = false;
    Vector2 currentPoint; // the mouse, after snapping and constraints
    Vector2 pressPoint;
    std::vector<Vector2> drawnPoints;
    Shape2D* hoveredShape = nullptr; // under the mouse now
    Shape2DList previewShapes;       // copies of the dragged shapes; not owned
    // The live shape of each preview shape, by position (the pattern
    // editor's previewSources is another list: its pattern copies' sources).
    std::vector<Shape2D*> previewLiveShapes;
    // Whoever clears or rebuilds the preview copies drops the kept list.
    void DropPreviewLiveShapes() { previewLiveKept = false; }
    // Fitted to the selection; keeps the pressed and hovered handles.
    BoundingRectangle transformBox;
    Vector2 pivot;      // the rotation and scale centre shown on the box
    Vector2 dragPivot;  // the centre the running drag uses
    Vector2 savedPivot; // before a pivot drag
    bool pivotDragged = false;
    bool pivotAtCentre = false;
    bool recentrePivot = true; // the next draw puts both pivots at the box centre
    bool customPivot = false;  // the user placed the pivot
    bool hoveringPivot = false;
    MainFrameBase* mainFrame = nullptr;
    uint32_t gridList = 0;
    float gridSpacing = 10.0f;
    float majorGridSpacing = 50.0f; // five grid spacings
    Vector2 previousPoint;
    int snapState[2] = {0, 0};
    bool nudging = false;
    Vector2 nudgeStart;
    Vector2 nudgePosition;
    int pickedPreviewIndex = -1;
    std::vector<int> drawnPointKinds; // 0 corner, 2 curve point
    bool mouseDown = false;
    bool rubberBand = false;
    Vector2 rubberBandStart;
    Vector2 rubberBandEnd;
    bool curvePointKey = false;      // drawn points become curve points
    std::vector<Vector2> guideLines; // two end points per line
    int zoomReference = 0;

private:
    // What the overlay reads of the session: the work mode is the sketch
    // mode with a current sketch layer, and that layer draws a leader line.
    struct SketchSession {
        bool sketchMode = false;
        bool leaderDrawing = false;
    };
    static SketchSession ReadSketchSession();
    static bool HasCurrentGLContext();
    void CompileGridList();
    void DeleteGridList();
    void DeleteUndoRecordsWhere(bool avatarSide, int& lastSyncIndex, int& savedIndex);
    // The editable shapes behind the preview copies into previewLiveShapes;
    // false (after the internal check of the line) when the counts differ.
    bool CollectPreviewSources(int checkLine);
    // The collection runs on every preview step; a list of whole patterns is
    // kept while the copies, the pattern list with what of each pattern the
    // collection reads beyond its points, and the undo stack are as they
    // were. A user's change while a preview is up records an undo step or
    // ends the preview (the copies cleared drop the list too).
    struct PreviewPatternState {
        const Shape2D* pattern;
        int id, twinId;
        bool selected, locked;
        size_t innerShapes, prints;
        bool operator==(const PreviewPatternState& o) const;
    };
    void ReadPreviewPatternStates(std::vector<PreviewPatternState>& out) const;
    bool PreviewLiveShapesHold();
    void KeepPreviewLiveShapes();
    bool previewLiveKept = false;
    std::vector<Shape2D*> previewKeptCopies;
    std::vector<PreviewPatternState> previewKeptPatterns, previewPatternsNow;
    std::vector<const Shape2D*> previewListedScratch;
    size_t previewKeptUndoSize = 0;
    int previewKeptUndoIndex = -1;
    const UnReFunction* previewKeptUndoTop = nullptr;
    // With snap to grid, the offset's length rounded to the grid.
    Vector2 SnappedLength(const Vector2& offset) const;

    bool gridListStale = true;
    // Kept between the hover's box checks, which run on every pointer move.
    std::vector<Shape2D*> boxShapesScratch;
};

} // namespace Sartorine
