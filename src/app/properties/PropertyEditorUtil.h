// PropertyEditorUtil: the base of every property page but the blank one. The
// panel hands a page the elements it shows; an empty list hides the page. For
// now the pages keep the list (by id: the document may free an element while
// its page is up) and show nothing of it; the property pages' own code fills
// them. GUI thread only.
#pragma once

#include "app/browsers/ElementIds.h"

#include <QWidget>

#include <vector>

namespace Sartorine {

class PropertyEditorUtil : public QWidget {
public:
    explicit PropertyEditorUtil(QWidget* parent) : QWidget(parent) {}
    // The page's values taken again from its elements.
    virtual void RefreshPage() {}
    virtual void SetPageElements(const std::vector<Element*>& elements)
    {
        pageIds = ElementIds::Of(elements);
        ++pageElementCalls;
        setVisible(!elements.empty());
    }
    // The page's elements still alive.
    std::vector<Element*> PageElements() const { return ElementIds::Live(pageIds); }
    int PageElementCalls() const { return pageElementCalls; }

private:
    std::vector<int> pageIds;
    int pageElementCalls = 0;
};

} // namespace Sartorine
