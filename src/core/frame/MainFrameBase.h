// MainFrameBase: the core's one interface to the main window, which derives
// from it and stores itself in the document store. Every operation but the two
// saves has a harmless default (nothing, null, false, -1, an empty text), so
// tests and stand-in windows override only what they use. Also holds the view
// timer helpers and the file-kind mappings. Includes no project header, so
// every folder may call the window. GUI thread only.
//
// The virtual operations in slot order. The main window's names hold; the
// second column gives another name the slot is known by where it differs.
//
//   slot  operation                              also known as
//   0     ~MainFrameBase
//   1     PopupMenu3DBackground
//   2     PopupMenu3DPattern
//   3     PopupMenu3DPin
//   4     PopupMenu3DPiping
//   5     PopupMenu3DPatternEdit
//   6     PopupMenu3DSpare
//   7     PopupMenu3DOther
//   8     PopupMenu2DBackground
//   9     PopupMenu2DPattern
//   10    PopupMenu2DPatternTextureEdit
//   11    PopupMenu2DPrintTexture
//   12    PopupMenu2DPrintTextureEdit
//   13    PopupMenu2DShape
//   14    PopupMenu2DKind18
//   15    PopupMenu2DKind19
//   16    PopupMenu2DSeam
//   17    PopupMenu2DLineDecoration
//   18    PopupMenu2DKind26
//   19    PopupMenu2DKind27
//   20    PopupMenu2DKind32
//   21    PopupMenu2DKind33
//   22    PopupMenu2DPlacement
//   23    PopupMenuSketchKind2
//   24    PopupMenuSketchKind17
//   25    PopupMenuSketchKind19
//   26    PopupMenuSketchKind18
//   27    PopupMenuWind
//   28    PopupMenuBasting
//   29    UpdateToolBar                          UpdateSimulationActions
//   30    Update3DIcon                           UpdateClothRenderModeActions
//   31    OpenStartupProject
//   32    ReservedAction32                       ReservedHookA
//   33    GetView3D
//   34    GetView2D
//   35    IsDocumentModified
//   36    RefreshSceneTreeFromSelection          RefreshSceneSelection
//   37    RefreshSceneTree
//   38    RefreshObjectBrowser                   RefreshBrowserTrees
//   39    ShowSceneTreeSelectionProperties       ShowSceneTreeProperties
//   40    ShowElementProperties
//   41    RefreshPropertyPanel                   RefreshPropertyWidget
//   42    ShowObjectBrowserSelectionProperties   (SelectInBrowsers, below)
//   43    SelectInSceneTree                      SelectElementsInSceneTree
//   44    SelectInMeasureTree                    SelectMeasuresInBrowser
//   45    RefreshMeasureTree
//   46    RefreshMeasureTreeFromSelection        RefreshMeasureSelection
//   47    SelectSketchItem                       (AddSketchToList, below)
//   48    UnselectAllSketches
//   49    UnlockAllShapes                        (ClearPatternHighlights, below)
//   50    RefreshBoundingVolumeTree              RefreshBoardTree
//   51    RefreshArrangementPointTree            RefreshPlacementTree
//   52    RefreshButtonStyleList
//   53    RebuildFabricList                      RefreshFabricList (now 61)
//   54    RebuildSewingStyleList                 SewingStyleListOp0
//   55    RefreshSewingStyleIcons                SewingStyleListOp1
//   56    RefreshSewingStyleNames                SewingStyleListOp2
//   57    ShowSewingStyleSelectionProperties     ShowSewingStyleSelection
//   58    AddSewingStyle                         SewingStyleListOp4
//   59    RefreshFabricThumbnail                 (AddFabricToList, below)
//   60    RefreshFabricThumbnails                (UpdateFabricListItem, below)
//   61    RefreshFabricList                      RebuildFabricList (now 53)
//   62    ClearCurrentFabricIndex                ClearFabricListCurrent
//   63    SetCurrentFabricIndex                  SetFabricListCurrent
//   64    RefreshFabricNames                     (RefreshFabricListThumbnails, below)
//   65    RefreshFabricName                      (RemoveFabricFromList, below)
//   66    GetFabricAt
//   67    GetFabricIndex                         GetFabricRow
//   68    DeleteUnusedSelectedFabrics            (RefreshFabricListSelection, below)
//   69    ReservedAction69                       ReservedHookB
//   70    SetStitchPageElements
//   71    SetSewingStylePageElements
//   72    OnClearAvatar                          (RefreshAfterAvatarLoad, below)
//   73    ForwardAvatarPaths                     UpdateAvatarEditor, ShowAvatarFiles
//   74    RefreshAvatarEditor
//   75    OpenAccessoryFileMaker                 ShowAccessoryFileMaker
//   76    OnFileSaveAvatarDisableExportOBJ       SaveAvatarAs
//   77    OpenButtonPresetMaker                  ShowButtonPresetDialog
//   78    RefreshTimeline
//   79    SetCurrentFileName                     SetCurrentText, SetGarmentFileName
//   80    SaveFileOfKind (pure)
//   81    OpenFileOfKind
//   82    SetClothThick                          SetCloth3DThick
//   83    SetClothTexture                        SetCloth3DTextured
//   84    AskSave
//   85    SaveGarmentAs (pure)                   SaveGarmentWithThumbnail
//   86    SaveScreenshot                         SaveViewImage
//   87    SaveSnapshotImages
//   88    FocusView3D
//   89    FocusView2D
//   90    CheckToolAction
//   91    AfterStartupTick                       OnStartupTickDone
//   92    LoadMenuPreferences
//   93    ShowAvatarEditorAtStart
//   94    ExecuteCommand
//   95    ReservedHookC                          (OnCommentAdded, below)
//   96    GetView3DGlobalOrigin                  GetView3DScreenOrigin
//   97    ReservedAction97                       ReservedHookD
//   98    LoadPoseOfType                         LoadPose, AskPoseType(path, flag)
//   99    AskPoseType
//   100   OpenFilePath
//   101   ClearFabricSelection                   (RefreshAfterLoad, below)
//   102   RenderThumbnail                        GrabViewPixmap, GrabViewThumbnail
//   103   SetRecordingLocks
//   104   DeleteSelectedArrangementPoint         DeletePlacementFromBrowser
//   105   DeleteSelectedBoundingVolume           DeleteBoardFromBrowser
//   106   GetExtraText                           GetReservedText
//   107   TakeText                               SetReservedText
//   108   RunNamedCommand
//   109   SetPlacementTab
//   110   ChangePlacementTab
//   111   RefreshPlacementTabs                   ResetPlacementTab
//   112   SetSizeList                            SetGradeSizeNames
//   113   IsVideoCaptureOpen
//   114   StopVideoCapture                       (StartVideoCapture, below)
//   115   IsCapturingVideo
//   116   SetCapturingVideo
//   117   CaptureVideoFrame
//   118   FinishVideoCapture
//   119   ShowSewingStyleTab                     (ShowBrowserPage, below)
//   120   ShowFabricTab                          (ShowPropertyPage, below)
//   then  SelectInBrowsers, AddSketchToList, ClearPatternHighlights,
//         AddFabricToList, UpdateFabricListItem, RefreshFabricListThumbnails,
//         RemoveFabricFromList, RefreshFabricListSelection,
//         RefreshAfterAvatarLoad, OnCommentAdded, RefreshAfterLoad,
//         StartVideoCapture, ShowBrowserPage, ShowPropertyPage,
//         RefreshElementList, UpdateSketchThumbnail, RefreshSketchPanel,
//         ShowFixedTabPage, RemoveAvatar, SaveZpacFile, SetWorkMode,
//         RefreshSelectionViews, IsFeatureSwitchOn, AddSketchFromView,
//         CompleteSketchFromView, RefreshSeamLinePairItems
//         (RefreshBrowserItems), RefreshMeasureItems
#pragma once

