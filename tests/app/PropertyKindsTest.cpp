// The typed property rows on real widgets: the combo box, the spin-slider,
// the text editor, the real-value spin box and the check box: what each
// shows of a selection (mixed values in red, rows without an object of their
// class hidden), how keys, the wheel and the slider become writes on every
// object and twin, and which of them are one undo step or none.
#include "app/properties/PropertyEditorUtil.h"
#include "app/properties/STCheckbox.h"
#include "app/properties/STComboBox.h"
#include "app/properties/STDoubleSpinbox.h"
#include "app/properties/STEditorT.h"
#include "app/properties/STSpinSlider.h"
#include "app/properties/STSpinbox.h"
#include "app/widgets/STPropertyItem.h"
#include "core/DialogMessageBox.h"
#include "pattern/pieces/Pattern.h"
#include "support/DocumentFixture.h"
#include "WidgetPictureColours.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace VstTest {
namespace {

using namespace Sartorine;

// A small element with one property of each type and an optional twin.
class Swatch : public Element, public SymmetricElement {
public:
    int GetChoice() const { return choice; }
    void SetChoice(int value) { choice = value; }
    // A combo row asks the object itself for its items, so two swatches can offer different lists;
    // the combo test relies on that.
    QStringList GetChoices() const { return choices; }
    int GetCount() const { return count; }
    void SetCount(int value) { count = value; }
    float GetSize() const { return size; }
    void SetSize(float value) { size = value; }
    bool IsOn() const { return on; }
    void SetOn(bool value) { on = value; }
    QString GetLabel() const { return label; }
    void SetLabel(QString value) { label = value; }
    unsigned int GetLevel() const { return level; }
    void SetLevel(unsigned int value) { level = value; }
    // Null for a swatch without a twin, which is the default.
    SymmetricElement* GetTwin() override { return twin; }

    int choice = 0;
    // The stored choice is an index into this list: 0 is Cotton, 1 Silk, 2 Wool.
    QStringList choices{QStringLiteral("Cotton"), QStringLiteral("Silk"), QStringLiteral("Wool")};
    int count = 0;
    float size = 0;
    bool on = false;
    QString label;
    unsigned int level = 0;
    // Not owned, and linked one way only: TwinOf sets it on the selected swatch, and the twin does
    // not point back.
    Swatch* twin = nullptr;
};

class CountingPage : public QWidget, public PropertyEditorUtil {
public:
    CountingPage() { SetupPageUi(this, QStringLiteral("Counting"), false); }
    // Counts each selection handed to the page before passing it on, so a test can see a row
    // asking for the page to be filled again.
    void SetElements(const std::vector<Element*>& list) override
    {
        ++handed;
        PropertyEditorUtil::SetElements(list);
    }
    int handed = 0;
};

class PropertyKinds : public DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame<>::SetUp();
        // The presenter in place before is kept and put back in TearDown. Meanwhile no dialog
        // opens, and its text goes into messages.
        keptBoxes = DialogMessageBox::SetPresenter([this](DialogMessageBox& box) { messages << box.GetText(); });
        // Notes the title alone, in the same list as the dialog texts, so a test can compare
        // messages without caring which of the two ways was used.
        STPropertyWidget::SetInformationPresenter(
            [this](QWidget*, const QString& title, const QString&) { messages << title; });
        host = std::make_unique<QWidget>();
        host->resize(320, 200);
        // Somewhere for the focus to go, as several rows commit when they lose it. It sits at 170,
        // below the first row's 80 pixels and a second row that ends at 140 at most.
        other = new QLineEdit(host.get());
        other->setGeometry(0, 170, 50, 20);
    }
    void TearDown() override
    {
        // The rows are children of host and hold pointers to the swatches, so they are destroyed
        // before the swatches are cleared.
        host.reset();
        // Both presenters capture this fixture, while the places they are set in are static, so
        // they have to be removed before the fixture is gone.
        STPropertyWidget::SetInformationPresenter(nullptr);
        DialogMessageBox::SetPresenter(keptBoxes);
        swatches.clear();
        DocumentWithFrame<>::TearDown();
    }
    void Show(QWidget* row)
    {
        row->setGeometry(0, 0, 320, 80);
        // The window is shown and activated once per test; later rows only get their place.
        // Keyboard focus needs an active window, hence the wait.
        if (!host->isVisible()) {
            host->show();
            host->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        }
    }
    // Builds one swatch per value through the given setter. The swatches belong to the fixture,
    // and the returned list has their plain pointers in the order of the values.
    template <class V> std::vector<Element*> Make(std::vector<V> values, void (Swatch::*set)(V))
    {
        std::vector<Element*> out;
        for (const V& v : values) {
            // Each swatch is allocated on its own, so the pointers already handed out stay valid
            // when the vector grows.
            swatches.push_back(std::make_unique<Swatch>());
            (swatches.back().get()->*set)(v);
            out.push_back(swatches.back().get());
        }
        return out;
    }
    // A twin for the first swatch, not in the selection itself.
    Swatch* TwinOf(Element* element)
    {
        swatches.push_back(std::make_unique<Swatch>());
        // The cast is unchecked: the element must be a Swatch, as those from Make are.
        static_cast<Swatch*>(element)->twin = swatches.back().get();
        return swatches.back().get();
    }
    template <class V> static std::vector<V> Values(const std::vector<Element*>& list, V (Swatch::*get)() const)
    {
        std::vector<V> out;
        for (Element* e : list) out.push_back((static_cast<Swatch*>(e)->*get)());
        return out;
    }
    void Focus(QWidget* widget)
    {
        widget->setFocus(Qt::OtherFocusReason);
        // The focus may arrive a little later than the request, so this polls for it instead of
        // checking once.
        QTRY_VERIFY(widget->hasFocus());
    }
    static bool Wheel(QWidget* target, int delta)
    {
        const QPoint at = target->rect().center();
        // The delta is in eighths of a degree, 120 for one notch of a usual wheel. The pixel delta
        // is left empty, as with a plain mouse.
        QWheelEvent wheel(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // The event starts out accepted, so a false result means that it was turned down and is
        // left for a scrolling parent.
        wheel.setAccepted(true);
        QApplication::sendEvent(target, &wheel);
        return wheel.isAccepted();
    }
    static void Leave(QWidget* target)
    {
        // Sent by hand, as no real pointer moves in these tests.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(target, &leave);
    }
    // A click on the box itself: its text ends well before the control does.
    static void Toggle(QCheckBox* box)
    {
        QStyleOptionButton option;
        option.initFrom(box);
        // The style says where the box is drawn, so the click lands on it whatever the style's
        // sizes are.
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
    }
    static QPoint Handle(QSlider* slider)
    {
        // QSlider's own function for filling this option is protected, so it is filled here. Range
        // and position have to be right, since the style computes the handle's place from them.
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
    }
    // The counts expected below treat an undone record as still on the stack until the next
    // recorded edit replaces it. One step, its undo, then three more steps make 3, not 4; an undo
    // alone leaves the count as it was.
    size_t Steps() const { return editor.undoStack.size(); }

    std::vector<std::unique_ptr<Swatch>> swatches;
    std::unique_ptr<QWidget> host;
    QLineEdit* other = nullptr;
    QStringList messages;
    DialogMessageBox::Presenter keptBoxes;
};

