#include "cloth/ClothController.h"

namespace Sartorine {

ClothController::ClothController() { InitDefaults(); }

void ClothController::InitDefaults()
{
    kind = KindClothController;
    name = QStringLiteral("Cloth Controller");
    running = false;
}

bool ClothController::HasSimulationData() const
{
    return !patterns.vertexMap.empty() && !patterns.triangleMap.empty();
}

// The solver set-up from the patterns, seams and pins is the simulation
// build of the cloth subsystem.
void ClothController::BuildSimulationData() {}

void ClothController::ClearClothSelection()
{
    selectedPattern = selectedVertex = -1;
    pickedPattern = pickedTriangle = -1;
}

} // namespace Sartorine
