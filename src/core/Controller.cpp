/*
 * Supplies default behaviour: a step that does nothing and returns false.
 */
#include "core/Controller.h"

namespace Sartorine {

bool Controller::Step(float, DeforSartorProperties*) { return false; }
void Controller::SetRunning(bool run) { running = run; }

} // namespace Sartorine
