// The object browser's trees in the real main window, offscreen: a click on
// an item selects its element with one undo step, the scene tree's natural
// order, the board and point pages' buttons with their undo steps, and the
// "Show" column's toggle of the selected seam pairs.
#include "app/browsers/ObjectBrowserDockWidget.h"
#include "app/browsers/SelectTreeCtrl.h"
#include "app/mainwindow/Vestoria.h"
#include "WidgetPictureColours.h"
#include "avatar/Arrangement.h"
#include "avatar/MeasureKinds.h"
#include "avatar/Pan.h"
#include "core/VersionInfo.h"
#include "scene/Transformer.h"
#include "support/DocumentFixture.h"
#include "support/RecordingFrame.h"
#include "support/TestSeams.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Sartorine;

namespace {

class TreeWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    // The window hands out its own recorders, so code that asks it for a view reaches objects the
    // test can read; the board test counts the 3D view's requests this way.
    View3DBase* GetView3D() override { return &view3D; }
    View2DBase* GetView2D() override { return &view2D; }
    // Only notes the position, so a test can count how often the menu was asked for without one
    // opening.
    void PopupMenu2DSeam(int x, int y) override { seamMenus.emplace_back(x, y); }
    VstTest::RecordingView3D view3D;
    VstTest::RecordingView2D view2D;
    std::vector<std::pair<int, int>> seamMenus;
};

// The window is built after the document's own set-up and destroyed before its tear-down, as the
// two hold raw pointers to each other in between.
class ObjectBrowserTreeTest : public VstTest::Document {
protected:
    void SetUp() override
    {
        VstTest::Document::SetUp();
        FillStartupVersionInfo(VersionInfo::Instance());
        // QSettings has no getter for its path, so the value to restore is taken from the generic
        // config folder, the default place of native user settings on Unix.
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // Must come before the window is made: a path set here does not affect QSettings objects
        // that already exist.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        window = std::make_unique<TreeWindow>(nullptr, nullptr, nullptr, QString());
        // The recorder is given its editor by hand. The editor and the library in turn get raw
        // pointers to the window, which does not own them.
        window->view2D.editor = &editor;
        editor.mainFrame = window.get();
        gLibrary.mainFrame = window.get();
        window->resize(900, 700);
        window->show();
        // Row rectangles and clicks need a window that has been laid out and shown. If this fails
        // the test body is skipped, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // The nodes belong to the fixture while their parents keep plain pointers to them, so they
        // leave the tree of transformers before they are freed.
        for (auto& node : nodes) node->DetachFromParent();
        VstTest::ReleaseGarment(editor);
        // The editor's list is emptied before the library deletes what nothing refers to; the seam
        // tests put each pair in both lists with a count of 1.
        editor.seamLinePairs.Clear(false);
        gLibrary.seamLinePairs.DeleteUnreferenced();
        gLibrary.DeletePansAndArrangements();
        // Both back pointers are cleared before the window dies, so later clean-up cannot call
        // into it.
        gLibrary.mainFrame = nullptr;
        editor.mainFrame = nullptr;
        window.reset();
        // Freed after the window, whose tree items may still point at these nodes.
        nodes.clear();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
        VstTest::Document::TearDown();
    }

