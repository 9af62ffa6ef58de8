/*
 * Lays out the name, the sewing style selector and three switches for decorative lines.
 * SetElements passes the kept selection to the registered rows and the selector, then looks at the
 * shapes the lines belong to and decides whether Flip can be used.
 */
#include "app/properties/DecorStitchWidget.h"

#include "app/properties/STCheckbox.h"
#include "app/properties/STEditorT.h"
#include "app/properties/SewingStylePropertySelectorWidget.h"
#include "app/widgets/STPropertyItem.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/shapes/Shape2D.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

namespace Sartorine {

DecorStitchWidget::DecorStitchWidget(QWidget* parent) : QWidget(parent)
{
    SetupPageUi(this, tr("DecorStitchWidget"), true);
    if (!layout()) new QGridLayout(this);
    setWindowFlags(Qt::FramelessWindowHint);
    nameRow = new STEditorT<Element, QString>(&Element::SetName, &Element::GetName, tr("Name"), this);
    AddPropertyItem(nameRow, baseLayout, true);
    sewingStyleSelector = new SewingStylePropertySelectorWidget(this);
    auto* selectorItem = new STPropertyItem;
    selectorItem->AddWidget(sewingStyleSelector);
    AddToLayout(selectorItem, baseLayout);
    extendStart = new STCheckboxT<ThickParametricLine, bool>(
        &ThickParametricLine::SetExtendStart, &ThickParametricLine::GetExtendStart, tr("Extend Start"), this, 5);
    AddPropertyItem(extendStart, baseLayout, true);
    extendEnd = new STCheckboxT<ThickParametricLine, bool>(
        &ThickParametricLine::SetExtendEnd, &ThickParametricLine::GetExtendEnd, tr("Extend End"), this, 5);
    AddPropertyItem(extendEnd, baseLayout, true);
    flip = new STCheckboxT<ThickParametricLine, bool>(&ThickParametricLine::SetFlip, &ThickParametricLine::GetFlip,
                                                      tr("Flip"), this, 5);
    AddPropertyItem(flip, baseLayout, true);
    AddSpacer(baseLayout);
}

DecorStitchWidget::~DecorStitchWidget() = default;

// The rows are filled first and Flip is judged afterwards. If the selection holds no
// ThickParametricLine, Flip keeps the state it had.
void DecorStitchWidget::SetElements(const std::vector<Element*>& list)
{
    if (!KeepShownElements(this, list)) return;
    for (STSubPropertyItemT* row : registered) row->SetElements(elements);
    if (sewingStyleSelector) sewingStyleSelector->SetElements(elements);

    // Flipping has a side to go to only on an inner shape or line.
    for (Element* element : elements) {
        auto* line = dynamic_cast<ThickParametricLine*>(element);
        if (!line) continue;
        Shape2D* shape = line->OwnerShape;
        // A line without an owner shape counts as not inner, and so does one on a pattern outline
        // or on a hole.
        const bool inner = shape && !dynamic_cast<Pattern*>(shape) && !shape->IsHole;
        // Flip stays in its place on the page; only its box is disabled and its label darkened.
        flip->checkBox->setEnabled(inner);
        flip->label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(inner ? "#F5F5F9" : "#464647")));
        // One inner line is enough. For an outline line, an inner line and another outline line,
        // Flip is disabled, then enabled, and the loop stops before the third could disable it
        // again.
        if (inner) break;
    }
}

} // namespace Sartorine
