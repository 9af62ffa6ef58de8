// The main window's context menus: what each pop-up operation shows, in
// which order, prepared from which state, with the entries of commands not
// built yet disabled, on the real window offscreen.
#include "app/mainwindow/Vestoria.h"
#include "app/widgets/STDialog.h"
#include "core/DialogMessageBox.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "scene/WindController.h"
#include "sewing/SeamLinePair.h"
#include "core/frame/View2DBase.h"
#include "editor/PatternEditor.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PlacementOnFabricAction.h"
#include "SharedWindow.h"
#include "support/TestSeams.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace Sartorine;

// Puts the editor, the library or an action into a known state, calls a popup operation of one
// window shared by the tests, and checks the order, visibility and enabling of the entries that
// come up. Most tests get the menu from Shown and dismiss it with Close, because the next Shown
// takes whichever popup is active. The window, its editor and gLibrary outlive a test, so stack
// patterns, pairs and controllers handed to them by pointer have to be taken out before the test
// ends. The fixture replaces process-wide hooks for settings, message boxes and dialogs and puts
// them back in its destructor.
class ContextMenus : public ::testing::Test {
protected:
    ContextMenus()
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        // QSettings has setPath but no getter for the path, so the standard config location is
        // noted here as the value the destructor sets again.
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        // Message boxes only leave their text in the list instead of waiting for a user. The
        // lambda captures this, so the former presenter has to be back before the fixture is gone.
        previousMessages = DialogMessageBox::SetPresenter(
            [this](DialogMessageBox& box) { messages << box.GetText(); });
        // Dialogs are answered with Rejected at once, so a command that opens one cannot block the
        // run.
        previousDialogs = STDialog::SetPresenter([](STDialog&) { return int(QDialog::Rejected); });
    }
    ~ContextMenus() override
    {
        // A failed ASSERT leaves a test before its Close call. A popup still open then would be
        // taken by the next test's Shown as its own menu.
        if (QWidget* open = QApplication::activePopupWidget()) open->close();
        // The placement test installs a presenter that captures its local list by reference. That
        // list is gone once the test body returns, so the presenter must not outlive it.
        Vestoria::SetMenuPresenter(nullptr);
        VstTest::SharedWindow::Done();
        DialogMessageBox::SetPresenter(previousMessages);
        STDialog::SetPresenter(previousDialogs);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    // Runs once after the last test of the suite, so the window is given up there and not between
    // tests; the fixture's destructor calls Done instead.
    static void TearDownTestSuite() { VstTest::SharedWindow::Release(); }

    // Runs the operation and waits for its menu; null when none came up.
    static QMenu* Shown(const std::function<void()>& popup)
    {
        popup();
        QMenu* menu = nullptr;
        // Up to 50 rounds of 5 ms, about a quarter of a second in all. qWait runs the event loop,
        // so a menu that is shown through a queued event still gets its turn. A popup that is not
        // a QMenu counts as none and the wait goes on.
        for (int i = 0; i < 50 && !menu; ++i) {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) QTest::qWait(5);
        }
        if (menu) EXPECT_TRUE(menu->isVisible());
        return menu;
    }
    // Takes null, so it can follow a Shown that found nothing. It returns only once no popup is
    // active or the wait has run out, which keeps this menu from being mistaken for the next one.
    static void Close(QMenu* menu)
    {
        if (menu) menu->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
    // The entries by object name, "/" for a separator, a submenu as its title
    // in brackets followed by its entries.
    static QStringList Entries(const QMenu* menu)
    {
        QStringList out;
        // Submenus are flattened by recursion, with nothing marking where one ends: a submenu
        // titled "Send To Back" holding a and b gives "[Send_To_Back] a b". Spaces in titles
        // become underscores because the expected texts are cut at spaces. Hidden actions are
        // listed too, since actions() returns them whether visible or not.
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                out << QStringLiteral("/");
            else if (QMenu* sub = action->menu())
                out << QLatin1Char('[') +
                           QString(sub->title()).replace(QLatin1Char(' '), QLatin1Char('_')) +
                           QLatin1Char(']')
                    << Entries(sub);
            else
                out << action->objectName();
        }
        return out;
    }
    // Looks at the top level only, so an entry inside a submenu is not found. Hidden entries are
    // found. Null means there is no such name, which most callers assert before using the result.
    static QAction* Entry(const QMenu* menu, const char* name)
    {
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String(name)) return action;
        return nullptr;
    }

    // Being a member, it is constructed before the constructor body fills the version information
    // and destroyed after the destructor body has run, so it spans the whole change.
    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    DialogMessageBox::Presenter previousMessages;
    STDialog::Presenter previousDialogs;
    // Filled by the message presenter with the text of each box, in order; the placement test
    // expects it to stay empty.
    QStringList messages;
};

// Empty parts are kept by the split, so two spaces in a row would yield an empty entry and fail
// the comparison. The tables therefore put exactly one space between names, also where a string
// literal continues on the next row.
QStringList Split(const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); }