#include <cstdint>
#include <set>
#include <vector>

class QMouseEvent;
class QPixmap;
class QSize;
class QString;
class QStringList;

namespace Sartorine {

class Animation;
class Comment;
class DeformableBodyAnimation;
class Element;
class Fabric;
class Material;
class MatShape;
class Measure;
class Pan;
class SketchEditor;
class View2DBase;
class View3DBase;
struct Vector3;
class ViewCommand;

// The patterns of the image filter (MainFrameBase::FileKind::Image), "*j2k" without its point
// as the dialogs have always shown it.
extern const char ImageFilePatterns[];

class MainFrameBase {
public:
    // The file-kind codes that the open, save, import and export commands
    // switch on. Scoped in the class: the file container's kind numbers are an
    // unrelated table with a FileKind enumeration of their own. The numbers
    // are fixed; the gaps are codes no command uses.
    enum class FileKind : int {
        None = -1, // an extension no command knows
        Garment = 0,
        Motion = 2,
        Pose = 3,
        Avatar = 4,
        Environment = 5,
        MorphTarget = 6,
        Collada = 7,
        Animation = 8,
        BoundingVolumes = 9,
        ArrangementPoints = 10,
        Measures = 11,
        Obj = 12,
        ObjAsPatterns = 13,
        Stl = 14,
        Dxf = 15,
        Amx = 16,
        Bvh = 17,
        ViewPicture = 18,
        Image = 19,
        ObjSequence = 20,
        MayaCache2009 = 21,
        MayaCache2010 = 22,
        MayaCache = 23,
        PointCache = 24,
        MddCache = 25,
        MddCacheLightWave = 26,
        Project = 27,
        GarmentWithTextures = 28,
        PackedGarment = 29,
        GarmentTextures = 30,
        Pacx = 31,
        Tco = 32,
        CameraProjection = 36,
        CameraTransform = 37,
        GerberArchive = 38,
        Lectra = 39,
        Optitex = 40,
        AsPicked = 41, // the kind follows from the filter the user picks
        MultiViewPicture = 42,
        PackedFabric = 44,
        StitchPreset = 45,
        SeamAllowancePreset = 47,
        SewingStylePreset = 48,
        Fbx = 50,
    };

