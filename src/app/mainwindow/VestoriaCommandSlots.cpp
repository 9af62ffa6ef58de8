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
void Vestoria::OnDelete() {}
void Vestoria::OnEditCopy() {}
void Vestoria::OnEditPaste() {}
void Vestoria::OnEditMirrorpaste() {}
void Vestoria::OnEditSymmetricpaste() {}
void Vestoria::OnRemoveSymmetry() {}
void Vestoria::OnExportOBJAnimation() {}
void Vestoria::OnExportMayaCache2009AndBelow() {}
void Vestoria::OnExportMayaCache2010AndAbove() {}
void Vestoria::OnExportPointCache() {}
void Vestoria::OnExportMayaMaxMDDCache() {}
void Vestoria::OnExportLightWaveMDDCache() {}
void Vestoria::OnFileSaveMotion() {}
void Vestoria::OnFileSaveAnimation() {}
void Vestoria::OnFileSaveMultiViewCapture() {}
void Vestoria::OnExportDxf() {}
void Vestoria::OnExportClothOBJ() {}
void Vestoria::OnFileSave() {}
void Vestoria::OnFileSaveAllGarmentRelatedTextures() {}
void Vestoria::OnFileSaveTCO() {}
void Vestoria::OnFileSavePose() {}
void Vestoria::OnFileSaveAvatar() {}
void Vestoria::OnFileSave3DScreen() {}
void Vestoria::OnFileSaveProject() {}
void Vestoria::OnFileSaveCameraProjection() {}
void Vestoria::OnFileSaveCameraTransformation() {}
void Vestoria::OnExportSelectedClothOBJ() {}
void Vestoria::OnChangeToSketchMode(bool) {}
void Vestoria::OnChangeToSimulationMode(bool) {}
void Vestoria::OnChangeToPlacementOnFabricMode(bool) {}
void Vestoria::OnChangeToAnimationMode(bool) {}
void Vestoria::ShowAnimationEdit(bool) {}
void Vestoria::UpdateCopyPasteMenu() {}
void Vestoria::OnNewGarmentFile() {}
void Vestoria::OnFileSaveover() {}
void Vestoria::OnEditUndo() {}
void Vestoria::OnEditRedo() {}
void Vestoria::OnEditCut() {}
void Vestoria::OnSelectAll() {}
void Vestoria::LoadInitialLayoutFromRegistry() {}
void Vestoria::OnClickedDefaultWindowLayout() { LoadInitialLayoutFromRegistry(); }
void Vestoria::RemoveToolBarFromMainWindow() {}
void Vestoria::CheckToolBarVisibleStatusAtInitialize(bool) {}
void Vestoria::OnZoomToSelected() {}
void Vestoria::OnPreferenece() {}
void Vestoria::SetProjectFilePath(const QString&) {}
void Vestoria::ShowToolBarsForMode(int) {}

} // namespace Sartorine
