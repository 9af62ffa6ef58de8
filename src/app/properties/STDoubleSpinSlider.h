// STDoubleSpinSlider<C,T>: a property row for a wide-ranged real value: a
// 0..99 slider and a spin box that hold a position, and a foldable text
// field with the exact value and its unit; a fixed scale maps positions to
// values. STDoubleSpinSliderT<C,T> is the row pages build: it shows the
// selection and writes through the shared edit path, live while the slider
// is dragged and as one undo step at release; a click on the groove or a key
// is one step of its own. GUI thread only.
#pragma once

#include "app/properties/STPropertyWidgetT.h"
#include "app/properties/SliderScales.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <functional>

namespace Sartorine {

namespace DoubleSpinSliderStyle {
// Keeps a spin box, a slider and a text field in step and turns an edit in one of them into a
// value for the selection. The base template builds the form, filters its children's events and
// connects their signals to virtual handlers, which the derived template implements. A handler
// silences the signals while it tests the value and updates the other inputs, then applies it and
// reconnects. Position edits rewrite the field's text, while a committed text only moves the
// position, so the typed number stays exact. shownText tells an edited field from one that merely
// lost focus.
inline const char* kRestingSlider =
    "QSlider::sub-page:horizontal {border-image: url(:Vestoria/Resources/Common/img_control_horizontal_bar_2.png) 1; "
    "border-width: 1px;}QSlider::sub-page:vertical {border-image: "
    "url(:Vestoria/Resources/Common/img_control_vertical_bar_2.png) 1; border-width: 1px;}";
inline const char* kFocusedSlider =
    "QSlider::sub-page:horizontal {border-image: url(:Vestoria/Resources/Common/img_control_horizontal_bar.png) 1; "
    "border-width: 1px;}QSlider::sub-page:vertical {border-image: "
    "url(:Vestoria/Resources/Common/img_control_vertical_bar.png) 1; border-width: 1px;}";
// The parent owns the label. With scaled set the picture is stretched to the 19 by 19 box;
// otherwise it is drawn at its own size.
inline QLabel* Icon(QWidget* parent, const char* name, const char* picture, bool scaled)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(19, 19);
    label->setIndent(0);
    label->setPixmap(QPixmap(QLatin1String(picture)));
    label->setScaledContents(scaled);
    return label;
}
// The colour in a style sheet's " color:" entry; empty without one.
inline QString KeptColour(const QString& sheet)
{
    // The leading space keeps "border-color:" and "background-color:" from matching. In "QSpinBox
    // { border-color: transparent; color: #D72E1D;}" the search passes the first entry, skips the
    // 7 characters of " color:" and yields "#D72E1D".
    const int at = sheet.indexOf(QLatin1String(" color:"));
    if (at < 0) return QString();
    const int from = at + 7;
    const int end = sheet.indexOf(QLatin1Char(';'), from);
    return sheet.mid(from, end < 0 ? -1 : end - from).trimmed();
}
// setStyleSheet replaces the whole sheet, so the text colour has to be written back or the
// mixed-selection colour would vanish on focus. The entry is added without a leading space, which
// KeptColour does not match, so read the old colour before setting this sheet.
inline QString FocusedSheet(const QString& kept)
{
    QString sheet = QStringLiteral("background-color: %1; border: 1px solid;border-left-color: %2; "
                                   "border-top-color: %2; border-right-color: %3; border-bottom-color: %3;")
                        .arg(QStringLiteral("#1D1D1F"), QStringLiteral("#000000"), QStringLiteral("#1E1E1F"));
    if (!kept.isEmpty()) sheet += QStringLiteral("color: %1;").arg(kept);
    return sheet;
}
} // namespace DoubleSpinSliderStyle

