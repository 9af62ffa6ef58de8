#include "app/widgets/LazyPageStack.h"

#include <QStackedLayout>
#include <QWidget>

namespace Sartorine {

LazyPageStack::LazyPageStack(QStackedLayout* stack_) : stack(stack_) {}

void LazyPageStack::AddBuilt(QWidget* page)
{
    page->hide();
    stack->addWidget(page);
    slots.push_back(Slot());
}

void LazyPageStack::Add(Build build, const QString& style)
{
    auto* standIn = new QWidget(stack->parentWidget());
    standIn->hide();
    stack->addWidget(standIn);
    slots.push_back(Slot{std::move(build), style});
}

QWidget* LazyPageStack::Page(int index)
{
    if (index < 0 || index >= int(slots.size())) return nullptr;
    if (!slots[size_t(index)].build) return stack->widget(index);
    // Cleared first: a build that asks for its own page starts no second one.
    Slot slot = std::move(slots[size_t(index)]);
    slots[size_t(index)] = Slot();
    QWidget* page = slot.build();
    // Hidden before it joins the stack: shown only where its stand-in was.
    page->hide();
    if (!slot.style.isEmpty()) {
        // Its rows polished as they were built, under the panel's sheet; its
        // own sheet restyles them only on a page that is polished itself.
        page->ensurePolished();
        page->setStyleSheet(slot.style);
    }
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
