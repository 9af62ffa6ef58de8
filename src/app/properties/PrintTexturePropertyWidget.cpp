/*
 * Builds and fills the property page for prints. InitPage makes the rows once and sorts them into
 * two lists: rows that work on the prints themselves and rows that work on the fabrics behind
 * them. SetElements hands the selection to the first list and the fabrics it derives from that
 * selection to the second. OnResetMaterial puts front materials back to a default-built Material,
 * records that as one undo step and calls SetElements again to refresh the rows. pageList, the
 * page's own selection without repeats, is what the reset and OnRenderTypeChanged work through.
 */
#include "app/properties/PrintTexturePropertyWidget.h"

#include "app/properties/PageMaterial.h"
#include "app/properties/STCheckbox.h"
#include "app/properties/STComboBox.h"
#include "app/properties/STDoubleSpinbox.h"
#include "app/properties/STEditorT.h"
#include "app/widgets/STPropertyItem.h"
#include "core/SelectionSnapshot.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "graphics/Material.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PrintTexture.h"
#include "undo/UnReFaceMaterialRecords.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QToolButton>

#include <limits>

namespace Sartorine {

namespace {

// A free function has no tr() of the class, so the context is spelled out. It has to match the
// context in the translation files; otherwise translate() gives back the source text.
QString PrintPageText(const char* text)
{
    return QCoreApplication::translate("PrintTexturePropertyWidget", text);
}

// Builds a number row over one pair of Fabric accessors. The range is set while the row is
// disconnected, because QDoubleSpinBox::setRange can clamp the current value and emit a change
// that no user made.
STDoubleSpinboxT<Fabric, float>* PrintPageFabricRow(void (Fabric::*setter)(float),
                                                    float (Fabric::*getter)() const,
                                                    bool zeroAllowed, const QString& label,
                                                    const char* objectName, double minimum,
                                                    double maximum, QWidget* parent)
{
    auto* row = new STDoubleSpinboxT<Fabric, float>(setter, getter, zeroAllowed, label, parent);
    row->setObjectName(QLatin1String(objectName));
    row->SetConnected(false);
    row->doubleSpinBox->setRange(minimum, maximum);
    row->SetConnected(true);
    return row;
}

// Gives null for a null element, for an element that is no print and for a print without a fabric,
// so callers need a single test.
Fabric* PrintFabricOf(Element* element)
{
    auto* print = dynamic_cast<PrintTexture*>(element);
    return print ? print->GetFabric() : nullptr;
}

} // namespace

PrintTexturePropertyWidget::PrintTexturePropertyWidget(QWidget* parent) : QWidget(parent)
{
    InitPage();
}

PrintTexturePropertyWidget::~PrintTexturePropertyWidget() = default;

// Starts with a space so that it can be appended straight to a label, as in "Width (cm)". The unit
// is read anew at each call, which is what lets SetElements refresh the labels.
QString PrintTexturePropertyWidget::UnitText() const
{
    return QStringLiteral(" (") + gLibrary.GetUnitName() + QStringLiteral(")");
}

// SetupPageUi has to come first: it creates baseLayout, which the calls that add rows depend on.
void PrintTexturePropertyWidget::InitPage()
{
    SetupPageUi(this, PrintPageText("PrintTextureProperty"), true);
    if (!layout()) new QGridLayout(this);
    setWindowFlags(Qt::FramelessWindowHint);

    name = new STEditorT<Element, QString>(&Element::SetName, &Element::GetName,
                                           PrintPageText("Name"), this);
    AddPropertyItem(name, baseLayout, true);
    // The list a row goes into decides what it receives: printWidgets get the prints,
    // fabricWidgets their fabrics. SetElements here walks these two lists and not the registered
    // rows, so a new row has to be added to one of them.
    printWidgets.push_back(name);

    faceCombo = new STComboBoxT<PrintTexture, int>(&PrintTexture::SetFace, &PrintTexture::GetFace,
                                                   &PrintTexture::GetFaceNames,
                                                   PrintPageText("Face"), this, 5);
    faceCombo->setObjectName(QStringLiteral("Face"));
    AddPropertyItem(faceCombo, baseLayout, true);
    printWidgets.push_back(faceCombo);

    auto* materialItem = new STPropertyItem(baseLayout->parentWidget());
    materialItem->AddWidget(CreateMaterialHeader());
    AddToLayout(materialItem, baseLayout);
    // Built in its row's box: moved there built, it would be restyled whole.
    materialPage = new PageMaterial(materialItem->SubParent(), true);
    // A print's graphic is replaced, never removed, here.
    if (materialPage->textureRow && materialPage->textureRow->btDelete)
        materialPage->textureRow->btDelete->hide();
    materialItem->AddSubWidget(materialPage);
    materialItem->ShowSubItem(true);

    textureTransformGroup = AddGroup(PrintPageText("Texture Transformation"));
    angle = PrintPageFabricRow(&Fabric::SetFrontTextureAngle, &Fabric::GetFrontTextureAngle, true,
                               PrintPageText("Angle"), "Angle", -360.0, 360.0, this);
    AddSubPropertyItem(textureTransformGroup, angle, true);
    fabricWidgets.push_back(angle);
    // A plain QDoubleSpinBox stops at 99.99, which would clamp larger sizes. The limit is the
    // largest float, so whatever the box accepts fits the float setters.
    const double most = double(std::numeric_limits<float>::max());
    // The members width and height hide QWidget::width() and QWidget::height() inside this class;
    // the widget's own size needs a qualified call.
    width = PrintPageFabricRow(&Fabric::SetFrontTextureWidth, &Fabric::GetFrontTextureWidth, false,
                               PrintPageText("Width") + UnitText(), "Width", -most, most, this);
    height =
        PrintPageFabricRow(&Fabric::SetFrontTextureHeight, &Fabric::GetFrontTextureHeight, false,
                           PrintPageText("Height") + UnitText(), "Height", -most, most, this);
    for (STDoubleSpinboxT<Fabric, float>* side : {width, height}) {
        // setDecimals rounds the value in the box and can emit a change, hence the row is
        // disconnected around it.
        side->SetConnected(false);
        side->doubleSpinBox->setDecimals(2);
        side->SetConnected(true);
        AddSubPropertyItem(textureTransformGroup, side, true);
        fabricWidgets.push_back(side);
    }
    lockAspect = new STCheckboxT<Fabric, bool>(&Fabric::SetFrontTextureAspectLocked,
                                               &Fabric::IsFrontTextureAspectLocked,
                                               PrintPageText("Lock Aspectratio"), this);
    AddSubPropertyItem(textureTransformGroup, lockAspect, true);
    // With the aspect locked an edit of one side changes the other.
    width->AddLinkedItem(height);
    height->AddLinkedItem(width);
    fabricWidgets.push_back(lockAspect);
    textureTransformGroup->ShowSubItem(true);
    AddSpacer(baseLayout);
}

// The header is made without a parent; InitPage passes it to the material item at once.
QWidget* PrintTexturePropertyWidget::CreateMaterialHeader()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(PrintPageText("Material"), header);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(label->sizePolicy().hasHeightForWidth());
    label->setSizePolicy(policy);
    label->setMinimumSize(0, 25);
    label->setMaximumSize(16777215, 25);
    label->setAutoFillBackground(true);
    row->addWidget(label);
    // The expanding spacer takes the free width and so keeps the reset button at the right edge.
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    resetButton = new QToolButton(header);
    resetButton->setObjectName(QStringLiteral("btnMaterialReset"));
    resetButton->setMinimumSize(19, 19);
    resetButton->setMaximumSize(19, 19);
    resetButton->setIconSize(QSize(19, 19));
    resetButton->setStyleSheet(
        QStringLiteral("QToolButton {background-image: "
                       "url(:Vestoria/Resources/Property/property_btn_reset_none.png);} "
                       "QToolButton:hover {background-repeat: no-repeat; background-image: "
                       "url(:Vestoria/Resources/Property/property_btn_reset_over.png); "
                       "}QToolButton:pressed {background-repeat: "
                       "no-repeat; background-image: "
                       "url(:Vestoria/Resources/Property/property_btn_reset_on.png); }"));
    connect(resetButton, &QToolButton::clicked, this, &PrintTexturePropertyWidget::OnResetMaterial);
    row->addWidget(resetButton);
    return header;
}

