// The "Fabric" row of the pattern and piping pages over the real window's
// fabric list: it shows the first pattern's fabric, and a choice gives it to
// the selected patterns that lack it, as one
// undo step, redrawing what shows it.
#include "SharedWindow.h"
#include "app/browsers/FabricListWidget.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "app/properties/ArrangementPropertyWidget.h"
#include "app/properties/FabricSelectorWidget.h"
#include "app/properties/STComboBox.h"
#include "app/widgets/STPropertyItem.h"
#include "avatar/Arrangement.h"
#include "app/properties/PatternPropertyWidget.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <QComboBox>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Sartorine;

// Each case runs on a freshly initialised document and a scratch settings folder, in a main window
// the suite shares. SetUp gives one rectangle fabric a and the other fabric b, adds a third fabric
// that should get no row, rebuilds the window's fabric list and then builds the selector. Two
// cases drive that selector directly; the other two go through the window's own pattern page. They
// change a combo box by index, then read the patterns, the undo stack and the entry shown. The
// converter installed here reports itself unavailable.
class AbsentConverterForFabricSelector : public ConverterRunner {
public:
    bool IsAvailable() const override { return false; }
    bool Start(const QString&, const QString&) override { return false; }
};

class FabricSelector : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        // Read before the path is redirected: QSettings has no getter for it, and on Unix this
        // folder is the default user path, so TearDown can put it back.
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, VstTest::MakeScratchFolder());
        previousConverter = InstallConverter(std::make_unique<AbsentConverterForFabricSelector>());
        gLibrary.Initialize();
        window = &VstTest::SharedWindow::Get();
        editor = gLibrary.GetPatternEditor();
        ASSERT_NE(editor, nullptr);
        a = NewFabric("Denim");
        b = NewFabric("Silk");
        removed = NewFabric("Gone");
        // The fabric remains a live object that a pattern can carry, yet it should have no row,
        // which gives the cases a fabric the combo box cannot show.
        removed->DeselectAndClearFlagA();
        first = VstTest::AddRectanglePattern(*editor, a, 0, 0);
        second = VstTest::AddRectanglePattern(*editor, b, 200, 0);
        // Comes after the fabrics are added and flagged, since the indexes the cases use are rows
        // of this list.
        window->RebuildFabricList();
        selector = std::make_unique<FabricSelectorWidget>(nullptr);
    }
    void TearDown() override
    {
        // The selector goes first, while the patterns and fabrics handed to it still exist; the
        // garment and the library's content follow.
        selector.reset();
        if (editor) VstTest::ReleaseGarment(*editor);
        removed->SetFlagA();
        VstTest::SharedWindow::Done();
        gLibrary.ClearAll();
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    static void TearDownTestSuite() { VstTest::SharedWindow::Release(); }

    // The library receives the raw pointer and the fixture never deletes it, so the pointer must
    // not be used after ClearAll. The fabric is left deselected to keep it out of the selection a
    // case builds.
    Fabric* NewFabric(const QString& name)
    {
        auto* fabric = new Fabric(name);
        gLibrary.AddFabric(fabric, false);
        fabric->Deselect();
        return fabric;
    }
    // The user's choice of the entry with this fabric.
    void Choose(Fabric* fabric)
    {
        const int at = window->GetFabricIndex(fabric);
        ASSERT_GE(at, 0);
        // QComboBox signals a change only when the index differs, so choosing the entry already
        // current does nothing.
        selector->comboBoxFabricList->setCurrentIndex(at);
    }
    int Shown() const { return selector->comboBoxFabricList->currentIndex(); }
    // Length of the whole undo stack, not the position in it.
    size_t Steps() const { return editor->undoStack.size(); }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    Vestoria* window = nullptr;
    PatternEditor* editor = nullptr;
    Fabric* a = nullptr;
    Fabric* b = nullptr;
    Fabric* removed = nullptr;
    Pattern* first = nullptr;
    Pattern* second = nullptr;
    std::unique_ptr<FabricSelectorWidget> selector;
};

TEST_F(FabricSelector, EntriesFollowTheFabricListAndTheFirstPatternsFabricIsShown)
{
    second->Select();
    first->Select();
    // The order given decides, not the order in which the patterns were added: second leads, so
    // its fabric b is expected.
    selector->SetElements({second, first});
    QComboBox* combo = selector->comboBoxFabricList;
    // The deleted fabric has no entry; entry i is the fabric list's row i.
    ASSERT_EQ(combo->count(), window->fabricList->RowCount());
    // Each entry is the fabric's name with one blank in front.
    for (int i = 0; i < combo->count(); ++i)
        EXPECT_EQ(combo->itemText(i), " " + window->GetFabricAt(i)->GetFabricName()) << i;
    EXPECT_EQ(Shown(), window->GetFabricIndex(b));
    EXPECT_FALSE(selector->isHidden());

    // A fabric without a row leaves no current entry, and that changes
    // nothing.
    first->SetFabric(removed);
    selector->SetElements({first});
    EXPECT_EQ(Shown(), -1);
    EXPECT_EQ(Steps(), 0u);
    // Puts the listed fabric back so that no pattern still carries the removed one at teardown.
    first->SetFabric(a);

    selector->SetElements({});
    EXPECT_TRUE(selector->isHidden());
}

