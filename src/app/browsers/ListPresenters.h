// ListPresenters: the pop-up menus and drags of the object browser's lists
// go through here, so that a test picks the menu entry or reads the drag's
// MIME data instead of blocking in the nested loop of QMenu::exec or
// QDrag::exec. Without an installed presenter the real menu or drag runs.
// GUI thread only.
#pragma once

#include <QPoint>

#include <functional>

class QAction;
class QMenu;
class QMimeData;
class QWidget;

namespace Sartorine::ListPresenters {

// Answers the chosen entry, or null for none.
using Menu = std::function<QAction*(QMenu& menu, const QPoint& globalPos)>;
// Takes the drag's data (owned by the presenter for the call only).
using Drag = std::function<void(QWidget* source, const QMimeData& data)>;

// Each returns the presenter installed before.
Menu SetMenuPresenter(Menu presenter);
Drag SetDragPresenter(Drag presenter);

QAction* RunMenu(QMenu& menu, const QPoint& globalPos);
// A move drag of the data, which it takes over.
void RunDrag(QWidget* source, QMimeData* data);

} // namespace Sartorine::ListPresenters