template <class C, class T> class STDoubleSpinSlider : public STPropertyWidgetT<C, T> {
public:
    using Base = STPropertyWidgetT<C, T>;

    // BuildForm must run first, because the widget pointers are null until then. The connected
    // lambdas call virtual handlers, so signals that arrive once the object is complete reach the
    // derived class.
    STDoubleSpinSlider(typename Base::Getter getter, typename Base::Setter setter, const QString& name,
                       const QString& unit, QWidget* parent, int scale)
        : Base(getter, setter, parent), sliderScale(scale)
    {
        BuildForm();
        this->SetConnected(false);
        if (!name.isEmpty()) lbPropertyName->setText(name);
        if (!unit.isEmpty()) lbPropertyScale->setText(unit);
        spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
        this->SetConnected(true);
    }

    // There are far more floats than positions, so many values share one position and a value sent
    // through both conversions can come back changed. That is why the exact number is kept in the
    // field.
    int ValueToSlider(float value) const { return SliderScales::ValueToSlider(sliderScale, value); }
    float SliderToValue(int position) const { return SliderScales::SliderToValue(sliderScale, position); }
    int Scale() const { return sliderScale; }

    // The field's text read as a number; false when it is none.
    bool ReadField(float& value) const
    {
        // toFloat reads the C locale: "1.5" is a number, while "1,5" and an empty text are not. It
        // does accept "inf" and "nan", which the finite test turns down. value is overwritten even
        // when the result is false, so check the result before using it.
        bool ok = false;
        value = lineReal->text().trimmed().toFloat(&ok);
        return ok && std::isfinite(value);
    }
    // An unreadable field gives 0 here, the same as a typed 0; code that must tell them apart uses
    // ReadField.
    T GetValue() const override
    {
        float value = 0;
        return ReadField(value) ? value : 0.0f;
    }

    // Call this with the signals disconnected, as SetElements and Restore do. Otherwise moving the
    // slider would run the edit handlers and write the position's value to the objects.
    void ShowValue(float value)
    {
        lineReal->setText(Text(value));
        // Moves the view back to the leading digits when the number is wider than the field.
        lineReal->setCursorPosition(0);
        shownText = lineReal->text();
        hSlider->setValue(ValueToSlider(value));
        // Reads the position back from the slider, so the spin box gets it after the slider has
        // bounded it to its range.
        spinBox->setValue(hSlider->value());
    }
    // Exactly one of lbOpen and lbClose is shown, and it is the one whose click leads to the other
    // state. lbRealModif is hidden both ways because it belongs to a focused field, and FocusIn
    // shows it again.
    void SetRealValueVisible(bool visible)
    {
        lbClose->setVisible(visible);
        lbOpen->setVisible(!visible);
        lbPropertyScale->setVisible(visible);
        lbRealNone->setVisible(visible);
        lineReal->setVisible(visible);
        lbRealModif->setVisible(false);
    }
    void OnShowRealValue() override { SetRealValueVisible(true); }
    void OnHideRealValue() override { SetRealValueVisible(false); }

    void SetDecimals(int value) { decimals = value; }
    // A page's rule for values it refuses (a density of 0 divides by mass).
    void SetAcceptance(std::function<bool(float)> accept) { acceptable = std::move(accept); }

    // Old connections are dropped before new ones are made, so calling it twice with true does not
    // make a handler run twice. There is no nesting count: the first call with true ends the
    // silence, so a handler must reconnect on each way out and only after its last widget update.
    void SetConnected(bool on) override
    {
        for (QMetaObject::Connection& c : connections) QObject::disconnect(c);
        connections.clear();
        if (!on) return;
        connections.push_back(QObject::connect(hSlider, &QSlider::valueChanged, this,
                                               [this](int) { this->OnSliderValueChange(); }));
        connections.push_back(QObject::connect(hSlider, &QSlider::sliderPressed, this,
                                               [this] { this->OnSliderPress(); }));
        connections.push_back(QObject::connect(hSlider, &QSlider::sliderReleased, this,
                                               [this] { this->OnSliderRelease(); }));
        connections.push_back(QObject::connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
                                               [this](int) { this->OnEditingFinished(); }));
        connections.push_back(QObject::connect(lineReal, &QLineEdit::editingFinished, this,
                                               [this] { this->OnSetRealTextValue(); }));
    }

    // These pointers are filled by BuildForm and owned through Qt's parent tree, so they must not
    // be deleted here.
    QSpinBox* spinBox = nullptr;
    QSlider* hSlider = nullptr;
    QLineEdit* lineReal = nullptr;
    QLabel* lbPropertyName = nullptr;
    QLabel* lbPropertyScale = nullptr;
    QLabel *lbOpen = nullptr, *lbClose = nullptr, *lbSliderNone = nullptr, *lbSliderModif = nullptr;
    QLabel *lbRealNone = nullptr, *lbRealModif = nullptr;
    QFrame* frameReal = nullptr;

