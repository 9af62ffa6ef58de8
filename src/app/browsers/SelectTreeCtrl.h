// SelectTreeCtrl: a tree of the object browser (scene, arrangement points,
// bounding volumes) or the measure tree. For now the widget, the slots the
// main window connects and the rebuild, selection and look-up operations it
// calls, over plain items that hold their element's id under ElementRole; the
// browsers' own code gives the items their columns and the slots their work.
// An item never keeps the element itself: the document may free it at any
// change (an avatar replaced, a garment closed, an undo), so every read looks
// the id up in the element id map and an item whose element is gone is
// dropped at the next selection sync. GUI thread only.
#pragma once

#include <QHash>
#include <QTreeWidget>

#include <vector>

namespace Sartorine {

class Arrangement;
class Element;
class Measure;
class Pan;
class Transformer;

class SelectTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int ElementRole = Qt::UserRole;

    SelectTreeCtrl(QWidget* parent, QWidget* mainWindow);
    ~SelectTreeCtrl() override;

    // The items made again, with the marked element's item current; the
    // tree's signals are blocked and its updates off meanwhile.
    void RebuildSceneTree(Transformer* root, Element* mark);
    void RebuildBoundingVolumeTree(const std::vector<Pan*>& volumes, Element* mark);
    void RebuildArrangementPointTree(const std::vector<Arrangement*>& points, Element* mark);
    void RebuildMeasureTree(const std::vector<Measure*>& measures, Element* mark);
    // Items whose element is gone dropped (their children take their
    // place); item selection brought in line with the elements'; the clicked
    // element's item made current unless the tree has the focus. Returns the
    // selected elements in item order.
    std::vector<Element*> SyncAndCollectSelected(Element* clicked);
    void SelectElements(const std::vector<Element*>& elements);
    void SelectMeasures(const std::vector<Element*>& measures) { SelectElements(measures); }
    // Appends the element when an item holds it.
    void FindElementItem(Element* element, std::vector<Element*>& out) const;

    int RebuildCount() const { return rebuilds; }
    // The item's live element; null for none or when it is gone.
    static Element* ElementOf(const QTreeWidgetItem* item);

public Q_SLOTS:
    void OnAdd() {}
    void OnDelete() {}
    void OnSave() {}
    void OnLoad() {}
    void OnAddPan() {}
    void OnDeletePan() {}
    void OnSavePan() {}
    void OnLoadPan() {}
    void OnFitPan() {}
    void OnSaveMeasure() {}
    void OnLoadMeasure() {}
    void OnDeleteMeasure() {}
    void OnFittingMeasure() {}
    void OnTreeCtrlSortIndicatorChanged(int, Qt::SortOrder) {}

private:
    void Rebuild(const std::vector<Element*>& elements, Transformer* root, Element* mark);
    QTreeWidgetItem* ItemOf(const Element* element) const;
    void DropVanishedItems();
    void Index();

    QWidget* mainWindow = nullptr;
    int rebuilds = 0;
    // Element id to item, made with the items.
    QHash<int, QTreeWidgetItem*> itemOfElement;
};

} // namespace Sartorine