    // Finds the page by its object name, not its label: "tabScene" is the page labelled "Scene".
    // The page must be the current one before its tree can be clicked.
    void ShowTab(const char* name)
    {
        ObjectBrowserDockWidget* browser = window->objectBrowser;
        browser->TabWidget()->setCurrentWidget(browser->Tab(QLatin1String(name)));
    }
    // Walks all items, parents before children, and returns the first that stands for the element,
    // or null. Ask again after a full refresh, as it may replace items and leave old pointers
    // dangling.
    QTreeWidgetItem* ItemOf(SelectTreeCtrl* tree, const Element* element)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (SelectTreeCtrl::ElementOf(*it) == element) return *it;
        return nullptr;
    }
    // A click with the modifiers on the item's column.
    void Click(SelectTreeCtrl* tree, QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers = {},
               int column = 0)
    {
        // A failed assert leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(item);
        // Scrolling comes first because the row's rectangle is in viewport coordinates, which
        // change as the tree scrolls.
        tree->scrollToItem(item);
        const QRect row = tree->visualItemRect(item);
        QHeaderView* header = tree->header();
        const int x = header->sectionViewportPosition(column) + 8;
        // A column pushed past the right edge would get a click outside the viewport. Tests that
        // click the second column narrow the first one to avoid this.
        ASSERT_LT(x, tree->viewport()->width());
        // An item view takes its mouse events on the viewport, not on the widget itself.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, QPoint(x, row.center().y()));
    }
    QPushButton* Button(const char* tab, const char* name)
    {
        // The search stays within one page because names repeat: the board and point pages both
        // have an "addButton".
        return window->objectBrowser->Tab(QLatin1String(tab))->findChild<QPushButton*>(name);
    }
    Transformer* Node(Transformer* parent, const char* name)
    {
        // Each node has its own allocation, so the pointers given out stay valid when the vector
        // grows.
        nodes.push_back(std::make_unique<Transformer>());
        Transformer* node = nodes.back().get();
        node->name = name;
        parent->AddChild(node);
        return node;
    }
    // Enters a new element in both the live and the held list. TearDown clears them, so a test
    // that deletes such an element itself must first take it out of both.
    template <class T> T* Held(ElementVector<T*>& live, ElementVector<T*>& held)
    {
        auto* element = new T;
        live.push_back(element);
        held.push_back(element);
        return element;
    }
    // Undone steps do not count: after one action the value is up by 1, after its undo it is back,
    // and after a redo it is up again.
    size_t Steps() const { return editor.undoStack.size(); }
    std::vector<Element*> Panel() const { return window->CurrentPropertyElements(); }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<TreeWindow> window;
    std::vector<std::unique_ptr<Transformer>> nodes;
};

