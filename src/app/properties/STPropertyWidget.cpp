/*
 * Shows the rows' one-entry menu and information box, through an installed presenter if there is
 * one and otherwise by a modal QMenu or QMessageBox, which setting an empty presenter brings back.
 */
#include "app/properties/STPropertyWidget.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>

namespace Sartorine {

namespace {
// The function-local static is built on the first call, so a presenter can be set even during
// static initialisation.
STPropertyWidget::MenuPresenter& MenuPresenterSlot()
{
    static STPropertyWidget::MenuPresenter presenter;
    return presenter;
}
STPropertyWidget::InformationPresenter& InformationPresenterSlot()
{
    static STPropertyWidget::InformationPresenter presenter;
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
    // exec returns null when the menu is dismissed, which counts as not chosen.
    return menu.exec(at) == action;
}

void STPropertyWidget::SetInformationPresenter(InformationPresenter presenter)
{
    InformationPresenterSlot() = std::move(presenter);
}

void STPropertyWidget::PresentInformation(QWidget* owner, const QString& title, const QString& text)
{
    if (InformationPresenterSlot()) {
        InformationPresenterSlot()(owner, title, text);
        return;
    }
    QMessageBox::information(owner, title, text, QMessageBox::Ok);
}

} // namespace Sartorine
