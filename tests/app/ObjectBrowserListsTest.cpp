// The object browser's lists in the real main window, offscreen, with the
// sewing-style and button pages switched on: clicks with exact modifiers on
// the fabric and sewing-style rows, ADD, COPY, delete and fix with their
// undo steps and names, "Reset" through the menu presenter, drags read from
// the drag presenter, drops of pictures, fabric and style files, and the
// button lists' check boxes.
#include "BrowserListsFixture.h"
#include "WidgetPictureColours.h"
#include "core/DialogMessageBox.h"
#include "core/VersionInfo.h"
#include "view/DropPayload.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/ButtonStyleBase.h"
#include "support/ButtonPresets.h"
#include "support/DocumentFixture.h"
#include "support/RecordingFrame.h"
#include "support/TestSeams.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace Sartorine;

namespace {

using VstTest::ObjectBrowserListsTest;
using VstTest::StyleList;

// Follows a chain of clicks in which each starts from the selection and anchor the one before
// left. Every click is checked in four places: the fabrics' own selection, the number of undo
// steps, what the rows show and what the property panel holds.
TEST_F(ObjectBrowserListsTest, FabricClicksFollowTheExactModifiersAndRecordOnlyChanges)
{
    std::vector<Fabric*> fabric;
    for (const char* name : {"A", "B", "C", "D", "E"}) fabric.push_back(NewFabric(name));
    ShowTab("tabFabric");
    Fabrics().Refresh();
    // The row is looked up on every use and not kept, so no row widget is held across a click that
    // may refresh the list.
    auto row = [&](Fabric* f) { return Fabrics().Row(Fabrics().IndexOfFabric(f)); };
    // Walks the fabrics in the order they were made, so the expected lists have to be written in
    // that order too and not in the order of the clicks.
    auto selected = [&] {
        std::vector<Fabric*> out;
        for (Fabric* f : fabric)
            if (f->IsSelected()) out.push_back(f);
        return out;
    };
    // A Shift click with no anchor adds the fabric and makes it the anchor.
    ASSERT_EQ(Fabrics().Anchor(), -1);
    size_t steps = Steps();
    // Selecting directly leaves the list's anchor out of it, and the next line makes sure there is
    // none. The Shift click then has nothing to run from and adds D to B.
    fabric[1]->Select();
    Fabrics().SetAnchor(-1);
    Click(row(fabric[3]), Qt::ShiftModifier);
    EXPECT_EQ(selected(), (std::vector<Fabric*>{fabric[1], fabric[3]}));
    EXPECT_EQ(Fabrics().Anchor(), Fabrics().IndexOfFabric(fabric[3]));
    EXPECT_EQ(Steps(), steps + 1);

    // The order of the cases matters. After Ctrl has added C, Ctrl takes A off again without
    // making it the anchor, so Shift on E runs from C and gives 2, 3, 4 and not 0 to 4. Ctrl and
    // Shift together match neither single modifier and act as a plain click.
    const struct Case {
        const char* name;
        int clicked;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> expected;
        bool recorded;
    } cases[] = {
        {"plain", 0, {}, {0}, true},
        {"the same plain click again", 0, {}, {0}, false},
        {"Ctrl adds", 2, Qt::ControlModifier, {0, 2}, true},
        {"Ctrl on a selected one takes it off", 0, Qt::ControlModifier, {2}, true},
        {"Shift runs from the anchor", 4, Qt::ShiftModifier, {2, 3, 4}, true},
        {"Ctrl+Shift is a plain click", 1, Qt::ControlModifier | Qt::ShiftModifier, {1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        steps = Steps();
        Click(row(fabric[size_t(c.clicked)]), c.modifiers);
        std::vector<Fabric*> expected;
        for (int i : c.expected) expected.push_back(fabric[size_t(i)]);
        EXPECT_EQ(selected(), expected);
        // A click that leaves the selection as it was must not add an undo step; the repeated
        // plain click on A checks this.
        EXPECT_EQ(Steps(), steps + (c.recorded ? 1 : 0));
        // The rows show it, and the panel shows the selected fabrics.
        for (Fabric* f : fabric) EXPECT_EQ(row(f)->ShownSelected(), f->IsSelected()) << f->name.toStdString();
        // The panel hands out Element pointers, so the expected fabrics are copied into a vector
        // of that type before the comparison.
        EXPECT_EQ(window->CurrentPropertyElements(), std::vector<Element*>(expected.begin(), expected.end()));
    }
    // Undo puts the selection and the rows back.
    window->OnEditUndo();
    // The last case had left B alone selected, so one undo returns to C, D and E, the result of
    // the Shift range before it.
    EXPECT_EQ(selected(), (std::vector<Fabric*>{fabric[2], fabric[3], fabric[4]}));
    for (Fabric* f : fabric) EXPECT_EQ(row(f)->ShownSelected(), f->IsSelected());

    // A pattern's selection is cleared by a Shift range over fabrics.
    Pattern* piece = VstTest::AddRectanglePattern(editor, fabric[0], 0, 0);
    gLibrary.DeselectAll();
    fabric[1]->Select();
    // The anchor is set by hand because the fabric was selected without a click. The Shift click
    // on the next fabric then gives the range 1 to 2.
    Fabrics().SetAnchor(Fabrics().IndexOfFabric(fabric[1]));
    piece->Select();
    Click(row(fabric[2]), Qt::ShiftModifier);
    EXPECT_FALSE(piece->IsSelected());
    EXPECT_EQ(selected(), (std::vector<Fabric*>{fabric[1], fabric[2]}));
}

// Runs ADD, COPY, delete and Reset one after the other on the same list, with row counts relative
// to `rows`, taken before the first addition. Copy and delete are undone before the next part
// starts, while the added fabric stays.
TEST_F(ObjectBrowserListsTest, FabricAddCopyDeleteAndResetAreOneStepEach)
{
    // The numbers 2 and 7 leave a gap on purpose: the added fabric is expected as FABRIC_8, one
    // past the highest, and not as FABRIC_3.
    Fabric* two = NewFabric("FABRIC_2");
    Fabric* seven = NewFabric("FABRIC_7");
    ShowTab("tabFabric");
    Fabrics().Refresh();
    EXPECT_TRUE(Fabrics().isVisible());
    // The first row never offers delete; an unused later one does.
    EXPECT_TRUE(Fabrics().Row(0)->DeleteButton()->isHidden());
    EXPECT_FALSE(Fabrics().Row(Fabrics().IndexOfFabric(seven))->DeleteButton()->isHidden());
    EXPECT_FALSE(Fabrics().CopyButton()->isEnabled());

    size_t steps = Steps();
    const int rows = Fabrics().RowCount();
    QTest::mouseClick(Fabrics().AddButton(), Qt::LeftButton);
    ASSERT_EQ(Fabrics().RowCount(), rows + 1);
    EXPECT_EQ(FabricNames().back(), "FABRIC_8");
    // `rows` was the count before the addition, so as an index it now names the new last row.
    Fabric* added = Fabrics().FabricAt(rows);
    EXPECT_TRUE(added->IsSelected());
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_TRUE(Fabrics().CopyButton()->isEnabled());

    // Copies of two fabrics: one step, and only the copies selected.
    gLibrary.DeselectAll();
    two->Select();
    seven->Select();
    steps = Steps();
    QTest::mouseClick(Fabrics().CopyButton(), Qt::LeftButton);
    EXPECT_EQ(Steps(), steps + 1);
    // Three above the start: the fabric added before and the two copies, which follow the list's
    // order at its end.
    ASSERT_EQ(Fabrics().RowCount(), rows + 3);
    EXPECT_EQ(FabricNames()[size_t(rows + 1)], "FABRIC_2_(1)");
    EXPECT_EQ(FabricNames()[size_t(rows + 2)], "FABRIC_7_(1)");
    EXPECT_FALSE(two->IsSelected() || seven->IsSelected());
    EXPECT_TRUE(Fabrics().FabricAt(rows + 1)->IsSelected() && Fabrics().FabricAt(rows + 2)->IsSelected());
    // A single undo takes both copies away, leaving only the fabric that ADD made.
    window->OnEditUndo();
    EXPECT_EQ(Fabrics().RowCount(), rows + 1);

    // Delete of an unselected unused fabric: that one alone.
    gLibrary.DeselectAll();
    Fabrics().Refresh();
    steps = Steps();
    QTest::mouseClick(Fabrics().Row(Fabrics().IndexOfFabric(seven))->DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(Fabrics().IndexOfFabric(seven), -1);
    // The deleted fabric is out of the list but its object is still there with its flag cleared,
    // so the pointer can be read here and undo can bring the same fabric back.
    EXPECT_FALSE(seven->GetFlagA());
    EXPECT_EQ(Steps(), steps + 1);
    window->OnEditUndo();
    EXPECT_GE(Fabrics().IndexOfFabric(seven), 0);

    // "Reset" from the right button: every selected fabric in one step.
    two->SetOpacity(30);
    chooseEntry = "Reset";
    steps = Steps();
    Click(Fabrics().Row(Fabrics().IndexOfFabric(two)), {}, Qt::RightButton);
    EXPECT_TRUE(two->IsSelected()); // the right button selects first
    EXPECT_EQ(two->GetOpacityPercent(), 100);
    EXPECT_EQ(Steps(), steps + 2); // the selection, then the reset
    // One undo takes back the reset alone, the selection being a step of its own, so the opacity
    // returns to 30.
    window->OnEditUndo();
    EXPECT_EQ(two->GetOpacityPercent(), 30);
    // A menu closed without a choice resets nothing.
    chooseEntry.clear();
    Click(Fabrics().Row(Fabrics().IndexOfFabric(two)), {}, Qt::RightButton);
    EXPECT_EQ(two->GetOpacityPercent(), 30);
}

// Covers both sides of the drag threshold on one row, then reads the carried bytes back the way a
// drop target would.
TEST_F(ObjectBrowserListsTest, AFabricRowDragsItsPlaceAfterMoreThanTwoPixels)
{
    NewFabric("Plain");
    Fabric* denim = NewFabric("Denim");
    ShowTab("tabFabric");
    Fabrics().Refresh();
    FabricItemWidget* row = Fabrics().Row(Fabrics().IndexOfFabric(denim));
    const QPoint at = row->rect().center();
    // Two pixels are still a click.
    QTest::mousePress(row, Qt::LeftButton, {}, at);
    // Two pixels on each axis still count as a click, so the release selects the fabric.
    QTest::mouseMove(row, at + QPoint(2, 2));
    QTest::mouseRelease(row, Qt::LeftButton, {}, at + QPoint(2, 2));
    EXPECT_TRUE(dragged.empty());
    EXPECT_TRUE(denim->IsSelected());
    // Three start the drag, and the release that follows does nothing.
    gLibrary.DeselectAll();
    QTest::mousePress(row, Qt::LeftButton, {}, at);
    // Built by hand so that the event carries the left button as held down, which is the state a
    // drag starts from.
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(3, 0)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(row, &move);
    QTest::mouseRelease(row, Qt::LeftButton, {}, at + QPoint(3, 0));
    ASSERT_EQ(dragged.count(DropPayload::ItemMimeType()), 1u);
    // The bytes are the decimal text of the fabric's index in the library's list, not the number
    // of the row.
    EXPECT_EQ(dragged[DropPayload::ItemMimeType()],
              QByteArray::number(gLibrary.fabricList.IndexOf(denim)));
    // The selection was cleared before the press, so an unselected fabric shows that the release
    // after a drag is not taken for a click.
    EXPECT_FALSE(denim->IsSelected());
    // The 2D view reads it as that fabric.
    QMimeData data;
    data.setData(DropPayload::ItemMimeType(), dragged[DropPayload::ItemMimeType()]);
    const DropPayload payload = DropPayload::Read(data);
    EXPECT_EQ(payload.kind, DropPayload::FabricNumber);
    ASSERT_GE(payload.fabric, 0);
    EXPECT_EQ(gLibrary.fabricList.elements[size_t(payload.fabric)], denim);
}

// One fabric is selected itself, the other is only worn by the selected pattern. Each of the two
// colours is looked for in both rows, so a colour painted on the wrong row or on both fails as
// well.
TEST_F(ObjectBrowserListsTest, TheFabricRowsShowSelectionAndThePatternsFabricInTheirColours)
{
    Fabric* used = NewFabric("Used");
    Fabric* chosen = NewFabric("Chosen");
    Pattern* piece = VstTest::AddRectanglePattern(editor, used, 0, 0);
    piece->Select();
    chosen->Select();
    ShowTab("tabFabric");
    // A fixed size gives the rows a known room, and the refresh and event handling after it let
    // them be laid out before the picture is taken.
    Fabrics().resize(300, 300);
    Fabrics().Refresh();
    QCoreApplication::processEvents();
    const QImage picture = Fabrics().grab().toImage();
    // Row positions are mapped into the list's coordinates, because the picture is of the whole
    // list.
    auto area = [&](Fabric* f) {
        FabricItemWidget* row = Fabrics().Row(Fabrics().IndexOfFabric(f));
        return QRect(row->mapTo(&Fabrics(), QPoint()), row->size());
    };
    EXPECT_TRUE(VstTest::Holds(picture, area(chosen), QColor("#1E1E1F"), 2));
    EXPECT_FALSE(VstTest::Holds(picture, area(used), QColor("#1E1E1F"), 2));
    EXPECT_TRUE(VstTest::Holds(picture, area(used), QColor("#FFC44C"), 40));
    EXPECT_FALSE(VstTest::Holds(picture, area(chosen), QColor("#FFC44C"), 40));
}

// Keeps one list through naming, copying, deleting and fixing, so the later index checks depend on
// the entries made earlier: the default at 0, two added at 1 and 2, and three copies at 3 to 5.
TEST_F(ObjectBrowserListsTest, SewingStylesAreNamedAddedCopiedDeletedAndFixedWithUndo)
{
    DefaultStyle();
    ASSERT_EQ(StyleNames(), (std::vector<QString>{"SEWINGSTYLE_BASIC"}));
    STListItemWidget* first = Styles().Row(0);
    EXPECT_TRUE(first->IsFixChecked());
    EXPECT_TRUE(first->DeleteButton()->isHidden());

    size_t steps = Steps();
    QTest::mouseClick(Styles().AddButton(), Qt::LeftButton);
    QTest::mouseClick(Styles().AddButton(), Qt::LeftButton);
    EXPECT_EQ(StyleNames(), (std::vector<QString>{"SEWINGSTYLE_BASIC", "SEWINGSTYLE_1", "SEWINGSTYLE_2"}));
    EXPECT_EQ(Steps(), steps + 2);
    EXPECT_EQ(Styles().Anchor(), 2);

    // Copies: of the default, again, and of a copy.
    gLibrary.DeselectAllStyles();
    Styles().ElementAt(0)->Select();
    // The style was selected behind the list's back, so the list is reloaded before COPY is
    // pressed.
    Styles().ReloadEntries();
    QTest::mouseClick(Styles().CopyButton(), Qt::LeftButton);
    gLibrary.DeselectAllStyles();
    Styles().ElementAt(0)->Select();
    Styles().ReloadEntries();
    QTest::mouseClick(Styles().CopyButton(), Qt::LeftButton);
    EXPECT_EQ(StyleNames()[3], "SEWINGSTYLE_BASIC_(1)");
    EXPECT_EQ(StyleNames()[4], "SEWINGSTYLE_BASIC_(2)");
    gLibrary.DeselectAllStyles();
    Styles().ElementAt(3)->Select();
    Styles().ReloadEntries();
    QTest::mouseClick(Styles().CopyButton(), Qt::LeftButton);
    // The suffix goes onto the whole name of the source. Copying the default twice counts up to
    // (2), while copying its copy starts a new (1) behind the old one.
    EXPECT_EQ(StyleNames()[5], "SEWINGSTYLE_BASIC_(1)_(1)");

    // Delete: the row goes, the indices stay, undo brings it back in place.
    SewingStyleProperty* second = Styles().ElementAt(2);
    gLibrary.DeselectAllStyles();
    Styles().ReloadEntries();
    steps = Steps();
    QTest::mouseClick(Styles().Row(2)->DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_FALSE(second->GetFlagA());
    EXPECT_EQ(Styles().ElementAt(2), second);
    // Deleting hides the entry but keeps its place, so rows and entry keys part: the rows now
    // stand for the keys 0, 1, 3, 4 and 5, and row 2 leads to key 3. Code that has a row number
    // must go through the key to reach the right style.
    EXPECT_EQ(Styles().EntryKeyAt(2), 3);
    // A deleted style does not count for the next name.
    QTest::mouseClick(Styles().AddButton(), Qt::LeftButton);
    // The deleted style still sits in the store under this name, yet the highest number in use is
    // 1, so 2 is given out again.
    EXPECT_EQ(StyleNames().back(), "SEWINGSTYLE_2");
    // Two steps back: first the added style, then the deletion.
    window->OnEditUndo();
    window->OnEditUndo();
    EXPECT_TRUE(second->GetFlagA());
    EXPECT_EQ(Styles().EntryKeyAt(2), 2);
    // The first row is refused.
    Styles().OnItemDelete(0);
    EXPECT_TRUE(Styles().ElementAt(0)->GetFlagA());

    // Fix: the fixed box cannot be cleared by a click; another one moves
    // the fix in one step.
    steps = Steps();
    // The point lies near the left edge, on the box itself; the middle of a wide check box may
    // miss both the box and its text and toggle nothing.
    QTest::mouseClick(Styles().Row(0)->FixCheck(), Qt::LeftButton, {}, QPoint(4, 7));
    EXPECT_TRUE(Styles().Row(0)->FixCheck()->isChecked());
    EXPECT_TRUE(Styles().ElementAt(0)->GetFlagB());
    EXPECT_EQ(Steps(), steps);
    QTest::mouseClick(Styles().Row(1)->FixCheck(), Qt::LeftButton, {}, QPoint(4, 7));
    EXPECT_EQ(Steps(), steps + 1);
    // Flag B carries the fix. It moves from style 0 to style 1 in the same step, so one style
    // holds it before and after, and undo gives it back to the default.
    EXPECT_TRUE(Styles().ElementAt(1)->GetFlagB());
    EXPECT_FALSE(Styles().ElementAt(0)->GetFlagB());
    EXPECT_TRUE(Styles().Row(1)->FixCheck()->isChecked());
    EXPECT_FALSE(Styles().Row(0)->FixCheck()->isChecked());
    window->OnEditUndo();
    EXPECT_TRUE(Styles().ElementAt(0)->GetFlagB());
}

// The style list's rules differ from the fabric list's: Ctrl on a selected row keeps it selected
// and only moves the anchor there. The expected anchor is therefore part of each case.
TEST_F(ObjectBrowserListsTest, SewingStyleClicksFollowTheExactModifiers)
{
    DefaultStyle();
    for (int i = 0; i < 4; ++i) QTest::mouseClick(Styles().AddButton(), Qt::LeftButton);
    ASSERT_EQ(Styles().RowCount(), 5);
    Pattern* piece = VstTest::AddRectanglePattern(editor, NewFabric("cotton"), 0, 0);
    gLibrary.DeselectAll();
    Styles().ReloadEntries();
    // Selected after the reload and outside the list, so the pattern can return on undo only if
    // the click's step recorded the document's selection and not just the styles'.
    piece->Select();
    // Counts by entry key, not by row. Nothing has been deleted here, so the two agree and the
    // expected numbers can be read as rows.
    auto selected = [&] {
        std::vector<int> out;
        for (int key = 0; key < Styles().GetEntryCount(); ++key)
            if (Styles().IsEntrySelected(key)) out.push_back(key);
        return out;
    };
    // The first click takes the document's selection as its before.
    size_t steps = Steps();
    Click(Styles().Row(1));
    EXPECT_FALSE(piece->IsSelected());
    EXPECT_EQ(selected(), std::vector<int>{1});
    EXPECT_EQ(Steps(), steps + 1);
    window->OnEditUndo();
    EXPECT_TRUE(piece->IsSelected());
    EXPECT_TRUE(selected().empty());
    // Puts style 1 back as the selection, which the first case below clicks again and expects
    // unchanged.
    window->OnEditRedo();

    // Each case builds on the one before. Ctrl on the selected row 1 changes no selection and
    // records no step, but moves the anchor from 3 to 1, which is why Shift on row 4 gives 1 to 4.
    // That range leaves the anchor at 1.
    const struct Case {
        const char* name;
        int row;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> expected;
        int anchor;
        bool recorded;
    } cases[] = {
        {"the same plain click", 1, {}, {1}, 1, false},
        {"Ctrl adds", 3, Qt::ControlModifier, {1, 3}, 3, true},
        {"Ctrl on a selected row keeps it", 1, Qt::ControlModifier, {1, 3}, 1, false},
        {"Shift from the anchor", 4, Qt::ShiftModifier, {1, 2, 3, 4}, 1, true},
        {"Ctrl+Shift is plain", 2, Qt::ControlModifier | Qt::ShiftModifier, {2}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        steps = Steps();
        Click(Styles().Row(c.row), c.modifiers);
        EXPECT_EQ(selected(), c.expected);
        EXPECT_EQ(Styles().Anchor(), c.anchor);
        EXPECT_EQ(Steps(), steps + (c.recorded ? 1 : 0));
    }
    // Two styles of different names: the panel shows the first name.
    Click(Styles().Row(3), Qt::ControlModifier);
    const std::vector<Element*> panel = window->CurrentPropertyElements();
    ASSERT_EQ(panel.size(), 2u);
    // Row 2 was left selected by the last case and row 3 was added, so the panel begins with the
    // style that comes first in the list.
    EXPECT_EQ(panel.front(), Styles().ElementAt(2));
}

// Drops the same kind of file on the list and on a row. On the list a preset adds a style; on a
// row it changes the style already there. In both places a damaged file must leave everything as
// it was.
TEST_F(ObjectBrowserListsTest, SewingStyleFilesDroppedAddNewStylesOrReplaceARowsStyle)
{
    DefaultStyle();
    QTest::mouseClick(Styles().AddButton(), Qt::LeftButton);
    const int count = Styles().GetEntryCount();
    // Two presets of styles the list lacks and one of a style it has.
    auto preset = [&](const char* name, int spacing) {
        SewingStyleProperty style;
        style.Init(QString::fromLatin1(name));
        (void)spacing;
        const QString path = QDir(folder).filePath(QString::fromLatin1(name) + ".sew");
        EXPECT_TRUE(style.SavePresetFile(path));
        return path;
    };
    // Saved from the list's own style 1, so this file describes a style the list already has.
    const QString same = QDir(folder).filePath("same.sew");
    ASSERT_TRUE(Styles().ElementAt(1)->SavePresetFile(same));
    // The known style stands between the two new ones. Three files therefore add two entries, in
    // file order at `count` and `count + 1`, which shows that a skipped file does not stop those
    // after it.
    const QStringList files = {preset("Flat", 1), same, preset("French", 2)};
    size_t steps = Steps();
    Drop(&Styles(), *Files(files));
    ASSERT_EQ(Styles().GetEntryCount(), count + 2);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(StyleNames()[size_t(count)], "Flat");
    EXPECT_EQ(StyleNames()[size_t(count + 1)], "French");
    EXPECT_TRUE(Styles().IsEntrySelected(count) && Styles().IsEntrySelected(count + 1));
    window->OnEditUndo();
    EXPECT_EQ(Styles().RowCount(), count);

    // A file whose kind the program does not open first: nothing at all.
    QFile text(QDir(folder).filePath("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("x");
    text.close();
    steps = Steps();
    Drop(&Styles(), *Files({text.fileName(), files.front()}));
    EXPECT_EQ(Steps(), steps);

    // A preset on a row replaces that style, name included, in one step.
    SewingStyleProperty* target = Styles().ElementAt(1);
    Drop(Styles().Row(1), *Files({files.front()}));
    EXPECT_EQ(target->name, "Flat");
    EXPECT_EQ(Styles().Row(1)->NameLabel()->text(), "Flat");
    // `steps` still dates from before the refused drop, which added nothing, so the one step
    // counted here is the replacement's.
    EXPECT_EQ(Steps(), steps + 1);

    // A damaged preset says so and changes nothing.
    QFile damaged(QDir(folder).filePath("bad.sew"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("damaged");
    damaged.close();
    VstTest::ScriptedMessages boxes;
    steps = Steps();
    Drop(&Styles(), *Files({damaged.fileName()}));
    Drop(Styles().Row(1), *Files({damaged.fileName()}));
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(target->name, "Flat");
    EXPECT_FALSE(boxes.Shown().empty());

    // A row dragged out carries its entry's place for the 2D view.
    const QPoint at = Styles().Row(1)->rect().center();
    QTest::mousePress(Styles().Row(1), Qt::LeftButton, {}, at);
    // Three pixels downwards, where the fabric test moves sideways: the threshold holds on either
    // axis.
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(0, 3)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Styles().Row(1), &move);
    ASSERT_EQ(dragged.count(DropPayload::SewingStyleMimeType()), 1u);
    QMimeData data;
    data.setData(DropPayload::SewingStyleMimeType(), dragged[DropPayload::SewingStyleMimeType()]);
    EXPECT_EQ(DropPayload::Read(data).sewingStyle, 1);
}

// Shows that the mode is checked before any work: both buttons are off, and files and clicks leave
// selection, rows and steps alone. Message boxes are watched because reading the damaged file
// would show one.
TEST_F(ObjectBrowserListsTest, InThePlacementModeTheFabricListAddsAndTakesNothing)
{
    Fabric* plain = NewFabric("Plain");
    Fabric* other = NewFabric("Other");
    ShowTab("tabFabric");
    plain->Select();
    // The mode is global to the program, so the old value is kept here and put back below, where
    // it also serves to show that the list recovers.
    const int mode = gLibrary.workMode;
    gLibrary.workMode = 3;
    Fabrics().Refresh();
    EXPECT_FALSE(Fabrics().AddButton()->isEnabled());
    EXPECT_FALSE(Fabrics().CopyButton()->isEnabled());
    // A damaged file would say so: in this mode it is not even read.
    QFile damaged(QDir(folder).filePath("bad.fab"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("x");
    damaged.close();
    VstTest::ScriptedMessages boxes;
    const size_t steps = Steps();
    const int rows = Fabrics().RowCount();
    Drop(&Fabrics(), *Files({damaged.fileName()}));
    // The list and its rows take drops separately, so each is tried.
    Drop(Fabrics().Row(0), *Files({damaged.fileName()}));
    // A click on an unused fabric changes no selection.
    Click(Fabrics().Row(Fabrics().IndexOfFabric(other)));
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(Fabrics().RowCount(), rows);
    EXPECT_TRUE(plain->IsSelected());
    EXPECT_FALSE(other->IsSelected());
    gLibrary.workMode = mode;
    // The list does not learn of the changed mode by itself in this test; the update makes it
    // judge its buttons again.
    Fabrics().UpdateItems();
    EXPECT_TRUE(Fabrics().AddButton()->isEnabled());
}

// Here the style list parts from the fabric list. Without an anchor the Shift click drops the
// earlier selection, takes the clicked row alone and leaves the anchor at -1, where the fabric
// list keeps the earlier selection and makes the clicked row its anchor.
TEST_F(ObjectBrowserListsTest, AFirstShiftClickOnTheStyleListHasNoRangeToRunFrom)
{
    DefaultStyle();
    for (const char* name : {"one", "two", "three"}) AddStyle(name, false);
    // Index 2 because the default style holds index 0.
    SewingStyleProperty* two = gLibrary.sewingStyleList[2];
    two->Select(); // elsewhere: the list has no anchor yet
    Styles().ReloadEntries();
    ASSERT_EQ(Styles().Anchor(), -1);
    const size_t steps = Steps();
    Click(Styles().Row(3), Qt::ShiftModifier);
    EXPECT_FALSE(two->IsSelected());
    EXPECT_TRUE(Styles().IsEntrySelected(3));
    EXPECT_EQ(Styles().Anchor(), -1);
    EXPECT_EQ(Steps(), steps + 1);
}

// The check box shows which style is current and is separate from selection: the first style is
// current while the second is selected. Clicking a box moves the current style, and a click on the
// checked one cannot leave the list without any.
TEST_F(ObjectBrowserListsTest, ButtonListsCheckOnlyTheCurrentStyle)
{
    ButtonHeadStyle first;
    ButtonHeadStyle second;
    first.name = "first";
    second.name = "second";
    // The library receives pointers to styles that live on this test's stack, so they have to be
    // out of its list before the test returns.
    gLibrary.buttonHeadStyleList.push_back(&first);
    gLibrary.buttonHeadStyleList.push_back(&second);
    gLibrary.currentButtonHeadStyle = &second;
    ButtonStyleListWidget& heads = *window->buttonHeadList;
    heads.RefreshItems();
    ASSERT_EQ(heads.RowCount(), 2);
    EXPECT_EQ(heads.Row(0)->NameLabel()->text(), "first");
    EXPECT_FALSE(heads.Row(0)->CheckBox()->isChecked());
    EXPECT_TRUE(heads.Row(1)->CheckBox()->isChecked());
    ShowTab("tabButtonHeadStyle");
    QTest::mouseClick(heads.Row(0)->CheckBox(), Qt::LeftButton);
    EXPECT_EQ(gLibrary.currentButtonHeadStyle, &first);
    EXPECT_TRUE(heads.Row(0)->CheckBox()->isChecked());
    EXPECT_FALSE(heads.Row(1)->CheckBox()->isChecked());
    // The checked row clicked again stays checked.
    QTest::mouseClick(heads.Row(0)->CheckBox(), Qt::LeftButton);
    EXPECT_TRUE(heads.Row(0)->CheckBox()->isChecked());
    // Selected styles reach the browser's selection; COPY changes nothing.
    second.Select();
    // The second style is collected although its box is clear, because this goes by selection and
    // not by the check box.
    EXPECT_EQ(heads.CollectSelectedStyles(), std::vector<ButtonStyleBase*>{&second});
    const size_t steps = Steps();
    QTest::mouseClick(heads.CopyButton(), Qt::LeftButton);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(heads.RowCount(), 2);
    second.Deselect();
    // The library lets go of both styles before they are destroyed: the current pointer first,
    // then the list's entries.
    gLibrary.currentButtonHeadStyle = nullptr;
    gLibrary.buttonHeadStyleList.elements.clear();
}

// ADD reads the program's preset of the list's kind into the store: one
// step, the new style alone selected and current, its row showing its name
// and thumbnail; a preset that cannot be read adds nothing and says why,
// a missing one adds nothing and says nothing.
TEST_F(ObjectBrowserListsTest, ButtonListsAddTheProgramsPresetAsOneStep)
{
    const QString program = folder + "/program";
    VstTest::ProgramFolder programFolder(program);
    // Runs the same course for head and hole styles; the list, the store, the current style, the
    // preset's path and its kind are all picked by this flag.
    for (const bool head : {true, false}) {
        SCOPED_TRACE(head ? "head" : "hole");
        ButtonStyleListWidget& list = head ? *window->buttonHeadList : *window->buttonHoleList;
        // The two stores have different types, so one branch is cast to their common base for the
        // expression to have a single type. The result is a reference and follows the store as
        // styles come and go.
        ButtonStyleBaseLibrary& shown = head ? static_cast<ButtonStyleBaseLibrary&>(gLibrary.buttonHeadStyleList)
                                             : gLibrary.buttonHoleStyleList;
        // Asked again on each call, because ADD changes the current style after this point.
        auto current = [head]() -> ButtonStyleBase* {
            return head ? static_cast<ButtonStyleBase*>(gLibrary.currentButtonHeadStyle)
                        : gLibrary.currentButtonHoleStyle;
        };
        const QString preset =
            program + (head ? "/Model/Cloth/Trim/ButtonHead/BasicButtonHeadStyle.btn"
                            : "/Model/Cloth/Trim/ButtonHole/testButtonHole.bth");
        // Only the folder is made here. The file stays absent, which is the state the
        // missing-preset check needs.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(preset).path()));
        ShowTab(head ? "tabButtonHeadStyle" : "tabButtonHoleStyle");
        Fabric* picked = NewFabric("Picked");
        // A selected fabric gives ADD something to clear and undo something to restore, and shows
        // that a failed ADD leaves the selection alone.
        picked->Select();

        // Missing: nothing added, nothing shown, no step.
        VstTest::ScriptedMessages boxes;
        // Taken once for the whole round: the missing, truncated and newer presets must all leave
        // this count standing, and the good one then makes it one higher.
        size_t steps = Steps();
        QTest::mouseClick(list.AddButton(), Qt::LeftButton);
        EXPECT_TRUE(boxes.Shown().empty());
        EXPECT_EQ(Steps(), steps);
        EXPECT_EQ(list.RowCount(), 0);

        // Damaged and newer presets: one message each, nothing added.
        VstTest::ButtonDescription newer;
        newer.version = 2;
        std::map<std::string, std::string> newerFiles = VstTest::DefaultButtonFiles(!head);
        // Only the description is replaced by one with the raised version; the other files stay
        // valid, so the version is the one reason for refusal.
        newerFiles[head ? "BasicButtonHeadStyle.bnd" : "testButtonHole.bnd"] =
            VstTest::DescriptionBytes(newer, !head);
        const struct Bad {
            const char* name;
            std::function<bool()> write;
            QString message;
        } bad[] = {
            {"truncated",
             [&] {
                 QFile out(preset);
                 // A file that ends right after its first few marks: it can be opened, but the
                 // contents that should follow are absent.
                 return out.open(QIODevice::WriteOnly) && out.write(head ? " BTN        TAV " : " BTH        TAV ") > 0;
             },
             "Failed to load - corrupted File."},
            {"newer",
             [&] {
                 return VstTest::WriteButtonPreset(preset, folder + "/work", newerFiles,
                                                   head ? FileKindBtn : FileKindBth);
             },
             "Failed to load because this file was created in a higher version."},
        };
        for (const Bad& b : bad) {
            SCOPED_TRACE(b.name);
            // Both bad presets and the good one share this path, so the previous file is cleared
            // first. Before the first of them nothing is there, and remove then merely returns
            // false.
            QFile::remove(preset);
            ASSERT_TRUE(b.write());
            // Messages pile up over the cases, so each is measured against the number shown before
            // its own click.
            const size_t shownBefore = boxes.Shown().size();
            QTest::mouseClick(list.AddButton(), Qt::LeftButton);
            ASSERT_EQ(boxes.Shown().size(), shownBefore + 1);
            EXPECT_EQ(boxes.Shown().back().text, b.message);
            EXPECT_EQ(Steps(), steps);
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(list.RowCount(), 0);
            EXPECT_TRUE(picked->IsSelected());
        }

        QFile::remove(preset);
        ASSERT_TRUE(VstTest::WriteButtonPreset(preset, folder + "/work", VstTest::DefaultButtonFiles(!head),
                                               head ? FileKindBtn : FileKindBth));
        const size_t shownBefore = boxes.Shown().size();
        QTest::mouseClick(list.AddButton(), Qt::LeftButton);
        EXPECT_EQ(boxes.Shown().size(), shownBefore);
        EXPECT_EQ(Steps(), steps + 1);
        // Stops the test on any other count, since the next line reads the first entry.
        ASSERT_EQ(shown.size(), 1u);
        ButtonStyleBase* added = shown[0];
        EXPECT_TRUE(added->IsRead());
        EXPECT_EQ(current(), added);
        EXPECT_TRUE(added->IsSelected());
        EXPECT_FALSE(picked->IsSelected());
        ASSERT_EQ(list.RowCount(), 1);
        EXPECT_EQ(list.Row(0)->NameLabel()->text(), head ? "Basic Button" : "Basic Button Hole");
        const QLabel* picture = list.Row(0)->findChild<QLabel*>("textureImage");
        ASSERT_TRUE(picture);
        // The label's pixmap is a null pointer when no picture is set. An invalid size is compared
        // in that case, so a missing thumbnail fails the check and does not crash it.
        EXPECT_EQ(picture->pixmap() ? picture->pixmap()->size() : QSize(), QSize(37, 37));

        window->OnEditUndo();
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(list.RowCount(), 0);
        // One undo brings back the earlier selection together with removing the style, so both
        // belong to the same step.
        EXPECT_TRUE(picked->IsSelected());
        window->OnEditRedo();
        EXPECT_EQ(list.RowCount(), 1);
        // Clears both selections after the redo, so the round for the other kind begins with its
        // own fabric as the only one selected.
        picked->Deselect();
        added->Deselect();
    }
}

} // namespace