TEST_F(ObjectBrowserTreeTest, APatternItemSelectsItsOutlineWithOneStepAndTheTreeFollowsUndo)
{
    Fabric* fabric = NewFabric("cotton");
    Pattern* front = VstTest::AddRectanglePattern(editor, fabric, 0, 0);
    front->name = "Front";
    Pattern* back = VstTest::AddRectanglePattern(editor, fabric, 200, 0);
    back->name = "Back";
    // An inner shape of the front pattern, there to show that a click on the pattern's item leaves
    // its inner shapes unselected.
    FabricShape2D* pocket = AddInnerShape(front, fabric);
    pocket->name = "Pocket";
    ShowTab("tabScene");
    window->RefreshSceneTree(nullptr);
    SelectTreeCtrl* tree = window->sceneTree;
    // The root node is the one top-level item; a pattern without a selected
    // child stays closed, its editor is open.
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(SelectTreeCtrl::ElementOf(tree->topLevelItem(0)), &gLibrary.root);
    EXPECT_FALSE(ItemOf(tree, front)->isExpanded());
    EXPECT_TRUE(ItemOf(tree, &editor)->isExpanded());
    ASSERT_TRUE(ItemOf(tree, pocket));
    // A locked shape's name is dim.
    EXPECT_EQ(ItemOf(tree, front)->foreground(0).color(), QColor(140, 140, 142));
    back->Locked = true;
    window->RefreshSceneTree(nullptr);
    EXPECT_EQ(ItemOf(tree, back)->foreground(0).color(), QColor(0, 0, 0));
    // And so drawn: the locked name has black in it, the other none.
    const QImage picture = tree->viewport()->grab().toImage();
    // An item's rectangle spans all columns, so it is cut to the name column to keep the "Show"
    // picture out of the colour check. The height of 10000 is just large enough to cut nothing.
    const int nameWidth = tree->header()->sectionSize(0);
    auto nameArea = [&](Pattern* pattern) {
        return tree->visualItemRect(ItemOf(tree, pattern))
            .intersected(QRect(0, 0, nameWidth, 10000));
    };
    EXPECT_TRUE(VstTest::Holds(picture, nameArea(back), Qt::black, 20));
    EXPECT_FALSE(VstTest::Holds(picture, nameArea(front), Qt::black, 20));
    back->Locked = false;
    window->RefreshSceneTree(nullptr);

    const size_t steps = Steps();
    Click(tree, ItemOf(tree, front));
    EXPECT_TRUE(front->IsSelected());
    EXPECT_FALSE(pocket->IsSelected()); // the outline only
    EXPECT_FALSE(back->IsSelected());
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Panel(), std::vector<Element*>{front});
    // The same selection again records nothing.
    tree->OnUpdateSelectedItem();
    EXPECT_EQ(Steps(), steps + 1);

    Click(tree, ItemOf(tree, back), Qt::ControlModifier);
    EXPECT_TRUE(front->IsSelected());
    EXPECT_TRUE(back->IsSelected());
    EXPECT_EQ(Steps(), steps + 2);
    const std::vector<Element*> both = Panel();
    // Counting leaves the order in the panel open, yet still catches an element listed twice.
    EXPECT_EQ(std::count(both.begin(), both.end(), back), 1);
    EXPECT_EQ(std::count(both.begin(), both.end(), front), 1);

    // Undo puts the model back and the tree mirrors it.
    editor.Undo();
    EXPECT_TRUE(front->IsSelected());
    EXPECT_FALSE(back->IsSelected());
    // Undo is checked on the model first; this call then brings the tree's rows in line with it.
    window->ShowObjectBrowserSelectionProperties(nullptr);
    EXPECT_TRUE(ItemOf(tree, front)->isSelected());
    EXPECT_FALSE(ItemOf(tree, back)->isSelected());

    // A selection made in the 2D view is mirrored back.
    gLibrary.DeselectAll();
    // Selects on the model alone, as another view would, so the tree learns of it only through the
    // next call.
    back->Select();
    window->ShowObjectBrowserSelectionProperties(back);
    EXPECT_FALSE(ItemOf(tree, front)->isSelected());
    EXPECT_TRUE(ItemOf(tree, back)->isSelected());
    EXPECT_EQ(Panel(), std::vector<Element*>{back});
}

// Two rules meet here: children of the root keep the model's order whichever way the column is
// sorted, while deeper levels follow the sort and compare digits as numbers.
TEST_F(ObjectBrowserTreeTest, TheSceneSortsRootChildrenInTheirOrderAndTheRestNaturally)
{
    // Zeta, Alpha10, Alpha2 is already the natural descending order, so for these three the
    // ascending pass is the telling one: a sorted root would give Alpha2, Alpha10, Zeta.
    Transformer* group = Node(&gLibrary.root, "Zeta");
    Node(&gLibrary.root, "Alpha10");
    Node(&gLibrary.root, "Alpha2");
    for (const char* name : {"B", "A10", "A2", "A", "A1", "Pattern10", "Pattern2", "7"})
        Node(group, name);
    ShowTab("tabScene");
    window->RefreshSceneTree(nullptr);
    SelectTreeCtrl* tree = window->sceneTree;
    QTreeWidgetItem* top = tree->topLevelItem(0);
    QTreeWidgetItem* groupItem = ItemOf(tree, group);
    ASSERT_TRUE(groupItem);
    auto texts = [](QTreeWidgetItem* parent) {
        QStringList out;
        for (int i = 0; i < parent->childCount(); ++i) out << parent->child(i)->text(0);
        return out;
    };
    // Read from the model rather than spelled out, so root children this test did not add are
    // covered too.
    QStringList rootOrder;
    for (Transformer* child : gLibrary.root.children) rootOrder << child->name;

    struct Case {
        Qt::SortOrder order;
        QStringList deeper;
    };
    // A comparison by characters would put A10 before A2 and Pattern10 before Pattern2; by number
    // 2 comes before 10. "A" comes before "A1" because it is the shorter of the two.
    const QStringList ascending = {"7", "A", "A1", "A2", "A10", "B", "Pattern2", "Pattern10"};
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    for (const Case& c :
         {Case{Qt::DescendingOrder, descending}, Case{Qt::AscendingOrder, ascending}}) {
        tree->sortByColumn(0, c.order);
        EXPECT_EQ(texts(top), rootOrder) << c.order;
        EXPECT_EQ(texts(groupItem), c.deeper) << c.order;
    }

    // A press on the "Show" header keeps the sort on the names, ascending.
    tree->sortByColumn(0, Qt::DescendingOrder);
    tree->sortByColumn(0, Qt::AscendingOrder);
    QHeaderView* header = tree->header();
    const QPoint show(header->sectionViewportPosition(1) + 5, header->height() / 2);
    // A header normally moves its sort indicator to the section clicked. Here it must stay on
    // section 0, or the scene would be sorted by the "Show" column.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, show);
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(texts(groupItem), ascending);
}

