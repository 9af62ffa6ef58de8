// Vestoria: the command connections from the one table, the slots whose
// commands are not built yet, and the small slots whose whole work is here.
#include "app/mainwindow/Vestoria.h"

#include "app/browsers/AnimationEditor.h"
#include "app/browsers/SelectTreeCtrl.h"
#include "app/avatareditor/DialogAvatarSizingLoader.h"
#include "app/dialogs/SelectConveterRefreshFile.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/VestoriaCommandTable.h"
#include "app/preferences/DialogStretchingRatioDisplay.h"
#include "app/startup/TitleFrame.h"
#include "app/widgets/STDockWidget.h"
#include "app/widgets/STDockingBar.h"
#include "app/widgets/STMainDockWidget.h"
#include "app/widgets/STToolBar.h"
#include "cloth/ClothController.h"
#include "core/Failure.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "sewing/Pin.h"
#include "sewing/SeamLinePair.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSettings>
#include <QDebug>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace Sartorine {

namespace {

QByteArray Coded(char code, const char* signature) { return QByteArray(1, code) + signature; }

QObject* standIn3DScene = nullptr;
QObject* standIn2DScene = nullptr;

} // namespace

void Vestoria::InstallSceneStandIns(QObject* scene3D, QObject* scene2D)
{
    standIn3DScene = scene3D;
    standIn2DScene = scene2D;
}

QObject* Vestoria::SceneStandIn(bool threeD) { return threeD ? standIn3DScene : standIn2DScene; }

// The window's objects by name, from one walk of its tree, for the hundreds
// of rows looked up at once (a search of the whole tree per row cost a tenth
// of building the window). A name only one object bears answers with it, of
// the asked type or not at all, as a search would; a name several bear is
// searched for as before, in Qt's order.
class CommandNameIndex {
public:
    explicit CommandNameIndex(const QObject* root) : root(root)
    {
        const QList<QObject*> all = root->findChildren<QObject*>();
        named.reserve(all.size());
        for (QObject* object : all) {
            const QString name = object->objectName();
            if (name.isEmpty()) continue;
            auto it = named.find(name);
            if (it == named.end())
                named.insert(name, Entry{object, false});
            else
                it->shared = true;
        }
    }
    template <typename T> T* Find(const char* name) const
    {
        const QString key = QLatin1String(name);
        const auto it = named.constFind(key);
        if (it == named.constEnd()) return nullptr;
        if (it->shared) return root->findChild<T*>(key);
        return qobject_cast<T*>(it->object);
    }

private:
    struct Entry {
        QObject* object;
        bool shared;
    };
    const QObject* root;
    QHash<QString, Entry> named;
};

QObject* Vestoria::CommandSender(const CommandRow& row) const
{
    return CommandSender(row, CommandNameIndex(this));
}

QObject* Vestoria::CommandSender(const CommandRow& row, const CommandNameIndex& names) const
{
    const QLatin1String name(row.sender);
    switch (row.senderKind) {
    case CommandRow::Sender::Action: return names.Find<QAction>(row.sender);
    case CommandRow::Sender::GroupOf: {
        QAction* action = names.Find<QAction>(row.sender);
        return action ? action->actionGroup() : nullptr;
    }
    case CommandRow::Sender::Menu:
        // With a title frame the menu bar hangs in its title bar, out of the
        // window's own tree.
        if (myMenuBar)
            if (QMenu* menu = myMenuBar->findChild<QMenu*>(name)) return menu;
        return names.Find<QMenu>(row.sender);
    case CommandRow::Sender::Dock: return names.Find<QDockWidget>(row.sender);
    case CommandRow::Sender::Button: return names.Find<QPushButton>(row.sender);
    case CommandRow::Sender::SizeCombo: return changeSizeCombo;
    case CommandRow::Sender::Application: return application;
    }
    return nullptr;
}

