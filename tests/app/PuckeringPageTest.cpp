// The puckering page of the stitch lines (kind 45) and of the seam allowance
// (kind 47) over sewing styles: the puckering each seam's rows edit, the
// rows enabled by its switch, and the side and preset changes that replace
// every selected seam's whole puckering as one undo step.
#include "app/properties/PagePuckering.h"
#include "app/properties/STCheckbox.h"
#include "app/properties/STComboBox.h"
#include "app/properties/STSpinSlider.h"
#include "app/widgets/STPropertyItem.h"
#include "core/Utility.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/PuckeringProperty.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Sartorine;

class PuckeringPage : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        folder = VstTest::MakeScratchFolder() + "/";
        keptFolder = GetApplicationFolder();
        SetApplicationFolderForTests(folder);
        first = AddStyle("First");
        // The pattern editor holds the first (default) style.
        ++first->referenceCount;
        second = AddStyle("Second");
        ASSERT_TRUE(first->multiStitch && second->multiStitch);
        ASSERT_TRUE(first->seamAllowance && first->seamAllowance->puckering);
        host = std::make_unique<QWidget>();
        host->resize(320, 500);
    }
    void TearDown() override
    {
        host.reset();
        DocumentWithFrame::TearDown();
        SetApplicationFolderForTests(keptFolder);
    }
    PuckeringProperty* Stitch(SewingStyleProperty* style, int line) const
    {
        return style->multiStitch->GetPuckeringProperty(line);
    }
    size_t Steps() const { return editor.undoStack.size(); }

    QString folder;
    QString keptFolder;
    SewingStyleProperty* first = nullptr;
    SewingStyleProperty* second = nullptr;
    std::unique_ptr<QWidget> host;
};

TEST_F(PuckeringPage, TheRowsShowTheSeamsPuckeringAndFollowItsSwitch)
{
    auto* page = new PagePuckering(host.get(), 1, KindPuckeringProperty);
    ASSERT_NE(page->side, nullptr);
    Stitch(first, 1)->side = 1;
    Stitch(second, 1)->side = 2;
    Stitch(first, 1)->intensity = 4;
    page->SetElements({first, second});
    EXPECT_FALSE(page->isHidden());
    QComboBox* side = page->side->comboBox;
    EXPECT_EQ(side->currentText(), "Seam Side");
    EXPECT_TRUE(page->side->label->styleSheet().contains("#D72E1D"));
    EXPECT_EQ(page->intensity->spinBox->value(), 4);
    // Side items by the stitch's line count.
    ASSERT_EQ(Stitch(first, 1)->lineCount, 1);
    EXPECT_EQ(side->count(), 3);
    Stitch(first, 1)->lineCount = 2;
    page->SetElements({first});
    EXPECT_EQ(side->count(), 5);
    EXPECT_EQ(side->itemText(4), "Outside");

    // A switched-off puckering disables the rows, but not on line 0.
    Stitch(second, 1)->enabled = false;
    page->SetElements({first, second});
    EXPECT_FALSE(page->intensity->spinBox->isEnabled());
    EXPECT_TRUE(page->preset->comboBox->isEnabled());
    auto* lineZero = new PagePuckering(host.get(), 0, KindPuckeringProperty);
    Stitch(second, 0)->enabled = false;
    lineZero->SetElements({first, second});
    EXPECT_TRUE(lineZero->intensity->spinBox->isEnabled());
    // The host's switch writes the flags and records nothing.
    page->SetPuckeringEnabled({first, second}, true);
    EXPECT_TRUE(Stitch(second, 1)->enabled);
    EXPECT_EQ(Steps(), 0u);

    // The seam-allowance page has no side row; an empty list hides.
    auto* seam = new PagePuckering(host.get(), 0, KindSeamAllowancePuckering);
    EXPECT_EQ(seam->side, nullptr);
    seam->SetRowsEnabled(false, false);
    EXPECT_FALSE(seam->presetRow->isEnabled());
    seam->SetElements({});
    EXPECT_TRUE(seam->isHidden());
}

