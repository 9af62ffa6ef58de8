// DialogPreference: the shortcut page: the tree of the menu bar's commands,
// key capture, check edits and the restore of the built-in shortcuts.
#include "app/preferences/DialogPreference.h"

#include "app/mainwindow/Vestoria.h"
#include "core/Failure.h"
#include "core/VersionInfo.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace Sartorine {

namespace {

// These match the column order set up in the form. Column 0 shows the title and keeps the object
// name in its user role.
const int kShortcutColumn = 1;
const int kCheckColumn = 2;

QString ShortcutsOrganization() { return VersionInfo::Instance().GetOrganizationName(); }

// The object name identifies a row, not its visible text, which may be translated. It also serves
// as the settings key, so renaming an action or menu orphans what was stored for it.
QString NameOf(const QTreeWidgetItem* item) { return item->data(0, Qt::UserRole).toString(); }

// Looks at direct children only, so that the recursive callers meet each submenu at its own level
// and not again from further up. With named set, menus without an object name are dropped, as they
// could not serve as a settings group.
QList<QMenu*> EnabledMenus(const QWidget* parent, bool named)
{
    QList<QMenu*> menus;
    for (QMenu* menu : parent->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        if (menu->isEnabled() && (!named || !menu->objectName().isEmpty())) menus << menu;
    return menus;
}

// Portable text does not depend on platform or language, so it can be stored, parsed again and
// compared as a plain string.
QString PortableText(const QKeySequence& sequence)
{
    return sequence.toString(QKeySequence::PortableText);
}

} // namespace

void DialogPreference::AddMenuToTree(QMenu* menu)
{
    if (menu->title().isEmpty()) return;
    auto* item = new QTreeWidgetItem(Shortcut, TreeItemType);
    item->setText(0, menu->title());
    item->setData(0, Qt::UserRole, menu->objectName());
    AddMenuEntries(menu, item);
}

// Commands come first, then submenus, each filled by recursion. An action without an object name
// is skipped because it would have no settings key.
void DialogPreference::AddMenuEntries(QMenu* menu, QTreeWidgetItem* item)
{
    for (QAction* action : menu->actions()) {
        if (action->objectName().isEmpty() || !action->isEnabled()) continue;
        auto* entry = new QTreeWidgetItem(item, TreeItemType);
        entry->setText(0, action->text());
        entry->setData(0, Qt::UserRole, action->objectName());
        // Setting a state is what makes the check box appear; commands that cannot be checked keep
        // an empty cell.
        if (action->isCheckable()) entry->setCheckState(kCheckColumn, Qt::Unchecked);
    }
    for (QMenu* sub : EnabledMenus(menu, true)) {
        auto* entry = new QTreeWidgetItem(item, TreeItemType);
        entry->setText(0, sub->title());
        entry->setData(0, Qt::UserRole, sub->objectName());
        AddMenuEntries(sub, entry);
    }
}

// Maps object names to rows, with several rows for a command that appears in several menus. It
// walks the tree with an explicit stack. The map holds bare item pointers, so it must be rebuilt
// whenever the tree's rows are replaced.
void DialogPreference::CollectLeafItems()
{
    leafItems.clear();
    QList<QTreeWidgetItem*> open;
    for (int i = 0; i < Shortcut->topLevelItemCount(); ++i) open << Shortcut->topLevelItem(i);
    while (!open.isEmpty()) {
        QTreeWidgetItem* item = open.takeLast();
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* child = item->child(i);
            if (child->childCount() == 0)
                leafItems.insert(NameOf(child), child);
            else
                open << child;
        }
    }
}

