// The stress and strain map window on the real main window offscreen: its
// check command shows it filled from the store's map settings, every edit
// goes into them at once with a redraw request, stress is held in kPa
// whatever the unit, the minimum stays below the maximum, and the map type
// changes only through a tool that switches maps.
#include "app/mainwindow/Vestoria.h"
#include "app/preferences/DialogStretchingRatioDisplay.h"
#include "document/Library.h"
#include "support/RecordingFrame.h"
#include "support/TestSeams.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Sartorine;

namespace {

// Stands for the move tool: render modes 5 to 7 switch the map.
class MapSwitchingTool : public AvatarWindowAction {
public:
    void SetClothRenderMode(int mode) override
    {
        if (mode >= 5 && mode <= 7) gLibrary.mapDisplay.mapKind = mode - 5;
    }
};

class MapWindow : public Vestoria {
public:
    MapWindow() : Vestoria(nullptr, nullptr, nullptr, QString()) {}
    View3DBase* GetView3D() override { return view; }
    VstTest::RecordingView3D* view = nullptr;
};

class StressStrainMapTest : public ::testing::Test {
protected:
    StressStrainMapTest()
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, VstTest::MakeScratchFolder());
        gLibrary.mapDisplay = MapDisplaySettings();
        window = std::make_unique<MapWindow>();
        window->view = &view;
        dialog = window->findChild<DialogStretchingRatioDisplay*>();
    }
    ~StressStrainMapTest() override
    {
        window.reset();
        gLibrary.mainFrame = nullptr;
        gLibrary.mapDisplay = kept;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    void Show()
    {
        window->actionStretching_Ratio_Display_Option->setChecked(true);
        ASSERT_TRUE(dialog->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }
    // Typed into the box and confirmed, as a user enters a value.
    static void Type(QDoubleSpinBox* box, double value)
    {
        QLineEdit* edit = box->findChild<QLineEdit*>();
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(value, 'f', 2));
        QTest::keyClick(edit, Qt::Key_Return);
    }

    MapDisplaySettings kept = gLibrary.mapDisplay;
    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    VstTest::RecordingView3D view;
    std::unique_ptr<MapWindow> window;
    DialogStretchingRatioDisplay* dialog = nullptr;
};

TEST_F(StressStrainMapTest, TheCommandShowsTheStartValuesWithTheUnitBoxGreyedForFit)
{
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    Show();
    EXPECT_TRUE(dialog->radioButtonFit->isChecked());
    EXPECT_FALSE(dialog->groupBox_3->isEnabled());
    EXPECT_EQ(dialog->doubleSpinBoxMin->text(), "100.00 %");
    EXPECT_EQ(dialog->doubleSpinBoxMax->text(), "120.00 %");
    EXPECT_TRUE(dialog->checkBoxWeftStretching->isChecked());
    EXPECT_TRUE(dialog->checkBoxWarpStretching->isChecked());
    EXPECT_TRUE(dialog->checkBoxShearing->isChecked());
    EXPECT_TRUE(view.requests.empty()); // filling it changes nothing
    const QImage greyed = dialog->groupBox_3->grab().toImage();

    // Unchecking the command hides it; a later show refills it from the
    // settings changed meanwhile, the unit box now usable.
    window->actionStretching_Ratio_Display_Option->setChecked(false);
    EXPECT_FALSE(dialog->isVisible());
    gLibrary.mapDisplay.mapKind = 0;
    Show();
    EXPECT_TRUE(dialog->radioButtonStress->isChecked());
    EXPECT_TRUE(dialog->groupBox_3->isEnabled());
    EXPECT_EQ(dialog->doubleSpinBoxMax->text(), "100.00 kPa");
    EXPECT_NE(dialog->groupBox_3->grab().toImage(), greyed);
}

