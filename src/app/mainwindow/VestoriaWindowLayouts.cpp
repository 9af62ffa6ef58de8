// Vestoria: the first layout saved to the "Status" store; the window-layout
// part fills it.
#include "app/mainwindow/Vestoria.h"

namespace Sartorine {

void Vestoria::SaveInitialLayoutToRegistry() {}

} // namespace Sartorine
