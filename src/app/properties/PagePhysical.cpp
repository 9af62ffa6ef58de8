/*
 * One table of twelve getter and setter pairs drives the page: the constructor turns each entry
 * into a slider row below a preset row. A slider writes through its own pair, after an acceptance
 * test on the value. A preset choice instead writes the selected fabrics itself, records their
 * earlier state and then calls back into the page's SetElements, so that the sliders show the
 * values the preset brought.
 */
#include "app/properties/PagePhysical.h"

#include "app/widgets/STPropertyItem.h"

#include <QLayout>

namespace Sartorine {

namespace {
// One slider row as data. The label is both the visible text and the object name by which
// SliderRow finds the row, so labels must stay unique.
struct PhysicalRow {
    const char* label;
    const char* unit;
    float (Fabric::*getter)() const;
    void (Fabric::*setter)(float);
    int scale;
    int decimals;
};

// Scale runs from 0 to 11 with the row's position and is handed to the slider's constructor, so a
// row inserted in the middle must not shift the numbers of the others. Decimals is the shown
// precision: 0 for stiffness, 2 for ratios, 6 for damping and density.
const PhysicalRow kPhysicalRows[] = {
    {"Stretch-Weft", "Stiffness (g/s2)", &Fabric::GetStretchWeft, &Fabric::SetStretchWeft, 0, 0},
    {"Stretch-Warp", "Stiffness (g/s2)", &Fabric::GetStretchWarp, &Fabric::SetStretchWarp, 1, 0},
    {"Shear", "Stiffness (g/s2)", &Fabric::GetShear, &Fabric::SetShear, 2, 0},
    {"Bending-Weft", "", &Fabric::GetBendingWeft, &Fabric::SetBendingWeft, 3, 0},
    {"Bending-Warp", "", &Fabric::GetBendingWarp, &Fabric::SetBendingWarp, 4, 0},
    {"Buckling Ratio-Weft", "Length Ratio [0~1]", &Fabric::GetBucklingRatioWeft, &Fabric::SetBucklingRatioWeft, 5, 2},
    {"Buckling Ratio-Warp", "Length Ratio [0~1]", &Fabric::GetBucklingRatioWarp, &Fabric::SetBucklingRatioWarp, 6, 2},
    {"Buckling Stiffness-Weft", "[0~1]", &Fabric::GetBucklingStiffnessWeft, &Fabric::SetBucklingStiffnessWeft, 7, 2},
    {"Buckling Stiffness-Warp", "[0~1]", &Fabric::GetBucklingStiffnessWarp, &Fabric::SetBucklingStiffnessWarp, 8, 2},
    {"Internal Damping", "", &Fabric::GetInternalDamping, &Fabric::SetInternalDamping, 9, 6},
    {"Density", "(g/mm2)", &Fabric::GetDensity, &Fabric::SetDensity, 10, 6},
    {"Friction Coefficient", "[0~1]", &Fabric::GetFriction, &Fabric::SetFriction, 11, 2},
};

// The solver divides by the mass: a density must be above 0; stiffness,
// damping, ratios and friction may be 0 but never below.
bool PositiveDensity(float value) { return value > 0.0f; }
bool NotNegative(float value) { return value >= 0.0f; }
} // namespace

PhysicalPresetComboBox::PhysicalPresetComboBox(const QString& text, QWidget* parent)
    : STComboBoxT<Fabric, int>(&Fabric::SetPhysicalPreset, &Fabric::GetPhysicalPresetIndex,
                               &Fabric::GetPhysicalPresetNames, text, parent)
{
}

// Replaces the base row's handling, since a preset changes the whole physical property and not one
// int. The row stays disconnected until the end, because the page refill below sets this same
// combo box again.
void PhysicalPresetComboBox::OnCurrentIndexChanged(int index)
{
    // A combo box reports -1 when it has no current entry; nothing is written then.
    if (index < 0) return;
    SetConnected(false);
    Q_EMIT STCurrentIndexChanged(comboBox->currentIndex());
    std::vector<Fabric*> targets = CollectTargets<Fabric>();
    std::vector<PatternPhysicalProperty> before;
    before.reserve(targets.size());
    // The old values are all read before the first write, so a fabric listed twice still has its
    // true earlier state in both places.
    for (Fabric* fabric : targets) before.push_back(fabric->GetPhysicalProperty());
    for (Fabric* fabric : targets) fabric->SetPhysicalPreset(index);
    if (recordUndo && !targets.empty())
        PushRecord<Fabric, PatternPhysicalProperty>(targets, std::move(before), &Fabric::GetPhysicalProperty,
                                                    &Fabric::SetPhysicalProperty, updateLevel);
    RedrawViews();
    if (pageLink) {
        // The page refills this row too: hand it a copy.
        const std::vector<Element*> list = LiveElementList();
        pageLink->SetElements(list);
    }
    SetConnected(true);
}

PagePhysical::PagePhysical(QWidget* parent) : QWidget(parent)
{
    SetupPageUi(this, QStringLiteral("PhysicalProperty"), false);
    if (!layout()) new QGridLayout(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QWidget {background: %1;}QWidget QComboBox {background: %2; border: 1px "
                                 "solid;border-left-color: %3; border-top-color: %3; border-right-color: %4; "
                                 "border-bottom-color: %4;}")
                      .arg(QStringLiteral("#2C2C2E"), QStringLiteral("#1D1D1F"), QStringLiteral("#000000"),
                           QStringLiteral("#1E1E1F")));
    // The preset row gets the page as its link, which is what makes OnCurrentIndexChanged refill
    // the sliders after a choice.
    presetRow = new PhysicalPresetComboBox(QStringLiteral("Preset"), this);
    presetRow->setObjectName(QStringLiteral("Preset"));
    AddPropertyItem(presetRow, BaseLayout(), true);
    presetRow->SetPageLink(this);
    STPropertyItem* detail = AddGroup(QStringLiteral("Detail"));
    for (const PhysicalRow& row : kPhysicalRows) {
        auto* slider = new STDoubleSpinSliderT<Fabric, float>(row.getter, row.setter, QLatin1String(row.label),
                                                              QLatin1String(row.unit), this, row.scale);
        slider->setObjectName(QLatin1String(row.label));
        slider->recordUndo = true;
        slider->updateLevel = 0;
        slider->SetDecimals(row.decimals);
        // Density is recognised by its setter, not its label: it refuses 0, while the other eleven
        // rows accept 0 and refuse only negative values.
        slider->SetAcceptance(row.setter == &Fabric::SetDensity ? PositiveDensity : NotNegative);
        AddSubPropertyItem(detail, slider, true);
        sliderRows.push_back(slider);
    }
    detail->ShowSubItem(true);
}

void PagePhysical::SetElements(const std::vector<Element*>& list)
{
    // An empty selection hides the page. With a first element that is null or neither pattern nor
    // fabric, the page is shown but its rows keep their earlier contents, as the list is not
    // passed on. Only the first element is checked.
    if (list.empty()) {
        hide();
        return;
    }
    show();
    Element* first = list.front();
    if (!first || (first->kind != KindPattern && first->kind != KindFabric)) return;
    PropertyEditorUtil::SetElements(list);
}

STDoubleSpinSliderT<Fabric, float>* PagePhysical::SliderRow(const QString& label) const
{
    for (STDoubleSpinSliderT<Fabric, float>* row : sliderRows)
        if (row->objectName() == label) return row;
    return nullptr;
}

} // namespace Sartorine
