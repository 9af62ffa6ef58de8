#include "app/properties/STPropertyWidget.h"

#include <QAction>
#include <QMenu>

namespace Sartorine {

namespace {
STPropertyWidget::MenuPresenter& MenuPresenterSlot()
{
    static STPropertyWidget::MenuPresenter presenter;
    return presenter;
}
} // namespace

void STPropertyWidget::SetMenuPresenter(MenuPresenter presenter)
{
    MenuPresenterSlot() = std::move(presenter);
}

bool STPropertyWidget::PresentMenu(QWidget* owner, const QString& entry, const QPoint& at)
{
    if (MenuPresenterSlot()) return MenuPresenterSlot()(owner, entry, at);
    QMenu menu(owner);
    QAction* action = menu.addAction(entry);
    return menu.exec(at) == action;
}

} // namespace Sartorine
