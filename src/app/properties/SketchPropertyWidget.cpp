/*
 * Builds the sketch page's rows once, in the constructor, and afterwards hands them the selection.
 * A row is bound to getter members of Element, MatMesh or Shape2D, and for the stroke to setters
 * too, so the page keeps no values of its own. SetElements takes the new list, refreshes the
 * thickness range and then passes the elements on to the registered rows; that order matters,
 * because a spin box clamps what it is given to the range it holds.
 */
#include "app/properties/SketchPropertyWidget.h"

#include "app/properties/STComboBox.h"
#include "app/properties/STDoubleSpinbox.h"
#include "app/properties/STEditorT.h"
#include "app/widgets/STEditColorT.h"
#include "app/widgets/STPropertyItem.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "pattern/shapes/Shape2D.h"

#include <QCoreApplication>
#include <QGridLayout>

#include <cmath>

namespace Sartorine {

namespace {

QString SketchPageText(const char* text)
{
    return QCoreApplication::translate("SketchPropertyWidget", text);
}

} // namespace

SketchPropertyWidget::SketchPropertyWidget(QWidget* parent) : QWidget(parent) { SetupPage(); }

void SketchPropertyWidget::SetupPage()
{
    SetupPageUi(this, SketchPageText("SketchProperty"), true);
    if (!layout()) new QGridLayout(this);
    setWindowFlags(Qt::FramelessWindowHint);

    basicInfoGroup = AddGroup(SketchPageText("Basic Info"));
    id = new STEditorT<Element, QString>(&Element::GetIdText, SketchPageText("ID"), this);
    id->setObjectName(QStringLiteral("ID"));
    id->SetReadOnly(true);
    AddSubPropertyItem(basicInfoGroup, id, true);
    name = new STEditorT<Element, QString>(&Element::GetName, SketchPageText("Name"), this);
    name->setObjectName(QStringLiteral("Name"));
    name->SetReadOnly(true);
    AddSubPropertyItem(basicInfoGroup, name, true);
    // Editable, but without a setter nothing typed is applied.
    type = new STEditorT<MatMesh, QString>(&MatMesh::GetMeshTypeText, SketchPageText("Type"), this);
    type->setObjectName(QStringLiteral("Type"));
    AddSubPropertyItem(basicInfoGroup, type, true);
    basicInfoGroup->ShowSubItem(true);

    strokeGroup = AddGroup(SketchPageText("Stroke"));
    thickness = new STDoubleSpinboxT<Shape2D, float>(&Shape2D::SetStrokeThickness,
                                                     &Shape2D::GetStrokeThickness, true,
                                                     SketchPageText("Thickness"), this);
    thickness->setObjectName(QStringLiteral("Thickness"));
    // QDoubleSpinBox rounds its value when the decimals change and may signal that as a new value,
    // so the row is disconnected meanwhile; otherwise building the page could pass for an edit.
    thickness->SetConnected(false);
    thickness->doubleSpinBox->setDecimals(2);
    thickness->SetConnected(true);
    SetThicknessRange();
    AddSubPropertyItem(strokeGroup, thickness, true);
    color = new STEditColorT<Shape2D, QColor>(&Shape2D::SetStrokeColor, &Shape2D::GetStrokeColor,
                                              SketchPageText("Color"), ColorTypeNone, this);
    color->setObjectName(QStringLiteral("Color"));
    AddSubPropertyItem(strokeGroup, color, true);
    lineType = new STComboBoxT<Shape2D, int>(&Shape2D::SetLineType, &Shape2D::GetLineType,
                                             &Shape2D::GetLineTypeItems,
                                             SketchPageText("Line Type"), this);
    lineType->setObjectName(QStringLiteral("Line Type"));
    AddSubPropertyItem(strokeGroup, lineType, true);
    strokeGroup->ShowSubItem(true);
    AddSpacer(baseLayout);
}

void SketchPropertyWidget::SetThicknessRange()
{
    // Millimetres in one display unit. In feet, 304.8, the least 1 mm is 0.0033 and would round to
    // 0.00 at two decimals, while ceil(0.33) / 100 gives 0.01. In inches, 25.4, it gives 0.04,
    // which is 1.016 mm.
    const double factor = double(gLibrary.FromDisplayUnit(1.0f));
    // Rounded up to the two decimals shown, so that the least value the box
    // gives is never below 1 mm.
    thickness->SetConnected(false);
    thickness->doubleSpinBox->setRange(std::ceil(100.0 / factor) / 100.0, 10.0 / factor);
    thickness->SetConnected(true);
}

void SketchPropertyWidget::SetElements(const std::vector<Element*>& list)
{
    KeepShownElements(this, list);
    // Without elements the rows are not filled again and the range is left as it was.
    if (elements.empty()) return;
    // The display unit may have changed since the page was built.
    SetThicknessRange();
    for (STSubPropertyItemT* row : registered) row->SetElements(elements);
}

} // namespace Sartorine