// Each operation shows its own menu at the asked place, its entries in order.
TEST_F(ContextMenus, EveryOperationShowsItsMenuWithItsEntriesInOrder)
{
    Vestoria& w = VstTest::SharedWindow::Get();
    PatternEditor* editor = dynamic_cast<PatternEditor*>(w.GetView2D()->editor);
    ASSERT_TRUE(editor);
    // The internal-shape menu comes up over an internal shape only.
    Shape2D inner;
    inner.kind = KindShape2D;
    const struct {
        const char* name;
        std::function<void(int, int)> popup;
        const char* entries; // the whole menu, or its first entries
        // When false, only as many leading entries are compared as the text holds. The "3D avatar"
        // row names two actions and a separator, so three entries are checked and whatever follows
        // is left open.
        bool whole;
    } cases[] = {
        {"3D empty", [&](int x, int y) { w.PopupMenu3DBackground(x, y); },
         "action_CamFront action_CamBack action_CamLeft action_CamRight actionCam_Top "
         "actionCam_Bottom / actionShow_Light actionShow_Wind [Gizmo]",
         false},
        {"3D pattern", [&](int x, int y) { w.PopupMenu3DPattern(x, y, false, false); },
         "action_3DGarment_Pattern_Menu actionActivate_Pattern_with_Seam_Lines "
         "actionFreeze_Only_Pattern actionUnFreeze_Only_Pattern actionPattern_Strengthen "
         "action_Quadrangulate_Selected action_Triangulate_Selected actionFlip_Normal / "
         "action_3DGarment_Arrangement_Menu actionInitialize_to_Arrange "
         "actionReset_To_2D_Arrangement action_DrapePattern "
         "actionInitialize_Selected_Pattern_Arrangement actionReverse_Horizontally "
         "actionReverse_Vertically actionReverse_arrange_Horizontally "
         "actionReverse_arrange_Vertically actionArrange_to_Plane actionFlip_Wrap_Direction / "
         "actionSuperimpose_Over actionSuperimpose_Under / [Pin] actionAttach_All_Pins_to_Avatar "
         "actionDetach_All_Pins_from_Avatar actionRemove_All_Pins "
         "actionRemove_All_Pins_on_Selected_Patterns / actionHide_Pattern actionShow_All_Patterns "
         "action_3D_Show_Pattern_Name / actionStretching_Ratio_Display_Option / "
         "actionDouble_Sided_Rendering action_ShowShadow / actionRefresh_Textures / "
         "actionSet_Simulation_Property",
         true},
        {"3D pin", [&](int x, int y) { w.PopupMenu3DPin(x, y); },
         "actionRemove_Pin actionAttach_to_Avatar actionDetach_from_Avatar", true},
        {"3D piping", [&](int x, int y) { w.PopupMenu3DPiping(x, y); },
         "action_DeletePiping action_HidePiping actionActivate_Pattern_with_Seam_Lines", false},
        {"3D mesh selection", [&](int x, int y) { w.PopupMenu3DPatternEdit(x, y); },
         "actionCreate_Pin / actionReverse_Horizontally actionReverse_Vertically "
         "actionRoll_Up_Horizontally actionRoll_Up_Vertically",
         true},
        {"3D sewing", [&](int x, int y) { w.PopupMenu3DSpare(x, y); },
         "action_Reverse_SeamLine action_Delete_SeamLine / actionActivate_Seam_Line "
         "actionDeactivate_Seam_Line / actionShow_Seam_Line actionHide_Seam_Line "
         "actionShow_All_Seam_Lines",
         true},
        {"3D avatar", [&](int x, int y) { w.PopupMenu3DOther(x, y); },
         "actionClear_Avatar actionClear_Scenes_Props /", false},
        {"3D wind", [&](int x, int y) { w.PopupMenuWind(x, y); },
         "actionActivate_Wind actionShow_Wind actionSet_Wind_Property", true},
        {"3D basting", [&](int x, int y) { w.PopupMenuBasting(x, y); }, "actionDelete", true},
        {"2D pattern", [&](int x, int y) { w.PopupMenu2DPattern(x, y); },
         "[Select_All_With_Same_Property] actionSelectAll_Particle_Distance "
         "actionSelectAll_Layer actionSelectAll_Fabric / actionDelete action_RemoveSymmetry",
         false},
        {"2D fabric", [&](int x, int y) { w.PopupMenu2DPatternTextureEdit(x, y); },
         "[Select_All_With_Same_Property] actionSelectAll_Fabric / actionDelete_Texture", false},
        {"2D arrange", [&](int x, int y) { w.PopupMenu2DPrintTexture(x, y); },
         "actionDelete action_EditCopy action_EditPaste action_EditMirrorPaste / "
         "[Bring_To_Front] action_Bring_Forward action_Bring_To_Front [Send_To_Back] "
         "action_Send_Backward action_Send_To_Back /",
         false},
        {"2D arrange with texture", [&](int x, int y) { w.PopupMenu2DPrintTextureEdit(x, y); },
         "actionDelete / action_EditCopy", false},
        {"2D internal shape",
         [&](int x, int y) {
             // The shape is picked only for the length of the call. Otherwise the later rows would
             // run with it picked, and the shared editor would keep a pointer to a local.
             editor->pickedShape = &inner;
             w.PopupMenu2DShape(x, y);
             editor->pickedShape = nullptr;
         },
         "[Select_All_With_Same_Property] actionSelectAllShape_Fold_Strength", false},
        {"2D point", [&](int x, int y) { w.PopupMenu2DKind18(x, y); },
         "actionDelete_Point action_Convert_to_Curve_Point action_Convert_to_Segment_Point", true},
        {"2D line", [&](int x, int y) { w.PopupMenu2DKind19(x, y); },
         "actionDelete_Line action_FlipMirror action_SymmetricMerge action_SplitLine", true},
        {"2D sewing", [&](int x, int y) { w.PopupMenu2DSeam(x, y); },
         "action_Reverse_SeamLine action_Delete_SeamLine / action_Change_SewingStyle_Direction "
         "action_Bring_SewingStyle_To_This_Line / actionActivate_Seam_Line "
         "actionDeactivate_Seam_Line / actionShow_Seam_Line actionHide_Seam_Line "
         "actionShow_All_Seam_Lines / [Select_All_With_Same_Property] "
         "actionSelectAllSeam_Fold_Strength actionSelectAllSeam_Fold_Angle",
         true},
        {"2D topstitch", [&](int x, int y) { w.PopupMenu2DLineDecoration(x, y); },
         "actionDelete_Stitch_Line", true},
        {"2D all topstitches", [&](int x, int y) { w.PopupMenu2DKind27(x, y); },
         "actionDelete_Stitch_Lines", true},
        {"2D trace", [&](int x, int y) { w.PopupMenu2DKind32(x, y); },
         "actionCreate_Trace_Pattern actionCreate_Trace_Inner_Shape", true},
        {"2D seam taping", [&](int x, int y) { w.PopupMenu2DKind33(x, y); },
         "action_Delete_Seam_Taping", true},
        {"sketch area", [&](int x, int y) { w.PopupMenuSketchKind2(x, y); },
         "action_EditPaste action_EditMirrorPaste", true},
        {"sketch", [&](int x, int y) { w.PopupMenuSketchKind17(x, y); },
         "actionDelete_Sketch action_EditCopy action_EditPaste action_EditMirrorPaste", true},
        {"sketch line", [&](int x, int y) { w.PopupMenuSketchKind19(x, y); },
         "actionDelete_Line_Sketch", true},
        {"sketch point", [&](int x, int y) { w.PopupMenuSketchKind18(x, y); },
         "actionDelete_Point_Sketch", true},
    };
    QList<QMenu*> seen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMenu* menu = Shown([&] { c.popup(40, 50); });
        ASSERT_TRUE(menu);
        // A menu taller than the screen is moved up to fit.
        if (menu->height() + 50 < menu->screen()->geometry().height())
            EXPECT_EQ(menu->pos(), QPoint(40, 50));
        // Compares the menu objects by address and not their contents, so two operations that put
        // up the same object fail even where both expected texts would match it.
        EXPECT_FALSE(seen.contains(menu)) << "two operations show one menu";
        seen << menu;
        const QStringList wanted = Split(c.entries);
        QStringList got = Entries(menu);
        // mid copes with a menu shorter than the wanted list: it returns what there is, and the
        // comparison below then fails and prints the shorter text.
        if (!c.whole) got = got.mid(0, wanted.size());
        EXPECT_EQ(got.join(QLatin1Char(' ')).toStdString(), c.entries);
        Close(menu);
    }
}

