// PatternPropertyWidget: the property page of patterns. For now the page base,
// its "Particle Distance (mm)" item, which editing modes hide, the "Fabric"
// row and the "Arrangement" group, shown while the selection holds a
// pattern; the other rows are still to come. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QWidget>

class QLabel;

namespace Sartorine {

class ArrangementPropertyWidget;
class FabricSelectorWidget;

class PatternPropertyWidget : public QWidget, public PropertyEditorUtil {
public:
    explicit PatternPropertyWidget(QWidget* parent);

    void SetElements(const std::vector<Element*>& list) override;
    FabricSelectorWidget* FabricSelector() const { return fabricSelector; }
    ArrangementPropertyWidget* ArrangementPage() const { return arrangementPage; }
    STPropertyItem* ArrangementGroup() const { return arrangementGroup; }
    void SetParticleDistanceVisible(bool visible);
    bool IsParticleDistanceVisible() const { return particleDistanceVisible; }
    QLabel* ParticleDistanceItem() const { return particleDistanceItem; }

private:
    ArrangementPropertyWidget* arrangementPage = nullptr;
    STPropertyItem* arrangementGroup = nullptr;
    QLabel* particleDistanceItem = nullptr;
    FabricSelectorWidget* fabricSelector = nullptr;
    bool particleDistanceVisible = true;
};

} // namespace Sartorine
