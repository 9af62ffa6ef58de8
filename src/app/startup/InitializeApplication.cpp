/*
 * Takes the program from a first timer tick to a shown main window, and can keep a JSON report of
 * the screen for tests. OnApplicationStart runs the steps in order, and any of them may end the
 * run through Quit; CreateMainWindow comes last and builds the frame, the window and the report's
 * triggers. Those triggers (signals, a timer and the event filter) all lead to WriteTestReport,
 * which gathers its data with the Describe helpers. An empty testReportPath leaves the whole
 * report side off.
 */
#include "app/startup/InitializeApplication.h"

#include "app/mainwindow/Vestoria.h"
#include "app/avatareditor/AvatarEditorLists.h"
#include "app/avatareditor/DialogAvatarEditor.h"
#include "app/notices/CheckToUpdate.h"
#include "app/notices/PreviewNoticeWindow.h"
#include "app/preferences/DialogGraphicOption.h"
#include "app/startup/AppMessageRunner.h"
#include "app/startup/ApplicationFont.h"
#include "app/startup/AutomationAccess.h"
#include "app/startup/CommandLineGate.h"
#include "app/startup/MainWindowFactory.h"
#include "app/startup/OpenGLProbe.h"
#include "app/startup/STSingleApplication.h"
#include "app/startup/STTitleBar.h"
#include "app/startup/SettingsStoreCheck.h"
#include "app/startup/SingleInstancePeer.h"
#include "app/startup/ShutDown.h"
#include "app/startup/SplashWidget.h"
#include "app/startup/StartupArguments.h"
#include "app/startup/TitleFrame.h"
#include "app/style/ApplicationStyleSheet.h"
#include "app/style/STStyle.h"
#include "app/widgets/STToolBar.h"
#include "app/widgets/STDockingBar.h"
#include "app/widgets/STDockWidget.h"
#include "app/widgets/STMainDockWidget.h"
#include "app/browsers/AnimationEditor.h"
#include "app/browsers/FabricListWidget.h"
#include "app/browsers/FinderFavoriteList.h"
#include "app/browsers/FinderIconProvider.h"
#include "app/browsers/FinderView.h"
#include "app/browsers/ObjectBrowserDockWidget.h"
#include "app/browsers/SelectTreeCtrl.h"
#include "app/browsers/ThumbnailExplorer.h"
#include "app/browsers/TimeLineCell.h"
#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/VersionInfo.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"
#include "editor/Editor2D.h"
#include "files/GarmentFile.h"
#include "pattern/pieces/Fabric.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollArea>
#include <QSettings>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace Sartorine {

