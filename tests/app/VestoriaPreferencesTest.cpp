// The main window's preferences, offscreen in fresh settings: the stored
// shortcut and checked-state tree applied at start-up with its collision
// rule, the set of stored shortcut texts against the walk over the store,
// the "Etc" and arrangement readers, the dialog's apply callbacks and the
// view-control defaults.
#include "SaveFixture.h"
#include "core/VersionInfo.h"
#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "support/TestSeams.h"
#include "support/SettingsOrg.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace Sartorine;

namespace {

using VstTest::Org;

// The window with the readers its start runs at hand: one start shows that
// it reads the store, the other cases call the same reader on that window.
class PreferenceReadingWindow : public Vestoria {
public:
    // The three null pointers and the empty text are fixed here, so that Make() can build the
    // window through make_unique without arguments.
    PreferenceReadingWindow() : Vestoria(nullptr, nullptr, nullptr, QString()) {}
    using Vestoria::ReadArrangementPreferences;
    using Vestoria::ReadMeshTypePreference;
    using Vestoria::ReadStitchPropertyPreference;
    using Vestoria::ReadUnitPreference;
    using Vestoria::WriteViewControlDefaults;
};

// Each test gets its own scratch settings folder and puts the shared gLibrary values back
// afterwards. The member initialisers, among them the copy in kept, run before the constructor
// body, so the values are taken before a window can change them. Tests call Make() themselves,
// mostly after clearing or filling the store, because a start already reads it.
class PreferencesTest : public ::testing::Test {
protected:
    PreferencesTest()
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        // QSettings can set its path but has no call to ask for it, so the user's usual
        // configuration folder is noted here for the destructor. A new path does not reach
        // QSettings objects that exist already, hence the change comes before any window or
        // Preference() call.
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        // The call hands back the converter that was installed before. The fixture owns it until
        // the destructor installs it again.
        previousConverter = InstallConverter(std::make_unique<VstTest::NoConverter>());
    }
    ~PreferencesTest() override
    {
        window.reset();
        gLibrary.displayUnit = kept.unit;
        gLibrary.meshType = kept.mesh;
        gLibrary.keepStitchProperty = kept.stitch;
        gLibrary.arrangementType = kept.plane;
        gLibrary.arrangementPointRadius = kept.radius;
        gLibrary.particleDistance = kept.distance;
        // The settings are copied into the object that exists now, so the pointer itself stays as
        // the window left it. With no object there is nothing to restore.
        if (gLibrary.viewControl) *gLibrary.viewControl = kept.viewControl;
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }

    // The old window is destroyed before the new one is built; a plain assignment would have both
    // alive for a moment. References and action pointers taken from the earlier window are invalid
    // after this call.
    PreferenceReadingWindow& Make()
    {
        window.reset();
        window = std::make_unique<PreferenceReadingWindow>();
        return *window;
    }

    // The store's group path of the menu that lists the action ("menu_File/
    // menu_OpenFile"), or empty.
    QString GroupOf(const QAction* action) const
    {
        // findChildren goes through sub-menus of every depth. A menu without an object name is
        // passed over, since it could not form a group, and if several menus list the action the
        // first one found decides.
        for (QMenu* menu : window->findChildren<QMenu*>()) {
            if (menu->objectName().isEmpty() || !menu->actions().contains(const_cast<QAction*>(action)))
                continue;
            QStringList path;
            // The walk goes from the menu up through its parents and puts each name in front, so
            // the outermost menu comes first. The menu bar ends the walk and is not part of the
            // path.
            for (QWidget* w = menu; w && w != window->myMenuBar; w = w->parentWidget())
                path.prepend(w->objectName());
            return path.join('/');
        }
        return QString();
    }
    // The key is menu path, group and object name, as in "menu_Edit/shortcuts/NAME". For an action
    // that no menu lists the path is empty and the key falls into a top-level group, so a test
    // should make sure first that GroupOf() finds something.
    QString Key(const QAction* action, const char* group) const
    {
        return GroupOf(action) + "/" + group + "/" + action->objectName();
    }
    // A new object for each call is enough: QSettings objects on the same store in one process see
    // each other's changes at once. It has to be called after the constructor has moved the path.
    static QSettings Preference() { return QSettings(Org(), "preference"); }
    // The whole store "preference", to be put back as it was.
    static QVariantMap StoreCopy()
    {
        // allKeys() at the root returns full paths with their groups, so a flat map holds the
        // whole tree.
        QSettings p = Preference();
        QVariantMap copy;
        for (const QString& key : p.allKeys()) copy.insert(key, p.value(key));
        return copy;
    }
    // Clearing first matters: keys that a case has added would otherwise survive, as setValue only
    // overwrites those in the copy.
    static void PutBack(const QVariantMap& copy)
    {
        QSettings p = Preference();
        p.clear();
        for (auto it = copy.begin(); it != copy.end(); ++it) p.setValue(it.key(), it.value());
    }

