// STSpinSlider<C,T>: a property row for an integer: a spin box without
// arrows and a slider beside the label, kept in step. The wheel steps the
// value only while the row has the focus and the pointer; otherwise the panel
// scrolls. STSpinSliderT<C,T> is the row pages build: each committed spin
// value is one undo step, a slider drag writes live and is one step at
// release with the press values, a click on the groove or a key on the
// slider is one step each.
// STSpinSliderListT<L,T> is the row of one value of a pattern list built from
// the selected patterns (a mean of them), written on the list as a whole.
// GUI thread only.
#pragma once

#include "app/properties/STDoubleSpinSlider.h"
#include "app/properties/STPropertyWidgetT.h"
#include "pattern/shapes/Shape2D.h"
#include "undo/UnReSetLineRatio.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>

namespace Sartorine {

// Keeps a spin box and a slider showing one integer and turns user input on either into virtual
// calls that subclasses fill in. A signal reaches OnSetSpinValue, OnSetSliderValue, OnSliderPress
// or OnSliderRelease; the bound versions cut the connections with SetConnected(false), move the
// other control, write to the selection and connect again. The subclasses differ in what they
// write to: single elements, one pattern list, or per-line vectors of shapes. They share one drag
// protocol: the press keeps the old values, moves write without a record, and the release records
// once if something moved.
template <class C, class T> class STSpinSlider : public STPropertyWidgetT<C, T> {
public:
    using Base = STPropertyWidgetT<C, T>;

    // The text is set last because label does not exist until InitControls() has built the form.
    STSpinSlider(typename Base::Getter getter, typename Base::Setter setter, const QString& text, QWidget* parent)
        : Base(getter, setter, parent)
    {
        InitControls();
        label->setText(text);
    }

    // BuildForm() comes first because it creates the widgets the later lines use, and the signals
    // are connected last so that the set-up cannot reach a handler. Do not call it again after the
    // constructor: it would build a second set of controls on the same widget.
    void InitControls()
    {
        BuildForm();
        labelNone->show();
        labelModif->hide();
        focusFlag = false;
        // The editor inside the spin box receives the mouse presses on the number, so it needs the
        // event filter itself.
        spinLine = spinBox->findChild<QLineEdit*>();
        for (QObject* o : std::initializer_list<QObject*>{spinBox, spinLine, hSlider, labelNone})
            if (o) o->installEventFilter(this);
        spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spinBox->setStyleSheet(QStringLiteral("border-color: transparent;"));
        hSlider->setStyleSheet(QLatin1String(DoubleSpinSliderStyle::kRestingSlider));
        SetConnected(true);
    }

    // Drops the held connections before making new ones, so two SetConnected(true) in a row still
    // give one call per signal. It is a switch, not a counter: the first SetConnected(true)
    // reconnects however often it was turned off, so a handler that needs silence must not call a
    // method that reconnects.
    void SetConnected(bool on) override
    {
        for (QMetaObject::Connection& c : connections) QObject::disconnect(c);
        connections.clear();
        if (!on) return;
        // The lambdas call virtual methods at the time of the signal, so connections made while
        // this base is being constructed still reach the subclass's handlers later.
        connections.push_back(QObject::connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
                                               [this](int) { this->OnSetSpinValue(); }));
        connections.push_back(QObject::connect(hSlider, &QSlider::valueChanged, this,
                                               [this](int) { this->OnSetSliderValue(); }));
        connections.push_back(QObject::connect(hSlider, &QSlider::sliderPressed, this,
                                               [this] { this->OnSliderPress(); }));
        connections.push_back(QObject::connect(hSlider, &QSlider::sliderReleased, this,
                                               [this] { this->OnSliderRelease(); }));
    }

    T GetValue() const override { return T(spinBox->value()); }

    // The unbound kind only keeps the two controls in step.
    void OnSetSpinValue() override
    {
        // With the slider still connected, its valueChanged would come back through
        // OnSetSliderValue() while this change is being handled.
        this->SetConnected(false);
        hSlider->setValue(spinBox->value());
        this->SetConnected(true);
    }
    void OnSetSliderValue() override
    {
        this->SetConnected(false);
        spinBox->setValue(hSlider->value());
        this->SetConnected(true);
    }
    void OnSliderPress() override { Q_EMIT this->SliderChanged(); }
    void OnSliderRelease() override { Q_EMIT this->SliderChanged(); }

