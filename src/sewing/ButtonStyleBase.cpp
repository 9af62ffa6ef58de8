#include "sewing/ButtonStyleBase.h"

#include "core/Failure.h"
#include "graphics/Image.h"
#include "graphics/Material.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PrintTexture.h"

#include <QFileInfo>

namespace Sartorine {

// Every style owns a fabric of its own.
ButtonStyleBase::ButtonStyleBase() : FabricShape2D(0, 0, 1) {}

void ButtonStyleBase::DeselectAndClearFlagA()
{
    Deselect();
    styleFlagA = false;
}

void ButtonStyleBase::SetFlagA() { styleFlagA = true; }
bool ButtonStyleBase::GetFlagA() { return styleFlagA; }

ButtonHoleStyle::~ButtonHoleStyle()
{
    delete printTexture;
    printTexture = nullptr;
}

bool ButtonHoleStyle::BuildPrintTexture()
{
    delete printTexture;
    printTexture = nullptr;
    if (textureFile.isEmpty() || !QFileInfo::exists(textureFile)) return false;
    Texture* texture = Resources().AddTextureFromFile(textureFile, QString());
    if (!texture || !texture->image) return false;
    printTexture = new PrintTexture(nullptr, float(texture->image->width), float(texture->image->height),
                                    Vector2(0.0f, 0.0f));
    Material* material = printTexture->GetMaterial(0);
    if (!material) {
        ST_ASSERT(false);
        return true;
    }
    texture->type = 0;
    material->SetTexture(texture);
    printTexture->BindFrontTexture();
    return true;
}

Fabric* ButtonHoleStyle::GetFabric() { return printTexture ? printTexture->GetFabric() : nullptr; }

Material* ButtonHoleStyle::GetPrintMaterial()
{
    ST_ASSERT(printTexture);
    return printTexture ? printTexture->GetMaterial(0) : nullptr;
}

} // namespace Sartorine
