#include "avatar/Avatar.h"

#include "avatar/SkinController.h"
#include "scene/Transformer3D.h"

#include <vector>

namespace Sartorine {

namespace {

std::vector<SkinController*> SkinsUnder(Transformer3D* root)
{
    std::vector<SkinController*> skins;
    if (root) root->GetSkinControllers(skins);
    return skins;
}

} // namespace

float Avatar::GetSkinOffset() const
{
    const std::vector<SkinController*> skins = SkinsUnder(root);
    return skins.empty() ? 0.0f : skins.front()->skinOffset;
}

void Avatar::SetSkinOffset(float offset)
{
    if (offset < 0.0f) return;
    for (SkinController* skin : SkinsUnder(root)) skin->SetSkinOffset(offset);
}

float Avatar::GetStaticFriction() const
{
    const std::vector<SkinController*> skins = SkinsUnder(root);
    return skins.empty() ? 0.0f : skins.front()->staticFriction;
}

void Avatar::SetStaticFriction(float value)
{
    if (value < 0.0f) return;
    for (SkinController* skin : SkinsUnder(root)) skin->staticFriction = value;
}

float Avatar::GetKineticFriction() const
{
    const std::vector<SkinController*> skins = SkinsUnder(root);
    return skins.empty() ? 0.0f : skins.front()->kineticFriction;
}

void Avatar::SetKineticFriction(float value)
{
    if (value < 0.0f) return;
    for (SkinController* skin : SkinsUnder(root)) skin->kineticFriction = value;
}

} // namespace Sartorine