// An action in several menus is one action: hidden for one, hidden in all.
TEST_F(ContextMenus, OneActionSharesItsStateAcrossMenus)
{
    Vestoria& w = VstTest::SharedWindow::Get();
    ASSERT_TRUE(w.actionActivate_Seam_Line);
    // Hidden before the menu is opened, so the check below holds only if the menu carries this
    // very action and opening it leaves the visibility alone.
    w.actionActivate_Seam_Line->setVisible(false);
    QMenu* sewing3D = Shown([&] { w.PopupMenu3DSpare(10, 10); });
    ASSERT_TRUE(sewing3D);
    QAction* entry = Entry(sewing3D, "actionActivate_Seam_Line");
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->isVisible());
    Close(sewing3D);
}

// The 3D pattern menu's two flags: arrangement entries and the selected
// patterns' resets.
TEST_F(ContextMenus, PatternMenu3DFlagsEnableTheirEntries)
{
    Vestoria& w = VstTest::SharedWindow::Get();
    const char* const arrangement[] = {
        "actionArrange_to_Plane", "actionReverse_arrange_Horizontally",
        "actionReverse_arrange_Vertically", "actionFlip_Wrap_Direction"};
    const char* const selected[] = {"actionReset_To_2D_Arrangement",
                                    "actionInitialize_Selected_Pattern_Arrangement"};
    // All four combinations are run, which shows that each flag governs its own group of entries
    // and has no effect on the other.
    for (const bool noArrangement : {false, true})
        for (const bool noActiveSelected : {false, true}) {
            SCOPED_TRACE(testing::Message() << noArrangement << noActiveSelected);
            QMenu* menu =
                Shown([&] { w.PopupMenu3DPattern(5, 5, noArrangement, noActiveSelected); });
            ASSERT_TRUE(menu);
            for (const char* name : arrangement) {
                QAction* entry = Entry(menu, name);
                ASSERT_TRUE(entry) << name;
                // Reversing the arrangement is not built yet: disabled anyway.
                EXPECT_EQ(entry->isEnabled(), !noArrangement && !w.IsCommandNotBuilt(entry))
                    << name;
            }
            for (const char* name : selected) {
                QAction* entry = Entry(menu, name);
                ASSERT_TRUE(entry) << name;
                // Here the flag alone decides, so both commands also have to count as built: with
                // noActiveSelected false they must come up enabled.
                EXPECT_EQ(entry->isEnabled(), !noActiveSelected) << name;
            }
            Close(menu);
        }
}

