// STDoubleSpinbox<C,float>: a property row for a real value in a spin box
// without arrows: the form, focus, key and wheel rules and the colours.
// STDoubleSpinboxT<C,float> binds it to a getter and a setter of C: every
// committed value is one undo step over the selection; 0 is refused unless
// the row allows it; linked rows are shown anew after an edit. GUI thread.
#pragma once

#include "app/properties/STPropertyWidgetT.h"
#include "core/Failure.h"
#include "pattern/shapes/Shape2D.h"
#include "undo/UnReSetLineRatio.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace Sartorine {

// A changed value reaches the model through valueChanged: the connection calls the virtual
// OnEditingFinished, empty here and overridden by the rows that write. The event filter steers the
// rest: it records the value at focus-in, moves the focus on Return so that the box takes its
// typed text, and hands an unchanged value to ApplyIfChangedFromSpin. Code that fills the box from
// the model must switch the connection off first, or the display is written back as an edit.
template <class C, class T = float> class STDoubleSpinbox : public STPropertyWidgetT<C, T> {
public:
    using Base = STPropertyWidgetT<C, T>;

    STDoubleSpinbox(typename Base::Getter getter, typename Base::Setter setter, const QString& text, QWidget* parent)
        : Base(getter, setter, parent)
    {
        BuildForm();
        lbNone->show();
        lbEdit->hide();
        wheelEnabled = false;
        doubleSpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spinLine = doubleSpinBox->findChild<QLineEdit*>();
        // The spin box is the focus proxy of its line edit, so keys and focus changes come to the
        // box, while presses on the text go to the line edit; hence both are watched.
        for (QObject* o : std::initializer_list<QObject*>{doubleSpinBox, spinLine, lbNone})
            if (o) o->installEventFilter(this);
        doubleSpinBox->setStyleSheet(QStringLiteral("border-color: transparent;"));
        frame->setStyleSheet(QStringLiteral("background-color: %1; border: none;").arg(QStringLiteral("#2C2C2E")));
        SetConnected(true);
        label->setText(text);
    }

    // The old connection is dropped first, so two calls with true still leave one. Calls are not
    // counted: an inner call with true ends an outer quiet stretch.
    void SetConnected(bool on) override
    {
        QObject::disconnect(connection);
        if (on)
            connection = QObject::connect(doubleSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                                          [this](double) { this->OnEditingFinished(); });
    }
    // Narrowing to T matters when comparing with the model: 0.1 in the box becomes 0.1f and equals
    // a stored 0.1f, which the double 0.1 would not.
    T GetValue() const override { return T(doubleSpinBox->value()); }

    QFrame* frame = nullptr;
    QLabel* label = nullptr;
    QDoubleSpinBox* doubleSpinBox = nullptr;
    QLabel* lbNone = nullptr;
    QLabel* lbEdit = nullptr;

protected:
    // Called on Return when the box still holds its focus-in value. valueChanged does not fire
    // then, so a row that wants to even out differing objects must do it here.
    virtual void ApplyIfChangedFromSpin() {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == doubleSpinBox) {
            switch (type) {
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Escape) {
                    // Typed text not yet taken is dropped without a signal. If wheel steps changed
                    // the value since focus-in, going back is a change too and runs through
                    // OnEditingFinished.
                    doubleSpinBox->setValue(focusInValue);
                } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                    refused = false;
                    // Losing the focus makes the box interpret its text, so valueChanged,
                    // OnEditingFinished and a possible refusal all run inside this call. The flag
                    // must be cleared before it and the value read after it.
                    this->focusNextChild();
                    // A refused entry put the focus-in value back: no edit.
                    if (refused) return true;
                    // With 2 at focus-in and 5 typed, OnEditingFinished has already run for 5 and
                    // the signal reports it. With 2 left as it was, nothing has run yet and the
                    // hook decides.
                    if (doubleSpinBox->value() == focusInValue) ApplyIfChangedFromSpin();
                    else Q_EMIT this->stEditingFinishedWithChanges();
                    return true;
                }
                break;
            }
            case QEvent::FocusIn: {
                lbNone->hide();
                lbEdit->show();
                wheelEnabled = true;
                focusInValue = doubleSpinBox->value();
                keptColour.clear();
                const QString sheet = doubleSpinBox->styleSheet();
                // The leading space keeps the search from matching "border-color:" or
                // "background-color:". A sheet without a plain text colour gives -1 and keptColour
                // stays empty.
                const int at = sheet.indexOf(QLatin1String(" color:"));
                QString focused = QStringLiteral("QDoubleSpinBox {background-color: %1;border-left-color: %2; "
                                                 "border-top-color: %2; border-right-color: %3; "
                                                 "border-bottom-color: %3;")
                                      .arg(QStringLiteral("#1D1D1F"), QStringLiteral("#000000"),
                                           QStringLiteral("#1E1E1F"));
                if (at >= 0) {
                    // The search text is 7 characters long, so from is just past the colon: "
                    // color: #F5F5F9;" yields " #F5F5F9", up to the semicolon or, without one, to
                    // the end.
                    const int from = at + 7;
                    const int end = sheet.indexOf(QLatin1Char(';'), from);
                    keptColour = sheet.mid(from, end < 0 ? -1 : end - from);
                    focused += QStringLiteral(" color: %1;").arg(keptColour);
                }
                doubleSpinBox->setStyleSheet(focused + QStringLiteral("}"));
                break;
            }
            case QEvent::FocusOut:
                lbNone->show();
                lbEdit->hide();
                // The space before "color:" must stay, since the next FocusIn finds the colour by
                // it.
                doubleSpinBox->setStyleSheet(
                    keptColour.isEmpty()
                        ? QStringLiteral("QDoubleSpinBox{background-color: transparent; border-color: transparent;}")
                        : QStringLiteral("QDoubleSpinBox{background-color: transparent; border-color: transparent; "
                                         "color: %1;}")
                              .arg(keptColour));
                break;
            case QEvent::Leave: wheelEnabled = false; break;
            case QEvent::Wheel: {
                auto* wheel = static_cast<QWheelEvent*>(event);
                if (!wheelEnabled) {
                    // Not ours: the panel around scrolls.
                    wheel->ignore();
                    return true;
                }
                // Return may have moved the focus on while the pointer stayed over the box. Taking
                // it back runs FocusIn, which records a fresh focusInValue.
                doubleSpinBox->setFocus();
                // One wheel notch is 120, so 240 gives 2 steps, -120 gives -1 and 60 gives 0,
                // which changes nothing. From 1.5 with a single step of 1, 240 leads to 3.5.
                const int steps = wheel->angleDelta().y() / 120;
                if (steps) {
                    const float next = float(doubleSpinBox->value()) + float(steps) * float(doubleSpinBox->singleStep());
                    doubleSpinBox->setValue(double(next));
                    Q_EMIT this->stEditingFinishedWithChanges();
                }
                wheel->accept();
                return true;
            }
            default: break;
            }
        } else if (watched == spinLine && type == QEvent::MouseButtonPress) {
            // The first press selects the whole number and is swallowed, because the line edit
            // would place its caret and drop the selection. A further press finds text selected
            // and passes through, so the caret can then be placed.
            if (!doubleSpinBox->isReadOnly() && !spinLine->hasSelectedText()) {
                spinLine->selectAll();
                return true;
            }
        } else if (watched == lbNone && type == QEvent::MouseButtonPress && lbNone->isEnabled()) {
            doubleSpinBox->setFocus(Qt::MouseFocusReason);
            doubleSpinBox->selectAll();
        }
        return Base::eventFilter(watched, event);
    }

    // Taken at each FocusIn; Escape and a refused zero go back to it, and Return compares with it.
    double focusInValue = 0;
    // Text colour cut from the style sheet at FocusIn, so that the mixed or normal colour survives
    // the focus look.
    QString keptColour;
    // True from focus-in until the pointer leaves the box, so scrolling a page across an unfocused
    // row does not alter its value.
    bool wheelEnabled = false;
    bool refused = false; // set by a refused entry
    QLineEdit* spinLine = nullptr;

