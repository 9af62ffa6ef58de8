// PatternEditor: the 2D pattern editor, one instance named
// "2D Pattern Design", owner of the undo stack. Hangs under the document
// store's root node (Library::GetPatternEditor finds it there, Editing()
// answers it to the garment model). GUI thread only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "editor/Editor2D.h"
#include "editor/TextureEdit.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/curves/EdgeVoxel.h"
#include "pattern/seams/LineEdgeList.h"
#include "pattern/seams/SegmentSet.h"
#include "pattern/seams/ThickParametricLine.h"
#include "scene/SymmetricElement.h"
#include "sewing/SewingStyleProperty.h"

#include <QString>

class QIODevice;
class QPainter;

#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Sartorine {

class XmlTextWriter;

class AmxFile;
struct AmxArrangementEntry;
class Basting;
struct DxfPatternRename;
struct SewingRecord;
class JunctionSearch;
class ParametricBasePolyline;
class PacxFile;
class Pattern;
class PatternWindowAction;
class PlacementOnFabricAction;
class Piping;
class Point;
class Line;
class OuterLineStitchShape2D;
class SeamLinePair;
class SeamLineStitchShape2DPair;
class SewingStyleProperty;
class SeamLinePairList;
class StitchShape2D;
class View2DBase;
class GarmentStore;

class PatternEditor : public Editor2D, public EditingState {
public:
    // Why the last synchronisation failed; set by SyncTo3D.
    enum SyncFailure {
        SyncSucceeded = 0,
        SyncDeclined = 1, // the user answered NO to the animation question
        SyncSeamCheckFailed = 2,
    };

    // The tool modes the editor's own code names (the others are the
    // window's: 0 to 4 drawing, 8 add point, 10 to 16 the curve, texture
    // and circle tools, 18 memo, 19 transform, 41 seam taping).
    enum ToolMode {
        SegmentSewingMode = 5,
        FreeSewingMode = 6,
        EditPatternMode = 7,
        EditSewingMode = 9,
        EditTextureMode = 11,
        CurvePointMode = 14,
        PasteMode = 17, // temporary: returns to the remembered mode
        TransformMode = 19,
        SetSubLayerMode = 32,
        ClothBoxSelectMode = 33,
        ClothLassoSelectMode = 34,
        ClothBoxPinMode = 35,
        ClothLassoPinMode = 36,
        EditGrainLineMode = 37,
    };
    // Bits of the display flags.
    enum DisplayFlag {
        ShowPatternTexture = 0x1,
        ShowMesh = 0x2,
        ToolFlagA = 0x4, // set by the tool mode
        ToolFlagB = 0x8, // set by the drawing modes
        ShowPickedPoint = 0x10,
        ShowDummyShapesA = 0x40,
        ShowDummyShapesB = 0x80,
        ShowGrainLine = 0x100,
    };
    static constexpr int kInitialDisplayFlags = 213;
    // The 10 mm margin of the view fits.
    static constexpr float kFitMargin = 10.0f;
    // The window's tools fill this hook: the action object of modes 32 to 36
    // (null: the mode has none).
    using ToolActionFactory = PatternWindowAction* (*)(PatternEditor& editor, int mode);
    static void SetToolActionFactory(ToolActionFactory factory);

    // The view that owns the editor (not owned; may be null).
    explicit PatternEditor(View2DBase* view = nullptr);
    ~PatternEditor() override;

    // The editor's start state, then ClearAll.
    void Initialize();
    void ReleaseResources();
    void ResetEditState() override;
    // A new garment: undo records but the avatar's dropped, garment lists
    // emptied, mode 7, store clean-ups (only for the document's own editor).
    void ClearAll();
    // The working seam and thick lines and free sewing's scratch sides let go
    // of their sewing styles, the working lines of their regions too, and
    // start over empty; the main frame rebuilds its style list.
    void ReleaseWorkLines();
    void ReleaseGarmentLibraries();
    // A new placement-on-fabric tool for this editor replaces the one it had
    // (PatternEditorModes.cpp).
    void ResetPlacementOnFabricAction();
    // Stores the flag; switched on over a picked shape, its pattern's
    // snapping grid is built.
    void SetSnapping(bool on);
    void SetShowDummyShapes(bool on);
    // Centres the camera on the shapes' box and fits it with a 10 mm margin
    // on the half width; nothing for an empty list.
    void FitShapesInView(const std::vector<Shape2D*>& shapes);
    // The same for a box of pattern space, with that margin.
    void FitBoxInView(const Vector2& low, const Vector2& high, float margin);
    // Fits the avatar's outline (its box seen from the front, as the window
    // draws it); nothing without an avatar.
    void FitAvatarInView();
    void FitAllInView();
    // False, the view unchanged, when no shape is selected.
    bool FitSelectionInView();
    // Adds the offset that snaps a moved point of the shape onto the grid
    // with snapping on (nothing without a grid).
    void SnapOffset(Shape2D* shape, const Vector2& point, Vector2& offset) override;
    void SetToolMode(int mode);
    // Escape: cancels the sub-layer step, leaves the paste mode or resets
    // the edit state; then the result of the 2D view's redraw request.
    bool CancelCurrentTool();
    // The 2D GL state; remembered (glStatePending) while no context is
    // current, applied at the next call that has one.
    void SetupGLState();
    // The undo position becomes the synchronised one and no pattern, inner
    // shape or print keeps an update level.
    void MarkSynchronised();
    // Garments of files up to version 83 kept the vertex list of a seam line
    // on an inner shape sewn to a pattern from the line's start vertex: each
    // such list restarts at the mesh vertex nearest the seam line's start
    // and keeps its length (files/PatternEditorGarmentBody.cpp).
    void UpgradeLegacySeamLinePairs();
    // The main window refills its size selector from the names.
    virtual void NotifyMainWindow(const std::vector<QString>& sizeNames);

    // --- The mouse (PatternEditorMouse.cpp) ---
    // The cursor kinds the mouse writes into the view's cursor slot.
    enum CursorKind {
        CursorResizeBottomLeft = 5, // diagonal, bottom-left to top-right
        CursorResizeVertical = 6,
        CursorResizeTopLeft = 7, // diagonal, top-left to bottom-right
        CursorResizeHorizontal = 8,
        CursorMoveRotate = 10,
        CursorMovePoint = 11,
        CursorMoveShape = 12,
        CursorArrow = 13,
        CursorPolygon = 14,
        CursorInnerPolygon = 15,
        CursorRectangle = 16,
        CursorInnerRectangle = 17,
        CursorCurveAdd = 18,
        CursorCurveModify = 19,
        CursorSewingNormal = 20,
        CursorSewingFree = 21,
        CursorSewingSelect = 22,
        CursorTextureSelect = 23,
        CursorDart = 24,
        CursorCurvePoint = 25,
        CursorCircle = 26,
        CursorInnerCircle = 27,
        CursorTexturePrint = 28,
        CursorEditTransform = 29,
        CursorStitchSelect = 30,
        CursorStitchFree = 31,
        CursorStitchNormal = 32,
        CursorSelvageSelect = 35,
        CursorPoint3D = 38,
    };
    // Pick masks of the shape pick: 1 points, 2 control points, 4 lines,
    // 8 transform-box handles, 16 the inside.
    enum PickMask {
        PickPointsAndControls = 3,
        PickLines = 4,
        PickPointsAndLines = 5,
        PickPointsControlsLines = 7,
        PickLinesInside = 20,
        PickPointsLinesInside = 21,
        PickTransformWhole = 29,
    };
    // The input state the view sets before each of the three calls: the
    // buttons (1 left, 2 right, 4 middle; of the event for a press or
    // release, held for a move) and the modifiers (Shift 0x2000000, Ctrl
    // 0x4000000, Alt 0x8000000, 0x20 while Space is held). They are the
    // held masks the navigation bindings read (core/ViewControlSettings.h).
    static void SetInputState(int buttons, int modifiers);
    // The moving-distance dialog's answer during a drag: the selection goes
    // on along the direction to the typed distance and the whole move is
    // one undo step.
    void MoveSelectionByDistance(const Vector2& direction, float typedDistance,
                                 float currentDistance);
    // A released key: Shift or Control ends its constraint of a drag (the
    // curve-point key of the drawing tools for Control); any other key
    // commits an arrow-key nudge as one move.
    void KeyRelease(int key) override;
    // Moves the selection by the offset as one undo step; nothing without a
    // selected shape.
    void TranslateSelectionWithUndo(const Vector2& offset);
    // The selection turned (degrees, the shapes' own sense) about the box
    // pivot, or scaled by the factors about the scale pivot (kind: the
    // transform kind, 10 a mirror), tried on the preview copies first: a
    // copy that fails its check shows why and nothing changes. One step;
    // nothing without a selected shape.
    void TurnSelectedShapes(float degrees);
    // About the pivot, or about centre when one is given (the anchor of the
    // handle drag a typed scale ends).
    void ScaleSelectedShapes(int kind, const Vector2& factors, const Vector2* centre = nullptr);
    void RedrawView2D();
    // The hover update: marks cleared, the shape under the pointer picked by
    // mode into the hovered shape, its marks and the cursor set.
    virtual void UpdateHover(const Vector2& point, int& cursorKind, bool shift);
    // The hover marks of the garment's seam-line pairs that cover the
    // outline place under the pointer (radius in pattern units).
    void UpdateSeamLinePairHover(const Vector2& point, float radius);
    // The selection of every pattern marked; the number of patterns.
    virtual int MarkSelectedPointsAndLines();
    // Finishes a rubber band: what it caught selected (added to the
    // selection with additive), one selection step.
    virtual void SelectInRectangle(bool additive);
    // The editor's base lines, the seam pairs with their stitches and every
    // pattern's base lines deselected, then the scene node and its tree.
    void DeselectRecursive() override;
    // A shorter band is a click.
    static constexpr float kRubberBandMinimum = 0.1f;
    // A press, or with doubleClick the second press of a double click.
    // sceneY is the pointer's view y in pixels (the zoom drag), point the
    // pattern-space position, screenPoint the window position. cursorKind
    // is the view's cursor slot: written with the cursor to show (and the
    // navigation code 1 pan, 2 zoom while the view navigates).
    void MousePress(int sceneY, const Vector2& point, int& cursorKind, bool doubleClick,
                    const float screenPoint[2]);
    // delta: the pattern-space move since the previous event. True when the
    // view must redraw.
    bool MouseMove(int sceneY, const Vector2& point, const Vector2& delta, bool anyButtonDown,
                   int& cursorKind);
    // The context-menu code of a release of the context binding, else 0.
    int MouseRelease(const Vector2& point);

