// The main window, built whole in fresh settings: the graphic switches, the
// settings its construction reads and writes, the widget tree, the tool
// bars, buttons and groups, the docks and the docking bars, destruction.
#include "app/browsers/AnimationEditor.h"
#include "app/browsers/ObjectBrowserDockWidget.h"
#include "app/browsers/SelectTreeCtrl.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/DummyMainFrame.h"
#include "app/mainwindow/Vestoria.h"
#include "app/mainwindow/VestoriaCommandTable.h"
#include "app/properties/DecorStitchWidget.h"
#include "app/properties/SewingStylePropertyWidget.h"
#include "app/properties/SketchPropertyWidget.h"
#include "app/properties/StitchPropertyWidget.h"
#include "app/startup/STTitleBar.h"
#include "app/startup/TitleFrame.h"
#include "app/widgets/STDockWidget.h"
#include "app/widgets/STDockingBar.h"
#include "app/widgets/STMainDockWidget.h"
#include "app/widgets/STToolBar.h"
#include "core/ClientInfo.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "support/FakeConverter.h"
#include "support/TestSeams.h"
#include "support/SettingsOrg.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;

namespace {

using VstTest::Org;

// Every test in its own empty settings folder, with the program's identity,
// an installed converter and no main window left behind.
class MainWindowTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so keptVersion already exists when the version
    // info is filled in here. The folder in use is noted before the redirect, because the
    // destructor needs it to point QSettings back.
    MainWindowTest()
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        // InstallConverter hands back the converter it replaces, and the fixture keeps that one
        // for the destructor. The fake is built with false, so a test sees no converter unless it
        // installs another one before calling Make.
        previousConverter = InstallConverter(std::make_unique<VstTest::FakeConverter>(false));
    }
    ~MainWindowTest() override
    {
        // The window has to go first, while the fake converter and the scratch settings are still
        // in place. Left to member destruction it would outlive this body and be torn down against
        // the restored converter and settings folder.
        window.reset();
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    // The new window is fully built before the assignment destroys the old one. A test that wants
    // a second start therefore calls window.reset() first, or two main windows would exist at
    // once.
    Vestoria& Make(const QString& arguments = QString(), TitleFrame* frame = nullptr)
    {
        window = std::make_unique<Vestoria>(nullptr, frame, nullptr, arguments);
        return *window;
    }
    // Opens the store afresh for each call. QSettings objects on one store in one process see each
    // other's changes at once, so the answer includes what a window has just written, without a
    // sync.
    static QVariant Value(const char* store, const char* key)
    {
        return QSettings(Org(), QLatin1String(store)).value(QLatin1String(key));
    }

    // Declared first, so it is constructed before the constructor fills in the version info and is
    // destroyed after the other members.
    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    std::unique_ptr<Vestoria> window;
};

} // namespace

