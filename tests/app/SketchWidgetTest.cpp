// The sketch panel on the real main window, offscreen: its buttons and the
// store's layers, the thumbnail list's clicks and context menu, the mode
// switches that close or reactivate a layer, and the main frame's sketch
// operations, checked in the store and in a grab of the list.
#include "WidgetPictureColours.h"
#include "app/browsers/SketchWidget.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "app/widgets/STDialog.h"
#include "app/widgets/STDockWidget.h"
#include "core/DialogMessageBox.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "editor/SketchEditor.h"
#include "scene/Camera.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;

namespace {

// Stands in for the converter during these tests: it reports none available and refuses every
// start.
class SketchNoConverter : public ConverterRunner {
public:
    bool IsAvailable() const override { return false; }
    bool Start(const QString&, const QString&) override { return false; }
};

// A picture of one colour, so a single pixel such as (50, 50) tells which picture a layer holds.
QImage Filled(QColor colour)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The window shown over a fresh document, its sketch list dock shown, in
// simulation mode; the menu presenter answers what the test chose.
class SketchPanelTest : public VstTest::Document {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the document is there for as
        // long as the window is.
        VstTest::Document::SetUp();
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        previousConverter = InstallConverter(std::make_unique<SketchNoConverter>());
        // Message boxes return at once and dialogs count as rejected, so no modal loop can hold up
        // a test that has nobody to answer it.
        previousBoxes = DialogMessageBox::SetPresenter([](DialogMessageBox&) {});
        previousDialogs = STDialog::SetPresenter([](STDialog&) { return int(QDialog::Rejected); });
        // Takes the place of showing the context menu. It counts the call and returns the action
        // whose text equals menuChoice, or null when none matches, which stands for a menu closed
        // without a choice. It captures the fixture, so it must be uninstalled before the fixture
        // goes.
        previousMenus = SketchListWidget::SetMenuPresenter([this](QMenu& menu, const QPoint&) {
            ++menus;
            for (QAction* action : menu.actions())
                if (action->text() == menuChoice) return action;
            return static_cast<QAction*>(nullptr);
        });
        keptWorkMode = gLibrary.workMode;
        // Set before the window is built, so that tests start outside sketch mode and a switch to
        // 2 has to come from the action under test.
        gLibrary.workMode = 1;
        window = std::make_unique<Vestoria>(nullptr, nullptr, nullptr, QString());
        window->resize(900, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Floating and tall, so that three thumbnails and room below them show.
        window->sketchListDock->setFloating(true);
        window->sketchListDock->show();
        window->sketchListDock->resize(260, 620);
        // The list becomes visible only once the dock has been laid out; item positions used for
        // clicks depend on that.
        ASSERT_TRUE(QTest::qWaitFor([this] { return List()->isVisible(); }));
    }
    void TearDown() override
    {
        // The layers hold the window's 3D camera.
        gLibrary.ClearSketchEditors();
        // The window goes while the test's presenters and converter are still installed, so
        // anything it asks during destruction is still answered without waiting.
        window.reset();
        gLibrary.workMode = keptWorkMode;
        SketchListWidget::SetMenuPresenter(previousMenus);
        STDialog::SetPresenter(previousDialogs);
        DialogMessageBox::SetPresenter(previousBoxes);
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
        VstTest::Document::TearDown();
    }

