#include "app/properties/STSubPropertyItemT.h"

#include "app/widgets/STPropertyItem.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/PuckeringProperty.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/SewingStyleStitchProperty.h"

#include <QPalette>
#include <QWidget>

namespace Sartorine {

STSubPropertyItemT::STSubPropertyItemT() : mixedColor(QStringLiteral("#D72E1D")) {}

void STSubPropertyItemT::KeepElements(const std::vector<Element*>& list)
{
    elements = list;
    ids.clear();
    ids.reserve(list.size());
    for (Element* element : list) ids.push_back(element ? unsigned(element->GetId()) : 0u);
}

void STSubPropertyItemT::ShowOwnerRow(bool show)
{
    if (ownerRow) ownerRow->setVisible(show);
}

bool STSubPropertyItemT::FirstIsSewingProperty() const
{
    Element* first = elements.empty() ? nullptr : Object<Element>(0);
    return dynamic_cast<SewingStyleProperty*>(first) || dynamic_cast<MultiStitchProperty*>(first) ||
           dynamic_cast<SewingStyleStitchProperty*>(first) ||
           dynamic_cast<SeamAllowanceProperty*>(first) || dynamic_cast<PuckeringProperty*>(first);
}

void STSubPropertyItemT::RefreshSewing()
{
    if (PatternEditor* editor = gLibrary.GetPatternEditor()) RefreshSeamsAndThickLines(*editor);
    if (MainFrameBase* frame = MainFrame()) frame->ShowSewingStyleSelectionProperties();
}

void STSubPropertyItemT::RedrawViews()
{
    MainFrameBase* frame = MainFrame();
    if (!frame) return;
    if (View2DBase* view = frame->GetView2D()) view->RequestRedraw();
    if (View3DBase* view = frame->GetView3D()) view->RequestRedraw(false);
}

void STSubPropertyItemT::SetMixedPalette(QWidget* widget, bool mixed) const
{
    if (!widget) return;
    QPalette palette;
    if (mixed) {
        palette.setColor(QPalette::Text, mixedColor);
        palette.setColor(QPalette::WindowText, mixedColor);
    }
    widget->setPalette(palette);
}

void STSubPropertyItemT::SetMixedPalette(QWidget* widget, QWidget* second, bool mixed) const
{
    SetMixedPalette(widget, mixed);
    SetMixedPalette(second, mixed);
}

} // namespace Sartorine
