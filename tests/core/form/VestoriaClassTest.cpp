// The main window's form, built offscreen: the window, the actions in
// creation order with their settings and texts, the menu tree, the shared
// icons and their pictures, and the translation of every text.
#include "core/form/FormTables.h"
#include "core/form/VestoriaClass.h"
#include "core/form/FormPictures.h"

#include <QAction>
#include <QGridLayout>
#include <QHash>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTranslator>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using VstTest::DistinctColours;
using VstTest::ResourcePicture;

namespace {

// A window with the form built on it; each test gets its own, since some
// change what they check.
struct FormWindow {
    // The window is declared before ui, so it exists when setupUi fills it. The actions and menus
    // made there are its children, and the pointers in ui are good only while it lives.
    QMainWindow window;
    Ui::VestoriaClass ui;
    FormWindow() { ui.setupUi(&window); }

    // Qt walks the children in the order they were added, so this list is the creation order that
    // the tests index into. Only direct children are taken: the action behind each menu is a child
    // of its menu and would otherwise be mixed in with the form's own actions.
    QList<QAction*> Actions() const
    {
        return window.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // The search goes down through all levels because a submenu is a child of the menu that shows
    // it. The list therefore follows the tree, not the creation order, and the callers use it only
    // as a set.
    QList<QMenu*> Menus() const { return window.findChildren<QMenu*>(); }
    // Gives nullptr when no direct child action has the name, so callers assert on the result
    // before using it.
    QAction* Action(const char* name) const
    {
        return window.findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    }
    // Searches every level, unlike Action(), since menus nest. An unknown name gives nullptr.
    QMenu* Menu(const char* name) const { return window.findChild<QMenu*>(QLatin1String(name)); }
};

// A menu's entries as one line: object names, "-" for a separator.
QString Entries(const QMenu* menu)
{
    // A separator at the end is kept: menu_3DGarment_Mesh gives a line that ends in
    // "actionRoll_Up_Vertically -". An entry that opens a submenu is written with the submenu's
    // object name, not with that of the action behind it.
    QStringList names;
    for (const QAction* entry : menu->actions()) {
        if (entry->isSeparator())
            names << "-";
        else if (entry->menu())
            names << entry->menu()->objectName();
        else
            names << entry->objectName();
    }
    return names.join(' ');
}

TEST(VestoriaClass, BuildsTheWindowCentralWidgetAndMenuBar)
{
    FormWindow form;
    QMainWindow& window = form.window;
    EXPECT_EQ(window.objectName(), "VestoriaClass");
    EXPECT_EQ(window.size(), QSize(1095, 797));
    EXPECT_TRUE(window.hasMouseTracking());
    EXPECT_EQ(window.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(window.toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_TRUE(window.isDockNestingEnabled());
    // Compares the whole set of options, so an extra one fails as surely as a missing one. Nesting
    // is the option that Qt does not turn on by itself.
    EXPECT_EQ(window.dockOptions(), QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks |
                                        QMainWindow::AllowTabbedDocks);
    EXPECT_TRUE(window.windowTitle().isEmpty());

    // The lines below go through this pointer, so the test stops here if it is null.
    ASSERT_NE(form.ui.centralWg, nullptr);
    EXPECT_EQ(window.centralWidget(), form.ui.centralWg);
    EXPECT_EQ(form.ui.centralWg->objectName(), "centralWg");
    EXPECT_EQ(form.ui.centralWg->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(form.ui.centralWg->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(form.ui.centralWg->layout(), form.ui.gridLayout);
    EXPECT_EQ(form.ui.gridLayout->objectName(), "gridLayout");
    // The form leaves the grid empty; widgets are put into it after setupUi.
    EXPECT_EQ(form.ui.gridLayout->count(), 0);
    EXPECT_EQ(form.ui.gridLayout->spacing(), 6);
    EXPECT_EQ(form.ui.gridLayout->contentsMargins(), QMargins(0, 0, 0, 0));

    EXPECT_EQ(window.menuBar(), form.ui.myMenuBar);
    EXPECT_EQ(form.ui.myMenuBar->objectName(), "myMenuBar");
    // The window is never shown in this test, so this is the geometry the form gave the bar, not
    // one from a layout pass.
    EXPECT_EQ(form.ui.myMenuBar->geometry(), QRect(0, 0, 1095, 21));
    EXPECT_FALSE(form.ui.myMenuBar->isDefaultUp());
}

TEST(VestoriaClass, KeepsTheNameOfANamedWindow)
{
    QMainWindow window;
    // The name must be set before setupUi runs, which is why this test does not use FormWindow:
    // that calls setupUi in its constructor. setupUi may name only a window that has no name yet.
    window.setObjectName("ShownElsewhere");
    Ui::VestoriaClass ui;
    ui.setupUi(&window);
    EXPECT_EQ(window.objectName(), "ShownElsewhere");
    EXPECT_EQ(ui.action_NewFile->parent(), &window);
}

TEST(VestoriaClass, CreatesTheActionsInCreationOrderBehindTheirMembers)
{
    FormWindow form;
    const QList<QAction*> actions = form.Actions();
    // Stops the test on a wrong count, since the lines below index the list and the loop reads one
    // row of gFormActions for each action.
    ASSERT_EQ(actions.size(), 451);
    EXPECT_EQ(actions.first()->objectName(), "action_NewFile");
    // The index counts from 0, so this is the 108th action created.
    EXPECT_EQ(actions[107]->objectName(), "actionSave_Over");
    EXPECT_EQ(actions.last()->objectName(), "actionWhat_s_New_in_ZD4");

    QSet<QString> names;
    // Holds the address of the last member seen. The null start lets the first row pass the order
    // check.
    const char* previous = nullptr;
    for (int i = 0; i < actions.size(); ++i) {
        const Sartorine::FormAction& row = Sartorine::gFormActions[i];
        // row.member is a pointer to a member of Ui::VestoriaClass, so this proves that the member
        // named by row i holds the very action created at place i, not merely one with the same
        // name.
        EXPECT_EQ(actions[i], form.ui.*row.member) << row.objectName;
        EXPECT_EQ(actions[i]->objectName(), QLatin1String(row.objectName));
        names.insert(actions[i]->objectName());
        // The record's members stand in creation order too.
        const char* member = reinterpret_cast<const char*>(&(form.ui.*row.member));
        // Compares the addresses of the pointers inside ui, not of the actions they point to.
        // Moving a member's declaration without moving its table row fails here.
        EXPECT_LT(previous, member) << row.objectName;
        previous = member;
    }
    // A set drops repeats, so two actions with one name would leave fewer than 451.
    EXPECT_EQ(names.size(), 451);
    // previous is now the last action's member, so every action member lies before centralWg in
    // the record.
    EXPECT_LT(previous, reinterpret_cast<const char*>(&form.ui.centralWg));
}

TEST(VestoriaClass, CountsEachSettingOverTheActions)
{
    FormWindow form;
    int shortcuts = 0, checkable = 0, on = 0, disabled = 0, hidden = 0, icons = 0, noMenuIcon = 0,
        noAutoRepeat = 0, widgetContext = 0, applicationContext = 0, fonts = 0;
    for (QAction* action : form.Actions()) {
        // Each comparison adds 0 or 1, so one pass over the actions fills all the counters.
        shortcuts += !action->shortcut().isEmpty();
        checkable += action->isCheckable();
        on += action->isChecked();
        disabled += !action->isEnabled();
        hidden += !action->isVisible();
        icons += !action->icon().isNull();
        // An action without a setting of its own follows the application's attribute for icons in
        // menus, so this count relies on the application leaving menu icons on.
        noMenuIcon += !action->isIconVisibleInMenu();
        noAutoRepeat += !action->autoRepeat();
        widgetContext += action->shortcutContext() == Qt::WidgetShortcut;
        applicationContext += action->shortcutContext() == Qt::ApplicationShortcut;
        // Kerning is on in a default QFont, so it is the style strategy that tells the one action
        // with its own font from the rest.
        fonts +=
            action->font().kerning() && action->font().styleStrategy() == QFont::PreferAntialias;
    }
    EXPECT_EQ(shortcuts, 81);
    EXPECT_EQ(checkable, 194);
    EXPECT_EQ(on, 25);
    // The two hidden actions are among these 17, because Qt reports an invisible action as
    // disabled. The rows for places 209 and 210 in the next test show both flags off.
    EXPECT_EQ(disabled, 17);
    EXPECT_EQ(hidden, 2);
    EXPECT_EQ(icons, 114);
    EXPECT_EQ(noMenuIcon, 14);
    EXPECT_EQ(noAutoRepeat, 2);
    EXPECT_EQ(widgetContext, 2);
    EXPECT_EQ(applicationContext, 1);
    EXPECT_EQ(fonts, 1);

    // An explicit tip or icon text stays when the text changes; one that Qt
    // derives from the text follows it.
    int tips = 0, iconTexts = 0;
    // This pass overwrites every text, so it has to come after the counts above, and it is one
    // reason each test builds its own window.
    for (QAction* action : form.Actions()) {
        const QString tip = action->toolTip(), iconText = action->iconText();
        action->setText("changed");
        // For example, action_FileOpen has the explicit tip "File Open", which survives and adds
        // 1. The tip of action_NewFile comes from "New", turns into "changed" and adds 0.
        tips += action->toolTip() == tip;
        iconTexts += action->iconText() == iconText;
    }
    EXPECT_EQ(tips, 62);
    EXPECT_EQ(iconTexts, 9);
}

// One expected row for an action. A null pointer means something different by field: no shortcut,
// a tip or icon text that is not compared, or an action that no widget shows.
struct ActionCase {
    const char* name;
    // The place in creation order counted from 1, so row 1 is index 0 of Actions().
    int seq;
    QString text;
    const char* shortcut;
    const char* toolTip; // nullptr: derived from the text
    // nullptr: derived from the text and not compared.
    const char* iconText;
    const char* menu; // nullptr: in no menu
    bool checkable, on, enabled, visible;
    Qt::ShortcutContext context;
    bool autoRepeat, iconInMenu;
};

TEST(VestoriaClass, SampleRowsCarryTheirSettings)
{
    // Decoded from UTF-8 explicitly, so this file has to stay saved as UTF-8 for the row to match.
    const QString korean = QString::fromUtf8("한국어");
    // clang-format off
    const ActionCase cases[] = {
        {"action_NewFile", 1, "New", "Ctrl+N", nullptr, nullptr, "menu_File", false, false, true, true, Qt::WindowShortcut, true, true},
        {"action_FileLoadCloth", 6, "Garment", "Ctrl+O", nullptr, nullptr, "menu_OpenFile", false, false, true, true, Qt::WindowShortcut, true, false},
        {"action_SimStop", 24, "Simulate", "Space", nullptr, nullptr, "menu_3DCloth", true, false, true, true, Qt::ApplicationShortcut, true, true},
        {"action_DrapePattern", 26, "    Reset 3D Arrangement (All)", nullptr, nullptr, nullptr, "menu_3DCloth", false, false, true, true, Qt::WindowShortcut, true, true},
        {"action_MotionStart", 39, "Play Motion", nullptr, nullptr, nullptr, "menu_3DAvatar", true, false, true, true, Qt::WidgetShortcut, false, true},
        {"actionArrange_to_Plane", 87, "    Arrange as Flat", nullptr, nullptr, nullptr, "menu_3DCloth", false, false, true, true, Qt::WindowShortcut, false, true},
        {"actionDelete", 96, "Delete", "Del", nullptr, nullptr, "menu_Edit", false, false, true, true, Qt::WindowShortcut, true, true},
        {"actionShow_Base_Line", 97, "Show Base Line", nullptr, nullptr, nullptr, "menu_Display_2DPattern", true, true, true, true, Qt::WindowShortcut, true, true},
        {"actionShow_All_Patterns_in_Window", 99, "Zoom Extents All", ")", nullptr, nullptr, "menu_Display_Viewpoint", false, false, true, true, Qt::WindowShortcut, true, true},
        {"actionKorean", 125, korean, nullptr, "Korean", "Korean", "menuLanguage", true, false, true, true, Qt::WindowShortcut, true, true},
        {"actionShow_Frame_Rate", 130, "Show Frame Rate ", nullptr, nullptr, nullptr, "menuDisplay", true, false, true, true, Qt::WindowShortcut, true, true},
        {"action_ModeChange", 154, "Mode", nullptr, nullptr, nullptr, nullptr, true, true, true, true, Qt::WindowShortcut, true, true},
        {"actionTextile_Coordination_File_Save", 209, "Textile Coordination", nullptr, nullptr, nullptr, "menu_SaveFile", false, false, false, false, Qt::WindowShortcut, true, true},
        {"actionTextile_Coordination_File_Load", 210, "Textile Coordination", nullptr, nullptr, nullptr, "menu_OpenFile", false, false, false, false, Qt::WindowShortcut, true, true},
        {"actionActivate_Only_Shown_Seam_Lines", 215, "Activate Shown Seam Lines Only ", nullptr, nullptr, nullptr, nullptr, false, false, true, true, Qt::WindowShortcut, true, true},
        {"actionSet_Gizmo_Mode", 249, "set Gizmo Mode", nullptr, "Set Gizmo Mode", nullptr, nullptr, true, false, true, true, Qt::WindowShortcut, true, true},
        {"action_FileOpen", 250, "FileOpen", nullptr, "File Open", nullptr, nullptr, false, false, true, true, Qt::WindowShortcut, true, true},
        {"actionSegment_Stitching", 258, "Segment Topstitch", "K", nullptr, nullptr, "menu_Materials_Topstitch", true, false, true, true, Qt::WindowShortcut, true, true},
        {"actionFree_Stitching", 259, "Free Topstitch", "K", nullptr, nullptr, "menu_Materials_Topstitch", true, false, true, true, Qt::WindowShortcut, true, true},
        {"actionDelete_Sketch", 319, "Delete Sketch", "Del", "Delete Sketch", nullptr, nullptr, false, false, true, true, Qt::WindowShortcut, true, true},
        {"actionDelete_Measure", 320, "Delete Measure", "Del", "Delete Measure", nullptr, nullptr, false, false, true, true, Qt::WindowShortcut, true, true},
        {"action_InnerShapeLock", 356, "Lock All Internal Lines", nullptr, "Lock All Internal Shapes", nullptr, "menu_2DPattern_Lock", true, false, true, true, Qt::WindowShortcut, true, true},
        {"action_EditPlacementOnFabric", 364, "Edit Placement on Fabric", nullptr, nullptr, nullptr, nullptr, true, false, false, true, Qt::WindowShortcut, true, true},
        {"action_QA", 375, "Q&&A", nullptr, nullptr, nullptr, "menu_Help", false, false, true, true, Qt::WindowShortcut, true, true},
        {"action_Import_2DCAD_Menu", 376, "2D CAD", nullptr, nullptr, nullptr, "menu_Import", false, false, false, true, Qt::WindowShortcut, true, true},
        {"action_Import_Add_Lectra", 381, "    Letra", nullptr, nullptr, nullptr, "menu_Import_Add", false, false, false, true, Qt::WindowShortcut, true, true},
        {"action_3DGarment_Arrangement_Menu", 392, "Arrangement", nullptr, nullptr, nullptr, "menu_3DCloth", false, false, false, true, Qt::WindowShortcut, true, true},
    };
    // clang-format on
    FormWindow form;
    const QList<QAction*> actions = form.Actions();
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // value() gives nullptr for a place past the end of the list, where operator[] would not
        // check; the assertion then ends the test before the pointer is used.
        QAction* action = actions.value(c.seq - 1);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->objectName(), QLatin1String(c.name));
        EXPECT_EQ(action->text(), c.text);
        // The comparison is between parsed sequences, not spellings. A row with a null shortcut
        // expects an empty sequence, so a shortcut added to such an action fails.
        EXPECT_EQ(action->shortcut(), QKeySequence(QString(c.shortcut ? c.shortcut : "")));
        if (c.toolTip) EXPECT_EQ(action->toolTip(), QString::fromUtf8(c.toolTip));
        if (c.iconText) EXPECT_EQ(action->iconText(), QString::fromUtf8(c.iconText));
        EXPECT_EQ(action->isCheckable(), c.checkable);
        EXPECT_EQ(action->isChecked(), c.on);
        EXPECT_EQ(action->isEnabled(), c.enabled);
        EXPECT_EQ(action->isVisible(), c.visible);
        EXPECT_EQ(action->shortcutContext(), c.context);
        EXPECT_EQ(action->autoRepeat(), c.autoRepeat);
        EXPECT_EQ(action->isIconVisibleInMenu(), c.iconInMenu);
        // Lists each widget the action was added to, a tool bar as well as a menu. A row with a
        // menu thus demands that one menu and nothing else, and a row without one demands no
        // widget at all.
        const QList<QWidget*> shownIn = action->associatedWidgets();
        if (c.menu) {
            ASSERT_EQ(shownIn.size(), 1);
            EXPECT_EQ(shownIn.first()->objectName(), QLatin1String(c.menu));
        } else {
            EXPECT_TRUE(shownIn.isEmpty());
        }
    }
    // What the settings mean to the user.
    EXPECT_EQ(form.ui.action_QA->iconText(), "Q&A");
    EXPECT_EQ(form.ui.action_SimStop->shortcut(), QKeySequence(Qt::Key_Space));
    // The standard key takes the platform's first binding for deleting, which has to be the same
    // key as the row's "Del".
    EXPECT_EQ(form.ui.actionDelete->shortcut(), QKeySequence(QKeySequence::Delete));
    // The row gives this shortcut as the character ")", which Qt reads as the parenthesis key
    // itself, not as Shift with a digit.
    EXPECT_EQ(form.ui.actionShow_All_Patterns_in_Window->shortcut(),
              QKeySequence(Qt::Key_ParenRight));
    EXPECT_EQ(form.ui.actionSave_Project->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    EXPECT_TRUE(form.ui.actionShow_Base_Line->font().kerning());
    EXPECT_EQ(form.ui.actionShow_Base_Line->font().styleStrategy(), QFont::PreferAntialias);
}

TEST(VestoriaClass, BuildsTheMenuTree)
{
    FormWindow form;
    QStringList titles;
    for (QAction* entry : form.ui.myMenuBar->actions()) {
        // Every entry of the bar has to open a menu; the next lines go through the pointer, so a
        // plain action there ends the test.
        ASSERT_NE(entry->menu(), nullptr);
        EXPECT_EQ(entry->menu()->parent(), form.ui.myMenuBar);
        titles << entry->menu()->title();
    }
    EXPECT_EQ(titles, QStringList({"File", "Edit", "3D Garment", "2D Pattern", "Sewing",
                                   "Materials", "Avatar", "Comment", "Animation", "Display",
                                   "Preferences", "Settings", "Help"}));

    // Every other menu hangs under the one menu that shows it.
    const QList<QMenu*> menus = form.Menus();
    // 13 menus of the bar and 42 submenus make 55.
    ASSERT_EQ(menus.size(), 55);
    int submenus = 0;
    for (QMenu* menu : menus) {
        // Becomes the one widget that shows the menu. If there is a second, the check in the loop
        // finds shownIn already set and fails.
        QWidget* shownIn = nullptr;
        for (QWidget* holder : menu->menuAction()->associatedWidgets()) {
            EXPECT_EQ(shownIn, nullptr) << qPrintable(menu->objectName());
            shownIn = holder;
        }
        // A menu that nothing shows also fails here: shownIn stays null, while a menu found below
        // the window always has a parent.
        EXPECT_EQ(menu->parent(), shownIn) << qPrintable(menu->objectName());
        // The menu bar is not a QMenu, so the cast gives null for the 13 top menus and only
        // submenus are counted.
        submenus += qobject_cast<QMenu*>(shownIn) != nullptr;
    }
    EXPECT_EQ(submenus, 42);

    int inOne = 0, inNone = 0;
    for (QAction* action : form.Actions()) {
        int holders = 0;
        // count() also sees an action added twice to the same menu, so holders above 1 means
        // either two menus or one menu with a repeat.
        for (QMenu* menu : menus) holders += menu->actions().count(action);
        EXPECT_LE(holders, 1) << qPrintable(action->objectName());
        inOne += holders == 1;
        inNone += holders == 0;
    }
    // The two counts add up to the 451 actions: 315 + 136.
    EXPECT_EQ(inOne, 315);
    EXPECT_EQ(inNone, 136);
}

TEST(VestoriaClass, MenusHoldTheirEntriesInOrder)
{
    struct Case {
        const char* menu;
        const char* title;
        // The line that Entries() must give, with single spaces between the names. nullptr: only
        // the title is compared, and the entries are checked apart from the table.
        const char* entries;
    };
    const Case cases[] = {
        {"menu_File", "File",
         "action_NewFile menu_OpenFile menu_File_Add actionSave_Over menu_SaveFile - menu_Import "
         "menu_Import_Add menu_Import_Update menu_Export - menuScreen_Capture menuVideo_Capture "
         "menuPrint - action_FileInfo - action_AppExit"},
        {"menu_Import_Update", "Import (Update)",
         "action_Import_Update_DXF - action_Import_Update_2D_CAD_Menu action_Import_Update_Gerber "
         "action_Import_Update_Lectra action_Import_Update_MYU action_Import_Update_Optitex -"},
        {"menu_Edit", "Edit",
         "action_EditUndo action_EditRedo - actionDelete action_EditCopy action_EditPaste - "
         "action_Select_All"},
        {"menu_3DGarment_Mesh", "Mesh",
         "actionBox_Selecting_Tool actionLasso_Selecting_Tool - actionRoll_Up_Horizontally "
         "actionRoll_Up_Vertically -"},
        {"menuMaterials", "Materials",
         "menu_Materials_Fabric menu_Materials_Texture menu_Materials_Graphics "
         "menu_Materials_Button menu_Materials_Topstitch menu_Materials_Piping"},
        {"menu_Preferences_Simulation_Quality", "Simulation Quality", nullptr},
    };
    FormWindow form;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        QMenu* menu = form.Menu(c.menu);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), c.title);
        if (c.entries) EXPECT_EQ(Entries(menu), c.entries);
    }
    // This menu has no line of entries in the table, so its two entries are counted here. The loop
    // has already asserted that the menu exists.
    EXPECT_EQ(form.Menu("menu_Preferences_Simulation_Quality")->actions().size(), 2);
    EXPECT_EQ(form.ui.menu_2D->actions().first()->menu(), form.ui.menu_2DPattern);
    // The index counts from 0 and includes separators, so this is the 19th entry. Any entry or
    // separator put in before it moves the number.
    EXPECT_EQ(form.ui.menu_2DPattern->actions().value(18)->menu(), form.ui.menuArrangement);
    EXPECT_EQ(form.ui.menuDisplay->actions().value(23)->menu(), form.ui.menu_Display_Window);
    EXPECT_TRUE(form.ui.actionBest_Simulation->associatedWidgets().isEmpty());

    // The menus' own settings.
    EXPECT_FALSE(form.ui.menu_Import_Update->isEnabled());
    EXPECT_TRUE(form.ui.menu_Import_Add->isEnabled());
    EXPECT_EQ(form.ui.menu_2DPattern_Create->geometry(), QRect(594, 173, 188, 204));
    EXPECT_TRUE(form.ui.menuPlay_Speed->acceptDrops());
    EXPECT_FALSE(form.ui.menuPlay_Speed->isTearOffEnabled());
    EXPECT_FALSE(form.ui.menu_File->acceptDrops());
}

TEST(VestoriaClass, ActionsAndMenusThatShowTheSameFilesShareOneIcon)
{
    FormWindow form;
    const Ui::VestoriaClass& ui = form.ui;
    // The groups hold copies of the icons. Copying a QIcon shares its data, so the copies keep the
    // cache keys of the originals.
    const std::vector<std::vector<QIcon>> groups = {
        {ui.action_FileOpen->icon(), ui.menu_OpenFile->icon(), ui.menu_SaveFile->icon()},
        {ui.actionMultiple_Selection->icon(), ui.actionBox_Selecting_Tool->icon()},
        {ui.actionMultiple_Pinning->icon(), ui.actionBox_Pinning_Tool->icon()},
        {ui.actionShow_Hem->icon(), ui.actionShow_Stitch_Lines->icon()},
        {ui.actionEdit_Pattern_in_3D->icon(), ui.action_PatternEdit->icon()},
    };
    for (const auto& group : groups) {
        // Null icons all have the same cache key, so without this check a group that had lost its
        // icons would still pass as shared.
        ASSERT_FALSE(group.front().isNull());
        // Equal keys mean one shared icon. Two icons built separately from the same files would
        // look alike but have different keys.
        for (const QIcon& icon : group) EXPECT_EQ(icon.cacheKey(), group.front().cacheKey());
    }
    // A check the other way round: two tools of the same menu must not have ended up with one
    // icon.
    EXPECT_NE(ui.actionBox_Selecting_Tool->icon().cacheKey(),
              ui.actionLasso_Selecting_Tool->icon().cacheKey());

    // 114 actions and two menus show 103 sets of files.
    QSet<qint64> keys;
    // Counts the actions and menus that have an icon, while keys keeps one entry for each distinct
    // icon. The comma in the loops puts both steps under the same if.
    int holders = 0;
    for (QAction* action : form.Actions())
        if (!action->icon().isNull()) keys.insert(action->icon().cacheKey()), ++holders;
    for (QMenu* menu : form.Menus())
        if (!menu->icon().isNull()) keys.insert(menu->icon().cacheKey()), ++holders;
    EXPECT_EQ(holders, 116);
    // 116 holders with 103 icons means that 13 of them reuse an icon another one already shows.
    EXPECT_EQ(keys.size(), 103);
}

QImage IconPicture(const QIcon& icon, QIcon::Mode mode, QIcon::State state)
{
    // QIcon scales a picture down to the size asked for but never up. The result can therefore
    // equal the whole file only when that file fits into 24 by 24. For a mode and state without a
    // file of its own, QIcon falls back on another one.
    return icon.pixmap(QSize(24, 24), mode, state)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// As a pixmap holds it: an icon's pixmap keeps its colours premultiplied.
QImage FilePicture(const char* file)
{
    // QImage compares as unequal when the formats differ, so this must end in the same format as
    // IconPicture(). A file that is not found stays a null image through both conversions.
    return ResourcePicture(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(VestoriaClass, IconsHoldTheirFilesByModeAndState)
{
    struct Case {
        const char* action;
        QIcon::Mode mode;
        QIcon::State state;
        const char* file;
    };
    const Case cases[] = {
        // T3
        {"actionMove_Pattern", QIcon::Normal, QIcon::Off, "ToolBar/toolbar_3d_sel_none.png"},
        {"actionMove_Pattern", QIcon::Normal, QIcon::On, "ToolBar/toolbar_3d_sel_on.png"},
        {"actionMove_Pattern", QIcon::Active, QIcon::Off, "ToolBar/toolbar_3d_sel_over.png"},
        // T4, and its exception
        {"action_SyncOption", QIcon::Active, QIcon::On, "ToolBar/toolbar_2d_sync_onover.png"},
        {"action_SimStop", QIcon::Normal, QIcon::On, "ToolBar/toolbar_3d_simul_on.png"},
        {"action_SimStop", QIcon::Active, QIcon::On, "ToolBar/toolbar_3d_simul_on_over.png"},
        // V6
        {"action_ShowClothSeamLine", QIcon::Normal, QIcon::Off, "IconIn3D/CLT_04Sim_Off.png"},
        {"action_ShowClothSeamLine", QIcon::Normal, QIcon::On, "IconIn3D/CLT_04Sim_On.png"},
        {"action_ShowClothSeamLine", QIcon::Active, QIcon::Off, "IconIn3D/CLT_04Sim_Off_Over.png"},
        {"action_ShowClothSeamLine", QIcon::Active, QIcon::On, "IconIn3D/CLT_04Sim_On_Over.png"},
        {"action_ShowClothSeamLine", QIcon::Selected, QIcon::Off, "IconIn3D/CLT_04Sim_Off_Press.png"},
        {"action_ShowClothSeamLine", QIcon::Selected, QIcon::On, "IconIn3D/CLT_04Sim_On_Press.png"},
        // G6: the Selected mode repeats the over pictures
        {"action_ClothThick", QIcon::Normal, QIcon::On, "IconIn3D/CLT_Grouup_01Thick_Selected.png"},
        {"action_ClothThick", QIcon::Selected, QIcon::Off,
         "IconIn3D/CLT_Grouup_01Thick_Normal_Over.png"},
        {"action_ClothThick", QIcon::Selected, QIcon::On,
         "IconIn3D/CLT_Grouup_01Thick_Selected_Over.png"},
        // given file by file
        {"action_MotionStart", QIcon::Disabled, QIcon::On, "ToolBar/toolbar_3d_avt_01motion_none.png"},
        {"action_MotionStart", QIcon::Active, QIcon::On,
         "ToolBar/toolbar_3d_avt_01motion_stop_over.png"},
        {"actionAnimation_Play", QIcon::Active, QIcon::Off, "Animation/ani_btn_play_on.png"},
        {"actionRefresh_Pattern", QIcon::Selected, QIcon::On,
         "ToolBar/toolbar_2d_sync_02refresh_over.png"},
        {"action_ClothPressure", QIcon::Selected, QIcon::Off,
         "IconIn3D/CLT_Grouup_05Stress_Selected_Over.png"},
        {"actionSet_Gizmo_Mode", QIcon::Normal, QIcon::On, "Sartorine_icon_32.png"},
        // S1
        {"action_NewFile", QIcon::Normal, QIcon::Off, "TitleBar/titlebar_menu_new.png"},
    };
    FormWindow form;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " mode " << c.mode << " state " << c.state);
        QAction* action = form.Action(c.action);
        ASSERT_NE(action, nullptr);
        const QImage expected = FilePicture(c.file);
        // Two null images compare equal, so a missing file would match an empty icon if it were
        // not caught here.
        ASSERT_FALSE(expected.isNull()) << c.file;
        // An exact match in size and in every pixel, with no tolerance.
        EXPECT_EQ(IconPicture(action->icon(), c.mode, c.state), expected) << c.file;
    }
    // Two actions' pictures differ, and so do the states of one.
    EXPECT_NE(IconPicture(form.ui.action_NewFile->icon(), QIcon::Normal, QIcon::Off),
              IconPicture(form.ui.action_FilePrint->icon(), QIcon::Normal, QIcon::Off));
    // icon() returns by value; binding the result to a const reference keeps it alive to the end
    // of the test.
    const QIcon& playback = form.ui.actionAnimation_Play->icon();
    EXPECT_NE(IconPicture(playback, QIcon::Normal, QIcon::Off),
              IconPicture(playback, QIcon::Normal, QIcon::On));
    const QIcon& move = form.ui.actionMove_Pattern->icon();
    // The picture under the pointer must differ from the resting one, and on the next line from
    // the one for the switched-on state, or the user could not tell them apart.
    EXPECT_NE(IconPicture(move, QIcon::Normal, QIcon::Off), IconPicture(move, QIcon::Active, QIcon::Off));
    EXPECT_NE(IconPicture(move, QIcon::Normal, QIcon::On), IconPicture(move, QIcon::Active, QIcon::Off));
}

// Every file the form's icons name is a picture of the resources, drawn
// (a flat frame or the old placeholder's frame and mark hold three colours
// at most), and the pictures of different commands differ.
TEST(VestoriaClass, EveryFileTheIconsNameIsADrawnPicture)
{
    using Sartorine::FormIconSet;
    // The endings that each set adds to an icon's stem. The loop reads this map with at(), which
    // throws for a set without an entry, so a new set needs its line here. Files adds no names
    // this way; names given one by one come from gFormIconFiles.
    const std::map<FormIconSet, QStringList> suffixes = {
        {FormIconSet::S1, {""}},
        {FormIconSet::T3, {"_none.png", "_on.png", "_over.png"}},
        {FormIconSet::T4, {"_none.png", "_on.png", "_over.png", "_onover.png"}},
        {FormIconSet::V6,
         {"_Off.png", "_On.png", "_Off_Over.png", "_On_Over.png", "_Off_Press.png", "_On_Press.png"}},
        {FormIconSet::G6, {"_Normal.png", "_Selected.png", "_Normal_Over.png", "_Selected_Over.png"}},
        {FormIconSet::Files, {}}};
    // A set, so a file named by several icons is loaded and counted once.
    QSet<QString> files;
    for (int i = 0; i < Sartorine::kFormIconFileCount; ++i)
        files.insert(Sartorine::gFormIconFiles[i].file);
    for (int i = 0; i < Sartorine::kFormIconCount; ++i) {
        const Sartorine::FormIcon& icon = Sartorine::gFormIcons[i];
        // A copy, because the next step may take an ending out for this icon alone.
        QStringList own = suffixes.at(icon.set);
        // An icon with a fourth file of its own uses it in place of the stem with "_onover.png".
        // action_SimStop is such a case: its picture is "toolbar_3d_simul_on_over.png", so the
        // regular name must not be looked for.
        if (icon.fourthFile) {
            own.removeAll("_onover.png");
            files.insert(icon.fourthFile);
        }
        for (const QString& suffix : own) files.insert(icon.stem + suffix);
    }
    // Keeps the test from passing on an empty or nearly empty set, where the loop would have
    // little to check.
    ASSERT_GT(files.size(), 300);
    // Keyed by the pixels, so files with the same picture fall together and the size is the number
    // of different pictures.
    QHash<QByteArray, QString> seen;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QImage picture = ResourcePicture(file);
        ASSERT_FALSE(picture.isNull());
        // Four is one more than a flat frame or a placeholder can hold.
        EXPECT_GE(DistinctColours(picture), 4);
        // ResourcePicture() returns four bytes per pixel, so the rows have no padding that could
        // make equal pictures differ.
        const QByteArray bytes(reinterpret_cast<const char*>(picture.constBits()),
                               int(picture.sizeInBytes()));
        seen.insert(bytes, file);
    }
    // Files of one picture (the same command in a menu and on a bar) are few.
    EXPECT_GT(seen.size(), files.size() * 9 / 10);
}

TEST(VestoriaClass, ConnectsNoActionSignal)
{
    FormWindow form;
    // The menus and the menu bar listen to their entries themselves; nothing
    // else may.
    QList<QObject*> qtListeners;
    // These connections have to be cut first. Otherwise the check on triggered would find the
    // menus' own connections and fail for every action in a menu.
    for (QMenu* menu : form.Menus()) qtListeners << menu;
    qtListeners << form.ui.myMenuBar;
    for (QAction* action : form.Actions()) {
        for (QObject* listener : qtListeners)
            QObject::disconnect(action, &QAction::triggered, listener, nullptr);
        // With a null receiver, disconnect() cuts whatever is left and returns true only if there
        // was something to cut, so false proves that nobody listens. The check is destructive,
        // which is harmless on a window that belongs to this test.
        EXPECT_FALSE(QObject::disconnect(action, &QAction::triggered, nullptr, nullptr))
            << qPrintable(action->objectName());
        // Menus do not connect to toggled, so nothing has to be cut before this check.
        EXPECT_FALSE(QObject::disconnect(action, &QAction::toggled, nullptr, nullptr))
            << qPrintable(action->objectName());
    }
}

// Answers three keys and records every lookup.
class RecordingTranslator : public QTranslator {
public:
    // Called by Qt for each lookup while the translator is installed, including those for Qt's own
    // texts. Only the form's context is counted and answered; for the rest the null result makes
    // Qt go on to the source text.
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int) const override
    {
        if (qstrcmp(context, "VestoriaClass") != 0) return QString();
        // Counted before the key is looked at, so texts without an answer below count too.
        ++lookups;
        if (disambiguation) ++disambiguated;
        const QString key = QString::fromUtf8(source);
        // The whole source must match, with its four leading spaces.
        if (key == "    Gerber") return QStringLiteral("    Gerber-Format");
        if (key == "Ctrl+D") return QStringLiteral("Ctrl+Shift+Y");
        if (key == "Display") return QString::fromUtf8("Anzeige");
        return QString();
    }
    // A QTranslator with nothing loaded reports itself as empty, and installTranslator() returns
    // false for an empty one, so the assertion in the test depends on this override.
    bool isEmpty() const override { return false; }
    // Mutable because translate() is const in the base class and still has to count.
    mutable int lookups = 0;
    mutable int disambiguated = 0;
};

// The texts of one action or menu. A menu fills only text, with its title, and leaves the others
// empty.
struct Texts {
    QString text, shortcut, toolTip, iconText;
    bool operator==(const Texts& other) const
    {
        return text == other.text && shortcut == other.shortcut && toolTip == other.toolTip &&
               iconText == other.iconText;
    }
};

QHash<QString, Texts> TextsOf(const FormWindow& form)
{
    // Actions and menus share one hash by object name, so a name used twice would leave only the
    // later entry.
    QHash<QString, Texts> texts;
    for (QAction* action : form.Actions())
        texts.insert(action->objectName(), {action->text(), action->shortcut().toString(),
                                            action->toolTip(), action->iconText()});
    for (QMenu* menu : form.Menus()) texts.insert(menu->objectName(), {menu->title(), {}, {}, {}});
    return texts;
}

TEST(VestoriaClass, TranslatesEveryTextInItsContext)
{
    // Read before the translator is installed, so these are the source texts that the translated
    // window is measured against.
    const QHash<QString, Texts> source = TextsOf(FormWindow());

    RecordingTranslator translator;
    // Must come before the window is built, because setupUi looks the texts up while it runs.
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    // Built between installing and removing the translator, so the lookups counted are those of a
    // single setupUi. The pointer keeps the window for the comparison below.
    std::unique_ptr<FormWindow> translated(new FormWindow);
    // Removed at once, so that reading the texts later adds no lookups. The window keeps the
    // translations it was built with.
    QCoreApplication::removeTranslator(&translator);

    // 451 texts, 81 shortcuts, 62 tips, 9 icon texts and 55 titles.
    EXPECT_EQ(translator.lookups, 658);
    // No lookup may carry a disambiguation, so equal sources share one translation. That is why
    // the three Gerber actions below all change through one key.
    EXPECT_EQ(translator.disambiguated, 0);

    // Starts as a copy of the source texts, and only the entries named below are changed. Any
    // other text that differs in the translated window fails.
    QHash<QString, Texts> expected = source;
    for (const char* name :
         {"actionGerberOpen", "action_Import_Update_Gerber", "action_Import_Add_Gerber"}) {
        // operator[] would add an empty entry for an unknown name, so a misspelt one has to stop
        // the test here.
        ASSERT_TRUE(expected.contains(name));
        expected[name].text = "    Gerber-Format";
        // These actions have no tip or icon text of their own. Qt derives both from the translated
        // text and trims the spaces at its front, so "    Gerber-Format" becomes "Gerber-Format".
        expected[name].toolTip = "Gerber-Format";
        expected[name].iconText = "Gerber-Format";
    }
    expected["action_SyncOption"].shortcut = "Ctrl+Shift+Y";
    expected["menuDisplay"].text = "Anzeige";
    const QHash<QString, Texts> shown = TextsOf(*translated);
    // Together with the loop this shows that both hashes hold the same names: the loop alone would
    // miss a name that only the translated window has.
    ASSERT_EQ(shown.size(), expected.size());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_TRUE(shown.value(it.key()) == it.value()) << qPrintable(it.key());
    // Checks the key sequence itself, to show that the translated shortcut text was parsed into
    // working keys.
    EXPECT_EQ(translated->ui.action_SyncOption->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Y));
}

} // namespace
