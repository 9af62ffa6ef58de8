#include "app/properties/PatternPropertyWidget.h"

#include "app/properties/ArrangementPropertyWidget.h"
#include "app/properties/FabricSelectorWidget.h"
#include "app/widgets/STPropertyItem.h"
#include "pattern/pieces/Pattern.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace Sartorine {

PatternPropertyWidget::PatternPropertyWidget(QWidget* parent) : QWidget(parent)
{
    SetupPageUi(this, QCoreApplication::translate("PatternPropertyWidget", "PatternProperty"), false);
    particleDistanceItem = new QLabel(QStringLiteral("Particle Distance (mm)"), this);
    baseLayout->addWidget(particleDistanceItem);
    // Not a registered row: the page hands it the selection itself.
    fabricSelector = new FabricSelectorWidget(this);
    baseLayout->addWidget(fabricSelector);
    arrangementGroup = AddGroup(QCoreApplication::translate("PatternPropertyWidget", "Arrangement"));
    arrangementPage = new ArrangementPropertyWidget(this);
    arrangementGroup->AddSubWidget(arrangementPage);
    arrangementGroup->ShowSubItem(true);
    AddSpacer(baseLayout);
}

void PatternPropertyWidget::SetElements(const std::vector<Element*>& list)
{
    PropertyEditorUtil::SetElements(list);
    fabricSelector->SetElements(list);
    bool anyPattern = false;
    for (Element* element : Elements())
        if (dynamic_cast<Pattern*>(element)) {
            anyPattern = true;
            break;
        }
    arrangementGroup->setVisible(anyPattern);
    if (anyPattern) arrangementPage->SetElements(Elements());
}

void PatternPropertyWidget::SetParticleDistanceVisible(bool visible)
{
    particleDistanceVisible = visible;
    particleDistanceItem->setVisible(visible);
}

} // namespace Sartorine
