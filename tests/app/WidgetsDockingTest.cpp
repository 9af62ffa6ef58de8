/*
 * Runs side docks through their life in a real main window: tucked into a docking bar, brought
 * back, moved to the other side, closed and read back from the settings. A click on a dock's title
 * bar reaches the bar it is bound to, which adds an entry; a click on that entry shows the dock
 * again and removes the entry. Two pieces of state lie outside the widgets, the work mode in
 * gLibrary and the saved "Docking" group, and the fixture resets both around each test. A dock
 * must have its docking bar set before its title bar's signals are connected.
 */
#include "app/widgets/STDockWidget.h"
#include "app/widgets/STDockingBar.h"
#include "core/VersionInfo.h"
#include "document/Library.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace VstTest {
namespace {

using Sartorine::gLibrary;
using Sartorine::STDockingBar;
using Sartorine::STDockingButton;
using Sartorine::STDockWidget;

QSettings StatusSettings()
{
    // QSettings can't be copied; returning it by value works because the object is built directly
    // in the caller.
    return QSettings(Sartorine::VersionInfo::Instance().GetOrganizationName(), "Status");
}

// A main window with both docking bars and three side docks in the left
// area, bound to the left bar; the work mode and the saved "Docking" group
// are restored afterwards.
class SideDocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The mode is global to the program, so the old value is kept for TearDown. Mode 1 is the
        // one the tuck checks ask about.
        keptMode = gLibrary.workMode;
        gLibrary.workMode = 1;
        StatusSettings().remove("Docking");
        window.setCentralWidget(new QLabel("view"));
        window.addDockWidget(Qt::LeftDockWidgetArea, &left);
        window.addDockWidget(Qt::RightDockWidgetArea, &right);
        // Object name first, then title. Entries in a bar show the title in capitals, while the
        // saved state is filed under the object name.
        const char* names[][2] = {{"ObjectBrowser", "Object Browser"},
                                  {"Library", "Library"},
                                  {"Measures", "Measures"}};
        for (auto& n : names) {
            auto* dock = new STDockWidget(&window);
            dock->setObjectName(n[0]);
            dock->TitleBar()->TitleLabel()->setText(n[1]);
            dock->setWidget(new QLabel(n[1]));
            window.addDockWidget(Qt::LeftDockWidgetArea, dock);
            dock->dockArea = Qt::LeftDockWidgetArea;
            // The bar has to be known before ConnectSignals, or the hide button would have no bar
            // to tuck the dock into.
            dock->TitleBar()->dockingBar = &left;
            dock->TitleBar()->ConnectSignals();
            docks.push_back(dock);
        }
        window.resize(600, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        StatusSettings().remove("Docking");
        gLibrary.workMode = keptMode;
    }

    // The main window's part when a dock moves to another area.
    void MoveDock(STDockWidget* dock, Qt::DockWidgetArea area, STDockingBar* bar)
    {
        window.addDockWidget(area, dock);
        // The old connections are dropped while the old bar is still set, and the new ones are
        // made after the change, so the title bar is not left tied to both sides.
        dock->TitleBar()->DisconnectSignals();
        dock->TitleBar()->dockingBar = bar;
        dock->TitleBar()->ConnectSignals();
        dock->dockArea = area;
    }

    static QStringList Texts(const STDockingBar& bar)
    {
        QStringList texts;
        for (const STDockingButton* e : bar.Entries()) texts << e->GetText();
        return texts;
    }
    static QString Separators(const STDockingBar& bar)
    {
        // One mark per entry, from the top: 1 for a separator that is shown, 0 for one that is
        // missing or hidden. isHidden looks at the separator's own state, so a bar that is itself
        // hidden does not alter the marks.
        QString marks;
        for (const STDockingButton* e : bar.Entries())
            marks += e->separator && !e->separator->isHidden() ? '1' : '0';
        return marks;
    }

    int keptMode = 1;
    // Declared before the bars so that it is destroyed after them. Once added, the bars are
    // children of the window, and a window destroyed first would delete them as well.
    QMainWindow window;
    STDockingBar left;
    STDockingBar right;
    std::vector<STDockWidget*> docks;
};

