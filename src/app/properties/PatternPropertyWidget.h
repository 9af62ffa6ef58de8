// PatternPropertyWidget: the property page of patterns. For now the page base
// and its "Particle Distance (mm)" item, which editing modes hide; the
// property pages' own code fills the rest. GUI thread only.
#pragma once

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
    }
    void SetParticleDistanceVisible(bool visible)
    {
        particleDistanceVisible = visible;
        particleDistanceItem->setVisible(visible);
    }
    bool IsParticleDistanceVisible() const { return particleDistanceVisible; }
    QLabel* ParticleDistanceItem() const { return particleDistanceItem; }

private:
    QLabel* particleDistanceItem = nullptr;
    bool particleDistanceVisible = true;
};

} // namespace Sartorine
