// The piping page on real widgets: the cord's width and the strip's
// particle distance (steps of the rebuild level), the hide switch and the
// strip fabric's opacity, each one undo step over the selected pipings;
// elements that are not pipings never reach the fabric row.
#include "app/properties/FabricSelectorWidget.h"
#include "app/properties/PipingPropertyWidget.h"
#include "app/properties/STCheckbox.h"
#include "app/properties/STDoubleSpinbox.h"
#include "app/properties/STSpinSlider.h"
#include "app/widgets/STEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PipingPattern.h"
#include "sewing/Piping.h"
#include "support/DocumentFixture.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Sartorine;

// Two pipings, each with its own strip pattern but one shared fabric, stand ready before a test,
// and the page is a window of its own with no parent. Tests hand the pipings to the page with
// SetElements, work its real widgets and read back the pipings and the editor's undo stack.
class PipingPage : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        fabric = NewFabric("Strip");
        fabric->SetOpacity(100);
        for (int i = 0; i < 2; ++i) {
            // The strip's second measure is a circumference, width times pi: a 3 wide cord gives
            // about 9.42.
            strips.push_back(std::make_unique<PipingPattern>(100.0f, 3.0f * kPipingPi));
            strips.back()->SetFabric(fabric);
            pipings.push_back(std::make_unique<Piping>());
            // The piping holds a plain pointer, while strips keeps ownership, so a strip has to
            // outlive its piping.
            pipings.back()->pattern = strips.back().get();
        }
        page = std::make_unique<PipingPropertyWidget>(nullptr);
        page->resize(300, 600);
        page->show();
        // Type needs keyboard focus, which a window gets only once it is on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override
    {
        // Users go before what they point to: the page, then the recorded steps, then the pipings,
        // and last the strips.
        page.reset();
        editor.ClearUndoStack();
        pipings.clear();
        strips.clear();
        DocumentWithFrame::TearDown();
    }
    // Selecting the old text first makes the typed text replace it; Return then commits the value
    // as a user's entry would.
    void Type(QAbstractSpinBox* box, const char* text)
    {
        box->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(box->hasFocus());
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    Piping* P(size_t i) const { return pipings[i].get(); }
    size_t Steps() const { return editor.undoStack.size(); }
    // An empty stack gives -1 because 0 is a real level, the one the hide switch's step has.
    int TopLevel() const { return editor.undoStack.empty() ? -1 : editor.undoStack.back()->GetUpdateLevel(); }

    Fabric* fabric = nullptr;
    std::vector<std::unique_ptr<PipingPattern>> strips;
    std::vector<std::unique_ptr<Piping>> pipings;
    std::unique_ptr<PipingPropertyWidget> page;
};

TEST_F(PipingPage, WidthAndParticleDistanceAreStepsOfTheRebuildLevelOverEveryPiping)
{
    P(0)->SetWidth(3.0f);
    P(1)->SetWidth(5.0f);
    page->SetElements({P(0), P(1)});
    QDoubleSpinBox* width = page->width->doubleSpinBox;
    // With widths 3 and 5 shown together, the box holds the first piping's 3 and its style sheet
    // carries the colour #D72E1D.
    EXPECT_EQ(width->value(), 3.0);
    EXPECT_TRUE(width->styleSheet().contains("#D72E1D"));
    EXPECT_EQ(width->decimals(), 1);
    EXPECT_EQ(width->minimum(), 1.0);
    EXPECT_EQ(width->maximum(), 15.0);
    Type(width, "4");
    EXPECT_EQ(P(0)->GetWidth(), 4.0f);
    EXPECT_EQ(P(1)->GetWidth(), 4.0f);
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(TopLevel(), 7);
    // The step remembers a width for each piping: one undo turns 4 and 4 back into 3 and 5.
    editor.Undo();
    EXPECT_EQ(P(0)->GetWidth(), 3.0f);
    EXPECT_EQ(P(1)->GetWidth(), 5.0f);
    editor.Redo();

    page->SetElements({P(0)});
    Type(width, "6");
    // The strip follows the cord: 6 times pi is 18.849556.
    EXPECT_FLOAT_EQ(strips[0]->circumference, 18.849556f);

    EXPECT_EQ(page->particleDistance->doubleSpinBox->maximum(), 5.0);
    Type(page->particleDistance->doubleSpinBox, "2");
    EXPECT_EQ(P(0)->GetParticleDistance(), 2.0f);
    EXPECT_EQ(TopLevel(), 7);
    EXPECT_EQ(page->lineLength->lineEdit->text(), QStringLiteral("0.00") + gLibrary.GetUnitName());
}

TEST_F(PipingPage, HideAndAnOpacityDragAreOneStepEach)
{
    page->SetElements({P(0), P(1)});
    page->hide->checkBox->click();
    EXPECT_TRUE(P(0)->IsHidden());
    EXPECT_TRUE(P(1)->IsHidden());
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(TopLevel(), 0);
    editor.Undo();
    EXPECT_FALSE(P(0)->IsHidden());
    editor.Redo();

    page->SetElements({P(0), P(1)});
    ASSERT_EQ(page->opacity->spinBox->value(), 100);
    QSlider* slider = page->opacity->hSlider;
    // Holding the slider down makes the six values from 90 to 40 one drag. The opacity already
    // reads 40 before the release, yet the stack grows only from the hide step to two, and one
    // undo returns to 100 instead of 50.
    slider->setSliderDown(true);
    for (int v = 90; v >= 40; v -= 10) slider->setValue(v);
    EXPECT_EQ(P(0)->GetOpacity(), 40);
    slider->setSliderDown(false);
    ASSERT_EQ(Steps(), 2u);
    editor.Undo();
    EXPECT_EQ(P(0)->GetOpacity(), 100);
}

TEST_F(PipingPage, ElementsThatAreNotPipingsNeverReachTheFabricRowAndAnEmptyListHides)
{
    // A piping followed by another element: the fabric row gets the strip.
    page->SetElements({P(0), fabric, P(1)});
    EXPECT_FALSE(page->isHidden());
    // The row receives the strips in the order of their pipings, and the fabric between them is
    // dropped.
    EXPECT_EQ(page->fabricSelector->PageElements(), (std::vector<Element*>{strips[0].get(), strips[1].get()}));
    page->SetElements({});
    EXPECT_TRUE(page->isHidden());
    EXPECT_EQ(Steps(), 0u);
}

} // namespace
