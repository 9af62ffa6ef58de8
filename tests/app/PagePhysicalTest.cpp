// The physical page of fabrics on real widgets: its rows and their mixed
// display, the preset choice as one step that undo takes back per fabric
// (also a fabric whose preset matched none), values refused before they
// reach the solver, and edits that reach a built simulation at once.
#include "app/properties/PagePhysical.h"
#include "cloth/ClothController.h"
#include "graphics/Material.h"
#include "support/DocumentFixture.h"
#include "support/PatternGrid.h"
#include "ProgramLook.h"
#include "WidgetPictureColours.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace VstTest {
namespace {

using namespace Sartorine;
using PhysicalSliderRow = STDoubleSpinSliderT<Fabric, float>;

// Runs the page against a document whose presets are replaced by two known ones, so a test can
// name a preset by index and predict its values. Tests hand fabrics over with ShowPage, edit
// through real key events in Type, and count the recorded undo steps with Steps. Simulate adds a
// built solver for the tests that need one.
class PhysicalPage : public DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame<>::SetUp();
        // The presets live in the global library and outlast a test, so the originals are kept
        // here and put back in TearDown.
        keptPresets = gLibrary.physicalPropertyPresets;
        gLibrary.physicalPropertyPresets = {Preset("Cotton", 0.0004f, 50000), Preset("Silk", 0.0002f, 30000)};
        page = std::make_unique<PagePhysical>(nullptr);
        page->resize(300, 900);
        other = new QLineEdit(page.get());
        other->setObjectName("other");
        page->BaseLayout()->addWidget(other);
    }
    void TearDown() override
    {
        // The page goes before the document, since it still holds the fabrics it was last given.
        page.reset();
        gLibrary.physicalPropertyPresets = keptPresets;
        if (controller) {
            // The global pointer is cleared and the pattern list emptied while the controller
            // still exists. Otherwise the library would be left pointing at a destroyed
            // controller.
            gLibrary.currentClothController = nullptr;
            controller->patterns.Clear(false);
            controller.reset();
        }
        DocumentWithFrame<>::TearDown();
    }
    static PatternPhysicalProperty Preset(const char* name, float density, float stretch)
    {
        PatternPhysicalProperty p;
        p.presetName = QLatin1String(name);
        p.density = density;
        p.stretchWeft = p.stretchWarp = stretch;
        // Shear follows stretch, so Cotton with 50000 gets 5000 and Silk with 30000 gets 3000.
        // Apart from name, density, stretch and shear, all presets built here are alike.
        p.shear = stretch / 10;
        p.bendingWeft = p.bendingWarp = 1500;
        p.bucklingRatioWeft = p.bucklingRatioWarp = 0.5f;
        p.internalDamping = 0.0002f;
        p.friction = 0.2f;
        p.bucklingStiffnessWeft = p.bucklingStiffnessWarp = 0.4f;
        return p;
    }
    // May be called again on a visible page. The assertion leaves only this helper, so a caller
    // continues even when the window was never exposed.
    void ShowPage(const std::vector<Element*>& list)
    {
        page->SetElements(list);
        if (!page->isVisible()) page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void Focus(QWidget* widget)
    {
        widget->setFocus(Qt::OtherFocusReason);
        // Focus may arrive only after events are processed, so this polls instead of checking
        // once.
        QTRY_VERIFY(widget->hasFocus());
    }
    void Type(PhysicalSliderRow* row, const char* text)
    {
        // The line edit has to be showing before it can take the focus and the keys.
        row->SetRealValueVisible(true);
        Focus(row->lineReal);
        // With everything selected the typed text replaces the old value; without this it would be
        // inserted into it. Return then commits the entry.
        row->lineReal->selectAll();
        QTest::keyClicks(row->lineReal, text);
        QTest::keyClick(row->lineReal, Qt::Key_Return);
    }
    static bool Mixed(PhysicalSliderRow* row)
    {
        // Reads the style sheet of the name label, not pixels, so it works without painting.
        // Whether the red really reaches the screen is tested separately below.
        return row->lbPropertyName->styleSheet().contains("#D72E1D");
    }
    size_t Steps() const { return editor.undoStack.size(); }

    // A built simulation of one pattern cut from the fabric.
    Pattern* Simulate(Fabric* fabric)
    {
        Pattern* pattern = AddPattern(fabric);
        // The grid has to be in place, and pattern, controller and library linked to each other,
        // before the simulation data is built from them.
        MakePatternGrid(*pattern, 2, 2, 10.0f, Vector2(0, 0));
        controller = std::make_unique<ClothController>();
        controller->patterns.push_back(pattern);
        pattern->clothController = controller.get();
        gLibrary.currentClothController = controller.get();
        controller->BuildSimulationData(std::vector<Mesh*>());
        return pattern;
    }
    std::vector<uint32_t> SolverTriangles() const
    {
        // Collects the mapped values of the entries whose key begins with 0. They serve as indices
        // into the controller's triangles. Simulate registers a single pattern.
        std::vector<uint32_t> out;
        for (const auto& entry : controller->patterns.triangleMap)
            if (entry.first.first == 0) out.push_back(uint32_t(entry.second));
        return out;
    }

    std::vector<PatternPhysicalProperty> keptPresets;
    std::unique_ptr<PagePhysical> page;
    std::unique_ptr<ClothController> controller;
    QLineEdit* other = nullptr;
};

