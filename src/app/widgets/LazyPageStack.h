// LazyPageStack: the pages of a stacked layout, each built when it is first
// wanted. Until then a bare stand-in holds its place, so the count, the
// indices and the page shown are those of the whole stack; the built page
// takes the stand-in's place, hidden unless the stand-in was shown. GUI
// thread only.
#pragma once

#include <QString>

#include <functional>
#include <vector>

class QStackedLayout;
class QWidget;

namespace Sartorine {

class LazyPageStack {
public:
    // Makes a page as a child of the stack's widget.
    using Build = std::function<QWidget*()>;

    explicit LazyPageStack(QStackedLayout* stack);

    // The build of a page made as Page(parent).
    template <class Page> static Build Of(QWidget* parent)
    {
        return [parent]() -> QWidget* { return new Page(parent); };
    }

    // Appends a page that is already built (it keeps its own style).
    void AddBuilt(QWidget* page);
    // Appends a stand-in for the page `build` makes; the page gets `style`
    // once built, before anything shows it, or, `beforeRows`, as it joins
    // the stack's widget: its rows then are styled once, not twice. Only for
    // a page whose rows measure nothing styled while it is built (the
    // pattern page's rows take their heights then).
    void Add(Build build, const QString& style, bool beforeRows = false);

    // The page at the index, built now if it is not yet; null out of range.
    QWidget* Page(int index);
    // The page at the index if built, else null: asks for nothing.
    QWidget* BuiltPage(int index) const;

private:
    struct Slot {
        Build build;
        QString style;
        bool beforeRows = false;
    };

    QStackedLayout* stack;
    // Empty builds for the pages already built.
    std::vector<Slot> slots;
};

} // namespace Sartorine
