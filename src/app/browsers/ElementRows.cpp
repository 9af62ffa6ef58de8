#include "app/browsers/ElementRows.h"

#include "core/Element.h"

namespace Sartorine::ElementRows {

void Add(QListWidget* list, Element* element)
{
    auto* row = new QListWidgetItem(element->name, list);
    row->setData(ElementRole, QVariant::fromValue(reinterpret_cast<quintptr>(element)));
}

Element* At(const QListWidget* list, int row)
{
    const QListWidgetItem* item = list->item(row);
    return item ? reinterpret_cast<Element*>(item->data(ElementRole).value<quintptr>()) : nullptr;
}

int RowOf(const QListWidget* list, const Element* element)
{
    for (int row = 0; element && row < list->count(); ++row)
        if (At(list, row) == element) return row;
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
    for (int row = 0; row < list->count(); ++row) {
        Element* element = At(list, row);
        if (!element) continue;
        const bool on = element->IsSelected();
        if (list->item(row)->isSelected() != on) list->item(row)->setSelected(on);
        if (on) selected.push_back(element);
        if (element == clicked && !list->hasFocus())
            list->setCurrentRow(row, QItemSelectionModel::NoUpdate);
    }
    list->blockSignals(blocked);
    return selected;
}

} // namespace Sartorine::ElementRows
