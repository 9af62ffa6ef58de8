// Vestoria: the arrangement preferences read at start; the shortcut part
// fills them.
#include "app/mainwindow/Vestoria.h"

namespace Sartorine {

void Vestoria::ReadArrangementPreferences() {}

} // namespace Sartorine