    // The larger of 0.55 mm and the pick radius.
    float PointGap() const;

    // --- Sewing (PatternEditorSewing.cpp, PatternEditorFreeSewing.cpp,
    // PatternEditorSeamModify.cpp) ---
    // A free-sewing click after the side update, the click appended: by the
    // number of clicks, finishes sides and adds the pair (with multi, one
    // first side sewn to several second sides). False when the sewing was
    // refused (after the message) or an invalid last side was taken back.
    bool FreeSewingClick(bool multi);
    // The typed length of the free side being drawn, measured on the picked
    // shape's outline; then the click at the point.
    bool SetFreeSewingLength(const Vector2& point, float length, bool multi);
    // The typed length of the seam line dragged in mode 9 (its picked end
    // moves); then the commit.
    bool SetSeamLineLength(const Vector2& point, float length);
    // The working seam line's ends into the current seam line as one
    // UnReTranslateParametricLine step. False for a zero drag, without a
    // drag under way or when the pair is no longer valid (after the message,
    // the line restored); true when committed, or when the sewing check
    // refused it and the line was restored.
    bool CommitSeamLineEdit(const Vector2& delta);
    // --- Stitch-line picking (PatternEditorStitchPick.cpp): the stitch-line
    // edit tool picks stitch lines and hems and drags them along their
    // outline. The pattern window's context must be current.
    static constexpr int kStitchPickNames = 512;
    static constexpr int kStitchPickRegion = 16;
    // One selection pass round the GL window point drawing only what can be
    // picked: stitches and hems while the stitch lines are shown, seam lines
    // while they are shown. The hits read back (those that fit the buffer
    // when there were more); 0 without a context.
    int PickAt(int x, int y);
    // The thick line named by the hits: a highlighted one before any other,
    // else the last plain one hit; everything deselected first unless kept.
    // It becomes the current shape's picked line. True when the current
    // shape has a picked line or a plain one was hit.
    bool ResolvePickHits(int count, bool keepSelection);
    // The picked line takes the drag preview's stretch as one
    // UnReTranslateParametricLine step. False, changing nothing, without a
    // drag preview (a click without a move), a picked line or a preview
    // stretch on that line's own shape and direction, and for a zero offset.
    bool CommitPickedLineMove(const Vector2& offset);
    // Tool mode 29's mouse: the press picks (Shift keeps the selection) and
    // highlights the picked line; a drag with the button down moves a copy
    // of its stretch along the outline as far as the pointer went round it;
    // the release commits that copy.
    static constexpr int StitchEditMode = 29;
    void PressStitchEdit();
    bool MoveStitchEdit(bool buttonDown);
    void ReleaseStitchEdit(const Vector2& drag);
    // --- Topstitch tools (PatternEditorTopstitchTools.cpp): a topstitch is
    // a thick line of the stitch style on a shape's outline. Segment
    // topstitch (mode 27): the outline line under the pointer is previewed
    // and a click stitches it whole. Free topstitch (mode 28): a first click
    // on an outline starts the stitch, the pointer drags its end round that
    // outline the shorter way, a second click ends it. Each topstitch is one
    // UnReAddOuterLineDecorStitch step, selected when made; the preview is
    // the working thick line.
    static constexpr int SegmentTopstitchMode = 27;
    static constexpr int FreeTopstitchMode = 28;
    bool MoveTopstitch();
    void PressTopstitch();
    // The working thick line at the pointer; false when the pointer is on
    // no outline the tool can take (the preview emptied, or kept for a
    // started free topstitch).
    bool UpdateTopstitchPreview();
    // The topstitch of that stretch added to its shape as one step; false
    // (nothing added) for a stretch shorter than the point gap.
    bool AddTopstitch(const ParametricLine& stretch);
    bool topstitchStarted = false;
    // The stretch the mouse handlers drag; valid while stitchDragging.
    ParametricLine stitchDragPreview;
    bool stitchDragging = false;
    float stitchPressParameter = -1.0f; // outline list parameter of the press
    // The summed lengths of the pending pairs' valid first (or second)
    // sides, a whole closed outline counted whole.
    float SumPendingSeamLengths(bool firstSide) const;
    uint32_t stitchPickBuffer[kStitchPickNames] = {};

    // What the length dialog starts from: mode 9 the current and the
    // working seam line's lengths, mode 6 the free side's; the world middle
    // of that line. False when neither applies.
    bool GetSewingLengthEntry(float& length, float& otherLength, Vector2& middle);
    // The seam line mode 9 drags (a copy of the current one).
    SeamLine workingSeamLine;
    // The free side's direction on a closed outline is decided once.
    bool directionDecided = false;
    // The screen position of the last press (the seam pick menu's place).
    Vector2 pressScreenPoint;

    // --- The command frame (PatternEditorCommandFrame.cpp) ---
    // Appends the shapes a command may change: selected unlocked patterns,
    // then, unless a pattern is entirely selected, its selected unlocked
    // inner shapes and selected prints. No repeat test.
    virtual void GetEditablePatterns(std::vector<Shape2D*>& out);
    // The same with mirror twins added, without repeats (prints excepted).
    void GetEditablePatternsWithSymmetry(std::vector<Shape2D*>& out) override;
    virtual void GetSelectedPatterns(std::vector<Pattern*>& out);
    // Adds the items (new patterns, pairs, pipings, bastings, sub-layers,
    // base polylines), fabrics and sewing styles as one whole-garment undo
    // step, links the pairs as twins, selects the additions and fits the
    // box. With nothing to add nothing changes and nothing is recorded.
    void ChangePatternsWithUndo(const ClothItems& items, const FabricLibrary& fabrics,
                                const SewingStylePropertyLibrary& sewingStyles,
                                const SymmetricPairs& symmetryPairs);
    // The 3D view's picked pattern follows the 2D selection.
    void SelectionChanged() override;
    // The transform box's handles (flag 8, mode 19 with editable shapes)
    // before the base pick; a handle answers the first editable shape.
    Transformer* PickShape(const Vector2& position, float tolerance, bool clearHover, int flags,
                           Camera* camera) override;
    // The first pair with a seam line on the picked shape whose stretch
    // holds the shape's hovered place; null when none.
    SeamLinePair* FindSeamLinePairAtHover();
    // The same among the picked shape's thick lines.
    ThickParametricLine* FindThickLineAtHover();
    void UpdateSegmentPointCounts();
    void ClearPreviewCopies();
    // The preview copies of the selected patterns and their twins (slot 16).
    void BeginTransformPreview() override;
    // Copies of the patterns holding the items (and of their twins); inner
    // shapes, prints and dummy shapes stand in the preview shapes by their
    // matching item inside their pattern's copy.
    void BuildPreviewCopies(const std::vector<Shape2D*>& items);
    void AddPreviewOfPart(Shape2D* item, bool mirrored);
    // The shape's own copy: a pattern's, or the item at the same place in
    // its pattern's copy (made when missing); null without an owning pattern.
    Shape2D* PreviewPartOf(Shape2D* item);
    // One record per moved shape for the selection (with twins kept in
    // step), in the order the undo records replay them; the pattern count.
    // kind 0 move, 1 turn, other kinds scale; selector: the point-edit kind.
    int CollectTransformRecords(int kind, std::vector<ShapePointLine>& records,
                                const Vector2& value, int selector, const Vector2& pivot);