// The keys that move the selection bring its row into view, wherever the
// scroll bar was: after a click auto-scroll is off, and it must not take the
// keys' scrolling with it.
TEST_F(ObjectBrowserTreeTest, TheRowAKeySelectsIsScrolledIntoView)
{
    // Makes Piece00 to Piece79, more rows than a window 700 pixels high can show, so the scroll
    // bar has a range.
    Transformer* group = Node(&gLibrary.root, "Group");
    for (int i = 0; i < 80; ++i) Node(group, qPrintable(QStringLiteral("Piece%1").arg(i, 2, 10, QLatin1Char('0'))));
    ShowTab("tabScene");
    window->RefreshSceneTree(nullptr);
    SelectTreeCtrl* tree = window->sceneTree;
    Click(tree, tree->topLevelItem(0));
    // The state this test is about: without auto-scroll the view does not follow the current item
    // by itself.
    ASSERT_FALSE(tree->hasAutoScroll());
    tree->expandAll();
    QScrollBar* bar = tree->verticalScrollBar();
    // The range is updated when the view lays out its rows, which may be later than expandAll, so
    // it is polled.
    QTRY_VERIFY(bar->maximum() > 0);
    tree->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(tree->hasFocus());

    // By their names: a selection may rebuild the items.
    QTreeWidgetItem* last = tree->topLevelItem(0);
    while (QTreeWidgetItem* below = tree->itemBelow(last)) last = below;
    const QString first = tree->topLevelItem(0)->text(0);
    // The cases need a second row and a row before the last; both pointers are read just below.
    ASSERT_TRUE(tree->itemBelow(tree->topLevelItem(0)) && tree->itemAbove(last));
    const QString second = tree->itemBelow(tree->topLevelItem(0))->text(0);
    const QString lastName = last->text(0);
    const QString beforeLast = tree->itemAbove(last)->text(0);
    struct Case {
        Qt::Key key;
        bool barAtTop; // where the scroll bar is put before the key
        QString selected;
    };
    // Each case starts from the row the one before it left: End selects the last row, so the Up
    // after it must give the row before the last. The bar is first put at the end far from the
    // expected row, so that row starts out of view.
    const Case cases[] = {
        {Qt::Key_Home, false, first}, {Qt::Key_End, true, lastName},  {Qt::Key_Up, true, beforeLast},
        {Qt::Key_Home, false, first}, {Qt::Key_Down, false, second}, {Qt::Key_End, true, lastName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString() + (c.barAtTop ? " from the top" : " from the bottom"));
        bar->setValue(c.barAtTop ? bar->minimum() : bar->maximum());
        QTest::keyClick(tree, c.key);
        QTreeWidgetItem* current = tree->currentItem();
        ASSERT_TRUE(current);
        // Compared by name because the item may be a new object after the selection changed.
        EXPECT_EQ(current->text(0), c.selected);
        EXPECT_TRUE(current->isSelected());
        // Up and down: the tree's two columns may be wider than its panel,
        // which keeps its width whatever page the selection shows.
        const QRect row = tree->visualItemRect(current);
        EXPECT_TRUE(row.top() >= 0 && row.bottom() <= tree->viewport()->rect().bottom())
            << row.y() << " in " << tree->viewport()->height();
    }
}

