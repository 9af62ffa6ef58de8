// PropertyEditorUtil: the second base of every property page (the first is
// QWidget). Lays the page out (an optional scroll area, the "BaseLayout" that
// takes every row, a closing spacer), wraps rows in STPropertyItem and hands
// the selection to the typed rows registered for it. Owns none of what it
// builds: Qt's parenting does. GUI thread only.
#pragma once

#include "app/browsers/ElementIds.h"

#include <QBoxLayout>
#include <QString>

#include <vector>

class QScrollArea;
class QSpacerItem;
class QWidget;

namespace Sartorine {

class Element;
class STPropertyItem;
class STSubPropertyItemT;

class PropertyEditorUtil {
public:
    PropertyEditorUtil() = default;
    virtual ~PropertyEditorUtil() = default;
    PropertyEditorUtil(const PropertyEditorUtil&) = delete;
    PropertyEditorUtil& operator=(const PropertyEditorUtil&) = delete;

    // An empty list keeps every row showing what it showed.
    virtual void SetElements(const std::vector<Element*>& elements);

    void SetupPageUi(QWidget* page, const QString& name, bool withScroll);
    // For a page held in another page's rows: its scroll area asks for its
    // rows' least width, where a page of the panel asks for none.
    void AskRowsWidth();
    STPropertyItem* AddGroup(const QString& title);
    STPropertyItem* AddGroupToLayout(QBoxLayout* layout, const QString& title, QWidget* labelParent);
    STPropertyItem* AddPropertyItem(QWidget* widget, QBoxLayout* layout, bool registerWidget);
    STPropertyItem* AddSubPropertyItem(STPropertyItem* parent, QWidget* widget, bool registerWidget);
    STPropertyItem* AddFixedSubPropertyItem(STPropertyItem* parent, QWidget* widget, bool ignored);
    void AddToLayout(STPropertyItem* item, QBoxLayout* layout);
    void AddSpacer(QBoxLayout* layout);

    // Drops repeated pointers, keeping each element's first place: what a
    // mixed row shows then follows the selection, not the allocator.
    static void RemoveDuplicateElements(std::vector<Element*>& elements);
    // The selected outline lines of the list's shapes, their lengths summed
    // in the display unit, two decimals, the unit's text right after
    // ("15.05cm").
    static QString GetSelectedLinesLengthText(const std::vector<Element*>& elements);

    QVBoxLayout* BaseLayout() const { return baseLayout; }
    QScrollArea* ScrollArea() const { return scrollArea; }
    const std::vector<STSubPropertyItemT*>& RegisteredWidgets() const { return registered; }
    const std::vector<Element*>& Elements() const { return elements; }

    // The elements last handed to the page that are still alive, and how
    // often the page was handed a list.
    std::vector<Element*> PageElements() const { return ElementIds::Live(pageIds); }
    int PageElementCalls() const { return pageElementCalls; }

protected:
    void Register(QWidget* widget, bool registerWidget);
    // What every page's SetElements does first: keeps the list as given and
    // counts the call.
    void KeepPageElements(const std::vector<Element*>& given);
    // The same for a page that hides while it has nothing: the page hidden
    // or shown, the list kept without repeats; its first entry, null for an
    // empty list.
    Element* KeepShownElements(QWidget* page, const std::vector<Element*>& given);

    QHBoxLayout* horizontalLayout = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* scrollContents = nullptr;
    QVBoxLayout* contentsLayout = nullptr;
    QVBoxLayout* baseLayout = nullptr;
    QVBoxLayout* spacerLayout = nullptr;
    QSpacerItem* spacer = nullptr;
    std::vector<STSubPropertyItemT*> registered;
    std::vector<Element*> elements;
    QWidget* groupParent = nullptr;

private:
    std::vector<int> pageIds;
    int pageElementCalls = 0;
};

} // namespace Sartorine
