// Vestoria: the 21 tool bars of the two view hosts and the start-up command
// connections, in the groups InitUI makes them in. Connections to a scene,
// the measure tree or a dialog that does not exist yet are left out; they are
// made when their target exists.
#include "app/mainwindow/Vestoria.h"

#include "app/browsers/AnimationEditor.h"
#include "app/browsers/SelectTreeCtrl.h"
#include "app/mainwindow/DummyMainFrame.h"
#include "app/avatareditor/DialogAvatarSizingLoader.h"
#include "app/preferences/DialogStretchingRatioDisplay.h"
#include "app/widgets/STToolBar.h"

#include <QAction>
#include <QMenu>

namespace Sartorine {

namespace {

// Constant tables drive all of this code. MakeToolBar builds one bar from a row of kToolBars and
// records it in toolBars; AddToolBarToMainWindow later looks the recorded bars up by object name
// and docks them in an order of its own. It must therefore run after the bars are made, or it
// finds nothing to place. ConnectGroup works from kConnections, wiring the rows of one group to
// whichever target objects exist at the time of the call. Names in the tables are plain text
// matched at run time, so a misspelt one is not caught by the compiler.
enum Host { Host3D, Host2D };

// One row describes one bar completely, so a new bar needs a row here and, to be docked, an entry
// in kOrder. Rows are addressed by position: inserting one in the middle renumbers those after it
// and changes what existing MakeToolBar calls build.
struct ToolBarRow {
    // The bar's identity in lookups, which can differ from what the user reads: "Avatar ToolBar"
    // is titled "Motion ToolBar", and "Cloth ToolBar" is titled "Arrangement ToolBar". A changed
    // name must be changed in kOrder too, or the bar is made but never docked.
    const char* objectName;
    // QT_TRANSLATE_NOOP only marks the literal for translation and leaves it unchanged; the lookup
    // happens in MakeToolBar, when the bar is built.
    const char* title;
    // Must agree with inHost3D in the bar's kOrder entry, since this chooses the window the bar is
    // constructed with and that one the window it is docked in.
    Host host;
    // Passed unchanged to the STToolBar constructor. The rows use 1, apart from 2 for "Sketch
    // ToolBar" and 3 for "Pattern Sync ToolBar 2".
    int kind;
    // Two rows may name the same action: action_ToolBarSync serves both "Pattern Sync ToolBar" and
    // "Pattern Sync ToolBar 2", so one toggle shows or hides the pair.
    const char* checkAction; // null: none connected here
};

// In the order of creation; MakeToolBar takes the row number from 1.
const ToolBarRow kToolBars[] = {
    {"Avatar ToolBar", QT_TRANSLATE_NOOP("Vestoria", "Motion ToolBar"), Host3D, 1,
     "action_ToolBarAvatar"},
    {"Simulation ToolBar", QT_TRANSLATE_NOOP("Vestoria", "Simulation ToolBar"), Host3D, 1,
     "action_ToolBarSimulation"},
    {"Pattern Select ToolBar", QT_TRANSLATE_NOOP("Vestoria", "Select ToolBar"), Host3D, 1,
     "action_ToolBar3DPatternSelect"},
    {"Cloth ToolBar", QT_TRANSLATE_NOOP("Vestoria", "Arrangement ToolBar"), Host3D, 1,
     "action_ToolBar3DCloth"},
    {"3D Pattern Edit ToolBar", QT_TRANSLATE_NOOP("Vestoria", "3D Pattern Edit ToolBar"), Host3D, 1,
     "action_ToolBar3DPatternEdit"},
    {"Seam Line Edit ToolBar", QT_TRANSLATE_NOOP("Vestoria", "Sewing Edit ToolBar"), Host3D, 1,
     "action_ToolBar3DSeam"},
    {"3D Trim ToolBar", QT_TRANSLATE_NOOP("Vestoria", "3D Trim ToolBar"), Host3D, 1,
     "action_ToolBar3DTrim"},
    {"Fabric Edit ToolBar", QT_TRANSLATE_NOOP("Vestoria", "Textures/Graphics ToolBar"), Host3D, 1,
     "action_ToolBar3DFabric"},
    {"Pattern Sync ToolBar", QT_TRANSLATE_NOOP("Vestoria", "Sync ToolBar"), Host2D, 1,
     "action_ToolBarSync"},
    {"Pattern Edit ToolBar", QT_TRANSLATE_NOOP("Vestoria", "Pattern ToolBar"), Host2D, 1,
     "action_ToolBar2DPatternEdit"},
    {"Seam Line ToolBar", QT_TRANSLATE_NOOP("Vestoria", "Sewing ToolBar"), Host2D, 1,
     "action_ToolBar2DSeam"},
    {"Fabric ToolBar", QT_TRANSLATE_NOOP("Vestoria", "Texture/Graphics ToolBar"), Host2D, 1,
     "action_ToolBar2DFabric"},
    {"Stitch ToolBar", QT_TRANSLATE_NOOP("Vestoria", "Topstitch ToolBar"), Host2D, 1,
     "action_ToolBar2DStitch"},
    {"Sketch ToolBar", QT_TRANSLATE_NOOP("Vestoria", "Sketch ToolBar"), Host3D, 2,
     "action_ToolBarSketch"},
    {"Measure ToolBar", QT_TRANSLATE_NOOP("Vestoria", "Measurement ToolBar"), Host3D, 1,
     "action_ToolBarMeasure"},
    {"ChangeSize ToolBar", QT_TRANSLATE_NOOP("Vestoria", "ChangeSize ToolBar"), Host2D, 1, nullptr},
    {"Capture ToolBar", QT_TRANSLATE_NOOP("Vestoria", "Capture ToolBar"), Host3D, 1, nullptr},
    {"Sublayer ToolBar", QT_TRANSLATE_NOOP("Vestoria", "Sublayer ToolBar"), Host2D, 1,
     "action_Toolbar2D_SubLayer"},
    {"Pattern Sync ToolBar 2", QT_TRANSLATE_NOOP("Vestoria", "Pattern Sync ToolBar 2"), Host2D, 3,
     "action_ToolBarSync"},
    {"Basting ToolBar", QT_TRANSLATE_NOOP("Vestoria", "Basting ToolBar"), Host3D, 1,
     "action_ToolBarBasting"},
    {"3D BaseLine ToolBar", QT_TRANSLATE_NOOP("Vestoria", "3D BaseLine ToolBar"), Host3D, 1,
     nullptr},
};

} // namespace

// The caller must pass a number from 1 to 21, because it indexes the table directly. Each call
// makes a new bar; a repeated number would add a second bar of the same name, and ToolBar would go
// on returning the first.
STToolBar* Vestoria::MakeToolBar(int number)
{
    // Numbers start at 1 and the array at 0, so 9 reads kToolBars[8], the "Pattern Sync ToolBar"
    // row.
    const ToolBarRow& row = kToolBars[number - 1];
    // The cast gives both branches of the conditional the common type QMainWindow*.
    QMainWindow* host = row.host == Host3D ? static_cast<QMainWindow*>(host3D) : host2D;
    auto* bar = new STToolBar(tr(row.title), host, row.kind);
    // Besides serving ToolBar, the object name is what QMainWindow::saveState and restoreState use
    // to recognise a bar, so renaming one detaches it from layouts saved under the old name.
    bar->setObjectName(QLatin1String(row.objectName));
    // This list is what ToolBar searches; a bar left out of it could not be found for docking.
    toolBars << bar;
    // The bar listens to its own signal, so it also learns of visibility changes that did not come
    // from its check action. UniqueConnection refuses a second identical connection.
    connect(bar, &QToolBar::visibilityChanged, bar, &STToolBar::OnShowAndHideToolBar,
            Qt::UniqueConnection);
    // The action may be absent from the form, hence the inner test. The connection runs from
    // action to bar and acts on later toggles only: making it does not bring the bar into line
    // with the action's current state.
    if (row.checkAction)
        if (QAction* check = FormAction(row.checkAction))
            connect(check, SIGNAL(toggled(bool)), bar, SLOT(setVisible(bool)));
    return bar;
}

// Returns the first bar with exactly this name, or null if none has been made yet, so callers must
// test the result. Near matches are different bars: "Fabric ToolBar" belongs to the 2D host and
// "Fabric Edit ToolBar" to the 3D host.
STToolBar* Vestoria::ToolBar(const QString& objectName) const
{
    for (STToolBar* bar : toolBars)
        if (bar->objectName() == objectName) return bar;
    return nullptr;
}

// Each addToolBar call appends to the top area, so the sequence of kOrder, not the order of
// creation, decides where a bar appears.
void Vestoria::AddToolBarToMainWindow()
{
    struct Place {
        // Needed in the entry itself because a break has no bar from which the window could be
        // taken.
        bool inHost3D;
        const char* name; // null: a tool bar break
    };
    // Each host has one break and so two lines of bars: six and then seven for the 3D host, three
    // and then five for the 2D host. Only the order among entries of the same host matters, as the
    // two windows are laid out independently.
    static const Place kOrder[] = {
        {true, "Simulation ToolBar"},
        {true, "Pattern Select ToolBar"},
        {true, "Basting ToolBar"},
        {true, "Cloth ToolBar"},
        {true, "Avatar ToolBar"},
        {true, "Measure ToolBar"},
        {true, nullptr},
        {true, "3D Pattern Edit ToolBar"},
        {true, "Seam Line Edit ToolBar"},
        {true, "3D Trim ToolBar"},
        {true, "Fabric Edit ToolBar"},
        {true, "Capture ToolBar"},
        {true, "3D BaseLine ToolBar"},
        {true, "Sketch ToolBar"},
        {false, "Pattern Sync ToolBar"},
        {false, "Pattern Sync ToolBar 2"},
        {false, "Pattern Edit ToolBar"},
        {false, nullptr},
        {false, "Seam Line ToolBar"},
        {false, "Stitch ToolBar"},
        {false, "Fabric ToolBar"},
        {false, "Sublayer ToolBar"},
        {false, "ChangeSize ToolBar"},
    };
    for (const Place& place : kOrder) {
        QMainWindow* host = place.inHost3D ? static_cast<QMainWindow*>(host3D) : host2D;
        // A host that does not exist loses just its own entries; the other one is still filled.
        if (!host) continue;
        if (!place.name) {
            // Bars added to this host after the break start on a new line, which is why the
            // break's position among the entries matters.
            host->addToolBarBreak(Qt::TopToolBarArea);
            continue;
        }
        // A bar that was not made is passed over, and the following ones close up in the same
        // order.
        if (STToolBar* bar = ToolBar(QLatin1String(place.name)))
            host->addToolBar(Qt::TopToolBarArea, bar);
    }
}

namespace {

// The table is constant and shared, while the real objects belong to a window and may be created
// later. It therefore holds only these markers, which ConnectGroup turns into pointers when it
// runs.
enum Target { ToMain, To3D, To2D, ToTimeline, ToMeasureTree, ToSizingLoader, ToStressDialog };

// Signals and slots are kept as SIGNAL and SLOT texts so that one table can address targets of
// different classes. Qt resolves such texts at run time: a wrong slot name compiles, then yields a
// warning and no connection.
struct Connection {
    // Selects the rows wired by one ConnectGroup call. The numbers run from 3 to 34 with gaps: 4
    // and 27 have no rows, so asking for them connects nothing.
    int group;
    // An action may have several rows. "actionDelete" goes to the main window in group 5 and to
    // both the 3D scene and the measure tree in group 18, so with all of them connected one
    // trigger reaches three slots.
    const char* action;
    Target target;
    const char* slot; // a SLOT() text
    // Rows that leave this out get triggered(), which passes no argument and so suits only slots
    // without parameters.
    const char* signal = SIGNAL(triggered());
};

// Rows whose slot takes a bool need this signal, because Qt refuses to connect a signal to a slot
// that expects more arguments than it sends. It also fires when code changes the checked state, so
// a window shown through setVisible follows setChecked as well as a click.
const char* const kToggled = SIGNAL(toggled(bool));

// The start-up connections by group; within a group in the order they are made.
const Connection kConnections[] = {
    {3, "action_ShowAllPiping", To3D, SLOT(OnHideAllPiping())},
    {3, "action_HidePiping", To3D, SLOT(OnHideSelectedPiping())},
    {3, "actionCreate_Piping_3D", To3D, SLOT(OnCreatePiping())},
    {3, "action_DeletePiping", To2D, SLOT(OnDeletePattern())},
    {5, "actionDelete", ToMain, SLOT(OnDelete())},
    {5, "action_EditCopy", ToMain, SLOT(OnEditCopy())},
    {5, "action_Copy_As_Pattern", To2D, SLOT(OnCopyAsPatternFromShapeAndPattern())},
    {5, "action_Copy_As_Internal_Polygon", To2D, SLOT(OnCopyAsInnerShapeFromShapeAndPattern())},
    {5, "action_Convert_to_Hole", To2D, SLOT(OnConvertToHole())},
    {5, "action_Convert_to_InternalShape", To2D, SLOT(OnConvertToInternalShape())},
    {5, "action_EditPaste", ToMain, SLOT(OnEditPaste())},
    {5, "action_EditMirrorPaste", ToMain, SLOT(OnEditMirrorpaste())},
    {5, "action_SyncOption", To3D, SLOT(OnSyncOption())},
    {5, "actionRefresh_Pattern", ToMain, SLOT(OnRefreshFile())},
    {6, "action_EditSymmetricPaste", ToMain, SLOT(OnEditSymmetricpaste())},
    {6, "action_RemoveSymmetry", ToMain, SLOT(OnRemoveSymmetry())},
    {7, "action_ImportFBX", ToMain, SLOT(OnImportFBX())},
    {8, "action_PatternEdit", To2D, SLOT(OnPatternEdit())},
    {8, "action_TransformShape", To2D, SLOT(OnTransformShape())},
    {8, "action_ChangeToCurve", To2D, SLOT(OnChangeToCurve())},
    {8, "action_Edit_Curve_Point", To2D, SLOT(OnEditCurvePoint())},
    {8, "action_PatternCreate", To2D, SLOT(OnPatternCreate())},
    {8, "action_CreateRectanglePattern", To2D, SLOT(OnCreateRectanglePattern())},
    {8, "actionCreate_Circle_Pattern", To2D, SLOT(OnCreateCirclePattern())},
    {8, "action_CreateInnerPolygon", To2D, SLOT(OnCreateInnerPolygon())},
    {8, "action_CreateInnerRectangle", To2D, SLOT(OnCreateInnerRectangle())},
    {8, "actionCreate_Inner_Circle", To2D, SLOT(OnCreateInnerCircle())},
    {8, "action_CreateDart", To2D, SLOT(OnCreateDart())},
    {8, "action_PointAdd", To2D, SLOT(OnPointAdd())},
    {8, "action_ReflectLR", To2D, SLOT(OnReflectLr())},
    {8, "action_ReflectUD", To2D, SLOT(OnReflectUd())},
    {8, "actionTurn_Left_in_90", To2D, SLOT(OnTurnLeftIn90())},
    {8, "actionTurn_Right_in_90", To2D, SLOT(OnTurnRightIn90())},
    {8, "actionShow_Pattern_Name", To2D, SLOT(OnShowPatternName())},
    {8, "action_ShowLineLength", To2D, SLOT(OnShowLineLength())},
    {8, "actionShow_Seam_Line_Length", To2D, SLOT(OnShowSeamLineLength())},
    {8, "action_ShowMesh", To2D, SLOT(OnShowMesh())},
    {8, "actionShow_PickedPoint", To2D, SLOT(OnShowPickedPoint())},
    {8, "action_ActivateSnapping", To2D, SLOT(OnActivateSnapping())},
    {8, "action_Bring_Forward", To2D, SLOT(OnBringForward())},
    {8, "action_Bring_To_Front", To2D, SLOT(OnBringToFront())},
    {8, "action_Send_Backward", To2D, SLOT(OnSendBackward())},
    {8, "action_Send_To_Back", To2D, SLOT(OnSendToBack())},
    {8, "actionShow_All_Patterns_in_Window", To2D, SLOT(OnPatternFitScreen())},
    {8, "actionZoom_Extents_All_3D", To3D, SLOT(OnPatternFit3DScreen())},
    {8, "action_EditTexture", To2D, SLOT(OnEditTexture())},
    {8, "actionDelete_Texture", To2D, SLOT(OnDeleteTexture())},
    {8, "actionDelete_Print_Overlay", To2D, SLOT(OnDeletePattern())},
    {8, "actionReset_Fabric", To2D, SLOT(OnResetFabric())},
    {8, "action_Flip_Texture_Horizontally", To2D, SLOT(OnFlipTextureHorizontally())},
    {8, "action_Flip_Texture_Vertically", To2D, SLOT(OnFlipTextureVertically())},
    {8, "action_ShowPatternTexture", To2D, SLOT(OnShowPatternTexture())},
    {8, "action_ViewGrid", To2D, SLOT(OnViewGrid())},
    {8, "action_ActivateGrid", To2D, SLOT(OnActivateGrid())},
    {8, "actionPattern_Editor_Property", To2D, SLOT(OnPatterneditorProperty())},
    {8, "action_WindowPattern", ToMain, SLOT(OnShow2DWindow())},
    {9, "actionAvatar_Sizing_Loader", ToSizingLoader, SLOT(setVisible(bool)), kToggled},
    {9, "action_Avatar_Create_3D_Body_Model", ToMain, SLOT(OnClickCreate3DBodyModel())},
    {10, "action_MotionStart", To3D, SLOT(OnToggleMotionPlay())},
    {11, "actionAnimation_Play", To3D, SLOT(OnClickedPlayButton())},
    {11, "actionRepeat", To3D, SLOT(OnMotionRepeat())},
    {11, "actionGo_to_Start", ToTimeline, SLOT(OnMoveFirstFrame())},
    {11, "actionGo_to_End", ToTimeline, SLOT(OnMoveLastFrame())},
    {11, "action_RecordAnimation", To3D, SLOT(OnRecordAnimation())},
    {11, "action_Animation_Editor", ToTimeline, SLOT(setVisible(bool)), kToggled},
    {11, "actionMaya_Cache", ToMain, SLOT(OnImportMayaCache())},
    {11, "actionPoint_Cache_2", ToMain, SLOT(OnImportPointCache())},
    {11, "actionMdd_Cache_File", ToMain, SLOT(OnImportMayaMaxMDDCache())},
    {11, "actionImport_MDD_Cache_Standard_LightWave", ToMain, SLOT(OnImportLightWaveMDDCache())},
    {11, "actionOBJ_Sequence", ToMain, SLOT(OnExportOBJAnimation())},
    {11, "actionMaya_Cache_2009_Below", ToMain, SLOT(OnExportMayaCache2009AndBelow())},
    {11, "actionMaya_Cache_2010_Above", ToMain, SLOT(OnExportMayaCache2010AndAbove())},
    {11, "actionPoint_Cache", ToMain, SLOT(OnExportPointCache())},
    {11, "actionMDD_Cache_File", ToMain, SLOT(OnExportMayaMaxMDDCache())},
    {11, "actionExport_MDD_Cache_Standard_LightWave", ToMain, SLOT(OnExportLightWaveMDDCache())},
    {11, "action_LoadMotion", ToMain, SLOT(OnFileLoadMotion())},
    {11, "action_LoadAnimation", ToMain, SLOT(OnFileLoadAnimation())},
    {11, "action_FileSaveMotion", ToMain, SLOT(OnFileSaveMotion())},
    {11, "action_FileSaveAnimation", ToMain, SLOT(OnFileSaveAnimation())},
    {12, "actionActivate_Wind", To3D, SLOT(OnActivateWind())},
    {12, "actionShow_Wind", To3D, SLOT(OnShowWind())},
    {12, "actionSet_Wind_Property", To3D, SLOT(OnSetWindProperty())},
    {13, "actionRender_in_3D_Stereo", To3D, SLOT(OnRenderStereo())},
    {14, "actionStretching_Ratio_Display_Option", ToStressDialog, SLOT(setVisible(bool)), kToggled},
    {14, "action_ClothPressure", To3D, SLOT(OnClothPressure())},
    {14, "actionFit_Map", To3D, SLOT(OnFitMap())},
    {15, "action_FilePrint", ToMain, SLOT(OnPrint())},
    {15, "action_FilePrintPreview", ToMain, SLOT(OnPrintPreview())},
    {15, "actionMulti_view_Print", ToMain, SLOT(OnPrintOn3D())},
    {15, "actionMulti_view_Capture", ToMain, SLOT(OnFileSaveMultiViewCapture())},
    {16, "actionEdit_Stitch", To2D, SLOT(OnEditStitch())},
    {16, "actionFree_Stitching", To2D, SLOT(OnFreeStitching())},
    {16, "actionSegment_Stitching", To2D, SLOT(OnSegmentStitching())},
    {16, "actionShow_Stitch_Lines", To2D, SLOT(OnShowStitchLines())},
    {16, "actionDelete_Stitch_Lines", To2D, SLOT(OnDeleteStitchLines())},
    {16, "actionDelete_Stitch_Line", To2D, SLOT(OnDeleteStitchLine())},
    {16, "actionCreate_Stitch_On_Selected_Shapes", To2D, SLOT(OnCreateStitchOnSelectedShapes())},
    {17, "action_Window_SketchList", ToMain, SLOT(OnToggledDockWidgetAction(const bool)), kToggled},
    {17, "actionFree_Pen", To3D, SLOT(OnFreePen())},
    {17, "actionPoly_Pen", To3D, SLOT(OnPolyPen())},
    {17, "actionComment", To3D, SLOT(OnComment())},
    {17, "action_SketchEdit", To3D, SLOT(OnSketchEdit())},
    {17, "actionDelete_Sketch", To3D, SLOT(OnDeleteSketchShape())},
    {17, "actionDelete_Line_Sketch", To3D, SLOT(OnDeleteSketchShape())},
    {17, "actionDelete_Point_Sketch", To3D, SLOT(OnDeleteSketchShape())},
    {18, "actionEdit_Measure_Line", To3D, SLOT(OnMeasureEdit())},
    {18, "actionShow_Measure", To3D, SLOT(OnMeasureHide())},
    {18, "actionBasic_Tape_Measure", To3D, SLOT(OnCreateBasicTapeMeasure())},
    {18, "actionSurface_Tape_Measure", To3D, SLOT(OnCreateSurfaceTapeMeasure())},
    {18, "actionBasic_Circumference_Measure", To3D, SLOT(OnCreateBasicCircumMeasure())},
    {18, "actionSurface_Circumference_Measure", To3D, SLOT(OnCreateSurfaceCircumMeasure())},
    {18, "actionBasic_Height_Measure", To3D, SLOT(OnCreateHeightMeasure())},
    {18, "actionCreate_Tape_Measure", To3D, SLOT(OnCreateTapeMeasure())},
    {18, "actionCreate_Circumference_Measure", To3D, SLOT(OnCreateCircumMeasure())},
    {18, "actionDelete", To3D, SLOT(OnCancelGhostMeasure())},
    {18, "actionDelete", ToMeasureTree, SLOT(OnDeleteMeasure())},
    {19, "action_ImportDXF", ToMain, SLOT(OnImportDXF())},
    {19, "action_MergeDXF", ToMain, SLOT(OnMergeDXF())},
    {19, "action_Trace_Shape", To2D, SLOT(OnTraceShape())},
    {19, "actionCreate_Trace_Pattern", To2D, SLOT(OnCreateTracePattern())},
    {19, "actionCreate_Trace_Inner_Shape", To2D, SLOT(OnCreateTraceInnerShape())},
    {20, "action_ExportDXF", ToMain, SLOT(OnExportDxf())},
    {20, "action_ImportMYU", ToMain, SLOT(OnImportMYU())},
    {20, "action_ExportOBJ", ToMain, SLOT(OnExportClothOBJ())},
    {20, "actionPacx_Load", ToMain, SLOT(OnFileLoadPACX())},
    {20, "actionAdd_PACX", ToMain, SLOT(OnPacxFileMergeCloth())},
    {20, "actionPacx_Save", ToMain, SLOT(OnFileSavePACX())},
    {21, "actionGerberOpen", ToMain, SLOT(OnImportGerber())},
    {21, "actionLectraOpen", ToMain, SLOT(OnImportLectra())},
    {21, "actionOptitexOpen", ToMain, SLOT(OnImportOptitex())},
    {21, "action_Import_Update_Gerber", ToMain, SLOT(OnUpdateGerber())},
    {21, "action_Import_Update_Lectra", ToMain, SLOT(OnUpdateLectra())},
    {21, "action_Import_Update_Optitex", ToMain, SLOT(OnUpdateOptitex())},
    {22, "action_Library", ToMain, SLOT(OnToggledDockWidgetAction(const bool)), kToggled},
    // Cartoon rendering and layer cloning: only with their scenes.
    {23, "actionCartoon_Rendering", To3D, SLOT(OnCartoonRendering())},
    {23, "actionLayer_Pattern_Cloning", To2D, SLOT(OnLayerPatternCloning())},
    {24, "actionSet_Sublayer", To2D, SLOT(OnSetSubLayer())},
    {25, "action_EditGrainLine", To2D, SLOT(OnEditGrainLine())},
    {25, "actionShow_GrainLine", To2D, SLOT(OnShowGrainLine())},
    {25, "actionOBJ_to_Garment", ToMain, SLOT(OnOBJToGarment())},
    {26, "actionShow_SeamAllowance", To2D, SLOT(OnShowSeamAllowance())},
    {26, "action_Change_SewingStyle_Direction", To2D, SLOT(OnChangingSewingStyleDirection())},
    {26, "action_Bring_SewingStyle_To_This_Line", To2D, SLOT(OnChangingSewingStyleSeamSide())},
    {28, "actionFlip_Normal", To3D, SLOT(OnFlipNormal())},
    {28, "actionPress", To3D, SLOT(OnPress())},
    {29, "actionEdit_Basting", To3D, SLOT(OnEditBasting())},
    {29, "actionTack", To3D, SLOT(OnTack())},
    {29, "actionTack_on_Avatar", To3D, SLOT(OnTackOnAvatar())},
    {30, "actionSuperimpose_Over", To3D, SLOT(OnSuperimposeOver())},
    {30, "actionSuperimpose_Under", To3D, SLOT(OnSuperimposeUnder())},
    {31, "action_Delete_All_Base_Lines", To2D, SLOT(OnDeleteAllBaseLines())},
    {31, "actionShow_Base_Line", To2D, SLOT(OnViewDummyShape())},
    {32, "action_FAQ", ToMain, SLOT(OnClickedFAQButton())},
    {32, "action_QA", ToMain, SLOT(OnClickedQAButton())},
    {32, "actionWhat_s_New_in_ZD4", ToMain, SLOT(OnClickedWhatsNewButton())},
    {32, "actionEnglish_Tutorial", ToMain, SLOT(OnEnglishTutorial())},
    {32, "actionKorean_Tutorial", ToMain, SLOT(OnKoreanTutorial())},
    {33, "actionEdit_Base_Line", To3D, SLOT(OnEditBaseLine())},
    {33, "actionCreate_Base_Line", To3D, SLOT(OnCreateBaseLine())},
    {34, "action_Edit_Seam_Taping", To2D, SLOT(OnEditSeamTaping())},
    {34, "action_Delete_Seam_Taping", To2D, SLOT(OnDeleteSeamTaping())},
};

} // namespace

// Call this once per group for a given set of targets. The connections are not made unique, so a
// repeated call would add them again and each trigger would run its slot twice. ConnectGroup(24),
// for example, matches a single row and ties actionSet_Sublayer to OnSetSubLayer of the 2D scene.
void Vestoria::ConnectGroup(int group)
{
    // The whole table is scanned, so rows of a group need not be adjacent, but their order counts:
    // Qt calls the slots of one signal in the order they were connected.
    for (const Connection& c : kConnections) {
        if (c.group != group) continue;
        QAction* action = FormAction(c.action);
        // Stays null if the object behind the marker does not exist yet, which the test before
        // connect relies on.
        QObject* target = nullptr;
        // Targets are looked up afresh for each row, so a group wired after its scene or dialog is
        // created finds it, while one wired earlier does not pick it up later by itself.
        switch (c.target) {
        case ToMain: target = this; break;
        case To3D: target = Scene3D(); break;
        case To2D: target = Scene2D(); break;
        case ToTimeline: target = animationEditor; break;
        case ToMeasureTree: target = measureTree; break;
        case ToSizingLoader: target = avatarSizingLoader; break;
        case ToStressDialog: target = stretchingRatioDialog; break;
        }
        // Each row stands alone, so a missing target costs only its own connection. If group 18 is
        // wired before the measure tree exists, "actionDelete" is still tied to an existing 3D
        // scene and only the OnDeleteMeasure row is left out.
        if (action && target) connect(action, c.signal, target, c.slot);
    }
}

} // namespace Sartorine