TEST_F(ObjectBrowserTreeTest, AddingABoardIsOneStepThatUndoTakesBackWithTheSelection)
{
    Pan* first = Held(gLibrary.pans, gLibrary.heldPans);
    Pan* second = Held(gLibrary.pans, gLibrary.heldPans);
    // Both start hidden so that the check after the add can show that it reveals the existing
    // boards as well as the new one.
    first->shown = second->shown = false;
    // Gives undo an earlier selection to bring back.
    first->Select();
    ShowTab("tabArrangementBV");
    window->RefreshObjectBrowser(nullptr);
    SelectTreeCtrl* tree = window->boundingVolumeTree;
    ASSERT_EQ(tree->topLevelItem(0)->text(0), "Board");

    const size_t steps = Steps();
    // click() runs the button's handlers before it returns, so the results can be checked at once.
    Button("tabArrangementBV", "addButton")->click();
    ASSERT_EQ(gLibrary.pans.size(), 3u);
    Pan* added = gLibrary.pans.elements.back();
    EXPECT_TRUE(added->IsSelected());
    EXPECT_FALSE(first->IsSelected());
    for (Pan* pan : gLibrary.pans) EXPECT_TRUE(pan->shown);
    EXPECT_EQ(Steps(), steps + 1);
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 3);
    EXPECT_EQ(SelectTreeCtrl::ElementOf(tree->currentItem()), added);
    EXPECT_TRUE(ItemOf(tree, added)->isSelected());
    EXPECT_EQ(Panel(), std::vector<Element*>{added});

    editor.Undo();
    EXPECT_EQ(gLibrary.pans.size(), 2u);
    EXPECT_TRUE(first->IsSelected());
    // No refresh is called here or after the redo: undo and redo must reach the tree through the
    // editor's main frame.
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
    editor.Redo();
    EXPECT_EQ(gLibrary.pans.size(), 3u);
    // The pointer from before the undo is used again, so a board must stay alive while its step is
    // undone.
    EXPECT_TRUE(added->IsSelected());
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 3);

    // FIT binds the boards again and records nothing.
    const size_t requests = window->view3D.requests.size();
    Button("tabArrangementBV", "fitButton")->click();
    EXPECT_EQ(Steps(), steps + 1);
    // Asks only for more requests than before, as their exact number is not part of the rule.
    EXPECT_GT(window->view3D.requests.size(), requests);
}

TEST_F(ObjectBrowserTreeTest, DeletingSelectedPointsIsOneStepAndNothingSelectedRecordsNothing)
{
    Arrangement* kept = Held(gLibrary.arrangements, gLibrary.heldArrangements);
    Arrangement* a = Held(gLibrary.arrangements, gLibrary.heldArrangements);
    Arrangement* b = Held(gLibrary.arrangements, gLibrary.heldArrangements);
    ShowTab("tabArrangementPoint");
    window->RefreshObjectBrowser(nullptr);
    SelectTreeCtrl* tree = window->arrangementPointTree;
    QPushButton* del = Button("tabArrangementPoint", "delButton");

    // Nothing selected, then only the group item: no step, nothing gone.
    const size_t steps = Steps();
    del->click();
    tree->topLevelItem(0)->setSelected(true);
    del->click();
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(gLibrary.arrangements.size(), 3u);

    a->Select();
    b->Select();
    // The two points were selected on the model; this mirrors them into the tree, and the assert
    // below makes sure of it before the button is pressed.
    window->ShowObjectBrowserSelectionProperties(a);
    ASSERT_EQ(tree->GetSelectedElements().size(), 2u);
    del->click();
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(gLibrary.arrangements.elements, std::vector<Arrangement*>{kept});
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 1);
    editor.Undo();
    // Compared as a list, so the points must return to their old places and not merely be present.
    EXPECT_EQ(gLibrary.arrangements.elements, (std::vector<Arrangement*>{kept, a, b}));
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 3);

    // A sibling freed behind the tree's back is passed over.
    std::vector<Element*> siblings;
    tree->CollectSelectedSiblings(a, siblings);
    EXPECT_EQ(siblings, (std::vector<Element*>{a, b}));
    // The list is kept, a, b at this point, so this removes b. It must leave the held list as
    // well, or TearDown would meet a freed point.
    gLibrary.arrangements.elements.pop_back();
    gLibrary.heldArrangements.elements.erase(std::find(
        gLibrary.heldArrangements.elements.begin(), gLibrary.heldArrangements.elements.end(), b));
    delete b;
    siblings.clear();
    // The tree still has an item for b, whose pointer now dangles. The collector may compare that
    // address with the live points but must not read through it.
    tree->CollectSelectedSiblings(a, siblings);
    EXPECT_EQ(siblings, std::vector<Element*>{a});

    // ADD makes a default point, selected alone (the undone delete gives
    // way to its step).
    Button("tabArrangementPoint", "addButton")->click();
    ASSERT_EQ(gLibrary.arrangements.size(), 3u);
    Arrangement* added = gLibrary.arrangements.elements.back();
    EXPECT_EQ(added->name, "Arrangement Point");
    EXPECT_TRUE(added->IsSelected());
    EXPECT_FALSE(a->IsSelected());
    EXPECT_EQ(Steps(), steps + 1);
    editor.Undo();
    // The undo goes back to the state before the add, with b gone for good and a selected once
    // more.
    EXPECT_EQ(gLibrary.arrangements.elements, (std::vector<Arrangement*>{kept, a}));
    EXPECT_TRUE(a->IsSelected());
}