QObject* Vestoria::CommandReceiver(const CommandRow& row) const
{
    switch (row.receiver) {
    case CommandRow::Receiver::Window: return const_cast<Vestoria*>(this);
    case CommandRow::Receiver::Scene3D: return Scene3D();
    case CommandRow::Receiver::Scene2D: return Scene2D();
    case CommandRow::Receiver::AnimationEditor: return animationEditor;
    case CommandRow::Receiver::MeasureTree: return measureTree;
    case CommandRow::Receiver::ToolBar: return ToolBar(QLatin1String(row.receiverName));
    case CommandRow::Receiver::TitleFrame: return titleFrame;
    case CommandRow::Receiver::SizingLoader: return avatarSizingLoader;
    case CommandRow::Receiver::StretchingDialog: return stretchingRatioDialog;
    }
    return nullptr;
}

QString Vestoria::DescribeCommand(const CommandRow& row)
{
    QString receiver;
    switch (row.receiver) {
    case CommandRow::Receiver::Window: receiver = QStringLiteral("Vestoria"); break;
    case CommandRow::Receiver::Scene3D: receiver = QStringLiteral("QtView3D"); break;
    case CommandRow::Receiver::Scene2D: receiver = QStringLiteral("QtView2D"); break;
    case CommandRow::Receiver::AnimationEditor: receiver = QStringLiteral("AnimationEditor"); break;
    case CommandRow::Receiver::MeasureTree: receiver = QStringLiteral("measure tree"); break;
    case CommandRow::Receiver::ToolBar: receiver = QLatin1String(row.receiverName); break;
    case CommandRow::Receiver::TitleFrame: receiver = QStringLiteral("TitleFrame"); break;
    case CommandRow::Receiver::SizingLoader:
        receiver = QStringLiteral("DialogAvatarSizingLoader");
        break;
    case CommandRow::Receiver::StretchingDialog:
        receiver = QStringLiteral("DialogStretchingRatioDisplay");
        break;
    }
    QString sender = QLatin1String(row.sender);
    if (row.senderKind == CommandRow::Sender::SizeCombo) sender = QStringLiteral("size combo box");
    if (row.senderKind == CommandRow::Sender::Application) sender = QStringLiteral("application");
    return QStringLiteral("%1 %2 -> %3 %4")
        .arg(sender, QLatin1String(row.signal), receiver, QLatin1String(row.slot));
}

// Rows whose sender or receiver does not exist (no scene yet, a tool bar or
// action left out without the converter) are listed, not connected. The rows
// made at start-up next to their widgets are only checked here, once the
// window stands.
void Vestoria::ConnectCommandActions()
{
    rowsSkippedHere.clear();
    // Before the commands, so that those connected here find the selection
    // as the user left it.
    ConnectSelectionNeeds();
    std::size_t count = 0;
    const CommandRow* rows = CommandRows(&count);
    const CommandNameIndex names(this);
    for (std::size_t i = 0; i < count; ++i) {
        const CommandRow& row = rows[i];
        if (row.made != CommandRow::Made::Here) continue;
        QObject* sender = CommandSender(row, names);
        QObject* receiver = CommandReceiver(row);
        if (!sender || !receiver) {
            rowsSkippedHere.push_back(i);
            continue;
        }
        const bool made = connect(sender, Coded('2', row.signal), receiver, Coded('1', row.slot),
                                  row.queued ? Qt::QueuedConnection : Qt::AutoConnection);
        if (!made) commandFailures << DescribeCommand(row);
    }
    // The copies into the pattern clipboard made by the 2D view's own slots
    // (connected later, with the groups): queued, the paste actions follow
    // the clipboard once the copy is made, so that Ctrl+V pastes it at once.
    for (QAction* copy : {action_Copy_As_Pattern, action_Copy_As_Internal_Polygon})
        if (copy)
            connect(copy, &QAction::triggered, this, &Vestoria::UpdateCopyPasteMenu,
                    Qt::QueuedConnection);
    // Entries without an action of their own stay off and say why.
    const QString kNoCommentMode = tr("Comments are not available: no command enters the comment mode.");
    const std::pair<QAction*, QString> withoutAction[] = {
        {action_Trace_Shape, tr("Tracing is not available: the tool has no effect.")},
        {actionSeamLine_Stitching,
         tr("Seam line topstitching is not available: use Segment or Free Topstitch.")},
        // They draw in the comment mode, which no command enters.
        {actionFree_Pen, kNoCommentMode},
        {actionPoly_Pen, kNoCommentMode},
        {actionComment, kNoCommentMode},
        {action_SketchEdit, kNoCommentMode}};
    for (const auto& [action, why] : withoutAction) {
        if (!action) continue;
        action->setEnabled(false);
        action->setToolTip(why);
        action->setStatusTip(why);
    }
    // Once, when the event loop starts and the window stands: the commands
    // whose sender or receiver this build leaves out (the converter, the
    // feature switches, the title frame and the single-instance link).
    QTimer::singleShot(0, this, [this] {
        const QStringList skipped = SkippedCommands();
        if (!skipped.isEmpty())
            qInfo().noquote() << QStringLiteral("Commands left out of this window (%1): %2")
                                     .arg(skipped.size())
                                     .arg(skipped.join(QStringLiteral("; ")));
    });
}

