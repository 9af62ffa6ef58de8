#include "sewing/FaceMaterial.h"

#include "scene/Library.h"

namespace Sartorine {

FaceMaterial::FaceMaterial()
{
    kind = KindFaceMaterial;
    gLibrary.materials.push_back(this);
}

Material2D::Material2D() : front(new FaceMaterial) { ++front->referenceCount; }

Material2D::~Material2D()
{
    for (FaceMaterial** face : {&front, &back, &side}) {
        if (*face) (*face)->MinusRefer();
        *face = nullptr;
    }
}

} // namespace Sartorine