TEST_F(ObjectBrowserTreeTest, TheShowColumnTogglesEverySelectedSeamPairInOneStep)
{
    std::vector<SeamLinePair*> pairs;
    for (const char* name : {"Side", "Shoulder", "Hem"}) {
        auto* pair = new SeamLinePair;
        pair->name = name;
        pair->referenceCount = 1;
        gLibrary.seamLinePairs.push_back(pair);
        editor.seamLinePairs.push_back(pair);
        pairs.push_back(pair);
    }
    ShowTab("tabScene");
    window->RefreshSceneTree(nullptr);
    SelectTreeCtrl* tree = window->sceneTree;
    // Narrows the name column so that a click in the "Show" column falls inside the viewport,
    // which Click asserts.
    tree->header()->resizeSection(0, 120);
    QTreeWidgetItem* side = ItemOf(tree, pairs[0]);
    QTreeWidgetItem* shoulder = ItemOf(tree, pairs[1]);
    ASSERT_TRUE(side && shoulder);
    EXPECT_EQ(side->parent(), ItemOf(tree, &editor));

    // An inactive pair is dim once its item is renewed.
    EXPECT_EQ(side->foreground(0).color(), QColor(140, 140, 142));
    pairs[0]->SetActivate(false);
    // SetActivate on the pair alone leaves the row as it was. This call renews the row in place,
    // so the pointer to its item stays good.
    tree->RefreshSeamLinePairItems({pairs[0]});
    EXPECT_EQ(side->foreground(0).color(), QColor(0, 0, 0));
    pairs[0]->SetActivate(true);

    // A click on the name changes nothing but the selection.
    Click(tree, side);
    EXPECT_TRUE(pairs[0]->GetShow());
    // Taken after the first click, so that click's own selection step is not counted.
    const size_t steps = Steps();
    // Shift extends the selection to the second pair and hides both.
    Click(tree, shoulder, Qt::ShiftModifier, 1);
    EXPECT_FALSE(pairs[0]->GetShow());
    EXPECT_FALSE(pairs[1]->GetShow());
    EXPECT_TRUE(pairs[2]->GetShow());
    EXPECT_EQ(Steps(), steps + 2); // the selection, then the one hide step
    // Takes back the hide step only, and this one undo must show both pairs again.
    editor.Undo();
    EXPECT_TRUE(pairs[0]->GetShow());
    EXPECT_TRUE(pairs[1]->GetShow());

    // A right click opens the seam-line menu only with a pair selected.
    auto rightClick = [&](QTreeWidgetItem* item) {
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {},
                          tree->visualItemRect(item).center());
    };
    rightClick(side);
    EXPECT_EQ(window->seamMenus.size(), 1u);
    // Selecting the editor's item leaves no pair selected, so the next right click must not add to
    // the one menu noted so far.
    Click(tree, ItemOf(tree, &editor));
    rightClick(ItemOf(tree, &editor));
    EXPECT_EQ(window->seamMenus.size(), 1u);
}

