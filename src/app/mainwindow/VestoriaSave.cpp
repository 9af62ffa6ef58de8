// Vestoria: the garment save and the question before a garment is replaced
// (AskSave, SaveGarmentAs), the save-over and new-garment commands and the
// garment reset they share with the file commands. A save never replaces a
// file before its new content is complete, and only a save that succeeded
// counts as consent.
#include "app/mainwindow/Vestoria.h"

#include "app/dialogs/FileDialog.h"
#include "app/mainwindow/FileKindDialogs.h"
#include "app/widgets/STDockWidget.h"
#include "app/widgets/STMainDockWidget.h"
#include "cloth/ClothController.h"
#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "files/GarmentFile.h"
#include "files/GarmentFileSession.h"
#include "pattern/pieces/ClothFileInfo.h"
#include "pattern/pieces/PatternList.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace Sartorine {

namespace {

const char kNoFile[] = "NULL";

PatternEditor* EditorOf(View2DBase* view)
{
    return view ? dynamic_cast<PatternEditor*>(view->editor) : nullptr;
}

bool HasSuffix(const QString& path, const char* suffix)
{
    return QFileInfo(path).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}

// A name such as ".zpac" names no file a user could find again.
bool NamesAFile(const QString& path)
{
    return !path.isEmpty() && !QFileInfo(path).completeBaseName().isEmpty();
}

// The view's picture written whole beside a plain garment file, or not at all.
bool SaveThumbnailPicture(MainFrameBase& frame, View3DBase* view, const QString& pngPath)
{
    auto* widget = view ? static_cast<QWidget*>(view->GetWidget()) : nullptr;
    const QSize size = widget ? widget->size() : QSize(300, 400);
    std::unique_ptr<QPixmap> picture(frame.RenderThumbnail(size));
    if (!picture || picture->isNull()) return false;
    QSaveFile out(pngPath);
    return out.open(QIODevice::WriteOnly) && picture->save(&out, "PNG") && CommitWhole(out);
}

} // namespace