    // Silent because setRange() pulls the current value into the new limits and emits
    // valueChanged: a row at 80 cut to 0..50 would otherwise write 50 to the selection. Both
    // controls get the same limits, so a value copied from one to the other is not clamped again.
    void SetRange(int minimum, int maximum)
    {
        this->SetConnected(false);
        hSlider->setRange(minimum, maximum);
        // A tenth of the span in integer division: 0..100 gives a page step of 10, 0..255 gives
        // 25.
        hSlider->setPageStep((maximum - minimum) / 10);
        spinBox->setRange(minimum, maximum);
        this->SetConnected(true);
    }

    void SetRangeFromZero(int maximum) { SetRange(0, maximum); }
    void SetPercentRange() { SetRange(0, 100); }

    // STSpinSliderT::SetElements() tests the spin box's enabled state set here to choose its look,
    // and replaces the style sheets set here with its own.
    void SetControlsEnabled(bool on)
    {
        hSlider->setEnabled(on);
        spinBox->setEnabled(on);
        if (spinLine) spinLine->setEnabled(on);
        const QString colour = QLatin1String(on ? "#F5F5F9" : "#464647");
        if (on) {
            // Qt holds a filter object once per watched object, so installing it again on a
            // control that already has it does not make the filter run twice.
            spinBox->installEventFilter(this);
            if (spinLine) spinLine->installEventFilter(this);
            label->setStyleSheet(QStringLiteral("QLabel { color : %1;}").arg(colour));
        } else {
            spinBox->removeEventFilter(this);
            if (spinLine) spinLine->removeEventFilter(this);
            label->setStyleSheet(QStringLiteral("QLabel { color: %1;}").arg(colour));
        }
        spinBox->setStyleSheet(QStringLiteral("color: %1; border-color: transparent;").arg(colour));
    }

    // A slider change that is no drag (a click on the groove, a key) is a
    // step of its own, as a spin step is: the spin box takes the position
    // and the row commits it as the spin box's value.
    bool SliderStepOfItsOwn()
    {
        // The slider counts as down while its handle is held, so a drag leaves here with nothing
        // touched and the caller goes on with its live write.
        if (hSlider->isSliderDown()) return false;
        this->SetConnected(false);
        // Example: a page step takes the slider from 40 to 50. The spin box is set to 50 silently,
        // and the caller then runs its own OnSetSpinValue(), which commits 50 with a record.
        spinBox->setValue(hSlider->value());
        this->SetConnected(true);
        return true;
    }

    void StepByWheel(QWheelEvent* wheel)
    {
        // If the spin box did not have the focus yet, its FocusIn stores focusInValue before the
        // value moves, so Escape can go back to the number from before the wheel.
        spinBox->setFocus();
        // Qt reports a usual wheel notch as 120, so 120 gives 1 step, -240 gives -2, and a fine
        // delta of 40 gives 0 and leaves the value alone. setValue() stops at the ends of the
        // range and emits valueChanged on a change, which commits the step.
        const int steps = wheel->angleDelta().y() / 120;
        if (steps) spinBox->setValue(spinBox->value() + spinBox->singleStep() * steps);
        wheel->accept();
    }

    QLabel* label = nullptr;
    QSpinBox* spinBox = nullptr;
    QSlider* hSlider = nullptr;
    QLabel* labelNone = nullptr;
    QLabel* labelModif = nullptr;

protected:
    // Called on Enter when the value is still the one from focus-in. valueChanged stays silent in
    // that case, so this is a subclass's chance to write the shown number over a selection that
    // holds different ones.
    virtual void ApplyIfChangedFromSpin() {}

