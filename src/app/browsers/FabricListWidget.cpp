#include "app/browsers/FabricListWidget.h"

#include "pattern/pieces/Fabric.h"

namespace Sartorine {

std::vector<Element*> FabricListWidget::SyncAndCollectSelected(Element* clicked)
{
    std::vector<Element*> selected;
    const bool blocked = blockSignals(true);
    for (int row = 0; row < count(); ++row) {
        Fabric* fabric = FabricAt(row);
        if (!fabric) continue;
        const bool on = fabric->IsSelected();
        if (item(row)->isSelected() != on) item(row)->setSelected(on);
        if (on) selected.push_back(fabric);
        if (fabric == clicked && !hasFocus()) setCurrentRow(row, QItemSelectionModel::NoUpdate);
    }
    blockSignals(blocked);
    return selected;
}

void FabricListWidget::Rebuild(const std::vector<Fabric*>& fabrics)
{
    const bool blocked = blockSignals(true);
    setUpdatesEnabled(false);
    clear();
    for (Fabric* fabric : fabrics)
        if (fabric) AddFabricItem(fabric, fabric->name);
    setUpdatesEnabled(true);
    blockSignals(blocked);
}

void FabricListWidget::RemoveFabric(const Fabric* fabric)
{
    const int row = RowOf(fabric);
    if (row >= 0) delete takeItem(row);
}

void FabricListWidget::RefreshNames()
{
    for (int row = 0; row < count(); ++row)
        if (Fabric* fabric = FabricAt(row)) item(row)->setText(fabric->name);
}

void FabricListWidget::RefreshName(const Fabric* fabric)
{
    const int row = RowOf(fabric);
    if (row >= 0) item(row)->setText(fabric->name);
}

} // namespace Sartorine
