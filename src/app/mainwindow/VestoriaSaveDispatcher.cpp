// Vestoria: the save dispatcher (SaveFileOfKind), where every save and export
// command becomes a file: the path, the write-permission question, the
// thumbnail look of the 3D view, the writer of the kind, the remembered
// folders and the title; and the save commands that call it. Kinds whose
// writer is not there yet are refused before any dialog.
#include "app/mainwindow/Vestoria.h"
#include "app/browsers/ThumbnailExplorer.h"

#include "app/dialogs/DialogImportOBJ.h"
#include "app/dialogs/FileDialog.h"
#include "app/dialogs/SaveOption.h"
#include "app/mainwindow/FileKindDialogs.h"
#include "avatar/AnimationController.h"
#include "avatar/DeformableBodyAnimation.h"
#include "cloth/ClothController.h"
#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/AvatarFile.h"
#include "document/Library.h"
#include "document/LibraryArrangementFiles.h"
#include "document/VertexCacheExport.h"
#include "editor/PatternEditor.h"
#include "exchange/PacxFile.h"
#include "graphics/Image.h"
#include "files/AnimationFiles.h"
#include "files/ProjectFile.h"
#include "core/SelectionSnapshot.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SewingStyleProperty.h"
#include "scene/Camera.h"
#include "scene/SceneGraph.h"
#include "view/QtView3D.h"

#include <QRadioButton>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSettings>

#include <algorithm>
#include <memory>
#include <set>

namespace Sartorine {

namespace {

using Kind = MainFrameBase::FileKind;

// The selected garment pieces as OBJ: a kind without a name of its own.
constexpr int kSelectedClothObj = 49;

// The OBJ sequence and the vertex caches of a recorded garment animation.
bool IsAnimatedExport(int kind)
{
    return kind == int(Kind::ObjSequence) || kind == int(Kind::MayaCache2009) ||
           kind == int(Kind::MayaCache2010) || kind == int(Kind::PointCache) ||
           kind == int(Kind::MddCache) || kind == int(Kind::MddCacheLightWave);
}

// The kinds whose writer has landed. Every other kind is refused before its
// dialog, so that no command leaves an empty file behind.
bool HasWriter(int kind)
{
    switch (Kind(kind)) {
    case Kind::Garment:
    case Kind::GarmentWithTextures:
    case Kind::PackedGarment:
    case Kind::Motion:
    case Kind::Pose:
    case Kind::Avatar:
    case Kind::Animation:
    case Kind::Obj:
    case Kind::CameraProjection:
    case Kind::CameraTransform:
    case Kind::Project:
    case Kind::BoundingVolumes:
    case Kind::ArrangementPoints:
    case Kind::Measures:
    case Kind::ViewPicture:
    case Kind::MultiViewPicture:
    case Kind::PackedFabric:
    case Kind::SewingStylePreset:
    case Kind::GarmentTextures:
    case Kind::AsPicked:
    case Kind::Dxf:
    case Kind::Pacx: return true;
    default: return kind == kSelectedClothObj || IsAnimatedExport(kind);
    }
}

bool EndsWithCaseless(const QString& path, const char* tail)
{
    return path.endsWith(QLatin1String(tail), Qt::CaseInsensitive);
}

// The file a save over the garment's own writes: a picture, a plain garment
// or a DXF is saved as the packed garment beside it.
QString OverPath(QString path)
{
    if (EndsWithCaseless(path, ".png") || EndsWithCaseless(path, ".pac") ||
        EndsWithCaseless(path, ".dxf"))
        path = ReplaceFileExtension(path, QStringLiteral("zpac"));
    return path;
}

QString FolderWithSlash(const QString& path)
{
    QString folder;
    GetDirectoryWithSlash(path, folder);
    return folder;
}

// The colour and bump pictures of the patterns' fabrics and of the
// stitches, of the simulated garment and of the pattern editor.
void CollectGarmentPictures(const PatternList& patterns, const SeamLinePairList& seams,
                            std::set<Image*>& images)
{
    for (Pattern* p : patterns)
        if (Fabric* fabric = p ? p->GetFabric() : nullptr) fabric->CollectTextureImages(images);
    seams.CollectStitchMaterials(images);
}

// Each picture file read for a texture, copied into the folder under its own
// name through a file beside the target, so that a failed copy leaves an
// earlier one as it was. Pictures that were not read from a file have
// nothing to copy. False when one could not be written.
bool SaveTextureImages(const QString& folder, const std::set<Image*>& images)
{
    bool ok = true;
    std::set<QString> written;
    for (const Image* image : images) {
        if (!image || image->width <= 0 || image->filePath.isEmpty()) continue;
        const QFileInfo source(image->filePath);
        const QString target = folder + "/" + source.fileName();
        // Two pictures of one name: the first keeps it.
        if (!written.insert(source.fileName().toLower()).second) continue;
        if (QFileInfo(target).canonicalFilePath() == source.canonicalFilePath()) continue;
        QFile in(image->filePath);
        QSaveFile out(target);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
            out.write(in.readAll()) != in.size() || !CommitWhole(out))
            ok = false;
    }
    return ok;
}

} // namespace

