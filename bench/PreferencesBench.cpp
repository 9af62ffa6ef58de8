// The start-up's shortcut and checked-state pass over the whole menu tree,
// offscreen, in a scratch settings folder holding every action of the form:
// as a later start finds it, and with every stored shortcut empty so that
// each built-in key goes through the collision search; beside it the walk
// over the store that the search would make once per such action.
#include "app/mainwindow/Vestoria.h"
#include "app/preferences/DialogPreference.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "WindowBench.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QSettings>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

QSettings Preference()
{
    return QSettings(Sartorine::VersionInfo::Instance().GetOrganizationName(),
                     QStringLiteral("preference"));
}

// Every "shortcuts" key below the menus set to an empty text.
void EmptyStoredShortcuts()
{
    QSettings p = Preference();
    for (const QString& key : p.allKeys())
        if (key.contains(QLatin1String("/shortcuts/")) &&
            !key.startsWith(QLatin1String("defalut_ShortcutKey")))
            p.setValue(key, QString());
}

int StoredKeyCount() { return Preference().allKeys().size(); }

void LoadMenuPreferencesLaterStart(benchmark::State& state)
{
    Preference().clear();
    Sartorine::Vestoria window(nullptr, nullptr, nullptr, QString());
    window.LoadMenuPreferences(); // the first start writes the tree
    for (auto _ : state) window.LoadMenuPreferences();
    state.counters["stored keys"] = StoredKeyCount();
}
BENCHMARK(LoadMenuPreferencesLaterStart)->Unit(benchmark::kMillisecond);

void LoadMenuPreferencesEmptyShortcuts(benchmark::State& state)
{
    Preference().clear();
    Sartorine::Vestoria window(nullptr, nullptr, nullptr, QString());
    window.LoadMenuPreferences();
    for (auto _ : state) {
        state.PauseTiming();
        EmptyStoredShortcuts();
        state.ResumeTiming();
        window.LoadMenuPreferences();
    }
    state.counters["stored keys"] = StoredKeyCount();
}
BENCHMARK(LoadMenuPreferencesEmptyShortcuts)->Unit(benchmark::kMillisecond);

// One walk per action with a built-in shortcut, as the search without the
// gathered texts would run when every stored shortcut is empty.
void ShortcutWalkPerAction(benchmark::State& state)
{
    Preference().clear();
    Sartorine::Vestoria window(nullptr, nullptr, nullptr, QString());
    window.LoadMenuPreferences();
    QStringList texts;
    for (QAction* action : window.CollectEnabledActions())
        if (!action->shortcut().isEmpty()) texts << action->shortcut().toString();
    for (auto _ : state)
        for (const QString& text : texts) benchmark::DoNotOptimize(window.IsShortcutStored(text));
    state.counters["walks"] = texts.size();
}
BENCHMARK(ShortcutWalkPerAction)->Unit(benchmark::kMillisecond);

// The preferences dialog opened over a later start's store: the tree of
// the menus and the load of every command's shortcut and check.
void OpenPreferenceDialog(benchmark::State& state)
{
    Preference().clear();
    Sartorine::Vestoria window(nullptr, nullptr, nullptr, QString());
    window.LoadMenuPreferences();
    int items = 0;
    for (auto _ : state) {
        Sartorine::DialogPreference dialog(&window);
        items = dialog.Shortcut->topLevelItemCount();
    }
    state.counters["actions"] = window.CollectEnabledActions().size();
    state.counters["menus"] = items;
}
BENCHMARK(OpenPreferenceDialog)->Unit(benchmark::kMillisecond);

// One key pressed on a command row: stored, applied, and the command that
// held the key cleared, the tree walked once for it.
void KeyCaptureWithDuplicateClearing(benchmark::State& state)
{
    Preference().clear();
    Sartorine::Vestoria window(nullptr, nullptr, nullptr, QString());
    window.LoadMenuPreferences();
    Sartorine::DialogPreference dialog(&window);
    QTreeWidget* tree = dialog.Shortcut;
    QTreeWidgetItem* first = nullptr;
    QTreeWidgetItem* second = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it && !second; ++it)
        if ((*it)->childCount() == 0) (first ? second : first) = *it;
    bool onFirst = true;
    for (auto _ : state) {
        // The key moves between two commands: each press clears the other.
        tree->setCurrentItem(onFirst ? first : second);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
        QCoreApplication::sendEvent(tree, &press);
        onFirst = !onFirst;
    }
}
BENCHMARK(KeyCaptureWithDuplicateClearing)->Unit(benchmark::kMillisecond);

// One navigation preset chosen: the sub-group removed and written anew,
// the live bindings read, the page reloaded and the simulation key given
// (its duplicates cleared through the tree). Two presets alternate, so each
// choice is a change.
void ApplyViewControlPreset(benchmark::State& state)
{
    Preference().clear();
    Sartorine::Vestoria window(nullptr, nullptr, nullptr, QString());
    window.LoadMenuPreferences();
    Sartorine::DialogPreference dialog(&window);
    bool maya = true;
    for (auto _ : state) {
        dialog.AVPresetComboBox->setCurrentIndex(maya ? 2 : 4);
        maya = !maya;
    }
}
BENCHMARK(ApplyViewControlPreset)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return VstBench::RunWindowBenchmarks(argc, argv); }
