// Vestoria::InitUI: the form, the outer host with the 3D and 2D view docks
// and their hosts, the menu bar in the title bar, the side docks, property
// pages, tool bars and start-up connections, in their fixed order.
#include "app/mainwindow/Vestoria.h"

#include "app/avatareditor/DialogAvatarSizingLoader.h"
#include "app/browsers/AnimationEditor.h"
#include "app/browsers/ObjectBrowserDockWidget.h"
#include "app/browsers/STElementListWidgetT.h"
#include "app/browsers/SelectTreeCtrl.h"
#include "app/browsers/SketchWidget.h"
#include "app/browsers/ThumbnailExplorer.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/DummyMainFrame.h"
#include "app/preferences/DialogGraphicOption.h"
#include "app/preferences/DialogStretchingRatioDisplay.h"
#include "app/properties/DecorStitchWidget.h"
#include "app/properties/SewingStylePropertyWidget.h"
#include "app/properties/SketchPropertyWidget.h"
#include "app/properties/StitchPropertyWidget.h"
#include "app/startup/STTitleBar.h"
#include "app/startup/TitleFrame.h"
#include "app/widgets/LazyPageStack.h"
#include "app/widgets/PlacementOnFabricTabBar.h"
#include "app/widgets/STDockWidget.h"
#include "app/widgets/STMainDockWidget.h"
#include "app/widgets/STToolBar.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "sewing/SewingStyleProperty.h"
#include "tools/AvatarToolFactory.h"
#include "tools/PatternToolFactory.h"
#include "view/GraphicsView.h"
#include "view/QtView3D.h"
#include "view/QtView2D.h"
#include "view/View2DWidget.h"
#include "view/View3DWidget.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace Sartorine {

namespace {

// Sets one spacing and the same margin on all four sides, in place of the style's defaults, and
// hands the layout back with its own type. A call can so wrap the construction: Tight(new
// QGridLayout(hostWidget3D), 0, 2) gives no spacing and 2 pixels around.
template <typename Layout> Layout* Tight(Layout* layout, int spacing = 0, int margin = 0)
{
    layout->setSpacing(spacing);
    layout->setContentsMargins(margin, margin, margin, margin);
    return layout;
}

// The label may be null, for a dock without a title bar of its own; the dock may not. The window
// title is set in both cases, since Qt names the dock's toggle action after it.
void TitleDock(QDockWidget* dock, QLabel* label, const QString& title)
{
    if (label) label->setText(title);
    dock->setWindowTitle(title);
}

// One view dock of the outer host with its contents and inner host.
DummyMainFrame* MakeViewDock(Vestoria* window, DummyMainFrame* outer, STMainDockWidget*& dock,
                             const char* dockName, const char* contentsName, const char* hostName,
                             QWidget*& central)
{
    // Both dock and central are references to the window's members, so the caller's pointers are
    // filled here and not only the returned host. From the outside in, the nesting is dock,
    // contents, host, central; the view goes into central later, and further docks can be added
    // around it on the host.
    dock = new STMainDockWidget(outer, window);
    // Qt's saveState and restoreState know a dock by its object name, so a renamed dock would lose
    // its place in a layout kept under the old name.
    dock->setObjectName(QLatin1String(dockName));
    TitleDock(dock, dock->TitleBar() ? dock->TitleBar()->TitleLabel() : nullptr,
              Vestoria::tr("Untitled"));
    auto* contents = new QWidget(dock);
    contents->setObjectName(QLatin1String(contentsName));
    auto* box = Tight(new QVBoxLayout(contents));
    dock->setWidget(contents);
    auto* host = new DummyMainFrame(dock, window);
    host->setObjectName(QLatin1String(hostName));
    // Only a starting size: the box layout takes over the host's geometry as soon as it is laid
    // out.
    host->setGeometry(0, 22, 825, 527);
    central = new QWidget(host);
    central->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    host->setCentralWidget(central);
    box->addWidget(host, 0);
    return host;
}


// The %1 takes the colour: with "#202021" the text becomes "QWidget{background-color: #202021;}".
const char* const kPageStyle = "QWidget{background-color: %1;}";
// In pixels, the least width the property column starts with; the last step of InitUI widens it
// where a dock asks for more.
constexpr int kPropertyPanelStartWidth = 340;

} // namespace

