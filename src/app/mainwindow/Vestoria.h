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
// exclusive groups), VestoriaDocks.cpp (object browser, docking bars), and the
// files named after the parts still to come (VestoriaCommandSlots.cpp,
// VestoriaPreferences.cpp, VestoriaShortcuts.cpp, VestoriaWindowLayouts.cpp,
// VestoriaViewControlKeys.cpp, VestoriaPropertyPanel.cpp,
// VestoriaVideoCapture.cpp).
#pragma once

#include "app/mainwindow/VestoriaInterface.h"
#include "app/startup/TitleFrameHost.h"
#include "core/form/VestoriaClass.h"
#include "core/frame/MainFrameBase.h"

#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <QSurfaceFormat>

#include <initializer_list>

class QActionGroup;
class QApplication;
class QComboBox;
class QDockWidget;
class QSettings;
class QStackedLayout;
class QToolButton;

namespace Sartorine {

class AnimationEditor;
class ButtonStyleListWidget;
class DialogAvatarEditor;
class DialogAvatarSizingLoader;
class DialogGraphicOption;
class DialogStretchingRatioDisplay;
class DummyMainFrame;
class FabricListWidget;
class InitializeInterface;
class ObjectBrowserDockWidget;
class PlacementOnFabricTabBar;
class STDockWidget;
class STDockingBar;
class STMainDockWidget;
class STToolBar;
class STToolButton;
class SelectTreeCtrl;
class SketchWidget;
class ThumbnailExplorer;
class TitleFrame;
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
    QObject* Scene3D() const;
    QObject* Scene2D() const { return nullptr; }
    // The enabled actions that are direct children of the window, in child
    // order.
    QList<QAction*> CollectEnabledActions() const;

    // The hosts hand their key events to the window's own handlers.
    void HostKeyPress(QKeyEvent* event) { keyPressEvent(event); }
    void HostKeyRelease(QKeyEvent* event) { keyReleaseEvent(event); }

    // ---- MainFrameBase ----
    bool SaveFileOfKind(int kind, int saveOver, const QString& pathHint, bool flag) override;
    bool SaveGarmentAs(const QString& path, int unused, bool keep) override;
    void OpenStartupProject() override;
    void DeleteSelectedArrangementPoint() override;
    void DeleteSelectedBoundingVolume() override;
    void ShowSewingStyleTab() override;
    void ShowFabricTab() override;

    // ---- VestoriaInterface ----
    bool OpenFile(const QString& path) override;
    void AddFileOfKind(const QString& path, int kind) override;
    void RunNamedCommand(QString word, bool recordUndo) override;

    // ---- TitleFrameHost ----
    MainFrameBase* GetMainFrame() override { return this; }
    void RestoreWindowLayout(QSettings& settings) override;
    void HandleCloseEvent(QCloseEvent* event) override;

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
    // The 2D view's place until the view exists.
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
    DialogAvatarEditor* avatarEditor = nullptr;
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
    QMenu* otherContextMenus[10] = {};

    bool m_isFileOpenProgress = false;
    bool m_isAddingFile = false;
    bool m_keepFileTitle = false;
    bool automatedTest = false;
    bool firstAnimation = true;
    bool savedRepeat = false;
    QString m_generalFilter;

Q_SIGNALS:
    void MessagesChanged();

public Q_SLOTS:
    // Messages of a second start; kept until the command part handles them.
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

    // Commands of the parts still to come (VestoriaCommandSlots.cpp).
    void UpdateMenu();
    void UpdateSewingMenu();
    void UpdateToolBarMenu();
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    void ConnectMenuUpdates();
    void RestoreLanguageCheck();
    void WriteDefaultShortcuts();

    // Later parts' steps (their own source files).
    void ReadUnitPreference();
    void ReadStitchPropertyPreference();
    void ReadMeshTypePreference();
    void ReadArrangementPreferences();
    void SaveInitialLayoutToRegistry();
    void WriteViewControlDefaults(QSettings& preference);
    void CreatePropertyEditorDock();
    void ConnectCommandActions();
    void CreateVideoCaptureDialogs();

    // Docks and docking bars.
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