    // Sees the events before the watched control does; returning true ends them here, and the rest
    // go on to the base filter. The spin box and the slider share their cases, so focus on either
    // gives the whole row its editing look.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == spinBox || watched == hSlider) {
            switch (type) {
            case QEvent::FocusIn:
                labelNone->hide();
                labelModif->show();
                focusFlag = true;
                // Taken anew at each focus-in, so going from the spin box to the slider makes the
                // current number the one that Escape returns to.
                focusInValue = spinBox->value();
                // The focus look replaces the whole style sheet, so the text colour chosen by
                // SetElements(), such as that of a mixed value, is read out first and carried
                // through both the editing and the resting sheet.
                keptColour = DoubleSpinSliderStyle::KeptColour(spinBox->styleSheet());
                spinBox->setStyleSheet(FocusSheet(keptColour));
                hSlider->setStyleSheet(QLatin1String(DoubleSpinSliderStyle::kFocusedSlider));
                break;
            case QEvent::FocusOut:
                labelNone->show();
                labelModif->hide();
                spinBox->setStyleSheet(
                    keptColour.isEmpty()
                        ? QStringLiteral("QSpinBox{background-color: transparent; border-color: transparent;}")
                        : QStringLiteral("QSpinBox{background-color: transparent; border-color: transparent; "
                                         "color: %1;}")
                              .arg(keptColour));
                hSlider->setStyleSheet(QLatin1String(DoubleSpinSliderStyle::kRestingSlider));
                break;
            // Once the pointer has left the control, the wheel scrolls the panel until a new
            // FocusIn sets the flag again.
            case QEvent::Leave: focusFlag = false; break;
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Escape) {
                    // The signals are connected here, so a restore that changes the number is
                    // committed by a bound row like any other spin step.
                    spinBox->setValue(focusInValue);
                } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                    // Losing the focus makes the spin box commit its typed text, so the comparison
                    // below sees the final number. Example: focus-in at 10 and 12 typed:
                    // valueChanged has already written 12 and the hook is skipped. With 10 left as
                    // it was, no signal came and the hook runs.
                    this->focusNextChild();
                    if (spinBox->value() == focusInValue) ApplyIfChangedFromSpin();
                    return true;
                }
                break;
            }
            case QEvent::Wheel: {
                auto* wheel = static_cast<QWheelEvent*>(event);
                // Qt passes an ignored wheel event on to the parent widget, while returning true
                // keeps the spin box and the slider from stepping by themselves.
                if (focusFlag) StepByWheel(wheel);
                else wheel->ignore();
                return true;
            }
            default: break;
            }
        } else if (watched == spinLine && type == QEvent::MouseButtonPress) {
            // The first press selects the whole number, ready to be typed over, and is swallowed
            // so that the line edit does not drop the selection by placing its cursor. With text
            // already selected, the press goes through as usual.
            if (!spinLine->hasSelectedText()) {
                spinLine->selectAll();
                return true;
            }
        } else if (watched == labelNone && type == QEvent::MouseButtonPress) {
            spinBox->setFocus(Qt::MouseFocusReason);
            spinBox->selectAll();
        }
        return Base::eventFilter(watched, event);
    }

    bool focusFlag = false;
    int focusInValue = 0;
    // Text colour saved at focus-in and put back at focus-out; empty when the sheet named none.
    QString keptColour;