    struct Kept {
        int unit = gLibrary.displayUnit;
        int mesh = gLibrary.meshType;
        bool stitch = gLibrary.keepStitchProperty;
        int plane = gLibrary.arrangementType;
        float radius = gLibrary.arrangementPointRadius;
        float distance = gLibrary.particleDistance;
        // viewControl may still be null when the fixture is built; default settings are then kept
        // in its place, and the destructor writes those if a window has created the object since.
        ViewControlSettings viewControl =
            gLibrary.viewControl ? *gLibrary.viewControl : ViewControlSettings();
    } kept;
    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    std::unique_ptr<PreferenceReadingWindow> window;
    VstTest::ScriptedMessages boxes; // what a triggered command may say
};

} // namespace

// A stored text that parses wins even if another command has the same one, so two commands can end
// up sharing a key. An empty text is filled with the built-in key, in the action and in the store,
// unless another command has stored that key. A text that does not parse and a value of another
// type leave the built-in key active and the store untouched.
TEST_F(PreferencesTest, StoredShortcutsWinAndAnEmptyOneTakesTheBuiltInKeyOnlyWhenNobodyHasIt)
{
    const struct Case {
        const char* name;
        QVariant stored;     // invalid: absent
        // This key is stored for action_EditUndo, so that the collision comes from a real menu
        // entry.
        const char* elsewhere; // the same key stored for another command
        const char* shortcut;  // the command's shortcut afterwards
        QVariant storedAfter;
    } cases[] = {
        {"absent", QVariant(), nullptr, "Ctrl+O", QString("Ctrl+O")},
        {"set", QString("Ctrl+Shift+G"), nullptr, "Ctrl+Shift+G", QString("Ctrl+Shift+G")},
        {"set, its key used elsewhere", QString("Ctrl+Shift+G"), "Ctrl+Shift+G", "Ctrl+Shift+G",
         QString("Ctrl+Shift+G")},
        {"empty, key free", QString(""), nullptr, "Ctrl+O", QString("Ctrl+O")},
        {"empty, key used elsewhere", QString(""), "Ctrl+O", "", QString("")},
        {"unparsable", QString("Ctrl+NoSuchKey"), nullptr, "Ctrl+O", QString("Ctrl+NoSuchKey")},
        {"another type", QStringList{"Ctrl+A", "Ctrl+B"}, nullptr, "Ctrl+O",
         QStringList{"Ctrl+A", "Ctrl+B"}},
    };
    // Every case starts from the store and the keys a first start leaves.
    Preference().clear();
    Make();
    const QVariantMap started = StoreCopy();
    // Triggered or reloaded commands may rebuild menus; a QPointer turns null when its action is
    // deleted, and the loop below then skips it.
    std::vector<std::pair<QPointer<QAction>, QKeySequence>> keys;
    for (QAction* a : window->findChildren<QAction*>()) keys.emplace_back(a, a->shortcut());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Store and live shortcuts are both put back, since a case changes both. After "set", for
        // instance, the action still carries Ctrl+Shift+G, while the check below needs Ctrl+O.
        PutBack(started);
        for (const auto& [action, key] : keys)
            if (action) action->setShortcut(key);
        QAction* open = window->action_FileLoadCloth;
        QAction* other = window->action_EditUndo;
        ASSERT_EQ(open->shortcut().toString(), QString("Ctrl+O"));
        ASSERT_FALSE(GroupOf(open).isEmpty());
        // The built-in key stands in "defalut_ShortcutKey" too: no collision.
        ASSERT_TRUE(Preference().contains("defalut_ShortcutKey/action_FileLoadCloth"));
        {
            // The inner scope closes p, which writes its changes out, before the window reads the
            // store.
            QSettings p = Preference();
            if (c.stored.isValid()) p.setValue(Key(open, "shortcuts"), c.stored);
            if (c.elsewhere) p.setValue(Key(other, "shortcuts"), QString(c.elsewhere));
        }
        window->LoadMenuPreferences();
        EXPECT_EQ(open->shortcut().toString(), QString(c.shortcut));
        EXPECT_EQ(Preference().value(Key(open, "shortcuts")), c.storedAfter);
        if (c.elsewhere) EXPECT_EQ(other->shortcut().toString(), QString(c.elsewhere));
    }
}