namespace {

const char kNoOpenGL[] = "Your graphic card driver does not support for OpenGL 1.3 or above. "
                         "Please update the graphic card "
                         "driver to the latest version.";

// Positions are global, so a reader can click at them without knowing the widget tree. A null
// widget gives an empty object, which lets callers pass optional parts unchecked. For anything but
// a label "text" is the window title, and callers that know a better text overwrite it.
QJsonObject Describe(const QWidget* w)
{
    QJsonObject o;
    if (!w) return o;
    const QPoint origin = w->mapToGlobal(QPoint(0, 0));
    o["x"] = origin.x();
    o["y"] = origin.y();
    o["width"] = w->width();
    o["height"] = w->height();
    o["visible"] = w->isVisible();
    if (const auto* label = qobject_cast<const QLabel*>(w))
        o["text"] = label->text();
    else
        o["text"] = w->windowTitle();
    return o;
}

// The label of the property row that holds a control: the text of the
// "label" of the row's own widget, beside the frame of its sub-rows.
QString RowLabelOf(const QWidget* control)
{
    // The climb compares class names through the meta-object, so the namespace is part of the
    // string. A control outside any such row ends at null and gets an empty label.
    const QWidget* row = control;
    while (row && !row->inherits("Sartorine::STPropertyItem")) row = row->parentWidget();
    if (!row) return QString();
    for (const QWidget* part : row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The sub-rows in this frame have labels of their own, and one of those could otherwise be
        // returned as the name of the outer row.
        if (part->objectName() == QLatin1String("childFrame")) continue;
        for (const QLabel* label : part->findChildren<QLabel*>(QStringLiteral("label")))
            if (!label->text().isEmpty()) return label->text();
    }
    return QString();
}

// A page's buttons and the arrows that open its rows, with the row each
// stands in and whether the page's scroll area shows it now.
QJsonArray DescribePageControls(QWidget* page)
{
    QJsonArray controls;
    if (!page) return controls;
    const QScrollArea* scroll = page->findChild<QScrollArea*>();
    const QWidget* port = scroll ? scroll->viewport() : nullptr;
    // Without a scroll area this stays a null rectangle, which the inView test below reads as
    // "nothing is clipped".
    const QRect shown = port ? QRect(port->mapToGlobal(QPoint(0, 0)), port->size()) : QRect();
    QList<QWidget*> parts;
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) parts << b;
    for (QLabel* l : page->findChildren<QLabel*>())
        if (l->objectName() == QLatin1String("lbOpen") || l->objectName() == QLatin1String("lbClose")) parts << l;
    // A stacked page that is not the current one is not on screen, though
    // shown.
    const auto onScreen = [page](const QWidget* w) {
        if (!w->isVisible()) return false;
        // The climb stops at the page itself, so only stacks inside the page are checked, at each
        // level up from the control.
        for (const QWidget* child = w; child && child != page; child = child->parentWidget())
            if (const auto* stack = qobject_cast<const QStackedWidget*>(child->parentWidget()))
                if (stack->currentWidget() != child) return false;
        return true;
    };
    for (QWidget* w : parts) {
        if (!onScreen(w)) continue;
        QJsonObject o = Describe(w);
        o["name"] = w->objectName();
        o["row"] = RowLabelOf(w);
        if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
            o["text"] = b->text();
            o["checked"] = b->isChecked();
            o["enabled"] = b->isEnabled();
        }
        const QRect at(w->mapToGlobal(QPoint(0, 0)), w->size());
        // The centre decides, since that is where a click would land. With a viewport from y 100
        // to 499, a control at y 490 and 30 high has its centre at 504 and is reported out of
        // view, although its top edge still shows.
        o["inView"] = shown.isNull() || shown.contains(at.center());
        controls.append(o);
    }
    return controls;
}