protected:
    // Fixed notation with a decimal point, which ReadField can parse again. Digits past the set
    // decimals are lost: with 2 decimals, 0.1234 becomes "0.12".
    QString Text(float value) const { return QString::number(double(value), 'f', decimals); }
    // Without a rule from the page, every value passes.
    bool Acceptable(float value) const { return !acceptable || acceptable(value); }

    // Hooks for Return on an input whose content did not change. No change signal leads to a write
    // then, yet other selected objects may hold different values, and the derived class settles
    // that.
    virtual void ApplyIfChangedFromSpin() {}
    virtual void ApplyIfChangedFromText() {}

    // Runs before the watched widget handles the event itself. Returning true swallows the event;
    // the other branches pass it on through the base filter, so the widget's normal handling still
    // follows.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        using namespace DoubleSpinSliderStyle;
        const QEvent::Type type = event->type();
        if (watched == spinBox || watched == hSlider) {
            switch (type) {
            case QEvent::FocusIn: {
                lbSliderNone->hide();
                lbSliderModif->show();
                wheelEnabled = true;
                // The position that Escape brings back and that Return compares with.
                focusInPosition = spinBox->value();
                // One keptColour serves both inputs, because Qt sends FocusOut to the old widget
                // before FocusIn to the new one. It must be read before the next line replaces the
                // sheet.
                keptColour = KeptColour(spinBox->styleSheet());
                spinBox->setStyleSheet(FocusedSheet(keptColour));
                hSlider->setStyleSheet(QLatin1String(kFocusedSlider));
                break;
            }
            case QEvent::FocusOut:
                lbSliderNone->show();
                lbSliderModif->hide();
                spinBox->setStyleSheet(
                    keptColour.isEmpty()
                        ? QStringLiteral("QSpinBox{background-color: transparent; border-color: transparent;}")
                        : QStringLiteral("QSpinBox{background-color: transparent; border-color: transparent; "
                                         "color: %1;}")
                              .arg(keptColour));
                hSlider->setStyleSheet(QLatin1String(kRestingSlider));
                break;
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                if (key->key() == Qt::Key_Escape) {
                    // Also discards digits typed but not yet committed. If steps were already
                    // applied since focus came in, the value changes back and goes through
                    // OnEditingFinished like another edit.
                    spinBox->setValue(focusInPosition);
                } else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                    // Losing focus makes the spin box commit its typed text, so the comparison
                    // below has to come after this call.
                    this->focusNextChild();
                    // Example: the first object stands at 40 and others elsewhere. Typing 40 and
                    // Return emits no valueChanged, so without this call the others would keep
                    // their values.
                    if (spinBox->value() == focusInPosition) ApplyIfChangedFromSpin();
                    return true;
                }
                break;
            }
            case QEvent::Wheel: {
                auto* wheel = static_cast<QWheelEvent*>(event);
                if (!wheelEnabled) {
                    // Not ours: the panel around scrolls.
                    wheel->ignore();
                    return true;
                }
                spinBox->setFocus();
                // A usual wheel notch is 120 units, so a delta of 240 gives two steps. setValue
                // then emits valueChanged, and OnEditingFinished applies the result once for the
                // event.
                const int steps = wheel->angleDelta().y() / 120;
                if (steps) spinBox->setValue(spinBox->value() + steps * spinBox->singleStep());
                wheel->accept();
                return true;
            }
            // Once the pointer has left, the wheel scrolls the panel again until the spin box or
            // slider gets a new FocusIn, even if it kept the focus.
            case QEvent::Leave: wheelEnabled = false; break;
            default: break;
            }
        } else if (watched == lineReal) {
            switch (type) {
            case QEvent::FocusIn:
                lbRealNone->hide();
                lbRealModif->show();
                focusInText = lineReal->text();
                keptColour = KeptColour(lineReal->styleSheet());
                lineReal->setStyleSheet(FocusedSheet(keptColour));
                break;
            case QEvent::FocusOut:
                lbRealNone->show();
                lbRealModif->hide();
                lineReal->setStyleSheet(
                    keptColour.isEmpty()
                        ? QStringLiteral("QLineEdit{background-color: transparent; border-color: transparent;}")
                        : QStringLiteral("QLineEdit{background-color: transparent; border-color: transparent; "
                                         "color: %1;}")
                              .arg(keptColour));
                break;
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                if (key->key() == Qt::Key_Escape) {
                    lineReal->setText(focusInText);
                } else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                    // Must be taken before the focus moves: leaving the field emits
                    // editingFinished, and CommitField may then put a different text in it.
                    const bool unchanged = lineReal->text() == focusInText;
                    this->focusNextChild();
                    if (unchanged) ApplyIfChangedFromText();
                    // Swallowed so that the line edit does not handle the same Return and emit
                    // editingFinished again.
                    return true;
                }
                break;
            }
            case QEvent::MouseButtonPress:
                // The first click selects the whole text so that typing replaces it, and is
                // swallowed because the line edit would otherwise set the cursor and drop the
                // selection. With a selection present, the click passes through and places the
                // cursor.
                if (!lineReal->hasSelectedText()) {
                    lineReal->setFocus();
                    lineReal->selectAll();
                    return true;
                }
                break;
            default: break;
            }
        } else if (type == QEvent::MouseButtonPress) {
            if (watched == lbOpen) OnShowRealValue();
            else if (watched == lbClose) OnHideRealValue();
            else if (watched == lbSliderNone) {
                spinBox->setFocus();
                spinBox->selectAll();
            } else if (watched == lbRealNone) {
                lineReal->setFocus();
                lineReal->selectAll();
            }
        } else if (watched == spinLine && type == QEvent::MouseButtonPress && !spinLine->hasSelectedText()) {
            spinLine->selectAll();
            return true;
        }
        return Base::eventFilter(watched, event);
    }

    int sliderScale = 0;
    int decimals = 2;
    int focusInPosition = 0;
    QString focusInText;
    QString keptColour;
    QString shownText; // the field's text as last shown from the model
    // Set by FocusIn on the spin box or slider and cleared when the pointer leaves, so scrolling a
    // page across the row does not change its value.
    bool wheelEnabled = false;
    std::function<bool(float)> acceptable;

