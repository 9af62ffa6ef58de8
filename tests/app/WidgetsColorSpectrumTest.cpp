// The colour spectrum panel: the HSL and percent conversions, what the bar,
// the squares and the sliders report with the new-edit flag, and the echo
// that must not reset the set being dragged.
#include "app/widgets/STColorBar.h"
#include "app/widgets/STColorSliderSets.h"
#include "app/widgets/STColorSpectrum.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace VstTest {
namespace {

using namespace Sartorine;

TEST(ColorSpectrumConversions, HslSextantsAndPercents)
{
    struct Case {
        double h, s, l;
        QRgb rgb;
    };
    // Hue is a fraction of a full turn, so 0.5 / 6 is 30 degrees. There green is halfway up,
    // 127.5, and is cut to 127. With hue 0.25 and lightness 0.25 the largest channel is 127 and
    // the middle one 63.75, cut to 63. Lightness 0 and 1 give black and white whatever the hue,
    // and saturation 0 gives a grey: 0.4 * 255 = 102.
    const Case cases[] = {
        // Mid-sextant hues, away from the sextant borders.
        {0.0, 1.0, 0.5, qRgb(255, 0, 0)},         {0.5 / 6, 1.0, 0.5, qRgb(255, 127, 0)},
        {1.5 / 6, 1.0, 0.5, qRgb(127, 255, 0)},   {2.5 / 6, 1.0, 0.5, qRgb(0, 255, 127)},
        {3.5 / 6, 1.0, 0.5, qRgb(0, 127, 255)},   {4.5 / 6, 1.0, 0.5, qRgb(127, 0, 255)},
        {5.5 / 6, 1.0, 0.5, qRgb(255, 0, 127)},
        {0.25, 1.0, 0.25, qRgb(63, 127, 0)},      {0.3, 0.7, 0.0, qRgb(0, 0, 0)},
        {0.3, 0.7, 1.0, qRgb(255, 255, 255)},     {0.5, 0.0, 0.4, qRgb(102, 102, 102)},
    };
    for (const Case& c : cases) EXPECT_EQ(HslToRgb(c.h, c.s, c.l), c.rgb) << c.h << " " << c.l;

    // Percent to channel cuts the fraction: 127.5 becomes 127. The way back exists in two forms,
    // as 127 is 49.8 percent: rounded it is 50, cut it is 49. Going round loses a little: 200
    // gives 78, and 78 gives 198, the pair that the slider drag below relies on.
    EXPECT_EQ(PercentToChannel(50), 127);
    EXPECT_EQ(PercentToChannel(100), 255);
    EXPECT_EQ(ChannelToPercentRounded(127), 50);
    EXPECT_EQ(ChannelToPercent(127), 49);
    EXPECT_EQ(ChannelToPercent(200), 78);
    EXPECT_EQ(PercentToChannel(78), 198);
}

// Sends a move or release with the left button held, as a drag does.
void Drag(QWidget* w, QEvent::Type type, QPoint at)
{
    // Qt reports no changed button for a move but lists the held ones; for a release it names the
    // button and no longer lists it as held.
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseMove ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class Spectrum : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Wide enough that every slider value has its column.
        spectrum.resize(600, 150);
        spectrum.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&spectrum));
        // The editor answers every change by setting its colour back.
        QObject::connect(&spectrum, &STColorSpectrum::ChangeColorSpectrum, &spectrum,
                         [this](QColor c) {
                             // The flag is read before the colour is set back, so the recorded
                             // value is the one that went with the signal.
                             flags.push_back(spectrum.IsNewEdit());
                             spectrum.SetColor(c);
                         });
    }
    // The spy must hold at least one signal, since last() on an empty list is not allowed.
    QColor Last(QSignalSpy& spy) const { return spy.last()[0].value<QColor>(); }
    STColorSpectrum spectrum;
    std::vector<bool> flags;
};

TEST_F(Spectrum, TheBarAndTheSquaresReportWithTheNewEditFlag)
{
    QSignalSpy changes(&spectrum, &STColorSpectrum::ChangeColorSpectrum);
    STColorBar* bar = spectrum.barContainer->bar;
    // Pixels run from 0 to width - 1, so these are the last column and row still inside the bar.
    // The top row is white and the bottom row black.
    const int right = bar->width() - 1;
    const int bottom = bar->height() - 1;
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(right / 2, 0));
    EXPECT_EQ(Last(changes), QColor(Qt::white));
    Drag(bar, QEvent::MouseMove, QPoint(right / 3, bottom / 2));
    EXPECT_NE(Last(changes), QColor(Qt::white));
    Drag(bar, QEvent::MouseMove, QPoint(right / 2, bottom + 40)); // past the bottom: clamped
    EXPECT_EQ(Last(changes), QColor(Qt::black));
    Drag(bar, QEvent::MouseButtonRelease, QPoint(right / 2, bottom));
    // One flag per report: the press starts a new edit, while the two moves and the release
    // continue it.
    EXPECT_EQ(flags, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(spectrum.preview->Color(), QColor(Qt::black));

    QTest::mousePress(spectrum.barContainer->white, Qt::LeftButton);
    EXPECT_EQ(Last(changes), QColor(Qt::white));
    EXPECT_TRUE(spectrum.IsNewEdit());
    // The sets all took the colour: the HSV set shows it when chosen.
    spectrum.modeBox->setCurrentText("HSV");
    EXPECT_TRUE(spectrum.hsvSet->isVisible());
    EXPECT_FALSE(spectrum.rgbSet->isVisible());
    // White has HSV value 255, shown as 100 percent, whereas the RGB set shows the raw channel,
    // 255.
    EXPECT_EQ(spectrum.hsvSet->SpinBox(2)->value(), 100);
    EXPECT_EQ(spectrum.rgbSet->SpinBox(0)->value(), 255);
}