TEST_F(PreferencesTest, AFirstStartWritesTheTreeAndTriggersNothingAndDisabledMenusAreSkipped)
{
    Preference().clear();
    Make();
    // The constructor clears the gizmo checks at every start: the checked
    // gizmo of its exclusive group is triggered and stays checked.
    int triggers = 0;
    // The gizmo is counted apart from the other actions because its one trigger is expected, while
    // a trigger of any other action is an error.
    int gizmoTriggers = 0;
    QAction* gizmo = window->action_Screen_Coordinate_Gizmo;
    ASSERT_TRUE(gizmo->isChecked());
    for (QAction* a : window->findChildren<QAction*>())
        QObject::connect(a, &QAction::triggered,
                         [&, a] { ++(a == gizmo ? gizmoTriggers : triggers); });
    // Disabled before the pass, so that the missing "menu_Edit" group below can be told from the
    // "menu_File" group that is written.
    window->menu_Edit->setEnabled(false);
    QActionGroup* group = window->avatarDisplayGroup;
    ASSERT_NE(group, nullptr);
    // The menu refresh (which the gizmo's trigger runs) checks the avatar's
    // display mode whatever an earlier test left it at: refreshed first, the
    // group holds that check throughout the pass.
    window->UpdateMenu();
    QAction* checked = group->checkedAction();
    ASSERT_NE(checked, nullptr);
    window->LoadMenuPreferences();

    EXPECT_EQ(triggers, 0);
    // Triggering the checked action of an exclusive group still emits triggered, but the group
    // does not let it be unchecked. That is why one trigger and an unchanged check go together.
    EXPECT_EQ(gizmoTriggers, 1);
    EXPECT_TRUE(gizmo->isChecked());
    QSettings p = Preference();
    // The store was cleared before Make() and not since, so this also requires that building the
    // window writes nothing under "menu_Edit".
    EXPECT_FALSE(p.childGroups().contains("menu_Edit"));
    EXPECT_TRUE(p.childGroups().contains("menu_File"));
    EXPECT_EQ(p.value(Key(window->action_FileLoadCloth, "shortcuts")).toString(),
              QString("Ctrl+O"));
    // A checked grouped action writes its mates unchecked in its own menu.
    const QString menu = GroupOf(checked);
    // Check states are stored as numbers, 2 for checked and 0 for unchecked, the values of
    // Qt::Checked and Qt::Unchecked.
    EXPECT_EQ(p.value(menu + "/check/" + checked->objectName()).toInt(), 2);
    for (QAction* mate : group->actions())
        if (mate != checked)
            EXPECT_EQ(p.value(menu + "/check/" + mate->objectName()).toInt(), 0)
                << mate->objectName().toStdString();

    // The second start finds its own states and still triggers nothing.
    window->menu_Edit->setEnabled(true);
    // The Edit menu is enabled now, so its actions are met for the first time in this pass. The
    // counter was not reset, so the zero below covers both passes.
    window->LoadMenuPreferences();
    EXPECT_EQ(triggers, 0);
}