private:
    static QString FocusSheet(const QString& kept)
    {
        // The multi-argument arg() fills all places in one pass: %2 serves the left and top
        // borders, %3 the right and bottom ones.
        const QString sheet = QStringLiteral("background-color: %1;border-left-color: %2; border-top-color: %2; "
                                             "border-right-color: %3; border-bottom-color: %3;")
                                  .arg(QStringLiteral("#1D1D1F"), QStringLiteral("#000000"), QStringLiteral("#1E1E1F"));
        return kept.isEmpty() ? sheet : sheet + QStringLiteral("color: %1;").arg(kept);
    }
    static QLabel* StateIcon(QWidget* parent, const char* name, const char* picture)
    {
        QLabel* icon = DoubleSpinSliderStyle::Icon(parent, name, picture, true);
        icon->setAutoFillBackground(true);
        return icon;
    }
    void BuildForm()
    {
        if (this->objectName().isEmpty()) this->setObjectName(QStringLiteral("STSpinSlider"));
        this->resize(131, 75);
        this->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        this->setAutoFillBackground(true);
        auto* baseLayout = new QVBoxLayout(this);
        baseLayout->setObjectName(QStringLiteral("baseLayout"));
        baseLayout->setSpacing(0);
        baseLayout->setContentsMargins(0, 0, 0, 0);
        auto* propertyLayout = new QHBoxLayout;
        propertyLayout->setObjectName(QStringLiteral("propertyLayout"));
        propertyLayout->setSpacing(0);
        const QMargins pm = propertyLayout->contentsMargins();
        propertyLayout->setContentsMargins(0, pm.top(), pm.right(), pm.bottom());
        label = new QLabel(this);
        label->setObjectName(QStringLiteral("label"));
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        label->setMinimumSize(3, 25);
        label->setMaximumSize(16777215, 25);
        auto* verticalLayout = new QVBoxLayout;
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(0);
        const QMargins vm = verticalLayout->contentsMargins();
        verticalLayout->setContentsMargins(0, vm.top(), 6, vm.bottom());
        auto* horizontalLayout = new QHBoxLayout;
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(0);
        const QMargins hm = horizontalLayout->contentsMargins();
        horizontalLayout->setContentsMargins(0, hm.top(), 0, hm.bottom());
        spinBox = new QSpinBox(this);
        spinBox->setObjectName(QStringLiteral("spinBox"));
        spinBox->setFixedSize(81, 22);
        spinBox->setMouseTracking(true);
        // ClickFocus instead of the spin box's default WheelFocus: turning the wheel over a
        // resting row must not give it the focus, or scrolling the panel would begin to change
        // values.
        spinBox->setFocusPolicy(Qt::ClickFocus);
        // Without this, typing 125 would emit valueChanged for 1, 12 and 125, and a bound row
        // would make three undo steps. Now the signal waits for Enter or the loss of the focus.
        spinBox->setKeyboardTracking(false);
        auto* icons = new QVBoxLayout;
        icons->setObjectName(QStringLiteral("verticalLayout_4"));
        icons->setSpacing(0);
        const QMargins im = icons->contentsMargins();
        icons->setContentsMargins(im.left(), im.top(), 0, im.bottom());
        labelNone = StateIcon(this, "labelNone", ":/Vestoria/Resources/Property/property_icon_adjust1_off.png");
        labelModif = StateIcon(this, "labelModif", ":/Vestoria/Resources/Property/property_icon_adjust_on.png");
        // Both icons stand in one column; InitControls() and the focus events show one and hide
        // the other, so they look like a single icon that changes state.
        icons->addWidget(labelNone);
        icons->addWidget(labelModif);
        horizontalLayout->addWidget(spinBox);
        horizontalLayout->addLayout(icons);
        auto* sliderLayout = new QVBoxLayout;
        sliderLayout->setObjectName(QStringLiteral("verticalLayout_3"));
        sliderLayout->setSpacing(0);
        hSlider = new QSlider(Qt::Horizontal, this);
        hSlider->setObjectName(QStringLiteral("hSlider"));
        hSlider->setInvertedAppearance(false);
        hSlider->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        hSlider->setMinimumSize(0, 22);
        hSlider->setMaximumSize(16777215, 22);
        hSlider->setFocusPolicy(Qt::ClickFocus);
        hSlider->setAutoFillBackground(true);
        sliderLayout->addWidget(hSlider);
        verticalLayout->addLayout(horizontalLayout);
        verticalLayout->addLayout(sliderLayout);
        propertyLayout->addWidget(label);
        propertyLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        propertyLayout->addLayout(verticalLayout);
        baseLayout->addLayout(propertyLayout);
        this->setWindowTitle(QCoreApplication::translate("STSpinSlider", "STSpinSlider"));
    }

    QLineEdit* spinLine = nullptr;
    // Handles of the live connections, so that SetConnected() cuts exactly these and leaves alone
    // what others have connected to the same signals.
    std::vector<QMetaObject::Connection> connections;
};