    // --- Deleting (PatternEditorDelete.cpp): every command that changes the
    // garment records one whole-garment step; nothing selected records none.
    // Delete of the pattern window: by the tool mode, then the selection.
    bool DeleteSelection();
    // The selected seam-line pairs out of the garment as one
    // UnReAddSeamLinePair step; nothing when none is selected.
    bool HasSelectedSeamLinePair();
    void DeleteSelectedSeamLinePairs();
    // A Shift sewing's Delete: its last segment goes, the first side is
    // divided among the others again.
    void TakeBackLastSegment();
    void DeletePatternWithUndo(Pattern* pattern);
    // The curve-point tool's Delete on the selected patterns and inner
    // shapes, in garment order; true when one answered (a whole shape that
    // would keep too few control points goes with its own step).
    bool DeleteSelectedCurvePoints();
    // On one shape, tried first on its own preview copy: a quadratic curve
    // with a selected point becomes straight, a cubic one loses its selected
    // control points, the twin's matching line alike, as one step. False
    // with nothing changed when refused, or with whole set when the shape
    // should go instead.
    bool DeleteCurvePoint(Shape2D* shape, bool& whole);
    void DeleteInnerShapeWithUndo(Pattern* pattern, Shape2D* innerShape);
    // The 3D tack tools' Delete: the selected tacks, one step when any.
    void DeleteSelectedBastings();
    // The 3D base-line tool's Delete: the selected polylines; true.
    bool DeleteSelectedBasePolylines();
    // Every base line of every pattern; the earlier selection is dropped.
    void DeleteAllBaseLines();
    // Selected stitches (of patterns, inner shapes and seam pairs) and thick
    // lines; the extractions take them out and append what changed.
    bool HasSelectedStitches();
    void RemoveSelectedStitches(std::vector<Shape2D*>& shapes,
                                std::vector<OuterLineStitchShape2DList>& stitchLists,
                                std::vector<SeamLinePair*>& pairs,
                                std::vector<SeamLineStitchShape2DPairList>& stitchPairLists);
    // Itself, else the first seam-line pair or child (in order) that knows
    // the id.
    Element* FindById(int id) override;
    bool HasSelectedThickLines();
    void RemoveSelectedDecorStitches(std::vector<Shape2D*>& shapes,
                                     std::vector<ThickParametricLineList>& thickLineLists);
    // The stitch-line deletions of the pattern window's menus, on the
    // current shape (nothing without one) or on the selected stitches (of
    // the current shape and the pairs lying on it, or of the whole garment
    // without one). Each records its step also when nothing was taken, so
    // the menu's stitch and decoration deletions are always two steps.
    void DeleteShapeStitches();
    void DeleteSelectedStitches();
    void DeleteShapeDecorStitches();
    void DeleteSelectedDecorStitches();
    // Empties out and appends, in garment order, every pair one of whose
    // seam lines is on that very shape (an inner shape's pairs are not its
    // pattern's here).
    void CollectPairsOnShape(const Shape2D* shape, std::vector<SeamLinePair*>& out);

    // Takes a record whose change is applied: drops the records above the
    // current one, appends, and with sync on synchronises. A sync the user
    // declined leaves the change applied and sync off; any other failed sync
    // undoes the record, which stays above the index for a redo.
    void AddUndo(UnReFunction* record) override;
    // Nothing while a mouse action is under way or at the end of the stack.
    // Both refresh the seam pairs, the property display the record asks
    // for, sync with the index already moved (a failure only turns sync
    // off) and reset the edit state.
    void Undo() override;
    void Redo() override;
    // Locks or unlocks every pattern, or every inner shape of every
    // pattern, as one undo step (none when there is nothing to lock).
    void SetAllPatternsLocked(bool locked);
    void SetAllInnerShapesLocked(bool locked);
    // The menus' two check marks: any pattern locked, any inner shape of
    // any pattern locked.
    bool HasLockedPattern() const;
    bool HasLockedInnerShape() const;
    // Unlinks the selected patterns from their mirror twins, one undo step
    // (also when no pattern had a twin).
    void RemoveSymmetry();
    // The garment's graded size: "No size data." without a size list;
    // otherwise every pattern and inner shape moves to the size, recorded
    // when asked.
    virtual void SetCurrentSize(int size, bool withRecord);
    // Replaces the clipboard with copies of the entirely selected patterns
    // and of the selected inner shapes of the others, baked into editor
    // coordinates. Records nothing.
    void CopySelection();
    // The centre of the boxes of what a paste places (the copied patterns,
    // else inner shapes, else prints); false with an empty clipboard.
    bool PasteAnchor(Vector2& anchor) const;
    // The name's base and the next number free among the patterns, their
    // inner shapes and prints, the avatar's nodes and the names chosen so
    // far in the same paste (Front gives Front_1, Sleeve3 Sleeve4).
    QString MakeUniqueName(const QString& name, const std::vector<QString>& chosenNames);
    // Where the name's trailing run of digits begins.
    static int FindNumberSuffix(const QString& name);

    // The 2D-to-3D synchronisation command; true when the cloth was rebuilt.
    // On failure it sets lastSyncFailure.
    virtual bool SyncTo3D(bool skipAnimationQuestion, bool showProgress);
    // Highest update level of the records between the last synchronised
    // index and the given one, either way round; 0 for an empty range.
    int GetPendingUpdateLevel(int undoIndex) const;
    // Over the same range each record stamps its level into what it touched,
    // then the inner shapes' and prints' levels fold into their patterns;
    // the highest of all. The given index becomes the synchronised one.
    int ApplyPendingUpdates(int undoIndex);

    // --- Additions with undo (PatternEditorAdditions.cpp) ---
    // New items become the garment's in one whole-garment step; the caller
    // keeps its list objects, not their items.
    void AddPatternsWithUndo(const PatternList& newPatterns);
    void AddPatternWithUndo(Pattern* pattern);
    void AddBastingWithUndo(Basting* basting);
    // The vector is emptied.
    void AddBasePolylinesWithUndo(std::vector<ParametricBasePolyline*>& polylines);
    // False (after the overlap message) with nothing changed when the new
    // seams overlap the garment's; the caller then deletes them. Otherwise
    // the last new pair becomes the current one and the counter rises by
    // their number.
    bool AddSeamLinePairsWithUndo(const SeamLinePairList& pairs);
    // The records' pairs (those whose patterns and lines are found) with
    // their identities and fold angles, added as one undo step; unlike
    // seams sewn here, not checked for overlap nor counted.
    void AddSeamLinePairsFromRecords(const std::vector<SewingRecord>& records);
    // The shapes become inner shapes of the pattern (selected alone), its
    // mirror twin receives unselected copies, the pairs join the garment's
    // with their stitch shapes; one undo step.
    void AddInnerShapesAndSeamsWithUndo(Pattern* pattern, const Shape2DList& shapes,
                                        const SeamLinePairList& pairs);
    void AddInnerShapesWithUndo(Pattern* pattern, const Shape2DList& shapes);
    void AddInnerShapeWithUndo(Pattern* pattern, Shape2D* shape);
    void AddPrintTextureWithUndo(Pattern* pattern, PrintTexture* print) override;
    // The texture shape joins the pattern's texture shapes and children as
    // one undo step; the pattern or the step owns it from here on.
    void AddTextureShapeWithUndo(Pattern* pattern, TextureShape* shape);