TEST_F(MainWindowTest, GraphicSwitchesWriteWhatTheyNameAndKeepTheRest)
{
    // One argument string and the store expected after it. The samples field is a level, the power
    // of two: 16 gives 4 and off gives 0. For 3, which is no power of two, the expected 2 is the
    // stored level. When a switch comes twice the later one wins, so shadow false then true ends
    // as true. A switch with no value after it leaves the stored true.
    struct Case {
        const char* arguments;
        bool shadow, shader;
        int samples;
    };
    // The store starts as: shadow off, shader on, samples 2.
    const Case cases[] = {
        {"/p^-Anti_Aliasing^3^", false, true, 2},
        {"/p^-Anti_Aliasing^16^", false, true, 4},
        {"/p^-Anti_Aliasing^off^", false, true, 0},
        {"/p^-View_Shadow^false^-View_Shadow^true^", true, true, 2},
        {"/p^-Use_Shader^false^-View_Shadow^yes^", false, false, 2},
        {"/p^a.zpac^-Use_Shader^", false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        QSettings store(Org(), "Graphic Option");
        // Cleared and seeded again for each case, so that an expected value can come from this
        // seed or this case's switches but not from the case before.
        store.clear();
        store.setValue("viewShadow", false);
        store.setValue("useShader", true);
        store.setValue("samples", 2);
        store.setValue("turnOffOption", true);
        store.sync();
        Vestoria::ApplyGraphicSwitches(c.arguments);
        QSettings after(Org(), "Graphic Option");
        // Expected for the last case too, whose switch has no value and changes nothing: the call
        // writes the store back and marks it even then.
        EXPECT_EQ(after.value("registryVersion").toInt(), 1);
        EXPECT_EQ(after.value("viewShadow").toBool(), c.shadow);
        EXPECT_EQ(after.value("useShader").toBool(), c.shader);
        EXPECT_EQ(after.value("samples").toInt(), c.samples);
        // No switch in the table names this key, so it shows that the write leaves other options
        // in the store as they were.
        EXPECT_EQ(after.value("turnOffOption").toString(), QString("true"));
    }
    // A stored level outside 0..5 reads as none.
    QSettings(Org(), "Graphic Option").setValue("samples", 9);
    // The switch names the shadow alone, yet the samples are written back as well. The stored 9
    // therefore comes out as 0: a level out of range is dropped to none and not cut down to 5.
    Vestoria::ApplyGraphicSwitches("/p^-View_Shadow^true^");
    EXPECT_EQ(Value("Graphic Option", "samples").toInt(), 0);
}

TEST_F(MainWindowTest, AStartWithoutSwitchesLeavesTheGraphicOptionsAloneAndWithThemUsesThem)
{
    // A project path without a switch. The absence of registryVersion, which ApplyGraphicSwitches
    // writes, shows that this start did not touch the store.
    Make("/p^a.zpac^");
    EXPECT_FALSE(QSettings(Org(), "Graphic Option").contains("registryVersion"));
    EXPECT_EQ(window->View3DFormat().samples(), 4); // the default level 2
    window.reset();
    Make("/p^-Anti_Aliasing^8^");
    // The switch gives a number of samples and the store holds its level: 8 is two to the third,
    // so 3 is stored, and the view format turns that back into 8.
    EXPECT_EQ(Value("Graphic Option", "samples").toInt(), 3);
    EXPECT_EQ(window->View3DFormat().samples(), 8);
}

TEST_F(MainWindowTest, TheViewFormatAsksForTwoToTheLevelSamplesWithAlpha)
{
    struct Case {
        int level, samples;
        bool alpha;
    };
    // Levels 2 and 3 give 4 and 8 samples with an alpha channel. Level 0 asks for neither, where
    // two to the power of zero would have been 1, and a negative level is treated the same way.
    for (const Case& c :
         {Case{-1, 0, false}, Case{0, 0, false}, Case{2, 4, true}, Case{3, 8, true}}) {
        SCOPED_TRACE(c.level);
        const QSurfaceFormat format = Vestoria::ViewFormat(c.level);
        // A QSurfaceFormat on which no sample count was set reports -1, so the value is raised to
        // 0 before it is compared.
        EXPECT_EQ(std::max(format.samples(), 0), c.samples);
        EXPECT_EQ(format.alphaBufferSize() > 0, c.alpha);
    }
}

TEST_F(MainWindowTest, TheOlderLanguageStoreMovesOverOnceAndOnlyEnglishIsOffered)
{
    // The temporary QSettings writes the older store before Make runs. The window has to find the
    // word during its construction, when it carries it over to the preference store.
    QSettings(Org(), "Language").setValue("type", "Spanish");
    Make();
    EXPECT_TRUE(window->actionSpanish->isChecked());
    EXPECT_FALSE(window->actionEnglish->isChecked());
    // Emptying the older store is what makes the move happen once. Later starts find nothing there
    // and read the word from the preference store.
    EXPECT_TRUE(QSettings(Org(), "Language").allKeys().isEmpty());
    EXPECT_EQ(Value("preference", "menu_Setting/menuLanguage/check/type").toString(),
              QString("Spanish"));
    // Visibility does not depend on the choice: Spanish is checked at this point, yet its action
    // is hidden like those of the other languages except English.
    for (QAction* action : window->menuLanguage->actions())
        EXPECT_EQ(action->isVisible(), action == window->actionEnglish)
            << action->objectName().toStdString();

    // The second start has an empty older store, so Spanish can come only from the preference key
    // written by the first start.
    window.reset();
    Make();
    EXPECT_TRUE(window->actionSpanish->isChecked());

    // An unknown word, or an older store with one, gives English.
    window.reset();
    // The preference store still holds Spanish here. The older store takes precedence whenever it
    // has a word, so the unknown one leads to English and also replaces the stored Spanish.
    QSettings(Org(), "Language").setValue("type", "Klingon");
    Make();
    EXPECT_TRUE(window->actionEnglish->isChecked());
    EXPECT_EQ(Value("preference", "menu_Setting/menuLanguage/check/type").toString(),
              QString("English"));
}

TEST_F(MainWindowTest, GizmoChecksAreClearedAtEveryStartAndTheTypeFollowsItsText)
{
    QSettings preference(Org(), "preference");
    // Seeded with a value other than 0, because a missing key would read as 0 too and would not
    // show that the start clears it.
    preference.setValue("menuPreferences/menu_Preferences_Gizmo/check/actionScale_Gizmo", 2);
    preference.sync();
    Make();
    for (const char* name : {"action_Local_Coordinate_Gizmo", "action_Screen_Coordinate_Gizmo",
                             "action_World_Coordinate_Gizmo", "actionScale_Gizmo"})
        EXPECT_EQ(
            Value("preference",
                  (QByteArray("menuPreferences/menu_Preferences_Gizmo/check/") + name).constData())
                .toInt(),
            0)
            << name;
    // A missing key and an unknown word are told apart: without the key the type is 1, the one for
    // Screen, while the stored word Sideways below gives 3.
    EXPECT_EQ(window->GizmoType(), 1); // absent: screen
    window.reset();
    QSettings(Org(), "preference").setValue("Gizmo Option/GizmoType", "Sideways");
    Make();
    EXPECT_EQ(window->GizmoType(), 3);

    // The words are matched with their case: World gives 0, but world is unknown and gives 3.
    struct Case {
        const char* text;
        int type;
    };
    for (const Case& c :
         {Case{"Screen", 1}, Case{"World", 0}, Case{"Local", 2}, Case{"world", 3}, Case{"", 3}})
        EXPECT_EQ(Vestoria::GizmoTypeOf(c.text), c.type) << c.text;
}

TEST_F(MainWindowTest, BuiltInShortcutsAreRecordedAndARemovedOneLosesItsKey)
{
    // An enabled action without a shortcut that an older form gave one.
    QSettings preference(Org(), "preference");
    // The spelling of the group is part of the stored key. It has to match letter for letter, or
    // the window would not find the entry and the check below would fail.
    preference.setValue("defalut_ShortcutKey/action_FileInfo", QKeySequence("Ctrl+I"));
    preference.sync();
    Make();
    ASSERT_TRUE(window->action_FileInfo->isEnabled());
    ASSERT_TRUE(window->action_FileInfo->shortcut().isEmpty());
    QSettings after(Org(), "preference");
    EXPECT_FALSE(after.contains("defalut_ShortcutKey/action_FileInfo"));
    ASSERT_FALSE(window->action_FileLoadCloth->shortcut().isEmpty());
    // The expected value is taken from the action and not written out, so changing this shortcut
    // in the form does not break the test. The assertion above makes sure that two empty sequences
    // are not compared.
    EXPECT_EQ(after.value("defalut_ShortcutKey/action_FileLoadCloth").value<QKeySequence>(),
              window->action_FileLoadCloth->shortcut());
    // This action has two shortcuts, Delete and Backspace. The record holds one sequence, the
    // first of them.
    EXPECT_EQ(after.value("defalut_ShortcutKey/actionDelete").value<QKeySequence>(),
              QKeySequence(Qt::Key_Delete));
}

TEST_F(MainWindowTest, TheStartupProjectDefaultsOnlyWhenEmpty)
{
    for (const QString& stored : {QString(), QString("/home/u/my.ZPrj")}) {
        SCOPED_TRACE(stored.toStdString());
        // Takes down the window of the previous round before the store is changed, so the value is
        // seeded with no window alive. In the first round there is nothing to reset.
        window.reset();
        QSettings(Org(), "Path").setValue("projectFilePath", stored);
        Make();
        // An empty entry is replaced by the default project in the application folder. The other
        // path is kept as it stands, although the test creates no such file.
        EXPECT_EQ(Value("Path", "projectFilePath").toString(),
                  stored.isEmpty() ? GetApplicationFolder() + "Sartorine.ZPrj" : stored);
    }
}

TEST_F(MainWindowTest, TheWidgetTreeHangsWhereItShould)
{
    ClientInfo client;
    // The frame is a local object and the window belongs to the fixture, so the frame would be
    // destroyed first. The reset near the end of the test takes the window down while the frame it
    // points to still exists.
    TitleFrame frame(&client);
    Vestoria& w = Make(QString(), &frame);
    // The menu bar moved into the title bar: its menus' rows still connect.
    std::size_t count = 0;
    const CommandRow* commands = CommandRows(&count);
    // A command that could not be connected is listed by its description in SkippedCommands. Rows
    // sent by a menu are the ones at risk here, since their menus have left the window with the
    // menu bar.
    for (std::size_t i = 0; i < count; ++i)
        if (commands[i].senderKind == CommandRow::Sender::Menu)
            EXPECT_FALSE(w.SkippedCommands().contains(Vestoria::DescribeCommand(commands[i])))
                << Vestoria::DescribeCommand(commands[i]).toStdString();
    EXPECT_EQ(frame.GetMainWindow(), &w);
    EXPECT_EQ(gLibrary.mainFrame, &w);
    EXPECT_EQ(w.windowTitle(), QString("Vestoria 4 Dorozuro"));

    struct Row {
        const char* name;
        const char* className;
        const char* parent;
        Qt::DockWidgetArea area; // in the parent main window, or none
    };
    // The main windows are nested. DummyWindow in the centre holds the avatar and pattern docks,
    // and the contents of those docks hold dummyWin1 and dummyWin2. The side docks, the animation
    // editor and the docking bars hang from the outer window itself.
    const Row rows[] = {
        {"DummyWindow", "Sartorine::DummyMainFrame", "centralWg", Qt::NoDockWidgetArea},
        {"dockWidget_Avatar", "Sartorine::STMainDockWidget", "DummyWindow", Qt::LeftDockWidgetArea},
        {"dockWidget_Pattern", "Sartorine::STMainDockWidget", "DummyWindow",
         Qt::RightDockWidgetArea},
        {"dummyWin1", "Sartorine::DummyMainFrame", "dockWidgetContentsAvatar",
         Qt::NoDockWidgetArea},
        {"dummyWin2", "Sartorine::DummyMainFrame", "dockWidgetContentsPattern",
         Qt::NoDockWidgetArea},
        {"animationEditor", "Sartorine::AnimationEditor", "Vestoria", Qt::BottomDockWidgetArea},
        {"WindowSketchList", "Sartorine::STDockWidget", "Vestoria", Qt::LeftDockWidgetArea},
        {"Library", "Sartorine::STDockWidget", "Vestoria", Qt::LeftDockWidgetArea},
        {"ObjectBrowser", "Sartorine::ObjectBrowserDockWidget", "Vestoria",
         Qt::RightDockWidgetArea},
        {"PropertyEditor", "Sartorine::STDockWidget", "Vestoria", Qt::RightDockWidgetArea},
        {"leftDockingBar", "Sartorine::STDockingBar", "Vestoria", Qt::LeftDockWidgetArea},
        {"rightDockingBar", "Sartorine::STDockingBar", "Vestoria", Qt::RightDockWidgetArea},
    };
    // The rows name the outer window as a parent by its object name, so the name is set here
    // before the parents are compared.
    w.setObjectName("Vestoria");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto* widget = w.findChild<QWidget*>(r.name);
        ASSERT_TRUE(widget);
        // The name comes from the meta-object, so it is that of the exact class with its
        // namespace. A plain QDockWidget in place of one of the derived docks would fail.
        EXPECT_STREQ(widget->metaObject()->className(), r.className);
        ASSERT_TRUE(widget->parentWidget());
        EXPECT_EQ(widget->parentWidget()->objectName(), QString(r.parent));
        // The area is asked of the dock's own parent, which is DummyWindow for two of the rows and
        // the outer window for the others. Rows that are not docks skip this check.
        if (auto* dock = qobject_cast<QDockWidget*>(widget))
            EXPECT_EQ(qobject_cast<QMainWindow*>(dock->parentWidget())->dockWidgetArea(dock),
                      r.area);
    }
    // The views' places, each alone in its host's grid.
    struct Cell {
        QWidget* view;
        const char* name;
        DummyMainFrame* host;
        const char* layout;
    };
    for (const Cell& c : {Cell{w.widget3d, "widget3d", w.host3D, "3DLayout"},
                          Cell{w.widget2d, "widget2d", w.host2D, "2DLayout"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.view);
        EXPECT_EQ(c.view->objectName(), QString(c.name));
        auto* grid = qobject_cast<QGridLayout*>(c.host->centralWidget()->layout());
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->objectName(), QString(c.layout));
        EXPECT_EQ(grid->itemAtPosition(0, 0)->widget(), c.view);
        EXPECT_EQ(grid->contentsMargins(), QMargins(2, 2, 2, 2));
        EXPECT_TRUE(c.host->centralWidget()->styleSheet().contains("#FFC44C"));
    }
    ASSERT_NE(w.GetView3D(), nullptr);
    // The scene is held under another type, so the cast finds its View3DBase part, and the getter
    // has to return that same object. The check for null comes first, because a failed cast would
    // otherwise equal a null getter.
    EXPECT_EQ(w.GetView3D(), dynamic_cast<View3DBase*>(w.Scene3D()));
    ASSERT_NE(w.GetView2D(), nullptr);
    EXPECT_EQ(w.GetView2D(), dynamic_cast<View2DBase*>(w.Scene2D()));
    // The library and the 2D view have to share one editor. The cast brings both pointers to the
    // same type, so the comparison is about the object.
    EXPECT_EQ(static_cast<Editor2D*>(gLibrary.GetPatternEditor()), w.GetView2D()->editor);
    // The title is kept in two places, the dock's own window title and the label in its title bar,
    // and both have to agree from the start.
    for (STMainDockWidget* dock : {w.dockWidget3D, w.dockWidget2D}) {
        EXPECT_EQ(dock->windowTitle(), QString("Untitled"));
        EXPECT_EQ(dock->TitleBar()->TitleLabel()->text(), QString("Untitled"));
    }
    // The form's menu bar sits in the title bar's menu row.
    ASSERT_TRUE(w.myMenuBar);
    EXPECT_EQ(w.myMenuBar->parentWidget(), frame.GetTitleBar()->menuFrame);
    EXPECT_EQ(w.myMenuBar->height(), 30);
    EXPECT_EQ(w.myMenuBar->contentsMargins(), QMargins(3, 5, 10, 0));
    EXPECT_EQ(frame.GetTitleBar()->height(), 65);
    // Pages 9 to 12 follow the nine of the property panel (each built when
    // first asked for).
    ASSERT_TRUE(w.propertyStack);
    // Nine pages of the property panel, 0 to 8, and the four that follow make 13. The count is
    // complete before PropertyPage has been called, so the index of a page does not depend on
    // which pages have been built.
    ASSERT_EQ(w.propertyStack->count(), 13);
    auto* stitchPage = dynamic_cast<StitchPropertyWidget*>(w.PropertyPage(9));
    ASSERT_TRUE(stitchPage);
    EXPECT_EQ(stitchPage->Second(), 31);
    EXPECT_TRUE(dynamic_cast<DecorStitchWidget*>(w.PropertyPage(10)));
    EXPECT_TRUE(dynamic_cast<SketchPropertyWidget*>(w.PropertyPage(11)));
    EXPECT_TRUE(dynamic_cast<SewingStylePropertyWidget*>(w.PropertyPage(12)));
    // The object browser's panels as shipped, the fabric tab current: no
    // measure, sewing-style or button pages; the style list still exists.
    EXPECT_EQ(w.objectBrowser->TabWidget()->currentWidget()->objectName(), QString("tabFabric"));
    // Tab answers null for a page that is not there, and the list members that belong to absent
    // pages stay null, so code that uses them has to check first.
    EXPECT_EQ(w.objectBrowser->Tab("tabMeasure"), nullptr);
    EXPECT_EQ(w.measureTree, nullptr);
    EXPECT_EQ(w.buttonHeadList, nullptr);
    ASSERT_TRUE(w.sewingStyleList);
    // With no sewing-style page to show, the call has to leave the current tab alone.
    w.ShowSewingStyleTab();
    EXPECT_EQ(w.objectBrowser->TabWidget()->currentWidget()->objectName(), QString("tabFabric"));
    // The frame and the library both hold a plain pointer to the window. Destroying the window has
    // to clear them, or they would point to freed memory.
    window.reset();
    EXPECT_EQ(frame.GetMainWindow(), nullptr);
    EXPECT_EQ(gLibrary.mainFrame, nullptr);
}

