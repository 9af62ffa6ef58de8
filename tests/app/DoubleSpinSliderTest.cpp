// The wide-range real-value row: its slider scales, and on a real widget the
// mixed display, the one-step drag, a step for each key or groove click, the
// field's refusals and the unchanged entries that write nothing.
#include "app/properties/STDoubleSpinSlider.h"
#include "app/properties/SliderScales.h"
#include "support/DocumentFixture.h"
#include "WidgetPictureColours.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace VstTest {
namespace {

using namespace Sartorine;
using SpinSliderRow = STDoubleSpinSliderT<Fabric, float>;

// Fixed pairs pin each direction by itself, then a round trip over the positions shows that the
// two directions agree. Changing a scale's steps means changing both functions and the pairs here.
TEST(SliderScales, ValuesMapToPositionsAndBack)
{
    // The pairs sit inside the ranges and at their ends. On scale 0 the values from 10000 to
    // 100000 run 5000 to a position: 100000 gives 9 + 90000 / 5000 = 27. Values past the end are
    // held, as 2e7 is at 99, and -5 on scale 3 is held at 0. Scales 7 and 11 do go beyond 99, with
    // 1.5 at 150.
    struct Case {
        int scale;
        float value;
        int position;
    } toSlider[] = {
        {0, 500, 0},         {0, 1000, 0},        {0, 10000, 9},      {0, 100000, 27},
        {1, 110000, 28},     {2, 400000, 57},     {0, 4000000, 93},   {0, 10000000, 99},
        {0, 2e7f, 99},       {3, -5, 0},          {3, 0, 0},          {3, 100, 10},
        {4, 1000, 28},       {3, 3000, 48},       {3, 20000, 65},     {3, 200000, 83},
        {3, 1700000, 98},    {4, 1750000, 99},    {10, 0.0003f, 27},  {10, 0.0009f, 87},
        {10, 0.0015f, 93},   {10, 0.01f, 99},     {11, 1.5f, 150},    {7, 1.5f, 150},
        {5, 1.5f, 99},       {9, 0.5f, 99},       {12, -25, -100},    {9, 0.0003f, 3},
    };
    for (const Case& c : toSlider)
        EXPECT_EQ(SliderScales::ValueToSlider(c.scale, c.value), c.position)
            << "scale " << c.scale << " value " << c.value;
    // The ends need not mirror the table above: position 100 of scale 0 gives 10000000, yet that
    // value maps back to 99. Such positions are therefore checked in this direction only.
    struct Back {
        int scale;
        int position;
        float value;
    } toValue[] = {
        {1, 28, 110000}, {3, 99, 2000000}, {4, 98, 1700000}, {10, 0, 0.00003f},
        {0, 100, 10000000}, {10, 100, 0.0021f}, {12, -100, -25}, {9, 99, 0.0099f},
    };
    for (const Back& b : toValue)
        EXPECT_FLOAT_EQ(SliderScales::SliderToValue(b.scale, b.position), b.value)
            << "scale " << b.scale << " position " << b.position;
    // Position to value and back must return the same position. A conversion that cuts 26.9999
    // down to 26 fails here, which matters for scales with steps as small as 0.00001.
    for (int scale = 0; scale <= 11; ++scale)
        for (int p = 0; p <= 99; ++p)
            EXPECT_EQ(SliderScales::ValueToSlider(scale, SliderScales::SliderToValue(scale, p)), p)
                << "scale " << scale << " position " << p;
    // Scale 12 is signed: -100 stands for -25, so four positions make one unit, and the negative
    // half needs its own loop.
    for (int p = -100; p <= 100; ++p)
        EXPECT_EQ(SliderScales::ValueToSlider(12, SliderScales::SliderToValue(12, p)), p);
}

// Puts rows on a real, active window over fabrics of a test document. A test makes its fabrics,
// builds a row from a getter and setter pair, hands it the list with SetElements, then drives the
// row's widgets and compares the fabrics and the number of undo steps.
class DoubleSpinSlider : public DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame<>::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(300, 120);
        // A second focus target below the row, which occupies the top 80 pixels. Moving focus here
        // is how a test leaves a row's field.
        other = new QLineEdit(host.get());
        other->setGeometry(0, 90, 50, 20);
    }
    void TearDown() override
    {
        // The widgets go first, while the document and the fabrics their rows were given still
        // exist.
        host.reset();
        DocumentWithFrame<>::TearDown();
    }
    // The scale picks the mapping between slider positions and values, and the decimals set how
    // the real value is written in the field. The row is created under the host and is not deleted
    // by the caller.
    SpinSliderRow* MakeRow(float (Fabric::*getter)() const, void (Fabric::*setter)(float), int scale, int decimals)
    {
        auto* row = new SpinSliderRow(getter, setter, QStringLiteral("Row"), QStringLiteral("unit"), host.get(), scale);
        row->SetDecimals(decimals);
        row->setGeometry(0, 0, 300, 80);
        row->SetRealValueVisible(true);
        // Only the first row of a test shows the host. The wait for activation is needed because a
        // widget has keyboard focus only in the active window.
        if (!host->isVisible()) {
            host->show();
            host->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(host.get()));
        }
        return row;
    }
    // Makes one fabric for each value, named F0, F1 and so on. The setter is called on the fabric
    // directly and not through a row, so the starting values leave no undo step and the tests can
    // count from zero.
    std::vector<Fabric*> Fabrics(std::vector<float> values, void (Fabric::*setter)(float))
    {
        std::vector<Fabric*> out;
        for (float v : values) {
            out.push_back(NewFabric(QStringLiteral("F%1").arg(out.size())));
            (out.back()->*setter)(v);
        }
        return out;
    }
    // A vector of Fabric pointers does not convert to a vector of Element pointers, so the list is
    // copied with its order kept. The order matters, because the row shows the first element's
    // value.
    static std::vector<Element*> List(const std::vector<Fabric*>& fabrics)
    {
        return std::vector<Element*>(fabrics.begin(), fabrics.end());
    }
    // The tests compare these floats exactly, so a row that writes back a rounded display value is
    // noticed.
    static std::vector<float> Values(const std::vector<Fabric*>& fabrics, float (Fabric::*getter)() const)
    {
        std::vector<float> out;
        for (Fabric* f : fabrics) out.push_back((f->*getter)());
        return out;
    }
    // Builds the style option by hand, since the slider's own initStyleOption is protected. The
    // handle moves with the value, so the point has to be asked for again after each change.
    static QPoint Handle(QSlider* slider)
    {
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        return slider->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
            .center();
    }
    // A click on the slider's groove would move it: focus is given instead.
    void Focus(QWidget* widget)
    {
        widget->setFocus(Qt::OtherFocusReason);
        // Polls, as focus may arrive only once the event loop has run.
        QTRY_VERIFY(widget->hasFocus());
    }
    // Undone steps still count: the drag test undoes three of its four steps and goes on to expect
    // 4.
    size_t Steps() const { return editor.undoStack.size(); }

    std::unique_ptr<QWidget> host;
    QLineEdit* other = nullptr;
};