// The named parts of the main window, and the titles of its menu bar with
// their places.
void DescribeWindowParts(Vestoria* window, QJsonObject& report)
{
    report["menuBar"] = Describe(window->myMenuBar);
    QJsonArray titles;
    if (window->myMenuBar)
        for (QAction* action : window->myMenuBar->actions()) {
            // The rectangle is in the menu bar's own coordinates and is mapped to the screen
            // below, so titles and widgets in the report share one origin.
            const QRect r = window->myMenuBar->actionGeometry(action);
            QJsonObject t;
            const QPoint origin = window->myMenuBar->mapToGlobal(r.topLeft());
            t["text"] = action->text();
            t["x"] = origin.x();
            t["y"] = origin.y();
            t["width"] = r.width();
            t["height"] = r.height();
            t["visible"] = action->isVisible() && !r.isEmpty();
            titles.append(t);
        }
    report["menuTitles"] = titles;
    report["dockWidget_Avatar"] = Describe(window->dockWidget3D);
    report["dockWidget_Pattern"] = Describe(window->dockWidget2D);
    report["widget3d"] = Describe(window->widget3d);
    report["widget2d"] = Describe(window->widget2d);
    report["Library"] = Describe(window->libraryDock);
    report["leftDockingBar"] = Describe(window->leftDockingBar);
    report["ObjectBrowser"] = Describe(window->objectBrowser);
    report["PropertyEditor"] = Describe(window->propertyDock);
    // The value -1 stands both for a missing stack and for one without pages, as that is also Qt's
    // index for an empty stack.
    report["propertyPage"] = window->propertyStack ? window->propertyStack->currentIndex() : -1;
    // What the page shown reads: the texts of its visible line edits, and
    // where each one is with the name of the row that holds it.
    QJsonArray pageTexts, pageFields;
    if (QWidget* page = window->propertyStack ? window->propertyStack->currentWidget() : nullptr)
        for (const QLineEdit* edit : page->findChildren<QLineEdit*>())
            if (edit->isVisible()) {
                pageTexts.append(edit->text());
                QJsonObject field = Describe(edit);
                field["text"] = edit->text();
                const QWidget* row = edit->parentWidget();
                while (row && row != page && !row->inherits("Sartorine::STPropertyWidget")) row = row->parentWidget();
                // The climb above ends at a row, at the page or at null; only the first gives a
                // name, so a field outside any row is reported with an empty one.
                field["row"] = row && row != page ? row->objectName() : QString();
                pageFields.append(field);
            }
    report["propertyPageTexts"] = pageTexts;
    report["propertyPageFields"] = pageFields;
    report["propertyPageControls"] = DescribePageControls(
        window->propertyStack ? window->propertyStack->currentWidget() : nullptr);
    report["avatarEditor"] = Describe(window->avatarEditor);
    // The editor's lists, how many of their rows show and where a click
    // takes each row.
    if (DialogAvatarEditor* editor = window->avatarEditor) {
        // The lists may be null: Describe accepts that, and the loop condition tests the pointer
        // before it asks for the count, so a missing list is reported with 0 rows.
        const std::pair<const char*, QListWidget*> lists[] = {{"avatarList", editor->avatarList},
                                                              {"avatarHairList", editor->hairList},
                                                              {"avatarShoesList", editor->shoesList}};
        for (const auto& [name, list] : lists) {
            QJsonObject o = Describe(list);
            int shown = 0;
            QJsonArray centres;
            for (int row = 0; list && row < list->count(); ++row) {
                if (list->item(row)->isHidden()) {
                    // A null holds the place of a hidden row, so an index in rowCentres is still
                    // the row's number in the list. Three rows with the middle one hidden give
                    // [x,y], null, [x,y] and rowsShown 2.
                    centres.append(QJsonValue());
                    continue;
                }
                ++shown;
                // Item rectangles are relative to the viewport and not to the list widget, whose
                // frame would shift the point.
                const QPoint at = list->viewport()->mapToGlobal(
                    list->visualItemRect(list->item(row)).center());
                centres.append(QJsonArray{at.x(), at.y()});
            }
            o["rowsShown"] = shown;
            o["rowCentres"] = centres;
            report[QLatin1String(name)] = o;
        }
    }
    // How many points and volumes the browser's A-Point and A-BV trees list.
    const std::pair<const char*, const QTreeWidget*> trees[] = {
        {"arrangementPointRows", window->arrangementPointTree},
        {"boundingVolumeRows", window->boundingVolumeTree}};
    for (const auto& [name, tree] : trees) {
        // The rows counted are the children of the tree's first top-level item; an empty tree has
        // no such item and counts as 0.
        const QTreeWidgetItem* group = tree ? tree->topLevelItem(0) : nullptr;
        report[QLatin1String(name)] = group ? group->childCount() : 0;
    }
    report["leftDockingBar"] = Describe(window->leftDockingBar);
    report["rightDockingBar"] = Describe(window->rightDockingBar);
    QJsonObject bars;
    // The object name is the key, so two bars of the same name would leave only the later one in
    // the report.
    for (STToolBar* bar : window->ToolBars()) bars[bar->objectName()] = Describe(bar);
    report["toolBars"] = bars;
    // The library's favourite folders and the files it shows, and the
    // animation editor's track pane, where a click takes each.
    QJsonArray favorites, files;
    if (ThumbnailExplorer* library = window->thumbnailExplorer) {
        if (FinderFavoriteList* list = library->GetFavoriteList())
            for (FinderListWidgetItem* item : list->GetItems())
                if (item) {
                    QJsonObject o = Describe(item);
                    o["text"] = item->GetName();
                    favorites.append(o);
                }
        // Tiles without a path are left out, so the array can be shorter than the view's list of
        // tiles, and its indexes are not tile numbers.
        if (FinderView* view = library->GetView())
            for (FinderIconProvider* tile : view->m_iconProviders)
                if (tile && !tile->GetPath().isEmpty()) {
                    QJsonObject o = Describe(tile);
                    o["text"] = QFileInfo(tile->GetPath()).fileName();
                    files.append(o);
                }
    }
    // The object browser's tabs and the fabric list's rows, where a click
    // takes each.
    QJsonArray tabs, fabrics;
    if (QTabWidget* tabWidget = window->objectBrowser ? window->objectBrowser->TabWidget() : nullptr) {
        const QTabBar* bar = tabWidget->tabBar();
        for (int i = 0; i < bar->count(); ++i) {
            // Tab rectangles are relative to the tab bar, so the bar and not the tab widget has to
            // do the mapping.
            const QRect r = bar->tabRect(i);
            QJsonObject o;
            const QPoint origin = bar->mapToGlobal(r.topLeft());
            o["text"] = bar->tabText(i);
            o["x"] = origin.x();
            o["y"] = origin.y();
            o["width"] = r.width();
            o["height"] = r.height();
            o["current"] = i == tabWidget->currentIndex();
            tabs.append(o);
        }
    }
    // Hidden rows and rows without a fabric are left out, so an index in fabricRows is not the
    // fabric's number.
    if (window->fabricList)
        for (const FabricItemWidget* row : window->fabricList->findChildren<FabricItemWidget*>())
            if (row->isVisible())
                if (const Fabric* fabric = row->GetFabric()) {
                    QJsonObject o = Describe(row);
                    o["text"] = fabric->GetFabricName();
                    fabrics.append(o);
                }
    report["objectBrowserTabs"] = tabs;
    report["fabricRows"] = fabrics;
    report["libraryFavorites"] = favorites;
    report["libraryFiles"] = files;
    report["timeline"] =
        Describe(window->animationEditor ? window->animationEditor->TrackPane() : nullptr);
}

} // namespace

