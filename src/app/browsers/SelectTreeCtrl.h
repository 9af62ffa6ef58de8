// SelectTreeCtrl: a tree of the object browser (scene, arrangement points,
// bounding volumes) or the measure tree. Items hold their element's id under
// ElementRole; the tree mirrors the elements' selected flags both ways: a
// user's selection selects the elements with one undo step, and the main
// window asks the tree to follow the model after any other change. The
// board, point and measure pages' buttons and the "Show" column's toggle are
// its slots.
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
class MainFrameBase;
class Measure;
class Pan;
class Transformer;

// A scene item: sorts the root node's children in their own order, the
// rest naturally (prefix, then trailing number: Pattern2 before Pattern10).
class SelectTreeCtrlItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override;
};

class SelectTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int ElementRole = Qt::UserRole;
    // The group items ("Board", "Placement", "Measure") and their children.
    static constexpr int GroupItemType = QTreeWidgetItem::UserType;

    SelectTreeCtrl(QWidget* parent, MainFrameBase* mainWindow);
    ~SelectTreeCtrl() override;

    // The items made again, with the marked element's item current; the
    // tree's signals are blocked and its updates off meanwhile. The scene
    // tree has the root node as its one top-level item; the others list
    // their elements under one group item.
    void RefreshScene(Transformer* root, Element* mark);
    void RefreshBoards(const std::vector<Pan*>& volumes, Element* mark);
    void RefreshPlacements(const std::vector<Arrangement*>& points, Element* mark);
    void RefreshMeasures(const std::vector<Measure*>& measures, Element* mark);
    // Items whose element is gone dropped (their children take their
    // place); item selection brought in line with the elements'; the clicked
    // element's item made current unless the tree has the focus. Returns in
    // `out` the selected elements in item order.
    std::vector<Element*>& UpdateSelection(std::vector<Element*>& out, Element* clicked);
    void SelectElements(const std::vector<Element*>& elements);
    void SelectMeasures(const std::vector<Element*>& measures) { SelectElements(measures); }
    // Appends the element when an item holds it.
    void FindElementItem(Element* element, std::vector<Element*>& out) const;
    // The selected elements among the siblings of the element's item that
    // have its kind; nothing for a top-level item or an unlisted element.
    // Items whose element is gone are skipped.
    void CollectSelectedSiblings(Element* element, std::vector<Element*>& out) const;
    // The colour and "Show" icon of the listed seam pairs among the
    // elements, and the icons of the listed measures, made again.
    void RefreshSeamLinePairItems(const std::vector<Element*>& elements);
    void RefreshMeasureIcons(const std::vector<Measure*>& measures);
    // The selected items' ids (group items carry none) and their live
    // elements, in the order of selectedItems().
    std::vector<int> GetSelectedIds() const;
    std::vector<Element*> GetSelectedElements() const;

    int RebuildCount() const { return rebuilds; }
    // The item's live element; null for none or when it is gone.
    static Element* ElementOf(const QTreeWidgetItem* item);
    // Where the element is among the scene root's children (-1 when it is
    // not one); read by the items' order, made with the items.
    int RootChildPosition(int id) const { return rootChildPosition.value(id, -1); }
    Qt::SortOrder SortOrder() const { return sortOrder; }

public Q_SLOTS:
    // The user's selection into the model, with one undo step when it
    // changed anything.
    void OnUpdateSelectedItem();
    void OnAddPan();
    void OnDeletePan();
    void OnSavePan();
    void OnLoadPan();
    void OnFitPan();
    void OnAdd();
    void OnDelete();
    void OnSave();
    void OnLoad();
    void OnSaveMeasure();
    void OnLoadMeasure();
    void OnDeleteMeasure();
    void OnFittingMeasure();
    // A click in the "Show" column shows or hides the selected seam pairs
    // or measures, opposite to the clicked one.
    void OnValueChanged(QTreeWidgetItem* item, int column);
    // The "Show" column never sorts: the indicator goes back to the first.
    void OnTreeCtrlSortIndicatorChanged(int logicalIndex, Qt::SortOrder order);

    // A tree with a name column and a "Show" column: the names as wide as
    // the longest one shown (at least the room beside "Show", so a short one
    // leaves no gap), "Show" as wide as its header. No name is elided; a long
    // one brings the horizontal scroll bar. Run after every rebuild, expand,
    // collapse and resize.
    void FitColumns();

protected:
    // The tree's own keys, and the row they move to scrolled into view:
    // auto-scroll is on only while a mouse button is down.
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // 18 pixels a level plus the characters of each name up the path, at
    // the item font's pixel size; the widest of the path.
    static int PathWidth(const QTreeWidgetItem* item);
    void Rebuild(const std::vector<Element*>& elements, const QString& group, Transformer* root,
                 Element* mark);
    QTreeWidgetItem* ItemOf(const Element* element) const;
    void DropVanishedItems();
    void Index();
    // The "Show" column's icons of the listed seam pairs and measures.
    void RenewShowIcons();

    MainFrameBase* mainWindow = nullptr;
    int rebuilds = 0;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    // Set when a selection sync widened the name column under the focus.
    bool columnResized = false;
    // The widest name with its indentation, measured when the rows change;
    // -1 until then.
    int namesWidth = -1;
    // Element id to item, made with the items.
    QHash<int, QTreeWidgetItem*> itemOfElement;
    // The scene root's children's ids to their position.
    QHash<int, int> rootChildPosition;
};

} // namespace Sartorine