    virtual ~MainFrameBase();

    // Context menus at a global screen position, shown without blocking.
    virtual void PopupMenu3DBackground(int /*x*/, int /*y*/) {}
    // The flags disable four entries and two further entries.
    virtual void PopupMenu3DPattern(int /*x*/, int /*y*/, bool /*first*/, bool /*second*/) {}
    virtual void PopupMenu3DPin(int /*x*/, int /*y*/) {}
    virtual void PopupMenu3DPiping(int /*x*/, int /*y*/) {}
    virtual void PopupMenu3DPatternEdit(int /*x*/, int /*y*/) {}
    virtual void PopupMenu3DSpare(int /*x*/, int /*y*/) {}
    virtual void PopupMenu3DOther(int /*x*/, int /*y*/) {}
    virtual void PopupMenu2DBackground(int /*x*/, int /*y*/) {}
    virtual void PopupMenu2DPattern(int /*x*/, int /*y*/) {}
    virtual void PopupMenu2DPatternTextureEdit(int /*x*/, int /*y*/) {}
    virtual void PopupMenu2DPrintTexture(int /*x*/, int /*y*/) {}
    virtual void PopupMenu2DPrintTextureEdit(int /*x*/, int /*y*/) {}
    virtual void PopupMenu2DShape(int /*x*/, int /*y*/) {}
    virtual void PopupMenu2DKind18(int /*x*/, int /*y*/) {}
    virtual void PopupMenu2DKind19(int /*x*/, int /*y*/) {}
    virtual void PopupMenu2DSeam(int /*x*/, int /*y*/) {}
    virtual void PopupMenu2DLineDecoration(int /*x*/, int /*y*/) {}
    virtual void PopupMenu2DKind26(int /*x*/, int /*y*/) {}
    virtual void PopupMenu2DKind27(int /*x*/, int /*y*/) {}
    virtual void PopupMenu2DKind32(int /*x*/, int /*y*/) {}
    virtual void PopupMenu2DKind33(int /*x*/, int /*y*/) {}
    virtual void PopupMenu2DPlacement(int /*x*/, int /*y*/) {}
    virtual void PopupMenuSketchKind2(int /*x*/, int /*y*/) {}
    virtual void PopupMenuSketchKind17(int /*x*/, int /*y*/) {}
    virtual void PopupMenuSketchKind19(int /*x*/, int /*y*/) {}
    virtual void PopupMenuSketchKind18(int /*x*/, int /*y*/) {}
    virtual void PopupMenuWind(int /*x*/, int /*y*/) {}
    virtual void PopupMenuBasting(int /*x*/, int /*y*/) {}

