// PatternEditor: the 2D pattern editor, one instance named
// "2D Pattern Design", owner of the undo stack. Hangs under the document
// store's root node (Library::GetPatternEditor finds it there, Editing()
// answers it to the garment model). GUI thread only.
#pragma once

#include "editor/Editor2D.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/seams/LineEdgeList.h"
#include "pattern/seams/SegmentSet.h"
#include "scene/SymmetricElement.h"
#include "sewing/SewingStyleProperty.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace Sartorine {

class Basting;
class JunctionSearch;
class ParametricBasePolyline;
class Pattern;
class PatternWindowAction;
class Piping;
class SeamLinePair;
class SeamLinePairList;
class ThickParametricLine;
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
    void ReleaseWorkLines();
    void ReleaseGarmentLibraries();
    // Stores the flag; the outline snapping comes with the snapping grid.
    void SetSnapping(bool on);
    void SetShowDummyShapes(bool on);
    // Centres the camera on the shapes' box and fits it with a 10 mm margin
    // on the half width; nothing for an empty list.
    void FitShapesInView(const std::vector<Shape2D*>& shapes);
    void FitAllInView();
    void FitSelectionInView();
    // The offset a moved point of the shape snaps by; unchanged until the
    // outline snapping grid exists.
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
    // The main window refills its size selector from the names.
    virtual void NotifyMainWindow(const std::vector<QString>& sizeNames);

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

    // --- Deleting (PatternEditorDelete.cpp): every command that changes the
    // garment records one whole-garment step; nothing selected records none.
    // Delete of the pattern window: by the tool mode, then the selection.
    bool DeleteSelection();
    void DeletePatternWithUndo(Pattern* pattern);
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
    void ExtractSelectedStitches(std::vector<Shape2D*>& shapes,
                                 std::vector<OuterLineStitchShape2DList>& stitchLists,
                                 std::vector<SeamLinePair*>& pairs,
                                 std::vector<SeamLineStitchShape2DPairList>& stitchPairLists);
    // Itself, else the first seam-line pair or child (in order) that knows
    // the id.
    Element* FindById(int id) override;
    bool HasSelectedThickLines();
    void ExtractSelectedThickLines(std::vector<Shape2D*>& shapes,
                                   std::vector<ThickParametricLineList>& thickLineLists);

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
    // The shapes become inner shapes of the pattern (selected alone), its
    // mirror twin receives unselected copies, the pairs join the garment's
    // with their stitch shapes; one undo step.
    void AddInnerShapesAndSeamsWithUndo(Pattern* pattern, const Shape2DList& shapes,
                                        const SeamLinePairList& pairs);
    void AddInnerShapesWithUndo(Pattern* pattern, const Shape2DList& shapes);
    void AddInnerShapeWithUndo(Pattern* pattern, Shape2D* shape);
    void AddPrintTextureWithUndo(Pattern* pattern, PrintTexture* print);

    // --- Placing by click (PatternEditorPlacement.cpp) ---
    // The drawn outline becomes an inner shape of the pattern under its
    // first point, tried on a copy of the pattern first; without kinds all
    // lines are straight.
    void AddInnerShapeFromPoints(const Vector2& firstPoint, const std::vector<Vector2>& points,
                                 const std::vector<int>& kinds, bool isHole);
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
    int EditingToolMode() const override { return toolMode; }
    bool IsSyncing() const override { return syncFlag; }
    void SetGrainLineToolAngle(float angle) override { grainLineToolAngle = angle; }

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
    // The pairs sewing stretches whose ends the proximity merges joined to
    // another line of the same pattern (curved patterns have none); the
    // caller owns them.
    void CollectMergedStretchPairs(SeamLinePairList& out);
    // Every segment of every pattern in a set of its own, in the editor's
    // list.
    void RebuildSegmentSets();
    // Boundary lengths and positions, then the cached ends of every pair's
    // seam lines that pass the check.
    void UpdateBoundaryParameters(SeamLinePairList& pairs, bool useCached);
    // Seam segments on off-cloth stretches leave both sides of the editor's
    // pairs, in step.
    void DropOffClothSegments();
    // Renumbers the patterns, their points and lines; true (after the
    // message) when a line of some pattern has its two ends within 0.1.
    bool HasDuplicatedPoints();

    // The one door through which a garment or a pattern exchange file enters
    // the editor (type 0 garment body, 1 DXF/AAMA, 2 AMX, 3 PACX); the DXF
    // options go to the piece builder as scale, keep-larger flag and value.
    // Of the sources only the DXF file is read so far (files/).
    void ReadGarmentBody(FILE* stream, unsigned version, bool merge, const QString& path,
                         float importScale, float importValue, bool importFlag, int type,
                         bool ignoredFlag, bool askSize, const QString& basePath);
    // Fields 8 to 13 of the garment file (files/GarmentFile.cpp): the saved
    // undo position becomes the current one; false when a write failed.
    bool WriteGarmentBody(FILE* stream, const QString& path);

    View2DBase* view2D = nullptr;
    bool showDummyShapes = true;
    bool showLineLengths = false;
    bool showSeamLineLengths = false;
    bool show2DSeamLines = true;
    bool showStitchLines = false;
    bool showPatternNames = false;
    bool lockOption = false;
    // The Lock menu's inner-shape lock state.
    bool innerShapesLocked = false;
    int displayFlags = kInitialDisplayFlags;
    int rememberedMode = EditPatternMode;
    // The tool object of modes 32 to 36 (owned).
    PatternWindowAction* action = nullptr;
    // The pairs the sewing tools are building, and the transform preview's
    // pattern copies (both owning).
    SeamLinePairList pendingSeamLinePairs{true};
    PatternList previewPatterns{true};
    // The pattern clipboard (owning lists).
    PatternList copiedPatterns{true};
    Shape2DList copiedShapes{true};
    SeamLinePairList copiedSeamLinePairs{true};
    std::vector<SubLayer> copiedSubLayers;
    PrintTextureList copiedPrintTextures{true};
    uint32_t avatarList = 0; // GL display list of the avatar outline
    int sewingClicks = 0;
    float seamDragStart = 0.0f;
    Vector2 pasteOffset;
    uint32_t seamCounter = 0; // palette entry (counter mod 23) of new seams
    int editorSetting = 0;
    // The fabrics and sewing styles the garment uses (reference counted).
    FabricLibrary garmentFabrics;
    SewingStylePropertyLibrary garmentSewingStyles;
    // Filled by one branch of the garment reader.
    ClothItems spareGarment;
    Pattern* snappingPattern = nullptr;
    bool glStatePending = false;

    bool syncFlag = false;      // true while 2D-to-3D synchronisation is on
    int lastSyncUndoIndex = -1; // undo index of the last synchronisation
    int savedUndoIndex = -1;    // undo index at the last save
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

private:
    // The store, for the document's own editor only: another editor (a
    // copy, a test's, one not yet hung under the root) must not purge or
    // detach what the document holds.
    GarmentStore* OwnStore();
    // The display bits and seam switches of a mode.
    void ApplyModeDisplay(int mode);

    // After a record's undo or redo: the seam pairs, then the measure tree
    // or the property panel by the first selected element when the record
    // asks for it.
    void RefreshAfterStep(UnReFunction* record);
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

} // namespace Sartorine