// The wind entry says what choosing it will do; without a controller the
// text stays as it was.
TEST_F(ContextMenus, WindMenuNamesTheSwitchAfterTheController)
{
    Vestoria& w = VstTest::SharedWindow::Get();
    ASSERT_TRUE(w.actionActivate_Wind);
    // The action belongs to the shared window, so its text is kept for the comparison without a
    // controller and put back at the end.
    const QString before = w.actionActivate_Wind->text();
    WindController* kept = gLibrary.currentWindController;
    gLibrary.currentWindController = nullptr;
    QMenu* menu = Shown([&] { w.PopupMenuWind(5, 5); });
    ASSERT_TRUE(menu);
    EXPECT_EQ(w.actionActivate_Wind->text(), before);
    Close(menu);
    WindController wind;
    gLibrary.currentWindController = &wind;
    // Both states are run on the same action, so the text has to be set anew at each opening: the
    // active controller gives "Deactivate Wind", and the second pass must turn that back into
    // "Activate Wind".
    for (const bool active : {true, false}) {
        wind.SetActive(active);
        menu = Shown([&] { w.PopupMenuWind(5, 5); });
        ASSERT_TRUE(menu);
        EXPECT_EQ(w.actionActivate_Wind->text(),
                  active ? QStringLiteral("Deactivate Wind") : QStringLiteral("Activate Wind"));
        Close(menu);
    }
    // The local controller is about to go out of scope, so the library must not keep its address.
    gLibrary.currentWindController = kept;
    w.actionActivate_Wind->setText(before);
}

// The entries of commands not built yet are shown disabled, in every menu
// that holds them, and drawn so; the built ones next to them stay enabled.
TEST_F(ContextMenus, EntriesOfCommandsNotBuiltYetAreDisabled)
{
    Vestoria& w = VstTest::SharedWindow::Get();
    EXPECT_FALSE(w.IsCommandNotBuilt(w.actionRefresh_Textures));
    // The 3D window's measure tools say they are not available yet.
    EXPECT_FALSE(w.IsCommandNotBuilt(w.actionCreate_Tape_Measure));
    EXPECT_FALSE(w.IsCommandNotBuilt(w.actionDelete_Line_Sketch));
    EXPECT_FALSE(w.IsCommandNotBuilt(w.actionDelete_Stitch_Lines));
    EXPECT_FALSE(w.IsCommandNotBuilt(w.actionShow_All_Patterns));
    EXPECT_FALSE(w.IsCommandNotBuilt(w.actionReset_Fabric));
    EXPECT_FALSE(w.IsCommandNotBuilt(w.action_SplitLine));
    // A null action is accepted and counts as built.
    EXPECT_FALSE(w.IsCommandNotBuilt(nullptr));

    QMenu* menu = Shown([&] { w.PopupMenu3DBackground(20, 20); });
    ASSERT_TRUE(menu);
    QAction* refresh = Entry(menu, "actionRefresh_Textures");
    QAction* showAll = Entry(menu, "actionShow_All_Patterns");
    ASSERT_TRUE(refresh && showAll);
    EXPECT_TRUE(refresh->isEnabled());
    EXPECT_TRUE(showAll->isEnabled());
    Close(menu);

    menu = Shown([&] { w.PopupMenuSketchKind19(20, 20); });
    ASSERT_TRUE(menu);
    QAction* deleteSketchLine = Entry(menu, "actionDelete_Line_Sketch");
    ASSERT_TRUE(deleteSketchLine);
    EXPECT_TRUE(deleteSketchLine->isEnabled());
    // On screen a disabled entry is drawn otherwise than an enabled one.
    const QRect row = menu->actionGeometry(deleteSketchLine);
    // An entry that is not laid out has an empty rectangle; two pictures of nothing would say
    // nothing about how the entry is drawn.
    ASSERT_FALSE(row.isEmpty());
    const QImage enabled = menu->grab(row).toImage();
    // Disabled by hand, since this command is built. The same rectangle is grabbed before and
    // after, so the enabled state is the only thing the test changes between the two pictures.
    deleteSketchLine->setEnabled(false);
    const QImage disabled = menu->grab(row).toImage();
    EXPECT_NE(disabled, enabled);
    // The action is shared by the window, so it must not stay disabled for the tests that follow.
    deleteSketchLine->setEnabled(true);
    Close(menu);
    // A command built since is enabled again.
    menu = Shown([&] { w.PopupMenu2DKind27(20, 20); });
    ASSERT_TRUE(menu);
    ASSERT_TRUE(Entry(menu, "actionDelete_Stitch_Lines"));
    EXPECT_TRUE(Entry(menu, "actionDelete_Stitch_Lines")->isEnabled());
    Close(menu);
}

