// STElementListWidgetT: a list of the document's elements of one type (the
// sewing styles), over the store's list of them, which it does not own. For
// now the widget, its rows (one per element, the element under ElementRole,
// its name as the label) and the selection; the browsers' own code gives the
// rows their pictures. GUI thread only.
#pragma once

#include <QListWidget>

#include <vector>

namespace Sartorine {

class Element;

template <typename ElementType, typename Store> class STElementListWidgetT : public QListWidget {
public:
    static constexpr int ElementRole = Qt::UserRole;

    STElementListWidgetT(QWidget* parent, QWidget* mainWindow, Store* store)
        : QListWidget(parent),
          mainWindow(mainWindow),
          store(store)
    {
        setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    Store* GetStore() const { return store; }

    // The rows made again from the store, selected as their elements are;
    // signals blocked and updates off meanwhile.
    void Rebuild()
    {
        const bool blocked = blockSignals(true);
        setUpdatesEnabled(false);
        clear();
        if (store) {
            for (ElementType* element : *store) {
                if (!element) continue;
                auto* row = new QListWidgetItem(element->name, this);
                row->setData(ElementRole, QVariant::fromValue(reinterpret_cast<quintptr>(element)));
                row->setSelected(element->IsSelected());
            }
        }
        setUpdatesEnabled(true);
        blockSignals(blocked);
    }
    void RefreshNames()
    {
        for (int index = 0; index < count(); ++index)
            if (ElementType* element = ElementAt(index)) item(index)->setText(element->name);
    }
    // Appends the selected elements in row order.
    void CollectSelected(std::vector<Element*>& out) const
    {
        for (int index = 0; index < count(); ++index)
            if (ElementType* element = ElementAt(index))
                if (element->IsSelected()) out.push_back(element);
    }
    ElementType* ElementAt(int index) const
    {
        const QListWidgetItem* row = item(index);
        return row ? reinterpret_cast<ElementType*>(row->data(ElementRole).value<quintptr>())
                   : nullptr;
    }

private:
    QWidget* mainWindow = nullptr;
    Store* store = nullptr;
};

} // namespace Sartorine
