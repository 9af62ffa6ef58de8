// The colour picker's channel modes, field, strip, swatches and custom
// colours: the mode table both ways, the integer colour conversion against
// the toolkit's, what a press reports, the markers, and the custom colours
// kept in the settings store.
#include "app/widgets/ColorModes.h"
#include "app/widgets/STColorLuminancePicker.h"
#include "app/widgets/STColorPicker.h"
#include "app/widgets/STColorShow.h"
#include "app/widgets/STCustomColor.h"
#include "core/VersionInfo.h"

#include <QApplication>
#include <QDropEvent>
#include <QGridLayout>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace VstTest {
namespace {

using namespace Sartorine;
namespace CM = Sartorine::ColorModes;

TEST(ColorModes, TheIntegerConversionGivesTheToolkitsColours)
{
    // Every sextant, the ends of saturation and value, and a spread between.
    int worst = 0;
    // Steps of 3 land on each multiple of 60, where the conversion changes sextant, and on 360,
    // which the toolkit wraps to 0.
    for (int h = 0; h <= 360; h += 3)
        for (int s : {0, 1, 37, 128, 200, 254, 255})
            for (int v : {0, 1, 64, 127, 128, 201, 255}) {
                QColor expected;
                expected.setHsv(h, s, v);
                const QColor got(CM::HsvToRgb(h, s, v));
                // One running maximum over channels and samples gives a single failure with the
                // largest error instead of one per sample.
                worst = std::max({worst, std::abs(got.red() - expected.red()),
                                  std::abs(got.green() - expected.green()),
                                  std::abs(got.blue() - expected.blue())});
            }
    // Rounding in the toolkit's floating point: within one step.
    EXPECT_LE(worst, 1);
    struct Case {
        int h, s, v;
        QRgb rgb;
    };
    // The one-step allowance does not apply to these: sextant corners, black at value 0 and white
    // at saturation 0 must match exactly.
    const Case cases[] = {
        {0, 255, 255, qRgb(255, 0, 0)},   {60, 255, 255, qRgb(255, 255, 0)},
        {120, 255, 255, qRgb(0, 255, 0)}, {180, 255, 255, qRgb(0, 255, 255)},
        {240, 255, 255, qRgb(0, 0, 255)}, {300, 255, 255, qRgb(255, 0, 255)},
        {360, 255, 255, qRgb(255, 0, 0)}, {200, 255, 0, qRgb(0, 0, 0)},
        {200, 0, 255, qRgb(255, 255, 255)},
    };
    // The whole QRgb is compared, alpha included, and qRgb sets alpha to 255, so the conversion
    // must return opaque colours.
    for (const Case& c : cases) EXPECT_EQ(CM::HsvToRgb(c.h, c.s, c.v), c.rgb) << c.h;
}

TEST(ColorModes, EachModeDecomposesAndComposesByItsTable)
{
    const QColor colour(200, 60, 20);
    // The getters return whole numbers, so the true hue of 13.33 becomes 13. The triple therefore
    // cannot always rebuild the original RGB exactly.
    const int h = colour.hue(), s = colour.saturation(), v = colour.value();
    struct Case {
        int mode;
        CM::Triple t;
    };
    // In a triple, a is the channel the mode is named after, shown on the strip; b runs across the
    // field and c up it. Red mode on (200, 60, 20) gives a = red 200, b = blue 20, c = green 60.
    const Case cases[] = {
        {CM::Hue, {h, s, v}},          {CM::Saturation, {s, h, v}},
        {CM::Value, {v, h, s}},        {CM::Red, {200, 20, 60}},
        {CM::Green, {60, 20, 200}},    {CM::Blue, {20, 200, 60}},
    };
    for (const Case& c : cases) {
        const CM::Triple t = CM::Decompose(colour, c.mode);
        EXPECT_EQ(t.a, c.t.a) << c.mode;
        EXPECT_EQ(t.b, c.t.b) << c.mode;
        EXPECT_EQ(t.c, c.t.c) << c.mode;
        const QColor back = CM::Compose(c.mode, t);
        // RGB modes must return the exact colour, while HSV modes are held to what the truncated
        // h, s and v can give. The test relies on Red, Green and Blue being numbered after the HSV
        // modes.
        EXPECT_EQ(back.rgb(), c.mode >= CM::Red ? colour.rgb() : QColor::fromHsv(h, s, v).rgb())
            << c.mode;
        EXPECT_EQ(CM::ComposeRgb(c.mode, t.a, t.b, t.c), back.rgb()) << c.mode;
    }
    // A grey has no hue: it decomposes as 0, never as -1.
    for (int mode = 0; mode < 6; ++mode) {
        // The toolkit reports hue -1 for a grey, which would be out of range as a strip or field
        // value.
        const CM::Triple t = CM::Decompose(QColor(90, 90, 90), mode);
        EXPECT_GE(std::min({t.a, t.b, t.c}), 0) << mode;
    }
    EXPECT_EQ(CM::Decompose(QColor(90, 90, 90), CM::Hue).a, 0);
    EXPECT_EQ(CM::Decompose(QColor(90, 90, 90), CM::Value).b, 0);
}

TEST(ColorStrip, RowsMapToTheStripValueAndPressesReportIt)
{
    STColorLuminancePicker strip;
    // A height of 151 gives rows 0 to 150, so both ends of the range are reached: row 75 is 360 *
    // 75 / 150 = 180.
    strip.resize(20, 151);
    struct Row {
        int y, value;
    };
    for (const Row& r : {Row{0, 360}, Row{75, 180}, Row{150, 0}}) EXPECT_EQ(strip.RowValue(r.y), r.value);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    // The spy is attached before OnSetCID, so the count of one after the press also shows that
    // setting values emits nothing.
    QSignalSpy changed(&strip, &STColorLuminancePicker::ColorChanged);
    strip.OnSetCID(CM::Saturation, 0, 120, 200);
    QTest::mousePress(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(5, 0));
    EXPECT_EQ(strip.A(), 255);
    ASSERT_EQ(changed.size(), 1);
    // QColor equality compares the colour spec too, so the strip has to emit an HSV colour; an RGB
    // one of the same look would fail.
    EXPECT_EQ(changed[0][0].value<QColor>(), QColor::fromHsv(120, 255, 200));
    EXPECT_EQ(changed[0][1].toInt(), CM::Saturation);
    // Dragged beyond the bottom: the end value.
    QMouseEvent beyond(QEvent::MouseMove, QPoint(5, 400), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // The event has no changed button but holds the left one, which makes it a drag. Sending it
    // directly delivers it before the next line runs.
    QApplication::sendEvent(&strip, &beyond);
    EXPECT_EQ(strip.A(), 0);
    QTest::mouseRelease(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(5, 75));
    // The release reports its own row as well: 255 * 75 / 150 = 127.5, which must come out as 128,
    // not 127.
    EXPECT_EQ(strip.A(), 128);
}

TEST(ColorStrip, TheHueStripShowsPureHuesTheOthersTheCurrentValues)
{
    STColorLuminancePicker strip;
    strip.resize(20, 151);
    strip.OnSetCID(CM::Hue, 0, 10, 40); // a dark grey field value
    const QImage hue = strip.BuildStripImage(QSize(13, 143));
    EXPECT_EQ(hue.pixel(5, 0), qRgb(255, 0, 0));
    // The hue strip ignores the field's saturation 10 and value 40; otherwise its hues would be
    // nearly indistinguishable here.
    EXPECT_EQ(QColor(hue.pixel(5, 50)).saturation(), 255);
    EXPECT_EQ(QColor(hue.pixel(5, 50)).value(), 255);
    strip.OnSetCID(CM::Red, 0, 30, 70);
    const QImage red = strip.BuildStripImage(QSize(13, 143));
    EXPECT_EQ(red.pixel(5, 0), qRgb(255, 70, 30));
    // The image has 143 rows but its values follow the widget's 151, so the last row is not 0: 255
    // * 8 / 150 is about 14.
    EXPECT_EQ(red.pixel(5, 142), qRgb(strip.RowValue(142), 70, 30));
}

class ColorFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This is the size of the fixed marker frame, so in tests that do not resize, frame and
        // widget coordinates agree.
        field.resize(280, 150);
        field.show();
        // A fatal failure in SetUp keeps the test body from running on a field that never
        // appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    }
    STColorPicker field;
};

TEST_F(ColorFieldTest, TheHueFieldShowsFullValueAtTheTopAndBlackAtTheBottom)
{
    field.OnSetCID(CM::Hue, 120, 0, 0);
    const QImage picture = field.grab().toImage();
    for (int x : {0, 20, 140, 279}) {
        // Away from the marker's cross.
        EXPECT_EQ(QColor(picture.pixel(x, 0)).value(), 255) << x;
        EXPECT_EQ(QColor(picture.pixel(x, 149)).rgb(), qRgb(0, 0, 0)) << x;
    }
    // The rightmost column is full saturation, so the top right corner is the pure colour of the
    // strip's hue.
    EXPECT_EQ(QColor(picture.pixel(279, 0)).rgb(), QColor::fromHsv(120, 255, 255).rgb());
}

TEST_F(ColorFieldTest, APressEmitsTheColourUnderThePointerWithTheMode)
{
    const QPoint at(200, 40);
    for (int mode = 0; mode < 6; ++mode) {
        field.OnSetCID(mode, mode == CM::Hue ? 200 : 150, 0, 0);
        // The expected pixel is read before the press, from the field image alone, so the marker's
        // cross cannot colour it.
        const QColor under(field.BuildFieldImage(field.contentsRect().size()).pixel(at));
        QSignalSpy changed(&field, &STColorPicker::ColorChanged);
        QTest::mousePress(&field, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_EQ(changed.size(), 1) << mode;
        const QColor got = changed[0][0].value<QColor>();
        // The limit of 6 is on the sum of the three channel differences, not on each channel.
        EXPECT_LE(std::abs(got.red() - under.red()) + std::abs(got.green() - under.green()) +
                      std::abs(got.blue() - under.blue()),
                  6)
            << mode;
        EXPECT_EQ(changed[0][1].toInt(), mode);
        EXPECT_EQ(field.Marker(), at);
        // The button is let go so that the next mode starts with a fresh press.
        QTest::mouseRelease(&field, Qt::LeftButton, Qt::NoModifier, at);
    }
}

TEST_F(ColorFieldTest, MarkersFromValuesUseTheFixedFrameAndAStripColourKeepsIt)
{
    struct Case {
        int mode, b, c;
        QPoint marker;
    };
    // A marker is x = b * 280 / range and y = (range - c) * 150 / range, with range 360 for hue
    // and 255 otherwise. Value mode with hue 180 and saturation 51 gives 140 and 204 * 150 / 255 =
    // 120.
    const Case cases[] = {
        {CM::Hue, 0, 255, {0, 0}},     {CM::Hue, 255, 0, {280, 150}},
        {CM::Value, 180, 51, {140, 120}}, {CM::Red, 51, 102, {56, 90}},
    };
    for (const Case& c : cases) {
        field.OnSetCID(c.mode, 10, c.b, c.c);
        EXPECT_EQ(field.Marker(), c.marker) << c.mode;
    }
    // Doubling the widget separates the two sources of a marker: a press keeps its widget point,
    // while values still map into 280 by 150.
    field.resize(560, 300);
    field.OnChangedColorFromSpinBox(0, -5, 300);
    EXPECT_EQ(field.B(), 0);
    EXPECT_EQ(field.C(), 300); // above the range: kept as given
    QTest::mousePress(&field, Qt::LeftButton, Qt::NoModifier, QPoint(500, 250));
    EXPECT_EQ(field.Marker(), QPoint(500, 250));
    // A strip change alters only a, so the marker must stay where the user pressed.
    field.OnChangedColorFromLuminancePicker(QColor(10, 200, 30), CM::Red);
    EXPECT_EQ(field.Marker(), QPoint(500, 250));
    field.OnChangedColorFromViewer(QColor(10, 200, 30), CM::Red);
    // Blue is b and green is c in Red mode. Integer division gives (32, 32), well inside the 280
    // by 150 frame although the widget is now 560 by 300.
    EXPECT_EQ(field.Marker(), QPoint(30 * 280 / 255, (255 - 200) * 150 / 255));
}

// The settings store of the custom colours, cleared for each test.
class CustomColors : public ::testing::Test {
protected:
    // Clearing on both sides keeps leftovers of an aborted run out of the test and leaves nothing
    // for the next one.
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear()
    {
        QSettings store(VersionInfo::Instance().GetOrganizationName(), "Color");
        store.clear();
    }
    static QRgb Stored(int slot)
    {
        // Organisation and application name must match those the widget saves under, or the helper
        // reads a different store.
        QSettings store(VersionInfo::Instance().GetOrganizationName(), "Color");
        // A slot that was never saved reads as 0, which differs from a saved white because that
        // carries an opaque alpha.
        return store.value("Custom Color/" + QString::number(slot)).toUInt();
    }
    static int StoredIndex()
    {
        QSettings store(VersionInfo::Instance().GetOrganizationName(), "Color");
        // The default -1 tells "no index saved" apart from a saved slot 0.
        return store.value("Current Index/Current Index", -1).toInt();
    }
    static void Pick(STCustomColor& row, QColor colour)
    {
        // This only sets the row's current colour; a slot changes when the add button is clicked
        // afterwards.
        row.OnChangedColorFromViewer(colour, CM::Hue);
    }
};

TEST_F(CustomColors, AddsFillTheSlotsRoundRobinAndAClickChoosesTheNext)
{
    STCustomColor row(nullptr);
    row.show();
    ASSERT_EQ(row.Swatches().size(), 20);
    for (STColorShow* s : row.Swatches()) EXPECT_EQ(s->Color(), QColor(Qt::white));
    EXPECT_EQ(StoredIndex(), -1); // loading saved nothing
    auto cell = [&](int slot) {
        int r, c, rs, cs;
        // Slots fill the grid downwards, two to a column: slot 7 sits in column 7 / 2 = 3, row 7 %
        // 2 = 1.
        row.SlotGrid()->getItemPosition(row.SlotGrid()->indexOf(row.Swatches()[slot]), &r, &c, &rs, &cs);
        return QPoint(c, r);
    };
    EXPECT_EQ(cell(0), QPoint(0, 0));
    EXPECT_EQ(cell(1), QPoint(0, 1));
    EXPECT_EQ(cell(7), QPoint(3, 1));

    Pick(row, QColor(10, 20, 30));
    QTest::mouseClick(row.AddButton(), Qt::LeftButton);
    EXPECT_EQ(row.Swatches()[0]->Color(), QColor(10, 20, 30));
    EXPECT_EQ(Stored(0), qRgb(10, 20, 30));
    EXPECT_EQ(StoredIndex(), 0); // saved before it advanced
    EXPECT_EQ(row.NextIndex(), 1);
    Pick(row, QColor(40, 50, 60));
    QTest::mouseClick(row.AddButton(), Qt::LeftButton);
    EXPECT_EQ(Stored(1), qRgb(40, 50, 60));
    // Eighteen more clicks fill slots 2 to 19 with the same (40, 50, 60), which is the colour slot
    // 7 reports below.
    for (int i = 2; i < 20; ++i) QTest::mouseClick(row.AddButton(), Qt::LeftButton);
    EXPECT_EQ(row.NextIndex(), 0);
    Pick(row, QColor(1, 2, 3));
    QTest::mouseClick(row.AddButton(), Qt::LeftButton); // the twenty-first wraps
    EXPECT_EQ(Stored(0), qRgb(1, 2, 3));

    QSignalSpy picked(&row, &STCustomColor::ColorChanged);
    QTest::mouseClick(row.Swatches()[7], Qt::LeftButton);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0][0].value<QColor>(), QColor(40, 50, 60));
    // A click makes the clicked slot itself the next target, so the following add overwrites slot
    // 7 and then moves on to 8.
    EXPECT_EQ(row.NextIndex(), 7);
    Pick(row, QColor(70, 80, 90));
    QTest::mouseClick(row.AddButton(), Qt::LeftButton);
    EXPECT_EQ(Stored(7), qRgb(70, 80, 90));
    EXPECT_EQ(row.NextIndex(), 8);
}