// Runs once, and its steps build on each other: the form's actions must exist before they are
// connected or removed, the hosts before the views, the 3D view before the 2D view, and the
// browser and property docks before the panels and pages put into them. Many members are tested
// for null because a form or a switch may leave them out.
void Vestoria::InitUI()
{
    // 1.
    setupUi(this);
    setWindowTitle(QStringLiteral("Vestoria 4 Dorozuro"));
    // 2.
    dummyWindow = new DummyMainFrame(this, this);
    dummyWindow->setObjectName(QStringLiteral("DummyWindow"));
    dummyWindow->show();
    if (gridLayout) gridLayout->addWidget(dummyWindow, 0, 0);
    // 3.-5.
    host3D = MakeViewDock(this, dummyWindow, dockWidget3D, "dockWidget_Avatar",
                          "dockWidgetContentsAvatar", "dummyWin1", hostWidget3D);
    host2D = MakeViewDock(this, dummyWindow, dockWidget2D, "dockWidget_Pattern",
                          "dockWidgetContentsPattern", "dummyWin2", hostWidget2D);
    // Connections by SIGNAL and SLOT text are matched at run time: after a rename this still
    // compiles, but the connection fails with a warning. Both docks call the same slot.
    connect(dockWidget3D, SIGNAL(CloseButtonClicked()), this, SLOT(OnClickedCloseButton()));
    connect(dockWidget2D, SIGNAL(CloseButtonClicked()), this, SLOT(OnClickedCloseButton()));
    // 6.
    dummyWindow->addDockWidget(Qt::LeftDockWidgetArea, dockWidget3D, Qt::Horizontal);
    // These two docks belong to dummyWindow, not to the main window; the side docks made further
    // down are added to the main window itself and so lie around the pair.
    dummyWindow->addDockWidget(Qt::RightDockWidgetArea, dockWidget2D, Qt::Horizontal);
    // 7.
    auto* layout3D = Tight(new QGridLayout(hostWidget3D), 0, 2);
    layout3D->setObjectName(QStringLiteral("3DLayout"));
    auto* layout2D = Tight(new QGridLayout(hostWidget2D), 0, 2);
    layout2D->setObjectName(QStringLiteral("2DLayout"));
    // 8.-9. The 2D view takes the 3D view's format and shares its context.
    view3DFormat = ViewFormat(graphicOption ? graphicOption->GetSamples() : 0);
    // Without graphic options the view starts with neither shader nor shadows, just as its format
    // then asks for 0 samples.
    view3D = new View3DWidget(view3DFormat, host3D, this, this,
                              graphicOption && graphicOption->IsUseShader(),
                              graphicOption && graphicOption->IsViewShadow());
    // The tools of the 3D window, the move tool first.
    view3D->Scene()->SetToolFactory(&AvatarToolFactory::Instance());
    // A call on the class, not on one editor, made before the 2D view is built.
    PatternEditor::SetToolActionFactory(&CreatePatternWindowTool);
    widget3d = view3D->Host();
    widget3d->setObjectName(QStringLiteral("widget3d"));
    widget3d->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout3D->addWidget(widget3d, 0, 0, 1, 1);
    view2D = new View2DWidget(view3DFormat, host2D, view3D, this, this, this);
    widget2d = view2D->Host();
    widget2d->setObjectName(QStringLiteral("widget2d"));
    widget2d->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout2D->addWidget(widget2d, 0, 0, 1, 1);
    // 10.
    if (titleFrame && titleFrame->GetTitleBar()) {
        STTitleBar* bar = titleFrame->GetTitleBar();
        bar->setFixedHeight(65);
        if (myMenuBar && bar->menuFrame && bar->menuFrame->layout()) {
            // The cast is unchecked, so the menu frame's layout must be a QBoxLayout, whose
            // addWidget takes a stretch and an alignment.
            auto* menuLayout = static_cast<QBoxLayout*>(bar->menuFrame->layout());
            // Adding the menu bar to this layout also makes it a child of the title bar's frame.
            // ShowMenuTips therefore searches it separately.
            menuLayout->addWidget(myMenuBar, 0, Qt::AlignTop);
            myMenuBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            myMenuBar->setFixedHeight(30);
            myMenuBar->setContentsMargins(3, 5, 10, 0);
        }
    }
    // 11.
    CreateAvatarEditor();
    // Later steps lean on this group: BuildMeasurePanel and BuildSewingStyleList ask objectBrowser
    // for their tabs, and the pages added from step 17 on go into propertyPages with
    // propertyContents as their parent.
    CreateObjectBrowserDock();
    CreatePropertyEditorDock();
    BuildObjectBrowserPanels();
    ReadUnitPreference();
    if (objectBrowser) objectBrowser->resize(100, 300);
    // The pages scroll and ask for no height of their own: without shares
    // set here the panel would start a title bar high under the browser,
    // in the first start's layout and in the default one kept from it.
    if (objectBrowser && propertyDock)
        resizeDocks({objectBrowser, propertyDock}, {400, 400}, Qt::Vertical);
    ConnectCommandActions();
    // The menus of the mode the window starts in, before any layout is
    // restored (a window without a title frame restores none).
    ShowModeMenus();

    // 12. The 3D side's tool bars.
    for (int row = 1; row <= 4; ++row) MakeToolBar(row);
    // Tool bar rows run from 1 to 21 and connection groups from 1 to 34, each called once and in
    // rising order. Row 16 and group 21 come only with the converter.
    ConnectGroup(1);
    MakeToolBar(5);
    MakeToolBar(6);
    ConnectGroup(2);
    MakeToolBar(7);
    // The entries are looked up by name at run time; a name that FormAction does not find is left
    // out of the menu without a message.
    pipingMenu = new QMenu(this);
    for (const char* name :
         {"action_DeletePiping", "action_HidePiping", "actionActivate_Pattern_with_Seam_Lines",
          "actionFreeze_Only_Pattern", "actionUnFreeze_Only_Pattern",
          "action_Quadrangulate_Selected", "action_Triangulate_Selected"})
        if (QAction* action = FormAction(name)) pipingMenu->addAction(action);
    // Visibility belongs to the action, not to the menu, so this hides the entry just added to
    // pipingMenu as well as any other place that shows the action.
    if (actionUnFreeze_Only_Pattern) actionUnFreeze_Only_Pattern->setVisible(false);
    ConnectGroup(3);
    MakeToolBar(8);
    ConnectGroup(4);
    // 13. No window-switching command.
    ConnectGroup(5);
    // setShortcuts replaces the action's whole list, so both keys are given together.
    // KeepsShortcutInSketchMode names the same two keys; a key added here alone would be swallowed
    // in sketch mode.
    if (actionDelete)
        actionDelete->setShortcuts({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)});
    ConnectGroup(6);
    // Deleting a QAction takes it out of each menu and tool bar that holds it. The pointer is
    // cleared at once so that a later null test does not meet a dangling one; deleting a null
    // pointer does nothing.
    delete actionSwitching_Window;
    actionSwitching_Window = nullptr;
    ConnectGroup(7);
    // 14.
    for (int row = 9; row <= 12; ++row) MakeToolBar(row);
    ConnectGroup(8);
    // 15.
    // The sizing author's tools exist only behind their switch.
    if (featureSwitches.IsOn(FeatureSwitches::kAvatarAuthoring)) {
        avatarSizingLoader = new DialogAvatarSizingLoader(this);
        avatarSizingLoader->hide();
    } else {
        // With the switch off these three entries vanish from the menus, unlike the two button
        // commands below, which stay visible but disabled.
        delete actionAvatar_Sizing_Loader;
        actionAvatar_Sizing_Loader = nullptr;
        delete actionAvatar_Sizing_Controller;
        actionAvatar_Sizing_Controller = nullptr;
        delete action_Avatar_Create_3D_Body_Model;
        action_Avatar_Create_3D_Body_Model = nullptr;
    }
    // A button or a button hole takes the style chosen on the browser's
    // button pages: without those pages the two commands could only say so.
    if (!featureSwitches.IsOn(FeatureSwitches::kButtonPages))
        for (QAction* trim : {actionCreate_Button, actionCreate_ButtonHole})
            if (trim) trim->setEnabled(false);
    // eventFilter can answer the ambiguous "K" shortcut only for objects it is installed on.
    // Without this, neither topstitch tool would take the key.
    for (QAction* topstitch : {actionSegment_Stitching, actionFree_Stitching})
        if (topstitch) topstitch->installEventFilter(this);
    ConnectGroup(9);
    ConnectGroup(10);
    // Vestoria::event hands key presses on to this editor in mode 0, and tests the pointer first
    // because keys can arrive before it is made.
    animationEditor = new AnimationEditor(this);
    animationEditor->setObjectName(QStringLiteral("animationEditor"));
    animationEditor->setMinimumHeight(150);
    // An empty widget as title bar replaces the standard one, so the dock shows no title, close
    // button or drag handle.
    animationEditor->setTitleBarWidget(new QWidget(animationEditor));
    addDockWidget(Qt::BottomDockWidgetArea, animationEditor);
    animationEditor->hide();
    ConnectGroup(11);
    // 16.
    ConnectGroup(12);
    ConnectGroup(13);
    stretchingRatioDialog = new DialogStretchingRatioDisplay(this);
    ConnectGroup(14);
    ConnectGroup(15);
    // 17. Stitches.
    MakeToolBar(13);
    stitchMenu = new QMenu(this);
    stitchMenu2 = new QMenu(this);
    ConnectGroup(16);
    // UpdateMenu runs each time stitchMenu2 is about to open, so what it sets is in place before
    // the menu is seen.
    connect(stitchMenu2, SIGNAL(aboutToShow()), this, SLOT(UpdateMenu()));
    const QString pageStyle = QLatin1String(kPageStyle).arg("#202021");
    // Add is given a function that makes the page. This one is a lambda because the constructor
    // takes two further arguments, and it reads propertyContents when it is called, whereas the Of
    // calls pass the pointer's value now.
    propertyPages->Add([this]() -> QWidget* { return new StitchPropertyWidget(propertyContents, 0, 31); },
                       pageStyle);
    propertyPages->Add(LazyPageStack::Of<DecorStitchWidget>(propertyContents), pageStyle);
    // 18. Sketches and comments.
    sketchListDock = new STDockWidget(this);
    sketchListDock->setObjectName(QStringLiteral("WindowSketchList"));
    // OnToggledDockWidgetAction finds the dock through the action's parent. Left with another
    // parent, the menu entry would do nothing.
    if (action_Window_SketchList) action_Window_SketchList->setParent(sketchListDock);
    sketchListDock->setMinimumSize(64, 51);
    // In Qt's flags 3 is closable (1) plus movable (2); floatable (4) is left out, so the dock
    // cannot be torn off as a window.
    sketchListDock->setFeatures(QDockWidget::DockWidgetFeatures(3));
    auto* sketchContents = new QWidget(sketchListDock);
    sketchContents->setObjectName(QStringLiteral("WindowSketchListContents"));
    auto* sketchGrid = Tight(new QGridLayout(sketchContents), 1, 1);
    sketchGrid->setObjectName(QStringLiteral("gridLayout_5"));
    sketchListDock->setWidget(sketchContents);
    // The translation context is the literal word "this", so a translation of "Comments" is found
    // only under that context, not under Vestoria. The Library title below works the same way.
    TitleDock(sketchListDock,
              sketchListDock->TitleBar() ? sketchListDock->TitleBar()->TitleLabel() : nullptr,
              QCoreApplication::translate("this", "Comments"));
    sketchListDock->hide();
    addDockWidget(Qt::LeftDockWidgetArea, sketchListDock, Qt::Horizontal);
    propertyPages->Add(LazyPageStack::Of<SketchPropertyWidget>(propertyContents), pageStyle);
    sketchWidget = new SketchWidget(this);
    sketchGrid->addWidget(sketchWidget);
    MakeToolBar(14)->show();
    sketchListDock->hide();
    // The loop variable is a reference to the pointer, so the array itself is filled; a plain copy
    // would leave its entries unset.
    for (QMenu*& menu : sketchMenus) menu = new QMenu(this);
    // A QActionGroup is exclusive unless told otherwise: checking one of its checkable tools
    // unchecks the one before.
    sketchToolGroup = new QActionGroup(this);
    for (const char* name :
         {"actionFree_Pen", "actionPoly_Pen", "actionComment", "action_SketchEdit"})
        if (QAction* action = FormAction(name)) {
            // The bar is fetched by its name and used without a null test, so it must have been
            // made before this loop.
            sketchToolGroup->addAction(action);
            ToolBar(QStringLiteral("Sketch ToolBar"))->AddToolButton(action);
        }
    ConnectGroup(17);
    // 19. Measurements.
    MakeToolBar(15);
    BuildMeasurePanel();
    ConnectGroup(18);
    // 20. File commands; the CAD imports only with the converter.
    ConnectGroup(19);
    traceMenu = new QMenu(this);
    ConnectGroup(20);
    if (Converter().IsAvailable()) {
        STToolBar* sizeBar = MakeToolBar(16);
        changeSizeCombo = new QComboBox(sizeBar);
        changeSizeCombo->addItem(QStringLiteral("None"));
        sizeBar->InsertBeforeRightCap(changeSizeCombo);
        // Connected only after "None" is in the list: adding the first item moves the current
        // index from -1 to 0, and that signal would otherwise call OnChangeSize during start-up.
        connect(changeSizeCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(OnChangeSize(int)));
        ConnectGroup(21);
    } else {
        // The array holds the addresses of the members, not their values, so the loop can both
        // delete each action and clear the member that pointed to it. An import action added to
        // the form that needs the converter belongs here too.
        QAction** removed[] = {&actionRefresh_Pattern,
                               &actionGerberOpen,
                               &actionLectraOpen,
                               &actionOptitexOpen,
                               &action_Import_Update_Gerber,
                               &action_Import_Update_Lectra,
                               &action_Import_Update_Optitex,
                               &action_Import_Add_Gerber,
                               &action_Import_Add_Lectra,
                               &action_Import_Add_Optitex};
        // Deleting a menu deletes its child objects but not actions it merely shows. The actions
        // in the list must therefore not be children of this menu, or the loop would delete them a
        // second time.
        delete menu_Import_Update;
        menu_Import_Update = nullptr;
        for (QAction** action : removed) {
            delete *action;
            *action = nullptr;
        }
    }
    // 21. Library.
    libraryDock = new STDockWidget(this);
    libraryDock->setObjectName(QStringLiteral("Library"));
    // Reparented for the same reason as the sketch list's action: the toggle slot looks for the
    // dock in the action's parent.
    if (action_Library) action_Library->setParent(libraryDock);
    libraryDock->setFeatures(QDockWidget::DockWidgetFeatures(3));
    libraryDock->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    libraryDock->setFixedWidth(271);
    auto* libraryContents = new QWidget(libraryDock);
    libraryContents->setObjectName(QStringLiteral("LibraryContents"));
    libraryDock->setWidget(libraryContents);
    // Marks the dock as tucked away in modes 1 and 0. In such a mode OnToggledDockWidgetAction
    // does not show it when its action is checked; unchecking takes it off its docking bar and
    // clears the mark for that mode.
    libraryDock->SetHiddenInMode(1, true);
    libraryDock->SetHiddenInMode(0, true);
    addDockWidget(Qt::LeftDockWidgetArea, libraryDock);
    TitleDock(libraryDock,
              libraryDock->TitleBar() ? libraryDock->TitleBar()->TitleLabel() : nullptr,
              QCoreApplication::translate("this", "Library"));
    libraryDock->show();
    thumbnailExplorer = new ThumbnailExplorer(this, this);
    Tight(new QVBoxLayout(libraryContents))->addWidget(thumbnailExplorer);
    ConnectGroup(22);
    // 22.
    MakeToolBar(17);
    ConnectGroup(23);
    MakeToolBar(18);
    ConnectGroup(24);
    // 23. The capture objects are made on first use.
    CreateVideoCaptureDialogs();
    // 24.
    ConnectGroup(25);
    // 25. Sewing styles.
    propertyPages->Add(LazyPageStack::Of<SewingStylePropertyWidget>(propertyContents),
                       QStringLiteral("QWidget {background: %1;}QFrame#ScrollArea {border-left: 1px; "
                                      "border-right: 1px; border-bottom: 1px; border-style: solid; "
                                      "border-color: %1;}")
                           .arg("#2C2C2E"),
                       true);
    // Called whatever the switch says; the function itself decides whether the list gets a page or
    // stays hidden.
    BuildSewingStyleList();
    // The seam-allowance toggle is one of the sewing-style extras: without
    // their switch nothing draws what it shows, so it leaves the menus.
    if (!featureSwitches.IsOn(FeatureSwitches::kSewingStylePage)) {
        delete actionShow_SeamAllowance;
        actionShow_SeamAllowance = nullptr;
    }
    ConnectGroup(26);
    // 26. Placement on fabric.
    host2D->setStyleSheet(QStringLiteral("QMainWindow::separator { width:0px; height:0px;}"));
    placementOnFabricDock = new QDockWidget(this);
    // The user can neither close, move nor float this dock, and the empty title widget below
    // leaves no bar to grab.
    placementOnFabricDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    auto* emptyTitle = new QWidget(placementOnFabricDock);
    emptyTitle->setGeometry(0, 0, 0, 0);
    placementOnFabricDock->setTitleBarWidget(emptyTitle);
    auto* tabContents = new QWidget(placementOnFabricDock);
    placementOnFabricTabBar = new PlacementOnFabricTabBar(this);
    Tight(new QHBoxLayout(tabContents))->addWidget(placementOnFabricTabBar);
    placementOnFabricDock->setWidget(tabContents);
    // Added to the 2D view's inner host, so the tabs sit directly above the 2D view and move with
    // its dock. The zero-width separators set on that host leave no gap between them.
    host2D->addDockWidget(Qt::TopDockWidgetArea, placementOnFabricDock);
    placementOnFabricDock->hide();
    if (PatternEditor* editor = gLibrary.GetPatternEditor()) editor->ResetPlacementOnFabricAction();
    MakeToolBar(19);
    ConnectGroup(27);
    // 27.
    ConnectGroup(28);
    MakeToolBar(20);
    for (int group = 29; group <= 32; ++group) ConnectGroup(group);
    MakeToolBar(21);
    ConnectGroup(33);
    seamTapingMenu = new QMenu(this);
    if (action_Delete_Seam_Taping) seamTapingMenu->addAction(action_Delete_Seam_Taping);
    ConnectGroup(34);
    // 28.
    CreateDockingBars();
    // The property pages ask for no width (PropertyEditorUtil): the panel
    // keeps the width the layout and the user give it whatever page shows,
    // so the views beside it stay in place, and a page wider scrolls across.
    // Its column starts as wide as its docks ask, and at least as wide as
    // the pages of a pattern, a fabric, a seam and the avatar need at the
    // program's own 11-pixel font; set before it, the docking bars' place
    // would undo it.
    if (propertyDock) {
        // The widest of three values wins. With hints of 300 for the property dock and 380 for the
        // browser, start is first 340, then 380; with both below 340 it stays 340.
        int start = std::max(kPropertyPanelStartWidth, propertyDock->sizeHint().width());
        if (objectBrowser) start = std::max(start, objectBrowser->sizeHint().width());
        resizeDocks({propertyDock}, {start}, Qt::Horizontal);
    }
}