TEST_F(DoubleSpinSlider, AMixedRowShowsTheFirstValueInRedAndEnterUnchangedWritesItOnAll)
{
    // Only the middle fabric differs, so the row is mixed although its first and last values
    // agree. The first value, 0.0003, is position 27 on scale 10: (0.0003 - 0.00003) / 0.00001.
    std::vector<Fabric*> f = Fabrics({0.0003f, 0.0005f, 0.0003f}, &Fabric::SetDensity);
    SpinSliderRow* row = MakeRow(&Fabric::GetDensity, &Fabric::SetDensity, 10, 6);
    row->SetElements(List(f));
    EXPECT_EQ(row->lineReal->text(), "0.000300");
    EXPECT_EQ(row->hSlider->value(), 27);
    EXPECT_TRUE(row->lbPropertyName->styleSheet().contains("#D72E1D"));
    EXPECT_TRUE(row->lineReal->styleSheet().contains("#D72E1D"));
    Focus(row->lineReal);
    // The text is unchanged, but on a mixed row Return means "give this value to all", so a plain
    // comparison with the shown text must not skip the write.
    QTest::keyClick(row->lineReal, Qt::Key_Return);
    EXPECT_EQ(Values(f, &Fabric::GetDensity), (std::vector<float>{0.0003f, 0.0003f, 0.0003f}));
    ASSERT_EQ(Steps(), 1u);
    editor.Undo();
    // Undo has to bring back each fabric's own value and not one common value.
    EXPECT_FLOAT_EQ(f[1]->GetDensity(), 0.0005f);

    // One fabric: Return on the unchanged field writes and records nothing.
    row->SetElements({f[0]});
    EXPECT_TRUE(row->lbPropertyName->styleSheet().contains("#969699"));
    Focus(row->lineReal);
    QTest::keyClick(row->lineReal, Qt::Key_Return);
    EXPECT_EQ(Steps(), 1u);
}

