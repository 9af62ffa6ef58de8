// The GL set-up every process of the program makes before its application
// object exists: a compatibility-profile default surface format (fixed-function
// drawing, display lists and selection picking need it) and one shared context
// group for the 3D and 2D views. Call once, on the main thread, before
// constructing QApplication.
#pragma once

namespace Sartorine {

void InstallGLDefaults();

} // namespace Sartorine
