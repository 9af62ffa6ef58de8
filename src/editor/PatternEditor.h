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

class JunctionSearch;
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
// The first piping of the items whose piping pattern is the pattern.
Piping* FindEntryForObject(ClothItems& items, Pattern* pipingPattern);

} // namespace Sartorine