TEST_F(FabricSelector, AChoiceChangesOnlyThePatternsWithoutItInOneStep)
{
    first->Select();
    second->Select();
    selector->SetElements({first, second});
    ASSERT_EQ(Shown(), window->GetFabricIndex(a));
    // What the first already shows is chosen through another entry first.
    Choose(b);
    EXPECT_EQ(first->GetFabric(), b);
    EXPECT_EQ(second->GetFabric(), b);
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(Shown(), window->GetFabricIndex(b)); // the page shows the change

    // Only first moves between a and b here; second had b before the step and keeps it throughout.
    editor->Undo();
    EXPECT_EQ(first->GetFabric(), a);
    EXPECT_EQ(second->GetFabric(), b);
    editor->Redo();
    EXPECT_EQ(first->GetFabric(), b);

    // Every selected pattern has it already: no step.
    Choose(a);
    // After the redo both patterns held b, so this choice changes two patterns and still adds a
    // single step: 1 becomes 2.
    ASSERT_EQ(Steps(), 2u);
    selector->SetElements({first, second});
    // With a already shown, choosing it again would send no signal and prove nothing. Dropping to
    // -1 makes the next choice a real change of index, and neither move may record a step.
    selector->comboBoxFabricList->setCurrentIndex(-1);
    Choose(a);
    EXPECT_EQ(Steps(), 2u);
    EXPECT_EQ(first->GetFabric(), a);
    EXPECT_EQ(second->GetFabric(), a);
}

TEST_F(FabricSelector, ThePatternPageShowsAndChangesTheFabricOfTheSelection)
{
    first->Select();
    window->ChangePropertyWidget({first}, true);
    auto* page = dynamic_cast<PatternPropertyWidget*>(window->PropertyPage(1));
    ASSERT_NE(page, nullptr);
    FabricSelectorWidget* row = page->FabricSelector();
    EXPECT_EQ(row->comboBoxFabricList->currentIndex(), window->GetFabricIndex(a));
    // Only first is selected. The second pattern had b from SetUp, so the single step belongs to
    // first.
    row->comboBoxFabricList->setCurrentIndex(window->GetFabricIndex(b));
    EXPECT_EQ(first->GetFabric(), b);
    EXPECT_EQ(second->GetFabric(), b);
    EXPECT_EQ(Steps(), 1u);
    editor->Undo();
    EXPECT_EQ(first->GetFabric(), a);
}

TEST_F(FabricSelector, ThePatternPageShowsTheArrangementGroupWhileAPatternIsSelected)
{
    Arrangement point;
    point.name = QStringLiteral("Waist");
    point.positionX = 0.3f;
    // The list now holds the address of a local. It must leave before point is destroyed; unlisted
    // is declared after point, so its destructor runs earlier, even when an assertion returns from
    // the case.
    gLibrary.arrangements.push_back(&point);
    // The point leaves the document's list however the case ends.
    struct Unlisted {
        // Erases the last entry, so nothing in the case may append another arrangement behind
        // point.
        ~Unlisted() { gLibrary.arrangements.erase(gLibrary.arrangements.end() - 1); }
    } unlisted;
    first->Select();
    window->ChangePropertyWidget({first}, true);
    auto* page = dynamic_cast<PatternPropertyWidget*>(window->PropertyPage(1));
    ASSERT_NE(page, nullptr);
    // isHidden reads the group's own state, so the check holds even if a parent is not on screen.
    EXPECT_FALSE(page->arrangementGroup->isHidden());
    QComboBox* combo = page->ArrangementPage()->pointName->comboBox;
    EXPECT_EQ(combo->currentText(), "not assigned");
    // Entry 0 should be the point listed above: its name and its 0.3 position both reach the
    // pattern in one step.
    combo->setCurrentIndex(0);
    EXPECT_EQ(first->arrangement.name, "Waist");
    EXPECT_FLOAT_EQ(first->arrangement.positionX, 0.3f);
    EXPECT_EQ(Steps(), 1u);
    editor->Undo();
    // This is the name held by a pattern the page shows as "not assigned".
    EXPECT_EQ(first->arrangement.name, "Arrangement Point");

    // A selection without a pattern has no arrangement.
    page->SetElements({a});
    EXPECT_TRUE(page->arrangementGroup->isHidden());
}

} // namespace