    SketchWidget& Panel() { return *window->sketchWidget; }
    SketchListWidget* List() { return window->sketchWidget->List(); }
    // Finds the button by its object name and clicks it with the mouse, so its real connection is
    // tested. A failed assertion leaves only this helper; the calling test goes on.
    void Click(const char* button)
    {
        auto* b = Panel().findChild<QPushButton*>(QLatin1String(button));
        ASSERT_TRUE(b) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // n layers added by the panel's own button, in sketch mode.
    void AddLayers(int n)
    {
        for (int i = 0; i < n; ++i) Click("pushButtonNewSketch");
        ASSERT_EQ(gLibrary.sketchEditors.Count(), n);
    }
    SketchEditor* Layer(int i) { return gLibrary.sketchEditors[size_t(i)]; }
    // Null when no layer is current, which the tests use as the sign of a closed sketch.
    static SketchEditor* Current() { return dynamic_cast<SketchEditor*>(gLibrary.currentSketchEditor); }
    // The ids of the selected items, in list order.
    std::vector<int> SelectedIds()
    {
        std::vector<int> ids;
        for (int row = 0; row < List()->count(); ++row)
            if (List()->item(row)->isSelected())
                ids.push_back(static_cast<ListWidgetSketchItem*>(List()->item(row))->id);
        return ids;
    }
    // The list shows the store's layers in order, the current one selected.
    void ExpectListFollowsStore()
    {
        ASSERT_EQ(List()->count(), gLibrary.sketchEditors.Count());
        for (int row = 0; row < List()->count(); ++row)
            EXPECT_EQ(static_cast<ListWidgetSketchItem*>(List()->item(row))->id, Layer(row)->GetId());
        if (Current())
            EXPECT_EQ(SelectedIds(), std::vector<int>{Current()->GetId()});
        else
            EXPECT_TRUE(SelectedIds().empty());
    }
    QPoint ItemCentre(int row) { return List()->visualItemRect(List()->item(row)).center(); }
    // Item views take mouse input on their viewport, and the item rectangles are in its
    // coordinates too, so positions from ItemCentre fit without conversion.
    void Press(Qt::MouseButton button, QPoint at)
    {
        QTest::mousePress(List()->viewport(), button, Qt::NoModifier, at);
        QTest::mouseRelease(List()->viewport(), button, Qt::NoModifier, at);
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    DialogMessageBox::Presenter previousBoxes;
    STDialog::Presenter previousDialogs;
    SketchListWidget::MenuPresenter previousMenus;
    int keptWorkMode = 1;
    // Counts how often a context menu was asked for, so a test can also prove that none was.
    int menus = 0;
    QString menuChoice;
    std::unique_ptr<Vestoria> window;
};

TEST_F(SketchPanelTest, PanelFormAndListSettings)
{
    EXPECT_EQ(Panel().objectName(), QStringLiteral("SketchWidget"));
    // The two arrays belong together by index: the button with names[i] must carry texts[i].
    const char* names[] = {"pushButtonNewSketch", "pushButtonDeleteSketch", "pushButtonClearSketch",
                           "pushButtonComplete", "pushButtonPrint"};
    const char* texts[] = {"Add", "Delete", "Delete All", "Complete", "Print"};
    for (int i = 0; i < 5; ++i) {
        auto* b = Panel().findChild<QPushButton*>(QLatin1String(names[i]));
        ASSERT_TRUE(b) << names[i];
        EXPECT_EQ(b->text(), QLatin1String(texts[i]));
    }
    EXPECT_EQ(List()->objectName(), QStringLiteral("SketchListWidget"));
    EXPECT_EQ(List()->viewMode(), QListView::IconMode);
    EXPECT_EQ(List()->flow(), QListView::TopToBottom);
    // Together with the top-to-bottom flow this keeps the thumbnails in a single column, which the
    // click and grab tests count on.
    EXPECT_FALSE(List()->isWrapping());
    EXPECT_EQ(List()->iconSize(), QSize(150, 100));
    EXPECT_EQ(List()->count(), 0);
}

TEST_F(SketchPanelTest, AddSwitchesToSketchModeAndSelectsTheNewLayer)
{
    // Makes sure the mode 2 expected after the click is the button's doing.
    ASSERT_EQ(gLibrary.workMode, 1);
    Click("pushButtonNewSketch");
    EXPECT_EQ(gLibrary.workMode, 2);
    ASSERT_EQ(gLibrary.sketchEditors.Count(), 1);
    EXPECT_EQ(Current(), Layer(0));
    const QImage blank(QStringLiteral(":Vestoria/Resources/Spec/blank_sketch.png"));
    // Two null images compare equal, so a missing resource would let the next comparison pass
    // without testing anything.
    ASSERT_FALSE(blank.isNull());
    // Both sides are brought to the same format, so that only the visible pixels decide and not
    // how each image is stored.
    EXPECT_EQ(Layer(0)->thumbnail.convertToFormat(QImage::Format_RGB32),
              blank.convertToFormat(QImage::Format_RGB32));
    ExpectListFollowsStore();

    Click("pushButtonNewSketch");
    ASSERT_EQ(gLibrary.sketchEditors.Count(), 2);
    EXPECT_EQ(Current(), Layer(1));
    EXPECT_EQ(Layer(1)->camera3D, window->view3D->Scene()->camera);
    ExpectListFollowsStore();
}

// Deleting the current layer: the following one becomes current, else the
// new last one, else none.
TEST_F(SketchPanelTest, DeleteMakesTheNextLayerCurrent)
{
    struct Row {
        // current is the index of the layer to delete; expectedCurrent is an index in the list as
        // it stands after the deletion.
        int layers, current, expectedCurrent; // -1: none
    };
    for (const Row& row : {Row{3, 1, 1}, Row{3, 2, 1}, Row{1, 0, -1}}) {
        SCOPED_TRACE(testing::Message() << row.layers << " layers, deleting " << row.current);
        gLibrary.ClearSketchEditors();
        AddLayers(row.layers);
        SketchEditor* deleted = Layer(row.current);
        // Turns the index after the deletion into one before it, by adding 1 from the deleted
        // place on. For {3, 1, 1} that is old layer 2, the following one; for {3, 2, 1} it stays
        // old layer 1, the new last one. The pointer must be fetched now, while the old order
        // still holds.
        SketchEditor* following =
            row.expectedCurrent < 0 ? nullptr
                                    : Layer(row.expectedCurrent + (row.expectedCurrent >= row.current));
        // Sets the current layer in the store directly, so the panel has to be refreshed for its
        // selection to agree before the click.
        gLibrary.SetCurrentSketchEditor(deleted);
        Panel().RefreshSketchList();
        Click("pushButtonDeleteSketch");
        EXPECT_EQ(gLibrary.sketchEditors.Count(), row.layers - 1);
        // From here on the pointer serves only as an address to look for; it must not be followed.
        EXPECT_FALSE(gLibrary.sketchEditors.Contains(deleted));
        EXPECT_EQ(Current(), following);
        ExpectListFollowsStore();
    }
    // Without a current layer nothing goes.
    AddLayers(1);
    Panel().UnselectAll();
    Click("pushButtonDeleteSketch");
    EXPECT_EQ(gLibrary.sketchEditors.Count(), 1);
}

TEST_F(SketchPanelTest, DeleteAllEmptiesTheList)
{
    AddLayers(3);
    Click("pushButtonClearSketch");
    EXPECT_EQ(gLibrary.sketchEditors.Count(), 0);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(List()->count(), 0);
}

TEST_F(SketchPanelTest, CompleteOnlyInSketchModeLeavesNoLayerCurrent)
{
    AddLayers(2);
    // Adding the layers switched to sketch mode. The mode is changed here in the library alone,
    // because the window's own mode switch would close the layer by itself and hide what the
    // button does.
    gLibrary.workMode = 1;
    Click("pushButtonComplete");
    EXPECT_EQ(Current(), Layer(1));
    EXPECT_EQ(SelectedIds().size(), 1u);

    gLibrary.workMode = 2;
    Click("pushButtonComplete");
    EXPECT_EQ(Current(), nullptr);
    // Complete closes the layer in both places, the store's current pointer and the layer's own
    // flag, but keeps the layer itself: the count stays at 2.
    EXPECT_FALSE(Layer(1)->selected);
    EXPECT_EQ(gLibrary.sketchEditors.Count(), 2);
    ExpectListFollowsStore();
}

TEST_F(SketchPanelTest, ClickingAThumbnailMakesItsLayerCurrent)
{
    AddLayers(3);
    // Leaves sketch mode with no layer current, so the first click has to bring back the mode as
    // well as choose the layer.
    window->OnChangeToSimulationMode(false);
    ASSERT_EQ(Current(), nullptr);
    Press(Qt::LeftButton, ItemCentre(0));
    EXPECT_EQ(gLibrary.workMode, 2);
    EXPECT_EQ(Current(), Layer(0));
    EXPECT_EQ(SelectedIds(), std::vector<int>{Layer(0)->GetId()});

    // The second click comes when sketch mode is already on and another layer is current; the old
    // selection must give way to the new.
    Press(Qt::LeftButton, ItemCentre(2));
    EXPECT_EQ(Current(), Layer(2));
    EXPECT_EQ(SelectedIds(), std::vector<int>{Layer(2)->GetId()});

    // Below the last item: nothing changes, and no menu.
    const QPoint empty(ItemCentre(2).x(), List()->viewport()->height() - 3);
    ASSERT_EQ(List()->itemAt(empty), nullptr);
    Press(Qt::LeftButton, empty);
    Press(Qt::RightButton, empty);
    EXPECT_EQ(Current(), Layer(2));
    EXPECT_EQ(menus, 0);
}

TEST_F(SketchPanelTest, RightClickDeletesTheClickedLayer)
{
    AddLayers(3);
    SketchEditor* clicked = Layer(0);
    menuChoice.clear(); // the menu closed without a choice
    Press(Qt::RightButton, ItemCentre(0));
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(gLibrary.sketchEditors.Count(), 3);
    // Layer 2 was current after adding. The right click alone moves that to the clicked layer,
    // even though the menu brought no choice.
    EXPECT_EQ(Current(), clicked);

    // Must equal the text of the menu's action, since the presenter matches by text.
    menuChoice = QStringLiteral("Delete");
    Press(Qt::RightButton, ItemCentre(0));
    EXPECT_EQ(menus, 2);
    EXPECT_FALSE(gLibrary.sketchEditors.Contains(clicked));
    EXPECT_EQ(gLibrary.sketchEditors.Count(), 2);
    ExpectListFollowsStore();
}

TEST_F(SketchPanelTest, ClearedSelectionMarksTheCurrentLayerAgain)
{
    AddLayers(2);
    // Clears only the list's selection. The store still has layer 1 as current, so the panel must
    // select its item again; UnselectAll below gives up the current layer too, and then nothing is
    // selected again.
    List()->clearSelection();
    EXPECT_EQ(SelectedIds(), std::vector<int>{Layer(1)->GetId()});
    Panel().UnselectAll();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_TRUE(SelectedIds().empty());
}

// Leaving sketch mode completes the current layer; entering it again makes
// the still-current layer current through its item, with its camera.
TEST_F(SketchPanelTest, ModeSwitchesCloseAndReactivateTheLayer)
{
    // The modes other than sketch mode, which is 2. Each value must have its case in the switch
    // below, and the assertion after it confirms that the mode was reached.
    for (int mode : {0, 1, 3}) {
        SCOPED_TRACE(mode);
        // Each round starts from an empty store, as AddLayers requires.
        gLibrary.ClearSketchEditors();
        window->OnChangeToSketchMode(false);
        AddLayers(1);
        ASSERT_EQ(Current(), Layer(0));
        switch (mode) {
        case 0: window->OnChangeToAnimationMode(false); break;
        case 1: window->OnChangeToSimulationMode(false); break;
        case 3: window->OnChangeToPlacementOnFabricMode(false); break;
        }
        ASSERT_EQ(gLibrary.workMode, mode);
        EXPECT_EQ(Current(), nullptr);
        EXPECT_TRUE(SelectedIds().empty());
    }

    window->OnChangeToSketchMode(false);
    gLibrary.ClearSketchEditors();
    AddLayers(1);
    window->OnChangeToSimulationMode(false);
    // Leaving sketch mode left no layer current, so one is made current from outside while the
    // mode is still simulation. That gives the next switch a layer to reactivate.
    gLibrary.SetCurrentSketchEditor(Layer(0));
    Panel().RefreshSketchList();
    Camera* camera = window->view3D->Scene()->camera;
    ASSERT_TRUE(camera);
    // A copy by value of the matrix the layer keeps, so moving the camera below cannot change it.
    const Matrix4 drawnOn = Layer(0)->cameraMatrix;
    camera->SetLocalMatrix(Matrix4::Translation(Vector3(0, 0, 321)));
    // Proves that the camera really stands elsewhere, so the equality at the end can only come
    // from the mode switch restoring it.
    ASSERT_FALSE(camera->localMatrix == drawnOn);
    window->OnChangeToSketchMode(false);
    EXPECT_EQ(Current(), Layer(0));
    EXPECT_TRUE(camera->localMatrix == drawnOn);
}

// The main frame's sketch operations reach the panel; the list shows each
// layer's thumbnail.
TEST_F(SketchPanelTest, MainFrameOperationsAndThumbnailsOnScreen)
{
    AddLayers(2);
    // The calls go through the base class, the interface that the rest of the program uses to
    // reach the panel.
    MainFrameBase& frame = *window;
    frame.SelectSketchItem(Layer(0));
    EXPECT_EQ(SelectedIds(), std::vector<int>{Layer(0)->GetId()});
    frame.UnselectAllSketches();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_TRUE(SelectedIds().empty());

    const QColor red(220, 30, 30), blue(30, 30, 220);
    // Red and blue are put in the list first and then replaced, so the checks at the end can tell
    // an updated item from one that kept its old picture.
    Layer(0)->SetThumbnail(Filled(red));
    Layer(1)->SetThumbnail(Filled(blue));
    Panel().RefreshSketchList();
    // A thumbnail update gives the item the layer's new picture (the 3D
    // window's, or the layer's own where the window gives none).
    Layer(0)->SetThumbnail(Filled(QColor(30, 200, 30)));
    Layer(1)->SetThumbnail(Filled(QColor(230, 220, 20)));
    frame.AddSketchToList(Layer(0));
    frame.UpdateSketchThumbnail(Layer(1));
    EXPECT_EQ(Layer(1)->thumbnail.size(), QSize(100, 100));
    // The viewport paints only as part of the list.
    const QImage shot = List()->grab().toImage();
    // The grab is in the list's coordinates and the item rectangles in the viewport's, so they are
    // shifted by the viewport's place in the list, which a frame can move off zero.
    const QPoint offset = List()->viewport()->mapTo(List(), QPoint(0, 0));
    const QRect first = List()->visualItemRect(List()->item(0)).translated(offset);
    const QRect second = List()->visualItemRect(List()->item(1)).translated(offset);
    EXPECT_LT(first.bottom(), second.top());
    // The expected colour is read from the layer and not written out, because the update may have
    // replaced the picture set above with the 3D window's.
    EXPECT_TRUE(VstTest::Holds(shot, first, Layer(0)->thumbnail.pixelColor(50, 50), 10));
    EXPECT_TRUE(VstTest::Holds(shot, second, Layer(1)->thumbnail.pixelColor(50, 50), 10));
    EXPECT_FALSE(VstTest::Holds(shot, first, red, 10));
    EXPECT_FALSE(VstTest::Holds(shot, second, blue, 10));
}

// Layers the panel did not add (a read file's) reach the list through the
// main frame; any open, even a refused one, leaves no layer current.
TEST_F(SketchPanelTest, TheListTakesLayersAddedBehindItAndAnOpenLeavesNoneCurrent)
{
    AddLayers(1);
    // Goes straight to the store, which makes the new layer current but tells the panel nothing:
    // the store has two layers while the list still shows one, until the refresh below.
    gLibrary.AddSketchEditor(new SketchEditor(
        Filled(QColor(220, 30, 30)), window->view3D->Scene()->camera, gLibrary.sketchToolMode));
    ASSERT_EQ(Current(), Layer(1));
    EXPECT_EQ(List()->count(), 1);
    static_cast<MainFrameBase&>(*window).RefreshSketchPanel();
    ExpectListFollowsStore();
    EXPECT_EQ(SelectedIds(), std::vector<int>{Layer(1)->GetId()});

    const QString notes = VstTest::MakeScratchFolder() + "/notes.txt";
    {
        // The block ends the file's life, which flushes and closes it, so the text is on disk
        // before the window opens it.
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no garment");
    }
    // The call returns true for this text too. It closes the current layer, but the two layers
    // remain in the store and in the list.
    EXPECT_TRUE(window->OpenFilePath(notes));
    EXPECT_EQ(Current(), nullptr);
    ExpectListFollowsStore();
    EXPECT_EQ(gLibrary.sketchEditors.Count(), 2);
}

} // namespace
