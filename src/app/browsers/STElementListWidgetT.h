// STElementListWidgetT: a list of the document's elements of one type (the
// sewing styles), over the store's list of them, which it does not own. For
// now the widget, its rows (ElementRows), their selection and the default
// element; the browsers' own code gives the rows their pictures. GUI thread
// only.
#pragma once

#include "app/browsers/ElementRows.h"

#include <QListWidget>

#include <vector>

namespace Sartorine {

class Element;

template <typename ElementType, typename Store> class STElementListWidgetT : public QListWidget {
public:
    STElementListWidgetT(QWidget* parent, QWidget* mainWindow, Store* store)
        : QListWidget(parent),
          mainWindow(mainWindow),
          store(store)
    {
        setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    Store* GetStore() const { return store; }

    // The rows made again from the store, selected as their elements are.
    void Rebuild()
    {
        std::vector<Element*> elements;
        if (store)
            for (ElementType* element : *store) elements.push_back(element);
        ElementRows::Rebuild(this, elements);
    }
    // The document's default element, without undo: uniquely named, in the
    // backing library and the store, fixed (new thick lines take the fixed
    // style), counted once more so it is never deleted as unreferenced, and
    // deselected with every other.
    void AddDefaultElement()
    {
        // Nothing would own it.
        if (!store ||
            !(store->ownsElements || (store->linkedLibrary && store->linkedLibrary->ownsElements)))
            return;
        ElementType* element = store->CreateElement();
        store->Add(element);
        store->DeselectAllEntries();
        ++element->referenceCount;
        element->UpdateThumbnail();
        // One fixed element at most.
        store->ClearFixedMarks();
        element->SetFlagB();
        Rebuild();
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
        return dynamic_cast<ElementType*>(ElementRows::At(this, index));
    }

private:
    QWidget* mainWindow = nullptr;
    Store* store = nullptr;
};

} // namespace Sartorine
