// STSpinbox<C,T>: a property row for a whole number in a spin box without
// arrows: the form, focus, key and wheel rules and the resting and editing
// looks. STSpinboxT<C,T> binds it to a getter and a setter of C: every change
// of the spin box's value is applied at once as one undo step over the
// selection (and the twins); Enter writes only an unchanged mixed value.
// GUI thread only.
#pragma once

#include "app/properties/STPropertyWidgetT.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace Sartorine {

// Shows one whole number in a spin box and passes changes of it to the virtual
// OnEditingFinished(). The event filter handles focus, keys, wheel and mouse presses before the
// spin box does, and mostly acts by calling setValue(), so the change travels the same
// valueChanged path as typed text. STSpinboxT fills the box from the selection in SetElements()
// and writes back in OnEditingFinished(), both with the connection cut so that its own updates do
// not return as user input. Enter on an unchanged number takes a separate way, through
// ApplyIfChangedFromSpin().
template <class C, class T = unsigned int> class STSpinbox : public STPropertyWidgetT<C, T> {
public:
    using Base = STPropertyWidgetT<C, T>;

    // The form is built first, as the lines after it use its widgets. The connection is made once
    // the spin box is set up, and its lambda calls a virtual method, so the subclass's
    // OnEditingFinished() is reached once construction is over.
    STSpinbox(typename Base::Getter getter, typename Base::Setter setter, const QString& text, QWidget* parent)
        : Base(getter, setter, parent)
    {
        BuildForm();
        lbNone->show();
        lbEdit->hide();
        wheelEnabled = false;
        spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spinLine = spinBox->findChild<QLineEdit*>();
        for (QObject* o : std::initializer_list<QObject*>{spinBox, spinLine, lbNone})
            if (o) o->installEventFilter(this);
        spinBox->setStyleSheet(QStringLiteral("border-color: transparent;"));
        frame->setStyleSheet(QStringLiteral("background-color: %1; border: none;").arg(QStringLiteral("#2C2C2E")));
        SetConnected(true);
        label->setText(text);
    }

    // Disconnects first in either case, so turning it on twice does not make one change count as
    // two. Calls do not nest: one SetConnected(true) ends the silence.
    void SetConnected(bool on) override
    {
        QObject::disconnect(connection);
        if (on)
            connection = QObject::connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
                                          [this](int) { this->OnEditingFinished(); });
    }
    T GetValue() const override { return T(spinBox->value()); }

    QFrame* frame = nullptr;
    QLabel* label = nullptr;
    QSpinBox* spinBox = nullptr;
    QLabel* lbNone = nullptr;
    QLabel* lbEdit = nullptr;