// Reaches only the menus that exist at the time of the call, so it has to come after the menus are
// built. Where the menu bar is still a child of the window, the second search just sets the same
// flag again.
void Vestoria::ShowMenuTips()
{
    // The window has no status bar: the menus show the tips on hover, so
    // that an entry left off says why. In the title frame the menu bar and
    // its menus are the title bar's, no longer this window's children.
    for (QMenu* menu : findChildren<QMenu*>()) menu->setToolTipsVisible(true);
    if (myMenuBar)
        for (QMenu* menu : myMenuBar->findChildren<QMenu*>()) menu->setToolTipsVisible(true);
}

// Fills the browser's measure tab with a button bar above a tree. Without the browser, its tab or
// the measure switch it returns early and makes no measureTree, so users of that pointer must
// allow for null.
void Vestoria::BuildMeasurePanel()
{
    QWidget* tab = objectBrowser ? objectBrowser->Tab(QStringLiteral("tabMeasure")) : nullptr;
    QGridLayout* grid =
        objectBrowser ? objectBrowser->TabLayout(QStringLiteral("tabMeasure")) : nullptr;
    if (!tab || !grid) return;
    if (!featureSwitches.IsOn(FeatureSwitches::kMeasures)) {
        // Its tab goes with it.
        delete tab;
        // Returning here matters: tab is gone, and grid may have gone with it.
        return;
    }
    measureTree = new SelectTreeCtrl(tab, this);
    measureTree->setColumnCount(2);
    measureTree->header()->setCascadingSectionResizes(true);
    // The header is hidden below, but its sections still set the column widths, so this size
    // counts although no header is seen.
    measureTree->header()->setDefaultSectionSize(260);
    measureTree->setHeaderLabels({tr("Show"), tr("Name")});
    measureTree->header()->hide();
    measureTree->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(measureTree, 1, 0, 1, 1);

    QWidget* holder = MakeButtonBar({{"delButton", "DEL", "del", 50},
                                     {"fitButton", "FIT", "fit", 50},
                                     {"openButton2", "OPEN", "open", 55},
                                     {"saveButton2", "SAVE", "save", 55}},
                                    false);
    // Row 0, above the tree in row 1. MakeButtonBar returns its holder without a parent; adding it
    // to the grid gives it one, and with it an owner.
    grid->addWidget(holder, 0, 0, 1, 1, Qt::AlignTop);
    // Each row pairs a button's object name with a slot of measureTree, not of the window. The
    // names must equal those given to MakeButtonBar above: a row whose button is not found is
    // skipped silently.
    static const char* const kSlots[][2] = {{"saveButton2", SLOT(OnSaveMeasure())},
                                            {"openButton2", SLOT(OnLoadMeasure())},
                                            {"delButton", SLOT(OnDeleteMeasure())},
                                            {"fitButton", SLOT(OnFittingMeasure())}};
    for (const auto& row : kSlots)
        if (auto* button = holder->findChild<QPushButton*>(QLatin1String(row[0])))
            connect(button, SIGNAL(clicked()), measureTree, row[1]);
}

