// PropertyEditorUtil: the base of every property page but the blank one. The
// panel hands a page the elements it shows; an empty list hides the page. For
// now the pages keep the list and show nothing of it; the property pages' own
// code fills them. GUI thread only.
#pragma once

#include <QWidget>

#include <vector>

namespace Sartorine {

class Element;

class PropertyEditorUtil : public QWidget {
public:
    explicit PropertyEditorUtil(QWidget* parent) : QWidget(parent) {}
    // The page's values taken again from its elements.
    virtual void RefreshPage() {}
    virtual void SetPageElements(const std::vector<Element*>& elements)
    {
        pageElements = elements;
        ++pageElementCalls;
        setVisible(!elements.empty());
    }
    const std::vector<Element*>& PageElements() const { return pageElements; }
    int PageElementCalls() const { return pageElementCalls; }

private:
    std::vector<Element*> pageElements;
    int pageElementCalls = 0;
};

} // namespace Sartorine
