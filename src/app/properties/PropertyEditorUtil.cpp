/*
 * Lays out property pages and passes the selection on to their rows. SetupPageUi has to run first,
 * since it creates baseLayout and groupParent, on which the later calls that add groups and rows
 * build. Register collects the typed rows in the order they are added, and the base SetElements
 * feeds them in that order. KeepPageElements stores the selection both as pointers and as ids, and
 * pages with their own SetElements can use it or KeepShownElements for the same bookkeeping.
 */
#include "app/properties/PropertyEditorUtil.h"

#include "app/properties/STSubPropertyItemT.h"
#include "app/widgets/STPropertyItem.h"
#include "document/Library.h"
#include "pattern/shapes/Shape2D.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QWidget>

#include <algorithm>
#include <unordered_set>

namespace Sartorine {

namespace {

// A page of the panel asks for no width: the panel's width is the window
// layout's and the user's, so that the views beside it stay where they are
// whatever page shows; rows wider than the panel scroll across, whole. A page
// held in another page's rows asks for its rows' least width instead, so that
// the page holding it scrolls as one.
class PropertyPageScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // A one-way switch: nothing here sets the flag back, and repeated calls return at once.
    void AskRowsWidth()
    {
        if (asksRowsWidth) return;
        asksRowsWidth = true;
        // Qt's layouts disregard the width of minimumSizeHint while the horizontal policy is
        // Ignored, which is what SetupPageUi sets. Without this change the wider hint would have
        // no effect.
        setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
        updateGeometry();
    }
    // Adds the frame and the vertical scroll bar to the rows' least width, so that the bar does
    // not cover the rows when it appears. Rows needing 200, no frame and a bar of 16 give 216.
    QSize minimumSizeHint() const override
    {
        QSize least = QScrollArea::minimumSizeHint();
        if (const QWidget* rows = widget(); rows && asksRowsWidth)
            least.setWidth(std::max(least.width(), rows->minimumSizeHint().width() + 2 * frameWidth() +
                                                       verticalScrollBar()->sizeHint().width()));
        return least;
    }

protected:
    // The rows' least width changes as rows show and hide.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // QScrollArea installs itself as event filter on its widget, so the rows' LayoutRequest
        // arrives here. updateGeometry makes the outer layout ask for the hint again instead of
        // using the one it has cached.
        if (asksRowsWidth && watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    bool asksRowsWidth = false;
};

} // namespace

// With scrolling, the page holds scrollArea, which holds scrollContents, whose contentsLayout
// holds baseLayout. Without it, baseLayout sits on the page directly and scrollArea stays null.
void PropertyEditorUtil::SetupPageUi(QWidget* page, const QString& name, bool withScroll)
{
    // A name the page already has is kept.
    if (page->objectName().isEmpty() && !name.isEmpty()) page->setObjectName(name);
    page->resize(265, 10);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The new policy replaces the old one whole, so the height-for-width flag is carried over by
    // hand.
    policy.setHeightForWidth(page->sizePolicy().hasHeightForWidth());
    page->setSizePolicy(policy);
    page->setMinimumSize(0, 0);
    if (!withScroll) {
        baseLayout = new QVBoxLayout(page);
        baseLayout->setObjectName(QStringLiteral("BaseLayout"));
        baseLayout->setSpacing(0);
        baseLayout->setContentsMargins(0, 0, 0, 0);
        groupParent = page;
        return;
    }
    horizontalLayout = new QHBoxLayout(page);
    horizontalLayout->setObjectName(QStringLiteral("HorizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 1, 0, 1);
    scrollArea = new PropertyPageScrollArea(page);
    scrollArea->setObjectName(QStringLiteral("ScrollArea"));
    // A page as tall or as wide as its rows would take the room of the
    // docks and views beside it: it scrolls instead.
    scrollArea->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    scrollArea->setMinimumSize(0, 0);
    scrollArea->setFrameShape(QFrame::NoFrame);
    // Without this the contents would keep the fixed 265 by 10 geometry set below instead of
    // following the viewport.
    scrollArea->setWidgetResizable(true);
    scrollContents = new QWidget;
    scrollContents->setObjectName(QStringLiteral("ScrollAreaWidgetContents"));
    scrollContents->setGeometry(0, 0, 265, 10);
    scrollContents->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    scrollContents->setMinimumSize(0, 0);
    contentsLayout = new QVBoxLayout(scrollContents);
    contentsLayout->setObjectName(QStringLiteral("VerticalLayout"));
    contentsLayout->setSpacing(0);
    contentsLayout->setContentsMargins(8, 0, 6, 0);
    baseLayout = new QVBoxLayout;
    baseLayout->setObjectName(QStringLiteral("BaseLayout"));
    baseLayout->setSpacing(0);
    baseLayout->setContentsMargins(0, 0, 0, 0);
    // From here on baseLayout->parentWidget() gives scrollContents, which later rows take as their
    // parent.
    contentsLayout->addLayout(baseLayout);
    scrollArea->setWidget(scrollContents);
    horizontalLayout->addWidget(scrollArea);
    groupParent = scrollContents;
}

// The cast holds because SetupPageUi creates the scroll area as this very class. On a page without
// scrolling the call does nothing.
void PropertyEditorUtil::AskRowsWidth()
{
    if (scrollArea) static_cast<PropertyPageScrollArea*>(scrollArea)->AskRowsWidth();
}

STPropertyItem* PropertyEditorUtil::AddGroup(const QString& title)
{
    return AddGroupToLayout(baseLayout, title, groupParent);
}

STPropertyItem* PropertyEditorUtil::AddGroupToLayout(QBoxLayout* layout, const QString& title,
                                                     QWidget* labelParent)
{
    auto* label = new QLabel(title, labelParent);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(label->sizePolicy().hasHeightForWidth());
    label->setSizePolicy(policy);
    label->setMinimumSize(0, 25);
    label->setMaximumSize(QWIDGETSIZE_MAX, 25);
    label->setAutoFillBackground(true);
    auto* item = new STPropertyItem(layout->parentWidget());
    item->AddWidget(label);
    AddToLayout(item, layout);
    return item;
}

void PropertyEditorUtil::Register(QWidget* widget, bool registerWidget)
{
    if (!registerWidget) return;
    // Only typed rows take the selection; anything else is left out.
    if (auto* row = dynamic_cast<STSubPropertyItemT*>(widget)) registered.push_back(row);
}

STPropertyItem* PropertyEditorUtil::AddPropertyItem(QWidget* widget, QBoxLayout* layout,
                                                    bool registerWidget)
{
    auto* item = new STPropertyItem(layout->parentWidget());
    item->AddWidget(widget);
    AddToLayout(item, layout);
    Register(widget, registerWidget);
    return item;
}

// The new item is nested in the parent's sub area, so it belongs to the group and not to the
// page's baseLayout.
STPropertyItem* PropertyEditorUtil::AddSubPropertyItem(STPropertyItem* parent, QWidget* widget,
                                                       bool registerWidget)
{
    auto* item = new STPropertyItem(parent->SubParent());
    item->AddWidget(widget);
    parent->AddSubWidget(item);
    Register(widget, registerWidget);
    return item;
}

// The last argument has no effect: a typed row is registered whatever is passed.
STPropertyItem* PropertyEditorUtil::AddFixedSubPropertyItem(STPropertyItem* parent, QWidget* widget,
                                                            bool /*ignored*/)
{
    auto* item = new STPropertyItem(parent->SubParent());
    item->AddWidget(widget);
    parent->AddSubWidget(item);
    item->MakeFixed();
    Register(widget, true);
    return item;
}

void PropertyEditorUtil::AddToLayout(STPropertyItem* item, QBoxLayout* layout)
{
    auto* wrap = new QVBoxLayout;
    wrap->setSpacing(0);
    wrap->setContentsMargins(0, 0, 0, 0);
    wrap->addWidget(item);
    layout->addLayout(wrap);
}

// The spacer expands vertically from height 0 and takes the spare room, which keeps the rows at
// the top. Call it last, as rows added to the same layout later land below it.
void PropertyEditorUtil::AddSpacer(QBoxLayout* layout)
{
    spacerLayout = new QVBoxLayout;
    spacerLayout->setObjectName(QStringLiteral("SpacerLayout"));
    spacerLayout->setSpacing(0);
    spacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    spacerLayout->addItem(spacer);
    layout->addLayout(spacerLayout);
}

// The pointers in elements can outlast what they point to; the ids let PageElements() return just
// the elements still alive.
void PropertyEditorUtil::KeepPageElements(const std::vector<Element*>& given)
{
    elements = given;
    pageIds = ElementIds::Of(given);
    ++pageElementCalls;
}

// A null result does not prove the list empty: a list whose first entry is null shows the page and
// returns null as well.
Element* PropertyEditorUtil::KeepShownElements(QWidget* page, const std::vector<Element*>& given)
{
    KeepPageElements(given);
    page->setVisible(!elements.empty());
    if (elements.empty()) return nullptr;
    RemoveDuplicateElements(elements);
    return elements.front();
}

void PropertyEditorUtil::SetElements(const std::vector<Element*>& given)
{
    KeepPageElements(given);
    if (elements.empty()) return;
    RemoveDuplicateElements(elements);
    for (STSubPropertyItemT* row : registered) row->SetElements(elements);
}

// Compacts in place: kept never passes the read position, so no unread entry is overwritten. {A,
// B, A, C} becomes {A, B, C} with kept at 3. A null counts as an element, so one null may remain.
void PropertyEditorUtil::RemoveDuplicateElements(std::vector<Element*>& list)
{
    std::unordered_set<Element*> seen;
    seen.reserve(list.size());
    size_t kept = 0;
    for (Element* element : list)
        if (seen.insert(element).second) list[kept++] = element;
    list.resize(kept);
}

// Elements that are no Shape2D add nothing. The sum is rounded once, at the end: two lengths of
// 1.004 in the display unit give 2.01, where rounding each first would give 2.00.
QString PropertyEditorUtil::GetSelectedLinesLengthText(const std::vector<Element*>& elements)
{
    float total = 0.0f;
    for (Element* element : elements)
        if (auto* shape = dynamic_cast<Shape2D*>(element)) total += shape->GetSelectedLinesLength();
    return QString::number(double(gLibrary.ToDisplayUnit(total)), 'f', 2) + gLibrary.GetUnitName();
}

} // namespace Sartorine