// Only the exact value "1" counts; "true" or "yes" leaves the boxes waiting for the user.
bool AutoAcceptRequested() { return qgetenv("VESTORIA_AUTO_ACCEPT") == "1"; }

// Does no more than record its inputs and arm a timer, so the real start runs from the event loop,
// where dialogs and a quit event can work. The version info is filled first because later steps
// take the organisation name from it to open settings.
InitializeApplication::InitializeApplication(int argc, char** argv, STSingleApplication* app)
{
    FillStartupVersionInfo(VersionInfo::Instance());
    application = app;
    argumentCount = argc;
    argumentVector = argv;
    AutomatedTestMode = AutoAcceptRequested();
    // An unset variable gives an empty path, and that alone keeps the event filter from being
    // installed and WriteTestReport from writing.
    testReportPath = QString::fromLocal8Bit(qgetenv("VESTORIA_TEST_REPORT"));

    startupTimer = new QTimer(this);
    startupTimer->setInterval(StartDelayMs);
    connect(startupTimer, &QTimer::timeout, this, &InitializeApplication::OnApplicationStart);
    startupTimer->start();
}

InitializeApplication::~InitializeApplication()
{
    // The notice goes before the frame it was created with. The splash pointer is set to null
    // wherever the splash is closed earlier, so it is not deleted twice here, and deleting null
    // does nothing.
    delete previewNotice;
    delete splash;
    delete titleFrame;
}