    // --- Fabrics given by drops (PatternEditorFabrics.cpp) ---
    // The selected fabric shapes beside the dropped-on pattern (the selected
    // patterns, the 3D drop having selected it) take the library fabric;
    // one undo step, also when none changed.
    void AssignFabricToSelection(Element* dropped, Fabric* fabric);
    // The fabric file read into a new fabric (a fabric equal to a listed one
    // is not added twice) and given to those shapes; one undo step. A file
    // the reader refuses (it says why) changes nothing: false.
    bool LoadFabricFileOntoSelection(Element* dropped, const QString& path);
    // The 2D drops: the pattern under the point (a pattern the drop lands
    // beside says "Fabric must be placed on patterns.", a print takes
    // nothing), selected alone unless it was selected, and the selected
    // patterns beside it take the fabric.
    void DropFabric(Fabric* fabric, const Vector2& point);
    bool DropFabricFile(const QString& path, const Vector2& point);
    // A sewing style dropped at the point goes to the seam-line pair under
    // it, else to the thick line under it (with the selected ones when that
    // one is selected), as one undo step; fromFile: a style loaded from a
    // file, which the step lists. Without either, "Sewing Style must be
    // placed on patterns." and false.
    bool DropSewingStyle(SewingStyleProperty* style, const Vector2& point, bool fromFile);
    // The preset file read into a style (an equal listed style of the list
    // is used instead) and dropped as above. Ignored while a progress
    // display runs; a file the reader refuses (it says why) changes nothing.
    bool DropSewingStyleFile(const QString& path, const Vector2& point);
    bool AssignSewingStyleToSeamLinePairs(SewingStyleProperty* style, SeamLinePair* pair, bool fromFile);
    bool AssignSewingStyleToThickLines(SewingStyleProperty* style, ThickParametricLine* line,
                                       bool fromFile);
    void CollectSelectedSeamLinePairs(std::vector<SeamLinePair*>& out);
    // The seam-line flag commands: the selected pairs, the pairs touching
    // the current shape's pattern (none without a current shape) or all
    // pairs take the value; those that changed make one undo step, none
    // when nothing changed. Activation sets both seam lines' flags too.
    void ShowSelectedSeamLines(bool visible);
    void SetPatternSeamLinesVisible(bool visible);
    void ShowAllSeamLines();
    void SetSelectedSeamLinesActive(bool active);
    void SetPatternSeamLinesActive(bool active);
    void ActivateAllSeamLines();
    // The selected pairs' seams shown or hidden (the stitches mapped again
    // on the cloth); one step of the pairs that changed, none when none did.
    void SetSelectedSeamsVisible(bool visible);
    // For the pattern menu, over the pairs touching the current shape's
    // pattern: none inactive (true too without pairs), none active, and the
    // first one's seam-line visible flag. All false without a current shape.
    bool AreAllPatternSeamLinesActive();
    bool AreAllPatternSeamLinesInactive();
    bool IsPatternSeamLineVisible();
    // Every selected pair's first seam line walked from its other end; one
    // undo step when any was reversed.
    void ReverseSeamLine();
    // --- Sewing styles, outline stitches and taping
    // (PatternEditorSewingTools.cpp) ---
    // Every selected seam line of every selected pair, first before second,
    // has its style run the other way (regions rebuilt); one undo step when
    // any changed.
    void ReverseSewingStyleDirection();
    // The current seam line's side (0 first, 1 second of the current pair;
    // nothing for a line of another pair) given to every selected pair, its
    // style applied again where the side changed; one undo step whenever a
    // pair was selected.
    void SetSewingSideOfSelectedSeams();
    // The selected shapes (CollectSelected's, in order): patterns, inner
    // shapes, prints and any other selected shape.
    void CollectSelectedShapes(std::vector<Shape2D*>& out);
    // Each shape gets an outer-line stitch with the template's settings
    // (respectively a default decoration) around its whole outline, and the
    // new ones end selected alone; one undo step. Nothing without shapes.
    void AddOuterLineStitchesToSelectedShapes();
    void AddOuterLineDecorStitchesToSelectedShapes();
    void AddOuterLineStitchesToShapes(const std::vector<Shape2D*>& shapes);
    void AddOuterLineDecorStitchesToShapes(const std::vector<Shape2D*>& shapes);
    // Each line (made, not yet on its shape) added to its shape's thick
    // lines and selected alone, as one UnReAddOuterLineDecorStitch step.
    void AddThickLinesWithUndo(const std::vector<std::pair<Shape2D*, ThickParametricLine*>>& made);
    // The context menu's command: the shapes collected once, then the
    // stitches and the decorations, two undo steps.
    void CreateStitchesOnSelectedShapes();
    // In order: the editor's base lines, each pattern (itself when selected,
    // else its selected stitches and thick lines, then its children), every
    // pattern's base lines, the selected seam pairs and the selected stitch
    // pairs of every pair, the selected pipings. Never the editor itself;
    // appends only.
    void CollectSelected(std::vector<Element*>& out) override;
    // Per pattern its selected outer-line stitches, then its inner shapes';
    // then every pair's selected stitch pairs. Appends only.
    void CollectSelectedStitches(std::vector<Element*>& out);
    // The selected outline lines of every selected shape taped (on) or
    // untaped, in the 2D lines and, for a pattern of the current cloth, in
    // its springs; every selected shape's line data pushed again. One undo
    // step when a line changed.
    void SetSeamTaping(bool on);
    // The lines the last taping changed, by shape.
    std::map<Shape2D*, std::vector<Line*>> tapingChanges;
    // The colour textures of every used face of the selected patterns'
    // fabrics and of the selected prints' fabrics' fronts, as one step.
    void DeleteSelectedTextures();
    // The texture of every used, textured face of the selected patterns' and
    // prints' fabrics mirrored left-right (horizontal) or up-down, each
    // fabric once; one undo step when any face was flipped.
    void FlipFabricTexture(bool horizontal);
    // Whether the flip has a face to act on: a selected pattern or print
    // whose fabric has a used, textured face.
    bool SelectionHasFabricTexture();
    // Of every pattern and its inner shapes.
    void CollectSelectedThickLines(std::vector<ThickParametricLine*>& out);
    // Every listed shape whose fabric is not this one takes it, as one undo
    // step; false when none changed, and then a step only when asked (a
    // drop records its step all the same).
    bool AssignFabric(const std::vector<FabricShape2D*>& shapes, Fabric* fabric,
                      bool stepWhenUnchanged = true);
    void GiveSewingStyle(SewingStyleProperty* style, const std::vector<ThickParametricLine*>& candidates,
                         bool fromFile);
    bool LoadFabricFileOntoShapes(const QString& path, const std::vector<FabricShape2D*>& shapes,
                                  std::vector<SelectionSnapshot> selectionBefore);
    // A 2D drop's pick: it becomes the picked shape, and its pattern (or
    // print) is selected alone unless it was selected; null after the
    // message when there is none, and for a print when those are refused.
    Shape2D* PickDropPattern(const Vector2& point, const QString& missing, bool refusePrints);

    // --- Placing by click (PatternEditorPlacement.cpp) ---
    // The drawn outline becomes an inner shape of the pattern under its
    // first point, tried on a copy of the pattern first; without kinds all
    // lines are straight.
    void AddInnerShapeFromPoints(const Vector2& firstPoint, const std::vector<Vector2>& points,
                                 const std::vector<int>& kinds, bool isHole);
    // The drawn points and kinds closed (or, with the corner form, open and
    // ending in a corner) into an inner shape of the shape's pattern, tried
    // on a copy first.
    void AddInnerShapeFromDrawing(Shape2D* shape) override;
    void AddInnerShapeFromDrawingWithCorner(Shape2D* shape) override;
    // A print of the image at the position (the press point unless
    // usePosition), tried on a copy first; nothing on a curved pattern.
    void AddPrintTexture(Shape2D* shape, const QString& imagePath, float width, float height,
                         const Vector2& position, bool usePosition);
    // A memo on the shape, located on its pattern's 2D mesh; no undo step.
    void AddMemo(Shape2D* shape, const QString& text, const Vector2& position);
    // Every pattern of the editor loses its link to the cloth controller.
    void ClearClothLinks();
    // Empties out, then appends side 0 of every seam-line stitch pair whose
    // seam line 0 lies on the pattern and side 1 of every pair whose seam
    // line 1 does.
    void CollectSeamStitchShapes(const Pattern* pattern, std::vector<StitchShape2D*>& out) override;

    // What the garment model reads of the editor.
    PatternList& EditedPatterns() override { return patterns; }
    SeamLinePairList& EditedSeamPairs() override { return seamLinePairs; }
    SeamLinePairList& SewingSeamPairs() override { return pendingSeamLinePairs; }
    bool IsBuildingSeam() const override;
    int EditingToolMode() const override { return toolMode; }
    bool IsSyncing() const override { return syncFlag; }
    const Camera& EditingCamera() const override { return camera; }
    void SetGrainLineToolAngle(float angle) override { grainLineToolAngle = angle; }
    Vector2 EditingPressPoint() const override { return pressPoint; }
    Vector2 EditingCurrentPoint() const override { return currentPoint; }
    Vector2 ConstrainDragOffset(const Vector2& anchor) override { return ConstrainToGuides(anchor); }
    const std::vector<Vector2>& DragGuide() const override { return guideLines; }
    void EndEditingGesture() override { ResetEditState(); }
    void CollectDocumentSelection(std::vector<SelectionSnapshot>& out) override
    {
        TakeSelectionSnapshot(out);
    }
    void DeselectAllElements() override { DeselectEverything(); }
    void AddSelectionStep(const std::vector<SelectionSnapshot>& before,
                          const std::vector<SelectionSnapshot>& after) override;
    void AddTextureTransformStep(std::vector<FabricShape2D*> shapes, std::vector<Vector2> offsets,
                                 std::vector<Vector2> sizes, std::vector<float> angles,
                                 std::vector<int> faces) override;

