#include "core/Controller.h"

namespace Sartorine {

void Controller::DetachFromParent() {}
bool Controller::Step(float, DeforSartorProperties*) { return false; }
void Controller::SetRunning(bool run) { running = run; }

} // namespace Sartorine
