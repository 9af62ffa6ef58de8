// One main window for the tests of a suite that need only a window in its
// fresh state: made at the first test that asks, put back to that state
// after every test, and deleted after the suite's last test. Building the
// window was most of such a test's time.
//
// What is put back: the layout of docks and tool bars (the window's and its
// inner main windows'), every action's checkable, checked, enabled and
// visible flags, every widget's hidden flag and focus policy, the window
// hidden at its first size, and the undo stack, tool, display flags and
// inner shape lock of the pattern editors its views made. What cannot be put
// back (an action or widget made or deleted since, an exclusive group whose
// checked member differs, garment items left in an editor) makes the next
// test build a fresh window. State kept elsewhere in the window is not
// looked at: a test that changes it (mode switches, tucked docks, docking bar
// entries) builds its own window. The property pages the window built since
// (it builds each when first wanted, in place of a stand-in) stay, as a
// session keeps them: their widgets are neither counted nor put back, and
// the next test's selection fills them again; so does the menu bar's
// overflow menu a shown window gains. The fabric list's rows are made
// afresh from the next test's store. Showing the window costs about as much
// as building it: the suites that need it on the screen share it shown
// (Show::Shown), the others unshown.
#pragma once

#include "app/browsers/FabricListWidget.h"
#include "app/mainwindow/Vestoria.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "support/TestSeams.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace VstTest {

class WindowSnapshot {
public:
    explicit WindowSnapshot(QMainWindow& window) : size_(window.size()), shown_(window.isVisible())
    {
        // The window and the main windows inside it that host the views'
        // docks and tool bars.
        layouts_.push_back({&window, window.saveState()});
        for (QMainWindow* host : window.findChildren<QMainWindow*>())
            layouts_.push_back({host, host->saveState()});
        for (QAction* a : window.findChildren<QAction*>())
            if (!Untracked(a))
                actions_.push_back(
                    {a, a->isCheckable(), a->isChecked(), a->isEnabled(), a->isVisible()});
        for (QActionGroup* g : window.findChildren<QActionGroup*>())
            groups_.push_back({g, g->checkedAction()});
        std::vector<QWidget*> standIns;
        if (auto* main = dynamic_cast<Sartorine::Vestoria*>(&window))
            for (int index = 1; main->propertyStack && index < main->propertyStack->count();
                 ++index) {
                if (main->BuiltPropertyPage(index))
                    builtPages_.push_back(index);
                else
                    standIns.push_back(main->propertyStack->widget(index));
            }
        for (QWidget* w : window.findChildren<QWidget*>())
            if (!Untracked(w))
                widgets_.push_back(
                    {w, w->isHidden(), w->focusPolicy(),
                     std::find(standIns.begin(), standIns.end(), w) != standIns.end()});
        actionCount_ = int(actions_.size());
        widgetCount_ = int(widgets_.size());
    }