QStringList Vestoria::SkippedCommands() const
{
    QStringList skipped;
    std::size_t count = 0;
    const CommandRow* rows = CommandRows(&count);
    const CommandNameIndex names(this);
    // Both walk the rows in order: the next row left out at the connect.
    auto nextHere = rowsSkippedHere.cbegin();
    for (std::size_t i = 0; i < count; ++i) {
        const CommandRow& row = rows[i];
        bool left = false;
        if (row.made == CommandRow::Made::Here) {
            left = nextHere != rowsSkippedHere.cend() && *nextHere == i;
            if (left) ++nextHere;
        } else {
            left = !CommandSender(row, names) || !CommandReceiver(row);
        }
        if (left) skipped << DescribeCommand(row);
    }
    return skipped;
}

void Vestoria::ShowNotAvailable() { ShowMessageBox(tr("This command is not available yet.")); }

// The commands on the selection do nothing when there is none: they say
// what they need. The 3D ones act on the patterns selected in the 3D window
// (the flips also on selected mesh points), the 2D ones on the patterns or
// the seams or lines selected in the 2D window.
void Vestoria::ConnectSelectionNeeds()
{
    struct Need {
        const char* action;
        // 0 a 3D pattern, 1 a 2D pattern or shape, 2 a 2D seam, 3 a pin, 4 a 2D
        // line, 5 any pin, 6 a motion or animation on the time line, 7 a pin
        // on a pattern selected in 3D, 8 a pattern to simulate, 9 a 2D
        // pattern or print whose fabric has a texture
        int kind;
    };
    static const Need needs[] = {
        {"actionActivate_Pattern_with_Seam_Lines", 0}, {"actionFreeze_Only_Pattern", 0},
        {"actionUnFreeze_Only_Pattern", 0}, {"actionPattern_Strengthen", 0},
        {"action_Quadrangulate_Selected", 0}, {"action_Triangulate_Selected", 0},
        {"actionFlip_Normal", 0}, {"actionReset_To_2D_Arrangement", 0},
        {"actionInitialize_Selected_Pattern_Arrangement", 0}, {"actionReverse_Horizontally", 0},
        {"actionReverse_Vertically", 0}, {"actionReverse_arrange_Horizontally", 0},
        {"actionReverse_arrange_Vertically", 0}, {"actionArrange_to_Plane", 0},
        {"actionFlip_Wrap_Direction", 0}, {"actionSuperimpose_Under", 0},
        {"actionSuperimpose_Over", 0}, {"action_Flip_Texture_Horizontally", 9},
        {"action_Flip_Texture_Vertically", 9}, {"actionDelete_Texture", 1},
        {"actionReset_Fabric", 1}, {"action_ReflectLR", 1}, {"action_ReflectUD", 1},
        {"actionTurn_Left_in_90", 1}, {"actionTurn_Right_in_90", 1},
        {"action_Copy_As_Pattern", 1}, {"action_Copy_As_Internal_Polygon", 1},
        {"action_Bring_Forward", 1},
        {"action_Bring_To_Front", 1}, {"action_Send_Backward", 1}, {"action_Send_To_Back", 1},
        {"actionAttach_to_Avatar", 3}, {"actionDetach_from_Avatar", 3},
        {"actionHide_Pattern", 0}, {"action_FlipMirror", 4}, {"actionRemove_Pin", 3},
        {"actionRemove_All_Pins", 5},
        {"action_Reverse_SeamLine", 2},
        {"action_Change_SewingStyle_Direction", 2}, {"action_Bring_SewingStyle_To_This_Line", 2},
        {"actionAnimation_Play", 6}, {"actionGo_to_Start", 6}, {"actionGo_to_End", 6},
        {"actionRemove_All_Pins_on_Selected_Patterns", 7}, {"actionLayer_Pattern_Cloning", 1},
        {"action_SimStop", 8},
    };
    for (const Need& need : needs) {
        QAction* action = FormAction(need.action);
        if (!action) continue;
        const int kind = need.kind;
        connect(action, &QAction::triggered, this, [this, kind] {
            PatternEditor* editor = gLibrary.GetPatternEditor();
            ClothController* cloth = gLibrary.currentClothController;
            bool any = false;
            bool selected3D = true;
            if (kind == 7) {
                std::vector<Pattern*> selected;
                if (cloth) cloth->CollectSelectedPatterns(selected);
                selected3D = !selected.empty();
                for (Pattern* p : selected)
                    for (uint32_t v = 0; p && !any && v < p->Mesh3D::vertexCount; ++v)
                        any = p->IsVertexPinned(v);
            } else if (kind == 0) {
                std::vector<Pattern*> selected;
                if (cloth) cloth->CollectSelectedPatterns(selected);
                any = cloth && (!selected.empty() || cloth->HasSelectedParticles());
            } else if (kind == 3) {
                std::vector<Pin*> pins;
                if (cloth) cloth->CollectSelectedPins(pins);
                any = !pins.empty();
            } else if (kind == 5) {
                if (cloth)
                    for (Pattern* p : cloth->patterns)
                        for (uint32_t v = 0; p && !any && v < p->Mesh3D::vertexCount; ++v)
                            any = p->IsVertexPinned(v);
            } else if (kind == 6) {
                // Paused or playing: a stopped controller's animations still
                // play, go to their start and to their end.
                for (const AnimationInstance& instance : gLibrary.MainAnimation().instances)
                    any = any || (instance.animation && instance.animation->enabled);
            } else if (kind == 8) {
                // Only a start in the simulation: the same key plays in the
                // animation mode, and a stop needs nothing.
                const QAction* simulate = FormAction("action_SimStop");
                any = gLibrary.workMode == 0 || !simulate || !simulate->isChecked() ||
                      (editor && !editor->patterns.empty()) || (cloth && !cloth->patterns.empty());
            } else if (!editor) {
                any = true;
            } else if (kind == 1 || kind == 9) {
                for (Pattern* p : editor->patterns) {
                    if (!p) continue;
                    any = any || p->IsSelected();
                    for (Shape2D* inner : p->innerShapes) any = any || (inner && inner->IsSelected());
                }
                // A selected print counts when its fabric has a texture.
                if (kind == 9) {
                    if (editor->SelectionHasFabricTexture()) return;
                    if (any) {
                        ShowMessageBox(tr("The selected pattern's fabric has no texture to flip."));
                        return;
                    }
                }
            } else if (kind == 4) {
                for (Pattern* p : editor->patterns)
                    if (p)
                        for (Line* line : p->Lines) any = any || (line && line->selected);
            } else {
                for (SeamLinePair* pair : editor->seamLinePairs) any = any || (pair && pair->IsSelected());
            }
            if (any) return;
            ShowMessageBox(kind == 0 || !selected3D ? tr("Select a pattern in the 3D window first.")
                           : kind == 7              ? tr("There are no pins on the selected patterns.")
                           : kind == 1 || kind == 9 ? tr("Select a pattern in the 2D window first.")
                           : kind == 2 ? tr("Select a seam line first.")
                           : kind == 3 ? tr("Select a pin first.")
                           : kind == 4 ? tr("Select a line in the 2D window first.")
                           : kind == 5 ? tr("There are no pins to remove.")
                           : kind == 8 ? tr("There is nothing to simulate: draw or open a pattern first.")
                                       : tr("There is no motion or animation to play: open one first."));
        });
    }
}

