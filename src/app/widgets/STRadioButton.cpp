/*
 * Shows a name beside a radio button that stays on once it is on. Each toggle runs OnCheckValue,
 * which turns an off state back on and otherwise refreshes the text. OnClick switches the button
 * on from code without running that slot.
 */
#include "app/widgets/STRadioButton.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Sartorine {

STRadioButton::STRadioButton(const QString& text, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("STRadioButton"));
    resize(123, 27);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAutoFillBackground(true);
    auto* baseLayout = new QVBoxLayout(this);
    baseLayout->setObjectName(QStringLiteral("baseLayout"));
    baseLayout->setSpacing(0);
    baseLayout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    label->setMinimumSize(15, 25);
    label->setMaximumHeight(25);
    label->setTextFormat(Qt::PlainText);
    radioButton = new QRadioButton(this);
    radioButton->setObjectName(QStringLiteral("radioButton"));
    radioButton->setFixedSize(106, 25);
    // An auto-exclusive button refuses to be switched off by itself; without that, a click on a
    // checked button does uncheck it, and OnCheckValue sees the toggle and reverses it.
    radioButton->setAutoExclusive(false);
    radioButton->setText(QCoreApplication::translate("STRadioButton", "OFF"));
    row->addWidget(label);
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(radioButton);
    baseLayout->addLayout(row);
    // The slot is virtual, so a subclass's override is what runs on a toggle.
    connect(radioButton, &QRadioButton::toggled, this, &STRadioButton::OnCheckValue);
    label->setText(text);
}

void STRadioButton::UpdateOnOffText()
{
    radioButton->setText(radioButton->isChecked() ? QStringLiteral("On") : QStringLiteral("Off"));
}

void STRadioButton::OnCheckValue()
{
    if (!radioButton->isChecked()) {
        // Clicked while on: it stays on; the toggle back runs this again.
        radioButton->setChecked(true);
        // The nested call has already set the text for the on state. A setChecked(false) from code
        // is reversed the same way while this slot is connected.
        return;
    }
    disconnect(radioButton, &QRadioButton::toggled, this, &STRadioButton::OnCheckValue);
    UpdateOnOffText();
    connect(radioButton, &QRadioButton::toggled, this, &STRadioButton::OnCheckValue);
}

void STRadioButton::OnClick()
{
    if (radioButton->isChecked()) return;
    // Only this connection is dropped, so other receivers of toggled still hear the change.
    // Disconnect and connect must stay paired: a second connect would run the slot twice for each
    // toggle.
    disconnect(radioButton, &QRadioButton::toggled, this, &STRadioButton::OnCheckValue);
    radioButton->setChecked(true);
    connect(radioButton, &QRadioButton::toggled, this, &STRadioButton::OnCheckValue);
}

} // namespace Sartorine