private:
    // Creates the widgets and hands the nested layouts to their outer ones, which ties everything
    // to this row. It connects no signals, so values set here reach no handler.
    void BuildForm()
    {
        using namespace DoubleSpinSliderStyle;
        this->setObjectName(QStringLiteral("STDoubleSpinSlider"));
        this->resize(155, 110);
        this->setFocusPolicy(Qt::ClickFocus);
        this->setAutoFillBackground(true);
        auto* baseLayout = new QGridLayout(this);
        baseLayout->setObjectName(QStringLiteral("baseLayout"));
        baseLayout->setSpacing(0);
        baseLayout->setContentsMargins(0, 0, 0, 0);
        auto* verticalLayout = new QVBoxLayout;
        verticalLayout->setSpacing(0);
        auto* grid = new QGridLayout;
        grid->setObjectName(QStringLiteral("gridLayout"));
        grid->setSpacing(0);
        const QMargins m = grid->contentsMargins();
        grid->setContentsMargins(m.left(), m.top(), 6, m.bottom());
        lbPropertyName = new QLabel(this);
        lbPropertyName->setObjectName(QStringLiteral("lbPropertyName"));
        lbPropertyName->setIndent(0);
        auto* icons = new QVBoxLayout;
        icons->setSpacing(0);
        icons->setContentsMargins(0, icons->contentsMargins().top(), 0, icons->contentsMargins().bottom());
        // lbOpen is visible while the text field is folded, so it carries the "close" picture for
        // the present state; lbClose is the reverse.
        lbOpen = Icon(this, "lbOpen", ":/Vestoria/Resources/Property/property_icon_close.png", false);
        lbClose = Icon(this, "lbClose", ":/Vestoria/Resources/Property/property_icon_open.png", false);
        lbOpen->setAutoFillBackground(true);
        lbClose->setAutoFillBackground(true);
        icons->addWidget(lbOpen);
        icons->addWidget(lbClose);
        auto* controls = new QVBoxLayout;
        controls->setSpacing(0);
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        spinBox = new QSpinBox(this);
        spinBox->setObjectName(QStringLiteral("spinBox"));
        spinBox->setFixedSize(81, 22);
        spinBox->setMouseTracking(true);
        // Leaves out wheel and Tab focus, so scrolling over the row cannot by itself focus the
        // spin box and arm the wheel.
        spinBox->setFocusPolicy(Qt::ClickFocus);
        // Holds valueChanged back until the entry is committed; otherwise typing 25 would first
        // apply position 2 to the objects.
        spinBox->setKeyboardTracking(false);
        spinBox->setRange(0, 100);
        auto* sliderIcons = new QVBoxLayout;
        sliderIcons->setSpacing(0);
        lbSliderNone = Icon(this, "lbSliderNone", ":/Vestoria/Resources/Property/property_icon_adjust1_off.png", true);
        lbSliderModif = Icon(this, "lbSliderModif", ":/Vestoria/Resources/Property/property_icon_adjust_on.png", true);
        sliderIcons->addWidget(lbSliderNone);
        sliderIcons->addWidget(lbSliderModif);
        lbSliderModif->hide();
        row->addWidget(spinBox);
        row->addLayout(sliderIcons);
        hSlider = new QSlider(Qt::Horizontal, this);
        hSlider->setObjectName(QStringLiteral("hSlider"));
        hSlider->setFixedSize(100, 22);
        hSlider->setFocusPolicy(Qt::ClickFocus);
        hSlider->setAutoFillBackground(true);
        hSlider->setRange(0, 99);
        hSlider->setPageStep(10);
        controls->addLayout(row);
        controls->addWidget(hSlider);
        frameReal = new QFrame(this);
        frameReal->setObjectName(QStringLiteral("frameReal"));
        frameReal->setAutoFillBackground(true);
        auto* realRow = new QHBoxLayout(frameReal);
        realRow->setSpacing(0);
        realRow->setContentsMargins(0, 0, 0, 0);
        lbPropertyScale = new QLabel(frameReal);
        lbPropertyScale->setObjectName(QStringLiteral("lbPropertyScale"));
        lineReal = new QLineEdit(frameReal);
        lineReal->setObjectName(QStringLiteral("lineReal"));
        lineReal->setFixedSize(81, 22);
        lineReal->setFocusPolicy(Qt::ClickFocus);
        auto* realIcons = new QVBoxLayout;
        realIcons->setSpacing(0);
        lbRealNone = Icon(frameReal, "lbRealNone", ":/Vestoria/Resources/Property/property_icon_adjust1_off.png", true);
        lbRealModif = Icon(frameReal, "lbRealModif", ":/Vestoria/Resources/Property/property_icon_adjust_on.png", true);
        realIcons->addWidget(lbRealNone);
        realIcons->addWidget(lbRealModif);
        realRow->addWidget(lbPropertyScale);
        realRow->addWidget(lineReal);
        realRow->addLayout(realIcons);
        grid->addLayout(icons, 0, 0);
        grid->addWidget(lbPropertyName, 0, 1);
        grid->addLayout(controls, 0, 2);
        grid->addWidget(frameReal, 1, 1, 1, 2);
        verticalLayout->addLayout(grid);
        baseLayout->addLayout(verticalLayout, 0, 0);
        frameReal->setStyleSheet(QStringLiteral("QFrame{background: %1;} QWidget{background: %1;} QLabel{background: %1;}")
                                     .arg(QStringLiteral("#2C2C2E")));
        // Holds no " color:" entry, so KeptColour gives an empty string until SetElements sets a
        // coloured sheet.
        spinBox->setStyleSheet(QStringLiteral("border-color: transparent;"));
        hSlider->setStyleSheet(QLatin1String(kRestingSlider));
        spinLine = spinBox->findChild<QLineEdit*>();
        // The filter sees only the widgets in this list, so a new branch in eventFilter for
        // another child needs that child added here.
        for (QObject* o : std::initializer_list<QObject*>{spinBox, spinLine, lineReal, hSlider, lbOpen, lbClose,
                                                          lbSliderNone, lbRealNone})
            if (o) o->installEventFilter(this);
        SetRealValueVisible(false);
    }

    QLineEdit* spinLine = nullptr;
    // Handles of this row's own connections, empty while it is silent. Disconnecting by handle
    // leaves connections made elsewhere on the same widgets alone.
    std::vector<QMetaObject::Connection> connections;
};

