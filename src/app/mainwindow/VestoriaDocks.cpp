// Vestoria: the avatar editor, the object browser dock and its panels, the
// two docking bars and the binding of every side dock to the bar of its side.
#include "app/mainwindow/Vestoria.h"

#include "app/avatareditor/DialogAvatarEditor.h"
#include "app/browsers/ButtonStyleListWidget.h"
#include "app/browsers/FabricListWidget.h"
#include "app/browsers/ObjectBrowserDockWidget.h"
#include "app/browsers/SelectTreeCtrl.h"
#include "app/widgets/STDockWidget.h"
#include "app/widgets/STDockingBar.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>

namespace Sartorine {

// Builds no dialog; it only ties the menu action to OnAvatarStyle. Without the action nothing is
// connected.
void Vestoria::CreateAvatarEditor()
{
    if (action_AvatarStyle)
        connect(action_AvatarStyle, SIGNAL(triggered()), this, SLOT(OnAvatarStyle()));
}

void Vestoria::CreateObjectBrowserDock()
{
    objectBrowser = new ObjectBrowserDockWidget(this);
    // The switches decide which optional pages exist. BuildObjectBrowserPanels asks kButtonPages
    // again before it fills those pages, so both methods have to see the same value.
    objectBrowser->SetupUi(featureSwitches.IsOn(FeatureSwitches::kSewingStylePage),
                           featureSwitches.IsOn(FeatureSwitches::kButtonPages));
    // The dock becomes the action's owner and deletes it with itself. A recursive search from the
    // window still finds the action, since the dock is a child of the window.
    if (action_Object_Browser) action_Object_Browser->setParent(objectBrowser);
    addDockWidget(Qt::RightDockWidgetArea, objectBrowser);
}

namespace {

// The 22 pixels of padding on the first section leave room for the 20 pixel sort arrow drawn at
// its left. %1 is the hover text colour, filled in where the sheet is applied.
const char* const kSceneHeaderStyle =
    "::section:first {padding-left: 22px;}::up-arrow {bottom: 4px; left: -3px; width: 20px; "
    "height: 20px; image: url(:Vestoria/Resources/Property/obj_sort_indicator_inc_normal.png); "
    "subcontrol-position : left;}::up-arrow:!pressed:hover {image: "
    "url(:Vestoria/Resources/Property/obj_sort_indicator_inc_over.png);}::down-arrow {bottom: "
    "4px; left: -3px;  width: 20px; height: 20px; image: "
    "url(:Vestoria/Resources/Property/obj_sort_indicator_dec_normal.png); ; subcontrol-position : "
    "left;}::down-arrow:!pressed:hover {image: "
    "url(:Vestoria/Resources/Property/obj_sort_indicator_dec_over.png);}::section:first:!pressed:"
    "hover {background-color: black; color: %1;}";

// Each row pairs a button's object name with a slot of the tree. The search stays inside the given
// bar, which matters because the two bars use the same names, such as "addButton". A name with no
// button is skipped.
void ConnectButtons(QWidget* bar, QObject* tree,
                    std::initializer_list<std::pair<const char*, const char*>> rows)
{
    for (const auto& row : rows)
        if (auto* button = bar->findChild<QPushButton*>(QLatin1String(row.first)))
            QObject::connect(button, SIGNAL(clicked()), tree, row.second);
}

SelectTreeCtrl* OneColumnTree(QWidget* tab, MainFrameBase* window, const QString& label)
{
    auto* tree = new SelectTreeCtrl(tab, window);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setHeaderLabels({label});
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setAlternatingRowColors(false);
    tree->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return tree;
}

} // namespace

void Vestoria::BuildObjectBrowserPanels()
{
    // CreateObjectBrowserDock has to run first. Without the dock there are no tabs to build into,
    // and the tree and list members are left untouched.
    if (!objectBrowser) return;
    ObjectBrowserDockWidget* browser = objectBrowser;
    // 1. Button bars.
    QWidget* pointBar = MakeButtonBar({{"addButton", "ADD", "add", 50},
                                       {"delButton", "DEL", "del", 50},
                                       {"openButton2", "OPEN", "open", 55},
                                       {"saveButton2", "SAVE", "save", 55}},
                                      false);
    QWidget* volumeBar = MakeButtonBar({{"addButton", "ADD", "add", 50},
                                        {"delButton", "DEL", "del", 50},
                                        {"fitButton", "FIT", "fit", 50},
                                        {"openButton2", "OPEN", "open", 55},
                                        {"saveButton2", "SAVE", "save", 55}},
                                       true);
    // 2. Trees.
    sceneTree = new SelectTreeCtrl(browser->Tab(QStringLiteral("tabScene")), this);
    sceneTree->setColumnCount(2);
    sceneTree->setHeaderLabels({tr("Name"), tr("Show")});
    QHeaderView* header = sceneTree->header();
    header->setCascadingSectionResizes(true);
    header->setDefaultSectionSize(260);
    sceneTree->setSortingEnabled(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Set before the tree's own slot is connected below, so this first sort order does not reach
    // OnTreeCtrlSortIndicatorChanged; later clicks do.
    header->setSortIndicator(header->logicalIndex(0), Qt::AscendingOrder);
    // The sheet is added to what the header already has, so earlier rules stay in force.
    header->setStyleSheet(header->styleSheet() + QLatin1String(kSceneHeaderStyle).arg("#FFC44C"));
    // updateSection is a protected slot of QHeaderView. The connection by name reaches it, where a
    // pointer to the member could not be taken here. It repaints the section as soon as it is
    // pressed.
    connect(header, SIGNAL(sectionPressed(int)), header, SLOT(updateSection(int)));
    connect(header, SIGNAL(sortIndicatorChanged(int, Qt::SortOrder)), sceneTree,
            SLOT(OnTreeCtrlSortIndicatorChanged(int, Qt::SortOrder)));
    sceneTree->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    arrangementPointTree = OneColumnTree(browser->Tab(QStringLiteral("tabArrangementPoint")), this,
                                         tr("Arrangement Point"));
    boundingVolumeTree =
        OneColumnTree(browser->Tab(QStringLiteral("tabArrangementBV")), this, tr("Arrangement BV"));
    // 3. Layout.
    browser->TabLayout(QStringLiteral("tabScene"))->addWidget(sceneTree, 0, 0);
    QGridLayout* points = browser->TabLayout(QStringLiteral("tabArrangementPoint"));
    // The bar is held at the top of row 0, and the tree in row 1 has an expanding size policy and
    // takes the remaining height. The volume tab is laid out the same way.
    points->addWidget(pointBar, 0, 0, Qt::AlignTop);
    points->addWidget(arrangementPointTree, 1, 0);
    QGridLayout* volumes = browser->TabLayout(QStringLiteral("tabArrangementBV"));
    volumes->addWidget(volumeBar, 0, 0, Qt::AlignTop);
    volumes->addWidget(boundingVolumeTree, 1, 0);
    // 4. Connections.
    ConnectButtons(pointBar, arrangementPointTree,
                   {{"addButton", SLOT(OnAdd())},
                    {"delButton", SLOT(OnDelete())},
                    {"saveButton2", SLOT(OnSave())},
                    {"openButton2", SLOT(OnLoad())}});
    // Both trees are of one class, so the slot names tell the two uses apart: this bar calls the
    // ones ending in Pan. The fit button exists only here.
    ConnectButtons(volumeBar, boundingVolumeTree,
                   {{"addButton", SLOT(OnAddPan())},
                    {"delButton", SLOT(OnDeletePan())},
                    {"saveButton2", SLOT(OnSavePan())},
                    {"openButton2", SLOT(OnLoadPan())},
                    {"fitButton", SLOT(OnFitPan())}});
    // 5. Lists.
    fabricList = new FabricListWidget(browser->Tab(QStringLiteral("tabFabric")), this);
    browser->TabLayout(QStringLiteral("tabFabric"))->addWidget(fabricList, 0, 0);
    fabricList->Refresh();
    if (featureSwitches.IsOn(FeatureSwitches::kButtonPages)) {
        buttonHeadList =
            new ButtonStyleListWidget(browser->Tab(QStringLiteral("tabButtonHeadStyle")), this, true);
        browser->TabLayout(QStringLiteral("tabButtonHeadStyle"))->addWidget(buttonHeadList, 0, 0);
        buttonHoleList =
            new ButtonStyleListWidget(browser->Tab(QStringLiteral("tabButtonHoleStyle")), this, false);
        browser->TabLayout(QStringLiteral("tabButtonHoleStyle"))->addWidget(buttonHoleList, 0, 0);
        // The flag is the one given to the list's constructor: true for heads, false for holes.
        // Both lists are made and placed before either is refreshed.
        RefreshButtonStyleList(true);
        RefreshButtonStyleList(false);
    }
    // 6.
    ShowFabricTab();
}

// Both bars have to exist before the last call, which hands them to the title bars and adds them
// to the window.
void Vestoria::CreateDockingBars()
{
    leftDockingBar = new STDockingBar();
    leftDockingBar->setParent(this);
    leftDockingBar->setObjectName(QStringLiteral("leftDockingBar"));
    leftDockingBar->setWindowTitle(QStringLiteral("Left Docking Bar"));
    rightDockingBar = new STDockingBar();
    rightDockingBar->setParent(this);
    rightDockingBar->setObjectName(QStringLiteral("rightDockingBar"));
    rightDockingBar->setWindowTitle(QStringLiteral("Right Docking Bar"));
    OnChangedDockWidgetLocation();
}

// Binds the side docks to their bars and lays out the left side afresh. It can run again at any
// time after the bars exist; docks that are in neither side area keep the bar they had.
void Vestoria::OnChangedDockWidgetLocation()
{
    const QList<STDockWidget*> docks = findChildren<STDockWidget*>();
    for (STDockWidget* dock : docks) {
        QWidget* contents = dock->widget();
        // The object browser, known by the name of its contents, keeps its own frame.
        if (contents && contents->objectName() == QLatin1String("ObjectBrowserContents")) continue;
        dock->ApplyContentsFrameStyle();
    }
    QList<STDockWidget*> left;
    for (STDockWidget* dock : docks) {
        const Qt::DockWidgetArea area = dockWidgetArea(dock);
        STDockWidgetTitleBar* bar = dock->TitleBar();
        if (area == Qt::LeftDockWidgetArea) {
            left << dock;
            // The area was read above, since a removed dock no longer has one. Left docks are
            // taken out so that the bar can go in first and stand at the outer edge; on the right
            // the bar is simply added after the docks, which puts it at the outer edge there.
            removeDockWidget(dock);
            if (bar) bar->dockingBar = leftDockingBar;
        } else if (area == Qt::RightDockWidgetArea) {
            if (bar) bar->dockingBar = rightDockingBar;
        }
        if (bar && (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea))
            bar->ConnectSignals();
        // A later run must not connect the same dock twice.
        connect(dock, SIGNAL(dockLocationChanged(Qt::DockWidgetArea)), this,
                SLOT(OnChangedDockWidgetArea(Qt::DockWidgetArea)), Qt::UniqueConnection);
    }
    addDockWidget(Qt::LeftDockWidgetArea, leftDockingBar, Qt::Horizontal);
    addDockWidget(Qt::RightDockWidgetArea, rightDockingBar, Qt::Horizontal);
    // The first dock is added beside the bar, the later ones with vertical orientation. The order
    // of the docks is the one in which findChildren gave them.
    for (int i = 0; i < left.size(); ++i) {
        STDockWidget* dock = left[i];
        addDockWidget(Qt::LeftDockWidgetArea, dock, i == 0 ? Qt::Horizontal : Qt::Vertical);
        const QString name = dock->objectName();
        // removeDockWidget also hides a dock, so it must be shown again after being added. The two
        // named docks are not, and stay hidden after this run if they were on the left.
        if (name != QLatin1String("WindowSketchList") && name != QLatin1String("animationEditor"))
            dock->show();
    }
}

void Vestoria::DeleteSelectedArrangementPoint()
{
    // Calls the same slot as the DEL button of the point bar, so a command and the button do the
    // same thing.
    if (arrangementPointTree) arrangementPointTree->OnDelete();
}

void Vestoria::DeleteSelectedBoundingVolume()
{
    if (boundingVolumeTree) boundingVolumeTree->OnDeletePan();
}

void Vestoria::ShowSewingStyleTab()
{
    if (!objectBrowser || !objectBrowser->TabWidget()) return;
    // When the browser gives no such tab, the current one stays in front. kSewingStylePage is
    // passed to SetupUi when the dock is made.
    if (QWidget* tab = objectBrowser->Tab(QStringLiteral("tabSewingStyle")))
        objectBrowser->TabWidget()->setCurrentWidget(tab);
}

void Vestoria::ShowFabricTab()
{
    // Also called at the end of BuildObjectBrowserPanels, so the fabric tab is the one in front
    // once the panels are built.
    if (!objectBrowser || !objectBrowser->TabWidget()) return;
    if (QWidget* tab = objectBrowser->Tab(QStringLiteral("tabFabric")))
        objectBrowser->TabWidget()->setCurrentWidget(tab);
}

} // namespace Sartorine