QString Vestoria::SavedGarmentPath(const QString& path, int kind)
{
    if (!EndsWithCaseless(path, ".png")) return path;
    return ReplaceFileExtension(path, kind == int(FileKind::PackedGarment) ? QStringLiteral("zpac")
                                                                           : QStringLiteral("pac"));
}

bool Vestoria::SaveGarmentOfKind(const QString& path, int kind, bool keepSetting,
                                 QSettings& folders, const QString& folderValue)
{
    // The record, the remembered folder and the saved position change only
    // with a garment that reached its file.
    if (!SaveGarmentAs(path, kind, keepSetting)) return false;
    gLibrary.garmentFile.SetFilePath(path);
    folders.setValue(QStringLiteral("CurrentPacFilePath"), folderValue);
    return true;
}

bool Vestoria::ExportObjStep(int kind, const QString& path, QSettings& folders,
                             const QString& folder, bool& reported)
{
    folders.setValue(QStringLiteral("CurrentOBJFilePath"), folder);
    auto* scene = dynamic_cast<SceneGraph*>(GetView3D());
    DialogImportOBJ dialog(this,
                           kind == kSelectedClothObj ? DialogImportOBJ::ExportSelectedObj
                                                     : DialogImportOBJ::ExportObj,
                           scene ? scene->root : nullptr);
    // Cancelled: nothing written, nothing to report.
    reported = true;
    if (dialog.exec() != QDialog::Accepted) return false;
    const ExportOptions o = dialog.ReadExportOptions();
    // The writer names its own failure.
    return ExportObj(path, o.objects, nullptr, 0, 0, o.scale, o.weld, o.thickness, o.unifiedUV,
                     o.axes[0], o.axes[1], o.axes[2], o.invert[0], o.invert[1], o.invert[2],
                     o.singleObject, o.zipWithTextures);
}