// The pattern window's show, hide, activate and deactivate commands, their
// undo and redo: the pair's row takes its colour and "Show" picture at once.
TEST_F(ObjectBrowserTreeTest, APairsRowFollowsItsShowAndActivateStepsAndTheirUndo)
{
    std::vector<SeamLinePair*> pairs;
    for (const char* name : {"Side", "Hem"}) {
        auto* pair = new SeamLinePair;
        pair->name = name;
        pair->referenceCount = 1;
        gLibrary.seamLinePairs.push_back(pair);
        editor.seamLinePairs.push_back(pair);
        pairs.push_back(pair);
    }
    ShowTab("tabScene");
    window->RefreshSceneTree(nullptr);
    SelectTreeCtrl* tree = window->sceneTree;
    tree->header()->resizeSection(0, 120);
    QTreeWidgetItem* side = ItemOf(tree, pairs[0]);
    QTreeWidgetItem* hem = ItemOf(tree, pairs[1]);
    ASSERT_TRUE(side && hem);
    // The "Show" cell as drawn, and the picture the row holds, each
    // against the untouched row's.
    const auto showCell = [&](QTreeWidgetItem* item) {
        // The row's rectangle covers both columns; its left edge and width are set to those of
        // column 1, so only the "Show" cell is painted into the image.
        QRect cell = tree->visualItemRect(item);
        cell.setLeft(tree->header()->sectionViewportPosition(1));
        cell.setWidth(tree->header()->sectionSize(1));
        return tree->viewport()->grab(cell).toImage();
    };
    const auto picture = [](QTreeWidgetItem* item) { return item->icon(1).pixmap(16, 16).toImage(); };
    // Checks the stored icon and the painted cell, so a row that has the new picture but was not
    // repainted is caught. Hem is never changed and serves as the reference.
    const auto shownLikeHem = [&] {
        return picture(side) == picture(hem) && showCell(side) == showCell(hem);
    };
    const QColor normal(140, 140, 142), dim(0, 0, 0);
    ASSERT_TRUE(shownLikeHem());
    ASSERT_EQ(side->foreground(0).color(), normal);
    pairs[0]->Select();

    editor.ShowSelectedSeamLines(false);
    ASSERT_FALSE(pairs[0]->GetShow());
    EXPECT_FALSE(shownLikeHem());
    editor.Undo();
    EXPECT_TRUE(shownLikeHem());
    editor.Redo();
    EXPECT_FALSE(shownLikeHem());
    // Leaves the pair shown again, so the activate half starts from a row like Hem's.
    editor.Undo();

    editor.SetSelectedSeamLinesActive(false);
    ASSERT_FALSE(pairs[0]->GetActivate());
    // No refresh comes between the command and this check: the command has to update the row
    // itself.
    EXPECT_EQ(side->foreground(0).color(), dim);
    EXPECT_EQ(hem->foreground(0).color(), normal);
    editor.Undo();
    EXPECT_EQ(side->foreground(0).color(), normal);
    editor.Redo();
    EXPECT_EQ(side->foreground(0).color(), dim);
    editor.Undo();
    EXPECT_TRUE(shownLikeHem());
    pairs[0]->Deselect();
}

} // namespace

namespace {

// Lists the labels in tab order, so a comparison pins down both which pages exist and how they are
// arranged.
QStringList TabTexts(const Vestoria& window)
{
    QStringList texts;
    QTabWidget* tabs = window.objectBrowser->TabWidget();
    for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
    return texts;
}

} // namespace

