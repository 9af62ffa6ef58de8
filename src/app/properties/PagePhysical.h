// PagePhysical: the physical values of the selected fabrics: a preset choice
// that replaces all twelve at once, and one wide-range slider row per value
// in the group "Detail". Every edit is one undo step on every selected
// fabric, and each value reaches a running simulation through the fabric's
// setter. Built by the fabric page as the sub-page of its physical row.
// GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"
#include "app/properties/STComboBox.h"
#include "app/properties/STDoubleSpinSlider.h"
#include "pattern/pieces/Fabric.h"

#include <QWidget>

#include <vector>

namespace Sartorine {

// The preset row. Its step keeps each fabric's whole physical property and
// preset name, so undo brings back a fabric whose preset name matched none
// (a position of -1 would apply the first preset instead).
class PhysicalPresetComboBox : public STComboBoxT<Fabric, int> {
public:
    PhysicalPresetComboBox(const QString& text, QWidget* parent);
    void OnCurrentIndexChanged(int index) override;
};

class PagePhysical : public QWidget, public PropertyEditorUtil {
public:
    explicit PagePhysical(QWidget* parent);

    void SetElements(const std::vector<Element*>& elements) override;

    PhysicalPresetComboBox* PresetRow() const { return presetRow; }
    const std::vector<STDoubleSpinSliderT<Fabric, float>*>& SliderRows() const { return sliderRows; }
    // The slider row of a label ("Density"), or null.
    STDoubleSpinSliderT<Fabric, float>* SliderRow(const QString& label) const;

private:
    PhysicalPresetComboBox* presetRow = nullptr;
    std::vector<STDoubleSpinSliderT<Fabric, float>*> sliderRows;
};

} // namespace Sartorine