// Expects leafItems to be filled and settings to stand at the parent menu's group. Nested
// beginGroup calls yield the same path that StoreUnderMenuChain joins with slashes, and each is
// closed again, so the caller's group is unchanged on return.
void DialogPreference::LoadMenuShortcuts(QMenu* menu, QSettings& settings)
{
    settings.beginGroup(menu->objectName());
    for (QMenu* sub : EnabledMenus(menu, true)) LoadMenuShortcuts(sub, settings);
    for (QAction* action : menu->actions()) {
        const QString name = action->objectName();
        if (name.isEmpty() || !action->isEnabled()) continue;
        const QList<QTreeWidgetItem*> items = leafItems.values(name);
        if (items.isEmpty()) continue;
        settings.beginGroup(QStringLiteral("shortcuts"));
        QString text;
        // Tests for the key, not for a non-empty value: a stored empty text means the shortcut was
        // removed and must stay removed.
        if (settings.contains(name)) {
            text = settings.value(name).toString();
        } else {
            // A command never stored keeps the shortcut it has now.
            text = PortableText(action->shortcut());
            settings.setValue(name, text);
        }
        settings.endGroup();
        settings.beginGroup(QStringLiteral("check"));
        const QVariant state = settings.value(name);
        settings.endGroup();
        for (QTreeWidgetItem* item : items) {
            item->setText(kShortcutColumn, text);
            if (!action->isCheckable()) continue;
            // The stored number is a Qt::CheckState, so 2 means checked. Without a stored value
            // the action's present state is shown.
            const bool checked = state.isValid() ? state.toInt() == int(Qt::Checked) : action->isChecked();
            item->setCheckState(kCheckColumn, checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    settings.endGroup();
}

bool DialogPreference::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Shortcut) return STDialog::eventFilter(watched, event);
    if (event->type() != QEvent::KeyPress) return false;
    auto* press = static_cast<QKeyEvent*>(event);
    QTreeWidgetItem* current = Shortcut->currentItem();
    // On a menu row, or with no current row, the key is swallowed without effect.
    if (!current || current->childCount() > 0) return true;
    const int key = press->key();
    // A modifier pressed alone is not yet a shortcut; the text is set when the actual key follows.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt) {
        press->ignore();
        return true;
    }
    // Key and modifiers combine into one number: S (0x53) with Ctrl (0x04000000) gives 0x04000053,
    // shown as Ctrl+S.
    const QKeySequence sequence(key | int(press->modifiers()));
    current->setText(kShortcutColumn, PortableText(sequence));
    // With the tree signals connected, the setText above has already run OnValueChanged. If that
    // rejected Return or Enter, the text is empty by now and no other row is cleared.
    ClearDuplicateShortcut(current);
    return true;
}

void DialogPreference::SetSimulationToggleShortcut(int preset)
{
    // The last row of the switch in the tree's order.
    QTreeWidgetItem* found = nullptr;
    for (QTreeWidgetItemIterator it(Shortcut); *it; ++it)
        if ((*it)->childCount() == 0 && NameOf(*it) == QLatin1String("action_SimStop")) found = *it;
    if (!found) return;
    found->setText(kShortcutColumn, preset == 4 ? QStringLiteral("`") : QStringLiteral("Space"));
    // As a key capture: the command that held the key loses it, or neither
    // would fire.
    ClearDuplicateShortcut(found);
}

// Rows without a key never conflict. Clearing a row emits itemChanged, so with signals connected
// OnValueChanged also stores the empty text and takes the key from that action.
void DialogPreference::ClearDuplicateShortcut(QTreeWidgetItem* current)
{
    const QString text = current->text(kShortcutColumn);
    if (text.isEmpty()) return;
    for (QTreeWidgetItem* item : leafItems)
        if (item != current && item->text(kShortcutColumn) == text)
            item->setText(kShortcutColumn, QString());
}

// Prepending puts the outermost menu first, as the settings path needs. The item itself is left
// out, and a top-level item gives an empty list.
QList<QTreeWidgetItem*> DialogPreference::CollectAncestorItems(QTreeWidgetItem* item)
{
    QList<QTreeWidgetItem*> chain;
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) chain.prepend(up);
    return chain;
}

void DialogPreference::StoreUnderMenuChain(QTreeWidgetItem* item, const char* subGroup,
                                           const QVariant& value)
{
    QSettings settings(ShortcutsOrganization(), QStringLiteral("preference"));
    QStringList path;
    for (QTreeWidgetItem* menu : CollectAncestorItems(item)) path << NameOf(menu);
    path << QLatin1String(subGroup);
    settings.beginGroup(path.join(QLatin1Char('/')));
    settings.setValue(NameOf(item), value);
    settings.endGroup();
}

void DialogPreference::StoreShortcut(QTreeWidgetItem* item)
{
    StoreUnderMenuChain(item, "shortcuts", item->text(kShortcutColumn));
}

void DialogPreference::StoreCheckState(QTreeWidgetItem* item)
{
    StoreUnderMenuChain(item, "check", int(item->checkState(kCheckColumn)));
}