// Builds the window twice, as the switches take effect while it is constructed: once with those in
// force and once with three optional ones on.
TEST_F(ObjectBrowserTreeTest, TheSwitchesDecideWhichPagesTheBrowserHas)
{
    // As shipped: no measure, sewing-style or button pages.
    EXPECT_EQ(TabTexts(*window), (QStringList{"Scene", "Fabric", "A-Point", "A-BV"}));
    EXPECT_EQ(window->objectBrowser->TabWidget()->currentWidget()->objectName(), "tabFabric");
    EXPECT_EQ(window->measureTree, nullptr);
    EXPECT_EQ(window->buttonHeadList, nullptr);
    // Unlike the measure tree and the button head list, this list exists without its page and is
    // merely not visible.
    ASSERT_TRUE(window->sewingStyleList);
    EXPECT_FALSE(window->sewingStyleList->isVisible());
    window->RefreshMeasureTree(nullptr); // answered, nothing to change
    window->RebuildSewingStyleList();

    // With the three optional switches on.
    editor.mainFrame = nullptr;
    window.reset();
    // Install returns the switches it replaces. They are put back as soon as the window is built,
    // so later tests see the old set.
    const std::optional<FeatureSwitches> previous =
        FeatureSwitches::Install(FeatureSwitches::Shipped()
                                     .Set(FeatureSwitches::kMeasures, true)
                                     .Set(FeatureSwitches::kSewingStylePage, true)
                                     .Set(FeatureSwitches::kButtonPages, true));
    window = std::make_unique<TreeWindow>(nullptr, nullptr, nullptr, QString());
    FeatureSwitches::Install(previous);
    window->view2D.editor = &editor;
    editor.mainFrame = window.get();
    EXPECT_EQ(TabTexts(*window), (QStringList{"Scene", "Fabric", "Sewing Style", "Button",
                                              "Button Hole", "A-Point", "A-BV", "Measure"}));
    EXPECT_EQ(window->objectBrowser->TabWidget()->currentWidget()->objectName(), "tabFabric");
    ASSERT_TRUE(window->measureTree);
    // With its page on, the same list is now the first widget in that page's layout.
    EXPECT_EQ(window->objectBrowser->TabLayout("tabSewingStyle")->itemAt(0)->widget(),
              window->sewingStyleList);
    ASSERT_TRUE(window->buttonHeadList && window->buttonHoleList);
    window->RefreshMeasureTree(nullptr);
    EXPECT_EQ(window->measureTree->topLevelItem(0)->text(0), "Measure");

    // The "Show" icons: a measure's kind picture while hidden, the hide
    // picture while shown (in the On state).
    HeightMeasure height;
    TapeMeasure tape;
    SelectTreeCtrl* tree = window->measureTree;
    tree->RefreshMeasures({&height, &tape}, nullptr);
    auto onPicture = [&](Measure& measure) {
        return ItemOf(tree, &measure)->icon(1).pixmap(10, 10, QIcon::Normal, QIcon::On).toImage();
    };
    const QImage hide = QPixmap(":/Vestoria/Resources/Property/obj_icon_hide.png").toImage();
    const QImage heightPicture =
        QPixmap(":/Vestoria/Resources/Property/obj_icon_measure_height.png").toImage();
    // A missing resource gives a null image, and two null images compare equal; these two asserts
    // keep the comparisons below from passing for that reason.
    ASSERT_FALSE(hide.isNull());
    ASSERT_NE(hide, heightPicture);
    // QImage treats images of different pixel formats as unequal, so the icon's picture is
    // converted to the resource's format first.
    EXPECT_EQ(onPicture(height).convertToFormat(hide.format()), hide);
    height.shown = false;
    tree->RefreshMeasureIcons({&height});
    EXPECT_EQ(onPicture(height).convertToFormat(heightPicture.format()), heightPicture);
    // Only the height measure was renewed, so the tape's icon must still be the hide picture.
    EXPECT_EQ(onPicture(tape).convertToFormat(hide.format()), hide);
    tree->RefreshMeasures({}, nullptr);
}