TEST_F(SideDocks, TuckAndBringBackKeepTheStackTheSeparatorsAndTheSizes)
{
    struct Step {
        bool tuck;  // else bring back
        // Entry numbers shift as docks return: both returns use 0, the first for the object
        // browser and the second for the library, which has moved up by then and lost its
        // separator.
        int index;  // dock to tuck, or entry to bring back
        QSize minimum; // set before a tuck, expected after a return
        const char* texts;
        const char* separators;
        bool barShown;
    } steps[] = {
        {true, 0, QSize(120, 80), "OBJECT BROWSER", "0", true},
        {true, 1, QSize(90, 70), "OBJECT BROWSER|LIBRARY", "01", true},
        {false, 0, QSize(120, 80), "LIBRARY", "0", true},
        {false, 0, QSize(90, 70), "", "", false},
    };
    EXPECT_TRUE(left.isHidden());
    int stepNumber = 0;
    for (const Step& s : steps) {
        ++stepNumber;
        STDockWidget* dock = nullptr;
        if (s.tuck) {
            dock = docks[s.index];
            dock->setMinimumSize(s.minimum);
            QTest::mouseClick(dock->TitleBar()->HideButtonLeft(), Qt::LeftButton);
            EXPECT_TRUE(dock->isHidden()) << stepNumber;
            EXPECT_TRUE(dock->IsHiddenInMode(1)) << stepNumber;
        } else {
            STDockingButton* entry = left.Entries().at(s.index);
            // The dock is fetched before the click, because the click takes the entry out of the
            // bar.
            dock = entry->button->dock;
            ASSERT_NE(dock, nullptr) << stepNumber;
            // Spoils the current minimum, so the expected size can only come from what was
            // remembered at the tuck.
            dock->setMinimumSize(10, 10);
            entry->button->click();
            EXPECT_FALSE(dock->isHidden()) << stepNumber;
            EXPECT_FALSE(dock->IsHiddenInMode(1)) << stepNumber;
            EXPECT_EQ(dock->minimumSize(), s.minimum) << stepNumber;
        }
        const QString texts = s.texts;
        // Splitting an empty string gives a list with one empty text, not an empty list, so the
        // empty case is handled separately.
        EXPECT_EQ(Texts(left), texts.isEmpty() ? QStringList() : texts.split('|')) << stepNumber;
        EXPECT_EQ(Separators(left), QString(s.separators)) << stepNumber;
        EXPECT_EQ(!left.isHidden(), s.barShown) << stepNumber;
        EXPECT_EQ(right.Entries().size(), 0);
    }
}

TEST_F(SideDocks, EntriesTakeTheirIconByDockNameAndTheLatestSize)
{
    docks[2]->setMinimumSize(50, 40);
    left.AddDock(docks[2]);
    left.AddDock(docks[0]);
    // Measures gets no icon, while the object browser does.
    EXPECT_TRUE(left.Entries()[0]->button->icon().isNull());
    EXPECT_FALSE(left.Entries()[1]->button->icon().isNull());
    EXPECT_EQ(left.Entries()[1]->button->orientation, Sartorine::STPushButton::Vertical);
    // The vertical entry is taller than wide.
    const QSize hint = left.Entries()[1]->button->sizeHint();
    EXPECT_GT(hint.height(), hint.width());

    // Tucked again in another mode, the dock remembers the later size.
    left.RemoveDock(docks[2]);
    // Changed while the dock is out of the bar; adding it again has to replace the remembered 50
    // by 40.
    docks[2]->setMinimumSize(70, 60);
    left.AddDock(docks[2]);
    EXPECT_EQ(left.RememberedMinimumSize("Measures"), QSize(70, 60));
}

TEST_F(SideDocks, RemoveDockMatchesTheTitleIgnoringCase)
{
    STDockWidget* browser = docks[0];
    left.AddDock(browser);
    left.AddDock(docks[1]);
    // A title changed after the tuck finds nothing.
    browser->TitleBar()->TitleLabel()->setText("Objects");
    // The entry is looked up by the title's present text, not by the dock itself, so the renamed
    // dock matches nothing and both entries stay.
    left.RemoveDock(browser);
    EXPECT_EQ(Texts(left), (QStringList{"OBJECT BROWSER", "LIBRARY"}));
    // Another case of the same title finds the entry; the new top entry
    // loses its separator and the dock stays hidden.
    browser->TitleBar()->TitleLabel()->setText("object browser");
    left.RemoveDock(browser);
    EXPECT_EQ(Texts(left), QStringList{"LIBRARY"});
    EXPECT_EQ(Separators(left), "0");
    EXPECT_TRUE(browser->isHidden());
    left.RemoveDock(docks[1]);
    EXPECT_TRUE(left.isHidden());
}

