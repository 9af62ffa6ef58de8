/*
 * Builds the dock's frame and tab widget from a fixed table of pages and finds those pages again
 * by object name. The constructor only names the dock; SetupUi has to run before Tab or TabLayout
 * can return anything but null. Each page gets an empty grid layout, which callers reach through
 * TabLayout.
 */
#include "app/browsers/ObjectBrowserDockWidget.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>

namespace Sartorine {

namespace {
struct TabRow {
    const char* name;
    const char* layout;
    const char* title;
    int optional; // 0 always, 1 the sewing-style page, 2 the button pages
};
// The row order is the initial tab order. The names are the keys that Tab and TabLayout search
// for, and the titles are translated when the tab is added.
const TabRow kTabs[] = {
    {"tabScene", "m_Tab_SceneLayout", "Scene", 0},
    {"tabFabric", "m_Tab_FabricLayout", "Fabric", 0},
    {"tabSewingStyle", "m_Tab_SewingStyleLayout", "Sewing Style", 1},
    {"tabButtonHeadStyle", "m_Tab_ButtonHeadStyleLayout", "Button", 2},
    {"tabButtonHoleStyle", "m_Tab_ButtonHoleStyleLayout", "Button Hole", 2},
    {"tabArrangementPoint", "m_Tab_A_PointLayout", "A-Point", 0},
    {"tabArrangementBV", "m_Tab_A_VBLayout", "A-BV", 0},
    {"tabMeasure", "m_Tab_MeasureLayout", "Measure", 0},
};
} // namespace

ObjectBrowserDockWidget::ObjectBrowserDockWidget(QWidget* mainWindow) : STDockWidget(mainWindow)
{
    setObjectName(QStringLiteral("ObjectBrowser"));
}

void ObjectBrowserDockWidget::SetupUi(bool sewingStylePage, bool buttonPages)
{
    // A second call does nothing, even with other switches, so the first call decides which pages
    // exist.
    if (contents) return;
    const QSizePolicy growing(QSizePolicy::MinimumExpanding, QSizePolicy::Expanding);
    setSizePolicy(growing);
    setMinimumSize(300, 36);
    setMaximumSize(524287, 524287);
    setFloating(false);
    setAcceptDrops(true);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    setAllowedAreas(Qt::AllDockWidgetAreas);
    const QString title = tr("Object Browser");
    setWindowTitle(title);
    if (TitleBar()) {
        if (auto* label = TitleBar()->TitleLabel()) label->setText(title);
    }
    contents = new QWidget(this);
    contents->setObjectName(QStringLiteral("ObjectBrowserContents"));
    // A copy, so that the height-for-width flag doesn't get into the policy that some tabs receive
    // below.
    QSizePolicy contentsPolicy = growing;
    contentsPolicy.setHeightForWidth(contents->sizePolicy().hasHeightForWidth());
    contents->setSizePolicy(contentsPolicy);
    contents->setMinimumSize(1, 1);
    auto* outer = new QGridLayout(contents);
    outer->setObjectName(QStringLiteral("m_DockWidgetSelectionLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(contents);
    frame->setObjectName(QStringLiteral("ObjectFrame"));
    auto* frameLayout = new QGridLayout(frame);
    frameLayout->setObjectName(QStringLiteral("m_FrmaeLayout"));
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    tabWidget = new QTabWidget(contents);
    tabWidget->setObjectName(QStringLiteral("tabWidgetSelection"));
    tabWidget->setMinimumSize(1, 1);
    tabWidget->setLayoutDirection(Qt::LeftToRight);
    tabWidget->setAutoFillBackground(false);
    tabWidget->setTabPosition(QTabWidget::North);
    tabWidget->setTabShape(QTabWidget::Rounded);
    tabWidget->setIconSize(QSize(2, 2));
    tabWidget->setElideMode(Qt::ElideNone);
    tabWidget->setDocumentMode(true);
    tabWidget->setTabsClosable(false);
    // The user can reorder the tabs, so a page's index is not a stable way to find it; its object
    // name is.
    tabWidget->setMovable(true);
    for (const TabRow& row : kTabs) {
        // A skipped page is not created at all, so looking it up gives null and the later pages
        // move up one index.
        if ((row.optional == 1 && !sewingStylePage) || (row.optional == 2 && !buttonPages))
            continue;
        // Made without a parent; addTab hands it to the tab widget.
        auto* tab = new QWidget();
        tab->setObjectName(QLatin1String(row.name));
        const QString name = tab->objectName();
        if (name == QLatin1String("tabScene") || name == QLatin1String("tabArrangementPoint") ||
            name == QLatin1String("tabArrangementBV")) {
            tab->setSizePolicy(growing);
            tab->setMinimumSize(1, 1);
        }
        auto* grid = new QGridLayout(tab);
        grid->setObjectName(QLatin1String(row.layout));
        grid->setSpacing(0);
        if (name == QLatin1String("tabScene"))
            grid->setContentsMargins(10, 12, 0, 0);
        else
            grid->setContentsMargins(10, 15, 0, 0);
        tabWidget->addTab(tab, QString());
        tabWidget->setTabText(tabWidget->indexOf(tab), tr(row.title));
    }
    outer->addWidget(frame, 0, 0);
    // Moves the tab widget from contents, its first parent, into the frame.
    frameLayout->addWidget(tabWidget, 0, 0);
    setWidget(contents);
    // The index counts only the pages that were added. With both switches on it selects Button,
    // with both off A-BV. The five unconditional pages keep it in range.
    tabWidget->setCurrentIndex(3);
}

QWidget* ObjectBrowserDockWidget::Tab(const QString& objectName) const
{
    // The search is recursive, which it must be, as QTabWidget keeps its pages inside an inner
    // stacked widget.
    return tabWidget ? tabWidget->findChild<QWidget*>(objectName) : nullptr;
}

QGridLayout* ObjectBrowserDockWidget::TabLayout(const QString& objectName) const
{
    QWidget* tab = Tab(objectName);
    return tab ? qobject_cast<QGridLayout*>(tab->layout()) : nullptr;
}

} // namespace Sartorine
