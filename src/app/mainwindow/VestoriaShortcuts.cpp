// Vestoria: the shortcut and checked-state tree of the store "preference"
// that mirrors the menu bar: written for actions not seen before, applied at
// start-up, a built-in shortcut dropped when another command already has its
// key; and the arrangement preferences read at construction.
#include "app/mainwindow/Vestoria.h"

#include "core/VersionInfo.h"
#include "document/Library.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>

namespace Sartorine {

namespace {

// The menu tree is walked recursively, and each menu's object name opens a settings group, so an
// action's shortcut and check entries sit under the path of its menus. LoadMenuPreferences gathers
// the stored shortcut texts once and lends them to the walk through storedShortcuts;
// IsShortcutStored answers from that set while it is lent and reads the store itself otherwise.
// The helpers rely on balanced beginGroup and endGroup calls, because each one works relative to
// the group left open by its caller. ReadArrangementPreferences is separate and copies values
// between the store and gLibrary.
const char kDefaultShortcuts[] = "defalut_ShortcutKey";

QString Organization() { return VersionInfo::Instance().GetOrganizationName(); }

// Their states are stored but the start-up leaves them alone.
bool IsDisplayMenu(const QString& name)
{
    return name == QLatin1String("menu_Display_Window") ||
           name == QLatin1String("menu_Display_2DToolbars") ||
           name == QLatin1String("menu_Display_3DToolbars");
}

// The enabled sub-menus with a name, in child order.
QList<QMenu*> NamedEnabledMenus(const QWidget* parent)
{
    // An unnamed menu has no group name to store under, and a disabled one is skipped with
    // everything below it. Only direct children are taken because the caller recurses; a deep
    // search would visit nested menus twice.
    QList<QMenu*> menus;
    for (QMenu* menu : parent->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        if (!menu->objectName().isEmpty() && menu->isEnabled()) menus << menu;
    return menus;
}

// Stored 2 or 0 (a number or its text); -1 for a value of any other kind.
int StoredCheckState(const QVariant& value)
{
    bool ok = false;
    // Text such as "2" converts as well as a number. 1, Qt's partly checked state, converts but is
    // refused, so it gives -1.
    const int state = value.toInt(&ok);
    return ok && (state == Qt::Checked || state == Qt::Unchecked) ? state : -1;
}

// The texts of every "shortcuts" group below the current group, "check"
// groups left out.
void CollectShortcutTexts(QSettings& settings, QSet<QString>& texts)
{
    for (const QString& child : settings.childGroups()) {
        if (child == QLatin1String("check")) continue;
        settings.beginGroup(child);
        // A "shortcuts" group holds the texts themselves and is not searched deeper; any other
        // group is a menu level to descend into.
        if (child == QLatin1String("shortcuts")) {
            for (const QString& key : settings.childKeys())
                texts.insert(settings.value(key).toString());
        } else {
            CollectShortcutTexts(settings, texts);
        }
        settings.endGroup();
    }
}

} // namespace

// A true result with an empty sequence means "no shortcut", while false means the value is
// unusable; on false the caller's sequence is left untouched.
bool Vestoria::ParseShortcutText(const QVariant& value, QKeySequence& sequence)
{
    if (value.type() != QVariant::String && value.type() != QVariant::KeySequence) return false;
    const QString text = value.toString();
    if (text.isEmpty()) {
        sequence = QKeySequence();
        return true;
    }
    const QKeySequence parsed = QKeySequence::fromString(text, QKeySequence::PortableText);
    if (parsed.isEmpty()) return false;
    for (int i = 0; i < parsed.count(); ++i) {
        // Removing the modifier bits leaves the plain key: Ctrl+S is 0x04000053 and becomes 0x53.
        // A step with nothing but modifiers leaves 0 and is refused.
        const int key = parsed[i] & ~int(Qt::KeyboardModifierMask);
        if (key == 0 || key == Qt::Key_unknown) return false;
    }
    sequence = parsed;
    return true;
}

void Vestoria::LoadMenuPreferences()
{
    UpdateMenu();
    QSettings settings(Organization(), QStringLiteral("preference"));
    // The texts are gathered once; the walk per action would read the whole
    // store for every action whose stored shortcut is empty.
    QSet<QString> texts = CollectStoredShortcutTexts(settings);
    // The pointer refers to a local set, so it must be cleared before this method returns;
    // IsShortcutStored would otherwise read a destroyed object.
    storedShortcuts = &texts;
    if (myMenuBar)
        for (QMenu* menu : NamedEnabledMenus(myMenuBar)) LoadMenuGroupPreferences(menu, settings);
    storedShortcuts = nullptr;
    AppendShortcutsToToolTips();
    CreateOverlayPanels();
}

void Vestoria::LoadMenuGroupPreferences(QMenu* menu, QSettings& settings)
{
    // Nested calls build the path, for example menu_3DCloth/menu_Pattern_Arrangement, which
    // ReadArrangementPreferences spells out in full.
    settings.beginGroup(menu->objectName());
    for (QMenu* sub : NamedEnabledMenus(menu)) LoadMenuGroupPreferences(sub, settings);

    const QList<QAction*> actions = menu->actions();
    auto storeShortcut = [this, &settings](const QString& name, const QString& text) {
        settings.setValue(name, text);
        // Keeping the lent set in step with the store lets later actions in the same walk see this
        // key as taken.
        if (storedShortcuts) storedShortcuts->insert(text);
    };
    for (QAction* action : actions) {
        const QString name = action->objectName();
        if (name.isEmpty()) continue;
        settings.beginGroup(QStringLiteral("shortcuts"));
        const QString builtIn = action->shortcut().toString(QKeySequence::PortableText);
        QKeySequence stored;
        if (!settings.contains(name)) {
            // An action without a built-in key gets an empty text, which marks it as seen.
            storeShortcut(name, builtIn);
        } else if (ParseShortcutText(settings.value(name), stored)) {
            // An empty stored text takes a newer built-in key nobody else uses.
            if (stored.isEmpty() && !builtIn.isEmpty() && !IsShortcutStored(builtIn))
                storeShortcut(name, builtIn);
            else
                action->setShortcut(stored);
        }
        settings.endGroup();

        settings.beginGroup(QStringLiteral("check"));
        if (!settings.contains(name) && action->isEnabled() && action->isCheckable()) {
            QActionGroup* group = action->actionGroup();
            // The checked member of a group also writes its mates as 0, even over an entry they
            // already have. With A, B and C and B checked, the result is A 0, B 2, C 0.
            if (action->isChecked() && group) {
                settings.setValue(name, int(Qt::Checked));
                for (QAction* mate : group->actions())
                    if (mate != action && !mate->objectName().isEmpty())
                        settings.setValue(mate->objectName(), int(Qt::Unchecked));
            } else {
                settings.setValue(name, int(action->isChecked() ? Qt::Checked : Qt::Unchecked));
            }
        }
        settings.endGroup();
    }

    const bool applyStates = !IsDisplayMenu(menu->objectName());
    // States are applied in a second pass because trigger can change other actions' checked
    // states; in one pass those changes would be stored as if they were the defaults.
    for (QAction* action : actions) {
        const QString name = action->objectName();
        if (!action->isCheckable() || name.isEmpty()) continue;
        settings.beginGroup(QStringLiteral("check"));
        // The simulation switch never starts from a stored state.
        if (applyStates && action->isEnabled() && action != action_SimStop &&
            name != QLatin1String("action_SimStop") && settings.contains(name)) {
            const int state = StoredCheckState(settings.value(name));
            // Triggering only on a difference avoids running the command needlessly. Unlike
            // setChecked, trigger also emits triggered, so the connected command runs. A state of
            // -1 matches neither test.
            if ((state == Qt::Checked && !action->isChecked()) ||
                (state == Qt::Unchecked && action->isChecked()))
                action->trigger();
        }
        settings.endGroup();
    }
    settings.endGroup();
}

// Expects settings to be at its root, since childGroups lists the groups below the current one.
QSet<QString> Vestoria::CollectStoredShortcutTexts(QSettings& settings)
{
    QSet<QString> texts;
    for (const QString& group : settings.childGroups()) {
        if (group.isEmpty() || group == QLatin1String(kDefaultShortcuts)) continue;
        settings.beginGroup(group);
        CollectShortcutTexts(settings, texts);
        settings.endGroup();
    }
    return texts;
}

bool Vestoria::IsShortcutStored(const QString& shortcutText)
{
    if (storedShortcuts) return storedShortcuts->contains(shortcutText);
    QSettings settings(Organization(), QStringLiteral("preference"));
    // The flag is only ever raised by FindStoredShortcut, so a match in one group survives the
    // search of the next.
    bool found = false;
    for (const QString& group : settings.childGroups())
        if (!group.isEmpty() && group != QLatin1String(kDefaultShortcuts))
            FindStoredShortcut(group, settings, shortcutText, found);
    return found;
}

void Vestoria::FindStoredShortcut(const QString& group, QSettings& settings,
                                  const QString& shortcutText, bool& found)
{
    settings.beginGroup(group);
    QSet<QString> texts;
    CollectShortcutTexts(settings, texts);
    settings.endGroup();
    if (texts.contains(shortcutText)) found = true;
}

void Vestoria::ReadArrangementPreferences()
{
    QSettings preference(Organization(), QStringLiteral("preference"));
    preference.beginGroup(QStringLiteral("menu_3DCloth/menu_Pattern_Arrangement/check"));
    const QString plane = QStringLiteral("actionArrange_to_Plane");
    if (!preference.contains(plane)) {
        preference.setValue(plane, gLibrary.arrangementType);
    } else {
        bool ok = false;
        const int stored = preference.value(plane).toInt(&ok);
        // Any nonzero number becomes 1, so the 2 that the menu walk writes for a checked action
        // reads back as 1. A value that is no number leaves the library's setting alone.
        if (ok) gLibrary.arrangementType = stored != 0 ? 1 : 0;
    }
    preference.endGroup();

    preference.beginGroup(QStringLiteral("Etc"));
    // An absent entry is written from the library's current value; a present one replaces that
    // value only if it converts to a number.
    auto readOrWrite = [&preference](const char* key, float& value) {
        const QString name = QLatin1String(key);
        if (!preference.contains(name)) {
            preference.setValue(name, double(value));
            return;
        }
        bool ok = false;
        const double stored = preference.value(name).toDouble(&ok);
        if (ok) value = float(stored);
    };
    readOrWrite("ArrangementPointRadius", gLibrary.arrangementPointRadius);
    readOrWrite("ParticleDistance", gLibrary.particleDistance);
    preference.endGroup();
}

} // namespace Sartorine
