// Vestoria: the start-up work of the 3D view's first tick: the start-up
// project into the scene, the docks' titles, the start's own arguments, the
// offer to recover an autosaved garment, and the avatar editor shown unless
// the user switched that off.
#include "app/mainwindow/Vestoria.h"

#include "app/avatareditor/DialogAvatarEditor.h"
#include "app/widgets/STMainDockWidget.h"
#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "scene/SceneGraph.h"
#include "scene/Transformer3D.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QSettings>
#include <QSignalBlocker>
#include <QTabWidget>

namespace Sartorine {

void Vestoria::OpenStartupProject()
{
    // Without an editor yet only a kept style needs one now; else the
    // cleared record is all RestoreAvatarStyle would write.
    if (!avatarEditor && DialogAvatarEditor::StoredKeepSettingAtStart()) AvatarEditor();
    if (avatarEditor) {
        avatarEditor->ReadSettings();
        avatarEditor->RestoreAvatarStyle();
    } else {
        DialogAvatarEditor::WriteClearedStyleRecord();
    }
    avatarEditorStartRead = true;
    QSettings paths(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"));
    const QString project = paths.value(QStringLiteral("projectFilePath")).toString();
    if (project.isEmpty())
        ShowMessageBox(tr("No Project file (.ZPrj) specified in Preference. Please specify "
                          "Project file path in the Preference menu."));
    // The scene's lights and the stitch presets come with the start-up load,
    // whether or not the project file is there.
    auto* scene = dynamic_cast<SceneGraph*>(GetView3D());
    if (scene) scene->LoadStartupProject(project, gLibrary.GetPatternEditor());
    if (avatarEditor) RefreshAvatarEditor();
    SetCurrentFileName(QFileInfo(gLibrary.garmentFile.path).fileName());
    const QString title =
        QFileInfo::exists(project) ? QFileInfo(project).fileName() : tr("Untitled");
    for (STMainDockWidget* dock : {dockWidget2D, dockWidget3D})
        if (dock) dock->SetTitleText(title);
    // The library's camera and scene lookups go through its root.
    if (scene && scene->root && !scene->root->parent) gLibrary.root.AddChild(scene->root);

    // A start with arguments runs them once the project is in.
    if (!startupArguments.isEmpty()) {
        runningOwnArguments = true;
        AppMessage(startupArguments);
        runningOwnArguments = false;
    }

    const QString autosave = GetAutosaveFolder() + QStringLiteral("autosave.zpac");
    if (QFileInfo::exists(autosave)) {
        DialogMessageBox question(
            tr("Autosave file exists. Do you want to recover the Autosave file?"), 3, this,
            QString());
        question.exec();
        if (question.GetResultCode() == MessageResultOk) {
            LoadGarmentFile(autosave, false, false, true);
            gLibrary.garmentFile.SetFilePath(QString());
            documentModified = true;
            paths.setValue(QStringLiteral("CurrentPacFilePath"), QString());
        }
    }
    RefreshObjectBrowser(nullptr);
    if (View2DBase* view = GetView2D()) view->RequestRedraw();
    if (View3DBase* view = GetView3D()) view->RequestRedraw(false);
}

void Vestoria::ShowAvatarEditorAtStart()
{
    QCheckBox* own = avatarEditor ? avatarEditor->DialogOpenCheckBox : nullptr;
    const QSettings store(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("AvatarEditor"));
    const QVariant stored = store.value(QStringLiteral("dialogOpenCheckBox"));
    // A value of another kind counts as absent.
    const QString text = stored.toString();
    const bool known = stored.type() == QVariant::Bool || text == QLatin1String("true") ||
                       text == QLatin1String("false");
    const bool hidden = known ? stored.toBool() : (own && own->isChecked());
    // A hidden editor need not be made for it.
    if (hidden && !avatarEditor) return;
    own = AvatarEditor()->DialogOpenCheckBox;
    // The box shows what the next start will do.
    avatarEditor->dontShowAtStart = hidden;
    if (own) {
        const QSignalBlocker quiet(own);
        own->setChecked(hidden);
    }
    if (hidden) {
        avatarEditor->hide();
        return;
    }
    avatarEditor->avatarEditor->setCurrentIndex(0);
    avatarEditor->show();
    avatarEditor->activateWindow();
    if (action_AvatarStyle) action_AvatarStyle->setChecked(avatarEditor->isVisible());
}

} // namespace Sartorine
