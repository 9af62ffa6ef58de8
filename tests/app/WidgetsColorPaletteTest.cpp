// The colour palette dialog run through its presenter: what opening, "OK"
// and "CANCEL" give back, typed channels and codes, the mode buttons reaching
// every part, and a colour dropped on the current-colour swatch.
#include "app/widgets/ColorModes.h"
#include "app/widgets/STColorLuminancePicker.h"
#include "app/widgets/STColorPalette.h"
#include "app/widgets/STColorPicker.h"
#include "app/widgets/STColorShow.h"
#include "app/widgets/STCustomColor.h"
#include "core/VersionInfo.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace VstTest {
namespace {

using namespace Sartorine;

// Wipes the "Color" settings on both sides of a test, so nothing stored there by one palette can
// change what the next one starts with.
class Palette : public ::testing::Test {
protected:
    void SetUp() override { QSettings(VersionInfo::Instance().GetOrganizationName(), "Color").clear(); }
    void TearDown() override
    {
        // The presenter is set on the class, not on one palette, and the lambda from Run refers to
        // Run's own arguments. It has to be taken out here, or a later palette could call it after
        // those arguments are gone.
        STColorPalette::SetPresenter(nullptr);
        QSettings(VersionInfo::Instance().GetOrganizationName(), "Color").clear();
    }
    // Runs the palette with the user's actions, then the button they end with.
    QColor Run(STColorPalette& palette, const QColor& initial, std::function<void(STColorPalette&)> act,
               const char* button)
    {
        // Takes the place of a blocking dialog loop: GetColor calls this, the actions run on the
        // shown palette, and the result is read after the click so that it reflects the button
        // pressed.
        STColorPalette::SetPresenter([&](STColorPalette& p) {
            p.show();
            act(p);
            QPushButton* end = p.findChild<QPushButton*>(button);
            QTest::mouseClick(end, Qt::LeftButton);
            return p.result();
        });
        return palette.GetColor(initial);
    }
    static QSpinBox* Spin(STColorPalette& p, const char* name) { return p.findChild<QSpinBox*>(name); }
    // Accepts a line edit or a widget that holds one, such as a spin box. Selecting the old text
    // first makes the typed keys replace it instead of being inserted beside it.
    static void Type(QWidget* w, const QString& text)
    {
        QLineEdit* edit = qobject_cast<QLineEdit*>(w) ? static_cast<QLineEdit*>(w) : w->findChild<QLineEdit*>();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(Palette, OpeningAnnouncesTheColourOnceAndCancelGivesItBack)
{
    const QColor initial(40, 120, 200);
    STColorPalette palette(nullptr, initial);
    // The spy must be connected before Run, because the announcement being counted is sent while
    // the palette opens, before the actions start.
    QSignalSpy live(&palette, &STColorPalette::colorChanged);
    const QColor got = Run(palette, initial, [&](STColorPalette& p) {
        EXPECT_EQ(live.size(), 1);
        EXPECT_EQ(live[0][0].value<QColor>(), initial);
        // Both edits change the working colour, so the checks after Run can tell a cancel that
        // restores the initial colour from one that had nothing to undo.
        Type(Spin(p, "Sp_Red"), "7");
        QTest::mousePress(p.Field(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    }, "CancelButton");
    EXPECT_GT(live.size(), 1); // previews went out
    EXPECT_EQ(got, initial);
    EXPECT_FALSE(palette.accepted);
    EXPECT_EQ(palette.View()->InitialLabel()->Color(), initial);
}

TEST_F(Palette, TypedChannelsInModeBAndACodeAreWhatOkReturns)
{
    STColorPalette palette(nullptr, QColor(200, 200, 200));
    const QColor typed = Run(palette, QColor(200, 200, 200), [](STColorPalette& p) {
        p.findChild<QRadioButton*>("RadioBlue")->click();
        // The channels are typed one after another over a grey of 200, so the result is 10, 20, 30
        // only if each entry leaves the other two channels alone.
        Type(Spin(p, "Sp_Red"), "10");
        Type(Spin(p, "Sp_Green"), "20");
        Type(Spin(p, "Sp_Blue"), "30");
    }, "OkButton");
    EXPECT_EQ(typed.rgb(), qRgb(10, 20, 30));
    EXPECT_TRUE(palette.accepted);

    STColorPalette coded(nullptr, QColor(0, 0, 0));
    const QColor fromCode = Run(coded, QColor(0, 0, 0), [](STColorPalette& p) {
        QLineEdit* code = p.View()->CodeField();
        Type(code, "1e1e1");
        EXPECT_EQ(p.CurrentColor().rgb(), qRgb(0, 0, 0)); // five digits change nothing
        // The colour is still black here, and black read back from RGB has saturation 0. The 50
        // therefore has to be kept by the controls, not recomputed from the colour.
        Type(Spin(p, "Sp_Sat"), "50"); // other controls leave the typed code alone
        EXPECT_EQ(code->text(), "1e1e1");
        EXPECT_EQ(Spin(p, "Sp_Sat")->value(), 50);
        p.findChild<QRadioButton*>("RadioRed")->click();
        // The sixth digit completes the code: 1e is 30 and 1f is 31, which gives the blue channel
        // checked below.
        Type(code, "1e1e1f");
        EXPECT_EQ(code->text(), "1e1e1f");
        EXPECT_EQ(Spin(p, "Sp_Blue")->value(), 31);
    }, "OkButton");
    EXPECT_EQ(fromCode.rgb(), qRgb(30, 30, 31));
}

TEST_F(Palette, AModeButtonReachesEveryPart)
{
    STColorPalette palette(nullptr, QColor(90, 30, 160));
    Run(palette, QColor(90, 30, 160), [](STColorPalette& p) {
        p.findChild<QRadioButton*>("RadioVal")->click();
        EXPECT_EQ(p.Mode(), ColorModes::Value);
        EXPECT_EQ(p.Field()->Mode(), ColorModes::Value);
        EXPECT_EQ(p.Strip()->Mode(), ColorModes::Value);
        EXPECT_EQ(p.CustomColors()->Mode(), ColorModes::Value);
        // In HSV the value is the largest channel, so for 90, 30, 160 the strip has to stand at
        // 160.
        EXPECT_EQ(p.Strip()->A(), QColor(90, 30, 160).value());
    }, "OkButton");
}

TEST_F(Palette, AColourDroppedOnTheCurrentSwatchIsWhatOkReturns)
{
    STColorPalette palette(nullptr, QColor(255, 0, 0));
    QSignalSpy live(&palette, &STColorPalette::colorChanged);
    const QColor got = Run(palette, QColor(255, 0, 0), [](STColorPalette& p) {
        // Both events point to this mime data without owning it. It can live on the stack because
        // sendEvent delivers each event before returning.
        QMimeData data;
        data.setColorData(QColor(12, 200, 34));
        STColorShow* swatch = p.View()->CurrentSwatch();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(swatch, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(swatch, &drop);
        EXPECT_EQ(Spin(p, "Sp_Green")->value(), 200);
        EXPECT_EQ(p.Field()->CurrentColor().rgb(), qRgb(12, 200, 34));
    }, "OkButton");
    EXPECT_EQ(live.last()[0].value<QColor>().rgb(), qRgb(12, 200, 34));
    EXPECT_EQ(got.rgb(), qRgb(12, 200, 34));
}

TEST(PaletteCode, HexPairsBothWays)
{
    struct Case {
        int value;
        const char* text;
    };
    // 0 checks the padding to two digits, and 30 is 1 * 16 + 14, hence "1E". Output is in
    // capitals, while lower case is accepted on the way back.
    for (const Case& c : {Case{0, "00"}, Case{30, "1E"}, Case{171, "AB"}, Case{255, "FF"}}) {
        EXPECT_EQ(ToHexPair(c.value), c.text);
        EXPECT_EQ(HexPairToInt(c.text), c.value);
        EXPECT_EQ(HexPairToInt(QString(c.text).toLower()), c.value);
    }
}

} // namespace
} // namespace VstTest
