/*
 * Fills a QListWidget from elements and brings its selection in line with theirs. Add and Rebuild
 * store an element's id in its item, and At, RowOf and SyncSelected read it back through IdAt.
 * Selection flows from elements to rows; nothing here changes an element.
 */
#include "app/browsers/ElementRows.h"

#include "core/Element.h"

namespace Sartorine::ElementRows {

namespace {

int IdAt(const QListWidget* list, int row)
{
    const QListWidgetItem* item = list->item(row);
    return item ? item->data(ElementRole).toInt() : 0;
}

} // namespace

void Add(QListWidget* list, Element* element)
{
    // Giving the list to the constructor appends the item and makes the list its owner.
    auto* row = new QListWidgetItem(element->name, list);
    row->setData(ElementRole, element->GetId());
}

Element* At(const QListWidget* list, int row)
{
    const int id = IdAt(list, row);
    return id > 0 ? FindElementById(unsigned(id)) : nullptr;
}

int RowOf(const QListWidget* list, const Element* element)
{
    if (!element) return -1;
    const int id = element->GetId();
    for (int row = 0; row < list->count(); ++row)
        if (IdAt(list, row) == id) return row;
    return -1;
}

void Rebuild(QListWidget* list, const std::vector<Element*>& elements)
{
    const bool blocked = list->blockSignals(true);
    list->setUpdatesEnabled(false);
    list->clear();
    for (Element* element : elements) {
        if (!element) continue;
        Add(list, element);
        list->item(list->count() - 1)->setSelected(element->IsSelected());
    }
    list->setUpdatesEnabled(true);
    list->blockSignals(blocked);
}

std::vector<Element*> SyncSelected(QListWidget* list, const Element* clicked)
{
    std::vector<Element*> selected;
    const bool blocked = list->blockSignals(true);
    // Going from the bottom up keeps removals from shifting rows still to be visited. The loop
    // below relies on this pass and uses At without a null test.
    for (int row = list->count() - 1; row >= 0; --row)
        if (!At(list, row)) delete list->takeItem(row);
    for (int row = 0; row < list->count(); ++row) {
        Element* element = At(list, row);
        const bool on = element->IsSelected();
        if (list->item(row)->isSelected() != on) list->item(row)->setSelected(on);
        if (on) selected.push_back(element);
        // NoUpdate moves the current row without touching the selection just set.
        if (element == clicked && !list->hasFocus())
            list->setCurrentRow(row, QItemSelectionModel::NoUpdate);
    }
    list->blockSignals(blocked);
    return selected;
}

} // namespace Sartorine::ElementRows
