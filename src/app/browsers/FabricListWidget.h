// FabricListWidget: the object browser's list of the document's fabrics, one
// item per fabric, the item holding its fabric under FabricRole. For now the
// widget and the item look-ups; the browsers' own code fills it. GUI thread
// only.
#pragma once

#include <QListWidget>

#include <vector>

namespace Sartorine {

class Element;
class Fabric;

class FabricListWidget : public QListWidget {
    Q_OBJECT
public:
    FabricListWidget(QWidget* parent, QWidget* mainWindow)
        : QListWidget(parent),
          mainWindow(mainWindow)
    {
        setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    static constexpr int FabricRole = Qt::UserRole;

    void AddFabricItem(Fabric* fabric, const QString& name)
    {
        auto* entry = new QListWidgetItem(name, this);
        entry->setData(FabricRole, QVariant::fromValue(reinterpret_cast<quintptr>(fabric)));
    }
    // Null outside the list.
    Fabric* FabricAt(int row) const
    {
        const QListWidgetItem* entry = item(row);
        return entry ? reinterpret_cast<Fabric*>(entry->data(FabricRole).value<quintptr>())
                     : nullptr;
    }
    // -1 for a fabric without an item.
    int RowOf(const Fabric* fabric) const
    {
        for (int row = 0; fabric && row < count(); ++row)
            if (FabricAt(row) == fabric) return row;
        return -1;
    }

    // The items made again from the fabrics, with the list's signals blocked
    // and its updates off.
    void Rebuild(const std::vector<Fabric*>& fabrics);
    void RemoveFabric(const Fabric* fabric);
    // The item labels (of every fabric, or of one) taken again.
    void RefreshNames();
    void RefreshName(const Fabric* fabric);
    // Item selection brought in line with the fabrics'; the clicked fabric's
    // item made current unless the list has the focus. Returns the selected
    // fabrics in item order.
    std::vector<Element*> SyncAndCollectSelected(Element* clicked);

private:
    QWidget* mainWindow = nullptr;
};

} // namespace Sartorine