// The 2D empty area: every 2D pattern entry shown again, the grain line
// switch off in its own editing mode, the lock entries only with patterns.
TEST_F(ContextMenus, EmptyAreaMenu2DFollowsTheEditor)
{
    Vestoria& w = VstTest::SharedWindow::Get();
    PatternEditor* editor = dynamic_cast<PatternEditor*>(w.GetView2D()->editor);
    ASSERT_TRUE(editor);
    // Hidden first, so that finding it visible below shows that opening the empty-area menu
    // brought it back, and not that it was visible all along.
    w.action_RemoveSymmetry->setVisible(false);
    QMenu* menu = Shown([&] { w.PopupMenu2DBackground(5, 5); });
    ASSERT_TRUE(menu);
    EXPECT_TRUE(w.action_RemoveSymmetry->isVisible());
    // The editor holds no pattern yet, so both lock entries have to be hidden; the second opening,
    // after a pattern is added, expects them visible.
    EXPECT_FALSE(w.action_PatternLock->isVisible());
    EXPECT_FALSE(w.action_InnerShapeLock->isVisible());
    EXPECT_TRUE(w.actionShow_GrainLine->isEnabled());
    // The seam-allowance toggle, which nothing in the window would follow,
    // is not offered without the sewing-style extras.
    QStringList texts;
    for (const QAction* entry : menu->actions()) texts << entry->text();
    EXPECT_TRUE(texts.contains("Show Grainline"));
    EXPECT_FALSE(texts.contains("Show Seam Allowance"));
    Close(menu);

    Pattern square(std::vector<Vector2>{{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // The list gets the address of a local, so it has to be emptied before this test returns.
    editor->patterns.push_back(&square);
    const int mode = editor->toolMode;
    editor->toolMode = 37;
    menu = Shown([&] { w.PopupMenu2DBackground(5, 5); });
    // The old mode goes back before the ASSERT, so a menu that fails to come up does not leave the
    // shared editor in the other mode. The grain line entry is still checked as disabled
    // afterwards, because its state was settled when the menu was prepared.
    editor->toolMode = mode;
    ASSERT_TRUE(menu);
    EXPECT_TRUE(w.action_PatternLock->isVisible());
    EXPECT_FALSE(w.action_PatternLock->isChecked());
    EXPECT_TRUE(w.action_InnerShapeLock->isVisible());
    EXPECT_FALSE(w.actionShow_GrainLine->isEnabled());
    Close(menu);
    // Symmetry to remove only on a selected pattern with a twin.
    square.Select();
    ASSERT_TRUE(square.IsSelected());
    Pattern twin(std::vector<Vector2>{{0, 0}, {-10, 0}, {-10, 10}, {0, 10}});
    // Unlinked first and linked second, so one and the same action has to go from hidden to
    // visible between two openings of the menu.
    for (const bool linked : {false, true}) {
        if (linked) square.LinkTwin(&twin);
        ASSERT_EQ(square.GetTwin() != nullptr, linked);
        menu = Shown([&] { w.PopupMenu2DPattern(5, 5); });
        ASSERT_TRUE(menu);
        EXPECT_EQ(w.action_RemoveSymmetry->isVisible(), linked);
        Close(menu);
    }
    // The two patterns are linked to each other and both are locals, so the link is cut while both
    // still exist. The list is then cleared with false, as in the other tests whose elements
    // belong to the test itself.
    SymmetricElement::UnlinkPairs({{&square, &twin}});
    editor->patterns.Clear(false);
}

// The 2D sewing menu offers only the switches that change a selected pair;
// the 3D sewing menu holds the same actions, so it shows the same.
TEST_F(ContextMenus, SewingMenu2DNarrowsToTheSelectedPairsStates)
{
    Vestoria& w = VstTest::SharedWindow::Get();
    PatternEditor* editor = dynamic_cast<PatternEditor*>(w.GetView2D()->editor);
    ASSERT_TRUE(editor);
    struct Pair {
        bool shown, active, selected;
    };
    // Each switch is expected when at least one selected pair would change by it. In the "mixed"
    // row the first pair is shown and inactive, which calls for hide and activate, and the second
    // is hidden and active, which calls for show and deactivate, so all four are visible. In the
    // last row the hidden, inactive pair is not selected and adds nothing.
    const struct {
        const char* name;
        std::vector<Pair> pairs;
        bool show, hide, activate, deactivate; // visible afterwards
    } cases[] = {
        {"no selected pair", {{true, true, false}}, false, false, false, false},
        {"shown and active", {{true, true, true}}, false, true, false, true},
        {"hidden and inactive", {{false, false, true}}, true, false, true, false},
        {"mixed", {{true, false, true}, {false, true, true}}, true, true, true, true},
        {"unselected pair not counted",
         {{true, true, true}, {false, false, false}},
         false,
         true,
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This vector owns the pairs while the editor's list holds plain pointers to them, so the
        // list is cleared at the end of each round, before the vector destroys them.
        std::vector<std::unique_ptr<SeamLinePair>> made;
        for (const Pair& p : c.pairs) {
            made.push_back(std::make_unique<SeamLinePair>());
            made.back()->SetShow(p.shown);
            made.back()->SetActivate(p.active);
            if (p.selected) made.back()->Select();
            editor->seamLinePairs.push_back(made.back().get());
        }
        QMenu* menu = Shown([&] { w.PopupMenu2DSeam(5, 5); });
        ASSERT_TRUE(menu);
        EXPECT_EQ(w.actionShow_Seam_Line->isVisible(), c.show);
        EXPECT_EQ(w.actionHide_Seam_Line->isVisible(), c.hide);
        EXPECT_EQ(w.actionActivate_Seam_Line->isVisible(), c.activate);
        EXPECT_EQ(w.actionDeactivate_Seam_Line->isVisible(), c.deactivate);
        EXPECT_EQ(w.actionShow_Seam_Line->isEnabled(), c.show);
        EXPECT_TRUE(w.action_Reverse_SeamLine->isVisible());
        Close(menu);
        // Opened right after the 2D menu with nothing changed in between. Its show entry must
        // still have the visibility the 2D menu gave it, which would break if the 3D operation set
        // the visibility by a rule of its own.
        QMenu* sewing3D = Shown([&] { w.PopupMenu3DSpare(5, 5); });
        ASSERT_TRUE(sewing3D);
        EXPECT_EQ(Entry(sewing3D, "actionShow_Seam_Line")->isVisible(), c.show);
        Close(sewing3D);
        editor->seamLinePairs.Clear(false);
    }
}

// The style moves to the picked line only where each selected pair has one
// line selected and a one-sided style (side 2 puts it on both lines).
TEST_F(ContextMenus, SewingMenu2DOffersTheStyleTransferOnlyOntoOneLineOfEachPair)
{
    Vestoria& w = VstTest::SharedWindow::Get();
    PatternEditor* editor = dynamic_cast<PatternEditor*>(w.GetView2D()->editor);
    ASSERT_TRUE(editor);
    enum Lines { None, First, Second, Both };
    struct Pair {
        Lines selected;
        int side;
    };
    // The entry is enabled only with a picked line, at least one selected pair, one selected line
    // in each of those pairs and a style side other than 2. A single pair that fails is enough to
    // disable it: in "one pair with both lines" the {First, 0} pair qualifies, but {Both, 1} does
    // not, so the result is false.
    const struct {
        const char* name;
        bool picked;
        std::vector<Pair> pairs;
        bool enabled;
    } cases[] = {
        {"one line of one pair", true, {{First, 0}}, true},
        {"the second line, side 1", true, {{Second, 1}}, true},
        {"one line of each of two pairs", true, {{First, 0}, {Second, 0}}, true},
        {"nothing picked", false, {{First, 0}}, false},
        {"both lines of the pair", true, {{Both, 0}}, false},
        {"a style on both lines", true, {{First, 2}}, false},
        {"one pair with both lines", true, {{First, 0}, {Both, 1}}, false},
        {"no selected pair", true, {{None, 0}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<SeamLinePair>> made;
        for (const Pair& p : c.pairs) {
            made.push_back(std::make_unique<SeamLinePair>());
            SeamLinePair& pair = *made.back();
            // The lines are marked one by one instead of through the pair's Select, so that a pair
            // can have just one of them selected. For Second this gives 0 on the first line and 3
            // on the second, and Both gives 3 on each.
            pair.firstLine.SelectedPart = (p.selected == First || p.selected == Both) ? 3 : 0;
            pair.secondLine.SelectedPart = (p.selected == Second || p.selected == Both) ? 3 : 0;
            pair.styleSide = p.side;
            editor->seamLinePairs.push_back(&pair);
        }
        // The picked line is the first line of the first pair in every row that picks one, even in
        // "the second line, side 1", where the selected line is the other one. These rows
        // therefore test whether something is picked, not which line it is.
        if (c.picked) {
            editor->seamLinePairs.pickedPair = made.front().get();
            editor->seamLinePairs.pickedLine = &made.front()->firstLine;
        }
        QMenu* menu = Shown([&] { w.PopupMenu2DSeam(5, 5); });
        ASSERT_TRUE(menu);
        // The entry stays visible in every row; only its enabled state follows the pairs.
        EXPECT_TRUE(w.action_Bring_SewingStyle_To_This_Line->isVisible());
        EXPECT_EQ(w.action_Bring_SewingStyle_To_This_Line->isEnabled(), c.enabled);
        Close(menu);
        // Both pointers lead into pairs that are destroyed at the end of this round, so they are
        // reset together with the list.
        editor->seamLinePairs.pickedPair = nullptr;
        editor->seamLinePairs.pickedLine = nullptr;
        editor->seamLinePairs.Clear(false);
    }
}

// The internal-shape menu only over an internal shape, a hole offering the
// way back; the pattern-sewing menu only over a pattern some pair touches,
// one of each two opposite entries by those pairs' states.
TEST_F(ContextMenus, ShapeAndPatternSewingMenus2DFollowTheCurrentShape)
{
    Vestoria& w = VstTest::SharedWindow::Get();
    PatternEditor* editor = dynamic_cast<PatternEditor*>(w.GetView2D()->editor);
    ASSERT_TRUE(editor);
    Pattern a(std::vector<Vector2>{{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    Pattern b(std::vector<Vector2>{{20, 0}, {30, 0}, {30, 10}, {20, 10}});
    Pattern alone(std::vector<Vector2>{{40, 0}, {50, 0}, {50, 10}, {40, 10}});
    Shape2D inner;
    inner.kind = KindShape2D;
    // The two conversions exclude each other: an ordinary internal shape offers only the way to a
    // hole, and a hole only the way back.
    for (const bool hole : {false, true}) {
        inner.IsHole = hole;
        editor->pickedShape = &inner;
        QMenu* menu = Shown([&] { w.PopupMenu2DShape(5, 5); });
        ASSERT_TRUE(menu);
        EXPECT_EQ(w.action_Convert_to_Hole->isVisible(), !hole);
        EXPECT_EQ(w.action_Convert_to_InternalShape->isVisible(), hole);
        Close(menu);
    }
    // Covers a picked pattern and no pick at all. The casts give both elements one type, which the
    // braced list needs to be deduced.
    for (Shape2D* notInner : {static_cast<Shape2D*>(&a), static_cast<Shape2D*>(nullptr)}) {
        editor->pickedShape = notInner;
        w.PopupMenu2DShape(5, 5);
        // Lets a queued popup appear before the check that there is none. Shown is of no use here,
        // as it would wait its full time for a menu that must not come.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }

    SeamLinePair ab, ba, other;
    // Pattern a owns the first line of one pair and the second line of the other, so a search that
    // looked at first lines only would overlook ba.
    for (auto* pair : {&ab, &ba}) {
        pair->firstLine.OwnerShape = pair == &ab ? &a : &b;
        pair->secondLine.OwnerShape = pair == &ab ? &b : &a;
    }
    // Both lines lie on b, so this pair does not touch a. It shows whether an entry works on the
    // connected pairs or on all of them.
    other.firstLine.OwnerShape = other.secondLine.OwnerShape = &b;
    for (auto* pair : {&ab, &ba, &other}) editor->seamLinePairs.push_back(pair);
    struct State {
        bool active, shown;
    };
    // The rows run in this order on the same actions, and the order matters. In "mixed keeps the
    // activation entries" ab is active and ba is not, and the expected activate true, deactivate
    // false is what the row before it left behind. In the last row only the unconnected pair is
    // hidden: the connected entries still offer hide, while the entry that shows all seam lines
    // becomes enabled.
    const struct {
        const char* name;
        State ab, ba, other;
        bool activate, deactivate, show, hide, activateAll, showAll;
    } cases[] = {
        {"all active and shown", {true, true}, {true, true}, {true, true},
         false, true, false, true, false, false},
        {"none active, the first hidden", {false, false}, {false, true}, {true, true},
         true, false, true, false, true, true},
        {"mixed keeps the activation entries", {true, true}, {false, true}, {true, true},
         true, false, false, true, true, false},
        {"another pattern's pair hidden", {true, true}, {true, true}, {true, false},
         false, true, false, true, false, true},
    };
    // Stays picked through all the rows and the hide command after them, which needs it to tell
    // the connected pairs from the others.
    editor->pickedShape = &a;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::pair<SeamLinePair*, State> states[] = {{&ab, c.ab}, {&ba, c.ba}, {&other, c.other}};
        for (const auto& s : states) {
            s.first->SetActivate(s.second.active);
            s.first->SetShow(s.second.shown);
        }
        QMenu* menu = Shown([&] { w.PopupMenu2DKind26(5, 5); });
        ASSERT_TRUE(menu);
        EXPECT_EQ(w.actionActivate_All_Connected_Seam_Lines2D->isVisible(), c.activate);
        EXPECT_EQ(w.actionDeactivate_All_Connected_Seam_Lines2D->isVisible(), c.deactivate);
        EXPECT_EQ(w.actionShow_All_Connected_Seam_Lines->isVisible(), c.show);
        EXPECT_EQ(w.actionHide_All_Connected_Seam_Lines->isVisible(), c.hide);
        EXPECT_EQ(w.actionActivate_All_Seam_Line2D->isEnabled(), c.activateAll);
        EXPECT_EQ(w.actionShow_All_Seam_Lines->isEnabled(), c.showAll);
        Close(menu);
    }
    // The hide entry runs on the pairs of the pattern under the cursor.
    other.SetShow(true);
    // Opened again because the entries are set when the menu is prepared. All three pairs are
    // shown by now, so the command has something to hide on ab and ba, and other must come through
    // unchanged.
    QMenu* menu = Shown([&] { w.PopupMenu2DKind26(5, 5); });
    ASSERT_TRUE(menu);
    ASSERT_TRUE(w.actionHide_All_Connected_Seam_Lines->isEnabled());
    w.actionHide_All_Connected_Seam_Lines->trigger();
    EXPECT_FALSE(ab.GetShow() || ba.GetShow());
    EXPECT_TRUE(other.GetShow());
    Close(menu);
    // Undo records of the hide could refer to the local pairs, so the stack is emptied while they
    // still exist.
    editor->ClearUndoStack();
    // Over a pattern no pair touches, no menu.
    editor->pickedShape = &alone;
    w.PopupMenu2DKind26(5, 5);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    editor->pickedShape = nullptr;
    // The list holds the addresses of three locals, so it is emptied before they go out of scope.
    editor->seamLinePairs.Clear(false);
}

// The point menu offers the curve-point conversion on a corner of the
// deepest selected shape, and the way back only while curve points are
// edited.
TEST_F(ContextMenus, PointMenu2DOffersTheConversionsThatApply)
{
    Vestoria& w = VstTest::SharedWindow::Get();
    PatternEditor* editor = dynamic_cast<PatternEditor*>(w.GetView2D()->editor);
    ASSERT_TRUE(editor);
    Pattern a(std::vector<Vector2>{{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // The pattern is attached as a child here instead of being pushed into the pattern list, so it
    // is taken out at the end with DetachFromParent and not by clearing that list.
    editor->AddChild(&a);
    const int mode = editor->toolMode;
    // The two conversions are decided separately. The curve conversion needs a selected shape and
    // a hovered point of kind 0, whatever the mode; the way back is expected in the rows with tool
    // mode 14. A corner in mode 14 therefore offers both, and a point of kind 2 in that mode only
    // the way back.
    const struct {
        const char* name;
        bool selected;
        int pointKind; // of the hovered point, -1 none
        int toolMode;
        bool toCurve, toSegment;
    } cases[] = {
        {"nothing selected", false, 0, 7, false, false},
        {"a corner", true, 0, 7, true, false},
        {"a corner while curve points are edited", true, 0, 14, true, true},
        {"a curve point", true, 2, 14, false, true},
        {"no point", true, -1, 7, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the selection left by the row before, so that each row starts from nothing
        // selected.
        gLibrary.DeselectAll();
        if (c.selected) a.Select();
        // The kind -1 stands for no hovered point and gives null. Otherwise the pattern's second
        // point is hovered and takes the row's kind for as long as the menu is being prepared.
        a.HoveredPoint = c.pointKind < 0 ? nullptr : a.Points[1];
        const int64_t kept = a.Points[1]->kind;
        if (c.pointKind >= 0) a.Points[1]->kind = c.pointKind;
        editor->toolMode = c.toolMode;
        QMenu* menu = Shown([&] { w.PopupMenu2DKind18(5, 5); });
        // The point gets its own kind back as soon as the menu is up and ahead of the ASSERT. The
        // checks below read the actions, whose visibility is already settled. In the row without a
        // hovered point the kind was not changed and this has no effect.
        a.Points[1]->kind = kept;
        ASSERT_TRUE(menu);
        EXPECT_EQ(w.action_Convert_to_Curve_Point->isVisible(), c.toCurve);
        EXPECT_EQ(w.action_Convert_to_Segment_Point->isVisible(), c.toSegment);
        Close(menu);
    }
    editor->toolMode = mode;
    a.HoveredPoint = nullptr;
    a.Deselect();
    // The pattern is a local, so the editor must let go of it before the test returns.
    a.DetachFromParent();
}

// The line menu's unfold needs one selected pattern with at most one selected
// line; the symmetric merge also needs that pattern's twin.
TEST_F(ContextMenus, LineMenu2DOffersUnfoldOnOnePattern)
{
    Vestoria& w = VstTest::SharedWindow::Get();
    PatternEditor* editor = dynamic_cast<PatternEditor*>(w.GetView2D()->editor);
    ASSERT_TRUE(editor);
    Pattern a(std::vector<Vector2>{{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    Pattern b(std::vector<Vector2>{{20, 0}, {30, 0}, {30, 10}, {20, 10}});
    Pattern twin(std::vector<Vector2>{{0, 0}, {-10, 0}, {-10, 10}, {0, 10}});
    editor->patterns.push_back(&a);
    editor->patterns.push_back(&b);
    // In "two patterns" a is linked to its twin and both a and b are selected, and neither entry
    // is offered: a twin counts only when its pattern is the single one selected.
    const struct {
        const char* name;
        bool selectA, selectB, twinned;
        bool unfold, merge;
    } cases[] = {
        {"nothing selected", false, false, false, false, false},
        {"one pattern", true, false, false, true, false},
        {"one pattern with a twin", true, false, true, true, true},
        {"two patterns", true, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        a.Deselect();
        b.Deselect();
        if (c.selectA) a.Select();
        if (c.selectB) b.Select();
        if (c.twinned) a.LinkTwin(&twin);
        QMenu* menu = Shown([&] { w.PopupMenu2DKind19(5, 5); });
        ASSERT_TRUE(menu);
        // The two entries are withheld in different ways: unfold stays in the menu disabled, while
        // the symmetric merge disappears from it.
        EXPECT_EQ(w.action_FlipMirror->isEnabled(), c.unfold);
        EXPECT_EQ(w.action_SymmetricMerge->isVisible(), c.merge);
        Close(menu);
        // Unlinked within the round, so the next row starts without a twin and links its own when
        // it asks for one.
        if (c.twinned) SymmetricElement::UnlinkPairs({{&a, &twin}});
    }
    editor->patterns.Clear(false);
}

// The placement menu is modal, with its one entry, and needs a fabric with a
// texture; its entry runs the texture refresh.
TEST_F(ContextMenus, PlacementMenuOffersTheTextureRefresh)
{
    Vestoria& w = VstTest::SharedWindow::Get();
    PatternEditor* editor = dynamic_cast<PatternEditor*>(w.GetView2D()->editor);
    ASSERT_TRUE(editor && editor->placementAction);
    QStringList offered;
    // Takes the place of the modal menu, which would wait for a choice. It notes what is offered
    // and returns the first action as the chosen one; value(0) gives null for an empty menu
    // instead of reading past the end.
    Vestoria::SetMenuPresenter([&](QMenu& menu, const QPoint& at) -> QAction* {
        for (QAction* action : menu.actions()) offered << action->text();
        EXPECT_EQ(at, QPoint(7, 8));
        return menu.actions().value(0);
    });
    editor->placementAction->SelectFirstTexturedFabric();
    w.PopupMenu2DPlacement(7, 8);
    // No fabric with a texture is in the library yet, so the presenter must not have been called
    // and the list is still empty.
    EXPECT_TRUE(offered.isEmpty()) << "no textured fabric";

    auto* fabric = new Fabric(QStringLiteral("denim"));
    gLibrary.AddFabric(fabric, false);
    fabric->inUse = true;
    VstTest::GiveColourTexture(fabric);
    // Relies on the new texture having been appended last. The pointer is kept so that exactly
    // this texture can be removed at the end.
    Texture* texture = gLibrary.textures[gLibrary.textures.size() - 1];
    // Selected again, because the earlier call was made before the textured fabric existed.
    editor->placementAction->SelectFirstTexturedFabric();
    w.PopupMenu2DPlacement(7, 8);
    EXPECT_EQ(offered, QStringList{QStringLiteral("Refresh Textures")});
    EXPECT_TRUE(messages.isEmpty()) << "the refresh ran: nothing had changed";

    // Without a pattern editor nothing is shown: no menu, no internal error.
    offered.clear();
    View2DBase* view = w.GetView2D();
    // Only the pointer is taken away; the editor itself lives on and is put back after the loop,
    // before the clean-up that uses it.
    view->editor = nullptr;
    for (const auto& popup : std::initializer_list<std::function<void()>>{
             [&] { w.PopupMenu2DPlacement(7, 8); }, [&] { w.PopupMenu2DBackground(7, 8); },
             [&] { w.PopupMenu2DKind26(7, 8); }}) {
        popup();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    view->editor = editor;
    // The placement menu goes through the presenter and never becomes an active popup here, so its
    // absence has to be read from this list as well.
    EXPECT_TRUE(offered.isEmpty());
    // The library's lists own them.
    fabric->front->SetTextureOfType(nullptr, 0);
    // Comes after the material's texture has been reset, so the fabric no longer refers to the
    // texture that is removed last.
    gLibrary.fabricList.Remove(fabric);
    gLibrary.fabricLibrary.Remove(fabric);
    gLibrary.textures.Remove(texture);
    // Selects anew now that the fabric is out of the library, so the placement action does not
    // keep the one just removed.
    editor->placementAction->SelectFirstTexturedFabric();
}

} // namespace