    // Toolbar and menu actions brought in line with the simulation, recording,
    // playback and tool state; the 3D view calls it after every tick.
    virtual void UpdateToolBar() {}
    // The render-mode action matching the cloth's render mode checked.
    virtual void Update3DIcon() {}
    // The first tick's start-up work: the preferred project, autosave recovery.
    virtual void OpenStartupProject() {}
    virtual void ReservedAction32() {}
    // Null while the view does not exist.
    virtual View3DBase* GetView3D() { return nullptr; }
    virtual View2DBase* GetView2D() { return nullptr; }
    virtual bool IsDocumentModified() { return false; }

    // ---- Object browser and property panel ----
    // The scene tree rebuilt around the first selected element under the root.
    virtual void RefreshSceneTreeFromSelection() {}
    // The scene tree rebuilt, with the element (or none) current.
    virtual void RefreshSceneTree(Element* /*current*/) {}
    // Every tree rebuilt, searched for the element until one holds it.
    virtual void RefreshObjectBrowser(Element* /*selected*/) {}
    virtual void ShowSceneTreeSelectionProperties(Element* /*clicked*/) {}
    // The property page of the element (of the selection it stands for) and
    // both views redrawn; nothing for null.
    virtual void ShowElementProperties(Element* /*element*/) {}
    virtual void RefreshPropertyPanel() {}
    virtual void ShowObjectBrowserSelectionProperties(Element* /*clicked*/) {}
    virtual void SelectInSceneTree(const std::vector<Element*>& /*elements*/, bool /*show*/) {}
    virtual void SelectInMeasureTree(const std::vector<Element*>& /*measures*/) {}
    virtual void RefreshMeasureTree(Element* /*selected*/) {}
    virtual void RefreshMeasureTreeFromSelection() {}
    virtual void SelectSketchItem(SketchEditor* /*sketch*/) {}
    // The sketch panel deselects all its entries.
    virtual void UnselectAllSketches() {}
    // The lock flag of every pattern and inner shape of the editor cleared.
    virtual void UnlockAllShapes() {}
    virtual void RefreshBoundingVolumeTree(const std::vector<Pan*>& /*volumes*/,
                                           Element* /*selected*/)
    {
    }
    // The first argument is not read; the tree lists the store's points.
    virtual void RefreshArrangementPointTree(const void* /*unused*/, Element* /*selected*/) {}
    // The button head style list (true) or the button hole one rebuilt.
    virtual void RefreshButtonStyleList(bool /*heads*/) {}

    // ---- Fabric and sewing-style lists (nothing while they are absent) ----
    // The fabric list's items made again from the store's fabrics.
    virtual void RebuildFabricList() {}
    // The sewing-style list: rows made again, their pictures or names taken
    // again, its selection shown in the property panel, a new default style.
    virtual void RebuildSewingStyleList() {}
    virtual void RefreshSewingStyleIcons() {}
    virtual void RefreshSewingStyleNames() {}
    virtual void ShowSewingStyleSelectionProperties() {}
    virtual void AddSewingStyle() {}
    // The fabric's item (or every item) takes its picture again.
    virtual void RefreshFabricThumbnail(const Fabric* /*fabric*/) {}
    virtual void RefreshFabricThumbnails() {}
    // The items' appearance refreshed, the current fabric's item highlighted.
    virtual void RefreshFabricList() {}
    virtual void ClearCurrentFabricIndex() {}
    virtual void SetCurrentFabricIndex(int /*index*/) {}
    // Every item's (or the fabric's item's) label taken again.
    virtual void RefreshFabricNames() {}
    virtual void RefreshFabricName(const Fabric* /*fabric*/) {}
    // Null for an index outside the list.
    virtual Fabric* GetFabricAt(int /*index*/) { return nullptr; }
    // The position of the fabric's item; -1 without one.
    virtual int GetFabricIndex(const Fabric* /*fabric*/) { return -1; }
    virtual void DeleteUnusedSelectedFabrics() {}
    virtual void ReservedAction69() {}
    // The stitch or sewing-style property page shows the elements; the two
    // values are passed through to the page.
    virtual void SetStitchPageElements(std::vector<Element*> elements, int first, int second);
    virtual void SetSewingStylePageElements(std::vector<Element*> elements, int first, int second);