TEST_F(PhysicalPage, ShowsTheFirstFabricsValuesWithOnlyTheDifferingRowsInRed)
{
    ASSERT_EQ(page->SliderRows().size(), 12u);
    std::vector<Fabric*> f{NewFabric("A"), NewFabric("B"), NewFabric("C")};
    // The first and last fabric agree and only the middle one differs, so comparing just the two
    // ends would miss the mix.
    const float densities[] = {0.0003f, 0.0005f, 0.0003f};
    for (int i = 0; i < 3; ++i) {
        f[i]->SetDensity(densities[i]);
        f[i]->SetStretchWeft(25000);
    }
    ShowPage({f[0], f[1], f[2]});
    PhysicalSliderRow* density = page->SliderRow("Density");
    PhysicalSliderRow* stretch = page->SliderRow("Stretch-Weft");
    ASSERT_TRUE(density && stretch);
    EXPECT_TRUE(Mixed(density));
    // The first fabric's value is shown even when the row is mixed. Density is written with six
    // decimals, stretch with none.
    EXPECT_EQ(density->lineReal->text(), "0.000300");
    EXPECT_EQ(density->hSlider->value(), 27);
    EXPECT_FALSE(Mixed(stretch));
    EXPECT_EQ(stretch->lineReal->text(), "25000");
    EXPECT_EQ(stretch->hSlider->value(), 12);
    for (PhysicalSliderRow* row : page->SliderRows())
        if (row != density) EXPECT_FALSE(Mixed(row)) << row->objectName().toStdString();
    // A fabric whose preset name is in no preset: no item current.
    EXPECT_EQ(page->PresetRow()->comboBox->currentIndex(), -1);
    EXPECT_EQ(page->PresetRow()->comboBox->count(), 2);

    // A first element that is no fabric or pattern leaves the rows.
    auto* material = new Material;
    // Set behind the page's back: had the next call refreshed the rows, the text would read
    // 0.001000 instead of the old 0.000300.
    f[0]->SetDensity(0.001f);
    page->SetElements({material, f[0]});
    EXPECT_EQ(density->lineReal->text(), "0.000300");
    EXPECT_TRUE(page->isVisible());
    page->SetElements({});
    EXPECT_FALSE(page->isVisible());
    // Deleted only after the page was given an empty list, so it no longer has this element to
    // show.
    delete material;
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(PhysicalPage, APresetIsOneStepOnEveryFabricAndUndoGivesEachItsOwnValues)
{
    std::vector<Fabric*> f{NewFabric("A"), NewFabric("B")};
    // Index 1 is Silk. The second fabric gets a property whose name is in no preset, so undo has
    // two different states to restore.
    f[0]->SetPhysicalPreset(1);
    PatternPhysicalProperty custom = Preset("Custom", 0.0009f, 77000);
    f[1]->SetPhysicalProperty(custom);
    // A copy by value, so it keeps the old numbers when the preset is applied.
    const PatternPhysicalProperty firstBefore = f[0]->GetPhysicalProperty();
    ShowPage({f[0], f[1]});
    QComboBox* combo = page->PresetRow()->comboBox;
    EXPECT_EQ(combo->currentText(), "Silk");
    EXPECT_TRUE(page->PresetRow()->label->styleSheet().contains("#D72E1D"));

    Focus(combo);
    // Up moves the closed box from Silk at index 1 to Cotton at index 0, as a user's key press
    // would.
    QTest::keyClick(combo, Qt::Key_Up);
    const PatternPhysicalProperty cotton = gLibrary.physicalPropertyPresets[0];
    for (Fabric* fabric : f) {
        EXPECT_TRUE(fabric->GetPhysicalProperty().IsEqual(cotton));
        EXPECT_EQ(fabric->GetPhysicalProperty().presetName, "Cotton");
    }
    ASSERT_EQ(Steps(), 1u);
    // Every row shows the preset, none mixed.
    EXPECT_EQ(page->SliderRow("Density")->lineReal->text(), "0.000400");
    EXPECT_FALSE(Mixed(page->SliderRow("Density")));
    EXPECT_EQ(combo->currentText(), "Cotton");

    editor.Undo();
    EXPECT_TRUE(f[0]->GetPhysicalProperty().IsEqual(firstBefore));
    EXPECT_EQ(f[0]->GetPhysicalProperty().presetName, "Silk");
    EXPECT_TRUE(f[1]->GetPhysicalProperty().IsEqual(custom));
    EXPECT_EQ(f[1]->GetPhysicalProperty().presetName, "Custom");
    editor.Redo();
    for (Fabric* fabric : f) EXPECT_TRUE(fabric->GetPhysicalProperty().IsEqual(cotton));

    // A value changed after the preset leaves its name shown.
    page->SetElements({f[0], f[1]});
    // The preset's friction is 0.2, so 0.5 departs from it, yet both the stored name and the box
    // stay at Cotton.
    Type(page->SliderRow("Friction Coefficient"), "0.5");
    EXPECT_FLOAT_EQ(f[1]->GetFriction(), 0.5f);
    page->SetElements({f[0], f[1]});
    EXPECT_EQ(combo->currentText(), "Cotton");
    EXPECT_EQ(Steps(), 2u);
}

TEST_F(PhysicalPage, ValuesTheSolverCannotTakeAreRefusedAndTheOldValueShown)
{
    std::vector<Fabric*> f{NewFabric("A"), NewFabric("B")};
    ShowPage({f[0], f[1]});
    // Density must be above zero, while the other rows here refuse negative numbers. The text
    // "nan" needs its own case because every ordered comparison with NaN is false, so a plain
    // "less than zero" test would let it pass.
    struct Case {
        const char* row;
        const char* typed;
    } cases[] = {
        {"Density", "0"},          {"Density", "-0.0003"},       {"Density", "x"},
        {"Stretch-Weft", "-5"},    {"Internal Damping", "-0.1"}, {"Bending-Warp", "-1"},
        {"Friction Coefficient", "nan"},
    };
    for (const Case& c : cases) {
        PhysicalSliderRow* row = page->SliderRow(c.row);
        ASSERT_TRUE(row) << c.row;
        float before = 0;
        ASSERT_TRUE(row->FirstValue(before));
        const QString shown = row->lineReal->text();
        Type(row, c.typed);
        // Calls the row's own getter on each fabric. One expected value serves both because new
        // fabrics start out with equal values.
        for (Fabric* fabric : f) EXPECT_FLOAT_EQ((fabric->*(row->getter))(), before) << c.row << " " << c.typed;
        EXPECT_EQ(row->lineReal->text(), shown) << c.row << " " << c.typed;
    }
    // A refused entry must leave no step, or undo would appear to do nothing.
    EXPECT_EQ(Steps(), 0u);
    // Zero stiffness is a value the solver takes.
    Type(page->SliderRow("Bending-Warp"), "0");
    EXPECT_FLOAT_EQ(f[1]->GetBendingWarp(), 0.0f);
    EXPECT_EQ(Steps(), 1u);
}

TEST_F(PhysicalPage, EditsReachTheBuiltSimulationAtOnceAndUndoRestoresIt)
{
    Fabric* fabric = NewFabric("Cotton");
    Simulate(fabric);
    // A copy taken before any edit, the reference for both the doubled and the restored masses.
    const std::vector<float> masses = controller->masses;
    ShowPage({fabric});
    Type(page->SliderRow("Stretch-Weft"), "40000");
    Type(page->SliderRow("Friction Coefficient"), "0.4");
    Type(page->SliderRow("Density"), "0.0006");
    ASSERT_EQ(Steps(), 3u);
    // Without triangles the loops below would pass without checking anything.
    ASSERT_FALSE(SolverTriangles().empty());
    for (uint32_t s : SolverTriangles()) {
        EXPECT_FLOAT_EQ(controller->triangles[s].stretchWeft, 40000.0f);
        EXPECT_FLOAT_EQ(controller->triangles[s].friction, 0.4f);
    }
    ASSERT_EQ(controller->masses.size(), masses.size());
    // Mass scales with density: going from 0.0003 to 0.0006 doubles it. Entries without a positive
    // mass are left out here but compared after the undo.
    for (size_t i = 0; i < masses.size(); ++i)
        if (masses[i] > 0) EXPECT_FLOAT_EQ(controller->masses[i], masses[i] * 2.0f) << i;
    // One undo for each edit, taking back density, friction and stretch in that order.
    editor.Undo();
    editor.Undo();
    editor.Undo();
    for (uint32_t s : SolverTriangles()) {
        // 100000 and 0.03 are the values a new fabric starts with, which the solver must hold
        // again.
        EXPECT_FLOAT_EQ(controller->triangles[s].stretchWeft, 100000.0f);
        EXPECT_FLOAT_EQ(controller->triangles[s].friction, 0.03f);
    }
    for (size_t i = 0; i < masses.size(); ++i) EXPECT_FLOAT_EQ(controller->masses[i], masses[i]) << i;
}


TEST_F(PhysicalPage, OnScreenOnlyTheMixedRowIsRed)
{
    std::vector<Fabric*> f{NewFabric("A"), NewFabric("B")};
    f[0]->SetDensity(0.0003f);
    f[1]->SetDensity(0.0005f);
    for (PhysicalSliderRow* row : page->SliderRows()) row->SetRealValueVisible(true);
    ShowPage({f[0], f[1]});
    const QColor red(QStringLiteral("#D72E1D"));
    // Grabs a fresh picture on each call and searches only the row's rectangle, mapped into page
    // coordinates to match the picture.
    auto redIn = [&](PhysicalSliderRow* row) {
        const QImage picture = page->grab().toImage();
        const QRect area(row->mapTo(page.get(), QPoint(0, 0)), row->size());
        return Holds(picture, area, red, 12);
    };
    // Waiting for the expected red first means the other rows are then judged on a page that
    // already displays the mix.
    QTRY_VERIFY(redIn(page->SliderRow("Density")));
    for (PhysicalSliderRow* row : page->SliderRows())
        if (row->objectName() != "Density") EXPECT_FALSE(redIn(row)) << row->objectName().toStdString();
}

// In the program's look the preset list shows every name whole, though the
// box is a fixed 106 pixels, narrower than "Silk_Charmeuse" as the list
// draws it, and stays on the screen wherever the row is: at the screen's
// right edge near its bottom or its top, or in the middle.
TEST_F(PhysicalPage, ThePresetListShowsWholeNamesInsideTheScreen)
{
    const ProgramLook look;
    gLibrary.physicalPropertyPresets = {Preset("Cotton_Poplin", 0.0004f, 50000),
                                        Preset("Denim_Raw", 0.0005f, 60000),
                                        Preset("Jersey_Knit", 0.0003f, 20000),
                                        Preset("Silk_Charmeuse", 0.0002f, 30000),
                                        Preset("Wool_Melton", 0.0006f, 40000)};
    Fabric* fabric = NewFabric("A");
    // Index 3 is Silk_Charmeuse, the name the box is too narrow for.
    fabric->SetPhysicalPreset(3);
    // Built in the look, as the program builds it.
    page = std::make_unique<PagePhysical>(nullptr);
    page->resize(300, 200);
    ShowPage({fabric});
    QComboBox* combo = page->PresetRow()->comboBox;
    ASSERT_EQ(combo->count(), 5);
    // The available area leaves out space reserved by the desktop, such as a task bar.
    const QRect screen = combo->screen()->availableGeometry();
    struct Place {
        const char* name;
        QPoint comboAt; // where the box's top left goes on the screen
    };
    // The right-edge places leave no room for a wider list. On a screen 1920 wide starting at 0,
    // right() is 1919, so a box of 106 starts at 1813. A list starting there and wider than 107
    // would leave the screen unless it is shifted left.
    const Place places[] = {
        {"right edge, bottom", screen.bottomRight() - QPoint(combo->width(), combo->height())},
        {"right edge, top", QPoint(screen.right() - combo->width(), screen.top())},
        {"middle", screen.center()},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        // Moves the window by the distance the box is from its target. With the window at 100, the
        // box at 110 and the target at 1813, the window goes to 1803.
        page->move(page->pos() + place.comboAt - combo->mapToGlobal(QPoint(0, 0)));
        // A window move can take effect late, so the position is awaited before the click.
        QTRY_COMPARE(combo->mapToGlobal(QPoint(0, 0)), place.comboAt);
        QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView* list = combo->view();
        QTRY_VERIFY(list->isVisible());
        QWidget* popup = list->window();
        QTRY_VERIFY(popup->geometry().isValid());
        // Each item as wide as it is drawn (the menu style's check column
        // and margins included), not only as its text in the box's measure.
        for (int i = 0; i < combo->count(); ++i) {
            const QModelIndex index = list->model()->index(i, combo->modelColumn());
            // The viewport excludes frame and scroll bar, so this compares the room really left
            // for an item with the width its delegate asks for.
            EXPECT_GE(list->viewport()->width(), list->sizeHintForIndex(index).width())
                << combo->itemText(i).toStdString();
        }
        EXPECT_TRUE(screen.contains(popup->frameGeometry()))
            << popup->frameGeometry().x() << "," << popup->frameGeometry().y() << " "
            << popup->frameGeometry().width() << "x" << popup->frameGeometry().height()
            << " outside " << screen.width() << "x" << screen.height();
        // The list has to be gone before the next round, so that the next click opens it afresh at
        // the new place.
        combo->hidePopup();
        QTRY_VERIFY(!list->isVisible());
    }
    // The list may grow wider than the box, but the box itself must not.
    EXPECT_EQ(combo->width(), 106) << "the row keeps its layout";
    EXPECT_EQ(Steps(), 0u);
}

} // namespace
} // namespace VstTest
