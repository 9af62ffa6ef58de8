#include "core/SceneObject.h"

namespace Sartorine {

void SceneObject::Draw(int, cwc::glShader*) {}
void SceneObject::DrawWithMatrix(bool, void*, bool) {}
void SceneObject::DrawForPicking(bool) {}

void SceneObject::DetachChild(SceneObject*) {}

} // namespace Sartorine