TEST_F(PreferencesTest, StoredStatesAreAppliedByTriggerExceptTheSimulationSwitchDisplayMenusAndDisabled)
{
    Preference().clear();
    Make();
    QAction* lineLength = window->action_ShowLineLength;
    QAction* simulate = window->action_SimStop;
    ASSERT_TRUE(lineLength->isCheckable() && simulate->isCheckable());
    // A display-menu toggle, whatever its start state.
    QAction* display = nullptr;
    // There is no break, so the last fitting action is taken. It needs an object name because the
    // name is the end of its key.
    for (QAction* a : window->menu_Display_Window->actions())
        if (a->isCheckable() && !a->objectName().isEmpty() && a->isEnabled()) display = a;
    ASSERT_NE(display, nullptr);

    // Each case says how often the load may trigger the action. A stored 2 counts as number or as
    // text, and the display entry stores the opposite of its present state, so that a load which
    // did apply it would show up as a trigger.
    const struct Case {
        const char* name;
        QAction* action;
        QVariant stored;
        bool enabled;
        int triggers;
    } cases[] = {
        {"checked", lineLength, 2, true, 1},
        {"checked as text", lineLength, QString("2"), true, 1},
        {"unchecked", lineLength, 0, true, 0},
        {"another type", lineLength, QString("banana"), true, 0},
        {"disabled", lineLength, 2, false, 0},
        {"simulation switch", simulate, 2, true, 0},
        {"display menu", display, display->isChecked() ? 0 : 2, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool before = c.action->isChecked();
        // The line-length cases must start unchecked, otherwise a stored 2 would have nothing to
        // change. The state from before is noted first, for the way back at the end.
        if (c.action == lineLength && lineLength->isChecked()) lineLength->trigger();
        const bool start = c.action->isChecked();
        c.action->setEnabled(c.enabled);
        Preference().setValue(Key(c.action, "check"), c.stored);
        int triggers = 0;
        // Connected only now, so that the preparing trigger above is not counted.
        auto connection =
            QObject::connect(c.action, &QAction::triggered, [&triggers] { ++triggers; });
        window->LoadMenuPreferences();
        QObject::disconnect(connection);
        EXPECT_EQ(triggers, c.triggers);
        // One trigger flips a checkable action, so the expected state follows from the trigger
        // count: with a start of unchecked and one trigger it ends checked.
        EXPECT_EQ(c.action->isChecked(), c.triggers ? !start : start);
        // The load must leave the stored value as it is, also where it ignores it, as for "banana"
        // or the disabled action.
        EXPECT_EQ(Preference().value(Key(c.action, "check")), c.stored);
        c.action->setEnabled(true);
        // Back through the command, so that what it switched (the pattern
        // window's flag, which the menu's check follows) goes back too.
        if (c.action->isChecked() != before) c.action->trigger();
    }
}

TEST_F(PreferencesTest, TheSetOfStoredShortcutTextsAnswersAsTheWalkOverTheStore)
{
    Preference().clear();
    Make();
    {
        // A generated tree: menus, sub-menus two deep, check groups and the
        // built-in group holding texts that must not count.
        QSettings p = Preference();
        // This writes 12 * 4 * 6 = 288 shortcuts. With s == 0 they sit directly in the menu,
        // otherwise two levels down: m = 3 and s = 2 give "menu_3/sub_2/deep_2", as arg() replaces
        // both places of the same marker. The letters repeat across menus and cover the whole
        // alphabet, so every Ctrl+letter probe below is a stored text.
        for (int m = 0; m < 12; ++m)
            for (int s = 0; s < 4; ++s)
                for (int a = 0; a < 6; ++a) {
                    const QString menu = QString("menu_%1").arg(m);
                    const QString sub = s == 0 ? menu : QString("%1/sub_%2/deep_%2").arg(menu).arg(s);
                    p.setValue(QString("%1/shortcuts/a%2").arg(sub).arg(a),
                               QString("Ctrl+%1").arg(QChar('A' + (m * 7 + s * 3 + a) % 26)));
                    // These texts look like shortcuts but stand in a check group; Alt+3 is probed
                    // below to show that they do not count.
                    p.setValue(QString("%1/check/a%2").arg(sub).arg(a),
                               QString("Alt+%1").arg(m));
                }
        p.setValue("defalut_ShortcutKey/only", "Meta+Q");
        // A "shortcuts" group counts under any parent, even "Etc". For the top-level one, F8, only
        // the agreement of both ways is tested.
        p.setValue("Etc/shortcuts/x", "F7");
        p.setValue("shortcuts/top", "F8");
    }
    QSettings p = Preference();
    const QSet<QString> texts = Vestoria::CollectStoredShortcutTexts(p);
    QStringList probes = {"Meta+Q", "F7", "F8", "Alt+3", "Ctrl+O", "", "Ctrl+Shift+Z"};
    for (QChar c = 'A'; c <= 'Z'; c = QChar(c.unicode() + 1)) probes << QString("Ctrl+") + c;
    for (const QString& probe : probes) {
        // The set is collected once and must give the same answer as the walk for each text,
        // whether present or not.
        SCOPED_TRACE(probe.toStdString());
        EXPECT_EQ(texts.contains(probe), window->IsShortcutStored(probe));
    }
    // Agreement alone would also hold if both ways were wrong alike, so three answers are fixed
    // here.
    EXPECT_FALSE(window->IsShortcutStored("Meta+Q"));
    EXPECT_FALSE(window->IsShortcutStored("Alt+3"));
    EXPECT_TRUE(window->IsShortcutStored("F7"));
}

// The unit texts in, cm and mm give 2, 3 and 4, and anything else, absent or in capitals, gives 4.
// Only "quad" gives mesh type 1. Each case stores a single key, so its other two columns show what
// an absent key gives. The "yes" case matters because QVariant::toBool() would take that text as
// true.
TEST_F(PreferencesTest, TheEtcReadersCompareTheirTextsExactly)
{
    const struct Case {
        const char* key;
        QVariant stored;
        int unit, mesh;
        bool stitch;
    } cases[] = {
        {"Unit", QString("in"), 2, 0, false},   {"Unit", QString("cm"), 3, 0, false},
        {"Unit", QString("mm"), 4, 0, false},   {"Unit", QString("IN"), 4, 0, false},
        {"Unit", QString("m"), 4, 0, false},    {"Unit", QVariant(), 4, 0, false},
        {"Mesh", QString("quad"), 4, 1, false}, {"Mesh", QString("Quad"), 4, 0, false},
        {"Mesh", QString("tri"), 4, 0, false},  {"StitchProperty", true, 4, 0, true},
        {"StitchProperty", QString("false"), 4, 0, false},
        {"StitchProperty", QString("yes"), 4, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored.toString().toStdString());
        Preference().clear();
        // The start values differ from every expected result: unit 0, mesh 7 and the opposite
        // stitch flag. A reader that does not run or does not assign is noticed that way.
        gLibrary.displayUnit = 0;
        gLibrary.meshType = 7;
        gLibrary.keepStitchProperty = !c.stitch;
        if (c.stored.isValid()) Preference().setValue(QString("Etc/") + c.key, c.stored);
        // The first case through a start, which runs all three readers.
        if (!window) {
            Make();
        } else {
            window->ReadUnitPreference();
            window->ReadStitchPropertyPreference();
            window->ReadMeshTypePreference();
        }
        EXPECT_EQ(gLibrary.displayUnit, c.unit);
        EXPECT_EQ(gLibrary.meshType, c.mesh);
        EXPECT_EQ(gLibrary.keepStitchProperty, c.stitch);
    }
}

TEST_F(PreferencesTest, ArrangementPreferencesAreReadOrWrittenWithTheStartValues)
{
    const QString plane = "menu_3DCloth/menu_Pattern_Arrangement/check/actionArrange_to_Plane";
    // Only a real zero, as number or text, selects type 0. The text "flat" would also become 0
    // through a bare toInt(), so the reader has to tell a failed conversion from a zero.
    const struct Case {
        QVariant stored;
        int type;
    } cases[] = {{5, 1}, {0, 0}, {QString("0"), 0}, {QString("flat"), 1}};
    // A start writes what is absent and reads what is there.
    Preference().clear();
    // Set before the start because the absent plane entry is written from it, which the 1 read
    // back below shows.
    gLibrary.arrangementType = 1;
    // Stored beforehand, so the start has to read it into gLibrary and leave it in the store. 12.5
    // has an exact float form, so no rounding enters.
    Preference().setValue("Etc/ParticleDistance", 12.5);
    Make();
    {
        QSettings p = Preference();
        EXPECT_EQ(p.value(plane).toInt(), 1);
        EXPECT_DOUBLE_EQ(p.value("Etc/ArrangementPointRadius").toDouble(), 18.0);
        EXPECT_FLOAT_EQ(gLibrary.particleDistance, 12.5f);
        EXPECT_DOUBLE_EQ(p.value("Etc/ParticleDistance").toDouble(), 12.5);
    }
    // The stored plane's texts through the same reader.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        Preference().clear();
        // Back to 1 each time, since an earlier case may have left 0 and would hide a reader that
        // does nothing.
        gLibrary.arrangementType = 1;
        Preference().setValue(plane, c.stored);
        window->ReadArrangementPreferences();
        EXPECT_EQ(gLibrary.arrangementType, c.type);
    }
}