using Combo = STComboBoxT<Swatch, int>;
using SpinSlider = STSpinSliderT<Swatch, int>;
using RealBox = STDoubleSpinboxT<Swatch, float>;
using Check = STCheckboxT<Swatch, bool>;
using WholeBox = STSpinboxT<Swatch, unsigned int>;

TEST_F(PropertyKinds, AComboShowsTheFirstChoiceOrNotAssignedAndHidesOnlyWithoutAnyObject)
{
    auto* row = new Combo(&Swatch::SetChoice, &Swatch::GetChoice, &Swatch::GetChoices, QStringLiteral("Kind"), host.get());
    STPropertyItem item;
    // Gives the row an owner item, which is what the row hides when it has nothing to show; the
    // visibility checks below ask the item.
    item.AddWidget(row);
    item.show();
    // withNotAssigned adds "not assigned" to the object's items. noObject hands the row a list
    // without any object after a swatch has filled the items. So {2, 1} shows Wool in red, and -1
    // shows "not assigned" only where that item exists, otherwise an empty text.
    struct Case {
        std::vector<int> values;
        bool withNotAssigned;
        bool noObject;
        QString shown;
        bool visible;
        bool mixed;
    } cases[] = {
        {{1, 1}, false, false, "Silk", true, false},
        {{2, 1}, false, false, "Wool", true, true},
        {{-1}, true, false, "not assigned", true, false},
        {{-1}, false, false, "", true, false},
        {{}, true, true, "not assigned", true, false},
        {{}, false, true, "", false, false},
    };
    for (const Case& c : cases) {
        std::vector<Element*> list = Make(c.values, &Swatch::SetChoice);
        std::vector<Element*> shown = list;
        if (c.noObject) {
            swatches.push_back(std::make_unique<Swatch>());
            if (c.withNotAssigned) swatches.back()->choices << QStringLiteral("not assigned");
            row->SetElements({swatches.back().get()});
            // The combo is put on Cotton first, so a "not assigned" seen afterwards must come from
            // the list without an object and not from the swatch shown before.
            row->SetCurrentIndexQuiet(0);
            // A list with one null entry, not an empty list: a selection in which no object is
            // found.
            shown = {nullptr};
        } else if (c.withNotAssigned) {
            for (Element* e : list) static_cast<Swatch*>(e)->choices << QStringLiteral("not assigned");
        }
        row->SetElements(shown);
        // The text is checked only where the row stays visible. For the hidden row it would say
        // nothing about what a user sees.
        if (!c.noObject || c.visible) EXPECT_EQ(row->comboBox->currentText(), c.shown) << c.shown.toStdString();
        EXPECT_EQ(!item.isHidden(), c.visible) << c.shown.toStdString();
        EXPECT_EQ(row->label->styleSheet().contains("#D72E1D"), c.mixed) << c.shown.toStdString();
        // The item stands at index 3, after Cotton, Silk and Wool, yet the row's value is -1, the
        // number an object without a choice stores.
        if (c.withNotAssigned && c.shown == "not assigned") EXPECT_EQ(row->GetValue(), -1);
    }
    // The items come from the first object of the class, wherever it is.
    std::vector<Element*> jute = Make<int>({1}, &Swatch::SetChoice);
    // This swatch has two items of its own, so its stored 1 reads Jute here, not Silk.
    static_cast<Swatch*>(jute[0])->choices = QStringList{"Linen", "Jute"};
    // The fabric stands first and is passed over, both for the items and for the value.
    row->SetElements({NewFabric("Other"), jute[0]});
    EXPECT_EQ(row->comboBox->count(), 2);
    EXPECT_EQ(row->comboBox->currentText(), "Jute");
    // Showing a selection changes the combo's items and current index many times over; none of
    // that may be taken for an edit.
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(PropertyKinds, AComboChoiceIsOneStepOnEveryObjectAndTwinAndHandsThePageTheSelection)
{
    CountingPage page;
    auto* row = new Combo(&Swatch::SetChoice, &Swatch::GetChoice, &Swatch::GetChoices, QStringLiteral("Kind"), &page);
    page.AddPropertyItem(row, page.BaseLayout(), true);
    // With this link the row can hand its page the selection again after a choice, which the
    // second count of handed checks.
    row->SetPageLink(&page);
    std::vector<Element*> list = Make<int>({0, 2}, &Swatch::SetChoice);
    Swatch* twin = TwinOf(list[0]);
    twin->SetChoice(1);
    page.SetElements(list);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_EQ(page.handed, 1);

    Focus(row->comboBox);
    // The first object has choice 0, so one key down moves from Cotton to Silk, index 1.
    QTest::keyClick(row->comboBox, Qt::Key_Down);
    EXPECT_EQ(Values(list, &Swatch::GetChoice), (std::vector<int>{1, 1}));
    EXPECT_EQ(twin->GetChoice(), 1);
    EXPECT_EQ(Steps(), 1u);
    // The page filled again from the combo's own slot, now unmixed.
    EXPECT_EQ(page.handed, 2);
    // Both objects now have 1, so the red of the mixed 0 and 2 has to be gone after the page was
    // filled again.
    EXPECT_FALSE(row->label->styleSheet().contains("#D72E1D"));
    EXPECT_EQ(row->comboBox->currentText(), "Silk");

    // Escape on a chosen item neither writes nor shows something else.
    QTest::keyClick(row->comboBox, Qt::Key_Escape);
    EXPECT_EQ(row->comboBox->currentText(), "Silk");

    // The wheel is left to the panel.
    EXPECT_FALSE(Wheel(row->comboBox, -120));
    EXPECT_EQ(row->comboBox->currentText(), "Silk");
    EXPECT_EQ(Steps(), 1u);

    editor.Undo();
    EXPECT_EQ(Values(list, &Swatch::GetChoice), (std::vector<int>{0, 2}));
    // The twin goes back to its own 1. Had it been given its owner's old value, it would read 0.
    EXPECT_EQ(twin->GetChoice(), 1);
    editor.Redo();
    EXPECT_EQ(Values(list, &Swatch::GetChoice), (std::vector<int>{1, 1}));
}

TEST_F(PropertyKinds, TypedComboTextThatNamesNoItemIsRefusedAndTheShownItemComesBack)
{
    auto* row = new Combo(&Swatch::SetChoice, &Swatch::GetChoice, &Swatch::GetChoices, QStringLiteral("Kind"), host.get());
    Show(row);
    std::vector<Element*> list = Make<int>({2}, &Swatch::SetChoice);
    // Only an editable combo has a line edit to type in; the next lines reach it through
    // lineEdit().
    row->comboBox->setEditable(true);
    row->SetElements(list);
    Focus(row->comboBox);
    // Selected first, so the typed text replaces "Wool" instead of being added to it.
    row->comboBox->lineEdit()->selectAll();
    QTest::keyClicks(row->comboBox->lineEdit(), "Linen");
    // Leaving the field is what commits the typed text; typing alone does not.
    Focus(other);
    EXPECT_EQ(messages, QStringList{"Invalid String"});
    EXPECT_EQ(row->comboBox->currentText(), "Wool");
    // An editable QComboBox can add typed text as a new item. The refused text must not have done
    // so.
    EXPECT_EQ(row->comboBox->count(), 3);

    // A typed item name is chosen: one step.
    Focus(row->comboBox);
    row->comboBox->lineEdit()->selectAll();
    QTest::keyClicks(row->comboBox->lineEdit(), "Cotton");
    Focus(other);
    // Cotton is index 0, so the typed name has been turned into the choice's number and written.
    EXPECT_EQ(Values(list, &Swatch::GetChoice), (std::vector<int>{0}));
    EXPECT_EQ(Steps(), 1u);
    // Still the one message of the refused text: an accepted name brings none.
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(PropertyKinds, ASpinSliderShowsMixedInRedAndEachCommittedSpinValueIsAStep)
{
    auto* row = new SpinSlider(&Swatch::SetCount, &Swatch::GetCount, QStringLiteral("Count"), host.get());
    Show(row);
    row->SetRange(0, 100);
    std::vector<Element*> list = Make<int>({30, 40, 30}, &Swatch::SetCount);
    Swatch* twin = TwinOf(list[1]);
    row->SetElements(list);
    EXPECT_EQ(row->spinBox->value(), 30);
    // Box and slider show the same value, the first object's, although the second has 40.
    EXPECT_EQ(row->hSlider->value(), 30);
    EXPECT_TRUE(row->label->styleSheet().contains("#D72E1D"));
    EXPECT_TRUE(row->spinBox->styleSheet().contains("#D72E1D"));

    // Return on the unchanged mixed value writes it on all, twin included.
    Focus(row->spinBox);
    // The box's number does not change, so it reports no change of value. The write has to come
    // from the Return key itself, and only because the objects differ.
    QTest::keyClick(row->spinBox, Qt::Key_Return);
    EXPECT_EQ(Values(list, &Swatch::GetCount), (std::vector<int>{30, 30, 30}));
    EXPECT_EQ(twin->GetCount(), 30);
    ASSERT_EQ(Steps(), 1u);
    editor.Undo();
    EXPECT_EQ(Values(list, &Swatch::GetCount), (std::vector<int>{30, 40, 30}));
    // The twin was never set, so its own old value is the default 0, not the 40 of its owner.
    EXPECT_EQ(twin->GetCount(), 0);

    // Two arrow steps and Escape: three steps, the last back at 30.
    row->SetElements(list);
    Focus(row->spinBox);
    // Each arrow is committed at once: 30 to 31, then 31 to 32, two steps.
    QTest::keyClick(row->spinBox, Qt::Key_Up);
    QTest::keyClick(row->spinBox, Qt::Key_Up);
    EXPECT_EQ(Values(list, &Swatch::GetCount), (std::vector<int>{32, 32, 32}));
    // Escape brings back the value from when the box got the focus, and does so by a write of its
    // own, which makes the third step.
    QTest::keyClick(row->spinBox, Qt::Key_Escape);
    EXPECT_EQ(Values(list, &Swatch::GetCount), (std::vector<int>{30, 30, 30}));
    EXPECT_EQ(Steps(), 3u);

    // Typed digits are one step when committed.
    row->spinBox->selectAll();
    QTest::keyClicks(row->spinBox, "77");
    // The digits change the box but neither the objects nor the stack; Return then writes 77 in
    // one go, without a step for the 7.
    EXPECT_EQ(Steps(), 3u);
    QTest::keyClick(row->spinBox, Qt::Key_Return);
    EXPECT_EQ(Values(list, &Swatch::GetCount), (std::vector<int>{77, 77, 77}));
    EXPECT_EQ(Steps(), 4u);

    // One object: Return on the unchanged value records nothing.
    row->SetElements({list[0]});
    Focus(row->spinBox);
    QTest::keyClick(row->spinBox, Qt::Key_Return);
    // One object cannot be mixed and its value has not changed, so there is nothing to write.
    EXPECT_EQ(Steps(), 4u);
}

TEST_F(PropertyKinds, ASpinSliderDragIsOneStepOfThePressValuesAndEachKeyOrGrooveClickAStep)
{
    auto* row = new SpinSlider(&Swatch::SetCount, &Swatch::GetCount, QStringLiteral("Count"), host.get());
    Show(row);
    row->SetRange(0, 99);
    std::vector<Element*> list = Make<int>({10, 20}, &Swatch::SetCount);
    Swatch* twin = TwinOf(list[1]);
    // Differs from its owner's 20, so the undo below can tell the owner's press value from the
    // twin's own.
    twin->SetCount(55);
    row->SetElements(list);
    QSlider* slider = row->hSlider;
    const QPoint start = Handle(slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    // Confirms that the press hit the handle. Beside it, the moves below would not drag.
    ASSERT_TRUE(slider->isSliderDown());
    int x = start.x();
    // The pixels per value depend on the style and the width, so the pointer moves one pixel at a
    // time until at least 30 is reached. The value actually reached is read afterwards, not
    // assumed.
    while (slider->value() < 30 && x < slider->width()) {
        QMouseEvent move(QEvent::MouseMove, QPointF(++x, start.y()), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(slider, &move);
    }
    ASSERT_GE(slider->value(), 30);
    const int reached = slider->value();
    // The objects follow while the button is still down, yet no step exists until the release.
    EXPECT_EQ(Values(list, &Swatch::GetCount), (std::vector<int>{reached, reached}));
    EXPECT_EQ(row->spinBox->value(), reached);
    EXPECT_EQ(Steps(), 0u);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(x, start.y()));
    ASSERT_EQ(Steps(), 1u);
    editor.Undo();
    // The twin gets its owner's press value.
    EXPECT_EQ(Values(list, &Swatch::GetCount), (std::vector<int>{10, 20}));
    // 20 is the owner's value at the press. The twin's own 55 is not brought back by the undo of a
    // drag.
    EXPECT_EQ(twin->GetCount(), 20);
    editor.Redo();
    EXPECT_EQ(twin->GetCount(), reached);

    // A key on the slider and a click on its groove are no drag: each is
    // a step of its own, which undo takes back.
    row->SetElements(list);
    Focus(slider);
    // One key moves the slider by its single step, so the objects go from reached to reached + 1
    // as an ordinary edit.
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(Values(list, &Swatch::GetCount), (std::vector<int>{reached + 1, reached + 1}));
    ASSERT_EQ(Steps(), 2u);
    // Two pixels from the right end, well past the handle, so the click falls on the groove and
    // moves the value up.
    const QPoint groove(slider->width() - 2, Handle(slider).y());
    QTest::mouseClick(slider, Qt::LeftButton, {}, groove);
    const int paged = slider->value();
    // How far a groove click goes depends on the slider and its style; the test needs only that it
    // went further, since an unmoved slider would prove nothing below.
    ASSERT_GT(paged, reached + 1);
    EXPECT_EQ(Values(list, &Swatch::GetCount), (std::vector<int>{paged, paged}));
    EXPECT_EQ(row->spinBox->value(), paged);
    ASSERT_EQ(Steps(), 3u);
    // Taken back one at a time: the groove click first, then the key, which leaves the value the
    // drag had reached.
    editor.Undo();
    EXPECT_EQ(Values(list, &Swatch::GetCount), (std::vector<int>{reached + 1, reached + 1}));
    editor.Undo();
    EXPECT_EQ(Values(list, &Swatch::GetCount), (std::vector<int>{reached, reached}));
    // The key step found the twin at the dragged value already, so its undo brings it back there.
    EXPECT_EQ(twin->GetCount(), reached);
    editor.Redo();
    editor.Redo();
    EXPECT_EQ(Values(list, &Swatch::GetCount), (std::vector<int>{paged, paged}));

    // A press and release without a move writes nothing.
    static_cast<Swatch*>(list[0])->SetCount(5);
    // The objects now hold 5 and the paged value, so a write on release would show by making them
    // equal. The handle has to be looked up anew, as it has moved to 5.
    row->SetElements(list);
    QTest::mousePress(slider, Qt::LeftButton, {}, Handle(slider));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, Handle(slider));
    EXPECT_EQ(Values(list, &Swatch::GetCount), (std::vector<int>{5, paged}));
    EXPECT_EQ(Steps(), 3u);
}

TEST_F(PropertyKinds, TheWheelStepsOnlyAFocusedSpinUnderThePointer)
{
    auto* count = new SpinSlider(&Swatch::SetCount, &Swatch::GetCount, QStringLiteral("Count"), host.get());
    auto* size = new RealBox(&Swatch::SetSize, &Swatch::GetSize, false, QStringLiteral("Size"), host.get());
    Show(count);
    size->setGeometry(0, 80, 320, 44);
    count->SetRange(0, 100);
    // Disconnected while the box is set up, so a change of its settings cannot be taken for the
    // user's edit.
    size->SetConnected(false);
    size->doubleSpinBox->setSingleStep(0.5);
    size->SetConnected(true);
    std::vector<Element*> list = Make<int>({10}, &Swatch::SetCount);
    static_cast<Swatch*>(list[0])->SetSize(2.0f);
    count->SetElements(list);
    size->SetElements(list);
    // The cases run in order on the same object, so values and steps add up. 240 is two notches
    // and takes the count from 10 to 12 in one step; -120 is one notch of 0.5 and takes the size
    // from 2.0 to 1.5; 60 is half a notch, accepted but without effect.
    struct Case {
        QWidget* target;
        bool focused;
        int delta;
        bool accepted;
        int count;
        float size;
        size_t steps;
    } cases[] = {
        {count->spinBox, false, 120, false, 10, 2.0f, 0},
        {size->doubleSpinBox, false, 120, false, 10, 2.0f, 0},
        {count->spinBox, true, 240, true, 12, 2.0f, 1},
        {size->doubleSpinBox, true, -120, true, 12, 1.5f, 2},
        {size->doubleSpinBox, true, 60, true, 12, 1.5f, 2},
    };
    for (const Case& c : cases) {
        if (c.focused) Focus(c.target);
        else {
            Focus(other);
            // A spin without the focus has to be seen without the pointer too, so nothing of an
            // earlier case can still make it take the wheel.
            Leave(c.target);
        }
        // An event not accepted goes on to the parent, which is how the panel can scroll under a
        // spin that is not in use.
        EXPECT_EQ(Wheel(c.target, c.delta), c.accepted) << c.delta;
        EXPECT_EQ(Values(list, &Swatch::GetCount).front(), c.count) << c.delta;
        EXPECT_FLOAT_EQ(Values(list, &Swatch::GetSize).front(), c.size) << c.delta;
        EXPECT_EQ(Steps(), c.steps) << c.delta;
    }
    // The focus stays but the pointer left: the panel scrolls again.
    Leave(count->spinBox);
    EXPECT_FALSE(Wheel(count->spinBox, 120));
    EXPECT_EQ(Values(list, &Swatch::GetCount).front(), 12);
}

TEST_F(PropertyKinds, ARealBoxWritesOnlyRealChangesAndReturnGivesAMixedSelectionTheFirstExactValue)
{
    auto* row = new RealBox(&Swatch::SetSize, &Swatch::GetSize, false, QStringLiteral("Size"), host.get());
    Show(row);
    row->SetConnected(false);
    // With no decimals 12345.6 is shown as 12346, so a row that wrote back what the box displays
    // would change the objects without any input from the user.
    row->doubleSpinBox->setDecimals(0);
    row->SetConnected(true);
    std::vector<Element*> list = Make<float>({12345.6f, 12345.6f}, &Swatch::SetSize);
    row->SetElements(list);
    EXPECT_EQ(row->doubleSpinBox->text(), "12346");
    // The two objects hold the same value, so the rounding in the display must not make them count
    // as mixed.
    EXPECT_FALSE(row->label->styleSheet().contains("#D72E1D"));

    // A shared value shown rounded: Return and leaving change nothing.
    Focus(row->doubleSpinBox);
    QTest::keyClick(row->doubleSpinBox, Qt::Key_Return);
    Focus(row->doubleSpinBox);
    Focus(other);
    // Both still have 12345.6, not the 12346 shown: Return and the loss of focus compare with what
    // was shown and find no edit.
    EXPECT_EQ(Values(list, &Swatch::GetSize), (std::vector<float>{12345.6f, 12345.6f}));
    EXPECT_EQ(Steps(), 0u);

    // Mixed: red, and Return writes the first object's exact value on all.
    static_cast<Swatch*>(list[1])->SetSize(7.0f);
    row->SetElements(list);
    EXPECT_TRUE(row->label->styleSheet().contains("#D72E1D"));
    EXPECT_TRUE(row->doubleSpinBox->styleSheet().contains("#D72E1D"));
    Focus(row->doubleSpinBox);
    QTest::keyClick(row->doubleSpinBox, Qt::Key_Return);
    // The value written is read from the first object, not from the box, so the second one gets
    // 12345.6 and not 12346.
    EXPECT_EQ(Values(list, &Swatch::GetSize), (std::vector<float>{12345.6f, 12345.6f}));
    ASSERT_EQ(Steps(), 1u);
    editor.Undo();
    EXPECT_EQ(Values(list, &Swatch::GetSize), (std::vector<float>{12345.6f, 7.0f}));

    // A typed value is one step.
    row->SetElements(list);
    Focus(row->doubleSpinBox);
    row->doubleSpinBox->selectAll();
    QTest::keyClicks(row->doubleSpinBox, "250");
    QTest::keyClick(row->doubleSpinBox, Qt::Key_Return);
    EXPECT_EQ(Values(list, &Swatch::GetSize), (std::vector<float>{250.0f, 250.0f}));
    // The undone step above has been replaced by this one, hence 1 and not 2.
    EXPECT_EQ(Steps(), 1u);
}

TEST_F(PropertyKinds, ZeroIsRefusedWithTheMessageAndWritesNothingUnlessTheRowAllowsIt)
{
    // The same input against both settings of the row: refused with a message when zero is not
    // allowed, an ordinary step when it is.
    for (bool zeroAllowed : {false, true}) {
        auto* row = new RealBox(&Swatch::SetSize, &Swatch::GetSize, zeroAllowed, QStringLiteral("Size"), host.get());
        Show(row);
        std::vector<Element*> list = Make<float>({3.0f, 4.0f}, &Swatch::SetSize);
        row->SetElements(list);
        // Taken anew for each row, as the stack is shared by both rounds.
        const size_t before = Steps();
        messages.clear();
        Focus(row->doubleSpinBox);
        row->doubleSpinBox->selectAll();
        QTest::keyClicks(row->doubleSpinBox, "0");
        QTest::keyClick(row->doubleSpinBox, Qt::Key_Return);
        if (zeroAllowed) {
            EXPECT_EQ(Values(list, &Swatch::GetSize), (std::vector<float>{0.0f, 0.0f}));
            EXPECT_EQ(Steps(), before + 1);
            EXPECT_TRUE(messages.isEmpty());
        } else {
            EXPECT_EQ(Values(list, &Swatch::GetSize), (std::vector<float>{3.0f, 4.0f}));
            EXPECT_EQ(Steps(), before);
            // The list was cleared for this round, so this also proves that the refusal is
            // reported once, not again by a later commit.
            EXPECT_EQ(messages, QStringList{"'Zero' cannot be entered."});
            // The box drops the refused 0 and shows the first object's 3 again, so display and
            // objects agree.
            EXPECT_DOUBLE_EQ(row->doubleSpinBox->value(), 3.0);
        }
        // Removed before the next round puts its own row in the same place.
        delete row;
    }
}

TEST_F(PropertyKinds, ALinkedRowIsShownAnewAfterAnEdit)
{
    auto* width = new RealBox(&Swatch::SetSize, &Swatch::GetSize, false, QStringLiteral("Width"), host.get());
    auto* count = new SpinSlider(&Swatch::SetCount, &Swatch::GetCount, QStringLiteral("Count"), host.get());
    Show(width);
    count->setGeometry(0, 80, 320, 60);
    // Wide enough for the 321 below; with a smaller maximum the box would cut the value and the
    // check would fail for the wrong reason.
    count->SetRange(0, 1000);
    // After an edit of the width, the count row reads its objects again.
    width->AddLinkedItem(count);
    std::vector<Element*> list = Make<float>({1.0f}, &Swatch::SetSize);
    width->SetElements(list);
    count->SetElements(list);
    // Set behind the row's back after it was shown, so its box still has 0. Only a fresh look at
    // the object can make it 321.
    static_cast<Swatch*>(list[0])->SetCount(321);
    Focus(width->doubleSpinBox);
    width->doubleSpinBox->selectAll();
    QTest::keyClicks(width->doubleSpinBox, "2");
    QTest::keyClick(width->doubleSpinBox, Qt::Key_Return);
    EXPECT_FLOAT_EQ(static_cast<Swatch*>(list[0])->GetSize(), 2.0f);
    EXPECT_EQ(count->spinBox->value(), 321);
}

TEST_F(PropertyKinds, ATextEditorWritesOnlyAChangedTextOrReturnOnTextsThatDiffer)
{
    std::vector<Fabric*> fabrics{NewFabric("Denim"), NewFabric("Linen"), NewFabric("Denim")};
    std::vector<Element*> list(fabrics.begin(), fabrics.end());
    auto* row = new STEditorT<Fabric, QString>(&Fabric::SetFabricName, &Fabric::GetFabricName, QStringLiteral("Name"),
                                               host.get());
    Show(row);
    // Reads the names from the fabrics each time, so the checks see the objects and not the
    // editor's text.
    auto names = [&] {
        std::vector<QString> out;
        for (Fabric* f : fabrics) out.push_back(f->GetFabricName());
        return out;
    };
    row->SetElements(list);
    // The first fabric's name is shown although the second is called Linen.
    EXPECT_EQ(row->lineEdit->text(), "Denim");

    // A click in and out: nothing renamed, nothing recorded.
    Focus(row->lineEdit);
    Focus(other);
    EXPECT_EQ(names(), (std::vector<QString>{"Denim", "Linen", "Denim"}));
    EXPECT_EQ(Steps(), 0u);

    // Return on the unchanged text the fabrics do not share: all get it.
    Focus(row->lineEdit);
    // The text has not changed, but the names differ, so Return is taken as a wish to give them
    // all the name shown.
    QTest::keyClick(row->lineEdit, Qt::Key_Return);
    EXPECT_EQ(names(), (std::vector<QString>{"Denim", "Denim", "Denim"}));
    ASSERT_EQ(Steps(), 1u);
    editor.Undo();
    EXPECT_EQ(names(), (std::vector<QString>{"Denim", "Linen", "Denim"}));

    // A typed name is one step on all, and the trees show the first.
    row->SetElements(list);
    Focus(row->lineEdit);
    row->lineEdit->selectAll();
    QTest::keyClicks(row->lineEdit, "Twill");
    QTest::keyClick(row->lineEdit, Qt::Key_Return);
    EXPECT_EQ(names(), (std::vector<QString>{"Twill", "Twill", "Twill"}));
    // The fabric's front carries a name derived from the fabric's, so the write has to go through
    // the setter that keeps the two together.
    EXPECT_EQ(fabrics[1]->front->name, "Twill_FRONT");
    EXPECT_EQ(Steps(), 1u);
    ASSERT_FALSE(frame.shownInTrees.empty());
    // The trees are asked to show the first fabric of the selection, not the last one written.
    EXPECT_EQ(frame.shownInTrees.back(), fabrics[0]);
    editor.Undo();
    EXPECT_EQ(names(), (std::vector<QString>{"Denim", "Linen", "Denim"}));

    // One fabric: Return on its own name records nothing; without a setter
    // typing writes nothing.
    const size_t kept = Steps();
    row->SetElements({fabrics[1]});
    Focus(row->lineEdit);
    QTest::keyClick(row->lineEdit, Qt::Key_Return);
    // Built with a getter and no setter: such a row can show a name, and typing into it has
    // nothing to write with.
    auto* shown = new STEditorT<Fabric, QString>(&Fabric::GetFabricName, QStringLiteral("Shown"), host.get());
    shown->setGeometry(0, 80, 320, 40);
    shown->show();
    shown->SetElements(list);
    Focus(shown->lineEdit);
    shown->lineEdit->selectAll();
    QTest::keyClicks(shown->lineEdit, "Other");
    QTest::keyClick(shown->lineEdit, Qt::Key_Return);
    EXPECT_EQ(names(), (std::vector<QString>{"Denim", "Linen", "Denim"}));
    // Covers both rows: the single fabric with its own name and the row that cannot write.
    EXPECT_EQ(Steps(), kept);

    // A list without a fabric hides the row.
    STPropertyItem item;
    // The row now has an owner item, which is what gets hidden when the list has no fabric in it.
    item.AddWidget(row);
    item.show();
    row->SetElements(Make<int>({1}, &Swatch::SetCount));
    EXPECT_TRUE(item.isHidden());
}

TEST_F(PropertyKinds, ACheckBoxShowsTheFirstStateMixedInRedAndAClickIsOneStepOnAllAndTwins)
{
    auto* row = new Check(&Swatch::SetOn, &Swatch::IsOn, QStringLiteral("Use"), host.get());
    Show(row);
    // Before any selection the text is "OFF"; once objects are shown it reads "On" or "Off".
    EXPECT_EQ(row->checkBox->text(), "OFF");
    std::vector<Element*> list = Make<bool>({true, false}, &Swatch::SetOn);
    Swatch* twin = TwinOf(list[1]);
    row->SetElements(list);
    EXPECT_TRUE(row->checkBox->isChecked());
    EXPECT_EQ(row->checkBox->text(), "On");
    EXPECT_TRUE(row->label->styleSheet().contains("#D72E1D"));
    // The box's own text takes its red from the palette, while the label takes it from a style
    // sheet, so the two are checked differently.
    EXPECT_EQ(row->checkBox->palette().color(QPalette::WindowText), QColor("#D72E1D"));
    // The box shows the first object's true, so the click makes it false, and false goes to both
    // objects and the twin.
    Toggle(row->checkBox);
    EXPECT_EQ(Values(list, &Swatch::IsOn), (std::vector<bool>{false, false}));
    EXPECT_FALSE(twin->IsOn());
    EXPECT_EQ(row->checkBox->text(), "Off");
    ASSERT_EQ(Steps(), 1u);
    // Changed after the step was recorded, so the undo must really write the twin's old false; a
    // twin left untouched would still be true.
    twin->SetOn(true);
    editor.Undo();
    EXPECT_EQ(Values(list, &Swatch::IsOn), (std::vector<bool>{true, false}));
    EXPECT_FALSE(twin->IsOn());
    row->SetElements(list);
    EXPECT_TRUE(row->label->styleSheet().contains("#969699") || row->label->styleSheet().contains("#D72E1D"));

    // The material page's mode: the first object only, no step.
    auto* first = new Check(&Swatch::SetOn, &Swatch::IsOn, QStringLiteral("Same"), host.get(), Check::FirstOnly{});
    first->setGeometry(0, 80, 320, 30);
    first->show();
    std::vector<Element*> three = Make<bool>({false, false, false}, &Swatch::SetOn);
    first->SetElements(three);
    Toggle(first->checkBox);
    // The other two swatches keep false: a row built with FirstOnly writes to the first object and
    // leaves the rest of the selection alone.
    EXPECT_EQ(Values(three, &Swatch::IsOn), (std::vector<bool>{true, false, false}));
    // Still the record of the first click, which stays counted after its undo. The click in this
    // mode has added none.
    EXPECT_EQ(Steps(), 1u);
}

TEST_F(PropertyKinds, ACheckBoxClickOpensAndClosesTheNestedRowsAndASelectionDoesNeither)
{
    CountingPage page;
    auto* row = new Check(&Swatch::SetOn, &Swatch::IsOn, QStringLiteral("Elastic"), &page);
    STPropertyItem* item = page.AddPropertyItem(row, page.BaseLayout(), true);
    auto* nested = new SpinSlider(&Swatch::SetCount, &Swatch::GetCount, QStringLiteral("Strength"), &page);
    // Nested under the check box's item, so it is that item which opens or closes around it.
    page.AddSubPropertyItem(item, nested, true);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    std::vector<Element*> list = Make<bool>({false}, &Swatch::SetOn);
    page.SetElements(list);
    // The object's state is off and the nested row is closed, as it was before the selection
    // arrived.
    EXPECT_FALSE(nested->isVisible());
    Toggle(row->checkBox);
    // Opening may take some turns of the event loop, so the state is waited for.
    QTRY_VERIFY(nested->isVisible());
    // The same object, now on, is handed over again. The page may refresh its rows but must leave
    // the open ones open.
    page.SetElements(list);
    EXPECT_TRUE(nested->isVisible());
    Toggle(row->checkBox);
    QTRY_VERIFY(!nested->isVisible());
    // Two clicks, so the value is back where it began, together with the rows.
    EXPECT_FALSE(static_cast<Swatch*>(list[0])->IsOn());
}

TEST_F(PropertyKinds, AnOpacityReadsInItsRowAsItWasEntered)
{
    Fabric* fabric = NewFabric("Voile");
    auto* row = new STSpinSliderT<Fabric, int>(&Fabric::SetOpacity, &Fabric::GetOpacityPercent,
                                               QStringLiteral("Opacity"), host.get());
    Show(row);
    row->SetRange(0, 100);
    // 15 is stored just below 0.15: a truncated percent read 14.
    for (int percent : {15, 30}) {
        // Set on the fabric directly, not through the row, so it leaves no step and the final
        // count of 0 speaks for the Return key alone.
        fabric->SetOpacity(percent);
        row->SetElements({fabric});
        EXPECT_EQ(row->spinBox->value(), percent);
        // Return on it writes nothing: nothing is taken one lower.
        Focus(row->spinBox);
        QTest::keyClick(row->spinBox, Qt::Key_Return);
        // With a percent one lower in the box, a Return could write that lower number; reading it
        // back shows that the stored value holds still.
        EXPECT_EQ(fabric->GetOpacityPercent(), percent);
    }
    EXPECT_EQ(Steps(), 0u);
}


// One table over the kinds that edit a fabric: a pattern in the selection
// counts for nothing, the first fabric's value shows in red when the three
// differ, Return on it writes it on all three in one step, and with one
// fabric Return writes nothing; a list without a fabric hides the row.
TEST_F(PropertyKinds, EveryKindShowsAMixedFabricSelectionAndReturnUnchangedWritesTheFirstOnAll)
{
    // The functions of one entry belong together: field and red cast the widget back, unchecked,
    // to the type that make has built. When a kind's row type changes, they have to change with
    // it.
    struct Kind {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        std::function<void(Fabric*, int)> set;   // value number 0 or 1
        std::function<bool(Fabric*, Fabric*)> same;
        std::function<QWidget*(QWidget*)> field; // where Return is pressed
        std::function<bool(QWidget*)> red;       // value shown mixed
        // Whether the field itself turns red on mixed values. The text editor's does not, so its
        // entry expects false.
        bool mixedDisplay;
    };
    auto spin = [](QWidget* w) { return static_cast<QWidget*>(static_cast<STSpinSliderT<Fabric, int>*>(w)->spinBox); };
    const Kind kinds[] = {
        {"spin-slider",
         [](QWidget* parent) -> QWidget* {
             auto* row = new STSpinSliderT<Fabric, int>(&Fabric::SetOpacity, &Fabric::GetOpacityPercent,
                                                        QStringLiteral("Opacity"), parent);
             row->SetRange(0, 100);
             return row;
         },
         [](Fabric* f, int v) { f->SetOpacity(v ? 70 : 40); },
         [](Fabric* a, Fabric* b) { return a->GetOpacityPercent() == b->GetOpacityPercent(); }, spin,
         [](QWidget* w) {
             return static_cast<STSpinSliderT<Fabric, int>*>(w)->spinBox->styleSheet().contains("#D72E1D");
         },
         true},
        {"real box",
         [](QWidget* parent) -> QWidget* {
             return new STDoubleSpinboxT<Fabric, float>(&Fabric::SetFriction, &Fabric::GetFriction, false,
                                                        QStringLiteral("Friction"), parent);
         },
         [](Fabric* f, int v) { f->SetFriction(v ? 0.75f : 0.25f); },
         [](Fabric* a, Fabric* b) { return a->GetFriction() == b->GetFriction(); },
         [](QWidget* w) -> QWidget* { return static_cast<STDoubleSpinboxT<Fabric, float>*>(w)->doubleSpinBox; },
         [](QWidget* w) {
             return static_cast<STDoubleSpinboxT<Fabric, float>*>(w)->doubleSpinBox->styleSheet().contains(
                 "#D72E1D");
         },
         true},
        {"text",
         [](QWidget* parent) -> QWidget* {
             return new STEditorT<Fabric, QString>(&Fabric::SetFabricName, &Fabric::GetFabricName,
                                                   QStringLiteral("Name"), parent);
         },
         [](Fabric* f, int v) { f->SetFabricName(v ? QStringLiteral("Silk") : QStringLiteral("Wool")); },
         [](Fabric* a, Fabric* b) { return a->GetFabricName() == b->GetFabricName(); },
         [](QWidget* w) -> QWidget* { return static_cast<STEditorT<Fabric, QString>*>(w)->lineEdit; },
         [](QWidget* w) {
             return static_cast<STEditorT<Fabric, QString>*>(w)->lineEdit->styleSheet().contains("#D72E1D");
         },
         false},
    };
    for (const Kind& kind : kinds) {
        // New fabrics for each kind, with value numbers 0, 1, 0: the second differs, and the third
        // equals the first from the start.
        std::vector<Fabric*> f{NewFabric("A"), NewFabric("B"), NewFabric("C")};
        kind.set(f[0], 0);
        kind.set(f[1], 1);
        kind.set(f[2], 0);
        Pattern* pattern = AddPattern(f[1]);
        auto* item = new STPropertyItem;
        item->setParent(host.get());
        // Made without a parent; the item takes it in on the next line and becomes the owner that
        // is hidden when no fabric is selected.
        QWidget* row = kind.make(nullptr);
        item->AddWidget(row);
        item->setGeometry(0, 0, 320, 80);
        item->show();
        Show(item);
        // make returns a plain QWidget, and the typed interface is another base of the same
        // object, so only a dynamic cast gets from one to the other.
        auto* typed = dynamic_cast<STSubPropertyItemT*>(row);
        ASSERT_TRUE(typed) << kind.name;
        // The pattern stands first on purpose: a row that took its value from the first entry
        // without looking at the class would have nothing to show.
        typed->SetElements({pattern, f[0], f[1], f[2]});
        EXPECT_EQ(kind.red(row), kind.mixedDisplay) << kind.name;
        const size_t before = Steps();
        Focus(kind.field(row));
        QTest::keyClick(kind.field(row), Qt::Key_Return);
        // All three now have value number 0, that of the first fabric.
        EXPECT_TRUE(kind.same(f[0], f[1]) && kind.same(f[0], f[2])) << kind.name;
        ASSERT_EQ(Steps(), before + 1) << kind.name;
        editor.Undo();
        // Undo gives the second fabric its own value number 1 again, while the third still equals
        // the first, as it did before the edit.
        EXPECT_FALSE(kind.same(f[0], f[1])) << kind.name;
        EXPECT_TRUE(kind.same(f[0], f[2])) << kind.name;
        editor.Redo();
        EXPECT_TRUE(kind.same(f[0], f[1])) << kind.name;
        // Makes the second fabric differ from the others once more. They are not in the next list,
        // so the row must still count it as unmixed.
        kind.set(f[1], 1);

        typed->SetElements({pattern, f[1]});
        EXPECT_FALSE(kind.red(row)) << kind.name;
        Focus(kind.field(row));
        QTest::keyClick(kind.field(row), Qt::Key_Return);
        // The same count as after the edit above: undo and redo add nothing, and Return on a
        // single fabric has nothing to write.
        EXPECT_EQ(Steps(), before + 1) << kind.name;

        typed->SetElements({pattern});
        EXPECT_TRUE(item->isHidden()) << kind.name;
        // Takes the finished row away so the next kind has the place to itself.
        delete item;
    }
}

TEST_F(PropertyKinds, SelectAllWithSameOpacitySelectsEveryFabricOfItOnceAsOneStep)
{
    std::vector<Fabric*> f{NewFabric("A"), NewFabric("B"), NewFabric("C"), NewFabric("D")};
    f[0]->SetOpacity(40);
    f[1]->SetOpacity(70);
    f[2]->SetOpacity(40);
    f[3]->SetOpacity(40);
    f[3]->DeselectAndClearFlagA(); // deleted, still in the registry
    auto* row = new STSpinSliderT<Fabric, int>(&Fabric::SetOpacity, &Fabric::GetOpacityPercent,
                                               QStringLiteral("Opacity"), host.get());
    Show(row);
    row->SetRange(0, 100);
    row->SetElements({f[0]});
    int menus = 0;
    // Picks the entry only when its text is the expected one; with another text the fabrics would
    // stay unselected and the checks would fail.
    STPropertyWidget::SetMenuPresenter([&](QWidget*, const QString& entry, const QPoint&) {
        ++menus;
        return entry == "Select All With Same Property";
    });
    // Clears the fabrics' selection, so even the fabric shown in the row has to be selected by the
    // command.
    gLibrary.DeselectAll();
    QTest::mouseClick(row, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(f[0]->IsSelected());
    EXPECT_FALSE(f[1]->IsSelected());
    EXPECT_TRUE(f[2]->IsSelected());
    EXPECT_TRUE(f[3]->IsSelected());
    EXPECT_EQ(Steps(), 1u);
    // The menu is offered again, but the selection is already the one asked for, so the count of
    // steps stays at 1.
    QTest::mouseClick(row, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(Steps(), 1u);
    // The left button offers nothing.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(5, 5));
    // Two right clicks, two menus; the left click has added none.
    EXPECT_EQ(menus, 2);
    // The lambda refers to the local counter, and this fixture's TearDown does not remove the menu
    // presenter, so the test does it.
    STPropertyWidget::SetMenuPresenter(nullptr);
}

// On a pattern page row the pieces found are selected whole, every point
// and line, as the 2D window draws a selection and Delete takes it; a piece
// of another value keeps none.
TEST_F(PropertyKinds, SelectAllWithSameLayerSelectsThePiecesWhole)
{
    PatternList pieces;
    // Three squares of 100 with gaps of 100 between them, starting at 0, 200 and 400, so no two
    // pieces touch.
    for (float x : {0.0f, 200.0f, 400.0f})
        pieces.push_back(
            new Pattern(std::vector<Vector2>{{x, 0}, {x + 100, 0}, {x + 100, 100}, {x, 100}}));
    editor.AddPatternsWithUndo(pieces);
    // Only the middle piece gets layer 2; the outer two keep the layer a new pattern starts with
    // and so match each other.
    pieces[1]->SetLayer(2);
    // Adding pieces may leave them selected. With nothing selected, what is found afterwards comes
    // from the command.
    editor.DeselectEverything();
    auto* row = new STSpinboxT<Pattern, int>(&Pattern::SetLayer, &Pattern::GetLayer,
                                             QStringLiteral("Layer"), host.get());
    Show(row);
    row->SetElements({pieces[0]});
    STPropertyWidget::SetMenuPresenter([](QWidget*, const QString& entry, const QPoint&) {
        return entry == "Select All With Same Property";
    });
    // Adding the pieces can leave records of its own, so the command's step is counted from here.
    const size_t steps = Steps();
    QTest::mouseClick(row, Qt::RightButton, {}, QPoint(5, 5));
    STPropertyWidget::SetMenuPresenter(nullptr);
    for (Pattern* found : {pieces[0], pieces[2]}) {
        EXPECT_TRUE(found->IsSelected());
        EXPECT_TRUE(found->IsEntirelySelected(true));
    }
    EXPECT_FALSE(pieces[1]->IsSelected());
    // Stricter than the line above: not one part of the middle piece may be selected, either.
    EXPECT_FALSE(pieces[1]->HasSelection(false));
    EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(PropertyKinds, AWholeNumberBoxAppliesEveryChangeAtOnceAndReturnOnlyAnUnchangedMixedValue)
{
    auto* row = new WholeBox(&Swatch::SetLevel, &Swatch::GetLevel, QStringLiteral("Layer"), host.get());
    // The row's colour goes by this name: unmixed, it is expected in #FFC44C, while the row below
    // that lacks the name gets #F5F5F9.
    row->setObjectName(QStringLiteral("Layer"));
    Show(row);
    EXPECT_FALSE(row->spinBox->buttonSymbols() != QAbstractSpinBox::NoButtons);
    EXPECT_EQ(row->spinBox->maximum(), 99); // the box's own range
    std::vector<Element*> list = Make<unsigned int>({1, 3}, &Swatch::SetLevel);
    Swatch* twin = TwinOf(list[0]);
    row->SetElements(list);
    // The first object's level; the 3 of the second one makes the row red.
    EXPECT_EQ(row->spinBox->value(), 1);
    EXPECT_TRUE(row->label->styleSheet().contains("#D72E1D"));
    EXPECT_TRUE(row->spinBox->styleSheet().contains("#D72E1D"));

    // Return without typing on a mixed value: 1 on both and the twin.
    Focus(row->spinBox);
    // With the focus in the box the row shows its editing label; the resting one takes its place
    // once the focus has gone.
    EXPECT_TRUE(row->lbEdit->isVisibleTo(row));
    QTest::keyClick(row->spinBox, Qt::Key_Return);
    EXPECT_EQ(Values(list, &Swatch::GetLevel), (std::vector<unsigned int>{1, 1}));
    EXPECT_EQ(twin->GetLevel(), 1u);
    ASSERT_EQ(Steps(), 1u);
    editor.Undo();
    EXPECT_EQ(Values(list, &Swatch::GetLevel), (std::vector<unsigned int>{1, 3}));
    // The twin started from the default 0, and a plain edit's undo brings back exactly that, not
    // its owner's 1.
    EXPECT_EQ(twin->GetLevel(), 0u);
    editor.Redo();
    EXPECT_EQ(Values(list, &Swatch::GetLevel), (std::vector<unsigned int>{1, 1}));

    // Unmixed "Layer" is shown in its own colour; Return changes nothing.
    row->SetElements(list);
    // Both objects have 1 after the redo, so the red gives way to the colours of an unmixed row.
    EXPECT_TRUE(row->spinBox->styleSheet().contains("#FFC44C"));
    EXPECT_TRUE(row->label->styleSheet().contains("#969699"));
    Focus(row->spinBox);
    QTest::keyClick(row->spinBox, Qt::Key_Return);
    EXPECT_EQ(Steps(), 1u);

    // Each arrow step is a step; Escape puts the focus-in value back as one
    // more; typed digits count once, when committed.
    Focus(row->spinBox);
    QTest::keyClick(row->spinBox, Qt::Key_Up);
    QTest::keyClick(row->spinBox, Qt::Key_Up);
    QTest::keyClick(row->spinBox, Qt::Key_Up);
    // Three arrows from 1 lead to 4, written one at a time: with the earlier step the stack holds
    // 4 records.
    EXPECT_EQ(Values(list, &Swatch::GetLevel), (std::vector<unsigned int>{4, 4}));
    EXPECT_EQ(Steps(), 4u);
    // Back to the 1 the box had when it got the focus, in one write, however many arrows lay
    // between.
    QTest::keyClick(row->spinBox, Qt::Key_Escape);
    EXPECT_EQ(Values(list, &Swatch::GetLevel), (std::vector<unsigned int>{1, 1}));
    EXPECT_EQ(Steps(), 5u);
    row->spinBox->selectAll();
    QTest::keyClicks(row->spinBox, "5");
    EXPECT_EQ(Steps(), 5u);
    // The loss of focus commits the pending 5 here, where the other tests mostly use Return.
    Focus(other);
    EXPECT_EQ(Values(list, &Swatch::GetLevel), (std::vector<unsigned int>{5, 5}));
    EXPECT_EQ(Steps(), 6u);
    EXPECT_TRUE(row->lbNone->isVisibleTo(row));
    // The resting look keeps the colour the row showed.
    EXPECT_TRUE(row->spinBox->styleSheet().contains("#FFC44C"));

    // The wheel: the panel scrolls until the box has the focus, then it
    // steps until the pointer leaves.
    Leave(row->spinBox);
    EXPECT_FALSE(Wheel(row->spinBox, 120));
    EXPECT_EQ(Values(list, &Swatch::GetLevel).front(), 5u);
    // At rest a label stands where the number is edited; a click on it has to bring the focus into
    // the box.
    QTest::mouseClick(row->lbNone, Qt::LeftButton);
    QTRY_VERIFY(row->spinBox->hasFocus());
    // Two notches in one event: from 5 to 7, recorded as a single step.
    EXPECT_TRUE(Wheel(row->spinBox, 240));
    EXPECT_EQ(Values(list, &Swatch::GetLevel), (std::vector<unsigned int>{7, 7}));
    EXPECT_EQ(Steps(), 7u);
    // The box keeps the focus, but without the pointer over it the wheel goes to the panel again.
    Leave(row->spinBox);
    EXPECT_FALSE(Wheel(row->spinBox, 120));
    EXPECT_EQ(Steps(), 7u);

    // Another row's name keeps the plain colour; no object hides the row.
    auto* plain = new WholeBox(&Swatch::SetLevel, &Swatch::GetLevel, QStringLiteral("Count"), host.get());
    auto* item = new STPropertyItem;
    item->setParent(host.get());
    item->AddWidget(plain);
    plain->SetElements({list[0]});
    EXPECT_TRUE(plain->spinBox->styleSheet().contains("#F5F5F9"));
    // Given straight to the row, an empty list hides it. A page does not pass an empty selection
    // on to its rows, so there they stay as they were.
    plain->SetElements({});
    EXPECT_TRUE(item->isHidden());
    EXPECT_EQ(Steps(), 7u);
}

} // namespace
} // namespace VstTest