    // ---- Avatar, tools and files ----
    // Accessories, motions and avatar undo records removed, trees emptied.
    virtual void OnClearAvatar() {}
    // The avatar editor selects its entries from the loaded avatar's paths.
    virtual void ForwardAvatarPaths(const QString& /*bodyPath*/, const QString& /*sizePath*/,
                                    const QString& /*posePath*/)
    {
    }
    virtual void RefreshAvatarEditor() {}
    virtual void OpenAccessoryFileMaker() {}
    // Saves an avatar file without its OBJ export, asking for the path.
    virtual void OnFileSaveAvatarDisableExportOBJ() {}
    virtual void OpenButtonPresetMaker() {}
    virtual void RefreshTimeline() {}
    virtual void SetCurrentFileName(const QString& /*name*/) {}
    // The save and export dispatcher of the file commands (FileKind codes).
    virtual bool SaveFileOfKind(int kind, int saveOver, const QString& pathHint, bool flag) = 0;
    // The open and import dispatcher; a dialog when no path is known.
    virtual void OpenFileOfKind(int /*kind*/, int /*add*/, int /*update*/) {}
    // The cloth shown thick or textured.
    virtual void SetClothThick() {}
    virtual void SetClothTexture() {}
    // Asks whether to save the garment before it is replaced: 1 no, 2 cancel,
    // 3 overwrite, 4 save as; 0 when there is nobody to ask.
    virtual int AskSave() { return 0; }
    // The packed garment with its thumbnail; the second argument is not read.
    virtual bool SaveGarmentAs(const QString& path, int unused, bool keep) = 0;
    // A picture of the 3D view; what (0-3) chooses what is hidden first.
    virtual void SaveScreenshot(const QString& /*path*/, int /*what*/) {}
    // Pictures of the 3D view from a camera at a given angle (degrees), or
    // eight of them; the run's status goes to GetWorkingStatusFilePath().
    virtual void SaveSnapshotImages(QString path, int width, int height, float angle,
                                    bool eightDirections, QString stem, int distanceOffset,
                                    int heightOffset);
    virtual void FocusView3D() {}
    // At every 2D mouse press, before it is handled; the values are not read.
    virtual void FocusView2D(QMouseEvent* /*event*/, int /*first*/, int /*second*/) {}
    // Checks the action of tool 7, 9, 11, 14 or 19; others do nothing.
    virtual void CheckToolAction(int /*tool*/) {}
    virtual void AfterStartupTick() {}
    virtual void LoadMenuPreferences() {}
    virtual void ShowAvatarEditorAtStart() {}
    virtual void ExecuteCommand(ViewCommand* /*command*/) {}
    virtual void ReservedHookC() {}
    // The 3D widget's top-left corner in global screen pixels.
    virtual void GetView3DGlobalOrigin(int& /*x*/, int& /*y*/) {}
    virtual void ReservedAction97() {}
    // 1 when the avatar took the pose, else the pose-type choice.
    virtual int LoadPoseOfType(const QString& /*path*/, int /*type*/) { return 0; }
    // The pose-type dialog's choice (0 or 1), 2 when cancelled.
    virtual int AskPoseType(const QString& /*title*/) { return 0; }
    // False while another file is being opened.
    virtual bool OpenFilePath(const QString& /*path*/) { return false; }
    virtual void ClearFabricSelection() {}
    // The 3D view's current frame scaled to fit the size (aspect kept); a new
    // pixmap the caller deletes, null without a view.
    virtual QPixmap* RenderThumbnail(const QSize& /*size*/) { return nullptr; }
    // The playback actions disabled while an animation is recorded.
    virtual void SetRecordingLocks(bool /*enabled*/) {}
    virtual void DeleteSelectedArrangementPoint() {}
    virtual void DeleteSelectedBoundingVolume() {}
    virtual QString GetExtraText();
    virtual void TakeText(QString text);
    // "save", "open", "undo", "redo", "simulation", "animation", "sketch" or
    // "placement_on_fabric"; then the toolbar state is refreshed.
    virtual void RunNamedCommand(QString word, bool recordUndo);
    virtual void SetPlacementTab(int /*index*/) {}
    // As a user's change of tab, with an undo record.
    virtual void ChangePlacementTab(int /*index*/) {}
    virtual void RefreshPlacementTabs(bool /*keepCurrent*/) {}
    virtual void SetSizeList(const QStringList& /*names*/) {}
    // ---- Video capture ----
    virtual bool IsVideoCaptureOpen() { return false; }
    virtual void StopVideoCapture() {}
    virtual bool IsCapturingVideo() { return false; }
    virtual void SetCapturingVideo(bool /*capturing*/) {}
    virtual void CaptureVideoFrame(float /*timeStep*/) {}
    virtual void FinishVideoCapture() {}
    // The object browser's sewing-style or fabric tab made current.
    virtual void ShowSewingStyleTab() {}
    virtual void ShowFabricTab() {}

