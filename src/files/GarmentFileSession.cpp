/*
 * Keeps one process-wide session pointer, which is borrowed, never deleted here, and replaced by
 * each install.
 */
#include "files/GarmentFileSession.h"

namespace Sartorine {

namespace {
GarmentFileSession* installed = nullptr;
}

void SetGarmentFileSession(GarmentFileSession* session) { installed = session; }
GarmentFileSession* FileSession() { return installed; }

} // namespace Sartorine