TEST_F(PreferencesTest, TheDialogsCallbacksActOnEnabledActionsByTrigger)
{
    Make();
    QAction* action = window->action_ShowLineLength;
    ASSERT_TRUE(window->CollectEnabledActions().contains(action));
    // The callback first puts the action into the opposite state and then triggers it. With the
    // action checked and a state of 2 it is unchecked, then triggered, and ends checked with one
    // trigger. State 1 and the text "x" do nothing, though "x" would read as 0 through a bare
    // toInt().
    const struct Case {
        bool checked;
        QVariant state;
        int triggers;
        bool after;
    } cases[] = {
        // Unchecked (or checked) first, then triggered: an action already in
        // the state runs its handlers once all the same.
        {false, 2, 1, true},  {true, 2, 1, true},   {false, 0, 1, false},
        {true, 0, 1, false},  {false, 1, 0, false}, {true, 1, 0, true},
        {true, QString("0"), 1, false}, {true, QString("x"), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.checked) + " " + c.state.toString().toStdString());
        // setChecked() emits toggled but not triggered, so setting the start state runs no handler
        // of triggered.
        action->setChecked(c.checked);
        int triggers = 0;
        auto connection = QObject::connect(action, &QAction::triggered, [&triggers] { ++triggers; });
        window->ApplyActionCheckState(action->objectName(), c.state);
        QObject::disconnect(connection);
        EXPECT_EQ(triggers, c.triggers);
        EXPECT_EQ(action->isChecked(), c.after);
    }

    // The steps build on each other: the key set here has to survive a text that does not parse
    // and an empty text while the action is disabled. The same empty text clears it once the
    // action is enabled.
    window->ApplyActionShortcut(action->objectName(), QString("Ctrl+Alt+L"));
    EXPECT_EQ(action->shortcut().toString(), QString("Ctrl+Alt+L"));
    window->ApplyActionShortcut(action->objectName(), QString("Ctrl+NoSuchKey"));
    EXPECT_EQ(action->shortcut().toString(), QString("Ctrl+Alt+L"));
    action->setEnabled(false);
    window->ApplyActionShortcut(action->objectName(), QString(""));
    EXPECT_EQ(action->shortcut().toString(), QString("Ctrl+Alt+L"));
    action->setEnabled(true);
    window->ApplyActionShortcut(action->objectName(), QString(""));
    EXPECT_TRUE(action->shortcut().isEmpty());

    QActionGroup* group = window->avatarDisplayGroup;
    ASSERT_NE(group, nullptr);
    QAction* first = group->actions().first();
    QAction* last = group->actions().last();
    first->setChecked(true);
    // State 0 for a member that is not checked must leave the group alone; triggering it here
    // would move the check away from the first action.
    window->ApplyGroupActionCheckState(last->objectName(), 0, group->actions());
    EXPECT_TRUE(first->isChecked());
    int triggers = 0;
    QObject::connect(last, &QAction::triggered, [&triggers] { ++triggers; });
    // State 2 goes through a trigger, and the exclusive group then unchecks the first action. The
    // checks below need a group of at least two actions.
    window->ApplyGroupActionCheckState(last->objectName(), 2, group->actions());
    EXPECT_EQ(triggers, 1);
    EXPECT_TRUE(last->isChecked());
    EXPECT_FALSE(first->isChecked());
}

