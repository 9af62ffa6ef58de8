// Vestoria: opening a project, the name of a loaded or saved file in the view
// docks' titles, and whether a recorded cloth animation plays.
#include "app/mainwindow/Vestoria.h"

#include "app/widgets/STMainDockWidget.h"
#include "core/ContainerPayload.h"
#include "core/Failure.h"
#include "core/FileContainer.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "files/ProjectFile.h"
#include "scene/SceneGraph.h"

#include <QFileInfo>

namespace Sartorine {

namespace {

using FK = MainFrameBase::FileKind;

void ShowNameInDock(STMainDockWidget* dock, const QString& name)
{
    if (dock) dock->SetTitleText(name);
}

} // namespace

bool Vestoria::OpenProjectFile(const QString& path)
{
    auto* scene = dynamic_cast<SceneGraph*>(GetView3D());
    if (!scene) return false;
    // The scene is cleared only once the project's text was read and taken:
    // a missing or damaged project leaves it as it was.
    if (!QFileInfo::exists(path)) {
        ShowMessageBox(tr("Failed to open ZPrj file - ") + path);
        return false;
    }
    const ContainerPayload payload(path, FileKindZprj);
    if (!payload.Ready()) {
        ShowMessageBox(tr("Failed to open ZPrj file - ") + path);
        return false;
    }
    PatternEditor* editor = gLibrary.GetPatternEditor();
    const auto clearScene = [this, editor] {
        ClearGarment();
        gLibrary.avatarMotion.ClearAnimations();
        gLibrary.avatar.Clear();
        if (editor) editor->DeleteAvatarUndoRecords(editor->lastSyncUndoIndex, editor->savedUndoIndex);
        gLibrary.ClearSceneProps();
    };
    // The members go to a folder of their own, which outlives the unpacked
    // payload's: a prop, and the pictures of what was loaded, are read from
    // them again when the project is saved or exported.
    bool extractToFreshFolder = true;
    // A refused text is no open: the title and the remembered folders stay.
    const bool loaded = LoadProjectFile(*scene, payload.Path(), editor, nullptr, nullptr, false, false, false,
                    extractToFreshFolder, clearScene);
    RefreshAvatarEditor();
    SetCurrentFileName(QFileInfo(gLibrary.garmentFile.path).fileName());
    RefreshObjectBrowser(nullptr);
    return loaded;
}

void Vestoria::ShowLoadedFileName(int kind, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    switch (FK(kind)) {
    case FK::Project:
        ShowNameInDock(dockWidget2D, name);
        ShowNameInDock(dockWidget3D, name);
        break;
    case FK::Avatar:
    case FK::Collada:
    case FK::Obj:
    // An FBX body takes the avatar's place as the other body files do.
    case FK::Fbx:
    case FK::Stl: ShowNameInDock(dockWidget3D, name); break;
    case FK::Garment:
    case FK::Dxf:
    case FK::Amx:
    // A replacing PACX open takes the garment's place as a DXF import does.
    case FK::Pacx:
    case FK::PackedGarment:
    case FK::GerberArchive:
    case FK::Lectra:
    case FK::Optitex: ShowNameInDock(dockWidget2D, name); break;
    default: break;
    }
}

void Vestoria::ShowSavedFileName(int kind, const QString& path)
{
    // A project holds the garment; it has no garment file of its own then.
    if (kind == int(FK::Project)) gLibrary.garmentFile.SetFilePath(QStringLiteral("NULL"));
    // An export (DXF and the pattern programs' files, OBJ, COLLADA, STL)
    // writes a copy in another program's terms: the windows keep the name
    // of the file they show.
    switch (FK(kind)) {
    case FK::Garment:
    case FK::PackedGarment:
    case FK::Project:
    case FK::Avatar: ShowLoadedFileName(kind, path); break;
    default: break;
    }
}

bool Vestoria::HasClothAnimation() { return gLibrary.avatarMotion.HasGarmentAnimation(); }

} // namespace Sartorine