private:
    static QLabel* StateIcon(QWidget* parent, const char* name, const char* picture)
    {
        auto* icon = new QLabel(parent);
        icon->setObjectName(QLatin1String(name));
        icon->setFixedSize(19, 19);
        icon->setAutoFillBackground(true);
        icon->setLineWidth(0);
        icon->setPixmap(QPixmap(QLatin1String(picture)));
        icon->setScaledContents(true);
        return icon;
    }
    void BuildForm()
    {
        if (this->objectName().isEmpty()) this->setObjectName(QStringLiteral("STDoubleSpinbox"));
        this->resize(127, 44);
        this->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        this->setMouseTracking(true);
        this->setAutoFillBackground(true);
        auto* baseLayout = new QVBoxLayout(this);
        baseLayout->setObjectName(QStringLiteral("baseLayout"));
        baseLayout->setSpacing(0);
        baseLayout->setContentsMargins(0, 0, 0, 0);
        frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("frame"));
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Raised);
        auto* frameLayout = new QVBoxLayout(frame);
        frameLayout->setObjectName(QStringLiteral("verticalLayout_2"));
        frameLayout->setSpacing(0);
        frameLayout->setContentsMargins(0, 0, 0, 0);
        // Built without a parent; frameLayout takes ownership when it is added below.
        auto* horizontalLayout = new QHBoxLayout;
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(0);
        label = new QLabel(frame);
        label->setObjectName(QStringLiteral("label"));
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        label->setMinimumSize(15, 25);
        label->setMaximumSize(16777215, 25);
        doubleSpinBox = new QDoubleSpinBox(frame);
        doubleSpinBox->setObjectName(QStringLiteral("doubleSpinBox"));
        doubleSpinBox->setFixedSize(83, 22);
        doubleSpinBox->setMouseTracking(true);
        // Click only: with the spin box's usual wheel focus, scrolling over the row would focus it
        // and so enable the wheel.
        doubleSpinBox->setFocusPolicy(Qt::ClickFocus);
        doubleSpinBox->setFrame(true);
        // Without this, valueChanged would fire for each typed digit, and typing 125 would commit
        // 1, 12 and 125.
        doubleSpinBox->setKeyboardTracking(false);
        auto* icons = new QVBoxLayout;
        icons->setObjectName(QStringLiteral("verticalLayout"));
        icons->setSpacing(0);
        const QMargins m = icons->contentsMargins();
        icons->setContentsMargins(m.left(), m.top(), 4, m.bottom());
        lbNone = StateIcon(frame, "lbNone", ":/Vestoria/Resources/Property/property_icon_adjust1_off.png");
        lbEdit = StateIcon(frame, "lbEdit", ":/Vestoria/Resources/Property/property_icon_adjust_on.png");
        // Both icons share one column; the focus events show one and hide the other.
        icons->addWidget(lbNone);
        icons->addWidget(lbEdit);
        horizontalLayout->addWidget(label);
        horizontalLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        horizontalLayout->addWidget(doubleSpinBox);
        horizontalLayout->addLayout(icons);
        frameLayout->addLayout(horizontalLayout);
        baseLayout->addWidget(frame);
        this->setWindowTitle(QCoreApplication::translate("STDoubleSpinbox", "STDoubleSpinbox"));
    }

    // A connection to a lambda can be undone singly only through its handle, so it is kept here.
    QMetaObject::Connection connection;
};

