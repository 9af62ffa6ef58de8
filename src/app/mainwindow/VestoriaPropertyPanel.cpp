// Vestoria: the property editor dock with its stack of pages. Pages 0 to 8
// are empty until the property panel's pages exist; the indices hold.
#include "app/mainwindow/Vestoria.h"

#include "app/widgets/STDockWidget.h"

#include <QAction>
#include <QLabel>
#include <QStackedLayout>

namespace Sartorine {

void Vestoria::CreatePropertyEditorDock()
{
    propertyDock = new STDockWidget(this);
    propertyDock->setObjectName(QStringLiteral("PropertyEditor"));
    propertyDock->dockArea = 2;
    const QString title = QCoreApplication::translate("this", "Property Editor");
    if (propertyDock->TitleBar() && propertyDock->TitleBar()->TitleLabel())
        propertyDock->TitleBar()->TitleLabel()->setText(title);
    propertyDock->setWindowTitle(title);
    propertyDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    propertyDock->setMinimumWidth(300);
    propertyDock->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Expanding);
    propertyContents = new QWidget(propertyDock, Qt::FramelessWindowHint);
    propertyContents->setObjectName(QStringLiteral("PropertyEditorContents"));
    propertyDock->setWidget(propertyContents);
    propertyStack = new QStackedLayout(propertyContents);
    for (int page = 0; page <= 8; ++page) {
        auto* empty = new QWidget(propertyContents);
        empty->hide();
        propertyStack->addWidget(empty);
    }
    addDockWidget(Qt::RightDockWidgetArea, propertyDock);
    if (action_Property_Editor) {
        action_Property_Editor->setParent(propertyDock);
        connect(action_Property_Editor, SIGNAL(toggled(bool)), this,
                SLOT(OnToggledDockWidgetAction(bool)));
    }
}

} // namespace Sartorine
