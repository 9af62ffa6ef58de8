#include "app/browsers/FabricListWidget.h"

#include "app/browsers/ElementRows.h"
#include "pattern/pieces/Fabric.h"

namespace Sartorine {

FabricListWidget::FabricListWidget(QWidget* parent, QWidget* mainWindow)
    : QListWidget(parent),
      mainWindow(mainWindow)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void FabricListWidget::AddFabricItem(Fabric* fabric)
{
    if (fabric) ElementRows::Add(this, fabric);
}

Fabric* FabricListWidget::FabricAt(int row) const
{
    return dynamic_cast<Fabric*>(ElementRows::At(this, row));
}

int FabricListWidget::RowOf(const Fabric* fabric) const
{
    return fabric ? ElementRows::RowOf(this, fabric) : -1;
}

void FabricListWidget::Rebuild(const std::vector<Fabric*>& fabrics)
{
    ElementRows::Rebuild(this, std::vector<Element*>(fabrics.begin(), fabrics.end()));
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

std::vector<Element*> FabricListWidget::SyncAndCollectSelected(Element* clicked)
{
    return ElementRows::SyncSelected(this, clicked);
}

} // namespace Sartorine