// If several enabled actions share the name, the last one decides. Null means either no such
// action or one outside any group.
QActionGroup* DialogPreference::FindActionGroup(const QString& name) const
{
    QAction* found = nullptr;
    for (QAction* action : mainWindow->CollectEnabledActions())
        if (action->objectName() == name) found = action;
    return found ? found->actionGroup() : nullptr;
}

void DialogPreference::OnValueChanged(QTreeWidgetItem* item, int column)
{
    if (!item || !mainWindow) return;
    if (column == kShortcutColumn) {
        const QString text = item->text(kShortcutColumn);
        if (text.compare(QLatin1String("Return"), Qt::CaseInsensitive) == 0 ||
            text.compare(QLatin1String("Enter"), Qt::CaseInsensitive) == 0) {
            // This re-enters OnValueChanged with an empty text, which stores and applies the
            // removal before the message appears.
            item->setText(kShortcutColumn, QString());
            ShowMessageBox(tr("This key cannot be registered as shortcut."));
            return;
        }
        StoreShortcut(item);
        mainWindow->ApplyActionShortcut(NameOf(item), text);
    } else if (column == kCheckColumn) {
        const QString name = NameOf(item);
        if (QActionGroup* group = FindActionGroup(name)) {
            // A group always keeps one checked member: the edited one.
            DisconnectTreeSignals();
            // With the signals still connected, each setCheckState below would re-enter this
            // method and make that row the checked one. As only the name decides, unchecking the
            // group's checked member sets it back to checked.
            const QList<QAction*> members = group->actions();
            for (QAction* action : members) {
                const Qt::CheckState state =
                    action->objectName() == name ? Qt::Checked : Qt::Unchecked;
                for (QTreeWidgetItem* leaf : leafItems.values(action->objectName())) {
                    leaf->setCheckState(kCheckColumn, state);
                    StoreCheckState(leaf);
                }
                mainWindow->ApplyGroupActionCheckState(action->objectName(), int(state), members);
            }
            ConnectTreeSignals();
        } else {
            StoreCheckState(item);
            mainWindow->ApplyActionCheckState(name, int(item->checkState(kCheckColumn)));
        }
    }
}

void DialogPreference::OnSetDefaultShortcutKey()
{
    if (!mainWindow) return;
    {
        QSettings settings(ShortcutsOrganization(), QStringLiteral("preference"));
        settings.beginGroup(QStringLiteral("defalut_ShortcutKey"));
        const QStringList keys = settings.childKeys();
        for (QAction* action : mainWindow->CollectEnabledActions()) {
            // Cleared first, so a command with no built-in entry, or one that cannot be parsed,
            // ends up without a shortcut.
            action->setShortcut(QKeySequence());
            if (keys.contains(action->objectName())) {
                QKeySequence builtIn;
                if (Vestoria::ParseShortcutText(settings.value(action->objectName()), builtIn))
                    action->setShortcut(builtIn);
            }
        }
        settings.endGroup();
    }
    // The refresh finds its rows through leafItems, so the map is brought up to date first.
    CollectLeafItems();
    RefreshShortcutTexts();
}

void DialogPreference::RefreshShortcutTexts()
{
    for (QAction* action : mainWindow->CollectEnabledActions())
        for (QTreeWidgetItem* item : leafItems.values(action->objectName()))
            item->setText(kShortcutColumn, PortableText(action->shortcut()));
}

// Unique connections let this run repeatedly. That matters because DisconnectTreeSignals leaves
// the list's link to this dialog in place, and a plain connect would add a second one after each
// group edit.
void DialogPreference::ConnectTreeSignals()
{
    connect(Shortcut, &QTreeWidget::itemChanged, this,
            qOverload<QTreeWidgetItem*, int>(&DialogPreference::OnValueChanged), Qt::UniqueConnection);
    connect(SelectListWidget, &QListWidget::currentRowChanged, PreferenceStackedWidget,
            &QStackedWidget::setCurrentIndex, Qt::UniqueConnection);
    connect(SelectListWidget, &QListWidget::currentRowChanged, this,
            &DialogPreference::OnShortcutAndMenuClickedSlot, Qt::UniqueConnection);
}

// Cuts every signal from the tree to this dialog, not just itemChanged. A further one has to be
// connected in ConnectTreeSignals as well, or it is lost after the first group edit.
void DialogPreference::DisconnectTreeSignals()
{
    disconnect(Shortcut, nullptr, this, nullptr);
    disconnect(SelectListWidget, nullptr, PreferenceStackedWidget, nullptr);
}

} // namespace Sartorine