TEST_F(SideDocks, MovedToTheRightTheDockTucksIntoTheRightBar)
{
    STDockWidget* library = docks[1];
    EXPECT_FALSE(library->TitleBar()->HideButtonLeft()->isHidden());
    EXPECT_TRUE(library->TitleBar()->HideButtonRight()->isHidden());

    MoveDock(library, Qt::RightDockWidgetArea, &right);
    EXPECT_TRUE(library->TitleBar()->HideButtonLeft()->isHidden());
    EXPECT_FALSE(library->TitleBar()->HideButtonRight()->isHidden());
    QTest::mouseClick(library->TitleBar()->HideButtonRight(), Qt::LeftButton);
    EXPECT_EQ(Texts(right), QStringList{"LIBRARY"});
    EXPECT_TRUE(left.Entries().isEmpty());

    // Its close button closes it through the new connection too.
    right.Entries()[0]->button->click();
    // The dock must be showing again first; otherwise finding it hidden after the close click
    // would prove nothing.
    ASSERT_FALSE(library->isHidden());
    QTest::mouseClick(library->TitleBar()->CloseButton(), Qt::LeftButton);
    EXPECT_TRUE(library->isHidden());
}

TEST_F(SideDocks, TopAndBottomAreasShowOnlyTitleAndClose)
{
    STDockWidget* measures = docks[2];
    for (Qt::DockWidgetArea area : {Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea}) {
        window.addDockWidget(area, measures);
        EXPECT_TRUE(measures->TitleBar()->HideButtonLeft()->isHidden()) << area;
        EXPECT_TRUE(measures->TitleBar()->HideButtonRight()->isHidden()) << area;
        EXPECT_FALSE(measures->TitleBar()->CloseButton()->isHidden()) << area;
    }
    // Floating is no new area: the arrangement stays.
    window.addDockWidget(Qt::RightDockWidgetArea, measures);
    EXPECT_FALSE(measures->TitleBar()->HideButtonRight()->isHidden());
    measures->setFloating(true);
    EXPECT_FALSE(measures->TitleBar()->HideButtonRight()->isHidden());
}

TEST_F(SideDocks, CloseSavesTheMapAndTheMapReadsBack)
{
    STDockWidget* browser = docks[0];
    browser->SetHiddenInMode(0, true);
    browser->SetHiddenInMode(3, false);
    // Closing records the mode in force at that moment. The dock is not tucked in mode 2, so that
    // entry becomes false, while the entries for 0 and 3 are kept.
    gLibrary.workMode = 2;
    browser->close();
    const QVariantMap expected{{"0", true}, {"2", false}, {"3", false}};
    EXPECT_EQ(browser->stateMap, expected);
    {
        QSettings settings = StatusSettings();
        EXPECT_EQ(settings.value("Docking/OBJECTBROWSER").toMap(), expected);
    }
    STDockWidget reader(&window);
    // The key is the object name in capitals, so a name that differs only in case reads the same
    // entry.
    reader.setObjectName("objectBrowser");
    EXPECT_EQ(reader.ReadSavedState(), expected);

    // A dock that never tucked saves the current mode as not tucked.
    gLibrary.workMode = 1;
    docks[1]->close();
    EXPECT_EQ(docks[1]->ReadSavedState(), (QVariantMap{{"1", false}}));
}

TEST_F(SideDocks, ASavedValueThatIsNoMapReadsAsEmpty)
{
    {
        QSettings settings = StatusSettings();
        settings.setValue("Docking/LIBRARY", "tucked");
        settings.setValue("Docking/MEASURES", QVariantList{true, false});
    }
    // Neither a string nor a list converts to a map, so both read as empty, the same as the object
    // browser, which has nothing saved.
    EXPECT_TRUE(docks[1]->ReadSavedState().isEmpty());
    EXPECT_TRUE(docks[2]->ReadSavedState().isEmpty());
    EXPECT_TRUE(docks[0]->ReadSavedState().isEmpty());
}

TEST_F(SideDocks, TitleBarMenuListsThePanelActionsCheckedAfterThePanels)
{
    for (const char* name : {"action_Object_Browser", "action_Property_Editor", "action_Library"}) {
        auto* action = new QAction(name, &window);
        action->setObjectName(name);
        // Without this an action can't hold a check mark, and all the checks would read false.
        action->setCheckable(true);
    }
    docks[1]->hide();
    QMenu menu;
    docks[0]->TitleBar()->FillContextMenu(menu);
    QStringList names;
    QList<bool> checks;
    for (QAction* a : menu.actions()) {
        names << a->objectName();
        checks << a->isChecked();
    }
    // No property editor panel and no animation editor action here.
    EXPECT_EQ(names, (QStringList{"action_Object_Browser", "action_Property_Editor", "action_Library"}));
    // The object browser is showing, the property editor has an action but no panel, and the
    // library was hidden above.
    EXPECT_EQ(checks, (QList<bool>{true, false, false}));

    QWidget notAWindow;
    // This parent is a plain widget, not a main window, so there are no panel actions to list and
    // the menu stays empty.
    Sartorine::STDockWidgetTitleBar loose(nullptr, &notAWindow);
    QMenu empty;
    loose.FillContextMenu(empty);
    EXPECT_TRUE(empty.actions().isEmpty());
}

} // namespace
} // namespace VstTest
