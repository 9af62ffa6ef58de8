// STTabWidget: the frame and tab widget around one page.
#include "app/widgets/STTabWidget.h"

#include "app/properties/PropertyEditorUtil.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Sartorine {

// Nests a tab widget in a borderless frame that fills this widget. The page may be null: the tab
// widget is then built without a tab.
STTabWidget::STTabWidget(QWidget* page, const QString& title) : QWidget(nullptr)
{
    if (objectName().isEmpty()) setObjectName(QStringLiteral("STTabWidget"));
    resize(127, 45);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAutoFillBackground(true);
    baseLayout = new QVBoxLayout(this);
    baseLayout->setObjectName(QStringLiteral("baseLayout"));
    baseLayout->setSpacing(0);
    baseLayout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    // With no selector, the rule applies to the frame and everything inside it, the page's widgets
    // included.
    frame->setStyleSheet(QStringLiteral("border:none;"));
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setObjectName(QStringLiteral("frameLayout"));
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    tabWidget = new QTabWidget(frame);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setTabPosition(QTabWidget::North);
    tabWidget->setTabShape(QTabWidget::Rounded);
    tabWidget->setElideMode(Qt::ElideNone);
    tabWidget->setDocumentMode(true);
    tabWidget->setTabsClosable(false);
    tabWidget->setMovable(true);
    row->addWidget(tabWidget);
    frameLayout->addLayout(row);
    baseLayout->addWidget(frame);
    // addTab moves the page into the tab widget's inner stack, which owns it from then on.
    if (page) tabWidget->addTab(page, title);
}

// Finds the stack in which QTabWidget keeps its pages; a page built there is not moved again by
// addTab. Only direct children are searched, so a stacked widget inside a page is not taken for
// it. If none is found, the tab widget itself serves.
QWidget* STTabWidget::PageParent() const
{
    QWidget* stack = tabWidget->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return stack ? stack : tabWidget;
}

// Hands the list, even an empty one, to each tab whose page is a PropertyEditorUtil; the cast
// gives null for other pages and they are passed over. Without tabs nothing happens.
void STTabWidget::SetElements(const std::vector<Element*>& elements)
{
    for (int i = 0; i < tabWidget->count(); ++i)
        if (auto* page = dynamic_cast<PropertyEditorUtil*>(tabWidget->widget(i))) page->SetElements(elements);
}

} // namespace Sartorine