TEST_F(MainWindowTest, TwentyOneToolBarsInTheirHostsFollowTheirCheckActions)
{
    // Has to come before Make, since the construction decides by the converter whether the size
    // bar and the CAD commands exist. The fake it replaces is dropped here, and the fixture still
    // restores the converter it saved.
    InstallConverter(std::make_unique<VstTest::FakeConverter>(true));
    Vestoria& w = Make();
    // The name is the object name, which ToolBar also looks bars up by; the title is what the user
    // reads and often differs, as with Avatar and Motion. The kind is compared with the bar's Tag,
    // and check is null for a bar without a check action.
    struct Row {
        const char* name;
        const char* title;
        bool in3D;
        int kind;
        const char* check;
    };
    // The order is part of the expectation: row i is compared with ToolBars()[i].
    const Row rows[] = {
        {"Avatar ToolBar", "Motion ToolBar", true, 1, "action_ToolBarAvatar"},
        {"Simulation ToolBar", "Simulation ToolBar", true, 1, "action_ToolBarSimulation"},
        {"Pattern Select ToolBar", "Select ToolBar", true, 1, "action_ToolBar3DPatternSelect"},
        {"Cloth ToolBar", "Arrangement ToolBar", true, 1, "action_ToolBar3DCloth"},
        {"3D Pattern Edit ToolBar", "3D Pattern Edit ToolBar", true, 1,
         "action_ToolBar3DPatternEdit"},
        {"Seam Line Edit ToolBar", "Sewing Edit ToolBar", true, 1, "action_ToolBar3DSeam"},
        {"3D Trim ToolBar", "3D Trim ToolBar", true, 1, "action_ToolBar3DTrim"},
        {"Fabric Edit ToolBar", "Textures/Graphics ToolBar", true, 1, "action_ToolBar3DFabric"},
        {"Pattern Sync ToolBar", "Sync ToolBar", false, 1, "action_ToolBarSync"},
        {"Pattern Edit ToolBar", "Pattern ToolBar", false, 1, "action_ToolBar2DPatternEdit"},
        {"Seam Line ToolBar", "Sewing ToolBar", false, 1, "action_ToolBar2DSeam"},
        {"Fabric ToolBar", "Texture/Graphics ToolBar", false, 1, "action_ToolBar2DFabric"},
        {"Stitch ToolBar", "Topstitch ToolBar", false, 1, "action_ToolBar2DStitch"},
        {"Sketch ToolBar", "Sketch ToolBar", true, 2, "action_ToolBarSketch"},
        {"Measure ToolBar", "Measurement ToolBar", true, 1, "action_ToolBarMeasure"},
        {"ChangeSize ToolBar", "ChangeSize ToolBar", false, 1, nullptr},
        {"Capture ToolBar", "Capture ToolBar", true, 1, nullptr},
        {"Sublayer ToolBar", "Sublayer ToolBar", false, 1, "action_Toolbar2D_SubLayer"},
        {"Pattern Sync ToolBar 2", "Pattern Sync ToolBar 2", false, 3, "action_ToolBarSync"},
        {"Basting ToolBar", "Basting ToolBar", true, 1, "action_ToolBarBasting"},
        {"3D BaseLine ToolBar", "3D BaseLine ToolBar", true, 1, nullptr},
    };
    ASSERT_EQ(w.ToolBars().size(), 21);
    w.resize(1200, 800);
    // A widget counts as visible only when its parents are shown, so the window has to be on
    // screen before the bars can be checked.
    w.show();
    for (int i = 0; i < 21; ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        STToolBar* bar = w.ToolBars()[i];
        EXPECT_EQ(bar->objectName(), QString(r.name));
        EXPECT_EQ(bar->windowTitle(), QString(r.title));
        EXPECT_EQ(bar->Tag(), r.kind);
        // The two hosts may have different types, so one branch is cast to give the expression a
        // common one.
        QMainWindow* host = r.in3D ? static_cast<QMainWindow*>(w.host3D) : w.host2D;
        EXPECT_EQ(bar->parentWidget(), host);
        EXPECT_EQ(host->toolBarArea(bar), Qt::TopToolBarArea);
        if (!r.check) continue;
        QAction* check = w.findChild<QAction*>(r.check);
        ASSERT_TRUE(check);
        // The form lets some bars be hidden only by the program.
        check->setCheckable(true);
        check->setChecked(true);
        // An action that is checked already sends no signal when it is checked again, so the bar
        // is shown by hand first. The two changes after this do toggle the action, and the bar has
        // to follow both.
        bar->show();
        check->setChecked(false);
        EXPECT_FALSE(bar->isVisible());
        check->setChecked(true);
        EXPECT_TRUE(bar->isVisible());
    }
    // One check action drives both sync bars.
    w.action_ToolBarSync->setChecked(false);
    EXPECT_FALSE(w.ToolBar("Pattern Sync ToolBar")->isVisible());
    EXPECT_FALSE(w.ToolBar("Pattern Sync ToolBar 2")->isVisible());
    // With the converter: the size box and the CAD commands.
    ASSERT_TRUE(w.changeSizeCombo);
    EXPECT_EQ(w.changeSizeCombo->count(), 1);
    EXPECT_EQ(w.changeSizeCombo->itemText(0), QString("None"));
    EXPECT_TRUE(w.actionGerberOpen && w.actionRefresh_Pattern && w.menu_Import_Update);
    EXPECT_TRUE(w.findChild<QAction*>("action_Import_Add_Optitex"));
    // This action is gone even with a converter, as a member and as a child object, so its absence
    // does not depend on the converter.
    EXPECT_EQ(w.actionSwitching_Window, nullptr);
    EXPECT_FALSE(w.findChild<QAction*>("actionSwitching_Window"));
}