    // --- Seam junctions and seam build (PatternEditorJunctions.cpp,
    // PatternEditorSeamBuild.cpp) ---
    // Break parameters and junction pairs where the lines of every pattern
    // meet, after the seam-line ends of the given pairs become break
    // parameters and their covering seam lines are listed on the lines. The
    // line parameters must be current. The search object carries its storage
    // (and a cell count override) from call to call.
    void BuildVirtualSeamPoints(SeamLinePairList& seamPairs);
    void BuildVirtualSeamPoints(SeamLinePairList& seamPairs, JunctionSearch& search);
    // The world start of the piece before `index` when that piece ends at the
    // Point record where piece `index` starts.
    static bool PreviousEdgeStart(const LineEdgeList& edges, size_t index, Vector2& point);
    // Everything a seam build starts from: line parameters, junctions and
    // seam-end breaks, every pattern's segments each in its own set of the
    // editor's list, and the implicit pairs of linked lines into `extras`
    // (the caller deletes them); the lines' junction lists are emptied again.
    void PrepareSeamBuild(SeamLinePairList& pairs, SeamLinePairList& extras);
    // Every pattern's segment point counts, then every set equalised.
    void PrepareSegmentPointCounts();
    // Makes the segments under the two sides of every pair of `work` (the
    // primary pairs, then the extras) correspond one to one in shared sets.
    // False only after an overlapping primary pair was reported (with
    // reportOverlap); pairs that cannot be sewn are disabled or skipped.
    bool MatchSeamSegments(SeamLinePairList& work, SeamLinePairList& primary,
                           SeamLinePairList& extras, bool reportOverlap, bool useMeshPoints);
    // The check of a new or edited sewing over every pair given: true (after
    // a message) when it must be refused. Snaps seam ends within 0.55 and may
    // disable pairs; leaves no segment sets behind.
    bool CheckSewingOverlap(SeamLinePairList& pairs);
    // Before the sync, on every pattern but curved ones, on the boundary
    // points as the seam build leaves them: false, with the message naming
    // the pattern, at the first pattern whose outer lines touch or cross.
    // On the way merges the points of inner lines with the lines within
    // 0.5 of them and joins crossing lines at one point; those merges stay.
    bool CheckOuterLines(QString& message);
    // The same on one pattern (true for a curved one).
    bool CheckOuterLines(Pattern& pattern, QString& message);
    // The gate of every sync that rebuilds the cloth: refuses (sync off,
    // after a message) a garment with a line of coinciding ends or with outer
    // lines that touch or cross; otherwise rebuilds from scratch the
    // segments, the merged boundary points, the segment sets, the seam
    // lines' segment lists and every pattern's 2D mesh, with the tacks and
    // polylines bound to it again.
    bool ValidateAndBuildSeams();
    // Its first stage: the segments and their sets on the line junctions and
    // the seam build on list parameters; `implicitPairs` receives the pairs
    // of linked lines (the caller deletes them), `work` the editor's pairs
    // and then those.
    bool ValidateSeams(SeamLinePairList& implicitPairs, SeamLinePairList& work);
    // The pattern's pairs sewing stretches whose ends the proximity merges
    // joined to another of its lines (a curved pattern has none); the caller
    // owns them. One pattern at a time, so the run takes each pattern's
    // steps while its segments are in the cache.
    void CollectMergedStretchPairs(Pattern& pattern, SeamLinePairList& out);
    // Every segment of every pattern in a set of its own, in the editor's
    // list; with cutAtSeamMarks each pattern's segments are first cut at
    // their seam marks.
    void RebuildSegmentSets(bool cutAtSeamMarks = false);
    // The pattern's boundary lengths and positions.
    void UpdateBoundaryParameters(Pattern& pattern);
    // The cached ends of every pair's seam lines that pass the check.
    void UpdateSeamLineEnds(const std::vector<SeamLinePair*>& pairs, bool useCached);
    // Seam segments on off-cloth stretches leave both sides of the editor's
    // pairs, in step.
    void DropOffClothSegments();
    // Renumbers the patterns, their points and lines; true (after the
    // message) when a line of some pattern has its two ends within 0.1.
    bool HasDuplicatedPoints();

    // The one door through which a garment or a pattern exchange file enters
    // the editor (type 0 garment body, 1 DXF/AAMA, 2 AMX, 3 PACX); the DXF
    // options go to the piece builder as scale, keep-larger flag and value.
    // Of the sources only the DXF file is read so far (files/): read whole
    // first, then replacing or merging into the garment as one undo step.
    // False, after its message and with nothing changed, when nothing was
    // read.
    // The pattern interchange file's body: the tree renumbered, the avatar's
    // element under the name its file stands for ("custom" for others), the
    // pieces and the empty fabric list.
    void WriteExchangeBody(XmlTextWriter& writer);
    // The editor's patterns in their order as a DXF file on the open device
    // (exchange/DxfExport.h; files/); false, with nothing written, without a
    // pattern, and false when the device did not take the whole text. The
    // names the export made unique go to `renames`, not yet to the patterns.
    bool ExportDxf(QIODevice& file, const QString& path, bool outlineFlag,
                   std::vector<DxfPatternRename>* renames = nullptr);
    // The patterns take the names, as one undo step; nothing for none.
    void RenamePatternsWithUndo(const std::vector<DxfPatternRename>& renames);
    // Re-reads the garment's source (PACX, else AMX) into the open garment
    // as one undo step: patterns matched by identity stay the same objects.
    // sourcePath is the file path was converted from. True when the garment
    // changed.
    bool RefreshFromGarmentFile(const QString& path, const QString& ignored, const QString& sourcePath);
    bool RefreshFromPacx(PacxFile& file);
    // The AMX merge (files/AmxRefresh.cpp), one undo step: patterns that a
    // part's placement names follow the part (name, outline, inner shapes,
    // unfold), the others go, new placements become patterns, the seams
    // follow the sewing section and the arrangement entries apply. A
    // document with an empty point list or an internal line without
    // identities is refused before anything changes. True when the garment
    // changed.
    bool RefreshFromAmx(AmxFile& file);
    // One arrangement entry on its pattern: its arrangement point, offset
    // and orientation where they differ (exact comparisons), each setting
    // `changed`; an invisible entry lists the pattern's identity in
    // `hidden` for deletion.
    void ApplyAmxArrangement(Pattern* pattern, const AmxArrangementEntry& entry, bool& changed,
                             std::vector<ElementIdentity>& hidden);
    // The seam-line pairs of these identities leave the garment, one undo
    // step; nothing without such a pair.
    void RemoveSeamLinePairsByIdentity(const std::vector<ElementIdentity>& identities);
    // The refresh from a DXF, AAMA or ASTM file (files/DxfRefresh.cpp):
    // after the question whether the seams may go, the file's pieces update
    // the patterns of their names in place and add the others, the seams
    // that lost a line leave, all one undo step. A file that cannot be read
    // says so and changes nothing. True when the garment changed.
    bool RefreshFromDxf(const QString& path);
    bool ReadGarmentBody(FILE* stream, unsigned version, bool merge, const QString& path,
                         float importScale, float importValue, bool importFlag, int type,
                         bool ignoredFlag, bool askSize, const QString& basePath);
    // Fields 8 to 13 of the garment file (files/GarmentFile.cpp): the saved
    // undo position becomes the current one; false when a write failed.
    bool WriteGarmentBody(FILE* stream, const QString& path);

    // --- The pattern window's drawing (PatternEditorDraw.cpp) ---
    // The whole window for a device of that size in pixels; nothing while
    // drawing is switched off or without a current GL context.
    void Draw(int width, int height) { DrawBackground(width, height); }
    void DrawBackground(int width, int height);
    // The layers in their order; the camera takes the viewport.
    void DrawScene(int width, int height);
    // The avatar outline compiled anew (after a load, pose or resize), then
    // the 2D view asked for a redraw.
    void RebuildAvatarDisplayList();
    // The patterns on a page of that device size, the view's width of
    // pattern space across it; the camera keeps the page size until the
    // next draw.
    void PaintForPrint(QPainter* painter, int width, int height);
    // Every pattern for GL selection, named by its index in the list (the
    // cloth tools' hover pick).
    void DrawPatternsForPicking();
    // The hovered particle of every pattern whose hover flag is set, as a
    // red point of 10 pixels.
    void DrawPickedPatternVertices();
    // The overlay of the tool mode and the paste preview (scene step 18).
    void DrawToolOverlay(int mode);
    void DrawPastePreview();
    // The outer-line stitches of the patterns and their inner shapes.
    void DrawOuterLineStitches();
    // The free-sewing tool's current side: its shape in the target colour
    // and the point where it would match the pending sides' length.
    void DrawFreeSewingTarget();
    // "%1 (%2 / %3)" of two seam lengths (mm) beside the pointer, blue while
    // they differ by less than 25.4 mm, else red.
    void DrawSeamLengthText(float first, float second);
    // Seam modify's two lengths for that text: the hovered pair's sides, or
    // during a drag the selected pair's with the working copy in place of
    // the dragged side. False without such a pair.
    bool EditedSeamLengths(bool working, float& first, float& second) const;
    // While selected points are dragged: the copies' line lengths and, from
    // each dragged point to its copy, a guide line with its length.
    void DrawDraggedPointDistances();
    // The 3D window's current tool is the piping tool.
    bool PipingToolActive() const;
    // Kept from frame to frame, so that the circle tools' preview does not
    // allocate per frame.
    std::vector<Vector2> circlePoints;
    std::vector<int> circleKinds;