TEST_F(CustomColors, ANewRowStartsAfterTheStoredSlot)
{
    {
        // The inner scope destroys the first row, so the second can only learn the slot and its
        // colour from the store.
        STCustomColor row(nullptr);
        row.show();
        QTest::mouseClick(row.Swatches()[4], Qt::LeftButton);
        Pick(row, QColor(9, 9, 99));
        QTest::mouseClick(row.AddButton(), Qt::LeftButton);
    }
    STCustomColor next(nullptr, QColor(200, 10, 10));
    // The store holds 4, the slot last written, and a new row begins one after it.
    EXPECT_EQ(next.NextIndex(), 5);
    EXPECT_EQ(next.Swatches()[4]->Color(), QColor(9, 9, 99));
    EXPECT_EQ(next.CurrentColor(), QColor(200, 10, 10));
}

TEST_F(CustomColors, AShortOrDamagedGroupStillGivesTwentySlots)
{
    {
        // The scope closes this store before the row is built, so the row loads finished settings.
        QSettings store(VersionInfo::Instance().GetOrganizationName(), "Color");
        store.setValue("Custom Color/0", 4278190335u); // opaque blue
        store.setValue("Custom Color/1", "not a colour");
        store.setValue("Custom Color/7", 4294901760u); // opaque red
        store.setValue("Custom Color/25", 4278255360u);
        store.setValue("Current Index/Current Index", 41);
    }
    STCustomColor row(nullptr);
    ASSERT_EQ(row.Swatches().size(), 20);
    EXPECT_EQ(row.Swatches()[0]->Color(), QColor(0, 0, 255));
    // Text that is no number converts to 0 and shows as black, while a missing key such as slot 2
    // falls back to white.
    EXPECT_EQ(row.Swatches()[1]->Color(), QColor(0, 0, 0));
    EXPECT_EQ(row.Swatches()[7]->Color(), QColor(255, 0, 0));
    for (int i : {2, 3, 8, 19}) EXPECT_EQ(row.Swatches()[i]->Color(), QColor(Qt::white)) << i;
    EXPECT_EQ(row.NextIndex(), 0); // an index past the row starts it again
    QTest::mouseClick(row.AddButton(), Qt::LeftButton);
    EXPECT_EQ(row.NextIndex(), 1);
}

TEST_F(CustomColors, AColourDroppedOnASlotReplacesItAndSavesTheRow)
{
    STCustomColor row(nullptr);
    row.show();
    STColorShow* slot = row.Swatches()[3];
    // Drag and drop events only point at the mime data and do not own it, so it must outlive them.
    QMimeData data;
    data.setColorData(QColor(12, 34, 56));
    // As the platform sends them: the enter, then the drop.
    QDragEnterEvent offered(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slot, &offered);
    EXPECT_TRUE(offered.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slot, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(slot->Color(), QColor(12, 34, 56));
    EXPECT_EQ(Stored(3), qRgb(12, 34, 56));
    // White in slot 0 shows that a drop saves the whole row; an unsaved slot would read as 0.
    EXPECT_EQ(Stored(0), qRgb(255, 255, 255));

    QMimeData text;
    // The word names a colour, but the mime data holds plain text and no colour data, so both the
    // drop and the enter must be refused.
    text.setText("red");
    QDropEvent refused(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slot, &refused);
    EXPECT_FALSE(refused.isAccepted());
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slot, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(slot->Color(), QColor(12, 34, 56));
}

} // namespace
} // namespace VstTest