// Gives the row one value per element of type C. Committed values and live drag values both go
// through Apply(), whose second argument tells them apart: recordUndo for a commit, false during a
// drag.
template <class C, class T> class STSpinSliderT : public STSpinSlider<C, T> {
public:
    using Base = STSpinSlider<C, T>;

    // Takes the setter before the getter, while the base takes the getter first; the initializer
    // swaps them.
    STSpinSliderT(typename Base::Setter setter, typename Base::Getter getter, const QString& text, QWidget* parent,
                  int level = 0)
        : Base(getter, setter, text, parent)
    {
        this->recordUndo = true;
        this->updateLevel = level;
    }

    // Fills the row from a new selection with the signals cut, since showing a number must not
    // write it back to the elements.
    void SetElements(const std::vector<Element*>& list) override
    {
        this->SetConnected(false);
        this->KeepElements(list);
        const bool mixed = this->IsMixed();
        // Tested before mixed, so a disabled row keeps its disabled look even when the values
        // differ.
        if (!this->spinBox->isEnabled()) {
            this->label->setStyleSheet(QStringLiteral("color: %1;").arg(QStringLiteral("#464647")));
            this->spinBox->setStyleSheet(
                QStringLiteral("QSpinBox { border-color: transparent; color: %1;};").arg(QStringLiteral("#464647")));
        } else if (mixed) {
            this->label->setStyleSheet(QStringLiteral("QLabel { color: %1;}").arg(QStringLiteral("#D72E1D")));
            this->spinBox->setStyleSheet(
                QStringLiteral("QSpinBox { border-color: transparent; color: %1;}").arg(QStringLiteral("#D72E1D")));
        } else {
            this->label->setStyleSheet(QStringLiteral("QLabel { color : %1;}").arg(QStringLiteral("#969699")));
            this->spinBox->setStyleSheet(
                QStringLiteral("QSpinBox { border-color: transparent; color: %1;}").arg(QStringLiteral("#F5F5F9")));
        }
        T first{};
        const bool any = this->FirstValue(first);
        // With no value to read, the spin box keeps its old number. Otherwise setValue() clamps to
        // the range: 130 in a 0..100 row shows as 100, and the element keeps its 130 until the
        // user changes the row.
        if (any) this->spinBox->setValue(int(first));
        this->ShowOwnerRow(any);
        // Read back from the spin box and not from first, so that the slider follows the clamped
        // number.
        this->hSlider->setValue(this->spinBox->value());
        this->SetConnected(true);
    }

    // Reached by typed numbers, wheel steps and Escape through valueChanged, by groove clicks and
    // slider keys through OnSetSliderValue(), and by Enter on a mixed selection through
    // ApplyIfChangedFromSpin().
    void OnSetSpinValue() override
    {
        this->SetConnected(false);
        this->hSlider->setValue(this->spinBox->value());
        this->Apply(T(this->spinBox->value()), this->recordUndo);
        this->SetConnected(true);
    }
    void OnSetSliderValue() override
    {
        if (this->SliderStepOfItsOwn()) {
            OnSetSpinValue();
            Q_EMIT this->SliderChanged();
            return;
        }
        this->SetConnected(false);
        this->spinBox->setValue(this->hSlider->value());
        // No record while the handle moves: a drag across twenty values would otherwise leave
        // twenty undo steps. Setting moved tells the release that there is something to record.
        this->Apply(T(this->hSlider->value()), false);
        moved = true;
        Q_EMIT this->SliderChanged();
        this->SetConnected(true);
    }
    void OnSliderPress() override
    {
        moved = false;
        this->SetConnected(false);
        // Has to happen before the first write of the drag, because undo goes back to the values
        // held at this moment.
        this->PressSlider();
        Q_EMIT this->SliderChanged();
        this->SetConnected(true);
    }
    void OnSliderRelease() override
    {
        this->SetConnected(false);
        // A press and release without a move changes nothing.
        if (moved) this->ReleaseSlider(T(this->hSlider->value()));
        moved = false;
        Q_EMIT this->SliderChanged();
        this->SetConnected(true);
    }

protected:
    // Example: elements with 10, 20 and 10 show 10. Enter without an edit emits no valueChanged,
    // but 20 differs from the shown 10, so 10 is written to the selection as one step. A single
    // element cannot be mixed and is left alone.
    void ApplyIfChangedFromSpin() override
    {
        if (this->ElementList().size() < 2) return;
        if (this->AnyDiffers(T(this->spinBox->value()))) OnSetSpinValue();
    }

private:
    // True once the current drag has written a value; press and release both reset it.
    bool moved = false;
};