// ---- Commands of parts not built yet: they say so and change nothing ----
// Video capture.
#define VST_DEFINE_LATER(name)                                                                     \
    void Vestoria::name() { ShowNotAvailable(); }
VST_WINDOW_LATER_SLOTS(VST_DEFINE_LATER)
#undef VST_DEFINE_LATER

void Vestoria::OnRefreshFile()
{
    QString path;
    if (!GetPreLoadedFilePath(path)) return;
    PatternEditor* editor = gLibrary.GetPatternEditor();
    const QString extension = GetFileExtension(path).toLower();
    if (!editor) {
        ShowNotAvailable();
        return;
    }
    // The program reads PACX, AMX and the DXF family itself; other kinds
    // go through the converter.
    bool changed = false;
    if (extension == QLatin1String("dxf") || extension == QLatin1String("aama") ||
        extension == QLatin1String("astm")) {
        changed = editor->RefreshFromDxf(path);
    } else if (extension == QLatin1String("pacx") || extension == QLatin1String("amx")) {
        changed = editor->RefreshFromGarmentFile(path, QString(), path);
    } else {
        changed = RefreshFromConvertedSource(*editor, path);
    }
    if (changed) {
        if (View2DBase* view = GetView2D()) view->RequestRedraw();
        if (View3DBase* view = GetView3D()) view->RequestRedraw(false);
    }
}