// Runs once, on the first tick. The order matters: OpenGL is probed before anything is built, a
// running instance is offered the arguments before this one opens its options dialog or main
// window, and the gate decides on test mode before the first step that depends on it.
void InitializeApplication::OnApplicationStart()
{
    // The timer repeats, and the message boxes and dialogs below run event loops of their own.
    // Left running, it would start this method again inside itself.
    startupTimer->stop();
    disconnect(startupTimer, &QTimer::timeout, this, &InitializeApplication::OnApplicationStart);

    if (!ProbeOpenGL()) {
        // The normal place for the look is further down, so a message box shown this early has to
        // bring it along.
        InstallApplicationLook();
        ShowMessageBox(QString::fromLatin1(kNoOpenGL));
        Quit();
        return;
    }

    // The organisation is the one every settings store of the program is
    // opened with, so a default-constructed store lands beside them.
    QCoreApplication::setOrganizationName(VersionInfo::Instance().GetOrganizationName());
    QCoreApplication::setApplicationName(QStringLiteral("Vestoria 4 Dorozuro"));
    // The garment file's history names who saved it: the account running the
    // program, rather than the placeholder "test" an empty name stores.
    if (ApplicationUserName().isEmpty())
        for (const char* variable : {"USER", "LOGNAME", "USERNAME"})
            if (ApplicationUserName().isEmpty()) ApplicationUserName() = qEnvironmentVariable(variable);
    // Started without them (a service, a bare shell): the home folder's name.
    if (ApplicationUserName().isEmpty()) ApplicationUserName() = QDir(QDir::homePath()).dirName();

    // Absolute, so that an instance started in another folder finds the files.
    const QStringList collected =
        AbsoluteFileArguments(ArgumentsBeforeFirstEmpty(QCoreApplication::arguments()));
    // One string serves two ends: it is the message to a running instance, or, when this start
    // goes on, what CreateMainWindow passes to the window factory.
    startupArguments = BuildStartupArgumentString(collected);

    // Without an application object or a peer the hand-over is skipped and this process goes on
    // alone.
    if (application && application->Peer() &&
        HandOverToRunningInstance(*application->Peer(), startupArguments)) {
        Quit();
        return;
    }

    // A secret that cannot be read arrives here as an empty string. That unlocks nothing, but it
    // does not stop a plain start, since the gate accepts short lists and graphic switches without
    // one.
    const GateDecision gate = ApplyCommandLineGate(collected, ReadAutomationSecret());
    if (!gate.accept) {
        std::fprintf(stderr, "vestoria: the command line was refused\n");
        Quit();
        return;
    }
    testMode = gate.testMode;
    // The gate can only switch this on. A value already set from the environment in the
    // constructor stays, whatever the command line says.
    if (gate.autoAccept) AutomatedTestMode = true;

    InstallApplicationLook();
    if (!setAsideStores.isEmpty()) ShowMessageBox(SetAsideStoresText(setAsideStores));

    {
        // The result is not needed: whether the dialog ran or is turned off, the start goes on.
        // Either flag is enough to make it answer itself, so an unattended run does not wait here.
        RunGraphicOptions(testMode || AutomatedTestMode);

        // A true result ends the run before the splash or the main window exists.
        if (RunUpdateStep(onlineState, testMode || AutomatedTestMode)) {
            Quit();
            return;
        }

        splash = new SplashWidget();
        splash->show();
        splash->setFocus(Qt::ActiveWindowFocusReason);
        splash->show();

        CreateMainWindow();
    }
}

// Callers may use this as often as they like, since the second call finds the sheet in place and
// returns. The sheet is set last because it is the mark that the style and the font are done. The
// style object passes to QApplication, which deletes it.
void InitializeApplication::InstallApplicationLook()
{
    // With a sheet applied the application's style is the sheet's wrapper:
    // the sheet tells whether the look is in place.
    if (qApp->styleSheet() == BuildApplicationStyleSheet()) return;
    QApplication::setStyle(new STStyle);
    SelectApplicationFont();
    ApplyStyleSheet();
}

// False means that no other instance runs and this one should go on. True means that this process
// has to end, even if the message was not taken: a timeout is only printed, and no second window
// opens. With no arguments there is nothing to send, so the user is told instead.
bool InitializeApplication::HandOverToRunningInstance(SingleInstancePeer& peer,
                                                      const QString& arguments)
{
    if (!peer.isRunning()) return false;
    if (arguments.isEmpty()) {
        InstallApplicationLook();
        ShowMessageBox(tr("The program is already running."));
    } else if (!peer.sendMessage(arguments, HandOffTimeoutMs)) {
        std::fprintf(stderr,
                     "vestoria: the running instance did not take the arguments within %d ms\n",
                     HandOffTimeoutMs);
    }
    return true;
}

bool InitializeApplication::RunGraphicOptions(bool automatic)
{
    DialogGraphicOption options;
    // Set before exec, which blocks until the dialog closes; without it an automatic run would
    // wait for a click.
    if (automatic) options.SetAutoAccept(true);
    options.ReadSettings();
    // Whether the dialog is turned off is asked after ReadSettings, so the answer can rest on the
    // stored choice. False tells the caller that nothing was shown.
    if (options.IsTurnedOffAtStart()) return false;
    options.exec();
    return true;
}

// The state is filled before the check reads it. The start passes its own onlineState, which the
// title frame is later given as well.
bool InitializeApplication::RunUpdateStep(OnlineServiceState& state, bool automatic)
{
    CurrentOnlineService().Fill(state);
    return CheckToUpdate::RunForReport(state, automatic);
}

