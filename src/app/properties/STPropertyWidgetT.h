// STPropertyWidgetT<C,T>: a typed property row bound to a getter and a setter
// of the model class C. Holds the accessors, the record-undo and kind flags,
// the update level handed to its undo records, and an optional value
// collector by which a page decides mixed values its own way. A right-button
// release offers "Select All With Same Property". The row kinds derive from
// it and add their control. GUI thread only.
#pragma once

#include "app/properties/STPropertyWidget.h"
#include "core/SelectionSnapshot.h"
#include "pattern/shapes/Shape2D.h"
#include "undo/UnReSelection.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <functional>
#include <set>
#include <vector>

namespace Sartorine {

template <class C, class T> class STPropertyWidgetT : public STPropertyWidget, public STSubPropertyItemT {
public:
    using Getter = T (C::*)() const;
    using Setter = void (C::*)(T);
    using SubGetter = std::vector<T> (C::*)();
    using SubSetter = void (C::*)(std::vector<T>);
    using ValueCollector =
        std::function<void(STPropertyWidgetT* widget, std::set<T>& values, const std::vector<Element*>& elements)>;

    STPropertyWidgetT(Getter getter_, Setter setter_, QWidget* parent)
        : STPropertyWidget(parent), getter(getter_), setter(setter_)
    {
    }

    // The value the control shows.
    virtual T GetValue() const { return T(); }

    // Mixed by the page's collector when it has one, else by the getter.
    bool IsMixed() const
    {
        if (!valueCollector) return getter && HasMixedValues<C, T>(getter);
        std::set<T> values;
        valueCollector(const_cast<STPropertyWidgetT*>(this), values, elements);
        return values.size() > 1;
    }
    // The first object's value; false when the list holds no object of C.
    bool FirstValue(T& value) const
    {
        for (size_t i = 0; i < elements.size(); ++i)
            if (C* object = Object<C>(i)) {
                value = (object->*getter)();
                return true;
            }
        return false;
    }
    // Whether any object of C differs from the value (two objects at least
    // in the list): Enter on a mixed value then writes it on all.
    bool AnyDiffers(const T& value) const
    {
        if (elements.size() < 2) return false;
        for (size_t i = 0; i < elements.size(); ++i)
            if (C* object = Object<C>(i))
                if (!((object->*getter)() == value)) return true;
        return false;
    }

    void Apply(T value, bool record) { ApplyValue<C, T>(getter, setter, value, record, updateLevel); }
    void PressSlider() { SaveSliderValues<C, T>(getter); }
    void ReleaseSlider(T value)
    {
        ApplySliderRelease<C, T>(getter, setter, value, recordUndo, updateLevel);
    }

    // Selects every live object of C whose value is the shown one; one
    // selection step when that changed the selection.
    void SelectAllWithSameProperty()
    {
        std::vector<SelectionSnapshot> before;
        CollectSelectedElements(before);
        gLibrary.DeselectAll();
        const T shown = GetValue();
        for (auto& entry : ElementIdMap())
            if (C* object = dynamic_cast<C*>(entry.second))
                if ((object->*getter)() == shown) SelectFound(*entry.second);
        std::vector<SelectionSnapshot> after;
        CollectSelectedElements(after);
        if (!IsSameSelection(before, after))
            if (PatternEditor* editor = gLibrary.GetPatternEditor())
                editor->AddUndo(new UnReSelection(editor, before, after));
        RedrawViews();
    }

    // A shape found is selected whole, as the 2D window draws a selection
    // and Delete takes it; anything else by its flag.
    static void SelectFound(Element& element)
    {
        if (auto* shape = dynamic_cast<Shape2D*>(&element))
            shape->SelectWhole();
        else
            element.Select();
    }

    Getter getter = nullptr;
    SubGetter subGetter = nullptr;
    Setter setter = nullptr;
    SubSetter subSetter = nullptr;
    ValueCollector valueCollector;
    bool recordUndo = false;
    bool kindFlag = false;
    int updateLevel = 0;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QWidget::mouseReleaseEvent(event);
        if (subGetter) return;
        event->accept();
        if (event->button() != Qt::RightButton) return;
        if (PresentMenu(this, QCoreApplication::translate("STPropertyWidgetT", "Select All With Same Property"),
                        event->globalPos()))
            SelectAllWithSameProperty();
    }
};

} // namespace Sartorine