TEST_F(DoubleSpinSlider, OnScreenAMixedRowsLabelAndValueAreRedAndAnEqualRowsAreNot)
{
    std::vector<Fabric*> f = Fabrics({0.0003f, 0.0005f}, &Fabric::SetDensity);
    // Friction is equal on both fabrics while density differs, so one list gives a mixed row and
    // an equal one to compare.
    for (Fabric* fabric : f) fabric->SetFriction(0.5f);
    SpinSliderRow* density = MakeRow(&Fabric::GetDensity, &Fabric::SetDensity, 10, 6);
    SpinSliderRow* friction = MakeRow(&Fabric::GetFriction, &Fabric::SetFriction, 11, 2);
    friction->move(0, 80);
    host->resize(300, 200);
    density->SetElements(List(f));
    friction->SetElements(List(f));
    const QColor red(QStringLiteral("#D72E1D"));
    // Looks at painted pixels, because a style sheet can name the colour and still not reach the
    // screen.
    auto holdsRed = [&](QWidget* widget) {
        const QImage picture = widget->grab().toImage();
        return Holds(picture, picture.rect(), red, 12);
    };
    // The first look is retried until the red has been painted; the checks after it then read a
    // settled picture.
    QTRY_VERIFY(holdsRed(density->lbPropertyName));
    EXPECT_TRUE(holdsRed(density->spinBox));
    EXPECT_TRUE(holdsRed(density->lineReal));
    EXPECT_FALSE(holdsRed(friction->lbPropertyName));
    EXPECT_FALSE(holdsRed(friction->spinBox));
    EXPECT_FALSE(holdsRed(friction->lineReal));
}

TEST_F(DoubleSpinSlider, ADragIsOneStepOfThePressValuesAndEachKeyOrGrooveClickAStep)
{
    // Both values fall on position 12, since 9 + 15000 / 5000 = 12 and 26000 comes to 12.2. The
    // fabrics therefore differ although the slider cannot show it, and undo has to keep them
    // apart.
    std::vector<Fabric*> f = Fabrics({25000, 26000}, &Fabric::SetStretchWeft);
    SpinSliderRow* row = MakeRow(&Fabric::GetStretchWeft, &Fabric::SetStretchWeft, 0, 0);
    row->SetElements(List(f));
    ASSERT_EQ(row->hSlider->value(), 12);
    QSlider* slider = row->hSlider;
    const QPoint start = Handle(slider);
    // The press must land on the handle, because a press on the groove pages the slider instead of
    // starting a drag.
    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    ASSERT_TRUE(slider->isSliderDown());
    const double perStep = double(slider->width()) / 100.0;
    int x = start.x();
    // Moves one pixel at a time, so the loop stops at the first pixel that gives 15 whatever the
    // handle and groove widths of the style. The width bound ends the loop if 15 is never reached.
    while (slider->value() < 15 && x < slider->width()) {
        x += 1;
        QMouseEvent move(QEvent::MouseMove, QPointF(x, start.y()), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(slider, &move);
        // The fabrics follow during the drag: position 13 is 10000 + 4 * 5000 = 30000, already
        // written before the release.
        if (slider->value() == 13) EXPECT_FLOAT_EQ(f[1]->GetStretchWeft(), 30000);
    }
    (void)perStep;
    ASSERT_EQ(slider->value(), 15);
    // The live writes record nothing yet; the single step appears with the release.
    EXPECT_EQ(Steps(), 0u);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(x, start.y()));
    EXPECT_EQ(Values(f, &Fabric::GetStretchWeft), (std::vector<float>{40000, 40000}));
    ASSERT_EQ(Steps(), 1u);
    editor.Undo();
    // The step holds the values from before the press, so undo gives 25000 and 26000 and not
    // 35000, the last position passed on the way.
    EXPECT_EQ(Values(f, &Fabric::GetStretchWeft), (std::vector<float>{25000, 26000}));
    editor.Redo();
    EXPECT_EQ(Values(f, &Fabric::GetStretchWeft), (std::vector<float>{40000, 40000}));

    // Keys on the slider and a click on its groove: a step each.
    Focus(slider);
    // Two keys go from 15 to 17, which is 50000, and add two steps to the drag's one.
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(Values(f, &Fabric::GetStretchWeft), (std::vector<float>{50000, 50000}));
    ASSERT_EQ(Steps(), 3u);
    // Two pixels from the left edge is well left of the handle, so this click pages the slider
    // down.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(2, Handle(slider).y()));
    ASSERT_LT(slider->value(), 17);
    // The value reached depends on the slider's page step, so it is read from the first fabric and
    // only required to be lower and the same on both.
    const float paged = f[0]->GetStretchWeft();
    EXPECT_LT(paged, 50000);
    EXPECT_EQ(Values(f, &Fabric::GetStretchWeft), (std::vector<float>{paged, paged}));
    ASSERT_EQ(Steps(), 4u);
    editor.Undo();
    EXPECT_EQ(Values(f, &Fabric::GetStretchWeft), (std::vector<float>{50000, 50000}));
    editor.Undo();
    editor.Undo();
    EXPECT_EQ(Values(f, &Fabric::GetStretchWeft), (std::vector<float>{40000, 40000}));

    // A press and release on the handle without a move writes nothing.
    f[0]->SetStretchWeft(12345.6f);
    // 12345.6 lies between two positions, which are 5000 apart here. If the release wrote the
    // slider's position back, the value would change and the check below would fail.
    row->SetElements(List(f));
    QTest::mousePress(slider, Qt::LeftButton, {}, Handle(slider));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, Handle(slider));
    EXPECT_FLOAT_EQ(f[0]->GetStretchWeft(), 12345.6f);
    EXPECT_EQ(Steps(), 4u);
}