// Builds from the outside in: title frame, content frame, inner frame, main window. Both layouts
// have zero margins, so the window fills the frame. The saved position is restored and the window
// shown only when all parts are connected.
void InitializeApplication::CreateMainWindow()
{
    if (windowCreated) return;
    // Set before events are processed, so that a call arriving through them returns at once and
    // does not build a second window.
    windowCreated = true;
    // Lets the splash paint before the long work below, while clicks and keys wait in the queue.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    QString renderer;
    // Probed a second time for the renderer's name, which stands in below when the machine's own
    // data lacks the card.
    if (!ProbeOpenGL(&renderer)) {
        InstallApplicationLook();
        ShowMessageBox(QString::fromLatin1(kNoOpenGL));
        Quit();
        return;
    }
    gLibrary.Initialize();
    client = ClientInfo::OfThisMachine();
    // No context is current here; the probe's names the card.
    if (client.graphicsCardModel.isEmpty()) client.graphicsCardModel = renderer.left(128);

    // The frame receives addresses and not copies, so both objects have to outlive it. That is why
    // the client data is completed first, and why the destructor deletes the frame in its body,
    // before members go.
    titleFrame = new TitleFrame(&client, &onlineState);
    outerLayout = new QVBoxLayout(titleFrame->GetContentFrame());
    outerLayout->setContentsMargins(0, 0, 0, 0);
    innerFrame = new QFrame(titleFrame->GetContentFrame());
    innerLayout = new QVBoxLayout(innerFrame);
    innerLayout->setContentsMargins(0, 0, 0, 0);

    const MainWindowParts parts =
        CreateVestoriaWindow(application, titleFrame, this, startupArguments);
    gMainWindow = parts.window;
    innerLayout->addWidget(parts.window);

    // A manager from before is replaced by one that belongs to the new window; deleting a null
    // pointer does nothing.
    delete gLibrary.progress;
    gLibrary.progress = new STProgressManager(parts.window);
    gLibrary.progress->SetOwnerWidget(parts.window);

    if (splash) {
        // The pointer is set to null because Quit and the destructor test or delete it too.
        // deleteLater leaves the object alive until its pending events are handled.
        splash->close();
        splash->deleteLater();
        splash = nullptr;
    }
    outerLayout->addWidget(innerFrame);

    if (!testReportPath.isEmpty()) {
        // Also sees the dialogs shown, which answer themselves too soon to be
        // caught on screen.
        QCoreApplication::instance()->installEventFilter(this);
        // If the window is of another class the filter still reports dialogs and menus, but there
        // are no signals or timer to refresh the report.
        if (auto* window = qobject_cast<Vestoria*>(parts.window)) {
            if (window->action_SimStop)
                connect(window->action_SimStop, &QAction::toggled, this,
                        &InitializeApplication::WriteTestReport);
            connect(window, &Vestoria::MessagesChanged, this,
                    &InitializeApplication::WriteTestReport);
            // The flag is set before the report is written, so the first report after the tick
            // already carries it.
            connect(window, &Vestoria::StartupTickDone, this, [this] {
                startupTickDone = true;
                WriteTestReport();
            });
            // The camera, the drape and the selection move what the
            // report tells of the scene.
            reportTimer = new QTimer(this);
            reportTimer->setInterval(ReportIntervalMs);
            connect(reportTimer, &QTimer::timeout, this, &InitializeApplication::WriteTestReport);
            reportTimer->start();
            // A file opened or saved shows in the docks' titles.
            for (QWidget* dock : {static_cast<QWidget*>(window->dockWidget2D),
                                  static_cast<QWidget*>(window->dockWidget3D)})
                if (dock)
                    connect(dock, &QWidget::windowTitleChanged, this,
                            &InitializeApplication::WriteTestReport);
        }
    }
    // Has to come before the next line, which reads the frame's position: the anchor would
    // otherwise be taken from where the frame stood before its saved place was restored.
    titleFrame->RestoreSavedState();
    gLibrary.progress->SetAnchorPoint(titleFrame->geometry().topLeft());

    parts.window->show();
    // Handles the events that the show has queued before the 3D view's timer is created, again
    // without user input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    if (View3DBase* view = parts.frame->GetView3D()) view->CreateTimer();

    // The default is true, so the notice appears until a stored "show" value says false.
    const bool showNotice = QSettings(VersionInfo::Instance().GetOrganizationName(),
                                      QStringLiteral("Beta Preview Notice"))
                                .value(QStringLiteral("show"), true)
                                .toBool();
    if (showNotice) {
        previewNotice = new PreviewNoticeWindow(titleFrame, titleFrame->geometry());
        previewNotice->show();
    }
}