protected:
    // Hook for Enter on a number that did not change, where valueChanged gives no signal; does
    // nothing for an unbound row.
    virtual void ApplyIfChangedFromSpin() {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == spinBox) {
            switch (type) {
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Escape) {
                    // Sent through valueChanged if the number differs, so a bound row commits the
                    // restore as a step of its own.
                    spinBox->setValue(focusInValue);
                } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                    // The spin box commits its text as it loses the focus.
                    this->focusNextChild();
                    // Example: focus-in at 5 and 8 typed: the loss of the focus has committed 8
                    // and the test fails. With 5 untouched it holds, and the hook may write 5 over
                    // a mixed selection.
                    if (spinBox->value() == focusInValue) ApplyIfChangedFromSpin();
                    return true;
                }
                break;
            }
            case QEvent::FocusIn: {
                lbNone->hide();
                lbEdit->show();
                wheelEnabled = true;
                focusInValue = spinBox->value();
                keptColour.clear();
                const QString sheet = spinBox->styleSheet();
                // The leading space keeps background-color: and border-color: from matching. In
                // "QSpinBox { border-color: transparent; color: #F5F5F9;}" the match is the last
                // entry; skipping its 7 characters and stopping at the semicolon yields "
                // #F5F5F9".
                const int at = sheet.indexOf(QLatin1String(" color:"));
                if (at >= 0) {
                    const int from = at + 7;
                    const int end = sheet.indexOf(QLatin1Char(';'), from);
                    keptColour = sheet.mid(from, end < 0 ? -1 : end - from);
                }
                QString editing = QStringLiteral("background-color: %1;border-left-color: %2; border-top-color: %2; "
                                                 "border-right-color: %3; border-bottom-color: %3;")
                                      .arg(QStringLiteral("#1D1D1F"), QStringLiteral("#000000"),
                                           QStringLiteral("#1E1E1F"));
                // Setting the editing sheet discards the old one, so the colour that marks a mixed
                // value must be added again.
                if (!keptColour.isEmpty()) editing += QStringLiteral("color: %1;").arg(keptColour);
                spinBox->setStyleSheet(editing);
                break;
            }
            case QEvent::FocusOut:
                lbNone->show();
                lbEdit->hide();
                spinBox->setStyleSheet(
                    keptColour.isEmpty()
                        ? QStringLiteral("QSpinBox{background-color: transparent; border-color: transparent;}")
                        : QStringLiteral("QSpinBox{background-color: transparent; border-color: transparent; "
                                         "color: %1;}")
                              .arg(keptColour));
                break;
            // After the pointer has left, the wheel steps the number again only once a new FocusIn
            // has come.
            case QEvent::Leave: wheelEnabled = false; break;
            case QEvent::Wheel: {
                auto* wheel = static_cast<QWheelEvent*>(event);
                if (!wheelEnabled) {
                    // Not ours: the panel around scrolls.
                    wheel->ignore();
                    return true;
                }
                spinBox->setFocus();
                // Integer division by the 120 of a usual wheel notch: 240 gives 2 steps, -120
                // gives -1, and 60 gives 0, which is accepted without a change.
                const int steps = wheel->angleDelta().y() / 120;
                if (steps) spinBox->setValue(spinBox->value() + spinBox->singleStep() * steps);
                wheel->accept();
                return true;
            }
            default: break;
            }
        } else if (watched == spinLine && type == QEvent::MouseButtonPress) {
            // Swallowing the press keeps the selection just made; passed on, it would place the
            // cursor and clear it. The next press finds selected text and goes through.
            if (!spinLine->hasSelectedText()) {
                spinLine->selectAll();
                return true;
            }
        } else if (watched == lbNone && type == QEvent::MouseButtonPress) {
            // The icon acts as a handle for the spin box: focus moves there and the number is
            // selected for typing over.
            spinBox->setFocus(Qt::MouseFocusReason);
            spinBox->selectAll();
        }
        return Base::eventFilter(watched, event);
    }

    // Number at the last focus-in: the target of Escape and the measure for the Enter test.
    int focusInValue = 0;
    QString keptColour;
    bool wheelEnabled = false;
    QLineEdit* spinLine = nullptr;

private:
    static QLabel* StateIcon(QWidget* parent, const char* name, const char* picture)
    {
        auto* icon = new QLabel(parent);
        icon->setObjectName(QLatin1String(name));
        icon->setFixedSize(19, 19);
        icon->setAutoFillBackground(true);
        icon->setPixmap(QPixmap(QLatin1String(picture)));
        icon->setScaledContents(true);
        return icon;
    }
    void BuildForm()
    {
        if (this->objectName().isEmpty()) this->setObjectName(QStringLiteral("STSpinbox"));
        this->resize(127, 45);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // setSizePolicy() replaces the whole policy, so the widget's present height-for-width flag
        // is copied over first.
        policy.setHeightForWidth(this->sizePolicy().hasHeightForWidth());
        this->setSizePolicy(policy);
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
        auto* horizontalLayout = new QHBoxLayout;
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(0);
        label = new QLabel(this);
        label->setObjectName(QStringLiteral("label"));
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        label->setMinimumSize(15, 25);
        label->setMaximumSize(16777215, 25);
        label->setAutoFillBackground(false);
        spinBox = new QSpinBox(frame);
        spinBox->setObjectName(QStringLiteral("spinBox"));
        spinBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        spinBox->setFixedSize(83, 22);
        spinBox->setMouseTracking(false);
        // The wheel alone cannot give the focus, so scrolling the panel across this row leaves its
        // number alone.
        spinBox->setFocusPolicy(Qt::ClickFocus);
        spinBox->setAcceptDrops(true);
        spinBox->setAutoFillBackground(true);
        // Typing 42 emits valueChanged once, on Enter or focus loss, and not for 4 and then 42; a
        // bound row would otherwise make two undo steps.
        spinBox->setKeyboardTracking(false);
        auto* icons = new QVBoxLayout;
        icons->setObjectName(QStringLiteral("verticalLayout"));
        icons->setSpacing(0);
        const QMargins m = icons->contentsMargins();
        icons->setContentsMargins(m.left(), m.top(), 4, m.bottom());
        lbNone = StateIcon(frame, "lbNone", ":/Vestoria/Resources/Property/property_icon_adjust1_off.png");
        lbEdit = StateIcon(frame, "lbEdit", ":/Vestoria/Resources/Property/property_icon_adjust_on.png");
        icons->addWidget(lbNone);
        icons->addWidget(lbEdit);
        horizontalLayout->addWidget(label);
        horizontalLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        horizontalLayout->addWidget(spinBox);
        horizontalLayout->addLayout(icons);
        frameLayout->addLayout(horizontalLayout);
        baseLayout->addWidget(frame);
        this->setWindowTitle(QCoreApplication::translate("STSpinbox", "STSpinbox"));
        lbNone->setText(QString());
        lbEdit->setText(QString());
    }

    QMetaObject::Connection connection;
};