    // ---- Further operations of the core's callers ----
    // Selects the element's rows in the trees and in the fabric list.
    virtual void SelectInBrowsers(Element* /*element*/) {}
    // The sketch panel takes the sketch layer (the one just left).
    virtual void AddSketchToList(SketchEditor* /*sketch*/) {}
    // The highlight flag of every pattern and inner shape of the editor cleared.
    virtual void ClearPatternHighlights() {}
    virtual void AddFabricToList(Fabric* /*fabric*/) {}
    virtual void UpdateFabricListItem() {}
    virtual void RefreshFabricListThumbnails() {}
    virtual void RemoveFabricFromList(Fabric* /*fabric*/) {}
    // The fabric list's selection brought in line with the fabrics'.
    virtual void RefreshFabricListSelection() {}
    // After an avatar was loaded: trees, outline, editor and titles again.
    virtual void RefreshAfterAvatarLoad() {}
    // A note was placed in the 2D view.
    virtual void OnCommentAdded(Comment* /*comment*/) {}
    // Every list panel refreshed, the first selected element's page shown.
    virtual void RefreshAfterLoad() {}
    // The capture buffer reset and the recorder marked as capturing.
    virtual void StartVideoCapture() {}
    // The main dock shows its object-browser page or its property page.
    virtual void ShowBrowserPage() {}
    virtual void ShowPropertyPage() {}
    // The element list widget refreshed after the garment was meshed.
    virtual void RefreshElementList() {}
    // The sketch list refreshes the layer's thumbnail.
    virtual void UpdateSketchThumbnail(SketchEditor* /*sketch*/) {}
    // The sketch list made again from the document's layers.
    virtual void RefreshSketchPanel() {}
    // The main window's tab widget shows its fixed page.
    virtual void ShowFixedTabPage() {}
    // The current avatar removed completely: accessories, animation, nodes,
    // sizing data, pans and arrangements. The default (document/) removes the
    // motions and unloads the avatar; a window also refreshes its views.
    virtual void RemoveAvatar();
    // Writes the document as a packed garment (the garment file, the pose and
    // the textures in a zip, with the view's thumbnail) and the view's
    // picture beside it; false when the garment or the packed file could not
    // be written, the previous file then kept. Defined in files/.
    virtual bool SaveZpacFile(const QString& path, const QString& thumbnailPath);
    // The work mode (0 animation, 1 simulation, 2 sketch, 3 placement on
    // fabric) with its selection and, when asked, one undo step; the views'
    // commands set it without the window's layout steps.
    virtual void SetWorkMode(int /*mode*/, bool /*recordUndo*/) {}
    // The property panel for the element (the current selection when null)
    // and a redraw of both views.
    virtual void RefreshSelectionViews(Element* /*element*/) {}
    // Switch `index` of the window's fixed feature table; every switch is
    // off for a frame without one.
    virtual bool IsFeatureSwitchOn(int /*index*/) const { return false; }
    // The sketch panel's add and complete commands, for the 3D view in
    // sketch mode: a press with no current layer makes one, navigating the
    // camera completes the current one.
    virtual void AddSketchFromView() {}
    virtual void CompleteSketchFromView() {}
    // The scene tree's rows of the seam-line pairs take their colour (dim
    // when inactive) and "Show" picture again; with showPage the pairs'
    // page is shown and both views redraw. The records' name for it is
    // RefreshBrowserItems.
    virtual void RefreshSeamLinePairItems(const std::vector<Element*>& /*pairs*/, bool /*showPage*/) {}
    void RefreshBrowserItems(const std::vector<Element*>& pairs, bool showPage)
    {
        RefreshSeamLinePairItems(pairs, showPage);
    }
    // The measure tree's pictures of the measures, their page shown and both
    // views redrawn.
    virtual void RefreshMeasureItems(const std::vector<Measure*>& /*measures*/) {}
    // The garment file of the 2D view's editor at the path (files/); false
    // without an editor or when a write failed.
    bool SaveGarmentFile(const QString& path);
    // Opens a garment file into the 2D view's editor (files/); the load's
    // result, false without both views.
    bool LoadGarmentFile(const QString& path, bool merge, bool loadPoseAndSize,
                         bool poseWithoutAsking);
    // Imports a DXF/AAMA (file type 1) or AMX (2) pattern file into the 2D
    // view's editor, replacing the garment or merging into it, as one undo
    // step (files/); scale, builder value and option go to the DXF piece
    // builder, amxWording picks the progress text. A file that is not read
    // leaves the garment and the current file name as they were; nothing
    // at all without an editor. True when the file was read.
    bool ImportPatternCadFile(const QString& path, bool merge, float scale, float builderValue,
                              bool keepLargerOutline, int fileType, bool amxWording);
    // The 2D view's patterns as a DXF file (files/), written beside the
    // path and renamed over it, so a failed write keeps the old file; the
    // outline flag puts the outlines on layer 14. Names the export made
    // unique are given to their patterns as one undo step once the file is
    // there. False without an editor, without a pattern or when the file
    // could not be written; nothing is shown.
    bool ExportDxfFile(const QString& path, bool outlineFlag);

