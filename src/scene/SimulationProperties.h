// SimulationProperties: the document's simulation settings under a preset
// name; one live instance in the document store and its preset list.
// GUI thread only.
#pragma once

#include "core/SceneObject.h"

#include <QString>

namespace Sartorine {

class SimulationProperties : public SceneObject {
public:
    SimulationProperties() = default;

    QString presetName;
};

} // namespace Sartorine
