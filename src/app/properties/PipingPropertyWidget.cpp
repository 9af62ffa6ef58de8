/*
 * Builds the piping page as one flat column of rows and fills it from the selection. Registered
 * rows write to the pipings themselves, whereas the fabric selector works on the strip patterns
 * the pipings own, so SetElements collects those and passes them on separately. The line length is
 * display only and comes from the first piping.
 */
#include "app/properties/PipingPropertyWidget.h"

#include "app/properties/FabricSelectorWidget.h"
#include "app/properties/STCheckbox.h"
#include "app/properties/STDoubleSpinbox.h"
#include "app/properties/STEditorT.h"
#include "app/properties/STSpinSlider.h"
#include "app/widgets/STEditor.h"
#include "app/widgets/STPropertyItem.h"
#include "document/Library.h"
#include "pattern/pieces/PipingPattern.h"
#include "sewing/Piping.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace Sartorine {

namespace {

QString PipingPageText(const char* text) { return QCoreApplication::translate("PipingPropertyWidget", text); }

// Both lengths start at 1.0 and show one decimal; only the upper bound differs, 15.0 for the width
// and 5.0 for the particle distance. The row is disconnected around each change, so a clamped or
// rounded value is not taken for an edit.
STDoubleSpinboxT<Piping, float>* PipingLengthRow(void (Piping::*setter)(float), float (Piping::*getter)() const,
                                                 const char* label, double maximum, QWidget* parent)
{
    auto* row = new STDoubleSpinboxT<Piping, float>(setter, getter, false, PipingPageText(label), parent);
    row->setObjectName(QLatin1String(label));
    row->updateLevel = 7;
    row->SetConnected(false);
    row->doubleSpinBox->setRange(1.0, maximum);
    row->SetConnected(true);
    row->SetConnected(false);
    row->doubleSpinBox->setDecimals(1);
    row->SetConnected(true);
    return row;
}

} // namespace

PipingPropertyWidget::PipingPropertyWidget(QWidget* parent) : QWidget(parent)
{
    SetupPageUi(this, PipingPageText("PipingPropertyWidget"), true);
    setWindowFlags(Qt::FramelessWindowHint);
    name = new STEditorT<Element, QString>(&Element::SetName, &Element::GetName, PipingPageText("Name"), this);
    AddPropertyItem(name, baseLayout, true);
    lineLength = new STEditor(PipingPageText("Line Length"), this);
    lineLength->setObjectName(QStringLiteral("Line Length"));
    lineLength->SetReadOnly(true);
    lineLength->lineEdit->setStyleSheet(QStringLiteral("color: %1;").arg(QStringLiteral("#FFC44C")));
    // Wrapped in an item by hand and not registered, so the loop in SetElements does not reach it;
    // the fabric selector below is placed the same way.
    auto* lengthRow = new STPropertyItem;
    lengthRow->AddWidget(lineLength);
    AddToLayout(lengthRow, baseLayout);
    width = PipingLengthRow(&Piping::SetWidth, &Piping::GetWidth, "Width (mm)", 15.0, this);
    AddPropertyItem(width, baseLayout, true);
    particleDistance =
        PipingLengthRow(&Piping::SetParticleDistance, &Piping::GetParticleDistance, "Particle Distance (mm)", 5.0, this);
    AddPropertyItem(particleDistance, baseLayout, true);
    hide = new STCheckboxT<Piping, bool>(&Piping::SetHidden, &Piping::IsHidden, PipingPageText("Hide"), this);
    AddPropertyItem(hide, baseLayout, true);
    fabricSelector = new FabricSelectorWidget(this);
    auto* fabricRow = new STPropertyItem;
    fabricRow->AddWidget(fabricSelector);
    AddToLayout(fabricRow, baseLayout);
    opacity = new STSpinSliderT<Piping, int>(&Piping::SetOpacity, &Piping::GetOpacity, PipingPageText("Opacity"), this);
    opacity->setObjectName(QStringLiteral("Opacity"));
    opacity->SetRange(0, 100);
    AddPropertyItem(opacity, baseLayout, true);
    AddSpacer(baseLayout);
}

void PipingPropertyWidget::SetElements(const std::vector<Element*>& list)
{
    Element* first = KeepShownElements(this, list);
    if (!first) return;
    for (STSubPropertyItemT* row : registered) row->SetElements(elements);
    // When the list is led by something other than a piping, the length text and the fabric
    // selector keep what they showed.
    auto* piping = dynamic_cast<Piping*>(first);
    if (!piping) return;
    // Only the first piping's length is shown, not a sum over the selection. It is converted
    // before rounding, and the unit follows without a space: a converted 123.456 with the unit
    // "mm" reads "123.46mm".
    lineLength->SetTextSilently(QString::number(double(gLibrary.ToDisplayUnit(piping->GetTotalLength())), 'f', 2) +
                                gLibrary.GetUnitName());
    // The strips of the pipings; anything else in the list is passed over.
    std::vector<Element*> strips;
    // A piping without a strip is skipped, so the selector gets no null entries; if none has a
    // strip, it gets an empty list.
    for (Element* element : elements)
        if (auto* p = dynamic_cast<Piping*>(element))
            if (p->pattern) strips.push_back(p->pattern);
    fabricSelector->SetElements(strips);
}

} // namespace Sartorine
