// The pattern page over a built simulation: the solver values its rows edit
// reach the running cloth at once, typed or dragged, and undo sends the old
// values back the same way.
#include "app/properties/PatternPropertyWidget.h"
#include "app/properties/STDoubleSpinSlider.h"
#include "app/properties/STDoubleSpinbox.h"
#include "app/properties/STSpinbox.h"
#include "cloth/ClothController.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "support/DocumentFixture.h"
#include "support/PatternGrid.h"

#include <QDoubleSpinBox>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Sartorine;

// Builds one small grid pattern into a real ClothController and edits it through a
// PatternPropertyWidget that stands in its own window. The controller lists the pattern, the
// pattern points back at the controller, and gLibrary names the controller as current; SetUp makes
// these links before BuildSimulationData and TearDown cuts them before the controller goes. The
// test types or drags in a row, then reads the solver's triangles directly, so a value that
// stopped at the pattern would be noticed.
class PatternPageOnASimulation : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        fabric = NewFabric("Cotton");
        pattern = AddPattern(fabric);
        VstTest::MakePatternGrid(*pattern, 3, 3, 10.0f, Vector2(0, 0));
        cloth = std::make_unique<ClothController>();
        cloth->patterns.push_back(pattern);
        pattern->clothController = cloth.get();
        gLibrary.currentClothController = cloth.get();
        cloth->BuildSimulationData(std::vector<Mesh*>());
        // EveryTriangle is true for an empty list, so without triangles the checks on it would
        // pass for nothing.
        ASSERT_FALSE(cloth->triangles.empty());
        page = std::make_unique<PatternPropertyWidget>(nullptr);
        page->resize(300, 1400);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        page->SetElements({pattern});
    }
    void TearDown() override
    {
        // The page goes first, while the pattern it was given still lives.
        page.reset();
        gLibrary.currentClothController = nullptr;
        pattern->clothController = nullptr;
        cloth->patterns.Clear(false);
        cloth.reset();
        DocumentWithFrame::TearDown();
    }
    void Type(QAbstractSpinBox* box, const char* text)
    {
        box->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(box->hasFocus());
        // With the old text selected, the typed keys replace it instead of joining it.
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Every solver triangle of the one pattern holds the value.
    template <class Read> bool EveryTriangle(Read read, float value) const
    {
        // The triangle count also bounds the reads of triangleRecords, which runs parallel to
        // triangles.
        for (uint32_t s = 0; s < cloth->triangles.size(); ++s)
            if (read(s) != value) return false;
        return true;
    }

    Fabric* fabric = nullptr;
    Pattern* pattern = nullptr;
    std::unique_ptr<ClothController> cloth;
    std::unique_ptr<PatternPropertyWidget> page;
};

TEST_F(PatternPageOnASimulation, LayerThicknessAndPressureReachTheSolverAtOnceAndUndoSendsThemBack)
{
    auto layer = [this](uint32_t s) { return float(cloth->triangleRecords[s].layer); };
    auto half = [this](uint32_t s) { return cloth->triangleRecords[s].halfThickness; };
    auto pressure = [this](uint32_t s) { return cloth->triangles[s].pressure; };

    const float oldLayer = float(pattern->GetLayer());
    Type(page->layer->spinBox, "3");
    EXPECT_TRUE(EveryTriangle(layer, 3.0f));
    Type(page->simulationThickness->doubleSpinBox, "4");
    // The solver keeps half the thickness: 4 typed gives 2.
    EXPECT_TRUE(EveryTriangle(half, 2.0f));
    EXPECT_EQ(editor.undoStack.size(), 2u);

    // A slider drag is live: the solver has it before any step is kept;
    // the release keeps it as one step.
    const float oldPressure = pattern->GetPressure();
    QSlider* slider = page->pressure->hSlider;
    // With the slider marked as held, setValue counts as a drag. One tick is 0.25, so 20 gives a
    // pressure of 5.
    slider->setSliderDown(true);
    slider->setValue(20);
    EXPECT_FLOAT_EQ(pattern->GetPressure(), 5.0f);
    EXPECT_TRUE(EveryTriangle(pressure, 5.0f));
    EXPECT_EQ(editor.undoStack.size(), 2u);
    slider->setSliderDown(false);
    EXPECT_EQ(editor.undoStack.size(), 3u);

    // Steps come back newest first: pressure, thickness, layer.
    editor.Undo();
    EXPECT_TRUE(EveryTriangle(pressure, oldPressure));
    editor.Undo();
    EXPECT_TRUE(EveryTriangle(half, pattern->GetSimulationThickness() / 2.0f));
    editor.Undo();
    EXPECT_TRUE(EveryTriangle(layer, oldLayer));
}

} // namespace