// Without an object browser no list is made and sewingStyleList stays as it was.
void Vestoria::BuildSewingStyleList()
{
    if (!objectBrowser) return;
    // The list always exists and answers refreshes; it has a page only
    // with the sewing-style switch, and is never shown without one.
    QWidget* tab = objectBrowser->Tab(QStringLiteral("tabSewingStyle"));
    QGridLayout* grid = objectBrowser->TabLayout(QStringLiteral("tabSewingStyle"));
    // Without a tab the browser itself becomes the parent, so the list still has an owner and
    // never opens as a window of its own. It is handed the address of the library's style list,
    // which must outlive it.
    auto* list = new STElementListWidgetT<SewingStyleProperty>(
        tab ? tab : static_cast<QWidget*>(objectBrowser), this, &gLibrary.sewingStyleList);
    sewingStyleList = list;
    // Both are needed: a tab without its grid has nowhere to place the list, which is then hidden
    // as if there were no tab.
    if (tab && grid)
        grid->addWidget(list);
    else
        list->hide();
}

// Builds a right-aligned row of buttons and returns it without a parent: the caller must put it in
// a layout or delete it. The object names are the caller's way back to the buttons, since no
// pointers are handed out.
QWidget* Vestoria::MakeButtonBar(std::initializer_list<BarButton> buttons, bool expanding)
{
    auto* holder = new QWidget();
    holder->setStyleSheet(
        QStringLiteral("QWidget {background: %1;}QToolBar {background: %1; border-style: none;}")
            .arg("#2C2C2E"));
    auto* row = Tight(new QHBoxLayout(holder));
    auto* bar = new QToolBar(holder);
    if (expanding)
        bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    else
        bar->setMinimumWidth(50);
    row->addWidget(bar, 0, Qt::AlignRight);
    for (const BarButton& b : buttons) {
        auto* button = new QPushButton(tr(b.text), bar);
        button->setObjectName(QLatin1String(b.name));
        // The icon word is put into the resource path: "del" gives obj_txtbtn_icon_del_none.png.
        button->setIcon(
            QIcon(QStringLiteral(":Vestoria/Resources/Property/obj_txtbtn_icon_%1_none.png")
                      .arg(QLatin1String(b.icon))));
        // A fixed size sets minimum and maximum alike, so the expanding policy on the next line
        // cannot stretch the button beyond its width and 23 pixels of height.
        button->setFixedSize(b.width, 23);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        bar->addWidget(button);
    }
    return holder;
}

// What SceneStandIn(false) returns goes before the view's own scene, and FocusedScene sends keys
// to the result. GetView2D does not ask it and gives the view's scene alone. Null when there is
// neither.
QObject* Vestoria::Scene2D() const
{
    if (QObject* standIn = SceneStandIn(false)) return standIn;
    return view2D ? view2D->Scene() : nullptr;
}

// The same for the 3D side, with true. FocusedScene asks this one second, so the 2D scene wins if
// both hosts should count as focused.
QObject* Vestoria::Scene3D() const
{
    if (QObject* standIn = SceneStandIn(true)) return standIn;
    return view3D ? view3D->Scene() : nullptr;
}

} // namespace Sartorine