template <class C, class T = float> class STDoubleSpinboxT : public STDoubleSpinbox<C, T> {
public:
    using Base = STDoubleSpinbox<C, T>;

    // Setter comes before getter here, the reverse of the base constructor.
    STDoubleSpinboxT(typename Base::Setter setter, typename Base::Getter getter, bool zeroAllowed, const QString& text,
                     QWidget* parent)
        : Base(getter, setter, text, parent)
    {
        this->recordUndo = true;
        this->kindFlag = zeroAllowed;
        this->SetConnected(false);
        // A QDoubleSpinBox starts with the range 0 to 99.99 and clamps to it, so a model value of
        // -5 would otherwise be shown as 0.
        this->doubleSpinBox->setRange(-1000000000.0, 1000000000.0);
        this->SetConnected(true);
    }

    // Rows shown anew after an edit of this one (values that follow it).
    void AddLinkedItem(STSubPropertyItemT* item) { linked.push_back(item); }

    void SetElements(const std::vector<Element*>& list) override
    {
        // setValue below emits valueChanged; connected, merely selecting objects would write the
        // first one's value to all of them.
        this->SetConnected(false);
        this->KeepElements(list);
        const bool mixed = this->HasMixedValues(this->getter);
        // Disabled is tested first, so a greyed row does not show the mixed colour.
        if (!this->doubleSpinBox->isEnabled()) {
            SetStyleSheetIfChanged(this->doubleSpinBox, QStringLiteral("color: %1;").arg(QStringLiteral("#464647")));
            SetStyleSheetIfChanged(this->label, QStringLiteral("color: %1;").arg(QStringLiteral("#464647")));
        } else if (mixed) {
            SetStyleSheetIfChanged(this->label, QStringLiteral("QLabel { color: %1;}").arg(QStringLiteral("#D72E1D")));
            SetStyleSheetIfChanged(this->doubleSpinBox, 
                QStringLiteral("QDoubleSpinBox { border-color: transparent; color: %1;}").arg(QStringLiteral("#D72E1D")));
        } else {
            SetStyleSheetIfChanged(this->label, QStringLiteral("QLabel { color : %1;}").arg(QStringLiteral("#969699")));
            // The colour hangs on the object name, so renaming that row changes its look.
            const QString colour = this->objectName() == QLatin1String("Particle Distance (mm)")
                                       ? QStringLiteral("#FFC44C")
                                       : QStringLiteral("#F5F5F9");
            SetStyleSheetIfChanged(this->doubleSpinBox, 
                QStringLiteral("QDoubleSpinBox { border-color: transparent; color: %1;}").arg(colour));
        }
        T first{};
        // A mixed selection shows its first object's value. With no object of C the box keeps its
        // old number and the owner row is told so.
        const bool any = this->FirstValue(first);
        if (any) this->doubleSpinBox->setValue(double(first));
        this->ShowOwnerRow(any);
        this->SetConnected(true);
    }

    void OnEditingFinished() override
    {
        if (!PassesZeroRule()) return;
        // Kept off during the write, so that a value set on this box meanwhile cannot start a
        // second commit.
        this->SetConnected(false);
        this->Apply(T(this->doubleSpinBox->value()), this->recordUndo);
        for (STSubPropertyItemT* item : linked) item->SetElements(this->LiveElementList());
        this->SetConnected(true);
        Q_EMIT this->stEditingFinished();
    }

protected:
    // Return on the unchanged value: objects that do not share it all get
    // the first object's exact value (the box shows it rounded); a value
    // they share is left as it is.
    void ApplyIfChangedFromSpin() override
    {
        if (!PassesZeroRule()) return;
        // For objects with 1.2345 and 3, a box of two decimals shows 1.23, yet Return gives both
        // 1.2345, as first is read from the model.
        if (this->ElementList().size() < 2 || !this->HasMixedValues(this->getter)) return;
        T first{};
        if (!this->FirstValue(first)) return;
        this->SetConnected(false);
        this->Apply(first, this->recordUndo);
        for (STSubPropertyItemT* item : linked) item->SetElements(this->LiveElementList());
        this->SetConnected(true);
    }

private:
    // A refused 0 brings back the focus-in value and writes nothing.
    bool PassesZeroRule()
    {
        // kindFlag holds zeroAllowed. The value is already rounded to the box's decimals, so with
        // two of them 0.004 counts as 0.
        if (this->kindFlag || this->doubleSpinBox->value() != 0.0) return true;
        this->refused = true;
        this->SetConnected(false);
        // Bringing the old value back is itself a value change, so it must happen while
        // disconnected or it would be committed as an edit.
        this->doubleSpinBox->setValue(this->focusInValue);
        this->SetConnected(true);
        ShowMessageBox(QCoreApplication::translate("STDoubleSpinbox", "'Zero' cannot be entered."));
        return false;
    }

    // Not owned and not checked for null: each item must stay alive as long as this row can be
    // edited.
    std::vector<STSubPropertyItemT*> linked;
};