TEST_F(DoubleSpinSlider, TheFieldRefusesNonNumbersAndRefusedValuesAndLeavingItUnchangedWritesNothing)
{
    std::vector<Fabric*> f = Fabrics({12345.6f, 20000}, &Fabric::SetStretchWeft);
    SpinSliderRow* row = MakeRow(&Fabric::GetStretchWeft, &Fabric::SetStretchWeft, 0, 0);
    // The rule only accepts values from 0 up, so "-5" is a valid number that is refused by the
    // rule, while "abc" and the empty text are no numbers at all.
    row->SetAcceptance([](float v) { return v >= 0; });
    row->SetElements(List(f));
    EXPECT_EQ(row->lineReal->text(), "12346");

    // Leaving the unchanged field for another control: nothing written.
    Focus(row->lineReal);
    // The field shows 12346 for a value of 12345.6. Writing the shown text on focus-out would
    // round the fabric's value, and would also overwrite the second fabric's 20000.
    Focus(other);
    EXPECT_FLOAT_EQ(f[0]->GetStretchWeft(), 12345.6f);
    EXPECT_EQ(Steps(), 0u);

    for (const char* typed : {"abc", "-5", ""}) {
        Focus(row->lineReal);
        row->lineReal->selectAll();
        QTest::keyClicks(row->lineReal, typed);
        // Typing an empty string sends no keys and leaves the selected text standing, so Backspace
        // is what empties the field.
        if (!*typed) QTest::keyClick(row->lineReal, Qt::Key_Backspace);
        QTest::keyClick(row->lineReal, Qt::Key_Return);
        EXPECT_EQ(Values(f, &Fabric::GetStretchWeft), (std::vector<float>{12345.6f, 20000})) << typed;
        // After a refusal the field returns to the value still held, so it never goes on showing
        // an entry that was not taken.
        EXPECT_EQ(row->lineReal->text(), "12346") << typed;
        EXPECT_EQ(Steps(), 0u) << typed;
    }

    Focus(row->lineReal);
    row->lineReal->selectAll();
    QTest::keyClicks(row->lineReal, "30000");
    QTest::keyClick(row->lineReal, Qt::Key_Return);
    EXPECT_EQ(Values(f, &Fabric::GetStretchWeft), (std::vector<float>{30000, 30000}));
    // A typed value moves the position too: 30000 is 9 + 20000 / 5000 = 13.
    EXPECT_EQ(row->spinBox->value(), 13);
    EXPECT_EQ(Steps(), 1u);
}

