// Whether the graphics driver offers OpenGL 1.3 or above. Stands where the
// 3D view's probing constructor will: a context of the program's default
// format on an offscreen surface, made current once. GUI thread.
#pragma once

namespace Sartorine {

bool ProbeOpenGL();

} // namespace Sartorine
