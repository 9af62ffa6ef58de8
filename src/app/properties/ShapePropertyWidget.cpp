/*
 * Builds the rows for 2D shapes once, in the constructor, and refills them whenever a selection
 * arrives. SetElements keeps the new list, passes it to the registered rows, and then updates the
 * parts it handles itself: the fold group's visibility, the length label and the total length
 * text. The line and fold sliders and the elastic box get a collector from ShapeRowValues to tell
 * mixed values. A finished length or ratio edit returns through OnEditingFinished to SetElements.
 */
#include "app/properties/ShapePropertyWidget.h"

#include "app/properties/STCheckbox.h"
#include "app/properties/STDoubleSpinbox.h"
#include "app/properties/STEditorT.h"
#include "app/properties/STSpinSlider.h"
#include "app/properties/ShapeRowValues.h"
#include "app/widgets/STEditor.h"
#include "app/widgets/STPropertyItem.h"
#include "document/Library.h"
#include "pattern/shapes/Shape2D.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLineEdit>

#include <limits>

namespace Sartorine {

namespace {

QString ShapePageText(const char* text)
{
    return QCoreApplication::translate("ShapePropertyWidget", text);
}

// Puts the display unit in the label, so a unit named "cm" gives "Length (cm)". The text is fixed
// at the moment of the call, which is why SetElements asks for it again.
QString ShapePageLengthLabel()
{
    return ShapePageText("Length") + QStringLiteral(" (") + gLibrary.GetUnitName() +
           QStringLiteral(")");
}

} // namespace

ShapePropertyWidget::ShapePropertyWidget(QWidget* parent) : QWidget(parent) { SetupPage(); }

void ShapePropertyWidget::SetupPage()
{
    SetupPageUi(this, ShapePageText("ShapePropertyWidget"), true);
    // A widget takes only one layout, so the grid is added only if SetupPageUi left none.
    if (!layout()) new QGridLayout(this);
    setWindowFlags(Qt::FramelessWindowHint);

    name = new STEditorT<Element, QString>(&Element::SetName, &Element::GetName,
                                           ShapePageText("Name"), this);
    AddPropertyItem(name, baseLayout, true);

    // The total is read-only and is wrapped in a plain item instead of going through
    // AddPropertyItem, so SetElements writes its text directly.
    lineLength = new STEditor(ShapePageText("Line Length"), this);
    lineLength->setObjectName(QStringLiteral("Line Length"));
    lineLength->SetReadOnly(true);
    auto* lengthItem = new STPropertyItem;
    lengthItem->AddWidget(lineLength);
    AddToLayout(lengthItem, baseLayout);

    // The VT rows take the getter first, then the setter and the setter for several values. The T
    // rows, such as the name and fold rows, take the setter before the getter.
    elastic = new STCheckboxVT<Shape2D, bool>(
        &Shape2D::GetSelectedLineElastic, &Shape2D::SetSelectedLineElastic,
        &Shape2D::SetSelectedLineElasticValues, ShapePageText("Elastic"), this);
    elastic->valueCollector = &ShapeRowValues::LineElastic;
    elasticRow = AddPropertyItem(elastic, baseLayout, true);
    strength = new STSpinSliderVT<Shape2D, int>(
        &Shape2D::GetSelectedLineStrength, &Shape2D::SetSelectedLineStrength,
        &Shape2D::SetSelectedLineStrengthValues, ShapePageText("Strength"), this);
    strength->setObjectName(QStringLiteral("Strength"));
    strength->SetRange(1, 100);
    // This collector divides the stored strength by 1000000 and drops the fraction: 45500000
    // counts as 45, so two lines stored as 45000000 and 45500000 do not make the row mixed.
    strength->valueCollector = &ShapeRowValues::LineStrength;
    AddSubPropertyItem(elasticRow, strength, true);
    ratio = new STSpinSliderVT<Shape2D, int>(
        &Shape2D::GetSelectedLineRatio, &Shape2D::SetSelectedLineRatio,
        &Shape2D::SetSelectedLineRatioValues, ShapePageText("Ratio"), this);
    ratio->setObjectName(QStringLiteral("Ratio"));
    ratio->SetRange(0, 200);
    ratio->valueCollector = &ShapeRowValues::LineRatio;
    ratio->lineRatio = true;
    AddSubPropertyItem(elasticRow, ratio, true);
    length = new STDoubleSpinboxVT<Shape2D, float>(
        &Shape2D::GetSelectedLineLength, &Shape2D::SetSelectedLineLength,
        &Shape2D::SetSelectedLineLengthValues, ShapePageLengthLabel(), this);
    length->setObjectName(QStringLiteral("Length"));
    // Setting the range can move the box's value and emit its change signal; the row is
    // disconnected meanwhile so that this is not taken for an edit.
    length->SetConnected(false);
    length->doubleSpinBox->setRange(0.0, double(std::numeric_limits<float>::max()));
    length->SetConnected(true);
    AddSubPropertyItem(elasticRow, length, true);

    foldGroup = AddGroup(ShapePageText("Fold"));
    foldStrength =
        new STSpinSliderT<Shape2D, int>(&Shape2D::SetFoldStrengthUi, &Shape2D::GetFoldStrengthUi,
                                        ShapePageText("Fold Strength"), this);
    foldStrength->setObjectName(QStringLiteral("Fold Strength"));
    foldStrength->SetRange(0, 100);
    foldStrength->valueCollector = &ShapeRowValues::FoldStrength;
    AddSubPropertyItem(foldGroup, foldStrength, true);
    foldAngle = new STSpinSliderT<Shape2D, int>(&Shape2D::SetFoldAngleUi, &Shape2D::GetFoldAngleUi,
                                                ShapePageText("Fold Angle"), this);
    foldAngle->setObjectName(QStringLiteral("Fold Angle"));
    foldAngle->SetRange(0, 360);
    foldAngle->valueCollector = &ShapeRowValues::FoldAngle;
    AddSubPropertyItem(foldGroup, foldAngle, true);
    foldRendering =
        new STCheckboxT<Shape2D, bool>(&Shape2D::SetFoldRenderingAnyKind, &Shape2D::GetFoldRendering,
                                       ShapePageText("Fold Rendering"), this);
    AddSubPropertyItem(foldGroup, foldRendering, true);
    foldGroup->ShowSubItem(true);
    AddSpacer(baseLayout);

    // The two rows report through different signals, length by stEditingFinished and ratio by
    // editingFinished, but both end in the same refill.
    connect(length, &STPropertyWidget::stEditingFinished, this,
            &ShapePropertyWidget::OnEditingFinished);
    connect(ratio, &STPropertyWidget::editingFinished, this,
            &ShapePropertyWidget::OnEditingFinished);
}

void ShapePropertyWidget::SetElements(const std::vector<Element*>& list)
{
    Element* first = KeepShownElements(this, list);
    if (elements.empty()) return;
    for (STSubPropertyItemT* row : registered) row->SetElements(elements);
    bool anyInnerShape = false;
    // One inner shape anywhere in the list is enough to show the fold group, and null entries are
    // skipped. The fold collectors are stricter: they look at the first element, so a pattern
    // followed by an inner shape shows the group without mixed values.
    for (Element* element : elements)
        anyInnerShape = anyInnerShape || (element && element->kind == KindShape2D);
    foldGroup->setVisible(anyInnerShape);
    // The display unit may have changed since the last fill.
    length->label->setText(ShapePageLengthLabel());
    // A list whose first entry is null leaves the text as it was.
    if (first) lineLength->SetTextSilently(GetSelectedLinesLengthText(elements));
}

void ShapePropertyWidget::OnEditingFinished()
{
    // Works on a copy, because SetElements replaces the page's own list while it reads the one
    // passed in.
    const std::vector<Element*> kept = PageElements();
    SetElements(kept);
}

} // namespace Sartorine