    // ---- The 3D view's 15 ms timer and the views' mouse state ----
    // Each works through GetView3D and GetView2D and does nothing without
    // the view.
    bool IsViewTimerActive();
    void SetViewTimerRunning(bool running);
    // The 3D view's four mouse-button flags cleared and the 2D editor's
    // gesture dropped (Editor2D::ResetEditState).
    void ResetViewInteraction();
    // Around a dialog or a command: interaction dropped, then the timer off or
    // on.
    void ResetAndStopViewTimer();
    void ResetAndStartViewTimer();
    void StopViewTimer();
    void StartViewTimer();

    // ---- OBJ export (document/ObjExport.cpp) ----
    // The export options come in the export dialog's order: scale (the
    // percentage times 0.01), weld mode (0 unweld, 2 weld), thickness (0
    // thin, 1 thick), unified UV, the source component of the written x, y
    // and z (0 x, 1 y, 2 z), their inversions, single object, zip with
    // textures.
    //
    // The ticked render shapes as OBJ with its MTL beside it, or, with a
    // recorded garment animation, one OBJ per frame from first to last
    // (frame indices) naming one MTL. False, after "Failed to export OBJ
    // file: <path>" and with this export's files removed, when a file could
    // not be written; true also when there was nothing to write.
    bool ExportObj(const QString& path, std::vector<MatShape*> objects,
                   DeformableBodyAnimation* animation, int firstFrame, int lastFrame, float scale,
                   int weldMode, int thickness, bool unifiedUV, int axisX, int axisY, int axisZ,
                   bool invertX, bool invertY, bool invertZ, bool singleObject,
                   bool zipWithTextures);
    // One OBJ file: the garment's shapes first, then the others. With frame
    // positions (every garment vertex, pattern after pattern) a thin garment
    // takes its positions from them. False when the file could not be
    // opened or written whole.
    bool WriteObjFile(const QString& path, const QString& mtlName,
                      const std::vector<MatShape*>& objects, const Vector3* framePositions,
                      float scale, int weldMode, int thickness, bool unifiedUV, int axisX,
                      int axisY, int axisZ, bool invertX, bool invertY, bool invertZ,
                      bool singleObject);
    // The MTL file and, inside its folder only, one PNG per texture image
    // read back from GL, under the image's bare file name (numbered when
    // taken, never over a texture's own file). The paths the zip should take
    // go into textures. False when the MTL or a PNG could not be written.
    bool WriteMtlFile(const QString& path, const std::vector<Material*>& materials,
                      bool zipWithTextures, std::set<QString>& textures);
    // Every material of a mesh of a listed shape, each once, in first-use
    // order (a mesh without material is an internal check).
    void CollectExportMaterials(const std::vector<MatShape*>& objects,
                                std::vector<Material*>& materials);
    // The garment's recorded tracks played from start to end (seconds) at the
    // garment animation's frame rate into a new animation "tmpAni" whose frames
    // hold every pattern's vertices, pattern after pattern; the caller
    // deletes it. Null for no track or no garment, and, after the internal
    // check, for a track of anything else.
    DeformableBodyAnimation* RecordClothAnimation(const std::vector<Animation*>& tracks,
                                                  float start, float end);
    // Raised while an export has switched the garment's display.
    static bool IsExportingObj();