    View2DBase* view2D = nullptr;
    bool showDummyShapes = true;
    bool showLineLengths = false;
    bool showSeamLineLengths = false;
    bool show2DSeamLines = true;
    bool showStitchLines = false;
    bool showPatternNames = false;
    // Kept for the drawing of seam allowances and memos, which reads them
    // once those are drawn in the 2D window.
    bool showSeamAllowances = false;
    bool showMemos = true;
    bool lockOption = false;
    // The Lock menu's inner-shape lock state.
    bool innerShapesLocked = false;
    int displayFlags = kInitialDisplayFlags;
    int rememberedMode = EditPatternMode;
    // The tool object of modes 32 to 36 (owned).
    PatternWindowAction* action = nullptr;
    // The placement-on-fabric tool, which has the mouse in work mode 3 (owned;
    // null until the main window makes one).
    PlacementOnFabricAction* placementAction = nullptr;
    // The pairs the sewing tools are building, and the transform preview's
    // pattern copies (both owning).
    SeamLinePairList pendingSeamLinePairs{true};
    PatternList previewPatterns{true};
    // The live pattern of each preview copy, by position (null: a copy made
    // from a shape outside every pattern).
    std::vector<Pattern*> previewSources;
    // The pattern clipboard (owning lists).
    PatternList copiedPatterns{true};
    Shape2DList copiedShapes{true};
    SeamLinePairList copiedSeamLinePairs{true};
    std::vector<SubLayer> copiedSubLayers;
    PrintTextureList copiedPrintTextures{true};
    uint32_t avatarList = 0; // GL display list of the avatar outline
    int sewingClicks = 0;
    float seamDragStart = 0.0f;
    // The items the seam stitch tools work on: the step, two pairs and two
    // seam lines (none owned).
    int seamStitchStep = 0;
    SeamLinePair* seamStitchPairs[2] = {nullptr, nullptr};
    SeamLine* seamStitchLines[2] = {nullptr, nullptr};
    // The stitch settings new outer-line stitches copy and the seam stitch
    // pair being set up: new ones after Initialize, each made at its first
    // use, since their faces are listed in the store, which must outlive
    // them (an editor made before the store is filled holds none). Kept
    // across edit-state resets; gone with ReleaseResources.
    OuterLineStitchShape2D& StitchTemplate();
    SeamLineStitchShape2DPair& SeamStitchTemplate();
    std::unique_ptr<OuterLineStitchShape2D> stitchTemplate;
    std::unique_ptr<SeamLineStitchShape2DPair> seamStitchTemplate;
    // The decorative line being set up, made anew at every edit-state
    // reset. Idle, the working lines hold no sewing style: the store may
    // clear its presets while the editor lives on.
    std::unique_ptr<ThickParametricLine> workingThickLine;
    Vector2 pasteOffset;
    uint32_t seamCounter = 0; // palette entry (counter mod 23) of new seams
    int editorSetting = 0;
    // The fabrics and sewing styles the garment uses (reference counted).
    FabricLibrary garmentFabrics;
    SewingStylePropertyLibrary garmentSewingStyles;
    // Filled by the replacing branch of the garment reader: it holds the
    // one reference of each read pattern and pair (the garment's own lists
    // count nothing), released when ClearAll empties the editor.
    ClothItems spareGarment;
    bool glStatePending = false;

    bool syncFlag = false;      // true while 2D-to-3D synchronisation is on
    int lastSyncUndoIndex = -1; // undo index of the last synchronisation
    int savedUndoIndex = -1;    // undo index at the last save
    // The saved index once the saved step was undone and then discarded by a
    // new one: past every position the stack can have.
    static constexpr int kSavedStepDiscarded = std::numeric_limits<int>::max();
    // Carried through the garment file; 3 after a save of the garment command.
    int32_t editorFileValue = 0;
    SyncFailure lastSyncFailure = SyncSucceeded;
    // The grain-line tool's angle: the last grain direction set on a pattern.
    float grainLineToolAngle = 0.0f;
    // Base lines that belong to no pattern (lines of imported pieces that
    // made no pattern), in the order they came; the editor owns them.
    DummyShape2DList dummyShapes{true};
    // Every segment set of the garment while seams are built (owning).
    SegmentSetList segmentSets{true};
    // The texture and grain-line tools' boxes: the shown one, drawn and hit
    // by the mouse, and the hidden reference that a drag turns and scales
    // from where the shown one stood at the press.
    TextureEdit textureGizmo;
    TextureEdit referenceGizmo;
    // A press of the texture tools took a handle of the shown box.
    bool textureGizmoInUse = false;
    // The screen angle of the press about the reference box's centre.
    float textureStartAngle = 0.0f;
    // The (shape, face) pairs the press saved, with their texture offsets,
    // face sizes and grain angles from before the drag.
    std::vector<FabricShape2D*> savedTextureShapes;
    std::vector<int> savedTextureFaces;
    std::vector<Vector2> savedTextureOffsets;
    std::vector<Vector2> savedTextureSizes;
    std::vector<float> savedGrainAngles;

    // --- The texture and grain-line tools (PatternEditorTextureTool.cpp) ---
    // One drag step of the handle (0 to 7 scale, 8 turn, 9 move) at the
    // point; face: the face a move places.
    void DragTextureHandle(FabricShape2D* pattern, const Vector2& point, float startAngle,
                           int handle, int face);
    // The pattern's front texture takes the size saved at the press times
    // the factors, about the shown box's centre.
    void PlaceFabricTexture(FabricShape2D* pattern, const Vector2& factors);
    // The front texture's size in percent of the one saved at the press,
    // and that saved size; both zero without a saved size.
    Vector2 GetTextureScalePercent(FabricShape2D* pattern, Vector2& savedSize);
    // The scale dialog's confirmation: the related shapes' textured faces
    // rebuilt and recorded against the values saved at the press.
    void RecordTextureTransformUndo(FabricShape2D* pattern);

    // --- Adding points on lines (PatternEditorPointInsertion.cpp) ---
    // The picked pattern's or inner shape's hovered line (not a cubic
    // Bezier) gets a point at the hovered place: refused within 0.55 mm of
    // the line's ends (a curve through points) or of any outline point.
    virtual bool AddPointAtCursor();
    // The line-length dialog's steps on the picked shape's hovered line;
    // false when a too short line would result. The parameter clears the
    // division marks before its test; the two marking steps keep them on a
    // refusal. step is a fraction of the line's length.
    bool SetInsertPointParameter(float t);
    bool MarkEqualDivisions(unsigned n);
    bool MarkDivisionsByLength(float step, bool fromEnd);
    // New points at the division marks (or the hovered position) split the
    // shape's hovered line, and the twin's line of the same index, keeping
    // what hangs on them in place; tried first on a copy of the pattern,
    // whose check shows its message on a refusal. One whole-garment step;
    // false (nothing changed, nothing recorded) when refused.
    bool InsertPointOnHoveredLine(Shape2D* shape);

    // --- Unfolding (PatternEditorUnfold.cpp) ---
    // The shape (else the deepest selected one) unfolded on the line (else
    // its hovered line), which must be straight; its mirror twin on its line
    // of the same index in the same step. Tried first on a copy of the
    // pattern: a refusal shows why and changes nothing. With undo one
    // whole-garment step (seams left without their line go with it);
    // without (the readers'), no step and the shape deselected.
    void Unfold(Shape2D* shape, Line* line, bool withUndo);

    // --- Symmetric merge (PatternEditorSymmetricMerge.cpp) ---
    // The selected pattern unfolded on its hovered (straight) line and its
    // mirror twin taken out of the garment, its prints, seams and tacks
    // carried onto the new half and, when both are meshed, its mesh joined
    // to the pattern's. Tried first on a copy: a refusal shows why and
    // changes nothing. One step (UnReSymmetricMerge).
    void SymmetricMerge();

    // --- Stacking order (PatternEditorOrder.cpp) ---
    // The selected children at every level of the tree one step (0 forward,
    // 2 backward) or all the way (1 to the front, 3 to the back) among their
    // siblings; the garment's lists follow. One step; none when nothing
    // moved.
    void ChangeOrder(int command);
    // The pattern list, and each pattern's inner-shape and print lists,
    // stable-sorted by their nodes' index fields.
    void SortListsByChildOrder();

    // --- Point conversion (PatternEditorPointConversion.cpp) ---
    // The deepest selected shape's hovered point changes kind: a curve
    // point cuts its line there (InsertPointOnHoveredLine); a segment point
    // merges its two lines into one curve through it, on the twin's point
    // of the same index too, as one UnReMergeLine. A refusal (the trial's
    // message shown) leaves both shapes as they were and records nothing.
    void ToggleCurvePoint();