TEST_F(MainWindowTest, WithoutTheConverterTheSizeBarAndTheCadCommandsAreGone)
{
    Vestoria& w = Make();
    // One fewer than the 21 with a converter: the size bar is not built at all, rather than being
    // built and hidden.
    EXPECT_EQ(w.ToolBars().size(), 20);
    EXPECT_EQ(w.ToolBar("ChangeSize ToolBar"), nullptr);
    EXPECT_EQ(w.changeSizeCombo, nullptr);
    EXPECT_EQ(w.menu_Import_Update, nullptr);
    for (const char* name :
         {"actionRefresh_Pattern", "actionGerberOpen", "actionLectraOpen", "actionOptitexOpen",
          "action_Import_Update_Gerber", "action_Import_Add_Lectra", "action_Import_Add_Optitex"})
        EXPECT_FALSE(w.findChild<QAction*>(name)) << name;
    // The member is null as well as the object gone. Code that tests the pointer therefore sees
    // that the command is absent and does not reach a deleted action.
    EXPECT_EQ(w.actionGerberOpen, nullptr);
    // The sync bars keep their sync button; the refresh button goes with its action.
    for (const char* bar : {"Pattern Sync ToolBar", "Pattern Sync ToolBar 2"}) {
        QList<QAction*> shown;
        // A QToolBar owns an extension button of its own, which has no default action. Counting
        // just the buttons with one leaves those that stand for commands.
        for (auto* button : w.ToolBar(bar)->findChildren<QToolButton*>())
            if (button->defaultAction()) shown << button->defaultAction();
        EXPECT_TRUE(shown.contains(w.action_SyncOption)) << bar;
        EXPECT_EQ(shown.size(), 1) << bar;
    }
}

