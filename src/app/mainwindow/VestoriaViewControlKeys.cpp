// Vestoria: the view-control key defaults written at start; the view-control
// part fills them.
#include "app/mainwindow/Vestoria.h"

namespace Sartorine {

void Vestoria::WriteViewControlDefaults(QSettings&) {}

} // namespace Sartorine