    // Puts the window back as it was taken (hidden unless it was shown);
    // false when it cannot be.
    bool Restore(QMainWindow& window) const
    {
        int actions = Count<QAction>(window);
        int widgets = Count<QWidget>(window);
        // A page built since stands where its stand-in stood.
        for (QWidget* page : PagesBuiltSince(window)) {
            actions -= page->findChildren<QAction*>().size();
            widgets -= page->findChildren<QWidget*>().size();
        }
        if (actions != actionCount_ || widgets != widgetCount_) return false;
        if (!shown_) window.hide();
        window.resize(size_);
        for (const LayoutState& s : layouts_)
            if (!s.host || !s.host->restoreState(s.state)) return false;
        // Without toggled(): it would run the action's command. The widgets
        // that show an action hear of the change by event, the exclusive
        // groups and the rest by changed(), sent after all are back.
        std::vector<QAction*> changed;
        for (const ActionState& s : actions_) {
            if (!s.action) return false;
            QAction* a = s.action.data();
            if (a->isCheckable() == s.checkable && a->isChecked() == s.checked &&
                a->isEnabled() == s.enabled && a->isVisible() == s.visible)
                continue;
            const QSignalBlocker quiet(a);
            a->setCheckable(s.checkable);
            a->setChecked(s.checked);
            a->setEnabled(s.enabled);
            a->setVisible(s.visible);
            changed.push_back(a);
        }
        for (QAction* a : changed) Q_EMIT a->changed();
        for (const GroupState& s : groups_)
            if (!s.group || s.group->checkedAction() != s.checked) return false;
        for (const WidgetState& s : widgets_) {
            if (!s.widget && s.standIn) continue;
            if (!s.widget) return false;
            if (s.widget->isHidden() != s.hidden) s.widget->setHidden(s.hidden);
            s.widget->setFocusPolicy(s.focusPolicy);
        }
        return true;
    }

private:
    // What is neither counted nor put back: the menu bar's overflow menu,
    // which Qt makes the first time the shown bar is too narrow for its
    // menus and keeps, and the fabric list's rows, which mirror the store and
    // are made afresh from it at every reset.
    static bool Untracked(const QObject* object)
    {
        for (; object; object = object->parent())
            if (qobject_cast<const Sartorine::FabricItemWidget*>(object))
                return true;
            else if (auto* menu = qobject_cast<const QMenu*>(object))
                if (auto* bar = qobject_cast<const QMenuBar*>(menu->parent()))
                    if (auto* button = bar->findChild<QToolButton*>(
                            QStringLiteral("qt_menubar_ext_button"), Qt::FindDirectChildrenOnly))
                        if (button->menu() == menu) return true;
        return false;
    }
    template <class Kind> static int Count(QMainWindow& window)
    {
        const QList<Kind*> all = window.findChildren<Kind*>();
        return int(std::count_if(all.begin(), all.end(), [](Kind* k) { return !Untracked(k); }));
    }
    std::vector<QWidget*> PagesBuiltSince(QMainWindow& window) const
    {
        std::vector<QWidget*> pages;
        auto* main = dynamic_cast<Sartorine::Vestoria*>(&window);
        if (!main || !main->propertyStack) return pages;
        for (int index = 1; index < main->propertyStack->count(); ++index)
            if (main->BuiltPropertyPage(index) &&
                std::find(builtPages_.begin(), builtPages_.end(), index) == builtPages_.end())
                pages.push_back(main->propertyStack->widget(index));
        return pages;
    }

    struct ActionState {
        QPointer<QAction> action;
        bool checkable, checked, enabled, visible;
    };
    struct GroupState {
        QPointer<QActionGroup> group;
        QAction* checked;
    };
    struct WidgetState {
        QPointer<QWidget> widget;
        bool hidden;
        Qt::FocusPolicy focusPolicy;
        bool standIn; // of a page not built yet
    };
    struct LayoutState {
        QPointer<QMainWindow> host;
        QByteArray state;
    };
    std::vector<LayoutState> layouts_;
    QSize size_;
    bool shown_;
    std::vector<ActionState> actions_;
    std::vector<GroupState> groups_;
    std::vector<WidgetState> widgets_;
    int actionCount_ = 0;
    int widgetCount_ = 0;
    std::vector<int> builtPages_;
};

// The suite's one window. Get() in a test (after the fixture installed what
// the window is built over), Done() at the test's end, Release() in the
// fixture's TearDownTestSuite.
class SharedWindow {
public:
    // The editor the window works on: the one it finds (or makes) in the
    // store, kept there by this store; or the fixture's own, which the
    // fixture puts into the store and empties after every test.
    enum class Editor { Window, Fixture };

    // Shown: the window is shown (and exposed) before its state is taken,
    // and stays shown between the tests, for the suites whose tests need it
    // on the screen.
    enum class Show { Hidden, Shown };

