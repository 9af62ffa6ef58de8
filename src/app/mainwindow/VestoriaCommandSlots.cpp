// Vestoria: the slots of commands whose work comes with later changes (edit
// commands). They are connected now and do nothing until then.
#include "app/mainwindow/Vestoria.h"

#include <QAction>
#include <QDockWidget>

namespace Sartorine {

void Vestoria::OnEditCopy() {}
void Vestoria::OnRemoveSymmetry() {}

} // namespace Sartorine
