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
void Vestoria::OnImportFBX() {}
void Vestoria::OnImportMayaCache() {}
void Vestoria::OnImportPointCache() {}
void Vestoria::OnImportMayaMaxMDDCache() {}
void Vestoria::OnImportLightWaveMDDCache() {}
void Vestoria::OnFileLoadMotion() {}
void Vestoria::OnFileLoadAnimation() {}
void Vestoria::OnImportGerber() {}
void Vestoria::OnImportLectra() {}
void Vestoria::OnImportOptitex() {}
void Vestoria::OnUpdateGerber() {}
void Vestoria::OnUpdateLectra() {}
void Vestoria::OnUpdateOptitex() {}
void Vestoria::OnOBJToGarment() {}
void Vestoria::OnFileLoad() {}
void Vestoria::OnFileLoadCloth() {}
void Vestoria::OnFileLoadTCO() {}
void Vestoria::OnFileLoadAvatar() {}
void Vestoria::OnFileAddAvatar() {}
void Vestoria::OnFileLoadPose() {}
void Vestoria::OnFileLoadEnvironment() {}
void Vestoria::OnFileLoadMorphTarget() {}
void Vestoria::OnFileMergeCloth() {}
void Vestoria::OnFileOpenProject() {}
void Vestoria::OnFileOpenCameraProjection() {}
void Vestoria::OnFileOpenCameraTransformation() {}
void Vestoria::OnImportOBJ() {}
void Vestoria::OnImportAddOBJ() {}
void Vestoria::OnImportAddCollada() {}
void Vestoria::OnImportSTL() {}
void Vestoria::OnImportCollada() {}
void Vestoria::OnLoadBackgroundTexture() {}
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
void Vestoria::OnPreferenece() {}
void Vestoria::SetProjectFilePath(const QString&) {}
void Vestoria::ShowToolBarsForMode(int) {}

} // namespace Sartorine
