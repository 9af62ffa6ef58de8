#include "core/SceneObject.h"

#include "scene/Transformer3D.h"

namespace Sartorine {

void SceneObject::Draw(int, cwc::glShader*) {}
void SceneObject::DrawWithMatrix(bool, void*, bool) {}
void SceneObject::DrawForPicking(bool) {}

void SceneObject::DetachFromParent()
{
    if (auto* node = dynamic_cast<Transformer3D*>(parent)) node->RemoveSceneObject(this);
}

} // namespace Sartorine
