// ClothController: the garment in the 3D scene (element kind 8): a controller
// stepped per sub-step, the garment's display state and its item container.
// Listed in the document store's controllers; the store remembers the
// current one. Holds one reference on each of its patterns and pairs.
// GUI thread only.
#pragma once

#include "core/Controller.h"
#include "editor/ClothItems.h"
#include "scene/ClothControllerDisplayState.h"

#include <vector>

namespace Sartorine {

class Mesh;
class Transformer3D;

class ClothController : public Controller, public ClothControllerDisplayState, public ClothItems {
public:
    ClothController();

    void InitDefaults();
    // Both maps of the pattern list are filled.
    bool HasSimulationData() const;
    void BuildSimulationData();
    // Forgets the picked vertex and triangle.
    void ClearClothSelection();

    int selectedPattern = -1;
    int selectedVertex = -1;
    int pickedPattern = -1;
    int pickedTriangle = -1;
    // "Render Transformer": holds the render shapes of the patterns and seams.
    Transformer3D* renderNode = nullptr;
    // Collision solids the cloth is tested against (not owned), and the
    // cloth's own collision mesh.
    std::vector<Mesh*> colliders;
    Mesh* collisionMesh = nullptr;
};

} // namespace Sartorine
