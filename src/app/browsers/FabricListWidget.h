// FabricListWidget: the object browser's list of the document's fabrics, one
// row per fabric (ElementRows). For now the widget, its rows and their
// selection; the browsers' own code gives the rows their pictures. GUI thread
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
    FabricListWidget(QWidget* parent, QWidget* mainWindow);

    void AddFabricItem(Fabric* fabric);
    // Null outside the list.
    Fabric* FabricAt(int row) const;
    // -1 for a fabric without a row.
    int RowOf(const Fabric* fabric) const;
    // The rows made again from the fabrics, with the list's signals blocked
    // and its updates off.
    void Rebuild(const std::vector<Fabric*>& fabrics);
    void RemoveFabric(const Fabric* fabric);
    // The row labels (of every fabric, or of one) taken again.
    void RefreshNames();
    void RefreshName(const Fabric* fabric);
    // Row selection brought in line with the fabrics'; the clicked fabric's
    // row made current unless the list has the focus. Returns the selected
    // fabrics in row order.
    std::vector<Element*> SyncAndCollectSelected(Element* clicked);

private:
    QWidget* mainWindow = nullptr;
};

} // namespace Sartorine