// The list is recorded before the early returns, so an empty selection also counts as handed over.
// An empty list clears pageList and hides the page without touching the rows.
void PrintTexturePropertyWidget::SetElements(const std::vector<Element*>& list)
{
    KeepPageElements(list);
    pageList = list;
    if (pageList.empty()) {
        hide();
        return;
    }
    show();
    RemoveDuplicateElements(pageList);
    Element* first = pageList.front();
    // The first element decides: if it is null or no print, the rows keep their earlier content.
    if (!first || first->kind != KindPrintTexture) return;
    for (STSubPropertyItemT* row : printWidgets) row->SetElements(pageList);
    // Prints without a fabric are left out, so this list can be shorter than pageList; its order
    // still follows the selection.
    std::vector<Element*> fabrics;
    for (Element* element : pageList)
        if (element && element->kind == KindPrintTexture)
            if (Fabric* fabric = PrintFabricOf(element)) fabrics.push_back(fabric);
    // The display unit may have changed since the page was built.
    width->label->setText(PrintPageText("Width") + UnitText());
    height->label->setText(PrintPageText("Height") + UnitText());
    for (STSubPropertyItemT* row : fabricWidgets) row->SetElements(fabrics);
    materialPage->SetElements(pageList);
    Fabric* fabric = PrintFabricOf(first);
    Material* front = fabric ? fabric->GetMaterial(0) : nullptr;
    // The first print alone decides here. The group hides if that print has no fabric, the fabric
    // has no material 0, or that material has no texture of type 0.
    textureTransformGroup->setVisible(front && front->FindTextureByType(0));
}