TEST_F(MainWindowTest, ADropDownButtonTakesThePickedAlternativeAsItsDefault)
{
    Vestoria& w = Make();
    ASSERT_TRUE(w.multipleSelectionButton && w.multiplePinningButton);
    // In this mode a plain click runs the default action, and the menu opens when the button is
    // held down. That is why the default action has to follow the pick.
    EXPECT_EQ(w.multipleSelectionButton->popupMode(), QToolButton::DelayedPopup);
    EXPECT_EQ(w.multipleSelectionButton->menu()->actions(),
              (QList<QAction*>{w.actionBox_Selecting_Tool, w.actionLasso_Selecting_Tool}));
    EXPECT_TRUE(w.actionBox_Selecting_Tool->isChecked());
    EXPECT_TRUE(w.actionBox_Pinning_Tool->isChecked());
    w.resize(1200, 800);
    w.show();
    // The clicks below are sent as mouse events, so the window has to be exposed first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    // Until a pick the button runs its own action.
    QSignalSpy pinning(w.actionMultiple_Pinning, &QAction::triggered);
    QTest::mouseClick(w.multiplePinningButton, Qt::LeftButton);
    EXPECT_EQ(pinning.count(), 1);

    w.actionLasso_Selecting_Tool->trigger();
    EXPECT_EQ(w.multipleSelectionButton->defaultAction(), w.actionLasso_Selecting_Tool);
    EXPECT_TRUE(w.actionLasso_Selecting_Tool->isChecked());
    EXPECT_FALSE(w.actionBox_Selecting_Tool->isChecked());
    // Created after the pick has been triggered, so the count of one comes from the click on the
    // button alone.
    QSignalSpy lasso(w.actionLasso_Selecting_Tool, &QAction::triggered);
    QTest::mouseClick(w.multipleSelectionButton, Qt::LeftButton);
    EXPECT_EQ(lasso.count(), 1);
    // The pick concerns the button whose menu holds the action. The pinning button keeps its own
    // action, and below the circumference button likewise stays as it was when the length button
    // changes.
    EXPECT_EQ(w.multiplePinningButton->defaultAction(), w.actionMultiple_Pinning);

    w.actionSurface_Tape_Measure->trigger();
    EXPECT_EQ(w.lengthMeasureButton->defaultAction(), w.actionSurface_Tape_Measure);
    EXPECT_EQ(w.circumMeasureButton->defaultAction(), w.actionCreate_Circumference_Measure);
}

