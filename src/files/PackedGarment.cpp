// The packed garment (".zpac"): MainFrameBase::SaveZpacFile and the side
// picture. The unpacking is the garment reader's (GarmentFile.cpp).
#include "avatar/Avatar.h"
#include "avatar/AvatarLookup.h"
#include "cloth/ClothController.h"
#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/FileContainer.h"
#include "core/STFileInfo.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "files/GarmentFileSession.h"
#include "files/SideThumbnail.h"
#include "editor/PatternEditor.h"
#include "graphics/Image.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QSaveFile>
#include <QWidget>

#include <memory>
#include <set>

namespace Sartorine {

namespace {

QString GarmentTr(const char* text) { return QCoreApplication::translate("Garment", text); }

// The texture files of the items' fabrics and stitches that exist now.
void CollectTextureFiles(const ClothItems& items, std::set<QString>& out)
{
    std::set<QString> paths;
    items.patterns.CollectMaterials(paths);
    std::set<Image*> images;
    items.seamLinePairs.CollectStitchMaterials(images);
    for (const Image* image : images)
        if (image) paths.insert(image->filePath);
    for (const QString& p : paths)
        if (!p.isEmpty() && QFileInfo(p).isFile()) out.insert(p);
}

} // namespace

// The 3D view's picture at its own size beside the packed file; written
// whole or not at all.
bool SaveSideThumbnail(MainFrameBase& frame, const QString& path, int width, int height)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("zpac"), Qt::CaseInsensitive) != 0 &&
        suffix.compare(QLatin1String("zprj"), Qt::CaseInsensitive) != 0)
        return false;
    std::unique_ptr<QPixmap> picture(frame.RenderThumbnail(QSize(width, height)));
    if (!picture || picture->isNull()) return false;
    QSaveFile out(ReplaceFileExtension(path, QStringLiteral("png")));
    return out.open(QIODevice::WriteOnly) && picture->save(&out, "PNG") && CommitWhole(out);
}

bool MainFrameBase::SaveZpacFile(const QString& path, const QString&)
{
    View2DBase* view2D = GetView2D();
    auto* editor = view2D ? dynamic_cast<PatternEditor*>(view2D->editor) : nullptr;
    GarmentFileSession* session = FileSession();
    if (!editor || !session) return false;
    session->SyncWithUndoMarker(true);

    QString work;
    MakeWorkFilePath(path, work);
    const QString garment = ReplaceFileExtension(work, QStringLiteral("pac"));
    // The garment file is a step of the packed one, in the work folder: a
    // failure there is the packed file's.
    if (!SaveGarmentFile(garment)) {
        QFile::remove(garment);
        ShowMessageBox(GarmentTr("Failed to save ZPac file\n"));
        return false;
    }
    // The avatar's pose always goes along; writing it for the archive does
    // not take the place of the pose file the avatar was loaded with.
    const QString pose = ReplaceFileExtension(work, QStringLiteral("pos"));
    if (Avatar* avatar = CurrentAvatar(); avatar && avatar->root) {
        const STFileInfo loadedPose = session->PoseFileRecord();
        avatar->SavePoseFile(pose);
        session->PoseFileRecord() = loadedPose;
    }

    std::set<QString> files{garment};
    if (QFile::exists(pose)) files.insert(pose);
    if (ClothController* cloth = session->CurrentCloth()) CollectTextureFiles(*cloth, files);
    CollectTextureFiles(*editor, files);

    // The archive is built in a fresh work folder, never at the target: the
    // previous packed file stays until the new one is complete.
    const QString zip = MakeUniqueTempFilePath(path);
    bool packed = false;
    {
        FileContainer container(path, StorageWholeFile, FileKindZpac, QStringLiteral("w"));
        packed = CreateZipArchive(zip, files) && container.TakePayloadFromFile(zip) &&
                 container.Save();
    }
    QFile::remove(zip);
    DeleteFolderRecursively(QFileInfo(zip).absolutePath());
    if (!packed) ShowMessageBox(GarmentTr("Failed to save ZPac file\n"));

    // A failed save leaves no picture of a garment that was never written.
    View3DBase* view3D = packed ? GetView3D() : nullptr;
    if (view3D) {
        auto* widget = static_cast<QWidget*>(view3D->GetWidget());
        const QSize size = widget ? widget->size() : QSize(300, 400);
        if (!SaveSideThumbnail(*this, path, size.width(), size.height())) {
            DialogMessageBox box(GarmentTr("Failed to save thumbnail image file"), 2, nullptr,
                                 QString());
            box.exec();
        }
    }
    for (const QString& f : files) {
        const QString tail = f.right(4);
        if (tail.compare(QLatin1String(".pac"), Qt::CaseInsensitive) == 0 ||
            tail.compare(QLatin1String(".pos"), Qt::CaseInsensitive) == 0)
            QFile::remove(f);
    }
    if (STProgressManager* progress = StoreProgress())
        progress->SetProgressText(GarmentTr("Completed"), 100);
    return packed;
}

} // namespace Sartorine