// The per-line length row: one total per selected shape, the selected
// lines' rest length in the display unit. A typed length gives each shape's
// selected lines the ratio that makes them that long; the step keeps every
// line's own ratio, so undo gives each line its exact value back.
template <class C, class T = float> class STDoubleSpinboxVT : public STDoubleSpinbox<C, T> {
public:
    using Base = STDoubleSpinbox<C, T>;

    // The plain getter and setter start as null, so base methods that read through getter, such as
    // FirstValue, must not be used here. A set subGetter also makes mouseReleaseEvent return
    // before it offers the menu, whose action needs getter.
    STDoubleSpinboxVT(typename Base::SubGetter subGetter, typename Base::Setter setter,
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
        const bool mixed = this->HasMixedVectors(this->subGetter);
        const QString colour = QLatin1String(mixed ? "#D72E1D" : "#F5F5F9");
        this->label->setStyleSheet(mixed ? QStringLiteral("QLabel { color: %1;}").arg(colour)
                                         : QStringLiteral("QLabel { color : %1;}").arg(QStringLiteral("#969699")));
        this->doubleSpinBox->setStyleSheet(
            QStringLiteral("QDoubleSpinBox { border-color: transparent; color: %1;}").arg(colour));
        const std::vector<T> values = this->JoinVectors(this->subGetter);
        // The box shows the first of the joined values; an empty result leaves its number alone.
        if (!values.empty()) this->doubleSpinBox->setValue(double(values.front()));
        this->ShowOwnerRow(!values.empty());
        this->SetConnected(true);
    }

    void OnEditingFinished() override
    {
        this->SetConnected(false);
        Write(T(this->doubleSpinBox->value()));
        this->SetConnected(true);
        Q_EMIT this->stEditingFinished();
    }

protected:
    void ApplyIfChangedFromSpin() override
    {
        if (this->ElementList().size() < 2) return;
        const T shown = T(this->doubleSpinBox->value());
        // One differing shape is enough, since OnEditingFinished writes them all: with lengths 10
        // and 12 and 10 shown, the 12 triggers the write and both are set to 10.
        for (const T& first : this->FirstOfVectors(this->subGetter))
            if (!(first == shown)) {
                OnEditingFinished();
                return;
            }
    }

private:
    // Compiles only with C being Shape2D: push_back needs C* to convert to Shape2D*, and calling
    // setter on a Shape2D* needs the reverse relation.
    void Write(T value)
    {
        std::vector<Shape2D*> shapes;
        for (C* target : this->template CollectTargets<C>()) shapes.push_back(target);
        if (this->recordUndo) {
            // The undo step belongs to the pattern editor; without one no length is written,
            // though the views are still redrawn.
            if (PatternEditor* editor = gLibrary.GetPatternEditor()) SetSelectedLineLengthWithUndo(editor, shapes, value);
        } else {
            for (Shape2D* shape : shapes) (shape->*(this->setter))(value);
        }
        STSubPropertyItemT::RedrawViews();
    }
};

} // namespace Sartorine