// The plain garment file: written to a temporary file in the target's folder
// and renamed over the target only when complete, with the target's mode (a
// new file's under the umask), not the temporary file's private one.
bool Vestoria::SavePlainGarmentFile(const QString& path)
{
    if (GarmentFileSession* session = FileSession()) session->SyncWithUndoMarker(true);
    const QFileInfo target(path);
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                             QStringLiteral(".XXXXXX"));
    if (!temporary.open()) return false;
    const QString temporaryPath = temporary.fileName();
    temporary.close();
    if (!SaveGarmentFile(temporaryPath)) return false;
    if (!QFile::exists(temporaryPath) ||
        chmod(QFile::encodeName(temporaryPath).constData(),
              static_cast<mode_t>(ModeForReplacing(target.absoluteFilePath()))) != 0)
        return false;
    if (std::rename(QFile::encodeName(temporaryPath).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return false;
    temporary.setAutoRemove(false);
    SaveThumbnailPicture(*this, GetView3D(), ReplaceFileExtension(path, QStringLiteral("png")));
    return true;
}

bool Vestoria::SaveGarmentAs(const QString& path, int, bool keepSetting)
{
    View2DBase* view2D = GetView2D();
    PatternEditor* editor = EditorOf(view2D);
    if (editor && editor->EditedPatterns().Count() == 0) {
        ShowMessageBox(tr("Failed to save because there are no patterns"));
        return false;
    }
    if (!view2D || !editor || !NamesAFile(path)) {
        ShowMessageBox(tr("Failed to save - ") + path);
        return false;
    }
    const int32_t keptSetting = editor->editorFileValue;
    const int keptSavedIndex = editor->savedUndoIndex;
    if (!keepSetting) editor->editorFileValue = 3;
    // What the extension names: a ".pac" is read back as the plain garment
    // file, every other name as the packed one.
    const bool saved = HasSuffix(path, "pac")
                           ? SavePlainGarmentFile(path)
                           : SaveZpacFile(path, ReplaceFileExtension(path, QStringLiteral("png")));
    if (saved) {
        editor->savedUndoIndex = editor->currentUndoIndex;
        documentModified = false;
    } else {
        editor->editorFileValue = keptSetting;
        editor->savedUndoIndex = keptSavedIndex;
        if (HasSuffix(path, "pac")) ShowMessageBox(tr("Failed to save - ") + path);
    }
    return saved;
}

QString Vestoria::AskWritableSavePath(QString& folder, const QString& nameHint,
                                      const QString& filter, QString* selectedFilter)
{
    for (;;) {
        const QString path = FileDialog::GetSaveFileName(this, tr("Save File"), folder + nameHint,
                                                         filter, selectedFilter);
        // The program's own files (the start-up project, the shipped
        // avatars) are never written over; the dialog comes back.
        if (!path.isEmpty() && QFileInfo::exists(path) && IsInProgramFolder(path)) {
            DialogMessageBox refused(
                tr("This file belongs to the program and is not overwritten. Save under "
                   "another name or in another folder."),
                0, this, QString());
            refused.exec();
            folder = UnrememberedDialogFolder();
            continue;
        }
        if (path.isEmpty() || CanOpenReadWrite(path)) return path;
        const QString home = QDir::homePath();
        // A folder typed that is not there is no matter of permission.
        const QString chosenFolder = QFileInfo(path).absolutePath();
        const QString refusal =
            QFileInfo::exists(chosenFolder)
                ? tr("No write permission. Are you going to move on User Folder - %1 ?").arg(home)
                : tr("The folder %1 does not exist. Are you going to move on User Folder - %2 ?")
                      .arg(chosenFolder, home);
        DialogMessageBox box(refusal, 3, this, QString());
        box.exec();
        if (box.GetResultCode() == MessageResultOk) folder = GetHomeFolder();
    }
}

int Vestoria::AskSave()
{
    ResetViewInteraction();
    View3DBase* view3D = GetView3D();
    if (view3D) view3D->SetTimerRunning(false);
    int answer = MessageResultOverwrite;
    if (IsDocumentModified()) {
        const QString current = gLibrary.garmentFile.path;
        const bool hasFile = current != QLatin1String(kNoFile);
        DialogMessageBox box(tr("File not saved. Do you want to save?"), hasFile ? 6 : 7, this,
                             QString());
        box.exec();
        answer = box.GetResultCode();
        if (answer == MessageResultOverwrite) {
            bool saveOver = false;
            if (LocateFileUnderApplicationFolder(current)) {
                saveOver = CanOpenReadWrite(current);
                if (!saveOver) {
                    DialogMessageBox refused(tr("No write permission."), 0, this, QString());
                    refused.exec();
                }
            }
            // Only a garment that reached its file lets the caller go on.
            if (!SaveFileOfKind(int(FileKind::PackedGarment), saveOver, QString(), true))
                answer = MessageResultCancel;
        } else if (answer == MessageResultSaveAs) {
            // Above the garment's own folder; a garment without a file, or
            // with one of the program's own, starts in the user's documents.
            QString folder =
                hasFile && !current.isEmpty() && !IsInProgramFolder(current)
                    ? QFileInfo(QFileInfo(current).absolutePath()).absolutePath() + "/"
                    : UnrememberedDialogFolder();
            QString name =
                AskWritableSavePath(folder, QString(), tr("Garment File (*.zpac *.png)"), nullptr);
            if (HasSuffix(name, "png")) name = ReplaceFileExtension(name, QStringLiteral("zpac"));
            PatternEditor* editor = EditorOf(GetView2D());
            if (name.isEmpty() ||
                !SaveGarmentAs(name, editor ? editor->editorFileValue : 3, true))
                answer = MessageResultCancel;
        }
    }
    ResetViewInteraction();
    if (view3D) view3D->SetTimerRunning(true);
    return answer;
}

void Vestoria::OnFileSaveover()
{
    if (!GetView3D() || !GetView2D() || !IsDocumentModified()) return;
    const QString current = gLibrary.garmentFile.path;
    const bool allowed = LocateFileUnderApplicationFolder(current) && CanOpenReadWrite(current) &&
                         !HasSuffix(current, "dxf") && !HasSuffix(current, "pacx");
    if (SaveFileOfKind(int(FileKind::PackedGarment), allowed, QString(), true))
        documentModified = false;
}

void Vestoria::OnNewGarmentFile()
{
    if (!GetView3D() || !EditorOf(GetView2D())) return;
    if (STProgressManager* progress = StoreProgress()) progress->End();
    if (AskSave() == MessageResultCancel) return;
    ClearGarment();
    if (dockWidget2D) dockWidget2D->SetTitleText(tr("Untitled"));
}

void Vestoria::ClearGarment()
{
    gLibrary.garmentFile.SetFilePath(QLatin1String(kNoFile));
    SetCurrentFileName(gLibrary.garmentFile.fileName);
    GarmentHistory().clear();
    View3DBase* view3D = GetView3D();
    // The garment scene: the controller leaves the document, what nothing
    // refers to any more goes, and no tool keeps a pick of the old garment.
    if (view3D) {
        view3D->ClearClothController();
    } else {
        if (ClothController* cloth = gLibrary.currentClothController) gLibrary.RemoveClothController(cloth);
        gLibrary.DeleteUnreferencedElements();
    }
    if (PatternEditor* editor = EditorOf(GetView2D())) editor->ClearAll();
    RebuildFabricList();
    RebuildSewingStyleList();
    RefreshSceneTree(nullptr);
    UnselectAllSketches();
    gLibrary.avatarMotion.running = false;
    gLibrary.clothAnimation.running = false;
    if (view3D) view3D->RequestRedraw(false);
    if (View2DBase* view2D = GetView2D()) view2D->RequestRedraw();
    RefreshTimeline();
}

} // namespace Sartorine