// Treats the selected patterns as one object of type L, whose getter and setter work on the whole
// list. The list is rebuilt for each write and not kept, so a pattern that no longer exists drops
// out.
template <class L, class T> class STSpinSliderListT : public STSpinSlider<L, T> {
public:
    using Base = STSpinSlider<L, T>;

    STSpinSliderListT(typename Base::Setter setter, typename Base::Getter getter, const QString& text,
                      QWidget* parent)
        : Base(getter, setter, text, parent)
    {
        this->recordUndo = true;
    }

    // The page hands the selection with its list instead.
    void SetElements(const std::vector<Element*>&) override {}
    void SetElementsWithList(const std::vector<Element*>& list, PatternList* patterns) override
    {
        this->SetConnected(false);
        this->KeepElements(list);
        // One value of the whole list: never mixed.
        this->label->setStyleSheet(QStringLiteral("QLabel { color : %1;}").arg(QStringLiteral("#969699")));
        this->spinBox->setStyleSheet(
            QStringLiteral("QSpinBox { border-color: transparent; color: %1;}").arg(QStringLiteral("#F5F5F9")));
        // The caller must pass a list that really is an L, as static_cast does not check it at run
        // time. A null list leaves the number as it was.
        if (patterns) this->spinBox->setValue(int((static_cast<const L&>(*patterns).*(this->getter))()));
        this->ShowOwnerRow(true);
        this->hSlider->setValue(this->spinBox->value());
        this->SetConnected(true);
    }

    void OnSetSpinValue() override
    {
        this->SetConnected(false);
        this->hSlider->setValue(this->spinBox->value());
        L list = BuildList();
        if (!list.empty()) {
            // The old values and the shape are taken before Write(); read afterwards, they would
            // make undo restore the new state.
            const typename L::ArrangementValues before = list.GetArrangementValues();
            std::optional<KeptGarmentShape> shape = this->ShapeBeforeChange();
            Write(list, T(this->spinBox->value()));
            if (this->recordUndo) PushRecord(list, before, std::move(shape));
        }
        STSubPropertyItemT::RedrawViews();
        this->SetConnected(true);
    }
    void OnSetSliderValue() override
    {
        if (this->SliderStepOfItsOwn()) {
            OnSetSpinValue();
            Q_EMIT this->SliderChanged();
            return;
        }
        this->SetConnected(false);
        this->spinBox->setValue(this->hSlider->value());
        L list = BuildList();
        if (!list.empty()) Write(list, T(this->hSlider->value()));
        moved = true;
        STSubPropertyItemT::RedrawViews();
        Q_EMIT this->SliderChanged();
        this->SetConnected(true);
    }
    void OnSliderPress() override
    {
        moved = false;
        this->SetConnected(false);
        L list = BuildList();
        // Kept per pattern, because the row shows one number for them all: patterns at 10 and 30
        // have a mean of 20, and undo must bring back 10 and 30.
        pressed = list.GetArrangementValues();
        pressedCount = list.size();
        this->pressedShape = this->ShapeBeforeChange();
        Q_EMIT this->SliderChanged();
        this->SetConnected(true);
    }
    void OnSliderRelease() override
    {
        this->SetConnected(false);
        L list = BuildList();
        // A press and release without a move changes nothing.
        if (moved && !list.empty()) {
            // The pressed values belong to patterns by position. With three patterns at the press
            // and two now, they could land on the wrong ones, so nothing is written or recorded.
            if (list.size() != pressedCount) {
                // A pattern freed since the press has no value here.
                stAssert(false, "PropertyGrid/STSpinSliderListT", 1);
            } else {
                // The final number is written before the record is made, so the patterns are in
                // their end state by then.
                Write(list, T(this->hSlider->value()));
                if (this->recordUndo) PushRecord(list, pressed, std::move(this->pressedShape));
            }
        }
        moved = false;
        STSubPropertyItemT::RedrawViews();
        Q_EMIT this->SliderChanged();
        this->SetConnected(true);
    }

protected:
    // A mean selects no element: the list rows offer no selection by value.
    void mouseReleaseEvent(QMouseEvent* event) override { QWidget::mouseReleaseEvent(event); }

private:
    // The live selected patterns in element-list order; twins are not added.
    L BuildList() const
    {
        // Entries that yield no pattern are skipped, so the list can be shorter than ElementList()
        // or empty; the callers test for empty before they write.
        L list;
        for (size_t i = 0; i < this->ElementList().size(); ++i)
            if (Pattern* p = this->template Object<Pattern>(i)) list.push_back(p);
        return list;
    }
    void Write(L& list, T value)
    {
        // A named local lives until the function returns, so the whole list setter runs inside the
        // batch; an unnamed temporary would end before the call.
        Pattern::ArrangementBatch batch;
        (list.*(this->setter))(value);
    }
    // The record keeps each pattern's own values, so that undo puts back
    // what the patterns had, not the slider's rounding of it.
    static void PushRecord(const L& list, const typename L::ArrangementValues& before,
                           std::optional<KeptGarmentShape> shape)
    {
        PatternEditor* editor = gLibrary.GetPatternEditor();
        if (!editor) return;
        // Each vector has a single entry, because to the record the whole list is the one object
        // that changes.
        editor->AddUndo(
            NewPlacingRecord<UnReSetPatternListParameter<typename L::ArrangementValues, L>>(
                std::move(shape), editor, std::vector<L>{list},
                std::vector<typename L::ArrangementValues>{before}, &L::GetArrangementValues,
                &L::SetArrangementValues));
    }

    typename L::ArrangementValues pressed;
    size_t pressedCount = 0;
    bool moved = false;
};

