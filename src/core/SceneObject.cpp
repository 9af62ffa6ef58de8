#include "core/SceneObject.h"

namespace Sartorine {

void SceneObject::Draw(int, glShader*) {}
void SceneObject::DrawWithMatrix(bool, void*, bool) {}
void SceneObject::DrawForPicking(bool) {}

// The scene-tree node types live in src/scene; the detach that they perform
// is wired there (see Transformer3D).
void SceneObject::DetachFromParent() {}

} // namespace Sartorine
