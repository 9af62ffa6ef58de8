// PatternPropertyWidget: the property page of patterns. For now the page base,
// its "Particle Distance (mm)" item, which editing modes hide, and the
// "Fabric" row; the other rows are still to come. GUI thread only.
#pragma once

#include "app/properties/FabricSelectorWidget.h"
#include "app/properties/PropertyEditorUtil.h"

#include <QWidget>

#include <QLabel>
#include <QVBoxLayout>

namespace Sartorine {

class PatternPropertyWidget : public QWidget, public PropertyEditorUtil {
public:
    explicit PatternPropertyWidget(QWidget* parent) : QWidget(parent)
    {
        auto* layout = new QVBoxLayout(this);
        particleDistanceItem = new QLabel(QStringLiteral("Particle Distance (mm)"), this);
        layout->addWidget(particleDistanceItem);
        // Not a registered row: the page hands it the selection itself.
        fabricSelector = new FabricSelectorWidget(this);
        layout->addWidget(fabricSelector);
    }
    void SetElements(const std::vector<Element*>& list) override
    {
        PropertyEditorUtil::SetElements(list);
        fabricSelector->SetElements(list);
    }
    FabricSelectorWidget* FabricSelector() const { return fabricSelector; }
    void SetParticleDistanceVisible(bool visible)
    {
        particleDistanceVisible = visible;
        particleDistanceItem->setVisible(visible);
    }
    bool IsParticleDistanceVisible() const { return particleDistanceVisible; }
    QLabel* ParticleDistanceItem() const { return particleDistanceItem; }

private:
    QLabel* particleDistanceItem = nullptr;
    FabricSelectorWidget* fabricSelector = nullptr;
    bool particleDistanceVisible = true;
};

} // namespace Sartorine
