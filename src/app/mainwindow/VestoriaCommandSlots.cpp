// Vestoria: the command slots the start-up connections reach. The command
// wiring fills them; until then a command does nothing. The dock toggles and
// the menu refreshes are their own parts' too.
#include "app/mainwindow/Vestoria.h"

#include <QAction>
#include <QDockWidget>

namespace Sartorine {

void Vestoria::ConnectCommandActions() {}

// A dock's check action is a child of its dock.
void Vestoria::OnToggledDockWidgetAction(bool checked)
{
    auto* action = qobject_cast<QAction*>(sender());
    if (auto* dock = action ? qobject_cast<QDockWidget*>(action->parent()) : nullptr)
        dock->setVisible(checked);
}

void Vestoria::UpdateMenu() {}
void Vestoria::UpdateSewingMenu() {}
void Vestoria::UpdateToolBarMenu() {}
void Vestoria::OnClickedCloseButton() {}
void Vestoria::OnAvatarStyle() {}
void Vestoria::OnDelete() {}
void Vestoria::OnEditCopy() {}
void Vestoria::OnEditPaste() {}
void Vestoria::OnEditMirrorpaste() {}
void Vestoria::OnRefreshFile() {}
void Vestoria::OnEditSymmetricpaste() {}
void Vestoria::OnRemoveSymmetry() {}
void Vestoria::OnImportFBX() {}
void Vestoria::OnShow2DWindow() {}
void Vestoria::OnClickCreate3DBodyModel() {}
void Vestoria::OnImportMayaCache() {}
void Vestoria::OnImportPointCache() {}
void Vestoria::OnImportMayaMaxMDDCache() {}
void Vestoria::OnImportLightWaveMDDCache() {}
void Vestoria::OnExportOBJAnimation() {}
void Vestoria::OnExportMayaCache2009AndBelow() {}
void Vestoria::OnExportMayaCache2010AndAbove() {}
void Vestoria::OnExportPointCache() {}
void Vestoria::OnExportMayaMaxMDDCache() {}
void Vestoria::OnExportLightWaveMDDCache() {}
void Vestoria::OnFileLoadMotion() {}
void Vestoria::OnFileLoadAnimation() {}
void Vestoria::OnFileSaveMotion() {}
void Vestoria::OnFileSaveAnimation() {}
void Vestoria::OnPrint() {}
void Vestoria::OnPrintPreview() {}
void Vestoria::OnPrintOn3D() {}
void Vestoria::OnFileSaveMultiViewCapture() {}
void Vestoria::OnImportDXF() {}
void Vestoria::OnMergeDXF() {}
void Vestoria::OnExportDxf() {}
void Vestoria::OnImportMYU() {}
void Vestoria::OnExportClothOBJ() {}
void Vestoria::OnFileLoadPACX() {}
void Vestoria::OnPacxFileMergeCloth() {}
void Vestoria::OnFileSavePACX() {}
void Vestoria::OnChangeSize(int) {}
void Vestoria::OnImportGerber() {}
void Vestoria::OnImportLectra() {}
void Vestoria::OnImportOptitex() {}
void Vestoria::OnUpdateGerber() {}
void Vestoria::OnUpdateLectra() {}
void Vestoria::OnUpdateOptitex() {}
void Vestoria::OnOBJToGarment() {}
void Vestoria::OnClickedFAQButton() {}
void Vestoria::OnClickedQAButton() {}
void Vestoria::OnClickedWhatsNewButton() {}
void Vestoria::OnEnglishTutorial() {}
void Vestoria::OnKoreanTutorial() {}

} // namespace Sartorine
