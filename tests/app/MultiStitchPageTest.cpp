// The multi-stitch page on its own (the sewing-style page that will hold it
// is not built yet), over two sewing styles: the line count of a tab, a
// typed line distance and a preset are one step each over both styles'
// own multi-stitch properties; a preset file loads into the styles (also
// after a preset choice) as one step that undo takes back whole; a file
// that does not load changes nothing; saving without stitches says so.
#include "app/properties/MultiStitchPropertyWidget.h"
#include "app/properties/STComboBox.h"
#include "app/properties/StitchPageRows.h"
#include "app/properties/StitchPropertyWidget.h"
#include "app/widgets/STTabWidget.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/SeamLineStitchShape2DPair.h"
#include "core/DialogMessageBox.h"
#include "core/Utility.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/PuckeringProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/SewingStyleStitchProperty.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

using namespace Sartorine;

class MultiStitchPage : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        folder = VstTest::MakeScratchFolder() + "/";
        keptFolder = GetApplicationFolder();
        SetApplicationFolderForTests(folder);
        keptUnit = gLibrary.displayUnit;
        gLibrary.displayUnit = 4;
        keptBoxes = DialogMessageBox::SetPresenter([this](DialogMessageBox& box) { messages << box.GetText(); });
        // "None" and two presets whose first line has 2 and 4 lines.
        gLibrary.multiStitchPresets.clear();
        for (int lines : {1, 2, 4}) {
            gLibrary.multiStitchPresets.emplace_back();
            MultiStitchProperty& p = gLibrary.multiStitchPresets.back();
            p.name = lines == 1 ? QStringLiteral("None") : QStringLiteral("Lines%1").arg(lines);
            p.GetStitchProperty(0)->lineCount = lines;
        }
        for (const char* name : {"Cuff", "Hem"}) styles.push_back(AddStyle(name));
        ++styles[0]->referenceCount; // the pattern editor holds the default style
        page = std::make_unique<MultiStitchPropertyWidget>(nullptr);
        page->resize(320, 900);
        page->SetElements({styles[0], styles[1]});
    }
    void TearDown() override
    {
        page.reset();
        editor.ClearUndoStack();
        editor.stitchTemplate.reset();
        editor.seamStitchTemplate.reset();
        DialogMessageBox::SetPresenter(keptBoxes);
        gLibrary.displayUnit = keptUnit;
        DocumentWithFrame::TearDown();
        SetApplicationFolderForTests(keptFolder);
    }
    SewingStyleStitchProperty* Line(size_t style, int line) const
    {
        return styles[style]->multiStitch->GetStitchProperty(line);
    }
    size_t Steps() const { return editor.undoStack.size(); }

    QString folder, keptFolder;
    int keptUnit = 4;
    DialogMessageBox::Presenter keptBoxes;
    QStringList messages;
    std::vector<SewingStyleProperty*> styles;
    std::unique_ptr<MultiStitchPropertyWidget> page;
};

TEST_F(MultiStitchPage, TheLineCountOfATabIsOneStepOverEveryStyle)
{
    ASSERT_EQ(page->tabWidget->TabWidget()->count(), 5);
    EXPECT_EQ(page->tabWidget->TabWidget()->tabText(4), QStringLiteral("5"));
    // A tab's page is built when the tab is first chosen, with the selection.
    EXPECT_EQ(page->tabs[1], nullptr);
    page->tabWidget->TabWidget()->setCurrentIndex(1);
    StitchPropertyWidget* tab = page->tabs[1];
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(page->tabWidget->TabWidget()->currentWidget(), tab);
    EXPECT_EQ(page->tabWidget->TabWidget()->tabText(1), QStringLiteral("2"));
    EXPECT_EQ(page->Tab(1), tab);
    EXPECT_EQ(tab->LayerIndex(), 1);
    EXPECT_EQ(tab->PageElements().size(), 2u);
    tab->numberOfLines->comboBox->setCurrentIndex(2);
    for (size_t s = 0; s < 2; ++s) {
        EXPECT_EQ(Line(s, 1)->lineCount, 3);
        EXPECT_EQ(styles[s]->multiStitch->GetPuckeringProperty(1)->lineCount, 3);
        EXPECT_EQ(Line(s, 0)->lineCount, 1);
    }
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(editor.undoStack.back()->GetUpdateLevel(), 5);
    editor.Undo();
    for (size_t s = 0; s < 2; ++s) EXPECT_EQ(Line(s, 1)->lineCount, 1);
    editor.Redo();
    for (size_t s = 0; s < 2; ++s) EXPECT_EQ(Line(s, 1)->lineCount, 3);
}

