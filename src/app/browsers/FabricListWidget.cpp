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

} // namespace Sartorine
