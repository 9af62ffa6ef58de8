// STCheckbox<C,bool>: a property row of one switch: the label and a check
// box reading "On" or "Off"; a click also opens or closes the rows nested
// under it. STCheckboxT<C,bool> binds it to a getter and a setter of C: a
// toggle is one undo step over the selection, or, in the apply-to-first-only
// mode, a write on the first object alone without a step. GUI thread only.
#pragma once

#include "app/properties/STPropertyWidgetT.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Sartorine {

// The base row gets null getter and setter, and the derived rows below fill in the accessors they
// use in their own constructor bodies. On a user's click Qt sends stateChanged before clicked, so
// OnCheckValue has run by the time OnClick emits CheckTriggered.
template <class C, class T = bool> class STCheckbox : public STPropertyWidgetT<C, T> {
public:
    using Base = STPropertyWidgetT<C, T>;

    STCheckbox(const QString& text, QWidget* parent) : Base(nullptr, nullptr, parent)
    {
        // The form comes first because it creates the check box both connections need. The lambdas
        // call virtual methods when the signal arrives, so a derived row's override is reached
        // although the connection is made here.
        BuildForm();
        SetConnected(true);
        // This connection is not kept in the member, so SetConnected(false) leaves it standing. A
        // fill does not set it off, as setChecked never emits clicked.
        QObject::connect(checkBox, &QCheckBox::clicked, this, [this](bool) { this->OnClick(); });
        label->setText(text);
    }

    void SetConnected(bool on) override
    {
        // Dropping the old connection first keeps it to one however often this is called with
        // true. Calls are not counted: a single true ends any number of falses.
        QObject::disconnect(connection);
        if (on)
            connection =
                QObject::connect(checkBox, &QCheckBox::stateChanged, this, [this](int) { this->OnCheckValue(); });
    }
    T GetValue() const override { return checkBox->isChecked(); }

    // Fills call this themselves, since setChecked emits nothing when the state stays the same: a
    // new, unticked row filled with false would otherwise keep its starting text "OFF".
    void UpdateOnOffText() { checkBox->setText(QLatin1String(checkBox->isChecked() ? "On" : "Off")); }
    void MarkEnabled()
    {
        checkBox->setEnabled(true);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(QStringLiteral("#F5F5F9")));
    }

    // The overrides in the derived rows write the value instead and leave CheckTriggered to
    // OnClick.
    void OnCheckValue() override
    {
        UpdateOnOffText();
        Q_EMIT this->CheckTriggered(checkBox->isChecked());
    }
    void OnClick() override { Q_EMIT this->CheckTriggered(checkBox->isChecked()); }

    QLabel* label = nullptr;
    QCheckBox* checkBox = nullptr;

private:
    void BuildForm()
    {
        if (this->objectName().isEmpty()) this->setObjectName(QStringLiteral("STCheckbox"));
        this->resize(123, 27);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(this->sizePolicy().hasHeightForWidth());
        this->setSizePolicy(policy);
        this->setAutoFillBackground(true);
        auto* baseLayout = new QVBoxLayout(this);
        baseLayout->setObjectName(QStringLiteral("baseLayout"));
        baseLayout->setSpacing(0);
        baseLayout->setContentsMargins(0, 0, 0, 0);
        auto* horizontalLayout = new QHBoxLayout;
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(0);
        label = new QLabel(this);
        label->setObjectName(QStringLiteral("label"));
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        label->setMinimumSize(15, 25);
        label->setMaximumSize(16777215, 25);
        label->setAutoFillBackground(false);
        // Markup characters in a row's text are shown as they are.
        label->setTextFormat(Qt::PlainText);
        checkBox = new QCheckBox(this);
        checkBox->setObjectName(QStringLiteral("checkBox"));
        checkBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        checkBox->setMinimumSize(106, 25);
        checkBox->setMaximumSize(106, 25);
        checkBox->setAutoFillBackground(false);
        checkBox->setIconSize(QSize(13, 13));
        horizontalLayout->addWidget(label);
        // The stretching spacer takes the spare width and so keeps the fixed-width box at the
        // right edge.
        horizontalLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        horizontalLayout->addWidget(checkBox);
        baseLayout->addLayout(horizontalLayout);
        this->setWindowTitle(QCoreApplication::translate("STCheckbox", "STCheckbox"));
        label->setText(QString());
        checkBox->setText(QCoreApplication::translate("STCheckbox", "OFF"));
    }

    // Holds the stateChanged connection alone; empty while the row is disconnected.
    QMetaObject::Connection connection;
};