    template <class Window = Sartorine::Vestoria>
    static Window& Get(Editor editor = Editor::Window, Show show = Show::Hidden)
    {
        Held& held = Instance();
        // Another suite's window (one that never let go of it) is not this one's.
        const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
        const std::string suiteName = suite ? suite->name() : std::string();
        if (held.window && (held.suite != suiteName || !dynamic_cast<Window*>(held.window.get()) ||
                            held.fixtureEditor != (editor == Editor::Fixture) ||
                            held.shown != (show == Show::Shown)))
            Release();
        if (held.window && held.dirty) {
            if (!Reset(held)) held = Held();
        }
        if (!held.window) {
            held.fixtureEditor = editor == Editor::Fixture;
            const std::vector<Sartorine::PatternEditor*> before = EditorsInStore();
            held.window = std::make_unique<Window>(nullptr, nullptr, nullptr, QString());
            for (Sartorine::PatternEditor* made : EditorsInStore())
                if (std::find(before.begin(), before.end(), made) == before.end())
                    held.editors.push_back(made);
            for (Sartorine::PatternEditor* made : held.editors)
                held.editorModes.push_back(
                    {made, made->toolMode, made->displayFlags, made->innerShapesLocked});
            held.shown = show == Show::Shown;
            if (held.shown) {
                held.window->show();
                held.window->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowExposed(held.window.get()));
            }
            held.fresh = std::make_unique<WindowSnapshot>(*held.window);
            held.suite = suiteName;
            ++Builds();
        }
        held.dirty = true;
        Attach(held);
        return static_cast<Window&>(*held.window);
    }
    // The test is over: the store lets go of the window until the next Get().
    static void Done()
    {
        Held& held = Instance();
        if (!held.window) return;
        // Between tests the store is as fresh: no main window, none of its
        // editors. The store answers with the first editor under its root, so
        // one left there would take the next test's undo records and
        // selection, even from a window of that test's own.
        if (Sartorine::gLibrary.mainFrame == held.window.get())
            Sartorine::gLibrary.mainFrame = nullptr;
        for (Sartorine::PatternEditor* editor : held.editors)
            if (editor->parent == &Sartorine::gLibrary.root) editor->DetachFromParent();
    }
    static void Release()
    {
        Held& held = Instance();
        if (!held.window) return;
        // Whatever its going writes lands in a folder of its own.
        const QString settings =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, MakeScratchFolder());
        Attach(held);
        held = Held();
        Sartorine::gLibrary.mainFrame = nullptr;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
    }
    // Windows built so far in this process.
    static int& Builds()
    {
        static int builds = 0;
        return builds;
    }

private:
    struct Held {
        std::unique_ptr<Sartorine::Vestoria> window;
        std::unique_ptr<WindowSnapshot> fresh;
        // The pattern editors the window's views made, under the store's root
        // while a test runs (after the fixture's, when it has one).
        std::vector<Sartorine::PatternEditor*> editors;
        // The tool, display flags and lock of those editors as built.
        struct EditorModes {
            Sartorine::PatternEditor* editor;
            int toolMode, displayFlags;
            bool innerShapesLocked;
        };
        std::vector<EditorModes> editorModes;
        std::string suite;
        bool fixtureEditor = false;
        bool shown = false;
        bool dirty = false;
    };
    static void Attach(Held& held)
    {
        Sartorine::gLibrary.mainFrame = held.window.get();
        // A window without an editor of its own works on the store's.
        if (held.editors.empty() && !held.fixtureEditor)
            if (Sartorine::PatternEditor* found = Sartorine::gLibrary.GetPatternEditor())
                held.editors.push_back(found);
        for (Sartorine::PatternEditor* editor : held.editors)
            if (!editor->parent) Sartorine::gLibrary.root.AddChild(editor);
    }
    static std::vector<Sartorine::PatternEditor*> EditorsInStore()
    {
        std::vector<Sartorine::PatternEditor*> editors;
        for (Sartorine::Transformer* child : Sartorine::gLibrary.root.children)
            if (auto* editor = dynamic_cast<Sartorine::PatternEditor*>(child))
                editors.push_back(editor);
        return editors;
    }
    static Held& Instance()
    {
        static Held held;
        return held;
    }
    static bool Reset(Held& held)
    {
        Attach(held);
        for (Sartorine::PatternEditor* editor : held.editors) {
            // Items a test left in the editor are the test's own (gone by
            // now, or soon): the editor lets go of them, and the window goes.
            if (!editor->patterns.empty() || !editor->seamLinePairs.empty() ||
                !editor->copiedPatterns.empty() || !editor->copiedShapes.empty() ||
                !editor->copiedSeamLinePairs.empty() || !editor->copiedPrintTextures.empty()) {
                editor->patterns.Clear(false);
                editor->seamLinePairs.Clear(false);
                return false;
            }
            editor->ClearUndoStack();
        }
        for (const Held::EditorModes& m : held.editorModes) {
            m.editor->toolMode = m.toolMode;
            m.editor->displayFlags = m.displayFlags;
            m.editor->innerShapesLocked = m.innerShapesLocked;
        }
        // The fabric rows as a window built over this store would show them.
        if (held.window->fabricList) {
            held.window->fabricList->Refresh();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (!held.fresh->Restore(*held.window)) return false;
        QApplication::processEvents();
        held.dirty = false;
        return true;
    }
};

} // namespace VstTest
