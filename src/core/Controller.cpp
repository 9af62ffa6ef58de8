#include "core/Controller.h"

#include "scene/Transformer3D.h"

namespace Sartorine {

void Controller::DetachFromParent()
{
    if (auto* node = dynamic_cast<Transformer3D*>(parent)) node->RemoveController(this);
}
bool Controller::Step(float, DeforSartorProperties*) { return false; }
void Controller::SetRunning(bool run) { running = run; }

} // namespace Sartorine