// The page's rule refuses what the spin box and the slider give as well as
// what is typed: position 0 of a bending row is 0, which a row that takes
// only values above 0 (a density's rule) never writes, however it comes;
// position 1 is the first value it takes.
TEST_F(DoubleSpinSlider, TheSpinBoxAndTheSliderAreRefusedAtTheBoundAsTheFieldIs)
{
    // 10 is position 1 of scale 3, one step above the refused 0, so a single key is enough to
    // reach the bound.
    std::vector<Fabric*> f = Fabrics({10, 10}, &Fabric::SetBendingWeft);
    SpinSliderRow* row = MakeRow(&Fabric::GetBendingWeft, &Fabric::SetBendingWeft, 3, 0);
    row->SetAcceptance([](float v) { return v > 0; });
    row->SetElements(List(f));
    ASSERT_EQ(row->spinBox->value(), 1);
    const struct {
        const char* what;
        std::function<void()> enter;
    } ways[] = {
        {"zero typed into the spin box",
         [&] {
             Focus(row->spinBox);
             row->spinBox->selectAll();
             QTest::keyClicks(row->spinBox, "0");
             QTest::keyClick(row->spinBox, Qt::Key_Return);
         }},
        {"the spin box stepped down to 0",
         [&] {
             Focus(row->spinBox);
             QTest::keyClick(row->spinBox, Qt::Key_Down);
         }},
        {"the slider moved to its start", [&] {
             Focus(row->hSlider);
             QTest::keyClick(row->hSlider, Qt::Key_Home);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        // The list is given again so that every way in starts from position 1, whatever the
        // refused entry before it left in the widgets.
        row->SetElements(List(f));
        way.enter();
        // Leaving the control is part of the check: neither the entry itself nor a commit on
        // focus-out may write the 0.
        Focus(other);
        EXPECT_EQ(Values(f, &Fabric::GetBendingWeft), (std::vector<float>{10, 10}));
        EXPECT_EQ(row->lineReal->text(), "10");
        EXPECT_EQ(Steps(), 0u);
    }
    // One step down from 2 is position 1, a value of 10: taken.
    for (Fabric* fabric : f) fabric->SetBendingWeft(20);
    row->SetElements(List(f));
    Focus(row->spinBox);
    QTest::keyClick(row->spinBox, Qt::Key_Down);
    EXPECT_EQ(Values(f, &Fabric::GetBendingWeft), (std::vector<float>{10, 10}));
    EXPECT_EQ(Steps(), 1u);
}

TEST_F(DoubleSpinSlider, TheWheelChangesOnlyAFocusedRowAndEachSpinStepIsAStep)
{
    std::vector<Fabric*> f = Fabrics({25000}, &Fabric::SetStretchWeft);
    SpinSliderRow* row = MakeRow(&Fabric::GetStretchWeft, &Fabric::SetStretchWeft, 0, 0);
    row->SetElements(List(f));
    auto wheel = [&](QWidget* target) {
        // An angle delta of 120 is one notch of an ordinary wheel and so one step up. The event is
        // sent straight to the spin box, with no real pointer needed.
        QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    // Without focus the notch must do nothing, so that scrolling over a page of rows does not
    // alter values.
    wheel(row->spinBox);
    EXPECT_FLOAT_EQ(f[0]->GetStretchWeft(), 25000);
    Focus(row->spinBox);
    wheel(row->spinBox);
    EXPECT_EQ(row->spinBox->value(), 13);
    EXPECT_FLOAT_EQ(f[0]->GetStretchWeft(), 30000);
    // From 13 to 14, which is 10000 + 5 * 5000 = 35000. The wheel notch and this key are separate
    // steps, hence 2 below.
    QTest::keyClick(row->spinBox, Qt::Key_Up);
    EXPECT_FLOAT_EQ(f[0]->GetStretchWeft(), 35000);
    EXPECT_EQ(Steps(), 2u);
    // Escape goes back to the position at focus-in, as one more step.
    QTest::keyClick(row->spinBox, Qt::Key_Escape);
    EXPECT_FLOAT_EQ(f[0]->GetStretchWeft(), 25000);
}

} // namespace
} // namespace VstTest
