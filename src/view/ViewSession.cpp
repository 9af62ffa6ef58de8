/*
 * Keeps the one session pointer, null until set and not owned.
 */
#include "view/ViewSession.h"

namespace Sartorine {

namespace {
ViewSession* gSession = nullptr;
} // namespace

void SetViewSession(ViewSession* session) { gSession = session; }
ViewSession* Session() { return gSession; }

} // namespace Sartorine
