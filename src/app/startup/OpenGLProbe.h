// Whether the graphics driver offers OpenGL 1.3 or above. Stands where the
// 3D view's probing constructor will: a context of the program's default
// format on an offscreen surface, made current once. GUI thread.
#pragma once

class QString;

namespace Sartorine {

// renderer, when given, receives the driver's renderer name (the client
// record's graphics card), or stays as it was when the probe fails.
bool ProbeOpenGL(QString* renderer = nullptr);

} // namespace Sartorine