TEST_F(MainWindowTest, ExclusiveGroupsStartWithTheirFirstMembersAndKeepOneChecked)
{
    Vestoria& w = Make();
    EXPECT_TRUE(w.action_ClothTexture->isChecked());
    w.action_ClothWireFrame->trigger();
    EXPECT_TRUE(w.action_ClothWireFrame->isChecked());
    EXPECT_FALSE(w.action_ClothTexture->isChecked());
    int checked = 0;
    // isChecked adds 0 or 1, so the sum is the number of checked members, and one means that the
    // earlier choice was released.
    for (QAction* a : w.clothDisplayGroup->actions()) checked += a->isChecked();
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(w.clothDisplayGroup->actions().size(), 7);

    // The first member and the one checked at the start are separate facts. The gizmo group begins
    // with World but starts on Screen, in line with the default type 1, and a null means that the
    // group starts with nothing checked.
    struct Row {
        QActionGroup* group;
        QAction* first;
        int size;
        QAction* checkedAtStart;
    };
    const Row rows[] = {
        {w.avatarDisplayGroup, w.action_AvatarFill, 3, w.action_AvatarFill},
        {w.lightGroup, w.actionLight0, 4, nullptr},
        {w.gizmoGroup, w.action_World_Coordinate_Gizmo, 4, w.action_Screen_Coordinate_Gizmo},
        {w.tool2DGroup, w.action_PatternEdit, 22, w.action_PatternEdit},
        {w.languageGroup, w.actionEnglish, 10, w.actionEnglish},
        {w.tool3DGroup, w.actionMove_Pattern, 7, nullptr},
        {w.trimGroup, w.actionCreate_Piping_3D, 3, nullptr},
        {w.simulationQualityGroup, w.actionNormal_Simulation, 3, w.actionNormal_Simulation},
        {w.seamLineColourGroup, w.actionRed_Color, 2, w.actionSeam_Line_Color},
        {w.sketchToolGroup, w.actionFree_Pen, 4, nullptr},
    };
    for (const Row& r : rows) {
        ASSERT_TRUE(r.group);
        SCOPED_TRACE(r.first->objectName().toStdString());
        EXPECT_TRUE(r.group->isExclusive());
        // Asserted before first() is called, which must not be used on an empty list.
        ASSERT_EQ(r.group->actions().size(), r.size);
        EXPECT_EQ(r.group->actions().first(), r.first);
        EXPECT_EQ(r.group->checkedAction(), r.checkedAtStart);
    }
    // Sketch tools: one at a time.
    w.actionFree_Pen->setCheckable(true);
    w.actionPoly_Pen->setCheckable(true);
    w.actionFree_Pen->setChecked(true);
    w.actionPoly_Pen->setChecked(true);
    EXPECT_FALSE(w.actionFree_Pen->isChecked());
}