void InitializeApplication::Quit()
{
    // Closing the windows on the way out asks the main window again, which
    // comes back here.
    if (quitting) return;
    quitting = true;
    if (splash) {
        splash->close();
        splash->deleteLater();
        splash = nullptr;
    }
    // The event may live on the stack because sendEvent delivers it directly and does not take
    // ownership; postEvent would need one from the heap. Delivery is complete when the call
    // returns, so callers simply return after Quit.
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
}

// Only watches: it passes every event on to the base class and swallows none. As it is installed
// on the application, it sees the events of all objects in the GUI thread, so the tests have to
// stay cheap.
bool InitializeApplication::eventFilter(QObject* watched, QEvent* event)
{
    // Only the frame's first paint schedules a report, as the flag is not cleared afterwards. The
    // zero timer puts the writing off until the event loop is reached again, when the paint is
    // over.
    if (watched == titleFrame && event->type() == QEvent::Paint && !reportScheduled) {
        reportScheduled = true;
        QTimer::singleShot(0, this, &InitializeApplication::WriteTestReport);
    }
    if (event->type() == QEvent::Show && qobject_cast<QMenu*>(watched)) {
        // A test clicks the items of the menu it opened.
        openMenu = qobject_cast<QMenu*>(watched);
        // Delayed because the filter runs before the menu has handled its own show event.
        QTimer::singleShot(0, this, &InitializeApplication::WriteTestReport);
    }
    if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched)) {
        // Both lists keep the latest 100 entries: with 100 held, the next one pushes out the
        // oldest, so a long run does not grow the report without end.
        if (dialogsShown.size() >= 100) dialogsShown.removeFirst();
        dialogsShown << watched->objectName();
        // A message box answers itself before a screen poll can read it,
        // and at the close no report may follow: its text goes to the
        // report and to the output at once.
        if (auto* box = qobject_cast<DialogMessageBox*>(watched)) {
            if (messageBoxesShown.size() >= 100) messageBoxesShown.removeFirst();
            messageBoxesShown << box->GetText();
            std::fprintf(stderr, "Message box: %s\n", qPrintable(box->GetText()));
        }
        QTimer::singleShot(0, this, &InitializeApplication::WriteTestReport);
    }
    return QObject::eventFilter(watched, event);
}

