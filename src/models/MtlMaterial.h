// MtlMaterial: one material record of an MTL file as the OBJ import reads it:
// the material, its four texture file names and the folder they are resolved
// against. Value record of the MTL reader. GUI thread only.
#pragma once

#include "graphics/Material.h"

#include <QString>

namespace Sartorine {

class MtlMaterial {
public:
    MtlMaterial() = default;
    virtual ~MtlMaterial() = default;

    QString name;
    Material material;
    // In the order ambient, diffuse, specular, opacity map.
    QString textureFiles[4];
    QString folder;
    // A "d", "Tr" or "Tf" statement set the diffuse alpha; a later "Tr" or
    // "Tf" no longer does.
    bool opacitySet = false;
};

} // namespace Sartorine
