// FaceMaterial: the material of one face of a cloth surface (element kind 39),
// registered in the document store's material list on construction.
// Material2D: the front, back and side faces of one surface, holding one
// reference on each face present. GUI thread only.
#pragma once

#include "graphics/Material.h"

namespace Sartorine {

class FaceMaterial : public Material {
public:
    FaceMaterial();

    bool lockAspectRatio = false;
};

class Material2D {
public:
    Material2D();
    virtual ~Material2D();
    virtual void UpdateTextureCoordinates() {}
    virtual void UpdateRenderTextureCoordinates(bool) {}

    FaceMaterial* front = nullptr;
    FaceMaterial* back = nullptr;
    FaceMaterial* side = nullptr;
};

} // namespace Sartorine