// Shown and stored values through the unit factors, and the minimum kept
// below the maximum.
TEST_F(StressStrainMapTest, RangesAreHeldInKiloPascalAndTheMinimumStaysBelowTheMaximum)
{
    gLibrary.mapDisplay.mapKind = 0;
    Show();
    MapDisplaySettings& map = gLibrary.mapDisplay;

    QTest::mouseClick(dialog->radioButton_gfcm2, Qt::LeftButton);
    EXPECT_EQ(map.pressureUnit, 1);
    EXPECT_EQ(dialog->doubleSpinBoxMax->text(), "1020.41 gf/cm2");
    Type(dialog->doubleSpinBoxMin, 10.0);
    EXPECT_NEAR(map.pressureMin, 0.98f, 1e-6f);
    EXPECT_FLOAT_EQ(map.pressureMax, 100.0f); // untouched by the refill

    QTest::mouseClick(dialog->radioButton_kPa, Qt::LeftButton);
    EXPECT_EQ(dialog->doubleSpinBoxMin->text(), "0.98 kPa");
    Type(dialog->doubleSpinBoxMin, 150.0);
    EXPECT_FLOAT_EQ(map.pressureMin, 99.0f);
    EXPECT_EQ(dialog->doubleSpinBoxMin->text(), "99.00 kPa");
    Type(dialog->doubleSpinBoxMax, 50.0);
    EXPECT_FLOAT_EQ(map.pressureMax, 100.0f);
    EXPECT_EQ(dialog->doubleSpinBoxMax->text(), "100.00 kPa");

    // mmHg with its own factor; a range beyond the box is shown cut and
    // kept as held.
    map.pressureMax = 500.0f;
    QTest::mouseClick(dialog->radioButton_mmHg, Qt::LeftButton);
    EXPECT_EQ(dialog->doubleSpinBoxMax->text(), "2000.00 mmHg");
    EXPECT_FLOAT_EQ(map.pressureMax, 500.0f);
    EXPECT_EQ(dialog->doubleSpinBoxMin->value(), std::round(99.0 * 7.510204 * 100) / 100);

    // The strain range in percent.
    map.mapKind = 1;
    dialog->hide();
    dialog->show();
    Type(dialog->doubleSpinBoxMin, 130.0);
    EXPECT_NEAR(map.strainMin, 1.19f, 1e-6f);
    EXPECT_EQ(dialog->doubleSpinBoxMin->text(), "119.00 %");
    Type(dialog->doubleSpinBoxMax, 150.0);
    EXPECT_NEAR(map.strainMax, 1.5f, 1e-6f);
    EXPECT_FALSE(view.requests.empty());
    for (bool forced : view.requests) EXPECT_FALSE(forced);
}

// The type buttons ask the current tool; a tool that does not switch maps
// leaves the type and the radios as they were.
TEST_F(StressStrainMapTest, TheTypeButtonsActOnlyThroughAMapSwitchingTool)
{
    AvatarWindowAction otherTool;
    MapSwitchingTool moveTool;
    struct Case {
        const char* name;
        AvatarWindowAction* tool;
        int kind; // after a click on Strain
    };
    const Case cases[] = {{"no tool", nullptr, 2}, {"another tool", &otherTool, 2}, {"the move tool", &moveTool, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gLibrary.mapDisplay.mapKind = 2;
        view.currentAction = c.tool;
        Show();
        QTest::mouseClick(dialog->radioButtonStrain, Qt::LeftButton);
        EXPECT_EQ(gLibrary.mapDisplay.mapKind, c.kind);
        EXPECT_EQ(dialog->radioButtonStrain->isChecked(), c.kind == 1);
        EXPECT_EQ(dialog->radioButtonFit->isChecked(), c.kind == 2);
        window->actionStretching_Ratio_Display_Option->setChecked(false);
    }
    view.currentAction = &moveTool;
    Show();
    QTest::mouseClick(dialog->radioButtonStress, Qt::LeftButton);
    EXPECT_EQ(gLibrary.mapDisplay.mapKind, 0);
    EXPECT_TRUE(dialog->groupBox_3->isEnabled());
    EXPECT_EQ(dialog->doubleSpinBoxMax->text(), "100.00 kPa");
    view.currentAction = nullptr;
}

TEST_F(StressStrainMapTest, TheDirectionBoxesSetTheirFlagsAndRedraw)
{
    Show();
    QCheckBox* boxes[] = {dialog->checkBoxWeftStretching, dialog->checkBoxWarpStretching, dialog->checkBoxShearing};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        view.requests.clear();
        // On the tick mark: a wide box takes presses on its mark and text only.
        QTest::mouseClick(boxes[i], Qt::LeftButton, {}, QPoint(8, boxes[i]->height() / 2));
        for (int j = 0; j < 3; ++j) EXPECT_EQ(gLibrary.mapDisplay.flags[j], j > i);
        EXPECT_EQ(view.requests, std::vector<bool>{false});
    }
}

} // namespace