bool Vestoria::AnimatedExportStep(int kind, const QString& path, QSettings& folders,
                                  const QString& folder, bool& reported)
{
    AnimationController& animations = gLibrary.avatarMotion;
    ClothController* cloth = gLibrary.currentClothController;
    // Every refusal below says why; a cancel says nothing.
    reported = true;
    if (!cloth || animations.instances.empty()) {
        ShowMessageBox(tr("No animation data."));
        return false;
    }
    folders.setValue(SaveKeyOfKind(kind), folder);
    const Kind k = Kind(kind);
    const int mode = k == Kind::ObjSequence  ? DialogImportOBJ::ExportObjAnimation
                     : k == Kind::PointCache ? DialogImportOBJ::ExportPointCache
                     : k == Kind::MddCache || k == Kind::MddCacheLightWave
                         ? DialogImportOBJ::ExportMddCache
                         : DialogImportOBJ::ExportMayaCache;
    auto* scene = dynamic_cast<SceneGraph*>(GetView3D());
    DialogImportOBJ dialog(this, mode, scene ? scene->root : nullptr);
    if (dialog.exec() != QDialog::Accepted) return false;
    const ExportOptions o = dialog.ReadExportOptions();

    std::vector<DeformableBodyAnimation*> garments;
    animations.CollectGarmentAnimations(garments);
    std::unique_ptr<DeformableBodyAnimation> recorded;
    DeformableBodyAnimation* animation = nullptr;
    int first = 0, last = -1;
    if (o.entireRegion) {
        float start = 0.0f, end = 0.0f;
        for (size_t i = 0; i < garments.size(); ++i) {
            start = i ? std::min(start, garments[i]->startTime) : garments[i]->startTime;
            end = i ? std::max(end, garments[i]->endTime) : garments[i]->endTime;
        }
        recorded.reset(BuildGarmentAnimationForRange(*this, animations.instances, start, end));
        animation = recorded.get();
        if (animation) last = int(animation->frameTimes.size()) - 1;
    } else {
        if (garments.empty() ||
            !animations.GetFrameRangeInPlayRange(first, last, garments.front()) || last < first) {
            ShowMessageBox(tr("Invalid Play Region! Please reset the start and end time."));
            return false;
        }
        animation = garments.front();
        uint32_t vertices = 0;
        for (const Pattern* p : cloth->patterns) vertices += p ? p->Mesh3D::vertexCount : 0;
        // Frames the writers cannot read as they are (kept per representative
        // vertex, or of another garment) are played into a recording first.
        if (!animation->framesInMeshOrder || animation->vertexCount != int(vertices)) {
            recorded.reset(BuildGarmentAnimationForRange(*this, animations.instances,
                                                         animation->frameTimes[size_t(first)],
                                                         animation->frameTimes[size_t(last)]));
            animation = recorded.get();
            first = 0;
            last = animation ? int(animation->frameTimes.size()) - 1 : -1;
        }
    }
    if (!animation || last < first) {
        ShowMessageBox(tr("No animation data."));
        return false;
    }

    const float s = o.scale;
    const int w = o.weld, t = o.thickness;
    const bool uv = o.unifiedUV, single = o.singleObject, zip = o.zipWithTextures;
    const int* a = o.axes;
    const bool* n = o.invert;
    switch (k) {
    case Kind::ObjSequence:
        // The OBJ writer names its own failure.
        return ExportObj(path, o.objects, animation, first, last, s, w, t, uv, a[0], a[1], a[2],
                         n[0], n[1], n[2], single, zip);
    case Kind::PointCache:
        reported = false;
        return ExportPointCache2(path, animation, first, last, s, w, t, uv, a[0], a[1], a[2],
                                 n[0], n[1], n[2], single, zip);
    case Kind::MddCache:
    case Kind::MddCacheLightWave:
        reported = false;
        return ExportMddCache(path, animation, first, last, s, w, t, uv, a[0], a[1], a[2], n[0],
                              n[1], n[2], single, zip, k == Kind::MddCache);
    default:
        // Both Maya forms get the same files.
        reported = false;
        return ExportMayaCache(path, animation, first, last, s, w, t, uv, a[0], a[1], a[2], n[0],
                               n[1], n[2], single, zip);
    }
}

int Vestoria::AskSaveRange()
{
    SaveOption range;
    if (range.exec() != QDialog::Accepted) return -1;
    return range.EntireRegion->isChecked() ? 1 : 0;
}