// The per-line row of a whole number of the selected outline lines of
// shapes. A ratio row (lineRatio) records through the lines' own ratios, so
// that undo gives each line its exact value back; others record each
// shape's vector. Emits editingFinished() after every applied change.
template <class C, class T> class STSpinSliderVT : public STSpinSlider<C, T> {
public:
    using Base = STSpinSlider<C, T>;

    // The base gets no getter or setter, since a shape yields a vector with one value per line.
    // subGetter reads that vector, setter writes one number, and subSetter lets the undo record
    // put a vector back.
    STSpinSliderVT(typename Base::SubGetter subGetter, typename Base::Setter setter,
                   typename Base::SubSetter subSetter, const QString& text, QWidget* parent)
        : Base(nullptr, nullptr, text, parent)
    {
        this->subGetter = subGetter;
        this->setter = setter;
        this->subSetter = subSetter;
        this->recordUndo = true;
    }

    void SetElements(const std::vector<Element*>& list) override
    {
        this->SetConnected(false);
        this->KeepElements(list);
        const bool mixed = this->valueCollector ? this->IsMixed() : this->HasMixedVectors(this->subGetter);
        const QString colour = QLatin1String(mixed ? "#D72E1D" : "#F5F5F9");
        this->label->setStyleSheet(mixed ? QStringLiteral("QLabel { color: %1;}").arg(colour)
                                         : QStringLiteral("QLabel { color : %1;}").arg(QStringLiteral("#969699")));
        this->spinBox->setStyleSheet(QStringLiteral("QSpinBox { border-color: transparent; color: %1;}").arg(colour));
        const std::vector<T> values = this->JoinVectors(this->subGetter);
        // The first of the joined line values stands for them all; if there is none, the old
        // number stays.
        if (!values.empty()) this->spinBox->setValue(int(values.front()));
        this->ShowOwnerRow(!values.empty());
        this->hSlider->setValue(this->spinBox->value());
        this->SetConnected(true);
    }

    void OnSetSpinValue() override
    {
        this->SetConnected(false);
        this->hSlider->setValue(this->spinBox->value());
        Write(T(this->spinBox->value()), this->recordUndo);
        this->SetConnected(true);
        // Emitted after reconnecting, so a slot that refills the row finds it in its normal state.
        Q_EMIT this->editingFinished();
    }
    void OnSetSliderValue() override
    {
        if (this->SliderStepOfItsOwn()) {
            // OnSetSpinValue() has already emitted editingFinished(), so returning here avoids a
            // second one.
            OnSetSpinValue();
            return;
        }
        this->SetConnected(false);
        this->spinBox->setValue(this->hSlider->value());
        Write(T(this->hSlider->value()), false);
        moved = true;
        this->SetConnected(true);
        Q_EMIT this->editingFinished();
    }
    void OnSliderPress() override
    {
        moved = false;
        this->SetConnected(false);
        pressed.clear();
        for (size_t i = 0; i < this->ElementList().size(); ++i)
            if (C* object = this->template Object<C>(i)) pressed.push_back((object->*(this->subGetter))());
        // Made at the press, before the drag writes anything; Release() later asks it through
        // TakeChange() whether there is a step to add.
        if (lineRatio)
            ratioRecord = std::make_unique<UnReSetLineRatio>(gLibrary.GetPatternEditor(), Shapes());
        this->SetConnected(true);
    }
    void OnSliderRelease() override
    {
        this->SetConnected(false);
        if (moved) Release(T(this->hSlider->value()));
        moved = false;
        // Frees a record that was not handed to the editor; after release() the pointer is null
        // and this does nothing.
        ratioRecord.reset();
        this->SetConnected(true);
        Q_EMIT this->editingFinished();
    }

    // Read at press, write and release to choose the kind of record, so it must not change during
    // a drag.
    bool lineRatio = false;

protected:
    void ApplyIfChangedFromSpin() override
    {
        if (this->ElementList().size() < 2) return;
        const T shown = T(this->spinBox->value());
        // One difference is enough: with first values 30, 30 and 50 and 30 shown, the third
        // triggers a single write for the whole selection, and the return prevents another.
        for (const T& first : this->FirstOfVectors(this->subGetter))
            if (!(first == shown)) {
                OnSetSpinValue();
                return;
            }
    }

private:
    // The push_back needs an implicit conversion from C* to Shape2D*, so C has to be Shape2D or
    // derive from it.
    std::vector<Shape2D*> Shapes() const
    {
        std::vector<Shape2D*> shapes;
        for (C* target : this->template CollectTargets<C>()) shapes.push_back(target);
        return shapes;
    }
    void Write(T value, bool record)
    {
        // Committed ratio values alone take this branch. Live drag values of a ratio row come with
        // record false and go through ApplyLineValue(), their undo being left to ratioRecord.
        if (lineRatio && record) {
            if (PatternEditor* editor = gLibrary.GetPatternEditor())
                SetSelectedLineRatioWithUndo(editor, Shapes(), int(value));
            STSubPropertyItemT::RedrawViews();
            return;
        }
        this->ApplyLineValue(this->subGetter, this->setter, this->subSetter, value, record, this->updateLevel);
    }
    void Release(T value)
    {
        // Walks the elements just as OnSliderPress() does, so that targets[i] belongs to
        // pressed[i].
        std::vector<C*> targets;
        for (size_t i = 0; i < this->ElementList().size(); ++i)
            if (C* object = this->template Object<C>(i)) targets.push_back(object);
        if (targets.size() != pressed.size()) {
            // A shape freed since the press has no value here.
            stAssert(false, "PropertyGrid/STSubPropertyItemT", 1);
            return;
        }
        std::vector<std::vector<T>> before = pressed;
        // targets and before go in together because the record below needs one old vector per
        // target, in the same order.
        this->AppendTwins(targets, &before);
        for (C* target : targets) (target->*(this->setter))(value);
        PatternEditor* editor = gLibrary.GetPatternEditor();
        if (this->recordUndo && editor) {
            if (lineRatio) {
                // Without a change no empty undo step is added, and the record stays in
                // ratioRecord for the caller to free. release() gives up ownership as the editor
                // takes the record.
                if (ratioRecord && ratioRecord->TakeChange()) editor->AddUndo(ratioRecord.release());
            } else {
                editor->AddUndo(new UnReSetParameter<C, std::vector<T>>(editor, targets, std::move(before),
                                                                        this->subGetter, this->subSetter,
                                                                        this->updateLevel));
            }
        }
        STSubPropertyItemT::RedrawViews();
    }

    std::vector<std::vector<T>> pressed;
    std::unique_ptr<UnReSetLineRatio> ratioRecord;
    bool moved = false;
};

} // namespace Sartorine