TEST_F(MainWindowTest, SideDocksAreStyledBoundToTheirSidesBarAndTuckOnceAfterARepeatedRun)
{
    Vestoria& w = Make();
    w.resize(1200, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.libraryDock->TitleBar()->dockingBar, w.leftDockingBar);
    EXPECT_EQ(w.objectBrowser->TitleBar()->dockingBar, w.rightDockingBar);
    EXPECT_EQ(w.propertyDock->TitleBar()->dockingBar, w.rightDockingBar);
    EXPECT_TRUE(w.libraryDock->styleSheet().startsWith("QWidget#LibraryContents {border-left"));
    EXPECT_TRUE(w.objectBrowser->styleSheet().isEmpty());
    EXPECT_TRUE(w.libraryDock->isVisible());
    EXPECT_FALSE(w.sketchListDock->isVisible());
    EXPECT_FALSE(w.animationEditor->isVisible());
    EXPECT_EQ(w.dockWidgetArea(w.libraryDock), Qt::LeftDockWidgetArea);

    // Runs the placing of the docks a second time, on docks that are set up already. It must not
    // bring up a hidden dock, and a hide button connected twice would show below as more than one
    // entry in the docking bar.
    w.OnChangedDockWidgetLocation();
    EXPECT_FALSE(w.sketchListDock->isVisible());
    // One click of the hide button tucks the dock once.
    ASSERT_TRUE(w.libraryDock->TitleBar()->HideButtonLeft());
    w.libraryDock->TitleBar()->HideButtonLeft()->click();
    EXPECT_EQ(w.leftDockingBar->Entries().size(), 1);
    EXPECT_FALSE(w.libraryDock->isVisible());
}

