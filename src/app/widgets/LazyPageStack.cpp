#include "app/widgets/LazyPageStack.h"

#include <QChildEvent>
#include <QStackedLayout>
#include <QWidget>

namespace Sartorine {

namespace {

// Gives the first widget made under the stack's widget the page's sheet the
// moment it joins it, before its rows: set on the built page, the sheet
// would restyle every row again.
class StyleOnArrival : public QObject {
public:
    StyleOnArrival(QWidget* parent_, const QString& style_) : parent(parent_), style(style_)
    {
        parent->installEventFilter(this);
    }
    ~StyleOnArrival() override { parent->removeEventFilter(this); }
    QWidget* styled = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!styled && watched == parent && event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType()) {
                styled = static_cast<QWidget*>(child);
                styled->setStyleSheet(style);
            }
        }
        return false;
    }

private:
    QWidget* parent;
    QString style;
};

} // namespace

LazyPageStack::LazyPageStack(QStackedLayout* stack_) : stack(stack_) {}

void LazyPageStack::AddBuilt(QWidget* page)
{
    page->hide();
    stack->addWidget(page);
    slots.push_back(Slot());
}

void LazyPageStack::Add(Build build, const QString& style, bool beforeRows)
{
    auto* standIn = new QWidget(stack->parentWidget());
    standIn->hide();
    stack->addWidget(standIn);
    slots.push_back(Slot{std::move(build), style, beforeRows});
}

QWidget* LazyPageStack::Page(int index)
{
    if (index < 0 || index >= int(slots.size())) return nullptr;
    if (!slots[size_t(index)].build) return stack->widget(index);
    // Cleared first: a build that asks for its own page starts no second one.
    Slot slot = std::move(slots[size_t(index)]);
    slots[size_t(index)] = Slot();
    QWidget* page = nullptr;
    if (slot.style.isEmpty() || !slot.beforeRows) {
        page = slot.build();
        if (!slot.style.isEmpty()) {
            // Its rows polished as they were built, under the panel's sheet;
            // its own sheet restyles them only on a page polished itself.
            page->ensurePolished();
            page->setStyleSheet(slot.style);
        }
    } else {
        StyleOnArrival arrival(stack->parentWidget(), slot.style);
        page = slot.build();
        // A page made elsewhere and moved in takes its sheet built.
        if (arrival.styled != page) {
            page->ensurePolished();
            page->setStyleSheet(slot.style);
        }
    }
    // Hidden before it joins the stack: shown only where its stand-in was.
    page->hide();
    QWidget* standIn = stack->widget(index);
    const bool shown = !standIn->isHidden();
    delete stack->replaceWidget(standIn, page);
    delete standIn;
    if (shown) page->show();
    return page;
}

QWidget* LazyPageStack::BuiltPage(int index) const
{
    if (index < 0 || index >= int(slots.size()) || slots[size_t(index)].build) return nullptr;
    return stack->widget(index);
}

} // namespace Sartorine