bool Vestoria::RefreshFromConvertedSource(PatternEditor& editor, const QString& source)
{
    ConverterRunner& converter = Converter();
    if (!converter.IsAvailable()) {
        ShowMessageBox(tr("The converter program is not installed."));
        return false;
    }
    const auto failed = [&] {
        ShowMessageBox(tr("Failed to convert - ") + source);
        return false;
    };
    const QString folder = GetWorkFolder();
    const QString result = folder + ReplaceFileExtension(QFileInfo(source).fileName(), "pacx");
    // A result of an earlier run must not pass for this one's.
    if (QFileInfo::exists(result) && !QFile::remove(result)) return failed();
    // Whole seconds: some file systems keep no finer times.
    const QDateTime started = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    if (!converter.Start(source, folder.left(folder.size() - 1))) return failed();

    QProgressDialog progress(tr("Converting %1").arg(QFileInfo(source).fileName()), tr("Cancel"), 0,
                             0, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.show();
    const int seconds =
        QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"))
            .value(QStringLiteral("ConverterTimeLimit"), 300)
            .toInt();
    ResetAndStopViewTimer();
    const ConverterOutcome outcome = converter.Wait(std::max(1, seconds) * 1000, [&progress] {
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.close();
    ResetAndStartViewTimer();
    if (outcome != ConverterOutcome::Finished) return failed();
    const QFileInfo written(result);
    if (!written.isFile() || written.lastModified() < started) return failed();
    return editor.RefreshFromGarmentFile(result, QString(), source);
}

bool Vestoria::GetPreLoadedFilePath(QString& path)
{
    PatternEditor* editor = gLibrary.GetPatternEditor();
    if (!editor) return false;
    path.clear();
    QStringList sources;
    for (const Pattern* p : editor->patterns)
        if (p && !p->identity.text.isEmpty() && !sources.contains(p->identity.text, Qt::CaseInsensitive))
            sources << p->identity.text;
    if (sources.size() > 1) {
        SelectConveterRefreshFile chooser(this, sources);
        if (chooser.exec() == QDialog::Accepted) path = chooser.GetSelectedFilePath();
    } else if (!sources.isEmpty()) {
        path = sources.front();
    }
    return !path.isEmpty();
}

// The pattern-file import as one undoable step comes with its own change.

// PACX interchange files: imported replacing the garment (after the offer
// to save it) or merged into it, and written through the save dispatcher.
void Vestoria::OnFileLoadPACX() { OpenFileOfKind(int(FileKind::Pacx), false, false); }
void Vestoria::OnPacxFileMergeCloth() { OpenFileOfKind(int(FileKind::Pacx), true, false); }
void Vestoria::OnFileSavePACX() { SaveFileOfKind(int(FileKind::Pacx), false, QString(), false); }
void Vestoria::OnImportMYU() { OpenFileOfKind(int(FileKind::Amx), false, false); }

// ---- Small slots ----

void Vestoria::OnFileSaveCloth()
{
    View2DBase* view = GetView2D();
    auto* editor = view ? dynamic_cast<PatternEditor*>(view->editor) : nullptr;
    if (editor && editor->EditedPatterns().Count() == 0) {
        ShowMessageBox(tr("Failed to save because there are no patterns"));
        return;
    }
    SaveFileOfKind(29, false, QString(), true);
}

void Vestoria::OnClickedCloseButton() { UpdateMenu(); }

void Vestoria::OnChangedDockWidgetArea(Qt::DockWidgetArea area)
{
    auto* dock = qobject_cast<STDockWidget*>(sender());
    if (!dock) return;
    STDockWidgetTitleBar* bar = dock->TitleBar();
    if (bar) {
        bar->DisconnectSignals();
        if (area == Qt::LeftDockWidgetArea && leftDockingBar) bar->dockingBar = leftDockingBar;
        if (area == Qt::RightDockWidgetArea && rightDockingBar) bar->dockingBar = rightDockingBar;
        bar->ConnectSignals();
    }
    dock->dockArea = area;
}

void Vestoria::OnShow2DWindow()
{
    if (!dockWidget2D) return;
    const bool show = action_WindowPattern && action_WindowPattern->isChecked();
    dockWidget2D->setVisible(show);
    if (show) ShowToolBarsForMode(gLibrary.workMode);
}

void Vestoria::OnShow3DWindow()
{
    if (dockWidget3D)
        dockWidget3D->setVisible(action_WindowCloth && action_WindowCloth->isChecked());
    ShowToolBarsForMode(gLibrary.workMode);
}

// The 3D view's frame reads the flag for its poly count and speed line; the
// menu's check follows the flag.
void Vestoria::OnShowFrameRate()
{
    if (View3DBase* view = GetView3D()) {
        view->showFrameRate = !view->showFrameRate;
        if (actionShow_Frame_Rate && actionShow_Frame_Rate->isCheckable())
            actionShow_Frame_Rate->setChecked(view->showFrameRate);
        view->RequestRedraw(false);
    }
}

void Vestoria::OnShow3DGrid()
{
    if (View3DBase* view = GetView3D()) {
        view->showGrid = action_Show_3D_Grid && action_Show_3D_Grid->isChecked();
        view->RequestRedraw(false);
    }
}

void Vestoria::OnClearAllScenesProps()
{
    if (gLibrary.sceneProps.empty() && gLibrary.scenePropFiles.empty()) {
        ShowMessageBox(tr("There are no scene props to clear."));
        return;
    }
    gLibrary.ClearSceneProps();
    RefreshSceneTree(nullptr);
    if (View2DBase* view = GetView2D()) view->RequestRedraw();
    if (View3DBase* view = GetView3D()) view->RequestRedraw(false);
}

} // namespace Sartorine