    // --- Dialog previews and display settings (PatternEditorDialogHooks.cpp) ---
    // The drawn points become the outline a rectangle or dart dialog
    // describes: the rectangle's four corners from its bottom left, the
    // diamond's four points from its top, anticlockwise.
    void SetRectanglePreview(const Vector2& centre, float width, float height);
    void SetDartPreview(const Vector2& centre, float a, float b);
    // The general property page's check boxes ("Base Line" has only its
    // getter here).
    bool GetShowPatternName() const { return showPatternNames; }
    void SetShowPatternName(bool show) { showPatternNames = show; }
    bool GetShowBaseLine() const { return showDummyShapes; }
    bool GetShowLineLength() const { return showLineLengths; }
    void SetShowLineLength(bool show) { showLineLengths = show; }
    bool GetShowSeamLineLength() const { return showSeamLineLengths; }
    void SetShowSeamLineLength(bool show) { showSeamLineLengths = show; }
    bool GetShowMesh() const;
    void SetShowMesh(bool show);
    bool GetShowPickingPoint() const;
    void SetShowPickingPoint(bool show);

private:
    // --- The mouse's per-mode steps (PatternEditorMouse.cpp and the tool
    // files beside it). Each answers for the modes named.
    void PressByMode(int& cursorKind);
    bool MoveByMode(const Vector2& point, bool anyButtonDown, bool firstMove, int& cursorKind);
    void ReleaseByMode(const Vector2& point, const Vector2& drag);
    int ContextRelease(const Vector2& point);
    // The shared selection step: the symmetric guard's rollback, else one
    // UnReSelection when the selection changed, else (a press of modes 7,
    // 19, 14, 10 and 9) the browsers follow the unchanged selection.
    void FinishSelectionStep(const std::vector<SelectionSnapshot>& before, bool fromPress);
    Shape2D* PickWithMask(const Vector2& point, int mask, bool wholeShape);
    // The context code of a shape after the context click selected it.
    int ContextCodeOfSelected(Shape2D* shape);
    // Selecting and transforming: modes 7, 19, 14, 10 and 41
    // (PatternEditorSelectTool.cpp).
    void PressSelect(int& cursorKind);
    void PressCurvePoint(int& cursorKind);
    // Mode 14's press on a line: a curve point at the hovered place, on the
    // twin's matching line too, as one UnReAddCubicControlPoint.
    void InsertCurvePoint(Shape2D* shape);
    void PressChangeToCurve(int& cursorKind);
    // Mode 10's press on a straight line: the line (and the twin's matching
    // one) becomes a quadratic curve through a new control point at the
    // hovered place, the line alone selected, as one UnReChangeToCurve.
    void BendHoveredLine(Shape2D* shape);
    void PressSeamTaping(int& cursorKind);
    bool MoveEdit(int& cursorKind);
    // A press on empty space: deselected unless Shift, the band started.
    void StartRubberBand();
    // 2 in mode 14, 1 in mode 10, else 0.
    int PointEditKind() const;
    // The two commands' common run (kind 1 turns, others scale).
    void TransformSelectedShapes(int kind, const Vector2& value, const Vector2* centre = nullptr);
    // The drag's offset, angle or scale factors for the handle kind.
    Vector2 DragValue(int kind);
    bool PreviewCountsMatch();
    bool PreviewCopiesValid();
    // The re-applied drag without the released key's constraint.
    void ReleaseDragKey(bool shift);
    // The pivot follows the pointer once it left the threshold.
    bool DragPivot();

    // Outline snapping (PatternEditorSnapping.cpp). The grid holds the
    // pieces of the target's lines that stay put (only those the selection
    // leaves untouched unless allLines); the moving pieces come from the
    // dragged pattern's preview copy. The offset brings the nearest moving
    // end within four pixels (0.55 to 5 mm) onto a static piece or corner,
    // or a static vertex onto a moving piece; (0, 0) when none is near.
    void BuildSnapGrid(Shape2D* target, bool allLines);
    // keepGrid leaves the grid's arrays for the next fill, which empties
    // the cells; every read checks the static pieces first.
    void ResetSnapState(bool keepGrid = false);
    void RefreshMovingEdges(Shape2D* shape);
    Vector2 ComputeSnapOffset(int mode, int modifiers, const Vector2& drag, bool correct);
    Vector2 SnapPointOffset(Shape2D* shape, const Vector2& point);
    // Four screen pixels in pattern millimetres.
    float SnapPixelTolerance() const;
    // The pattern a shape belongs to (the shape itself for a pattern).
    static Pattern* OwningPattern(Transformer* shape);
    struct SnapCandidate {
        const LineEdge* edge;   // the static piece
        const LineEdge* moving; // the moving piece (reverse search)
        Vector2 foot;
        Vector2 point;
        float parameter;
        float distance;
    };
    EdgeVoxel snapGrid;
    LineEdgeList staticEdges;
    std::vector<LineEdge> movingEdges;
    std::vector<SnapCandidate> snapCandidates;
    Shape2D* snapTarget = nullptr;
    // The snapped move of the running drag, for its release.
    Vector2 snappedMove;
    bool hasSnappedMove = false;
    std::vector<Shape2D*> editableScratch;
    // The transform box's shapes, refitted every frame.
    std::vector<Shape2D*> boxDrawScratch;
    // Kept between calls of GetEditablePatternsWithSymmetry, which runs on
    // every drag move: the shapes already listed (sorted) and the patterns
    // by id.
    std::vector<Shape2D*> listedScratch;
    std::vector<std::pair<int, Pattern*>> patternsByIdScratch;
    std::vector<Point*> caughtPoints;
    std::vector<Line*> caughtLines;
    std::vector<SeamLine*> caughtSeamLines;
    // The move without the left drag in modes 7, 19, 14 and 10.
    void HoverEdit(int& cursorKind);
    bool MoveSeamTaping(int& cursorKind);
    void ReleaseEdit(const Vector2& drag);
    void ReleaseSeamTaping();
    // Sewing (PatternEditorSewing.cpp). The nearest outline line within the
    // sewing pick radius becomes the hovered shape, line and parameter (none
    // off every pattern and inner shape).
    void PickSewingLine(const Vector2& point);
    // The last pending pair, a new empty one when there is none.
    SeamLinePair& PendingPair();
    // The hover off every outline before a pick: the one pending pair is
    // kept aside, emptied, for the next hover (a move allocates nothing).
    void EmptyPendingPairs();
    std::unique_ptr<SeamLinePair> spareSeamLinePair;
    bool MoveSegmentSewing();
    // The Shift chain of segment sewing: the hovered line as the next
    // second side against the divided first side.
    void ChainSegment();
    void PressSegmentSewing();
    // The Shift release of modes 5 and 6: the chain's last pair dropped when
    // it is still being hovered (or invalid), then the completion.
    void FinishMultiSegmentSewing();
    // New pairs from the pending ones, added as one undo step (deleted when
    // refused); the gesture ends.
    void AddPendingSeamLinePairs();
    // Free sewing (PatternEditorFreeSewing.cpp). The side being drawn: the
    // first pair's first side, then its second, from the third on the last
    // pair's second side; null without a pending pair.
    SeamLine* FreeSide();
    // A side under way may only be continued on its own outline.
    void PickFreeSewingLine(const Vector2& point);
    bool MoveFreeSewing();
    // The side being drawn after the hover, its end snapped within the
    // tolerance to the seam ends on the outline (and to the place that
    // gives the second sides the first side's length).
    void UpdateFreeSeamLine(float tolerance);
    // From the third side on, the updated side becomes the last pair's
    // second side only with Shift held, the first side divided again.
    void StoreFreeSide(const SeamLine& side);
    // The pending pairs' first sides joined and divided in proportion to
    // their second sides (the last pair left out with excludeLast).
    void RedistributeFirstSide(bool excludeLast, float tolerance);
    // The message, the gesture dropped; false.
    bool RefuseFreeSewing();
    // Seam modify (PatternEditorSeamModify.cpp).
    bool MoveSeamModify(bool firstMove);
    void ReleaseSeamModify(const Vector2& drag);
    SeamLine freeSideScratch;
    std::vector<Line*> snapLines;
    std::vector<float> snapParameters;
    Line* sewingLine = nullptr;
    float sewingLineT = 0.0f;
    // The message of a seam that cannot be sewn.
    static QString InvalidSewingMessage();
    // The chain's joined first side, kept so that a move allocates nothing.
    SeamLine joinedSide;
    void PressFreeSewing();
    void PressSeamModify();
    // Add point (8) is in PatternEditorPointInsertion.cpp, paste (17) in
    // PatternEditorPaste.cpp, the texture and grain-line tools (11, 37) in
    // PatternEditorTextureTool.cpp.
    void PressPointAdd();
    void PressTextureTool(int& cursorKind);
    bool MovePointAdd();
    bool MoveSewing(bool firstMove);
    bool MovePaste();
    bool MoveTextureTool(int& cursorKind);
    void ReleasePaste();
    // The release's three kinds; each records one step or, refused,
    // nothing.
    void PastePatterns();
    // The pairs of pasted copies whose sources are twins of each other.
    void LinkTwinCopies(const std::vector<Pattern*>& copied, const std::vector<Pattern*>& made,
                        SymmetricPairs& links);
    void PasteInnerShapes(Pattern& target);
    void PastePrintTextures(Pattern& target);
    void ReleaseTextureTool(const Vector2& drag);
    // The seam-line tool's right click: a seam line under the pointer (on an
    // inner shape also within the sewing radius) current and selected, 20;
    // over another line its shape picked, 26; elsewhere 1. Fewer than two
    // selected pairs and no selected pattern are deselected first.
    int ContextSeamModify(const Vector2& point);
    // The pattern of the selection the texture tools work on: a textured
    // front in mode 11, a pattern in mode 37; null when none.
    FabricShape2D* TextureToolTarget();
    // The press's saving of the texture state of the shapes the handle
    // reaches (nothing without a target).
    void SaveTextureState(FabricShape2D* target, int handle);
    // The first pair the press saved for the shape and face; -1 for none.
    int SavedTextureEntry(const FabricShape2D* shape, int face) const;
    int TextureCursor(int handle, float screenAngle) const;
    // The shapes a drag step goes through, kept for their capacity.
    std::vector<FabricShape2D*> textureShapesScratch;
    // Kept between gestures so a selection step allocates once.
    std::vector<SelectionSnapshot> contextSnapshot;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;
    // Drawing tools: modes 0 to 4, 15, 16 and 22.
    void PressPolygon(int& cursorKind);
    bool PressNeedsPatternUnder();
    void PressRectangle(int& cursorKind);
    void PressCircle(int& cursorKind);
    void PressDart();
    bool MovePolygon(int& cursorKind);
    bool MoveRectangle(int& cursorKind);
    bool MoveDart(int& cursorKind);
    void ReleaseDrawnShape();