// changed, faces and saved run in parallel: entry i of each describes the same reset. If prints A
// and B share a fabric and the fabric of C already equals the default, each list ends with one
// entry, made at A.
void PrintTexturePropertyWidget::OnResetMaterial()
{
    const Material reference;
    std::vector<SelectionSnapshot> before;
    CollectSelectedElements(before);
    std::vector<Fabric*> changed;
    std::vector<uint32_t> faces;
    std::vector<Material> saved;
    for (Element* element : pageList) {
        Fabric* fabric = PrintFabricOf(element);
        Material* front = fabric ? fabric->GetMaterial(0) : nullptr;
        // A fabric two prints share equals the default at its second visit.
        if (!front || reference.IsEqual(*front)) continue;
        // The copy has to be taken before CopyFrom, or undo would put back the defaults.
        saved.push_back(*front);
        front->CopyFrom(reference);
        faces.push_back(0);
        changed.push_back(fabric);
    }
    // With nothing changed there is no undo step and no refresh.
    if (changed.empty()) return;
    for (Fabric* fabric : changed) fabric->ApplyToPatterns();
    std::vector<SelectionSnapshot> after;
    CollectSelectedElements(after);
    // The record carries the real selections: undo must not clear it.
    if (PatternEditor* editor = gLibrary.GetPatternEditor())
        editor->AddUndo(new UnReResetMaterial(editor, changed, faces, saved, before, after));
    // SetElements assigns and shrinks pageList, so it is given a copy and not the member itself.
    const std::vector<Element*> shown = pageList;
    SetElements(shown);
}

void PrintTexturePropertyWidget::OnRenderTypeChanged(int face)
{
    for (Element* element : pageList)
        if (auto* print = dynamic_cast<PrintTexture*>(element)) print->SetFace(face);
}

} // namespace Sartorine
