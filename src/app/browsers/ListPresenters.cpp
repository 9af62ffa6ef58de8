/*
 * Routes menus and drags to an installed presenter, or else to Qt's own blocking calls; each kind
 * has one slot shared by the whole program.
 */
#include "app/browsers/ListPresenters.h"

#include <QDrag>
#include <QMenu>
#include <QMimeData>

#include <memory>

namespace Sartorine::ListPresenters {

namespace {

// A static inside the function is built on first use, so it is ready whenever a presenter is
// installed.
Menu& MenuSlot()
{
    static Menu presenter;
    return presenter;
}

Drag& DragSlot()
{
    static Drag presenter;
    return presenter;
}

} // namespace

Menu SetMenuPresenter(Menu presenter)
{
    Menu previous = std::move(MenuSlot());
    MenuSlot() = std::move(presenter);
    return previous;
}

Drag SetDragPresenter(Drag presenter)
{
    Drag previous = std::move(DragSlot());
    DragSlot() = std::move(presenter);
    return previous;
}

QAction* RunMenu(QMenu& menu, const QPoint& globalPos)
{
    if (const Menu& presenter = MenuSlot()) return presenter(menu, globalPos);
    return menu.exec(globalPos);
}

void RunDrag(QWidget* source, QMimeData* data)
{
    if (const Drag& presenter = DragSlot()) {
        // Frees the data after the call; on the other path QDrag takes ownership.
        const std::unique_ptr<QMimeData> owned(data);
        presenter(source, *owned);
        return;
    }
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

} // namespace Sartorine::ListPresenters
