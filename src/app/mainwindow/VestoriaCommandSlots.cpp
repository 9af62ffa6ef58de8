// Vestoria: the slots of commands whose work comes with later changes (files,
// modes and menu state, edit commands, window layouts, preferences). They are
// connected now and do nothing until then.
#include "app/mainwindow/Vestoria.h"

#include <QAction>
#include <QDockWidget>

namespace Sartorine {

void Vestoria::UpdateMenu() {}
void Vestoria::UpdateSewingMenu() {}
void Vestoria::UpdateToolBarMenu() {}
void Vestoria::OnEditCopy() {}
void Vestoria::OnRemoveSymmetry() {}
void Vestoria::OnChangeToSketchMode(bool) {}
void Vestoria::OnChangeToSimulationMode(bool) {}
void Vestoria::OnChangeToPlacementOnFabricMode(bool) {}
void Vestoria::OnChangeToAnimationMode(bool) {}
void Vestoria::ShowAnimationEdit(bool) {}
void Vestoria::UpdateCopyPasteMenu() {}
void Vestoria::LoadInitialLayoutFromRegistry() {}
void Vestoria::OnClickedDefaultWindowLayout() { LoadInitialLayoutFromRegistry(); }
void Vestoria::RemoveToolBarFromMainWindow() {}
void Vestoria::CheckToolBarVisibleStatusAtInitialize(bool) {}
void Vestoria::OnZoomToSelected() {}
void Vestoria::ShowToolBarsForMode(int) {}

} // namespace Sartorine
