// Vestoria: the name of a loaded or saved file in the view docks' titles, and
// whether a recorded cloth animation plays.
#include "app/mainwindow/Vestoria.h"

#include "app/widgets/STMainDockWidget.h"
#include "document/Library.h"

#include <QFileInfo>
#include <QLabel>

namespace Sartorine {

namespace {

using FK = MainFrameBase::FileKind;

void ShowNameInDock(STMainDockWidget* dock, const QString& name)
{
    if (!dock) return;
    if (STMainDockWidgetTitleBar* bar = dock->TitleBar())
        if (QLabel* label = bar->TitleLabel()) label->setText(name);
    dock->setWindowTitle(name);
}

} // namespace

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
    case FK::Stl: ShowNameInDock(dockWidget3D, name); break;
    case FK::Garment:
    case FK::Dxf:
    case FK::Amx:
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
    ShowLoadedFileName(kind, path);
}

bool Vestoria::HasClothAnimation() { return gLibrary.avatarMotion.HasGarmentAnimation(); }

} // namespace Sartorine
