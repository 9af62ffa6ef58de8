// The suites' shared main window: after a test it is put back to what a
// freshly built window shows, and what it cannot put back makes the next
// test build a new one.
#include "SharedWindow.h"

#include "app/mainwindow/ConverterRunner.h"
#include "app/widgets/STToolBar.h"
#include "core/VersionInfo.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "support/TestSeams.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace Sartorine;

namespace {

class AbsentConverter : public ConverterRunner {
public:
    bool IsAvailable() const override { return false; }
    bool Start(const QString&, const QString&) override { return false; }
};

// What a window shows of its state, by object name.
struct Looks {
    std::map<QString, std::vector<bool>> actions;
    std::map<QString, bool> hidden;
    std::map<QString, QString> groupChecked;
    std::vector<QByteArray> layouts;
};

Looks LooksOf(Vestoria& w)
{
    Looks looks;
    for (QAction* a : w.findChildren<QAction*>())
        if (!a->objectName().isEmpty())
            looks.actions[a->objectName()] = {a->isCheckable(), a->isChecked(), a->isEnabled(),
                                              a->isVisible()};
    for (QWidget* widget : w.findChildren<QWidget*>())
        if (!widget->objectName().isEmpty()) looks.hidden[widget->objectName()] = widget->isHidden();
    int n = 0;
    for (QActionGroup* g : w.findChildren<QActionGroup*>()) {
        const QAction* checked = g->checkedAction();
        looks.groupChecked[QString::number(n++)] = checked ? checked->objectName() : QString();
    }
    looks.layouts.push_back(w.saveState());
    for (QMainWindow* host : w.findChildren<QMainWindow*>()) looks.layouts.push_back(host->saveState());
    return looks;
}

class SharedWindowTest : public ::testing::Test {
protected:
    SharedWindowTest()
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        previousConverter = InstallConverter(std::make_unique<AbsentConverter>());
    }
    ~SharedWindowTest() override
    {
        VstTest::SharedWindow::Done();
        VstTest::SharedWindow::Release();
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
};

} // namespace

// Bars hidden, actions switched, an exclusive group's member changed and a
// tool bar moved: the next test's window looks as a fresh one does, and is the
// same window.
TEST_F(SharedWindowTest, ATestsChangesAreTakenBackBeforeTheNext)
{
    Vestoria* first = &VstTest::SharedWindow::Get();
    const int builds = VstTest::SharedWindow::Builds();
    const Looks fresh = LooksOf(*first);
    ASSERT_NE(first->action_ToolBarSync, nullptr);
    ASSERT_TRUE(first->actionEnglish && first->actionKorean && first->actionEnglish->isChecked());
    STToolBar* moved = first->ToolBar("Pattern Sync ToolBar");
    ASSERT_NE(moved, nullptr);
    auto* host = qobject_cast<QMainWindow*>(moved->parentWidget());
    ASSERT_NE(host, nullptr);

    first->action_ToolBarSync->setChecked(true);
    first->action_ToolBarSync->trigger();
    ASSERT_TRUE(first->ToolBar("Pattern Sync ToolBar")->isHidden());
    first->action_EditUndo->setEnabled(!first->action_EditUndo->isEnabled());
    first->actionKorean->setChecked(true); // the group unchecks English
    ASSERT_FALSE(first->actionEnglish->isChecked());
    host->addToolBar(host->toolBarArea(moved) == Qt::BottomToolBarArea ? Qt::TopToolBarArea
                                                                        : Qt::BottomToolBarArea,
                     moved);
    ASSERT_NE(LooksOf(*first).layouts, fresh.layouts);
    VstTest::SharedWindow::Done();
    EXPECT_EQ(gLibrary.mainFrame, nullptr);
    EXPECT_EQ(gLibrary.GetPatternEditor(), nullptr);

    Vestoria& again = VstTest::SharedWindow::Get();
    EXPECT_EQ(&again, first);
    EXPECT_EQ(VstTest::SharedWindow::Builds(), builds);
    EXPECT_EQ(gLibrary.mainFrame, &again);
    EXPECT_NE(gLibrary.GetPatternEditor(), nullptr);
    const Looks back = LooksOf(again);
    EXPECT_EQ(back.actions, fresh.actions);
    EXPECT_EQ(back.hidden, fresh.hidden);
    EXPECT_EQ(back.groupChecked, fresh.groupChecked);
    EXPECT_EQ(back.layouts, fresh.layouts);
    EXPECT_EQ(again.actionKorean->actionGroup()->checkedAction(),
              again.actionEnglish);
}

// A pattern left in the window's editor cannot be taken back: the next test
// gets a window built afresh.
TEST_F(SharedWindowTest, AnItemLeftInTheEditorGivesTheNextTestANewWindow)
{
    VstTest::SharedWindow::Get();
    const int builds = VstTest::SharedWindow::Builds();
    PatternEditor* editor = gLibrary.GetPatternEditor();
    ASSERT_NE(editor, nullptr);
    auto left = std::make_unique<Pattern>();
    editor->patterns.push_back(left.get());
    VstTest::SharedWindow::Done();

    VstTest::SharedWindow::Get();
    EXPECT_EQ(VstTest::SharedWindow::Builds(), builds + 1);
    EXPECT_TRUE(gLibrary.GetPatternEditor()->patterns.empty());
}

// A property page built in a test (in place of its stand-in) and a fabric
// row of that test's store keep the window: the next test gets the same
// window with the page, and rows of its own store only.
TEST_F(SharedWindowTest, ABuiltPageAndTheFabricRowsKeepTheWindow)
{
    gLibrary.Initialize();
    Vestoria& first = VstTest::SharedWindow::Get();
    const int builds = VstTest::SharedWindow::Builds();
    ASSERT_EQ(first.BuiltPropertyPage(3), nullptr);
    ASSERT_NE(first.PropertyPage(3), nullptr);
    gLibrary.AddFabric(new Fabric(QStringLiteral("Left Behind")), false);
    first.RebuildFabricList();
    const auto rows = [](Vestoria& w) { return w.fabricList->findChildren<FabricItemWidget*>(); };
    ASSERT_FALSE(rows(first).isEmpty());
    VstTest::SharedWindow::Done();
    gLibrary.ClearAll();

    gLibrary.Initialize();
    Vestoria& again = VstTest::SharedWindow::Get();
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(VstTest::SharedWindow::Builds(), builds);
    EXPECT_NE(again.BuiltPropertyPage(3), nullptr);
    for (FabricItemWidget* row : rows(again)) {
        ASSERT_NE(row->GetFabric(), nullptr);
        EXPECT_NE(row->GetFabric()->name, QStringLiteral("Left Behind"));
    }
    VstTest::SharedWindow::Done();
    gLibrary.ClearAll();
}