    // ---- Vertex-cache export (document/VertexCacheExport.cpp) ----
    // The garment's mesh beside a cache: the thin OBJ (current shape) and its
    // MTL at the cache path with "obj" and "mtl", zipped with the pictures
    // when asked. frameIndices gets, for every written vertex in export
    // order, its index in a recorded frame; shapes the garment's render
    // shapes. False, with nothing of it left, when the recording has no
    // frames, there is no garment shape, the recording does not fit the
    // garment (an internal check) or a file could not be written.
    bool WriteCacheMeshFiles(const QString& path, DeformableBodyAnimation* animation, float scale,
                             int weldMode, bool unifiedUV, int axisX, int axisY, int axisZ,
                             bool invertX, bool invertY, bool invertZ, bool singleObject,
                             bool zipWithTextures, std::vector<uint32_t>& frameIndices,
                             std::vector<MatShape*>& shapes);
    // The recorded frames first to last (indices, clamped to the recording)
    // as a vertex cache with its mesh beside it; the options as ExportObj's
    // (the mesh is always thin: a frame holds the simulated vertices). The
    // cache is written beside its target and renamed over it, so a failed
    // export keeps an earlier file; false, with its mesh files removed and
    // an earlier export's put back, when anything could not be written or
    // there is no frame.
    // Maya cache: the ".xml" description and the data at the path.
    bool ExportMayaCache(const QString& path, DeformableBodyAnimation* animation, int firstFrame,
                         int lastFrame, float scale, int weldMode, int thickness, bool unifiedUV,
                         int axisX, int axisY, int axisZ, bool invertX, bool invertY,
                         bool invertZ, bool singleObject, bool zipWithTextures);
    bool ExportPointCache2(const QString& path, DeformableBodyAnimation* animation,
                           int firstFrame, int lastFrame, float scale, int weldMode,
                           int thickness, bool unifiedUV, int axisX, int axisY, int axisZ,
                           bool invertX, bool invertY, bool invertZ, bool singleObject,
                           bool zipWithTextures);
    // mayaMaxOrder writes the first frame twice (the Maya and Max reading);
    // clear, every frame once (LightWave).
    bool ExportMddCache(const QString& path, DeformableBodyAnimation* animation, int firstFrame,
                        int lastFrame, float scale, int weldMode, int thickness, bool unifiedUV,
                        int axisX, int axisY, int axisZ, bool invertX, bool invertY, bool invertZ,
                        bool singleObject, bool zipWithTextures, bool mayaMaxOrder);

    // ---- File kinds (no state) ----
    // The FileKind of a file dialog's filter text: whole texts, case ignored;
    // FileKind::AsPicked when none matches.
    static int GetFileKindFromFilter(const QString& filter);
    // The FileKind of a path's extension (case ignored); a ".zip" is a Gerber
    // pattern archive when it lists a ".tmp" entry, else a zipped OBJ model.
    // FileKind::None for an extension no command knows.
    static int GetFileKindFromExtension(const QString& path);
};

} // namespace Sartorine

namespace Sartorine {

// The main window the document store holds (its `mainFrame`), null while
// there is none: for code that needs the window and nothing else of the
// store. Defined by the store.
MainFrameBase* MainFrame();

// Asks the main window's pattern window, if there is one, to draw again.
void RequestView2DRedraw();

} // namespace Sartorine