template <class C, class T = bool> class STCheckboxT : public STCheckbox<C, T> {
public:
    using Base = STCheckbox<C, T>;

    STCheckboxT(typename Base::Setter setter, typename Base::Getter getter, const QString& text, QWidget* parent,
                int level = 0)
        : Base(text, parent)
    {
        this->getter = getter;
        this->setter = setter;
        this->recordUndo = true;
        this->updateLevel = level;
    }
    // The material page's switch: written on the first object only, no step.
    struct FirstOnly {};
    // The tag type picks this overload over the one taking an int level, which stays 0 here. The
    // delegated constructor has already set recordUndo to true, so it is cleared afterwards in the
    // body.
    STCheckboxT(typename Base::Setter setter, typename Base::Getter getter, const QString& text, QWidget* parent,
                FirstOnly)
        : STCheckboxT(setter, getter, text, parent)
    {
        this->recordUndo = false;
        applyToFirstOnly = true;
    }

    void SetElements(const std::vector<Element*>& list) override
    {
        // Off during the fill: otherwise setChecked would reach OnCheckValue and write the shown
        // value back to the selection.
        this->SetConnected(false);
        this->KeepElements(list);
        const bool mixed = this->IsMixed();
        // Greyed wins over mixed: a disabled box gets the grey label even when the values differ.
        if (!this->checkBox->isEnabled())
            SetStyleSheetIfChanged(this->label, QStringLiteral("color: %1;").arg(QStringLiteral("#464647")));
        else if (mixed)
            SetStyleSheetIfChanged(this->label, QStringLiteral("QLabel { color: %1;}").arg(QStringLiteral("#D72E1D")));
        else
            SetStyleSheetIfChanged(this->label, QStringLiteral("QLabel { color : %1;}").arg(QStringLiteral("#969699")));
        this->SetMixedPalette(this->checkBox, mixed);
        T first{};
        // Without a value the box keeps its last state and the row is hidden; "first" is then just
        // T{} and is not shown.
        const bool any = this->FirstValue(first);
        if (any) {
            this->checkBox->setChecked(first);
            this->UpdateOnOffText();
        }
        this->ShowOwnerRow(any);
        this->SetConnected(true);
    }

    void OnCheckValue() override
    {
        this->SetConnected(false);
        // Read before the write, so a refill of this row during it cannot alter the value being
        // written.
        const T value = this->checkBox->isChecked();
        this->UpdateOnOffText();
        if (applyToFirstOnly) {
            // Elements that are not a C are skipped: with a list of another class, C1, C2, the
            // write goes to C1 and the loop ends.
            for (size_t i = 0; i < this->ElementList().size(); ++i)
                if (C* object = this->template Object<C>(i)) {
                    (object->*(this->setter))(value);
                    break;
                }
        } else {
            this->Apply(value, this->recordUndo);
        }
        // If a refill has reconnected the row meanwhile, this replaces that connection and adds no
        // second one.
        this->SetConnected(true);
    }

    bool applyToFirstOnly = false;
};

// The per-line row of a switch of the selected outline lines: one value of
// each selected line of every selected shape, written on the lines of every
// shape and twin; no menu.
template <class C, class T = bool> class STCheckboxVT : public STCheckbox<C, T> {
public:
    using Base = STCheckbox<C, T>;

    // The plain getter stays null in this row; reading goes through subGetter.
    STCheckboxVT(typename Base::SubGetter subGetter, typename Base::Setter setter, typename Base::SubSetter subSetter,
                 const QString& text, QWidget* parent)
        : Base(text, parent)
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
        // With a valueCollector set, the row's own IsMixed decides; otherwise the vectors read
        // through subGetter do.
        const bool mixed = this->valueCollector ? this->IsMixed() : this->HasMixedVectors(this->subGetter);
        this->label->setStyleSheet(mixed ? QStringLiteral("QLabel { color: %1;}").arg(QStringLiteral("#D72E1D"))
                                         : QStringLiteral("QLabel { color : %1;}").arg(QStringLiteral("#969699")));
        this->SetMixedPalette(this->checkBox, mixed);
        const std::vector<T> values = this->JoinVectors(this->subGetter);
        // The box shows the first line's value: for true, false, false it is ticked, and the red
        // label marks the difference. With no lines at all it keeps its state and the row is
        // hidden.
        if (!values.empty()) {
            this->checkBox->setChecked(values.front());
            this->UpdateOnOffText();
        }
        this->ShowOwnerRow(!values.empty());
        this->SetConnected(true);
    }

    void OnCheckValue() override
    {
        this->SetConnected(false);
        // One value goes to all the lines, so a mixed selection becomes uniform. The value is
        // converted to T explicitly because isChecked returns bool.
        this->ApplyLineValue(this->subGetter, this->setter, this->subSetter, T(this->checkBox->isChecked()),
                             this->recordUndo, this->updateLevel);
        this->UpdateOnOffText();
        this->SetConnected(true);
    }
};

} // namespace Sartorine
