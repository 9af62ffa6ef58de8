// The stitch page's rows: a choice and a typed value over the stitches. Each
// edit runs inside one page edit: the page takes the stitches before it, the
// row writes its own value (no step of its own), the page's slot writes what
// follows from it, and the page records the whole stitches as one step. A
// choice list can be rebound (SPI or pick interval, plain or silk sizes).
// GUI thread only.
#pragma once

#include "app/properties/STComboBox.h"
#include "app/properties/STDoubleSpinbox.h"
#include "app/properties/StitchPropertyWidget.h"

namespace Sartorine {

class StitchChoiceRow : public STComboBoxT<StitchProperty, int> {
public:
    using Base = STComboBoxT<StitchProperty, int>;

    StitchChoiceRow(StitchPropertyWidget* page_, Setter setter, Getter getter, ClassItemList items,
                    const QString& text, QWidget* parent)
        : Base(setter, getter, items, text, parent), page(page_)
    {
        // The page records the choice with all that follows from it.
        this->recordUndo = false;
    }

    // Another list over other accessors; the row forgets its elements.
    void Rebind(Getter newGetter, Setter newSetter, ClassItemList items)
    {
        this->getter = newGetter;
        this->setter = newSetter;
        this->classItemList = items;
        this->KeepElements({});
    }
    ClassItemList Items() const { return this->classItemList; }

    void OnCurrentIndexChanged(int index) override
    {
        if (index < 0) return;
        this->SetConnected(false);
        page->BeginStitchEdit();
        Q_EMIT this->STCurrentIndexChanged(this->comboBox->currentIndex());
        if (this->setter) this->Apply(index, false);
        page->EndStitchEdit();
        this->SetConnected(true);
    }

private:
    StitchPropertyWidget* page = nullptr;
};

class StitchValueRow : public STDoubleSpinboxT<StitchProperty, float> {
public:
    using Base = STDoubleSpinboxT<StitchProperty, float>;
    using Follow = void (StitchPropertyWidget::*)();

    StitchValueRow(StitchPropertyWidget* page_, Setter setter, Getter getter, Follow follow_, const QString& text,
                   QWidget* parent)
        : Base(setter, getter, true, text, parent), page(page_), follow(follow_)
    {
        this->recordUndo = false;
        this->updateLevel = 5;
    }

    // Return and a click elsewhere alike: one step with what follows.
    void OnEditingFinished() override { Write(float(this->doubleSpinBox->value())); }

protected:
    void ApplyIfChangedFromSpin() override
    {
        if (this->ElementList().size() < 2 || !this->HasMixedValues(this->getter)) return;
        Write(float(this->doubleSpinBox->value()));
    }

private:
    void Write(float value)
    {
        this->SetConnected(false);
        page->BeginStitchEdit();
        this->Apply(value, false);
        if (follow) (page->*follow)();
        page->EndStitchEdit();
        this->SetConnected(true);
        Q_EMIT this->stEditingFinished();
    }

    StitchPropertyWidget* page = nullptr;
    Follow follow = nullptr;
};

} // namespace Sartorine