// Builds the whole report anew on each call, so it can be triggered from anywhere and as often as
// needed; nothing is merged with the previous one. Without a path or before the title frame exists
// it does nothing. Values of the main window are added only when gMainWindow is a Vestoria, while
// messages and dialogs appear in any case.
void InitializeApplication::WriteTestReport()
{
    if (testReportPath.isEmpty() || !titleFrame) return;
    QJsonObject report;
    report["titleFrame"] = Describe(titleFrame);
    report["titleBar"] = Describe(titleFrame->GetTitleBar());
    if (STTitleBar* bar = titleFrame->GetTitleBar()) {
        report["simulationSwitch"] = Describe(bar->simulationButton);
        report["animationSwitch"] = Describe(bar->animationButton);
    }
    report["titleIcon"] = Describe(titleFrame->findChild<QLabel*>(QStringLiteral("titleIcon")));
    report["versionLabel"] =
        Describe(titleFrame->findChild<QLabel*>(QStringLiteral("VersionLabel")));
    report["contentFrame"] = Describe(titleFrame->GetContentFrame());
    report["closeButton"] =
        Describe(titleFrame->findChild<QToolButton*>(QStringLiteral("CloseButton")));
    report["animationButton"] =
        Describe(titleFrame->findChild<QToolButton*>(QStringLiteral("AnimationButton")));
    report["mainWindow"] = Describe(gMainWindow);
    report["startupArguments"] = startupArguments;
    QJsonArray messages;
    if (auto* window = qobject_cast<Vestoria*>(gMainWindow)) {
        for (const QString& m : window->Messages()) messages.append(m);
        report["messagesRun"] = window->MessageRunner().RunCount();
        // Kept in a variable because it also decides below whether the vertices are written.
        const bool simulating = window->action_SimStop && window->action_SimStop->isChecked();
        report["simulating"] = simulating;
        DescribeWindowParts(window, report);
        sceneReport.Describe(window, report);
        report["sync"] = window->action_SyncOption && window->action_SyncOption->isChecked();
        // The pattern window's undo stack: the step it stands at, and how many.
        if (View2DBase* view = window->GetView2D(); view && view->editor) {
            report["undoIndex"] = view->editor->currentUndoIndex;
            report["undoSteps"] = int(view->editor->undoStack.size());
        }
        QJsonArray items;
        // openMenu keeps the last menu shown, so visibility is tested here; once the menu is
        // closed the report carries an empty array.
        if (openMenu && openMenu->isVisible())
            for (QAction* action : openMenu->actions()) {
                const QRect r = openMenu->actionGeometry(action);
                // Separators and entries without a place in the layout cannot be clicked and are
                // skipped, so an index here is not the action's index in the menu.
                if (r.isEmpty() || action->isSeparator()) continue;
                QJsonObject item;
                const QPoint origin = openMenu->mapToGlobal(r.topLeft());
                item["text"] = action->text();
                item["x"] = origin.x();
                item["y"] = origin.y();
                item["width"] = r.width();
                item["height"] = r.height();
                item["checked"] = action->isChecked();
                item["enabled"] = action->isEnabled();
                items.append(item);
            }
        report["openMenu"] = items;
        // The tip shown now: the one place a left-off entry says why.
        QJsonObject tip;
        // Qt shows tool tips in a private class of this name, which can only be recognised by its
        // string.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible()) tip = Describe(top);
        report["toolTip"] = tip;
        // The vertices only while they stand still: a reader compares them.
        if (!simulating && TestReportScene::WriteShape(testReportPath + ".shape"))
            report["shapeFile"] = testReportPath + ".shape";
    }
    report["messages"] = messages;
    report["dialogsShown"] = QJsonArray::fromStringList(dialogsShown);
    // The dialogs open now, with their buttons and the texts they show.
    QJsonArray dialogs;
    // An open dialog is a top-level widget whatever its parent, so this finds those opened by
    // other parts of the program too. dialogsShown is the history; this is the present state.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        const auto* dialog = qobject_cast<QDialog*>(top);
        if (!dialog || !dialog->isVisible()) continue;
        QJsonObject d = Describe(dialog);
        d["name"] = dialog->objectName();
        QJsonArray buttons, texts;
        // Buttons hidden at the moment are skipped, so what a reader finds here can be clicked at
        // the place given.
        for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (b->isVisible()) {
                QJsonObject o = Describe(b);
                o["text"] = b->text();
                o["checked"] = b->isChecked();
                o["enabled"] = b->isEnabled();
                buttons.append(o);
            }
        for (const QLabel* l : dialog->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty()) texts.append(l->text());
        d["buttons"] = buttons;
        d["texts"] = texts;
        dialogs.append(d);
    }
    report["openDialogs"] = dialogs;
    report["messageBoxes"] = QJsonArray::fromStringList(messageBoxesShown);
    report["startupTickDone"] = startupTickDone;
    report["previewNotice"] = Describe(previewNotice);
    // Written whole under another name first, so a reader never sees half.
    QFile file(testReportPath + ".part");
    // When the file cannot be opened the previous report stays as it was, and the next trigger
    // tries again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    file.write(QJsonDocument(report).toJson());
    // Closing flushes the buffer; the rename below would otherwise put a file in place whose last
    // part is not yet written.
    file.close();
    // Renamed over the old report in one step: a remove first left a moment
    // with no report, which a reader polling it took for an empty one.
    std::rename(QFile::encodeName(file.fileName()).constData(),
                QFile::encodeName(testReportPath).constData());
}

// Uses the same builder that InstallApplicationLook compares with; if the two differed, the look
// would be installed again on every call.
void InitializeApplication::ApplyStyleSheet()
{
    qApp->setStyleSheet(BuildApplicationStyleSheet());
}

} // namespace Sartorine
