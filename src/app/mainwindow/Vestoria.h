// Vestoria: the program's one main window, inside the title frame. It holds
// the form's actions and menus, the two view hosts (3D left, 2D right) with
// their tool bars, the side docks and the docking bars, and answers the core
// as its MainFrameBase and the title frame as its TitleFrameHost. Made once by
// the start-up, deleted when the application quits; it owns every widget it
// makes (by Qt parent) and the graphic-option dialog. GUI thread only.
//
// Sources by concern: Vestoria.cpp (construction, switches, destruction),
// VestoriaLayout.cpp (InitUI and the widget tree), VestoriaToolBars.cpp (the
// tool bars and the start-up connections), VestoriaToolButtons.cpp (buttons and
// exclusive groups), VestoriaDocks.cpp (object browser, docking bars),
// VestoriaModes.cpp (the four work modes), VestoriaWindowLayouts.cpp (layouts
// per mode, default layout, tool bar visibility), VestoriaMenuState.cpp (menu
// and tool bar state, the per-tick refresh), and the files named after the
// parts still to come (VestoriaCommandSlots.cpp,
// VestoriaPreferences.cpp, VestoriaShortcuts.cpp,
// VestoriaViewControlKeys.cpp, VestoriaPropertyPanel.cpp,
// VestoriaVideoCapture.cpp), and the periphery commands
// (VestoriaTextureRefresh.cpp, VestoriaPrint.cpp, VestoriaHelp.cpp,
// VestoriaArrangementCommands.cpp, VestoriaUiTestCapture.cpp).
#pragma once

#include "app/mainwindow/FeatureSwitches.h"
#include "app/mainwindow/VestoriaInterface.h"
#include "app/startup/TitleFrameHost.h"
#include "app/widgets/LazyPageStack.h"
#include "core/form/VestoriaClass.h"
#include "core/Matrix4.h"
#include "core/Vector3.h"
#include "core/frame/MainFrameBase.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMainWindow>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QSurfaceFormat>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QActionGroup;
// The window's commands of parts not built yet: they say so and change
// nothing, and their entries in the context menus are disabled.
// clang-format off
#define VST_WINDOW_LATER_SLOTS(X)
// clang-format on

namespace Sartorine {
struct ImportOptions;
struct ExportOptions;
struct ModelFileSize;
} // namespace Sartorine
class QImage;
class QApplication;
class QComboBox;
class QKeyEvent;
class QKeySequence;
class QMenu;
class QPoint;
class QVariant;
class QUrl;
class QTimer;
class QPrinter;
class QDockWidget;
class QSettings;
class QStackedLayout;
class QToolButton;

