#include "app/browsers/ObjectBrowserDockWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>

namespace Sartorine {

namespace {
struct TabRow {
    const char* name;
    const char* layout;
    const char* title;
};
const TabRow kTabs[] = {
    {"tabScene", "m_Tab_SceneLayout", "Scene"},
    {"tabArrangementPoint", "m_Tab_ArrangementPointLayout", "Arrangement Point"},
    {"tabArrangementBV", "m_Tab_ArrangementBVLayout", "Arrangement BV"},
    {"tabMeasure", "m_Tab_MeasureLayout", "Measure"},
    {"tabFabric", "m_Tab_FabricLayout", "Fabric"},
    {"tabSewingStyle", "m_Tab_SewingStyleLayout", "Sewing Style"},
    {"tabButtonHeadStyle", "m_Tab_ButtonHeadStyleLayout", "Button"},
    {"tabButtonHoleStyle", "m_Tab_ButtonHoleStyleLayout", "Buttonhole"},
};
} // namespace

ObjectBrowserDockWidget::ObjectBrowserDockWidget(QWidget* mainWindow) : STDockWidget(mainWindow)
{
    setObjectName(QStringLiteral("ObjectBrowser"));
}

void ObjectBrowserDockWidget::BuildWidgetTree()
{
    if (contents) return;
    const QString title = tr("Object Browser");
    setWindowTitle(title);
    if (TitleBar()) {
        if (auto* label = TitleBar()->TitleLabel()) label->setText(title);
    }
    contents = new QWidget(this);
    contents->setObjectName(QStringLiteral("dockWidgetContentSelection"));
    auto* outer = new QGridLayout(contents);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    tabWidget = new QTabWidget(contents);
    tabWidget->setObjectName(QStringLiteral("tabWidgetSelection"));
    for (const TabRow& row : kTabs) {
        auto* tab = new QWidget();
        tab->setObjectName(QLatin1String(row.name));
        auto* grid = new QGridLayout(tab);
        grid->setObjectName(QLatin1String(row.layout));
        grid->setSpacing(0);
        grid->setContentsMargins(0, 0, 0, 0);
        tabWidget->addTab(tab, tr(row.title));
    }
    outer->addWidget(tabWidget, 0, 0);
    setWidget(contents);
}

QWidget* ObjectBrowserDockWidget::Tab(const QString& objectName) const
{
    return tabWidget ? tabWidget->findChild<QWidget*>(objectName) : nullptr;
}

QGridLayout* ObjectBrowserDockWidget::TabLayout(const QString& objectName) const
{
    QWidget* tab = Tab(objectName);
    return tab ? qobject_cast<QGridLayout*>(tab->layout()) : nullptr;
}

} // namespace Sartorine