TEST_F(MainWindowTest, DeletingInAbsentTreesDoesNothingAndTheDockActionsHangFromTheirDocks)
{
    Vestoria& w = Make();
    // The actions are children of the docks they show and hide, so Qt deletes them together with
    // the dock.
    EXPECT_EQ(w.action_Library->parent(), w.libraryDock);
    EXPECT_EQ(w.action_Window_SketchList->parent(), w.sketchListDock);
    EXPECT_EQ(w.action_Object_Browser->parent(), w.objectBrowser);
    w.resize(1200, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.action_Library->setCheckable(true);
    // Checked first so that the next line is a real change: unchecking an action that is already
    // unchecked sends no signal, and the dock would stay as it was.
    w.action_Library->setChecked(true);
    w.action_Library->setChecked(false);
    EXPECT_FALSE(w.libraryDock->isVisible());

    // With both members null, the two calls have to return without touching a tree. There is
    // nothing to compare afterwards; getting through the calls is the test.
    w.arrangementPointTree = nullptr;
    w.boundingVolumeTree = nullptr;
    w.DeleteSelectedArrangementPoint();
    w.DeleteSelectedBoundingVolume();
}

TEST_F(MainWindowTest, ClosingTheWindowTakesTheAvatarRecordsOutOfTheUndoStack)
{
    // The editor made below has to be the one the library finds, so no other may be registered
    // beforehand.
    ASSERT_EQ(gLibrary.GetPatternEditor(), nullptr);
    PatternEditor editor;
    gLibrary.root.AddChild(&editor);
    // The avatar record sits at index 1 between two cloth records, so the removal has to close a
    // gap in the middle and not just shorten the end.
    editor.undoStack = {new UnReFunctionCloth(&editor), new UnReFunctionAvatar(&editor),
                        new UnReFunctionCloth(&editor)};
    editor.currentUndoIndex = 2;
    editor.lastSyncUndoIndex = 2;
    editor.savedUndoIndex = 1;
    Make();
    window.reset();
    EXPECT_EQ(editor.undoStack.size(), 2u);
    for (UnReFunction* record : editor.undoStack)
        EXPECT_STREQ(record->ClassName(), "UnReFunctionCloth");
    // The indices have to move with the records. The last record slides from 2 to 1, and the two
    // indices that pointed at it follow. The saved index pointed at the removed record itself and
    // falls back to the one before it, 0.
    EXPECT_EQ(editor.currentUndoIndex, 1);
    EXPECT_EQ(editor.lastSyncUndoIndex, 1);
    EXPECT_EQ(editor.savedUndoIndex, 0);
    editor.ClearUndoStack();
    // The editor is a local object, so it has to leave the library's tree before it goes out of
    // scope, or the root would keep a pointer to it.
    editor.DetachFromParent();
}

TEST_F(MainWindowTest, TheWindowCastsToItsThreeInterfaces)
{
    // With several base classes, each base part can lie at its own address inside the window. The
    // cast by name has to return the address of that part, which is what the static casts give,
    // and null for a name it does not know.
    Vestoria& w = Make();
    EXPECT_EQ(w.qt_metacast("Sartorine::MainFrameBase"), static_cast<MainFrameBase*>(&w));
    EXPECT_EQ(w.qt_metacast("Ui::VestoriaClass"), static_cast<Ui::VestoriaClass*>(&w));
    EXPECT_EQ(w.qt_metacast("VestoriaInterface"), static_cast<VestoriaInterface*>(&w));
    EXPECT_EQ(w.qt_metacast("Sartorine::Nothing"), nullptr);
}

TEST_F(MainWindowTest, TheConverterRunsTheProgramTheSettingsNameWithItsArgumentsAsGiven)
{
    const QString folder = VstTest::MakeScratchFolder();
    const QString output = VstTest::MakeScratchFolder();
    ProcessConverterRunner runner;
    // The folder field works as a flag: when it is not null, the scratch folder is stored, since
    // its path is known only at run time. The name field is stored as written.
    struct Case {
        const char* folderSetting; // null: the application folder
        const char* nameSetting;   // null: the default name
        QString expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, QDir(GetApplicationFolder()).filePath("Convelor")},
        {"x", "conv", QDir(folder).filePath("conv")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        QSettings paths(Org(), "Path");
        // Cleared so that a null field really means a missing key, which is what makes ProgramPath
        // fall back to its defaults.
        paths.clear();
        if (c.folderSetting) paths.setValue("ConverterFolder", folder);
        if (c.nameSetting) paths.setValue("ConverterName", c.nameSetting);
        paths.sync();
        EXPECT_EQ(ProcessConverterRunner::ProgramPath(), c.expected);
        // The path is already known but no program is there yet, so the runner has to refuse
        // before the script is written and accept after it.
        EXPECT_FALSE(runner.IsAvailable());
        EXPECT_FALSE(runner.Start("a.gbr", output));

        QFile script(c.expected);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes its arguments one to a line into the folder given as the second
        // argument. It fills a .part file and renames it at the end, so once args.txt exists its
        // content is complete.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$2/args.part\" && mv \"$2/args.part\" "
                     "\"$2/args.txt\"\n");
        script.close();
        // A newly written file is not executable, and the runner has to be able to start it as a
        // program.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        EXPECT_TRUE(runner.IsAvailable());
        // One argument each, nothing read by a shell.
        const QString source = folder + "/a b;touch hacked.gbr";
        // The space and the semicolon in the source name would split it into several words and
        // commands in a shell. The file read back has to hold two lines, the source unchanged and
        // the output folder.
        ASSERT_TRUE(runner.Start(source, output));
        QFile args(output + "/args.txt");
        // Start returns while the program is still running, so the test waits for its file, for at
        // most ten seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return args.exists(); }, 10000));
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(args.readAll()), source + "\n" + output + "\n");
        EXPECT_FALSE(QFile::exists(folder + "/hacked.gbr"));
        args.close();
        // Both cases use the same output folder, so a file left behind would end the next wait at
        // once with old content. The script goes as well, since the first case puts it into the
        // application folder.
        args.remove();
        script.remove();
    }
}

TEST_F(MainWindowTest, ThePipingMenuHoldsItsActionsInOrderAndDeleteHasBothKeys)
{
    Vestoria& w = Make();
    ASSERT_TRUE(w.pipingMenu);
    QStringList names;
    for (QAction* a : w.pipingMenu->actions()) names << a->objectName();
    // The whole list is compared, so a missing, additional or moved entry fails, and so would a
    // separator, which would add a name of its own to the list.
    EXPECT_EQ(names, QStringList({"action_DeletePiping", "action_HidePiping",
                                  "actionActivate_Pattern_with_Seam_Lines",
                                  "actionFreeze_Only_Pattern", "actionUnFreeze_Only_Pattern",
                                  "action_Quadrangulate_Selected", "action_Triangulate_Selected"}));
    // The action has its place in the menu from the start but is hidden, so the list above
    // contains it although the user does not see it yet.
    EXPECT_FALSE(w.actionUnFreeze_Only_Pattern->isVisible());
    EXPECT_EQ(w.seamTapingMenu->actions(), QList<QAction*>{w.action_Delete_Seam_Taping});
    // The order counts: QAction treats the first as the primary shortcut, and that is the one
    // recorded in the settings.
    EXPECT_EQ(w.actionDelete->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)}));
}