TEST_F(PreferencesTest, ViewControlDefaultsAreWrittenOnlyWhereAbsentThenLoaded)
{
    Preference().clear();
    Make();
    {
        QSettings p = Preference();
        p.beginGroup("View Control/3D ViewControl");
        // childKeys() counts only the keys directly in this group, so 22 is the full set of
        // defaults a start writes into an empty store.
        EXPECT_EQ(p.childKeys().size(), 22);
        EXPECT_EQ(p.value("AVZoom_mouse").toInt(), 3);
        EXPECT_EQ(p.value("AVPreset").toInt(), 0);
    }
    // The store holds list positions, while the loaded settings hold Qt button, modifier and key
    // values; the checks below are on the loaded side.
    const ViewControlSettings& r = *gLibrary.viewControl;
    EXPECT_EQ(r.panningMouse, int(Qt::MiddleButton));
    EXPECT_EQ(r.rotationMouse, int(Qt::RightButton));
    EXPECT_EQ(r.popupMenuMouse, int(Qt::RightButton));
    EXPECT_EQ(r.selectMouse, int(Qt::LeftButton));
    EXPECT_EQ(r.multiSelectKey1, int(Qt::ShiftModifier));
    EXPECT_EQ(r.multiSelectKey2, int(Qt::ControlModifier));
    EXPECT_EQ(r.axisMovementKey, int(Qt::ShiftModifier));
    EXPECT_FLOAT_EQ(r.zoomIncrement, 1.0f);
    EXPECT_NE(r.zoomDirection, 0);

    // Position 0 of the zoom button becomes Qt::LeftButton and position 4 of the rotation key
    // becomes Qt::Key_Space. The positions 7 and 5 have no counterpart and load as 0. The member
    // pointer lets one loop check different fields.
    const struct Case {
        const char* key;
        int stored;
        int ViewControlSettings::*field;
        int expected;
    } cases[] = {
        {"AVZoom_mouse", 0, &ViewControlSettings::zoomMouse, int(Qt::LeftButton)},
        {"AVZoom_mouse", 7, &ViewControlSettings::zoomMouse, 0},
        {"AVRotation_key1", 4, &ViewControlSettings::rotationKey1, int(Qt::Key_Space)},
        {"AVRotation_key1", 5, &ViewControlSettings::rotationKey1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
        Preference().clear();
        // Only this key is present before the call, so the 22 keys found afterwards mean that 21
        // were added and this one kept its value.
        Preference().setValue(QString("View Control/3D ViewControl/") + c.key, c.stored);
        {
            QSettings start = Preference();
            // One call both fills in the absent keys and loads the result into gLibrary, so no new
            // window is needed for each case.
            window->WriteViewControlDefaults(start);
        }
        QSettings p = Preference();
        p.beginGroup("View Control/3D ViewControl");
        EXPECT_EQ(p.childKeys().size(), 22);
        EXPECT_EQ(p.value(c.key).toInt(), c.stored);
        EXPECT_EQ(gLibrary.viewControl->*c.field, c.expected);
    }
}
