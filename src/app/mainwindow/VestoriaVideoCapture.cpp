// Vestoria: the video capture dialogs; the video-capture part makes them on
// first use.
#include "app/mainwindow/Vestoria.h"

namespace Sartorine {

void Vestoria::CreateVideoCaptureDialogs() {}

} // namespace Sartorine