    // The outline becomes an inner shape of the pattern when a copy of the
    // pattern with it passes the validity check (its messages shown).
    void AddTriedInnerShape(Pattern* pattern, const std::vector<Vector2>& points,
                            const std::vector<int>& kinds, bool closed, bool isHole);
    Pattern* FindPreviewOf(const Pattern* source) const;
    Pattern* AppendPreviewOf(Pattern& source, bool asPreviewShape);
    // One shape's record: its moving points by the selector and, for a
    // move, their displacements.
    void AppendTransformRecord(Shape2D* shape, int kind, const Vector2& value, int selector,
                               const Vector2& pivot, bool withLines,
                               std::vector<ShapePointLine>& records);
    // The store, for the document's own editor only: another editor (a
    // copy, a test's, one not yet hung under the root) must not purge or
    // detach what the document holds.
    GarmentStore* OwnStore();
    // The display bits and seam switches of a mode.
    void ApplyModeDisplay(int mode);
    static void DropRegions(ThickParametricLine& line);
    // A fresh working thick line, holding no sewing style.
    void NewWorkingThickLine();

    // After a record's undo or redo: the seam pairs, then the measure tree
    // or the property panel by the first selected element when the record
    // asks for it.
    void RefreshAfterStep(UnReFunction* record);

public:
    // --- Carrying pairs and sub-layers over to copies (PatternEditorPaste.cpp) ---
    // The garment's pairs whose two seam lines lie on patterns of the list
    // (the pattern of an inner shape counts), or on shapes of the list; out
    // is emptied first and gets the pairs themselves.
    void CollectSeamLinePairsBetweenPatterns(const PatternList& among, SeamLinePairList& out);
    void CollectSeamLinePairsBetweenShapes(const Shape2DList& among, SeamLinePairList& out);
    // Copies of the garment's sub-layers between patterns of the list.
    void CollectSubLayersBetweenPatterns(const PatternList& among, std::vector<SubLayer>& out);
    // Source i's copy is copies[i]; out is emptied (nothing deleted) and
    // gets new items between the copies.
    void CopySubLayersToCopies(const PatternList& sources, const std::vector<SubLayer>& copied,
                               const std::vector<Pattern*>& copies, std::vector<SubLayer>& out);
    void CopySeamLinePairsToPatternCopies(const PatternList& sources, const SeamLinePairList& copied,
                                          const std::vector<Pattern*>& copies, SeamLinePairList& out);
    // The copies lie under newParent (null for clipboard copies).
    void CopySeamLinePairsToShapeCopies(const Shape2DList& sources, const SeamLinePairList& copied,
                                        Transformer* newParent, const std::vector<Shape2D*>& copies,
                                        SeamLinePairList& out);

    // --- Layer cloning (PatternEditorClone.cpp) ---
    // Every entirely selected pattern gets a clone 50 mm right and down in
    // 2D, pushed out along the 3D vertex normals by its simulation
    // thickness and sewn to its source around the whole outline (inner
    // shapes to their copies too); one undo step.
    void ClonePatternLayer();
    // Clone i was copied from source i (lists of equal length).
    void SewClonesToSources(const PatternList& sources, const PatternList& clones, SeamLinePairList& out);
    // One pair around both whole outlines, coloured by the seam counter,
    // which rises by one.
    void SewWholeOutlines(Shape2D* shapeA, Shape2D* shapeB, SeamLinePairList& out);

    // --- Copy as and hole conversion (PatternEditorConvert.cpp) ---
    // Empties all five clipboard lists.
    void ClearPatternClipboard();
    // The clipboard gets outline copies of the entirely selected patterns
    // (their outline only) and of the entirely selected inner shapes of the
    // others, baked into editor coordinates; no undo step.
    void CopyAsInnerShapes();
    // The same as patterns: whole patterns copied as Copy copies them,
    // closed inner shapes made into patterns (never holes), open ones left.
    void CopyAsPatterns();
    // The entirely selected closed inner shapes of the other kind, with
    // their twins, become holes (or internal shapes) as one undo step once
    // every owning pattern passes its checks; refused, nothing changes.
    void ConvertInnerShapes(bool toHole);

    // --- The trace line graph (PatternEditorTrace.cpp); the lines' points
    // are in editor coordinates. Shape i holds line i. ---
    // Ends within 0.5 of another line and crossings become shared new
    // Points (appended to createdPoints), kept as split points of both
    // lines; lines may get new end, control and split points.
    void FindTraceSplitPoints(Shape2DList& shapes, LineList& lines, PointList& createdPoints);
    // Every line with split points is replaced, in place in the list, by
    // its pieces, which are also appended to pieces.
    void SplitTraceLines(Shape2DList& shapes, LineList& lines, LineList& pieces);
    // Of straight pieces joining the same two Points only the last stays.
    static void RemoveRepeatedTracePieces(LineList& lines);
    // Every end Point lists the pieces ending at it (ascending, once each).
    static void BuildTracePointReferences(LineList& lines);

    // --- Tracing a pattern or inner shapes from the selected lines
    // (PatternEditorTrace.cpp). The trace works on fresh preview copies,
    // which it discards at its end; the result is one undo step, or a
    // message and no change. ---
    void CreateTraceShape(bool asPattern);
    void RefreshPreviewCopies();
    // The editor's selected dummy shapes, then per pattern: itself when
    // selected, its selected inner shapes unless it is entirely selected,
    // its selected dummy shapes.
    void CollectSelectedTransformers(std::vector<Shape2D*>& list);
    // The selected lines of the preview copies, each with its shape.
    void CollectSelectedTraceLines(Shape2DList& shapes, LineList& lines);
    // Depth-first search (on an explicit stack) for a closed loop of pieces
    // from the point along the piece; the loop is left in path.
    bool FindTraceLoop(Point* from, uint32_t piece, LineList& lines, std::vector<uint32_t>& path, bool& found);
    // The open chain from a free end along the best-aligned pieces.
    bool WalkTraceChain(Point* from, uint32_t piece, LineList& lines, std::vector<uint32_t>& chain,
                        std::set<uint32_t>& visited);
    bool CreateShapeFromTraceLoop(LineList& lines, const std::vector<uint32_t>& loop, bool asPattern);
    bool CreateInnerShapesFromTraceChains(LineList& lines, const std::vector<std::vector<uint32_t>>& chains);
    // The outlines become inner shapes of the first pattern one of them
    // touches when a trial copy with them passes the pattern check.
    bool AddTracedInnerShapes(const std::vector<std::vector<Vector2>>& outlines,
                              const std::vector<std::vector<int>>& kinds, bool closed);
    Pattern* FindPatternContainingOutlines(const std::vector<std::vector<Vector2>>& outlines);
};

// The number of patterns of the items after every seam-line pair took its
// sewing style again and every pattern's thick lines were rebuilt.
int RefreshSeamsAndThickLines(ClothItems& items);
// The outline of a circle tool: 12 points for a radius under 5, 16 under 10,
// else 20, counter-clockwise from the top; corner kind (0) at the quarter
// turns, curve kind (2) between.
void BuildCirclePoints(const Vector2& centre, float radius, std::vector<Vector2>& points,
                       std::vector<int>& kinds);
// The first piping of the items whose piping pattern is the pattern.
Piping* FindEntryForObject(ClothItems& items, Pattern* pipingPattern);
// The document's editor as the pattern editor it is; null without one.
inline PatternEditor* CurrentPatternEditor() { return dynamic_cast<PatternEditor*>(Editing()); }

} // namespace Sartorine
