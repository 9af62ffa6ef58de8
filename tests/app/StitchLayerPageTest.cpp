// The stitch page of one layer of the sewing styles (kind 44) on its own
// (the multi-stitch page that will hold it is built later): a layer whose
// stitch is not used shows every row greyed but its switch; an edit reaches
// only the styles that have the layer, refreshes the seams and the panel,
// and with no stitch to reach writes and records nothing; a step over
// outer-line stitches raises the level of the shapes they lie on.
#include "app/properties/PageMaterial.h"
#include "app/properties/STCheckbox.h"
#include "app/properties/StitchPageRows.h"
#include "app/properties/StitchPropertyWidget.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/SewingStyleStitchProperty.h"
#include "core/Utility.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Sartorine;

class StitchLayerFrame : public VstTest::TestFrame {
public:
    void ShowSewingStyleSelectionProperties() override { ++panelRefreshes; }
    int panelRefreshes = 0;
};

class StitchLayerPage : public VstTest::DocumentWithFrame<StitchLayerFrame> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        // No stitch pictures: the faces then hold no texture of the store.
        keptFolder = GetApplicationFolder();
        SetApplicationFolderForTests(VstTest::MakeScratchFolder() + "/");
        keptUnit = gLibrary.displayUnit;
        gLibrary.displayUnit = 4;
        for (const char* name : {"Cuff", "Hem"}) {
            SewingStyleProperty* style = AddStyle(name);
            styles.push_back(style);
        }
        // The pattern editor holds the first (default) style.
        ++styles[0]->referenceCount;
        page = std::make_unique<StitchPropertyWidget>(nullptr, 1, 44);
        page->resize(300, 900);
    }
    void TearDown() override
    {
        page.reset();
        editor.ClearUndoStack();
        // The editor's default stitches hold faces of the store.
        editor.stitchTemplate.reset();
        editor.seamStitchTemplate.reset();
        gLibrary.displayUnit = keptUnit;
        DocumentWithFrame::TearDown();
        SetApplicationFolderForTests(keptFolder);
    }
    SewingStyleStitchProperty* Layer(size_t style, int layer = 1) const
    {
        return styles[style]->multiStitch->GetStitchProperty(layer);
    }
    size_t Steps() const { return editor.undoStack.size(); }

    int keptUnit = 4;
    QString keptFolder;
    std::vector<SewingStyleProperty*> styles;
    std::unique_ptr<StitchPropertyWidget> page;
};

TEST_F(StitchLayerPage, AnUnusedLayerGreysEveryRowButItsSwitchAndTickingItIsOneStep)
{
    ASSERT_NE(Layer(0), nullptr);
    ASSERT_FALSE(Layer(0)->used);
    page->SetElements({styles[0], styles[1]});
    ASSERT_NE(page->useStitch, nullptr);
    EXPECT_TRUE(page->useStitch->isEnabled());
    EXPECT_TRUE(page->useStitch->checkBox->isEnabled());
    for (StitchChoiceRow* row : {page->face, page->stitchType, page->lengthChoice, page->threadType, page->tex}) {
        EXPECT_FALSE(row->comboBox->isEnabled()) << row->label->text().toStdString();
        EXPECT_TRUE(row->label->styleSheet().contains(QLatin1String("#464647")));
    }
    for (StitchValueRow* row : {page->length, page->offsetValue, page->threadThickness})
        EXPECT_FALSE(row->doubleSpinBox->isEnabled());
    EXPECT_FALSE(page->materialPage->isEnabled());
    EXPECT_EQ(Steps(), 0u);

    page->useStitch->checkBox->click();
    EXPECT_TRUE(Layer(0)->used);
    EXPECT_TRUE(Layer(1)->used);
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(editor.undoStack.back()->GetUpdateLevel(), 5);
    EXPECT_TRUE(page->face->comboBox->isEnabled());
    EXPECT_TRUE(page->lengthChoice->comboBox->isEnabled());
    EXPECT_TRUE(page->materialPage->isEnabled());
    editor.Undo();
    EXPECT_FALSE(Layer(0)->used);
    EXPECT_FALSE(Layer(1)->used);
}

TEST_F(StitchLayerPage, AnEditReachesTheStylesWithTheLayerAndNothingWithoutOne)
{
    for (size_t i = 0; i < 2; ++i) Layer(i)->used = true;
    // A style with one stitch line first: it has no layer 1 and is skipped.
    SewingStyleProperty* single = AddStyle("Single");
    std::vector<SewingStyleStitchProperty*>& lines = single->multiStitch->stitches;
    while (lines.size() > 1) {
        delete lines.back();
        lines.pop_back();
    }
    page->SetElements({single, styles[1]});
    const float lengthBefore = Layer(1)->length;
    page->lengthChoice->comboBox->setCurrentIndex(5);
    EXPECT_EQ(Layer(1)->spiIndex, 5);
    EXPECT_FLOAT_EQ(Layer(1)->length, 25.4f / 5.0f);
    EXPECT_EQ(Layer(0)->spiIndex, 0);
    ASSERT_EQ(Steps(), 1u);
    EXPECT_GE(frame.panelRefreshes, 1);
    editor.Undo();
    EXPECT_EQ(Layer(1)->spiIndex, 0);
    EXPECT_FLOAT_EQ(Layer(1)->length, lengthBefore);
    editor.ClearUndoStack();

    // No stitch at all: the rows that keep "not assigned" show, and a
    // choice writes and records nothing.
    SewingStyleProperty* bare = AddStyle("Bare");
    bare->ReleaseParts();
    const int refreshes = frame.panelRefreshes;
    page->SetElements({single, bare});
    page->lengthChoice->comboBox->setCurrentIndex(3);
    page->threadType->comboBox->setCurrentIndex(2);
    EXPECT_EQ(Steps(), 0u);
    EXPECT_EQ(frame.panelRefreshes, refreshes);
}

TEST_F(StitchLayerPage, AStepOverOuterLineStitchesRaisesTheLevelOfTheirShapes)
{
    auto low = std::make_unique<Shape2D>();
    auto high = std::make_unique<Shape2D>();
    low->UpdateLevel = 2;
    high->UpdateLevel = 7;
    std::vector<std::unique_ptr<OuterLineStitchShape2D>> stitches;
    for (Shape2D* shape : {low.get(), high.get()}) {
        stitches.push_back(std::make_unique<OuterLineStitchShape2D>());
        stitches.back()->OwnerShape = shape;
        stitches.back()->stitchType = QStringLiteral("Basic(Straight Stitch)");
    }
    StitchPropertyWidget main(nullptr, 0, 31);
    main.SetElements({stitches[0].get(), stitches[1].get()});
    main.lengthChoice->comboBox->setCurrentIndex(10);
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(editor.undoStack.back()->StampUpdateLevel(), 5);
    EXPECT_EQ(low->UpdateLevel, 5);
    EXPECT_EQ(high->UpdateLevel, 7);
    // The main window's page refreshes no seams.
    EXPECT_EQ(frame.panelRefreshes, 0);
    main.SetElements({});
}

} // namespace