TEST_F(Spectrum, ASliderDragShowsPercentsAndTheEditorsEchoLeavesTheSetAlone)
{
    spectrum.SetColor(QColor::fromHsv(100, 50, 200));
    spectrum.modeBox->setCurrentText("HSV");
    EXPECT_EQ(spectrum.hsvSet->SpinBox(0)->value(), 100);
    // 50 of 255 is 19.6 percent, and the box shows it rounded, as 20.
    EXPECT_EQ(spectrum.hsvSet->SpinBox(1)->value(), 20);
    STColorSlider* sat = spectrum.hsvSet->Slider(1);
    ASSERT_EQ(sat->objectName(), "SatSlider");
    // Looks for the column that the integer formula maps to 200. With 256 or more columns each
    // value has one; on a narrower slider 200 may be skipped, and the assertion then stops the
    // test.
    int x200 = -1;
    for (int x = 0; x < sat->width() && x200 < 0; ++x)
        if (x * 255 / (sat->width() - 1) == 200) x200 = x;
    ASSERT_GE(x200, 0);
    QSignalSpy changes(&spectrum, &STColorSpectrum::ChangeColorSpectrum);
    QTest::mousePress(sat, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    Drag(sat, QEvent::MouseMove, QPoint(x200, 10));
    EXPECT_EQ(spectrum.hsvSet->SpinBox(1)->value(), 78);
    // The slider stands at 200, its box shows 78 percent, and the reported colour is built from
    // that percent: 78 * 255 / 100 = 198.
    EXPECT_EQ(Last(changes).saturation(), 198);
    EXPECT_FALSE(spectrum.IsNewEdit());
    // The editor's answer (198) did not pull the dragged set back from 200.
    EXPECT_EQ(sat->Channel(1), 200);
    // The RGB set, which is not being dragged, does take the echoed colour.
    EXPECT_EQ(spectrum.rgbSet->Color(), Last(changes));
    Drag(sat, QEvent::MouseButtonRelease, QPoint(x200, 10));
    EXPECT_EQ(flags.front(), true);
    EXPECT_EQ(flags.back(), false);

    // A colour from elsewhere moves all three sets.
    spectrum.SetColor(QColor(10, 20, 30));
    // After the release the HSV set follows outside colours again. For 10, 20, 30 the saturation
    // is 20 / 30 of 255, so its slider goes to 170.
    EXPECT_EQ(spectrum.rgbSet->SpinBox(0)->value(), 10);
    EXPECT_EQ(spectrum.hsvSet->SpinBox(0)->value(), QColor(10, 20, 30).hue());
    EXPECT_EQ(sat->Channel(1), QColor(10, 20, 30).saturation());
    EXPECT_EQ(spectrum.cmykSet->Color(), QColor(10, 20, 30));
}

TEST_F(Spectrum, AValueTypedIntoASpinBoxIsANewEdit)
{
    spectrum.SetColor(QColor::fromHsv(200, 10, 255));
    spectrum.modeBox->setCurrentText("HSV");
    QSpinBox* sat = spectrum.hsvSet->SpinBox(1);
    ASSERT_EQ(sat->objectName(), "SpSat");
    QSignalSpy changes(&spectrum, &STColorSpectrum::ChangeColorSpectrum);
    sat->setFocus();
    sat->findChild<QLineEdit*>()->selectAll();
    // The spin box passes the keys on to its line edit. If the first digit is reported by itself,
    // that does no harm, as the checks read the last report: 50 percent, cut to 127.
    QTest::keyClicks(sat, "50");
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(Last(changes).saturation(), 127);
    EXPECT_EQ(Last(changes).hue(), 200);
    EXPECT_TRUE(spectrum.IsNewEdit());

    QSignalSpy doubled(&spectrum, &STColorSpectrum::DoubleClicked);
    // A double click on the preview has to hand out the colour it is showing at that moment.
    QTest::mouseDClick(spectrum.preview, Qt::LeftButton);
    ASSERT_EQ(doubled.size(), 1);
    EXPECT_EQ(doubled[0][0].value<QColor>(), spectrum.preview->Color());
}

TEST(ColorSpectrumContainer, HoldsTheSpectrumInItsOneTab)
{
    STColorSpectrumContainer container;
    EXPECT_EQ(container.tabs->objectName(), "tabWidgetColorSpectrum");
    EXPECT_EQ(container.tabs->count(), 1);
    EXPECT_EQ(container.tabs->tabText(0), "COLOR PALETTE");
    // The spectrum sits on the tab's page, not directly in the container.
    EXPECT_EQ(container.spectrum->parentWidget(), container.page);
}

} // namespace
} // namespace VstTest