bool Vestoria::RunSaveWriter(int kind, const QString& path, const QString& proposed,
                             QSettings& folders, bool withObj, bool& reported)
{
    const QString folder = FolderWithSlash(path);
    // Without an avatar there is nothing to write: said, and no file.
    auto noAvatar = [&] {
        if (gLibrary.avatar.root) return false;
        ShowMessageBox(tr("No Avatar Data"));
        reported = true;
        return true;
    };
    switch (Kind(kind)) {
    case Kind::Motion: {
        folders.setValue(QStringLiteral("CurrentMotionFilePath"), folder);
        // A cancelled range question writes nothing and is no failure to
        // report.
        const int range = AskSaveRange();
        if (range < 0) {
            reported = true;
            return false;
        }
        if (noAvatar()) return false;
        // The writer says when there is no motion.
        reported = !gLibrary.avatarMotion.HasArticulatedAnimation();
        return gLibrary.avatar.SaveMotionFile(path, range == 1);
    }
    case Kind::Pose:
        folders.setValue(QStringLiteral("CurrentPoseFilePath"), folder);
        if (noAvatar()) return false;
        return gLibrary.avatar.SavePoseFile(path);
    case Kind::Avatar:
        if (noAvatar()) return false;
        folders.setValue(QStringLiteral("CurrentAvatarFilePath"), folder);
        return SaveAvatarFile(path, withObj);
    case Kind::Animation: {
        if (!HasClothAnimation()) {
            ShowMessageBox(tr("No animation data."));
            reported = true;
            return false;
        }
        folders.setValue(QStringLiteral("CurrentAnimationFilePath"), folder);
        const int range = AskSaveRange();
        if (range < 0) {
            reported = true;
            return false;
        }
        auto* scene = dynamic_cast<SceneGraph*>(GetView3D());
        return scene && SaveAnimationFile(*scene, path, range == 1);
    }
    case Kind::Garment:
    case Kind::GarmentWithTextures:
    case Kind::PackedGarment:
        // The garment writer shows its own messages.
        reported = true;
        return SaveGarmentOfKind(path, kind, false, folders, folder);
    case Kind::Obj: return ExportObjStep(kind, path, folders, folder, reported);
    case Kind::CameraProjection:
    case Kind::CameraTransform: {
        folders.setValue(SaveKeyOfKind(kind), folder);
        auto* scene = dynamic_cast<SceneGraph*>(GetView3D());
        Camera* camera = scene ? scene->camera : nullptr;
        if (!camera) return false;
        return kind == int(Kind::CameraProjection) ? camera->SaveProjection(path)
                                                   : camera->SaveTransformation(path);
    }
    case Kind::GarmentTextures: {
        std::set<Image*> images;
        if (ClothController* cloth = gLibrary.currentClothController)
            CollectGarmentPictures(cloth->patterns, cloth->seamLinePairs, images);
        View2DBase* view2D = GetView2D();
        if (auto* editor = view2D ? dynamic_cast<PatternEditor*>(view2D->editor) : nullptr)
            CollectGarmentPictures(editor->patterns, editor->seamLinePairs, images);
        // The chosen folder whole: a dot in its name is no extension. A
        // failed copy is said; the folder itself was chosen, not made.
        if (!SaveTextureImages(QFileInfo(path).absoluteFilePath(), images))
            ShowMessageBox(tr("Failed to save images"));
        return true;
    }
    case Kind::Project:
        // The writer remembers the folder itself, whatever the outcome.
        return SaveProject(*this, path, folder);
    case Kind::BoundingVolumes:
        folders.setValue(QStringLiteral("CurrentBoardFilePath"), folder);
        return SavePanFile(path);
    case Kind::ArrangementPoints:
        folders.setValue(QStringLiteral("CurrentPlacementFilePath"), folder);
        return SaveArrangementFile(path);
    case Kind::Measures:
        folders.setValue(QStringLiteral("CurrentMeasureFilePath"), folder);
        return gLibrary.avatar.SaveMeasureFile(path);
    case Kind::ViewPicture:
        folders.setValue(QStringLiteral("CurrentScreenCaptureFilePath"), folder);
        return SaveScreenImage(path);
    case Kind::MultiViewPicture: {
        folders.setValue(QStringLiteral("CurrentScreenCaptureFilePath"), folder);
        auto* scene = dynamic_cast<QtView3D*>(GetView3D());
        const int height = scene ? scene->paintedHeight : 0;
        if (height <= 0) return false;
        QImage image(int(height * 0.661764 * 3), height, QImage::Format_RGB32);
        RenderPrintImage(true, image);
        return image.save(path);
    }
    case Kind::PackedFabric: {
        folders.setValue(QStringLiteral("CurrentFabricFilePath"), folder);
        std::vector<Element*> selected;
        gLibrary.CollectSelectedFabrics(selected);
        Fabric* fabric = selected.empty() ? nullptr : dynamic_cast<Fabric*>(selected.front());
        if (!fabric || !fabric->SaveZfab(path)) {
            ShowMessageBoxOfKind(tr("Failed to save ZFAB file"), 2);
            reported = true;
            return false;
        }
        const QString savedName = QFileInfo(path).completeBaseName();
        if (QFileInfo(proposed).completeBaseName() != savedName) {
            fabric->name = savedName;
            fabric->UpdateFaceMaterialNames();
            RefreshFabricName(fabric);
            ShowElementProperties(fabric);
        }
        return true;
    }
    case Kind::SewingStylePreset: {
        folders.setValue(QStringLiteral("CurrentSEWFilePath"), folder);
        std::vector<SelectionSnapshot> selection;
        CollectSelectedElements(selection);
        SewingStyleProperty* style = nullptr;
        for (const SelectionSnapshot& entry : selection)
            if ((style = dynamic_cast<SewingStyleProperty*>(entry.GetElement()))) break;
        // Nothing selected: nothing to write and nothing to say.
        reported = selection.empty();
        if (reported) return false;
        if (!style || !style->SavePresetFile(path)) {
            ShowMessageBoxOfKind(tr("Failed to save SEW file"), 2);
            reported = true;
            return false;
        }
        const QString savedName = QFileInfo(path).completeBaseName();
        if (QFileInfo(proposed).completeBaseName() != savedName) {
            style->name = savedName;
            RebuildSewingStyleList();
            ShowElementProperties(style);
        }
        return true;
    }
    case Kind::Pacx: {
        // Written beside the target and renamed over it: a failed write
        // keeps the old file, and the dispatcher says so.
        auto* editor = GetView2D() ? dynamic_cast<PatternEditor*>(GetView2D()->editor) : nullptr;
        if (!editor) return false;
        const bool written = PacxFile(editor, false).Write(path);
        if (written) folders.setValue(SaveKeyOfKind(kind), folder);
        return written;
    }
    case Kind::Dxf: {
        // Written beside the target and renamed over it, as the PACX file.
        const bool written = ExportDxfFile(path, false);
        if (written) folders.setValue(SaveKeyOfKind(kind), folder);
        return written;
    }
    default:
        if (kind == kSelectedClothObj) return ExportObjStep(kind, path, folders, folder, reported);
        if (IsAnimatedExport(kind)) return AnimatedExportStep(kind, path, folders, folder, reported);
        break;
    }
    ShowMessageBox(tr("Files of this kind cannot be saved yet."));
    reported = true;
    return false;
}