TEST_F(PuckeringPage, ASideChangeReplacesEverySeamsPuckeringInOneStepAndAgain)
{
    auto* page = new PagePuckering(host.get(), 0, KindPuckeringProperty);
    Stitch(first, 0)->side = 0;
    Stitch(second, 0)->side = 1;
    Stitch(first, 0)->intensity = 3;
    Stitch(second, 0)->intensity = 6;
    page->SetElements({first, second});
    page->side->comboBox->setCurrentIndex(2);
    EXPECT_EQ(Stitch(first, 0)->side, 2);
    EXPECT_EQ(Stitch(second, 0)->side, 2);
    EXPECT_EQ(Stitch(second, 0)->intensity, 6); // the rest is each one's own
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(editor.undoStack.back()->GetUpdateLevel(), 5);

    // The page now holds the puckerings: a second change writes both again.
    page->side->comboBox->setCurrentIndex(1);
    EXPECT_EQ(Stitch(first, 0)->side, 1);
    EXPECT_EQ(Stitch(second, 0)->side, 1);
    ASSERT_EQ(Steps(), 2u);
    editor.Undo();
    editor.Undo();
    EXPECT_EQ(Stitch(first, 0)->side, 0);
    EXPECT_EQ(Stitch(second, 0)->side, 1);
    EXPECT_EQ(Stitch(first, 0)->intensity, 3);
    editor.Redo();
    EXPECT_EQ(Stitch(first, 0)->side, 2);
    EXPECT_EQ(Stitch(second, 0)->side, 2);

    // Seams without a puckering at the line: no step, no write.
    auto* past = new PagePuckering(host.get(), 7, KindPuckeringProperty);
    past->SetElements({first});
    past->OnPuckeringPropertySideChanged(2);
    EXPECT_EQ(Steps(), 2u);
}

TEST_F(PuckeringPage, NoneEmptiesThePictureAndAPictureThatIsNotThereChangesNothing)
{
    auto* page = new PagePuckering(host.get(), 0, KindPuckeringProperty);
    PuckeringProperty* target = Stitch(first, 0);
    target->fabricPreset = 3;
    target->texturePath = folder + "leather.jpg";
    page->SetElements({first});
    EXPECT_EQ(page->preset->comboBox->count(), 7); // six and the separator
    EXPECT_EQ(page->preset->comboBox->currentText(), "Leather");
    page->preset->comboBox->setCurrentIndex(0);
    EXPECT_EQ(target->fabricPreset, 0);
    EXPECT_TRUE(target->texturePath.isEmpty());
    ASSERT_EQ(Steps(), 1u);
    editor.Undo();
    EXPECT_EQ(target->fabricPreset, 3);
    editor.Redo();

    // Denim's picture is not there: the seam keeps everything, no step.
    const PuckeringProperty before(*target);
    page->SetElements({first});
    page->preset->comboBox->setCurrentIndex(3);
    EXPECT_TRUE(target->IsEqual(before));
    EXPECT_EQ(target->fabricPreset, 0);
    EXPECT_EQ(Steps(), 1u);
}

TEST_F(PuckeringPage, ASliderDragIsOneStepOfLevelFiveAndTheLockRecordsOne)
{
    auto* page = new PagePuckering(host.get(), 0, KindPuckeringProperty);
    Stitch(first, 0)->intensity = 2;
    Stitch(second, 0)->intensity = 2;
    page->SetElements({first, second});
    QSlider* slider = page->intensity->hSlider;
    slider->setSliderDown(true);
    slider->setValue(7);
    EXPECT_EQ(Stitch(second, 0)->intensity, 7);
    slider->setSliderDown(false);
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(editor.undoStack.back()->GetUpdateLevel(), 5);
    editor.Undo();
    EXPECT_EQ(Stitch(first, 0)->intensity, 2);
    EXPECT_EQ(Stitch(second, 0)->intensity, 2);

    page->SetElements({first, second});
    const int widthBefore = Stitch(first, 0)->width;
    page->lockAspectRatio->checkBox->click();
    EXPECT_TRUE(Stitch(first, 0)->lockAspectRatio);
    EXPECT_TRUE(Stitch(second, 0)->lockAspectRatio);
    EXPECT_EQ(Stitch(first, 0)->width, widthBefore);
    EXPECT_EQ(Steps(), 1u); // in place of the undone drag
}

} // namespace
