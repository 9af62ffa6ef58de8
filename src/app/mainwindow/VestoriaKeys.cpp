// Vestoria: where keys go (the focused view, the held-key table), sketch
// mode's shortcut suppression, the dock check actions, the named commands of
// the title frame and the mode undo records, and the placement tabs.
#include "app/mainwindow/Vestoria.h"

#include "app/browsers/AnimationEditor.h"
#include "app/widgets/PlacementOnFabricTabBar.h"
#include "app/widgets/STDockWidget.h"
#include "app/widgets/STDockingBar.h"
#include "core/Failure.h"
#include "core/HeldKeys.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"
#include "view/QtView2D.h"
#include "view/QtView3D.h"
#include "view/View2DWidget.h"
#include "view/View3DWidget.h"
#include "editor/PatternEditor.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QShortcutEvent>

namespace Sartorine {

namespace {

bool HasFocusIn(QWidget* host)
{
    if (!host) return false;
    QWidget* focus = QApplication::focusWidget();
    return host->hasFocus() || (focus && host->isAncestorOf(focus));
}

} // namespace

QObject* Vestoria::FocusedScene() const
{
    if (QObject* scene = Scene2D())
        if (HasFocusIn(hostWidget2D)) return scene;
    if (QObject* scene = Scene3D())
        if (HasFocusIn(hostWidget3D)) return scene;
    return nullptr;
}

bool Vestoria::KeepsShortcutInSketchMode(const QKeyEvent& event)
{
    const int key = event.key();
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) return true;
    if (!(event.modifiers() & Qt::ControlModifier)) return false;
    return key == Qt::Key_Z || key == Qt::Key_Y || key == Qt::Key_C || key == Qt::Key_V ||
           key == Qt::Key_R;
}

bool Vestoria::event(QEvent* event)
{
    const int mode = gLibrary.workMode;
    const QEvent::Type type = event->type();
    // A press that a shortcut takes never arrives as a key press. In a view
    // its override, which comes first, marks the key held, so Space (the
    // simulation shortcut) is held for the 3D view until its release.
    if (type == QEvent::ShortcutOverride && FocusedScene())
        HeldKeys.Set(static_cast<QKeyEvent*>(event)->key(), true);
    // A key let go in another window (a message box or dialog its press
    // opened) never comes back here as a release: none stays held, or the
    // views would take it as held for good (a held Space pans instead of
    // drawing).
    if (type == QEvent::WindowDeactivate) HeldKeys.Clear();
    if (mode == 2 && type == QEvent::ShortcutOverride &&
        !KeepsShortcutInSketchMode(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        HeldKeys.Set(key->key(), true);
        // A copy marked accepted: if the editor leaves it, it climbs back to
        // this window, which must neither hand it on again nor route it.
        if (mode == 0 && animationEditor && !forwardingToEditor) {
            QKeyEvent copy(*key);
            copy.accept();
            forwardingToEditor = true;
            QCoreApplication::sendEvent(animationEditor, &copy);
            forwardingToEditor = false;
        }
    } else if (type == QEvent::KeyRelease) {
        // A key held down repeats its release too; it is still held.
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat()) HeldKeys.Set(key->key(), false);
    }
    return QMainWindow::event(event);
}

void Vestoria::keyPressEvent(QKeyEvent* event)
{
    if (event->isAccepted()) return;
    HeldKeys.Set(event->key(), true);
    if (QObject* scene = FocusedScene())
        QCoreApplication::sendEvent(scene, event);
    else
        QWidget::keyPressEvent(event);
}

void Vestoria::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAccepted() || event->isAutoRepeat()) return;
    HeldKeys.Set(event->key(), false);
    if (QObject* scene = FocusedScene())
        QCoreApplication::sendEvent(scene, event);
    else
        QWidget::keyReleaseEvent(event);
}

// On the 3D pin menu: a key released while it is open still reaches the
// focused view and the held-key table, and not the menu.
bool Vestoria::eventFilter(QObject* watched, QEvent* event)
{
    // "K" is the key of both topstitch tools: Qt hands each press to the
    // other of the two as ambiguous, which an action does not take; taken
    // here, the key goes from one tool to the other.
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->isAmbiguous() &&
        watched && (watched == actionSegment_Stitching || watched == actionFree_Stitching)) {
        static_cast<QAction*>(watched)->trigger();
        return true;
    }
    if (event->type() != QEvent::KeyRelease) return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    HeldKeys.Set(key->key(), false);
    if (QObject* scene = FocusedScene())
        QCoreApplication::sendEvent(scene, key);
    else
        QWidget::keyReleaseEvent(key);
    return true;
}

void Vestoria::OnToggledDockWidgetAction(bool checked)
{
    auto* action = qobject_cast<QAction*>(sender());
    auto* dock = action ? qobject_cast<QDockWidget*>(action->parent()) : nullptr;
    if (!dock) return;
    auto* stDock = qobject_cast<STDockWidget*>(dock);
    const int mode = gLibrary.workMode;
    const bool tucked = stDock && stDock->IsHiddenInMode(mode);
    if (checked) {
        if (action == action_Window_SketchList && mode != 2) {
            ShowMessageBoxOfKind(tr("Comment mode only."), 0);
            return;
        }
        if (!tucked) dock->show();
        return;
    }
    if (dock->isVisible()) dock->hide();
    if (tucked) {
        STDockingBar* bar = stDock->dockArea == Qt::LeftDockWidgetArea    ? leftDockingBar
                            : stDock->dockArea == Qt::RightDockWidgetArea ? rightDockingBar
                                                                          : nullptr;
        if (bar) bar->RemoveDock(stDock);
        stDock->SetHiddenInMode(mode, false);
    }
}

// Exact and case-sensitive; the mode commands pass recordUndo on.
const Vestoria::NamedCommand* Vestoria::FindNamedCommand(const QString& word)
{
    static const NamedCommand kNamed[] = {
        {"save", "OnFileSave", false},
        {"open", "OnFileLoad", false},
        {"undo", "OnEditUndo", false},
        {"redo", "OnEditRedo", false},
        {"simulation", "OnChangeToSimulationMode", true},
        {"animation", "OnChangeToAnimationMode", true},
        {"sketch", "OnChangeToSketchMode", true},
        {"placement_on_fabric", "OnChangeToPlacementOnFabricMode", true},
    };
    for (const NamedCommand& named : kNamed)
        if (word == QLatin1String(named.word)) return &named;
    return nullptr;
}

void Vestoria::RunNamedCommand(QString word, bool recordUndo)
{
    if (const NamedCommand* named = FindNamedCommand(word)) {
        if (named->takesRecordUndo)
            QMetaObject::invokeMethod(this, named->slot, Qt::DirectConnection,
                                      Q_ARG(bool, recordUndo));
        else
            QMetaObject::invokeMethod(this, named->slot, Qt::DirectConnection);
    }
    UpdateMenu();
}

View3DBase* Vestoria::GetView3D() { return view3D ? view3D->Scene() : nullptr; }
View2DBase* Vestoria::GetView2D() { return view2D ? view2D->Scene() : nullptr; }
QString Vestoria::GetExtraText() { return QString(); }

} // namespace Sartorine