// The handlers share one duty: signals are off while the inputs are synchronised and on again at
// each return. Restore reconnects for the callers that leave through it.
template <class C, class T> class STDoubleSpinSliderT : public STDoubleSpinSlider<C, T> {
public:
    using Base = STDoubleSpinSlider<C, T>;
    STDoubleSpinSliderT(typename Base::Getter getter, typename Base::Setter setter, const QString& name,
                        const QString& unit, QWidget* parent, int scale)
        : Base(getter, setter, name, unit, parent, scale)
    {
        // Passed to Apply by the spin and field commits; moves during a drag pass false instead.
        this->recordUndo = true;
    }

    void SetElements(const std::vector<Element*>& list) override
    {
        // Showing a new selection must not count as an edit, or it would write the first object's
        // value to all the others.
        this->SetConnected(false);
        // IsMixed and FirstValue take no list, so the selection has to be stored before they are
        // asked.
        this->KeepElements(list);
        const bool mixed = this->IsMixed();
        const QString colour = QLatin1String(mixed ? "#D72E1D" : "#F5F5F9");
        const QString label = mixed ? QStringLiteral("QLabel { color: %1;}").arg(QStringLiteral("#D72E1D"))
                                    : QStringLiteral("QLabel { color : %1;}").arg(QStringLiteral("#969699"));
        this->lbPropertyName->setStyleSheet(label);
        this->lbPropertyScale->setStyleSheet(label);
        // Keep the space before "color:" here and in the next sheet: KeptColour searches for it to
        // carry the mixed or normal colour through focus changes.
        this->spinBox->setStyleSheet(QStringLiteral("QSpinBox { border-color: transparent; color: %1;}").arg(colour));
        this->lineReal->setStyleSheet(QStringLiteral("QLineEdit { border-color: transparent; color: %1;}").arg(colour));
        float first = 0;
        const bool any = this->FirstValue(first);
        // When there is no value to show, the inputs keep their old content and ShowOwnerRow is
        // told so.
        if (any) this->ShowValue(first);
        this->ShowOwnerRow(any);
        this->SetConnected(true);
    }

    // Spin box changed: the position's value on every object.
    void OnEditingFinished() override
    {
        this->SetConnected(false);
        const int p = this->spinBox->value();
        // The signals are off here; otherwise this would enter OnSliderValueChange, which calls
        // back into this method.
        this->hSlider->setValue(p);
        const float v = this->SliderToValue(p);
        if (!this->Acceptable(v)) {
            Restore();
            return;
        }
        this->lineReal->setText(this->Text(v));
        this->lineReal->setCursorPosition(0);
        // Records the new text as shown, so that a later visit to the field without typing is not
        // taken for an edit.
        this->shownText = this->lineReal->text();
        // Applies the position's full value, not the rounded text shown in the field.
        this->Apply(v, this->recordUndo);
        this->SetConnected(true);
    }

    // Field committed: an unchanged entry writes nothing; a non-number or a
    // refused value puts the shown value back.
    void OnSetRealTextValue() override { CommitField(false); }

    void OnSliderValueChange() override
    {
        if (!this->hSlider->isSliderDown()) {
            // A click on the groove or a key: a step of its own, as a spin
            // step is.
            this->SetConnected(false);
            // Done silently, because the spin box's own signal would already run OnEditingFinished
            // and the direct call below would apply the value a second time.
            this->spinBox->setValue(this->hSlider->value());
            this->SetConnected(true);
            OnEditingFinished();
            return;
        }
        this->SetConnected(false);
        const int p = this->hSlider->value();
        this->spinBox->setValue(p);
        const float v = this->SliderToValue(p);
        if (this->Acceptable(v)) {
            this->lineReal->setText(this->Text(v));
            this->lineReal->setCursorPosition(0);
            // No undo step for a single move; ReleaseSlider closes the drag with one.
            this->Apply(v, false);
            // Set only once a value was applied, which is what OnSliderRelease tests.
            moved = true;
        }
        this->SetConnected(true);
    }
    void OnSliderPress() override
    {
        moved = false;
        if (!this->elements.empty()) this->PressSlider();
    }
    void OnSliderRelease() override
    {
        // A press and release without a move changes nothing.
        if (!moved) return;
        moved = false;
        this->SetConnected(false);
        float v = 0;
        // Takes the value from the field, not the slider: the slider may have stopped on a refused
        // position, while the field still holds the last accepted value.
        if (this->ReadField(v)) this->ReleaseSlider(v);
        this->shownText = this->lineReal->text();
        this->SetConnected(true);
    }

protected:
    void ApplyIfChangedFromSpin() override
    {
        // A single object already holds what is shown, so Return on an unchanged input has nothing
        // to level out.
        if (this->elements.size() < 2) return;
        if (this->AnyDiffers(this->SliderToValue(this->spinBox->value()))) OnEditingFinished();
    }
    void ApplyIfChangedFromText() override
    {
        if (this->elements.size() < 2) return;
        float v = 0;
        // Passes true because the text still equals shownText, and the ordinary commit would
        // return without writing.
        if (this->ReadField(v) && this->AnyDiffers(v)) CommitField(true);
    }

private:
    void CommitField(bool evenUnchanged)
    {
        this->SetConnected(false);
        float v = 0;
        const bool number = this->ReadField(v);
        // editingFinished also comes when focus merely leaves. If the model holds 0.1234 and the
        // field shows "0.12", committing the untouched text would cut the value to 0.12.
        if (!evenUnchanged && this->lineReal->text() == this->shownText) {
            this->SetConnected(true);
            return;
        }
        if (!number || !this->Acceptable(v)) {
            Restore();
            return;
        }
        const int p = this->ValueToSlider(v);
        // Only moves the position to match. With the signals off, it is not converted back to a
        // value, so the typed number is not replaced by the position's value.
        this->hSlider->setValue(p);
        this->spinBox->setValue(p);
        this->shownText = this->lineReal->text();
        this->Apply(v, this->recordUndo);
        this->SetConnected(true);
    }
    // The first object's value shown again; nothing written.
    void Restore()
    {
        float first = 0;
        // With no value to show, the refused entry stays in the field, but the signals come back
        // on either way, which callers rely on as they return straight after.
        if (this->FirstValue(first)) this->ShowValue(first);
        this->SetConnected(true);
    }

    bool moved = false;
};

} // namespace Sartorine
