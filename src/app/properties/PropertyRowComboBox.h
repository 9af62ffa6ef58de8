// PropertyRowComboBox: the drop-down box of the property pages' rows, whose
// fixed width suits the page; its list shows every item whole. GUI thread
// only.
#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>

namespace Sartorine {

// Qt widens the list only to the items' text as the box measures it, while
// the list draws each item as a menu entry (check column and margins) that
// needs more: the list is made as wide as its items ask; Qt then keeps it on
// the screen.
class PropertyRowComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        QAbstractItemView* list = view();
        int widest = list->sizeHintForColumn(modelColumn()) + 2 * list->frameWidth();
        if (count() > maxVisibleItems()) widest += list->verticalScrollBar()->sizeHint().width();
        list->setMinimumWidth(widest);
        QComboBox::showPopup();
    }
};

} // namespace Sartorine