// Adds the selection to the row. Unlike the slider rows it has no live phase, so each write is
// made with recordUndo.
template <class C, class T = unsigned int> class STSpinboxT : public STSpinbox<C, T> {
public:
    using Base = STSpinbox<C, T>;

    STSpinboxT(typename Base::Setter setter, typename Base::Getter getter, const QString& text, QWidget* parent)
        : Base(getter, setter, text, parent)
    {
        this->recordUndo = true;
        this->updateLevel = 0;
    }

    // Runs with the connection cut, as setValue() would otherwise write the first element's number
    // to the whole selection.
    void SetElements(const std::vector<Element*>& list) override
    {
        this->SetConnected(false);
        this->KeepElements(list);
        const bool mixed = this->HasMixedValues(this->getter);
        if (mixed) {
            this->label->setStyleSheet(QStringLiteral("QLabel { color: %1;}").arg(QStringLiteral("#D72E1D")));
            this->spinBox->setStyleSheet(
                QStringLiteral("QSpinBox { border-color: transparent; color: %1;}").arg(QStringLiteral("#D72E1D")));
        } else {
            this->label->setStyleSheet(QStringLiteral("QLabel { color : %1;}").arg(QStringLiteral("#969699")));
            // BuildForm() names an unnamed row STSpinbox, so the special colour needs the object
            // name Layer to be set before this runs. A mixed value takes precedence over it.
            const QString colour = this->objectName() == QLatin1String("Layer") ? QStringLiteral("#FFC44C")
                                                                               : QStringLiteral("#F5F5F9");
            this->spinBox->setStyleSheet(
                QStringLiteral("QSpinBox { border-color: transparent; color: %1;}").arg(colour));
        }
        T first{};
        const bool any = this->FirstValue(first);
        // Without a readable value the old number stays. A number outside the spin box's range is
        // clamped for display, and the element is not changed by that.
        if (any) this->spinBox->setValue(int(first));
        this->ShowOwnerRow(any);
        this->SetConnected(true);
    }

    // Runs on valueChanged, so wheel steps and Escape get here as well as typed text. The
    // connection is cut during Apply(), so updates to the spin box made meanwhile do not start a
    // second write.
    void OnEditingFinished() override
    {
        this->SetConnected(false);
        this->Apply(T(this->spinBox->value()), this->recordUndo);
        this->SetConnected(true);
    }

protected:
    // Example: elements with 3 and 7 show 3; Enter without an edit finds that 7 differs and writes
    // 3 to the selection as one step. If they agree, no undo step is made.
    void ApplyIfChangedFromSpin() override
    {
        if (this->ElementList().size() < 2) return;
        if (this->AnyDiffers(T(this->spinBox->value()))) OnEditingFinished();
    }
};

} // namespace Sartorine