bool Vestoria::SaveFileOfKind(int kind, int saveOver, const QString& nameHint, bool withObj)
{
    View3DBase* view3D = GetView3D();
    if (!view3D) return false;
    // A garment without a file of its own goes through the dialog, and so
    // does one whose file is the program's own (the start-up project, a
    // shipped garment): saving over it would change every later start.
    const QString& current = gLibrary.garmentFile.path;
    const bool over = saveOver && kind == int(FileKind::PackedGarment) && !current.isEmpty() &&
                      current != QLatin1String("NULL") && !IsInProgramFolder(current);
    if (!HasWriter(kind)) {
        ShowMessageBox(tr("Files of this kind cannot be saved yet."));
        m_keepFileTitle = false;
        return false;
    }
    const int lookKind = kind;
    ResetViewInteraction();
    view3D->SetTimerRunning(false);
    SetOverlayPanelsVisible(false);

    QSettings folders(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"));
    const QString key = SaveKeyOfKind(kind);
    QString startFolder = key.isEmpty() ? QString() : folders.value(key).toString();
    if (startFolder.isEmpty()) startFolder = UnrememberedDialogFolder();
    const QString filter =
        kind == int(FileKind::AsPicked) ? m_generalFilter : SaveFilterOfKind(kind);

    QString path;
    bool result = false;
    bool existed = false;
    bool thumbnailExisted = true;
    bool reported = false;
    if (over) {
        path = OverPath(gLibrary.garmentFile.path);
        existed = QFileInfo::exists(path);
        thumbnailExisted = QFileInfo::exists(ReplaceFileExtension(path, QStringLiteral("png")));
        reported = true;
        PrepareViewForCapture(lookKind);
        result = SaveGarmentOfKind(path, kind, true, folders, startFolder);
        if (result && !m_keepFileTitle) ShowSavedFileName(kind, path);
    } else {
        QString selectedFilter;
        if (kind == int(FileKind::AsPicked)) selectedFilter = QLatin1String(GeneralSaveFirstFilter);
        const QString proposed = startFolder + nameHint;
        if (kind == int(FileKind::GarmentTextures))
            path = FileDialog::GetExistingDirectory(this, tr("Save Folder"), startFolder);
        else
            path = AskWritableSavePath(startFolder, nameHint, filter, &selectedFilter);
        if (!path.isEmpty()) startFolder = FolderWithSlash(path);
        if (path.isEmpty()) {
            ResetViewInteraction();
            view3D->SetTimerRunning(true);
            SetOverlayPanelsVisible(true);
            m_keepFileTitle = false;
            return false;
        }
        // The thumbnail's look only once the dialog has gone: the view
        // repaints behind a dialog and would show it meanwhile.
        PrepareViewForCapture(lookKind);
        if (kind == int(FileKind::AsPicked)) kind = GetFileKindFromFilter(selectedFilter);
        if (IsGarmentKind(kind)) path = SavedGarmentPath(path, kind);
        existed = QFileInfo::exists(path);
        thumbnailExisted = QFileInfo::exists(ReplaceFileExtension(path, QStringLiteral("png")));
        if (STProgressManager* progress = StoreProgress()) progress->Begin(true);
        if (QFileInfo(path).completeBaseName().isEmpty()) {
            ShowMessageBox(tr("Failed to save - ") + path);
            reported = true;
        } else {
            result = RunSaveWriter(kind, path, proposed, folders, withObj, reported);
        }
        folders.setValue(QLatin1String(LastFilePathKey), startFolder);
        if (result && !m_keepFileTitle) ShowSavedFileName(kind, path);
    }

    if (STProgressManager* progress = StoreProgress()) progress->End();
    ResetAndStartViewTimer();
    SetOverlayPanelsVisible(true);
    RestoreViewAfterCapture(lookKind);
    m_keepFileTitle = false;
    if (!result) {
        if (!reported) ShowMessageBox(tr("Failed to save - ") + path);
        // Only what this save made goes; a previous file stays as it was. A
        // garment's picture beside it goes with it.
        if (!existed && QFileInfo::exists(path)) QFile::remove(path);
        if (!thumbnailExisted && IsGarmentKind(kind) && !path.isEmpty())
            QFile::remove(ReplaceFileExtension(path, QStringLiteral("png")));
    }
    // A file saved into the library's shown folder gets its tile.
    if (result && thumbnailExplorer &&
        GetDirectoryPath(path) + QLatin1Char('/') == thumbnailExplorer->GetCurrentFolder() + QLatin1Char('/'))
        thumbnailExplorer->RefreshFolder();
    return result;
}

bool Vestoria::IsGarmentKind(int kind)
{
    return kind == int(FileKind::Garment) || kind == int(FileKind::GarmentWithTextures) ||
           kind == int(FileKind::PackedGarment);
}

// ---- The save commands ----

void Vestoria::OnFileSave()
{
    m_generalFilter = QLatin1String(GeneralSaveFilter);
    SaveFileOfKind(int(FileKind::AsPicked), false, QString(), true);
}

void Vestoria::OnFileSaveMotion() { SaveFileOfKind(int(FileKind::Motion), false, QString(), true); }
void Vestoria::OnFileSaveAnimation()
{
    SaveFileOfKind(int(FileKind::Animation), false, QString(), true);
}
void Vestoria::OnFileSavePose() { SaveFileOfKind(int(FileKind::Pose), false, QString(), true); }
void Vestoria::OnFileSaveAvatar() { SaveFileOfKind(int(FileKind::Avatar), false, QString(), true); }
void Vestoria::OnFileSaveAvatarDisableExportOBJ()
{
    SaveFileOfKind(int(FileKind::Avatar), false, QString(), false);
}
void Vestoria::OnFileSave3DScreen()
{
    SaveFileOfKind(int(FileKind::ViewPicture), false, QString(), true);
}
void Vestoria::OnFileSaveMultiViewCapture()
{
    SaveFileOfKind(int(FileKind::MultiViewPicture), false, QString(), true);
}
void Vestoria::OnFileSaveProject() { SaveFileOfKind(int(FileKind::Project), false, QString(), true); }
void Vestoria::OnFileSaveTCO() { SaveFileOfKind(int(FileKind::Tco), false, QString(), true); }
void Vestoria::OnFileSaveCameraProjection()
{
    SaveFileOfKind(int(FileKind::CameraProjection), false, QString(), true);
}
void Vestoria::OnFileSaveCameraTransformation()
{
    SaveFileOfKind(int(FileKind::CameraTransform), false, QString(), true);
}
void Vestoria::OnFileSaveAllGarmentRelatedTextures()
{
    SaveFileOfKind(int(FileKind::GarmentTextures), false, QString(), true);
}
void Vestoria::OnExportDxf() { SaveFileOfKind(int(FileKind::Dxf), false, QString(), true); }
void Vestoria::OnExportClothOBJ()
{
    m_keepFileTitle = true;
    SaveFileOfKind(int(FileKind::Obj), false, QString(), true);
}
void Vestoria::OnExportSelectedClothOBJ()
{
    m_keepFileTitle = true;
    SaveFileOfKind(kSelectedClothObj, false, QString(), true);
}
void Vestoria::OnExportOBJAnimation()
{
    SaveFileOfKind(int(FileKind::ObjSequence), false, QString(), true);
}
void Vestoria::OnExportMayaCache2009AndBelow()
{
    SaveFileOfKind(int(FileKind::MayaCache2009), false, QString(), true);
}
void Vestoria::OnExportMayaCache2010AndAbove()
{
    SaveFileOfKind(int(FileKind::MayaCache2010), false, QString(), true);
}
void Vestoria::OnExportPointCache()
{
    SaveFileOfKind(int(FileKind::PointCache), false, QString(), true);
}
void Vestoria::OnExportMayaMaxMDDCache()
{
    SaveFileOfKind(int(FileKind::MddCache), false, QString(), true);
}
void Vestoria::OnExportLightWaveMDDCache()
{
    SaveFileOfKind(int(FileKind::MddCacheLightWave), false, QString(), true);
}

} // namespace Sartorine