namespace Sartorine {

class AnimationEditor;
class PatternEditor;
class AppMessageRunner;
class CommandNameIndex;
struct CommandRow;
class View2DBase;
class View3DBase;
class Pattern;
class ButtonStyleListWidget;
class DialogAvatarEditor;
class DialogAvatarSizingLoader;
class DialogGraphicOption;
class DialogStretchingRatioDisplay;
class DummyMainFrame;
class FabricListWidget;
class InitializeInterface;
class ObjectBrowserDockWidget;
class PlacementOnFabricAction;
class PlacementOnFabricTabBar;
class PropertyEditorUtil;
class STDockWidget;
class STDockingBar;
class STMainDockWidget;
class STToolBar;
class STToolButton;
class SelectTreeCtrl;
class SketchWidget;
class ThumbnailExplorer;
class TitleFrame;
class VestoriaVideoCapture;
class View2DWidget;
class View3DWidget;

class Vestoria : public QMainWindow,
                 public Sartorine::MainFrameBase,
                 public Ui::VestoriaClass,
                 public VestoriaInterface,
                 public TitleFrameHost {
    Q_OBJECT
public:
    Vestoria(QApplication* application, TitleFrame* titleFrame, InitializeInterface* startup,
             QString startupArguments, QWidget* parent = nullptr,
             Qt::WindowFlags flags = Qt::WindowFlags());
    ~Vestoria() override;

    // Writes the graphic options the start-up arguments ("^"-separated) give
    // to the store "Graphic Option"; options they leave unset keep the value
    // the store holds.
    static void ApplyGraphicSwitches(const QString& startupArguments);
    // The views' OpenGL format for a sample level.
    static QSurfaceFormat ViewFormat(int sampleLevel);
    // The gizmo type of a "GizmoType" text: Screen 1, World 0, Local 2, else 3.
    static int GizmoTypeOf(const QString& text);

    // ---- Parts and state the other parts of the window share ----
    const QString& StartupArguments() const { return startupArguments; }
    const QStringList& Messages() const { return messages; }
    DialogGraphicOption* GraphicOption() const { return graphicOption; }
    QSurfaceFormat View3DFormat() const { return view3DFormat; }
    int GizmoType() const { return gizmoType; }
    STToolBar* ToolBar(const QString& objectName) const;
    const QList<STToolBar*>& ToolBars() const { return toolBars; }
    // The 3D and 2D scenes the command connections reach; null until the views
    // exist.
    // A test's stand-in scene, when one is installed, takes the scene's place.
    QObject* Scene3D() const;
    QObject* Scene2D() const;
    // The enabled actions that are direct children of the window, in child
    // order.
    QList<QAction*> CollectEnabledActions() const;

    // The hosts hand their key events to the window's own handlers.
    void HostKeyPress(QKeyEvent* event) { keyPressEvent(event); }
    void HostKeyRelease(QKeyEvent* event) { keyReleaseEvent(event); }

    // ---- MainFrameBase ----
    bool SaveFileOfKind(int kind, int saveOver, const QString& pathHint, bool flag) override;
    // The context menus, shown at the global position without waiting; a few
    // entries are prepared first (VestoriaContextMenus.cpp).
    void PopupMenu3DBackground(int x, int y) override;
    void PopupMenu3DPattern(int x, int y, bool noArrangement, bool noActiveSelected) override;
    void PopupMenu3DPin(int x, int y) override;
    void PopupMenu3DPiping(int x, int y) override;
    void PopupMenu3DPatternEdit(int x, int y) override;
    void PopupMenu3DSpare(int x, int y) override;
    void PopupMenu3DOther(int x, int y) override;
    void PopupMenu2DBackground(int x, int y) override;
    void PopupMenu2DPattern(int x, int y) override;
    void PopupMenu2DPatternTextureEdit(int x, int y) override;
    void PopupMenu2DPrintTexture(int x, int y) override;
    void PopupMenu2DPrintTextureEdit(int x, int y) override;
    void PopupMenu2DShape(int x, int y) override;
    void PopupMenu2DKind18(int x, int y) override;
    void PopupMenu2DKind19(int x, int y) override;
    void PopupMenu2DSeam(int x, int y) override;
    void PopupMenu2DLineDecoration(int x, int y) override;
    void PopupMenu2DKind26(int x, int y) override;
    void PopupMenu2DKind27(int x, int y) override;
    void PopupMenu2DKind32(int x, int y) override;
    void PopupMenu2DKind33(int x, int y) override;
    void PopupMenu2DPlacement(int x, int y) override;
    void PopupMenuSketchKind2(int x, int y) override;
    void PopupMenuSketchKind17(int x, int y) override;
    void PopupMenuSketchKind19(int x, int y) override;
    void PopupMenuSketchKind18(int x, int y) override;
    void PopupMenuWind(int x, int y) override;
    void PopupMenuBasting(int x, int y) override;
    // Whether the action's command is among those not built yet (the three
    // lists of later slots); its menu entries are shown disabled.
    bool IsCommandNotBuilt(const QAction* action) const;
    // The modal placement menu's run: the chosen entry or null. Tests
    // install one; the previous comes back.
    using MenuPresenter = std::function<QAction*(QMenu& menu, const QPoint& at)>;
    static MenuPresenter SetMenuPresenter(MenuPresenter presenter);
    // The avatar file without its OBJ export.
    void OnFileSaveAvatarDisableExportOBJ() override;
    bool SaveGarmentAs(const QString& path, int unused, bool keepSetting) override;
    void OpenStartupProject() override;
    void DeleteSelectedArrangementPoint() override;
    void DeleteSelectedBoundingVolume() override;
    void ShowSewingStyleTab() override;
    void ShowFabricTab() override;
    // The fabric tab, the object browser's page at its start.
    void ShowFixedTabPage() override { ShowFabricTab(); }

    // ---- VestoriaInterface ----
    void RunNamedCommand(QString word, bool recordUndo) override;

    // ---- Open commands (VestoriaOpen.cpp, VestoriaFileTitles.cpp) ----
    void OpenFileOfKind(int kind, int add, int update) override;
    bool OpenFilePath(const QString& path) override;
    void OpenFile(const QString& path, bool update) override;
    void AddFileOfKind(int kind, const QString& path, bool update) override;
    // The one place a kind and a path become a load: the dialog when the path
    // is empty, the checks, the loader of the kind, the remembered folders and
    // the title. False when it stopped before any load.
    bool LoadFileOfKind(int kind, bool add, QSettings& settings, QString folder, QString filter,
                        QString path, bool update);
    // False, after "No Avatars.", for a kind that needs an avatar while none
    // is loaded.
    bool CheckAvatarForKind(int kind);
    // False, after "Files of this kind cannot be opened yet.", for a kind
    // whose loader is not there.
    bool CheckKindCanBeOpened(int kind);
    static bool CanOpenKind(int kind);
    // True when the project loader took the project; a missing, unreadable
    // or refused one shows its message and leaves the scene alone.
    bool OpenProjectFile(const QString& path);
    void ShowLoadedFileName(int kind, const QString& path);
    void ShowSavedFileName(int kind, const QString& path);
    bool HasClothAnimation();
    // Set while LoadFileOfKind runs: a nested call (from a dialog's or the
    // progress display's event loop) is refused.
    bool loadingFile = false;
    // Whether the last LoadFileOfKind read its file: the dispatcher answers
    // true also when its loader refused the file.
    bool lastLoadOpened = false;

private:
    // True, after a line on the standard output, while an open is at work.
    bool RefusedWhileOpening();
    // The question before a garment is replaced, then the dispatcher.
    void OpenByPath(QSettings& settings, const QString& folder, const QString& path, bool update);
    // The garment's step of the dispatcher; path becomes the file opened.
    bool LoadGarmentStep(QSettings& settings, QString& path, bool add, const QString& folder);
    bool LoadAvatarStep(const QString& path, bool add, bool& cancelled);
    // The options dialog of an import mode, unattended under the automated
    // test flag; false when cancelled. A COLLADA file's dialog starts at the
    // unit the document states, and the scale handed back is then relative
    // to that unit (the reader applies the document's own unit itself).
    // A body's size read ahead (size) lets the dialog say when the chosen
    // unit makes it no body's size.
    bool AskImportOptions(int mode, ImportOptions& options, const QString& path = QString(),
                          const ModelFileSize* size = nullptr);
    // The model rows (scene props, morph targets, COLLADA, OBJ, STL): true
    // when the file was loaded; cancelled tells that the options dialog was.
    bool LoadModelStep(int kind, const QString& path, bool add, bool& cancelled);
    // The OBJ model as one curved pattern with a fabric of its material,
    // added as one undo step; true when it was added.
    bool LoadObjPatternStep(const QString& path, bool& cancelled);
    // A vertex cache onto the avatar mesh the options dialog names.
    bool LoadCacheStep(int kind, const QString& path, bool& cancelled);
    // A motion file or a BVH motion onto the avatar, a transition first
    // when the user asks for one; true when it was loaded.
    bool LoadMotionStep(int kind, const QString& path);
    // The animation controller switched off and the timeline shown.
    void AfterAnimationLoad();

public:

    // ---- TitleFrameHost (VestoriaWindowState.cpp) ----
    MainFrameBase* GetMainFrame() override { return this; }
    void RestoreWindowLayout(QSettings& settings) override;
    // The title frame's close, the exit command and the window manager's
    // close all come here (closeEvent).
    void HandleCloseEvent(QCloseEvent* event) override;

    // ---- Start-up steps, preferences, stored shortcuts and menu states
    // (VestoriaStartup.cpp, VestoriaPreferences.cpp, VestoriaShortcuts.cpp) ----
    void LoadMenuPreferences() override;
    void ShowAvatarEditorAtStart() override;
    void AfterStartupTick() override { Q_EMIT StartupTickDone(); }
    // settings is inside the store "preference".
    void LoadMenuGroupPreferences(QMenu* menu, QSettings& settings);
    // Whether a stored shortcut of any menu equals the text; answered from
    // the texts gathered once while LoadMenuPreferences runs.
    bool IsShortcutStored(const QString& shortcutText);
    void FindStoredShortcut(const QString& group, QSettings& settings,
                            const QString& shortcutText, bool& found);
    // Every text of a "shortcuts" group below the store's top groups (the
    // built-in "defalut_ShortcutKey" left out).
    static QSet<QString> CollectStoredShortcutTexts(QSettings& settings);
    // A stored shortcut value as a key sequence (empty text: none); false for
    // a value of another type or a text naming no key.
    static bool ParseShortcutText(const QVariant& value, QKeySequence& sequence);
    void ApplyActionShortcut(const QString& objectName, const QVariant& value);
    void ApplyActionCheckState(const QString& objectName, const QVariant& state);
    void ApplyGroupActionCheckState(const QString& objectName, const QVariant& state,
                                    const QList<QAction*>& groupActions);

private:
    // Set only while LoadMenuPreferences runs.
    QSet<QString>* storedShortcuts = nullptr;

public:

    // ---- Video capture (VestoriaVideoCapture.cpp) ----
    // A turntable clip unless a clip exists; the rectangle is not used.
    void StartVideoRecorder(const QRect& rect, float duration, bool counterClockwise);
    void DeleteVideoRecorder();
    bool IsVideoCaptureOpen() override;
    void StopVideoCapture() override;
    bool IsCapturingVideo() override;
    void SetCapturingVideo(bool capturing) override;
    void CaptureVideoFrame(float timeStep) override;
    void FinishVideoCapture() override;
    // The capture dialog, the preview window and the current clip; shared
    // only so that its type may stay incomplete here.
    std::shared_ptr<VestoriaVideoCapture> videoCapture;

    // ---- Widgets (null when not made) ----
    DummyMainFrame* dummyWindow = nullptr;
    STMainDockWidget* dockWidget3D = nullptr;
    STMainDockWidget* dockWidget2D = nullptr;
    DummyMainFrame* host3D = nullptr;
    DummyMainFrame* host2D = nullptr;
    QWidget* hostWidget3D = nullptr; // central widgets of the hosts
    QWidget* hostWidget2D = nullptr;
    View3DWidget* view3D = nullptr; // the 3D view, shown by its host view widget3d
    QWidget* widget3d = nullptr;
    View2DWidget* view2D = nullptr; // the 2D view, shown by its host view widget2d
    QWidget* widget2d = nullptr;
    QDockWidget* placementOnFabricDock = nullptr;
    PlacementOnFabricTabBar* placementOnFabricTabBar = nullptr;
    AnimationEditor* animationEditor = nullptr;
    STDockWidget* sketchListDock = nullptr;
    SketchWidget* sketchWidget = nullptr;
    STDockWidget* libraryDock = nullptr;
    ThumbnailExplorer* thumbnailExplorer = nullptr;
    DialogAvatarSizingLoader* avatarSizingLoader = nullptr;
    DialogStretchingRatioDisplay* stretchingRatioDialog = nullptr;
    // Made on its first use (most windows of a session never open it);
    // null until then. AvatarEditor() makes it.
    DialogAvatarEditor* avatarEditor = nullptr;
    DialogAvatarEditor* AvatarEditor();
    // The first tick read the editor's start-up settings: an editor made
    // later reads them as it is made.
    bool avatarEditorStartRead = false;
    // Which optional parts the interface has; filled before it is built.
    FeatureSwitches featureSwitches = FeatureSwitches::Shipped();
    ObjectBrowserDockWidget* objectBrowser = nullptr;
    SelectTreeCtrl* sceneTree = nullptr;
    SelectTreeCtrl* arrangementPointTree = nullptr;
    SelectTreeCtrl* boundingVolumeTree = nullptr;
    SelectTreeCtrl* measureTree = nullptr;
    FabricListWidget* fabricList = nullptr;
    ButtonStyleListWidget* buttonHeadList = nullptr;
    ButtonStyleListWidget* buttonHoleList = nullptr;
    QWidget* sewingStyleList = nullptr;
    STDockWidget* propertyDock = nullptr;
    QWidget* propertyContents = nullptr;
    QStackedLayout* propertyStack = nullptr;
    // The stack's pages, each built when first shown or asked for.
    std::unique_ptr<LazyPageStack> propertyPages;
    STDockingBar* leftDockingBar = nullptr;
    STDockingBar* rightDockingBar = nullptr;
    QComboBox* changeSizeCombo = nullptr;
    QActionGroup* sketchToolGroup = nullptr;
    QActionGroup* languageGroup = nullptr;

    // The six tool buttons the constructor makes.
    STToolButton* circumMeasureButton = nullptr;
    STToolButton* lengthMeasureButton = nullptr;
    STToolButton* resetArrangementButton = nullptr;
    STToolButton* reset3DArrangementButton = nullptr;
    STToolButton* multipleSelectionButton = nullptr;
    STToolButton* multiplePinningButton = nullptr;
    // The exclusive groups, in creation order (null when not made).
    QActionGroup* selectionGroup = nullptr;
    QActionGroup* pinningGroup = nullptr;
    QActionGroup* circumMeasureGroup = nullptr;
    QActionGroup* lengthMeasureGroup = nullptr;
    QActionGroup* clothDisplayGroup = nullptr;
    QActionGroup* avatarDisplayGroup = nullptr;
    QActionGroup* lightGroup = nullptr;
    QActionGroup* gizmoGroup = nullptr;
    QActionGroup* tool2DGroup = nullptr;
    QActionGroup* tool3DGroup = nullptr;
    QActionGroup* trimGroup = nullptr;
    QActionGroup* simulationQualityGroup = nullptr;
    QActionGroup* seamLineColourGroup = nullptr;

    // The context menus; filled by the context-menu part.
    QMenu* pipingMenu = nullptr;
    QMenu* stitchMenu = nullptr;
    QMenu* stitchMenu2 = nullptr;
    QMenu* sketchMenus[4] = {};
    QMenu* traceMenu = nullptr;
    QMenu* seamTapingMenu = nullptr;
    QMenu* menu3DPattern = nullptr;
    QMenu* menu3DPin = nullptr;
    QMenu* menu3DPiping = nullptr;
    QMenu* menu3DEmpty = nullptr;
    QMenu* menu3DMeshSelection = nullptr;
    QMenu* menu2DPatternSewing = nullptr;
    QMenu* menu2DTrace = nullptr;
    QMenu* menu2DEmpty = nullptr;
    QMenu* otherContextMenus[12] = {};

    bool m_isFileOpenProgress = false;
    bool m_isAddingFile = false;
    bool m_keepFileTitle = false;
    bool automatedTest = false;
    bool firstAnimation = true;
    bool savedRepeat = false;
    QString m_generalFilter;

    // ---- The window as the main frame: browsers, lists, property panel,
    // cloth display, locks and small services (VestoriaMainFrame.cpp,
    // VestoriaMainFrameServices.cpp, VestoriaPropertyPanel.cpp) ----
    bool IsDocumentModified() override;
    void RefreshSceneTreeFromSelection() override;
    void RefreshSceneTree(Element* current) override;
    void RefreshObjectBrowser(Element* selected) override;
    void ShowSceneTreeSelectionProperties(Element* clicked) override;
    void ShowObjectBrowserSelectionProperties(Element* clicked) override;
    void SelectInSceneTree(const std::vector<Element*>& elements, bool show) override;
    void SelectInMeasureTree(const std::vector<Element*>& measures) override;
    void RefreshMeasureTree(Element* selected) override;
    void RefreshMeasureTreeFromSelection() override;
    void RefreshSeamLinePairItems(const std::vector<Element*>& pairs, bool showPage) override;
    void RefreshMeasureItems(const std::vector<Measure*>& measures) override;
    void RefreshBoundingVolumeTree(const std::vector<Pan*>& volumes, Element* selected) override;
    void RefreshArrangementPointTree(const void* unused, Element* selected) override;
    void ClearFabricSelection() override;
    void RefreshPlacementTabs(bool keepCurrent) override;
    void ShowElementProperties(Element* element) override;
    void RefreshPropertyPanel() override;
    void UnlockAllShapes() override;
    Fabric* GetFabricAt(int index) override;
    int GetFabricIndex(const Fabric* fabric) override;
    void RefreshButtonStyleList(bool heads) override;
    void RebuildSewingStyleList() override;
    void RefreshSewingStyleNames() override;
    void RefreshSewingStyleIcons() override;
    void RefreshElementList() override { RebuildSewingStyleList(); }
    void ShowSewingStyleSelectionProperties() override;
    void AddSewingStyle() override;
    void RebuildFabricList() override;
    void RefreshFabricNames() override;
    void RefreshFabricName(const Fabric* fabric) override;
    void AddFabricToList(Fabric* fabric) override;
    void RemoveFabricFromList(Fabric* fabric) override;
    void RefreshFabricListSelection() override;
    void SelectInBrowsers(Element* element) override;
    void SelectSketchItem(SketchEditor* sketch) override;
    void UnselectAllSketches() override;
    void AddSketchToList(SketchEditor* sketch) override;
    void UpdateSketchThumbnail(SketchEditor* sketch) override;
    void RefreshSketchPanel() override;
    void AddSketchFromView() override;
    void CompleteSketchFromView() override;
    void ClearPatternHighlights() override;
    void RefreshAfterLoad() override;
    void GetView3DGlobalOrigin(int& x, int& y) override;
    void ClearCurrentFabricIndex() override;
    void SetCurrentFabricIndex(int index) override;
    void SetStitchPageElements(std::vector<Element*> elements, int first, int second) override;
    void SetSewingStylePageElements(std::vector<Element*> elements, int first, int second) override;
    void SetCurrentFileName(const QString& name) override;
    void OpenButtonPresetMaker() override;
    // The accessory map maker over the one avatar, modal, with the 3D timer off.
    void OpenAccessoryFileMaker() override;
    void FocusView3D() override;
    void FocusView2D(QMouseEvent* event, int first, int second) override;
    void CheckToolAction(int tool) override;
    int AskPoseType(const QString& title) override;
    int LoadPoseOfType(const QString& path, int type) override;
    void SetRecordingLocks(bool enabled) override;
    void SetSizeList(const QStringList& names) override;
    void RefreshFabricList() override;
    void RefreshFabricThumbnail(const Fabric* fabric) override;
    void RefreshFabricThumbnails() override;
    void RefreshFabricListThumbnails() override { RefreshFabricThumbnails(); }
    void UpdateFabricListItem() override { RefreshFabricList(); }
    void DeleteUnusedSelectedFabrics() override;
    void RefreshTimeline() override;
    void RefreshAfterAvatarLoad() override;
    // The avatar editor, once it is made (open or closed), selects the rows
    // of the loaded avatar's model, hair and shoes files.
    void ForwardAvatarPaths(const QString& modelPath, const QString& hairPath,
                            const QString& shoesPath) override;
    // The editor's show handling, then its size page from the avatar.
    void RefreshAvatarEditor() override;
    // A new body or none: the editor's style record and avatar rows cleared,
    // then refreshed. Nothing without the editor.
    void ResetAvatarEditor();
    void ShowBrowserPage() override;
    void ShowPropertyPage() override;

    // The page for the elements (the flag is not read); ShowPropertiesAndRedraw
    // adds the 2D focus and both redraw requests.
    void ShowPropertiesAndRedraw(const std::vector<Element*>& elements);
    // Whether the 2D view's scene has the keyboard focus (false without it).
    bool Is2DSceneFocused();
    void ShowAvatarChange();
    static int GetPropertyKind(Element* element);
    static int SelectPropertyPageIndex(const std::vector<Element*>& elements);
    // Appends the selected patterns of the work mode's editors (duplicates kept).
    void CollectSelectedPatterns(std::vector<Element*>& out);
    // The panel's elements still alive.
    std::vector<Element*> CurrentPropertyElements() const;
    // The page at the index, built now if it is not yet.
    PropertyEditorUtil* PropertyPage(int index) const;
    // The page at the index if it is built, else null.
    PropertyEditorUtil* BuiltPropertyPage(int index) const;
    // Hands the page at the index its elements; shown when there are any.
    void SetPageElements(int index, const std::vector<Element*>& elements);
    bool Is3DViewFocused() const;
    void SetEditingActionsEnabled(bool on);
    // False when the user keeps the recording; then nothing was stopped.
    bool StopActivitiesForModeChange();
    // Appends " ( shortcut )" once: a tooltip already ending so stays.
    void AppendShortcutsToToolTips();
    QString CurrentFileName() const { return currentFileName; }

    bool documentModified = false; // the garment's info text changed

    // ---- Saves, the save question and 3D captures (VestoriaSave.cpp,
    // VestoriaSaveDispatcher.cpp, VestoriaCapture.cpp) ----
    int AskSave() override;
    // The reset of the new-garment command and of the opens that replace it.
    void ClearGarment();
    // The save dialog from folder + nameHint until a writable path or a
    // cancel (empty); a refused path offers the home folder as the next start.
    QString AskWritableSavePath(QString& folder, const QString& nameHint, const QString& filter,
                                QString* selectedFilter);
    bool SavePlainGarmentFile(const QString& path);
    static bool IsGarmentKind(int kind);
    // A garment name ending in ".png" takes the extension of the kind's file.
    static QString SavedGarmentPath(const QString& path, int kind);
    bool SaveGarmentOfKind(const QString& path, int kind, bool keepSetting, QSettings& folders,
                           const QString& folderValue);
    // The writer step of a kind; reported tells that a message was shown.
    bool RunSaveWriter(int kind, const QString& path, const QString& proposed, QSettings& folders,
                       bool withObj, bool& reported);
    // The cloth OBJ exports (kind 12, and 49 for the selection) with their
    // options dialog.
    bool ExportObjStep(int kind, const QString& path, QSettings& folders, const QString& folder,
                       bool& reported);
    // The range question of motion and animation saves: 1 whole, 0 the play
    // region, -1 cancelled.
    int AskSaveRange();
    // The animated exports (OBJ sequence and the vertex caches, kinds 20 to
    // 26): the recording of the whole garment animation or the frames of
    // its play region, the options dialog and the writer of the kind.
    bool AnimatedExportStep(int kind, const QString& path, QSettings& folders,
                            const QString& folder, bool& reported);
    // The edit commands' shared steps (VestoriaEdit.cpp).
    void UndoOrRedo(bool undo);
    void Paste(bool mirrored, bool symmetric);
    // The 3D window into the image, as one view or front, back and side.
    void RenderPrintImage(bool threeViews, QImage& image);
    // The 3D window on paper through the print dialog, fitted to the page.
    void PrintWindowImage(bool threeViews);
    // The one printer of the run, made by the first print (screen
    // resolution), so that one print dialog's choices come back in the next.
    QPrinter& Printer();
    std::shared_ptr<QPrinter> printer;
    // The 3D view's overlay icon panels (none until the view has them).
    void CreateOverlayPanels();
    void SetOverlayPanelsVisible(const bool& visible);
    // The look of a file kind's thumbnail, and back (kinds 2, 3, 4, 8, 18, 27,
    // 29 and 45 only).
    void PrepareViewForCapture(int fileKind);
    void RestoreViewAfterCapture(int fileKind);
    // The 3D window as it is drawn now, after a synchronous repaint.
    QImage GrabView3D(bool withAlpha);
    // False when the picture could not be written.
    bool SaveScreenImage(const QString& path);
    QPixmap* RenderThumbnail(const QSize& size) override;
    void SaveScreenshot(const QString& path, int type) override;
    void SaveSnapshotImages(QString path, int width, int height, float angle,
                            bool eightDirections, QString name, int distanceOffset,
                            int heightOffset) override;
    void HideGizmoForCapture(bool& wasShown);
    // What PrepareViewForCapture changed, for RestoreViewAfterCapture.
    struct CaptureLook {
        int cameraMode = 2;
        bool avatarShown = true;
        bool garmentShown = true;
        bool garmentSeen = false; // a garment node was there to keep the flag of
        std::vector<bool> propsShown;
        bool xRay = false;
        int avatarDisplayMode = 1;
        bool gizmoShown = false;
        Matrix4 cameraView; // the 3D camera's view matrix and orbit point
        Vector3 cameraTarget;
    };
    CaptureLook captureLook;

public Q_SLOTS:
    void ChangePropertyWidget(std::vector<Element*> elements, bool flag);
    void SetClothThick() override;
    void SetClothTexture() override;
    void OnClearAvatar() override;
    void OnSwichingWindow();

public:
    // The panel's elements by id: the document may free them meanwhile.
    std::vector<int> currentPropertyIds;
    QString currentFileName;

    // ---- The command line and a second start's messages
    // (VestoriaAppMessage.cpp) ----
    // Made at the first message; runs each in turn, none during modal work.
    AppMessageRunner& MessageRunner();
    TitleFrame* GetTitleFrame() const { return titleFrame; }

private:
    AppMessageRunner* messageRunner = nullptr; // a grandchild of the window
    bool runningOwnArguments = false;

public:

Q_SIGNALS:
    void MessagesChanged();
    // The tick after the start-up steps (project, menu states, avatar editor).
    void StartupTickDone();

public Q_SLOTS:
    // The start's own argument string (from the first tick) and a second
    // start's messages; each is kept in Messages() and run in turn.
    void AppMessage(const QString& message);
    void OnChangedDockWidgetLocation();
    void OnChangedDockWidgetArea(Qt::DockWidgetArea area);
    void OnToggledDockWidgetAction(bool checked);
    // The picked alternative becomes the drop-down button's default.
    void OnChangeMultipleSelection(QAction* action);
    void OnChangeMultiplePinning(QAction* action);
    void OnChangedMeasureCircum(QAction* action);
    void OnChangedMeasureLength(QAction* action);
    void AddToolBarToMainWindow();

    // The menus' and tool bars' states after the document
    // (VestoriaMenuState.cpp).
    void UpdateMenu();
    void UpdateSewingMenu();
    void UpdateToolBarMenu();

    // Command slots.
    void OnClickedCloseButton();
    void OnAvatarStyle();
    void OnDelete();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditMirrorpaste();
    void OnRefreshFile();
    void OnEditSymmetricpaste();
    void OnRemoveSymmetry();
    void OnImportFBX();
    void OnShow2DWindow();
    void OnClickCreate3DBodyModel();
    void OnImportMayaCache();
    void OnImportPointCache();
    void OnImportMayaMaxMDDCache();
    void OnImportLightWaveMDDCache();
    void OnExportOBJAnimation();
    void OnExportMayaCache2009AndBelow();
    void OnExportMayaCache2010AndAbove();
    void OnExportPointCache();
    void OnExportMayaMaxMDDCache();
    void OnExportLightWaveMDDCache();
    void OnFileLoadMotion();
    void OnFileLoadAnimation();
    void OnFileSaveMotion();
    void OnFileSaveAnimation();
    void OnPrint();
    void OnPrintPreview();
    void OnPrintOn3D();
    void OnFileSaveMultiViewCapture();
    void OnImportDXF();
    void OnMergeDXF();
    void OnExportDxf();
    void OnImportMYU();
    void OnExportClothOBJ();
    void OnFileLoadPACX();
    void OnPacxFileMergeCloth();
    void OnFileSavePACX();
    void OnChangeSize(int index);
    void OnImportGerber();
    void OnImportLectra();
    void OnImportOptitex();
    void OnUpdateGerber();
    void OnUpdateLectra();
    void OnUpdateOptitex();
    void OnOBJToGarment();
    void OnClickedFAQButton();
    void OnClickedQAButton();
    void OnClickedWhatsNewButton();
    void OnEnglishTutorial();
    void OnKoreanTutorial();

    // ---- Command wiring, keys, views and placement tabs (VestoriaCommands.cpp,
    // VestoriaKeys.cpp, VestoriaPlacementTabs.cpp) ----
    // Slot map: file commands OnFileLoad .. OnLoadBackgroundTexture, OnImport*,
    // OnExport*, OnUpdate*; modes OnChangeTo*Mode; menu state ShowAnimationEdit,
    // Update*Menu; edit commands OnNewGarmentFile, OnFileSaveover, OnEdit*,
    // OnDelete, OnSelectAll; printing OnRealPrint, OnPrint*; language and
    // textures OnChangeLanguage, OnRefreshTextures; property panel
    // ChangePropertyWidget; docks OnToggledDockWidgetAction,
    // OnChangedDockWidgetLocation/Area; layouts *InitialLayout*,
    // OnClickedDefaultWindowLayout, *ToolBarFromMainWindow,
    // CheckToolBarVisibleStatusAtInitialize; video capture OnExec*; refresh
    // OnRefreshFile, GetPreLoadedFilePath; switching OnSwichingWindow,
    // OnZoomToSelected; second start AppMessage; preferences OnPreferenece,
    // SetProjectFilePath; help OnEnglishManual .. OpenClothFileInfoBox;
    // arrangement, background OnArrangeReverse*,
    // OnChangeBackgroundColor; UI-test capture OnCaptureTimerOut, OnFinished;
    // the small slots here (OnFileSaveCloth, the drop-down slots, OnChangeSize,
    // OnEditCopy, OnRemoveSymmetry, OnShow*, On3DGridBrightness,
    // OnClearAllScenesProps, the two lock slots).
    void OnFileLoad();
    void OnFileSave();
    void OnFileLoadCloth();
    void OnFileLoadTCO();
    void OnFileLoadAvatar();
    void OnFileAddAvatar();
    void OnFileLoadPose();
    void OnFileLoadEnvironment();
    void OnFileLoadMorphTarget();
    void OnFileMergeCloth();
    void OnFileOpenProject();
    void OnFileOpenCameraProjection();
    void OnFileOpenCameraTransformation();
    void OnImportOBJ();
    void OnImportAddOBJ();
    void OnImportAddCollada();
    void OnImportSTL();
    void OnImportCollada();
    void OnFileSaveAllGarmentRelatedTextures();
    void OnFileSaveTCO();
    void OnFileSavePose();
    void OnFileSaveAvatar();
    void OnFileSave3DScreen();
    void OnFileSaveProject();
    void OnFileSaveCameraProjection();
    void OnFileSaveCameraTransformation();
    void OnExportSelectedClothOBJ();
    void OnLoadBackgroundTexture();
    void OnChangeToSketchMode(bool recordUndo);
    void OnChangeToSimulationMode(bool recordUndo);
    void OnChangeToPlacementOnFabricMode(bool recordUndo);
    void OnChangeToAnimationMode(bool recordUndo);
    void ShowAnimationEdit(bool show);
    void UpdateCopyPasteMenu();
    void OnNewGarmentFile();
    void OnFileSaveover();
    void OnEditUndo();
    void OnEditRedo();
    void OnEditCut();
    void OnSelectAll();
    void OnRealPrint(QPrinter* printer);
    void OnChangeLanguage();
    void OnRefreshTextures();
    void LoadInitialLayoutFromRegistry();
    void OnClickedDefaultWindowLayout();
    void RemoveToolBarFromMainWindow();
    void CheckToolBarVisibleStatusAtInitialize(bool reset);
    void OnExecTurntableVideoCaptureDialog();
    void OnExecFreeViewVideoCaptureDialog();
    bool GetPreLoadedFilePath(QString& path);
    void OnZoomToSelected();
    void OnPreferenece();
    void SetProjectFilePath(const QString& path);
    // Store "Unit" ("in" 2, "cm" 3, "mm" 4) and "Mesh" ("tri" 0, "quad" 1)
    // for the next start and say so; other codes store nothing but say it
    // all the same. The stitch-property writer says nothing.
    void SaveUnitPreference(int code);
    void SaveMeshTypePreference(int type);
    void SaveStitchPropertyPreference(bool keep);
    // Every action of the group into the open group of the store: 2 for the
    // chosen one, 0 for the others, in the group's order.
    static void StoreActionCheckStates(QAction* chosen, QSettings& store, QActionGroup* group);
    void OnEnglishManual();
    void OnKoreanManual();
    void OnJapaneseManual();
    void OnChineseManual();
    void OnPartnerManual();
    void OpenAboutBox();
    void OpenClothFileInfoBox();
    void OnArrangeReverseX();
    void OnArrangeReverseY();
    void OnChangeBackgroundColor();
    void OnCaptureTimerOut();
    void OnFileSaveCloth();
    void OnShow3DWindow();
    void OnShowFrameRate();
    void OnShow3DGrid();
    void On3DGridBrightness();
    void OnClearAllScenesProps();
    void OnClickedPatternLockFunction(bool locked);
    void OnClickedInnerShapeLockFunction(bool locked);
    void OnFinished(int exitCode, QProcess::ExitStatus status);
    void OnPrintOn3D(bool threeD);

public:
    // The about box's label: the version line under twelve blank lines.
    static QString AboutText();
    // Table rows not connected because their sender or receiver does not
    // exist, as "sender signal -> receiver slot".
    QStringList SkippedCommands() const;
    // Objects that stand in for the 3D and 2D scenes of windows made after
    // the call (null: none), for tests until the views exist. Not owned.
    static void InstallSceneStandIns(QObject* scene3D, QObject* scene2D);
    static QObject* SceneStandIn(bool threeD);
    // Rows whose connect failed although both ends exist: a fault.
    const QStringList& CommandFailures() const { return commandFailures; }
    QObject* CommandSender(const CommandRow& row) const;
    QObject* CommandReceiver(const CommandRow& row) const;
    static QString DescribeCommand(const CommandRow& row);
    // The help page's address from the installation's settings ("Help/"
    // + link), over HTTPS; invalid when none or no host is set.
    static QUrl HelpLinkAddress(const QString& link);
    struct NamedCommand {
        const char* word;
        const char* slot;
        bool takesRecordUndo;
    };
    // The command a title-frame word names; null for any other word.
    static const NamedCommand* FindNamedCommand(const QString& word);
    // Whether a key chord keeps its menu shortcut while sketching.
    static bool KeepsShortcutInSketchMode(const QKeyEvent& event);
    // The scene of the view whose host has the keyboard focus, the 2D one
    // first; null with neither.
    QObject* FocusedScene() const;
    View3DBase* GetView3D() override;
    View2DBase* GetView2D() override;
    QString GetExtraText() override;
    void SetPlacementTab(int index) override;
    void ChangePlacementTab(int index) override;
    // The document's pattern editor's placement-on-fabric tool; null without
    // either.
    static PlacementOnFabricAction* PlacementTool();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

public:
    // ---- The menu capture of the UI tests (VestoriaUiTestCapture.cpp) ----
    // The capture folder (ending with the separator) and the argument that
    // goes to the comparison program; the command-line handling sets them.
    void SetUiTestCapture(const QString& folder, const QString& argument);
    // The menus of the menu bar, one per tick of a 1000 ms timer, then the
    // comparison program, whose end closes the window.
    void StartUiTestCapture();
    void PrepareUiTestCapture();
    // The widget's picture as path + its object name + ".png" in the format,
    // the folders of path made first; false when it was not written.
    static bool SaveWidgetImage(const QString& path, const QString& format, QWidget* widget);
    // The comparison program's place: "Automation/UiCompareProgram" of the
    // store "preference"; it must be on the automation allow-list.
    static QString UiTestCompareProgram();
    const QList<QMenu*>& UiTestMenus() const { return uiTestMenus; }
    QTimer* UiTestTimer() const { return uiTestTimer; }

    using PatternFlagGetter = bool (Pattern::*)() const;
    using PatternFlagSetter = void (Pattern::*)(bool);
    // One boolean of the patterns set to the value, as one undo step of the
    // 2D editor (none without one: the values stay set).
    void SetPatternFlagWithUndo(const std::vector<Pattern*>& patterns, PatternFlagGetter getter,
                                PatternFlagSetter setter, bool value);

private:
    void ShowNotAvailable();
    void ConnectSelectionNeeds();
    void ReverseSelectedArrangement(PatternFlagGetter getter, PatternFlagSetter setter);
    // Opens the help page of the link, or says that none is set.
    void OpenHelpLink(const char* link);
    // A source of another kind: the converter turns it into a PACX file in
    // the work folder, awaited with a cancel and the "ConverterTimeLimit"
    // (seconds) of the "Path" store, and only a result written by this run
    // is refreshed from. Without the converter, or when the run fails, is
    // cancelled or gives no fresh result, it says so and changes nothing.
    bool RefreshFromConvertedSource(PatternEditor& editor, const QString& source);
    QObject* CommandSender(const CommandRow& row, const CommandNameIndex& names) const;
    // The table rows ConnectCommandActions left out, by index, in order.
    std::vector<std::size_t> rowsSkippedHere;
    bool forwardingToEditor = false;
    QStringList commandFailures;
    QList<QMenu*> uiTestMenus;
    int uiTestIndex = 0;
    QString uiTestResultsFolder;
    QString uiTestArgument;
    QTimer* uiTestTimer = nullptr;

public Q_SLOTS:
    // ---- end of the command wiring block ----


public:
    // ---- Work modes (VestoriaModes.cpp) ----
    // The work mode with its selection and undo handling; a number outside 0
    // to 3, or the current mode, changes nothing.
    void SetWorkMode(int mode, bool recordUndo) override;
    void RefreshSelectionViews(Element* element) override;
    bool IsFeatureSwitchOn(int index) const override { return featureSwitches.IsOn(index); }
    // The quality preset named like the live simulation settings; -1: none.
    static int CurrentQualityIndex();
    int QualityIndexOutsideAnimation() const { return qualityOutsideAnimation; }
    int QualityIndexInAnimation() const { return qualityInAnimation; }

    // ---- Layouts per work mode, default layout and tool bar visibility
    // (VestoriaWindowLayouts.cpp) ----
    void SaveLayoutForMode(int mode);
    void RestoreLayoutForMode(int mode);
    bool HasSavedLayoutForMode(int mode) const;
    void SaveModeLayouts(QSettings& status) const;
    void LoadModeLayouts(QSettings& status);
    static bool HasModeLayoutGroups(QSettings& status);
    void LoadDockStates(QSettings& status);
    void RememberDockStatesForMode(int mode);
    void CollapseDocksForMode(int mode);
    void ShowToolBarsForMode(int mode);
    // The start-up restore's first step: the mode layouts and dock states
    // when the store holds both groups.
    void RestoreModeLayoutsAtStart(QSettings& status);
    // Connects or disconnects every tool bar's visibilityChanged from its own
    // handler: the program's changes are made disconnected.
    void SetToolBarVisibilityTracking(bool tracking);
    // The saved states by mode: the main window's and "DummyWindow"'s.
    const QMap<int, QByteArray>& MainLayouts() const { return mainLayouts; }
    const QMap<int, QByteArray>& HostLayouts() const { return hostLayouts; }

    // ---- Menu and tool bar state (VestoriaMenuState.cpp) ----
    // What the per-tick refresh derives from the document, worked out again
    // only when the editor's undo position, the garment or the mode moved.
    struct DerivedToolBarState {
        const void* editor = nullptr;
        const void* cloth = nullptr;
        int undoIndex = -2;
        int workMode = -1;
        size_t patternCount = size_t(-1);
        size_t sizeCount = size_t(-1);
        bool topstitch = false;
        bool patternLocked = false;
        bool innerShapeLocked = false;
        bool hasSizes = false;
    };
    const DerivedToolBarState& DerivedState() const { return derivedState; }
    // Forgets the derived flags, so the next refresh works them out.
    void InvalidateDerivedState() { derivedState = DerivedToolBarState(); }

public Q_SLOTS:
    void UpdateToolBar() override;
    void Update3DIcon() override;

private:
    void RefreshDerivedState();
    void ApplyLockRules();
    void UpdateTitleBarMode();
    void UpdateMeasureActions();
    // The closing steps every switch shares (1: the two menus).
    void ShowModeMenus();
    void FinishModeSwitch();
    void EnterEditingMode(int mode, bool recordUndo);

    QMap<int, QByteArray> mainLayouts;
    QMap<int, QByteArray> hostLayouts;
    // Both start as the quality in force when the window is made.
    int qualityOutsideAnimation = -1;
    int qualityInAnimation = -1;
    DerivedToolBarState derivedState;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The start's readers of the store "preference" (a subclass may read
    // again without a new window).
    void ReadUnitPreference();
    void ReadStitchPropertyPreference();
    void ReadMeshTypePreference();
    void ReadArrangementPreferences();
    void WriteViewControlDefaults(QSettings& preference);

private:
    // Construction steps.
    void InitUI();
    STToolBar* MakeToolBar(int row);
    void ConnectGroup(int group);
    void BuildMeasurePanel();
    void BuildSewingStyleList();
    struct BarButton {
        const char* name;
        const char* text;
        const char* icon;
        int width;
    };
    // A dark holder with a right-aligned tool bar of fixed-size push buttons.
    QWidget* MakeButtonBar(std::initializer_list<BarButton> buttons, bool expanding);
    void AddToolButtons();
    STToolButton* AddDropDownButton(STToolBar* bar, QAction* defaultAction,
                                    std::initializer_list<QAction*> alternatives);
    QActionGroup* MakeGroup(std::initializer_list<const char*> members, const char* checked);
    void CreateActionGroups(int from, int to);
    void CreateContextMenus();
    // Every menu of the window and of its menu bar, wherever that stands,
    // context menus included: made once they all are.
    void ShowMenuTips();
    void ConnectMenuUpdates();
    void FillContextMenus();
    // Disables the entries of commands not built yet, then shows the menu.
    void ShowContextMenu(QMenu* menu, int x, int y);
    void RestoreLanguageCheck();
    void WriteDefaultShortcuts();

    // Later parts' steps (their own source files).
    void SaveInitialLayoutToRegistry();
    void CreatePropertyEditorDock();
    void ConnectCommandActions();
    void CreateVideoCaptureDialogs();

    // Docks and docking bars.
    // Connects the avatar-style command; the editor itself comes with its
    // first use.
    void CreateAvatarEditor();
    void CreateObjectBrowserDock();
    void BuildObjectBrowserPanels();
    void CreateDockingBars();

    QAction* FormAction(const char* objectName) const;

    QApplication* application = nullptr;
    TitleFrame* titleFrame = nullptr;
    InitializeInterface* startup = nullptr;
    QString startupArguments;
    QStringList messages;
    DialogGraphicOption* graphicOption = nullptr;
    QSurfaceFormat view3DFormat;
    int gizmoType = 1;
    QList<STToolBar*> toolBars;
    // Docks already connected by OnChangedDockWidgetLocation.
    QList<QObject*> locatedDocks;
};

} // namespace Sartorine
