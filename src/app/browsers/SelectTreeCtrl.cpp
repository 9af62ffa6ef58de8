#include "app/browsers/SelectTreeCtrl.h"

#include "avatar/Arrangement.h"
#include "avatar/Measure.h"
#include "avatar/Pan.h"
#include "scene/Transformer.h"

#include <QTreeWidgetItemIterator>

namespace Sartorine {

namespace {

QTreeWidgetItem* MakeItem(Element* element)
{
    auto* item = new QTreeWidgetItem(QStringList(element->name));
    item->setData(0, SelectTreeCtrl::ElementRole, element->GetId());
    return item;
}

void AddChildren(QTreeWidgetItem* parent, Transformer* node)
{
    for (Transformer* child : node->children) {
        if (!child) continue;
        QTreeWidgetItem* item = MakeItem(child);
        parent->addChild(item);
        AddChildren(item, child);
    }
}

template <class List> std::vector<Element*> ElementsOf(const List& list)
{
    return std::vector<Element*>(list.begin(), list.end());
}

} // namespace

SelectTreeCtrl::SelectTreeCtrl(QWidget* parent, QWidget* mainWindow)
    : QTreeWidget(parent),
      mainWindow(mainWindow)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Items removed by anyone else leave the index until the next rebuild.
    auto forget = [this] { itemOfElement.clear(); };
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, forget);
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, forget);
}

SelectTreeCtrl::~SelectTreeCtrl()
{
    // The tree's own destructor empties the model after the index is gone.
    disconnect(model(), nullptr, this, nullptr);
}

Element* SelectTreeCtrl::ElementOf(const QTreeWidgetItem* item)
{
    const int id = item ? item->data(0, ElementRole).toInt() : 0;
    return id > 0 ? FindElementById(unsigned(id)) : nullptr;
}

void SelectTreeCtrl::Index()
{
    itemOfElement.clear();
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        itemOfElement.insert((*it)->data(0, ElementRole).toInt(), *it);
}

void SelectTreeCtrl::DropVanishedItems()
{
    std::vector<QTreeWidgetItem*> vanished;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (!ElementOf(*it)) vanished.push_back(*it);
    if (vanished.empty()) return;
    // Deepest first, so a vanished child is gone before its parent hands
    // its children on.
    for (auto it = vanished.rbegin(); it != vanished.rend(); ++it) {
        QTreeWidgetItem* item = *it;
        QTreeWidgetItem* parent = item->parent();
        const int at = parent ? parent->indexOfChild(item) : indexOfTopLevelItem(item);
        const QList<QTreeWidgetItem*> children = item->takeChildren();
        if (parent) {
            parent->insertChildren(at + 1, children);
        } else {
            insertTopLevelItems(at + 1, children);
        }
        delete item;
    }
    Index();
}

void SelectTreeCtrl::Rebuild(const std::vector<Element*>& elements, Transformer* root,
                             Element* mark)
{
    const bool blocked = blockSignals(true);
    setUpdatesEnabled(false);
    clear();
    if (root) {
        for (Transformer* child : root->children) {
            if (!child) continue;
            QTreeWidgetItem* item = MakeItem(child);
            addTopLevelItem(item);
            AddChildren(item, child);
        }
    }
    for (Element* element : elements)
        if (element) addTopLevelItem(MakeItem(element));
    Index();
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        Element* element = ElementOf(*it);
        (*it)->setSelected(element->IsSelected());
        if (mark && element == mark) setCurrentItem(*it, 0, QItemSelectionModel::NoUpdate);
    }
    ++rebuilds;
    setUpdatesEnabled(true);
    blockSignals(blocked);
}

void SelectTreeCtrl::RebuildSceneTree(Transformer* root, Element* mark) { Rebuild({}, root, mark); }

void SelectTreeCtrl::RebuildBoundingVolumeTree(const std::vector<Pan*>& volumes, Element* mark)
{
    Rebuild(ElementsOf(volumes), nullptr, mark);
}

void SelectTreeCtrl::RebuildArrangementPointTree(const std::vector<Arrangement*>& points,
                                                 Element* mark)
{
    Rebuild(ElementsOf(points), nullptr, mark);
}

void SelectTreeCtrl::RebuildMeasureTree(const std::vector<Measure*>& measures, Element* mark)
{
    Rebuild(ElementsOf(measures), nullptr, mark);
}

QTreeWidgetItem* SelectTreeCtrl::ItemOf(const Element* element) const
{
    return element ? itemOfElement.value(element->GetId(), nullptr) : nullptr;
}

std::vector<Element*> SelectTreeCtrl::SyncAndCollectSelected(Element* clicked)
{
    std::vector<Element*> selected;
    const bool blocked = blockSignals(true);
    DropVanishedItems();
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        Element* element = ElementOf(*it);
        const bool on = element->IsSelected();
        if ((*it)->isSelected() != on) (*it)->setSelected(on);
        if (on) selected.push_back(element);
    }
    if (QTreeWidgetItem* item = ItemOf(clicked))
        if (!hasFocus()) setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    blockSignals(blocked);
    return selected;
}

void SelectTreeCtrl::SelectElements(const std::vector<Element*>& elements)
{
    const bool blocked = blockSignals(true);
    for (Element* element : elements)
        if (QTreeWidgetItem* item = ItemOf(element)) item->setSelected(true);
    blockSignals(blocked);
}

void SelectTreeCtrl::FindElementItem(Element* element, std::vector<Element*>& out) const
{
    if (ItemOf(element)) out.push_back(element);
}

} // namespace Sartorine
