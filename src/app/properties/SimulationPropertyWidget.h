// SimulationPropertyWidget: the property page of the simulation settings.
// For now only the page base; the property pages' own code fills it. GUI
// thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QWidget>

namespace Sartorine {

class SimulationPropertyWidget : public QWidget, public PropertyEditorUtil {
public:
    SimulationPropertyWidget(QWidget* parent, QWidget* mainWindow)
        : QWidget(parent),
          mainWindow(mainWindow)
    {
    }

private:
    QWidget* mainWindow = nullptr;
};

} // namespace Sartorine
