// Vestoria: the start's own argument string and a second start's messages,
// run by the message runner on the window's services. Services the window
// does not have log "not available" and change nothing.
#include "app/mainwindow/Vestoria.h"

#include "app/avatareditor/DialogAvatarEditor.h"
#include "app/startup/AppMessageRunner.h"
#include "app/startup/TitleFrame.h"
#include "avatar/Avatar.h"
#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/AvatarLoading.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "exchange/PacxFile.h"
#include "files/GarmentFile.h"
#include "scene/SceneGraph.h"
#include "view/View3D.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QSettings>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace Sartorine {

namespace {

// Serves the message runner by passing each request on to the window, the library or the pattern
// editor. The window is both its QObject parent and its target, so the host is deleted with the
// window and uses the pointer without a null test. Views, editors and progress may be absent, so
// each is tested where it is used.
class VestoriaMessageHost : public QObject, public AppMessageHost {
public:
    explicit VestoriaMessageHost(Vestoria* window) : QObject(window), window(window) {}

    // Any one of four states counts as busy: an active modal widget, the window's file-open
    // progress, a file being loaded, or an active library progress. The progress object may be
    // null, which counts as not active.
    bool IsModalWorkOpen() override
    {
        return QApplication::activeModalWidget() || window->m_isFileOpenProgress ||
               window->loadingFile ||
               (gLibrary.progress && gLibrary.progress->IsActive());
    }
    void Log(const QString& line) override
    {
        // The converted bytes are a temporary that lives until the end of this statement, long
        // enough for fprintf to read them.
        std::fprintf(stderr, "vestoria: %s\n", line.toLocal8Bit().constData());
    }
    void ShowNotice(const QString& text) override
    {
        if (!AutomatedTestMode) {
            ShowMessageBox(text);
            return;
        }
        // A test run must not wait on a box; this one accepts itself.
        auto* box = new DialogMessageBox(text, 0, window, QString());
        // show() returns at once and nothing here keeps the pointer, so the box has to delete
        // itself when it closes.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    }
    void EndProgress() override
    {
        if (gLibrary.progress) gLibrary.progress->End();
    }
    bool OpenFilePath(const QString& path) override { return window->OpenFilePath(path); }
    void CloseThroughCloseHandling() override
    {
        // close() sends its close event to the widget it is called on, so the title frame is asked
        // when there is one and the window itself only without it.
        if (QWidget* frame = window->GetTitleFrame())
            frame->close();
        else
            window->close();
    }

    void NewGarment() override { window->OnNewGarmentFile(); }
    bool LoadGarment(const QString& path) override
    {
        const bool loaded = window->LoadGarmentFile(path, false, true, true);
        // The redraw is asked for whether or not the load succeeded; only the return value tells
        // the runner which it was.
        if (View2DBase* view = window->GetView2D()) view->RequestRedraw();
        return loaded;
    }
    // Nothing is returned to the runner, so a failed import shows only as a log line.
    void ImportAmx(const QString& path) override
    {
        // As the window's import command: replacing, the reader's millimetres.
        if (!window->ImportPatternCadFile(path, false, 100.0f, 5.0f, false, 2, true))
            Log(QStringLiteral("the AMX file %1 was not imported").arg(path));
        if (View2DBase* view = window->GetView2D()) view->RequestRedraw();
    }
    void ImportPacx(const QString& path) override
    {
        // Unattended: the file's current size, no turn.
        if (!ImportClothFile(dynamic_cast<SceneGraph*>(window->GetView3D()), path, false, false, path))
            Log(QStringLiteral("the PACX file %1 was not imported").arg(path));
        if (View2DBase* view = window->GetView2D()) view->RequestRedraw();
    }
    void RefreshFromGarmentFile(const QString& path) override
    {
        // Without an editor the method leaves before the view timer is stopped, so the timer is
        // never left stopped by this return.
        PatternEditor* editor = gLibrary.GetPatternEditor();
        if (!editor) return;
        // The garment reaches 3D before and after the refresh; a sync that
        // fails afterwards is left for the user's next one.
        window->ResetAndStopViewTimer();
        // The result of this first sync is not looked at: the refresh goes on either way.
        gLibrary.StartSync(true, true, false);
        if (editor->RefreshFromGarmentFile(path, QString(), path)) {
            // When the second sync fails, the flag marks the editor as still owing one.
            if (!gLibrary.StartSync(true, true, false)) editor->syncFlag = true;
            if (View2DBase* view = window->GetView2D()) view->RequestRedraw();
            if (View3DBase* view = window->GetView3D()) view->RequestRedraw(false);
        } else {
            Log(QStringLiteral("the garment was not refreshed from %1").arg(path));
        }
        // Both branches reach this line, so the timer runs again after a failed refresh too.
        window->ResetAndStartViewTimer();
    }
    void RefreshSceneTree() override { window->RefreshSceneTreeFromSelection(); }
    int PatternCount() override
    {
        PatternEditor* editor = gLibrary.GetPatternEditor();
        return editor ? static_cast<int>(editor->EditedPatterns().size()) : 0;
    }
    bool SaveGarmentAs(const QString& path) override
    {
        return window->SaveGarmentAs(path, 0, false);
    }
    bool SavePacx(const QString& path) override
    {
        PatternEditor* editor = gLibrary.GetPatternEditor();
        // A missing editor and a failed write give the same result, so both are logged and shown
        // as a failed save. The && keeps PacxFile from being made with a null editor.
        const bool written = editor && PacxFile(editor, false).Write(path);
        if (!written) {
            Log(QStringLiteral("the PACX file %1 was not written").arg(path));
            // Said as the window's save says it: the garment save says its own.
            ShowNotice(Vestoria::tr("Failed to save - ") + path);
        }
        return written;
    }
    void LoadAvatar(const QString& path) override
    {
        // The cast gives null both when there is no 3D view and when the view is not a SceneGraph.
        // Once it has succeeded the view exists, which is why the redraw below does not test it.
        auto* scene = dynamic_cast<SceneGraph*>(window->GetView3D());
        if (!scene) {
            NotAvailable("avatar loading", path);
            return;
        }
        LoadAvatarModel(*scene, path, 1.0f, false, 0, 1, 2, false, false, false, false, true);
        // An avatar file brings its own arrangement points and volumes.
        window->RefreshObjectBrowser(nullptr);
        window->GetView3D()->RequestRedraw(true);
    }
    void LoadMorph(const QString& path, int frameCount) override
    {
        // The clamp comes before the conversion to unsigned: a count of -1 becomes 0 instead of
        // 4294967295.
        LoadMorphTarget(path, 1.0f, unsigned(std::max(frameCount, 0)), false, 0, 1, 2, false,
                        false, false);
    }
    bool CanSizeAvatar() override
    {
        // An avatar in the scene is not enough; its body space data must be valid as well.
        return gLibrary.avatar.root && gLibrary.avatar.HasValidBodySpaceData();
    }
    void SizeAvatar(const std::vector<float>& millimetres, bool toNeck, float frameCount) override
    {
        // An empty list skips the sizing, and a refused list is only logged. In both cases the
        // simulation and the transition below still start.
        Avatar& avatar = gLibrary.avatar;
        if (!millimetres.empty() &&
            !(toNeck ? avatar.ApplySizeMeasurementsToNeck(millimetres, frameCount)
                     : avatar.ApplySizeMeasurements(millimetres, frameCount)))
            Log(QStringLiteral("the avatar cannot be sized by %1 measurements")
                    .arg(millimetres.size()));
        // The morph runs on the simulation's tick; a snapshot waits for it.
        if (View3DBase* view = window->GetView3D()) view->SetSimulating(true, true);
        // The step count is stored before the flag that turns the transition on.
        gLibrary.avatarTransitionSteps = frameCount;
        gLibrary.avatarTransition = true;
    }
    void StopAnimation() override { gLibrary.avatarMotion.SetRunning(false); }
    void HideAvatar() override
    {
        // setChecked signals only when the state really changes, and the action may not be found
        // at all. The avatar's own flag is therefore cleared directly below as well.
        if (QAction* hide = window->findChild<QAction*>(QStringLiteral("action_AvatarHide")))
            hide->setChecked(false);
        if (gLibrary.avatar.root) gLibrary.avatar.root->shown = false;
        if (View3DBase* view = window->GetView3D()) view->RequestRedraw(true);
    }
    void TakeSnapshot(const SnapshotRequest& r) override
    {
        // The pictures are taken within this call, while RequestSnapshot hands the same values to
        // the view for later.
        window->SaveSnapshotImages(r.path, r.width, r.height, r.angle, r.eightDirections,
                                   r.garmentName, r.distanceOffset, r.heightOffset);
    }
    void RequestSnapshot(const SnapshotRequest& r) override
    {
        auto* view = dynamic_cast<View3D*>(window->GetView3D());
        if (!view) {
            NotAvailable("the snapshot after timed work", r.path);
            return;
        }
        view->ScheduleEndSnapshot(r.path, r.width, r.height, r.angle, r.eightDirections,
                                  r.garmentName, r.distanceOffset, r.heightOffset);
    }

    void SetAutomatedTest(bool on) override { window->automatedTest = on; }
    void PlaceFrameForTest() override
    {
        if (QWidget* frame = window->GetTitleFrame()) frame->setGeometry(0, 0, 1080, 720);
    }
    // False means only that there is no avatar editor. A picture that cannot be saved is logged
    // and the result is still true.
    bool WriteInstallTestImages(const QString& folder) override
    {
        DialogAvatarEditor* editor = window->AvatarEditor();
        if (!editor) return false;
        // An editor that is already open is left as it is here; a hidden one is shown and its
        // action ticked to match.
        if (editor->isHidden()) {
            editor->show();
            editor->activateWindow();
            if (window->action_AvatarStyle) window->action_AvatarStyle->setChecked(true);
        }
        const QDir into(folder);
        const auto save = [&](const QPixmap& picture, const char* name) {
            const QString path = into.filePath(QLatin1String(name));
            if (!picture.save(path, "PNG")) Log(QStringLiteral("%1 was not written").arg(path));
        };
        // Each page as it shows when current.
        if (QTabWidget* tabs = editor->avatarEditor) {
            // The loop changes the current page, so the index is kept and set again afterwards.
            const int current = tabs->currentIndex();
            const char* const names[] = {"AvatarStyleWidget.png", "AvatarSizingWidget.png"};
            // Two limits apply: the two file names and the tabs that exist. An editor with one tab
            // writes only the first picture.
            for (int page = 0; page < 2 && page < tabs->count(); ++page) {
                tabs->setCurrentIndex(page);
                save(tabs->widget(page)->grab(), names[page]);
            }
            tabs->setCurrentIndex(current);
        }
        // The editor is hidden and its action unticked before the window is grabbed, even if it
        // was open when the call began.
        editor->hide();
        if (window->action_AvatarStyle) window->action_AvatarStyle->setChecked(false);
        save(window->grab(), "MainWidget.png");
        return true;
    }
    void StartUiTest(const QString& folder, const QString& argument) override
    {
        // The folder and argument must be set before the capture starts.
        window->SetUiTestCapture(folder, argument);
        window->StartUiTestCapture();
    }
    TestOpen OpenForTest(const QString& path) override
    {
        // The garment and any avatar go first, so the file opens on a cleared scene.
        window->ClearGarment();
        if (gLibrary.avatar.root) window->OnClearAvatar();
        // Motions, poses, animations and vertex caches play on a project.
        using Kind = MainFrameBase::FileKind;
        static const Kind kNeedProject[] = {
            Kind::Motion,        Kind::Pose,          Kind::MorphTarget, Kind::Animation,
            Kind::MayaCache2009, Kind::MayaCache2010, Kind::MayaCache,   Kind::PointCache,
            Kind::MddCache,      Kind::MddCacheLightWave};
        const int kind = MainFrameBase::GetFileKindFromExtension(path);
        // A path of kind Motion, for example, opens the project first, and without a project the
        // file is not tried. A kind outside the list goes straight to the load.
        if (std::find(std::begin(kNeedProject), std::end(kNeedProject), Kind(kind)) !=
            std::end(kNeedProject)) {
            // The window's constructor fills the setting when it is empty.
            const QString project =
                QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"))
                    .value(QStringLiteral("projectFilePath"))
                    .toString();
            if (project.isEmpty()) {
                ST_ASSERT(false);
                return TestOpen::ProjectNotOpened;
            }
            if (!window->OpenProjectFile(project)) {
                Log(QStringLiteral("the project %1 did not open").arg(project));
                return TestOpen::ProjectNotOpened;
            }
        }
        // The earlier value is kept and given back, not simply cleared, so a mode that was already
        // on stays on. The returns above come before the change, so none of them leaves the flag
        // altered.
        const bool previous = AutomatedTestMode;
        AutomatedTestMode = true;
        QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"));
        QString folder;
        GetDirectoryWithSlash(path, folder);
        // The tool hears whether the file was read, not only dispatched.
        const bool opened =
            window->LoadFileOfKind(kind, false, settings, folder, QString(), path, false) &&
            window->lastLoadOpened;
        AutomatedTestMode = previous;
        return opened ? TestOpen::Opened : TestOpen::NotOpened;
    }

private:
    // An empty path leaves out the colon, giving "avatar loading is not available". Both values go
    // in through one arg call, so a path that contains %1 is not filled in a second time.
    void NotAvailable(const char* what, const QString& path)
    {
        Log(QStringLiteral("%1 is not available%2")
                .arg(QLatin1String(what),
                     path.isEmpty() ? QString() : QStringLiteral(": ") + path));
    }

    Vestoria* window;
};

} // namespace

// Host and runner are made on the first call and kept for later ones. The signal is connected
// inside the same branch, because connecting on each call would emit MessagesChanged several times
// for one message.
AppMessageRunner& Vestoria::MessageRunner()
{
    if (!messageRunner) {
        auto* host = new VestoriaMessageHost(this);
        messageRunner = new AppMessageRunner(host, host);
        connect(messageRunner, &AppMessageRunner::MessageRun, this, &Vestoria::MessagesChanged);
    }
    return *messageRunner;
}

void Vestoria::AppMessage(const QString& message)
{
    // The record of what arrived, for the test report; a bounded one.
    if (messages.size() >= AppMessageRunner::MaxLogLines) messages.removeFirst();
    // The oldest entry has been dropped by now if the list was full, so adding one keeps it within
    // MaxLogLines.
    messages << message;
    Q_EMIT MessagesChanged();
    // The message is recorded and announced before it is handed over, so it is in the record
    // whatever its run does. The flag decides the origin: the start's own arguments or a second
    // start.
    MessageRunner().Receive(message, runningOwnArguments ? MessageOrigin::OwnCommandLine
                                                         : MessageOrigin::SecondStart);
}

} // namespace Sartorine