TEST_F(MultiStitchPage, ATypedLineDistanceIsOneStepRestoringTheDistanceBefore)
{
    for (size_t s = 0; s < 2; ++s) {
        Line(s, 0)->used = true;
        Line(s, 0)->lineCount = 2;
    }
    page->SetElements({styles[0], styles[1]});
    const float before = Line(0, 0)->lineDistance;
    QDoubleSpinBox* box = page->tabs[0]->distanceValue->doubleSpinBox;
    ASSERT_TRUE(page->tabs[0]->distanceValue->isEnabled());
    box->setValue(9.0);
    for (size_t s = 0; s < 2; ++s) {
        EXPECT_FLOAT_EQ(Line(s, 0)->lineDistance, 9.0f);
        EXPECT_EQ(Line(s, 0)->lineDistanceIndex, 0);
        EXPECT_FLOAT_EQ(styles[s]->multiStitch->GetPuckeringProperty(0)->lineDistance, 9.0f);
    }
    ASSERT_EQ(Steps(), 1u);
    editor.Undo();
    for (size_t s = 0; s < 2; ++s) EXPECT_FLOAT_EQ(Line(s, 0)->lineDistance, before);
}

TEST_F(MultiStitchPage, APresetLoadsItsEntriesAndAFileStillReachesTheStylesAfterIt)
{
    // Combo item 1 is the separator: item k loads preset k - 1.
    QComboBox* combo = page->preset->comboBox;
    ASSERT_EQ(combo->count(), 4);
    combo->setCurrentIndex(3);
    for (size_t s = 0; s < 2; ++s) {
        EXPECT_EQ(Line(s, 0)->lineCount, 4);
        EXPECT_EQ(styles[s]->multiStitch->presetIndex, 3);
    }
    ASSERT_EQ(Steps(), 1u);
    editor.Undo();
    for (size_t s = 0; s < 2; ++s) {
        EXPECT_EQ(Line(s, 0)->lineCount, 1);
        EXPECT_EQ(styles[s]->multiStitch->presetIndex, 0);
    }
    editor.Redo();

    // A file of the first style's stitches with 5 lines on line 2.
    Line(0, 1)->lineCount = 5;
    const QString path = folder + "five.MSTP";
    page->SaveMultiStitchPreset(path);
    ASSERT_TRUE(QFile::exists(path));
    Line(0, 1)->lineCount = 1;
    editor.ClearUndoStack();

    // After a preset choice the page still holds the styles.
    combo->setCurrentIndex(2);
    ASSERT_EQ(Steps(), 1u);
    styles[1]->name = QStringLiteral("Hem");
    ASSERT_TRUE(page->LoadMultiStitchPreset(path));
    for (size_t s = 0; s < 2; ++s) EXPECT_EQ(Line(s, 1)->lineCount, 5);
    ASSERT_EQ(Steps(), 2u);
    editor.Undo();
    for (size_t s = 0; s < 2; ++s) {
        EXPECT_EQ(Line(s, 1)->lineCount, 1);
        EXPECT_EQ(Line(s, 0)->lineCount, 2); // as the preset left it
    }
    EXPECT_EQ(styles[1]->name, QStringLiteral("Hem"));

    // A style without stitches gets them from the file; undo takes them away
    // again, redo gives them back.
    delete std::exchange(styles[1]->multiStitch, nullptr);
    page->SetElements({styles[0], styles[1]});
    ASSERT_TRUE(page->LoadMultiStitchPreset(path));
    ASSERT_NE(styles[1]->multiStitch, nullptr);
    editor.Undo();
    EXPECT_EQ(styles[1]->multiStitch, nullptr);
    editor.Redo();
    ASSERT_NE(styles[1]->multiStitch, nullptr);
    EXPECT_EQ(Line(1, 1)->lineCount, 5);
}

TEST_F(MultiStitchPage, AFileThatDoesNotLoadChangesNothingAndSavingWithoutStitchesSaysSo)
{
    const QString damaged = folder + "damaged.MSTP";
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a preset");
    file.close();
    EXPECT_FALSE(page->LoadMultiStitchPreset(damaged));
    EXPECT_FALSE(page->LoadMultiStitchPreset(folder + "missing.MSTP"));
    EXPECT_EQ(Steps(), 0u);
    EXPECT_EQ(Line(0, 0)->lineCount, 1);
    EXPECT_GE(messages.size(), 1);

    messages.clear();
    styles[0]->ReleaseParts();
    page->SetElements({styles[0]});
    page->SaveMultiStitchPreset(folder + "none.MSTP");
    EXPECT_EQ(messages, QStringList{QStringLiteral("Failed to save STP file. Couldn't find selected Sewing Style Property")});
    EXPECT_FALSE(QFile::exists(folder + "none.MSTP"));
}

} // namespace
