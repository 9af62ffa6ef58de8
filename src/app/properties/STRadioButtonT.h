// STRadioButtonT<Material,bool>: an On/Off radio row bound to a boolean
// getter and setter of C. Switching it on is one undo step over the
// selection; a click on a button that is on keeps it on and writes nothing.
// Two rows are exclusive through the model: the page shows both again after
// either changed. GUI thread only.
#pragma once

#include "app/properties/STSubPropertyItemT.h"
#include "app/widgets/STRadioButton.h"

#include <QLabel>
#include <QRadioButton>

namespace Sartorine {

template <class C, class T = bool> class STRadioButtonT : public STRadioButton, public STSubPropertyItemT {
public:
    using Getter = T (C::*)() const;
    using Setter = void (C::*)(T);

    STRadioButtonT(Setter setter_, Getter getter_, const QString& text, QWidget* parent)
        : STRadioButton(text, parent), getter(getter_), setter(setter_)
    {
    }

    void SetElements(const std::vector<Element*>& list) override
    {
        Quiet quiet(this);
        KeepElements(list);
        const bool mixed = HasMixedValues<C, T>(getter);
        label->setStyleSheet(mixed ? QStringLiteral("QLabel { color: %1;}").arg(QStringLiteral("#D72E1D"))
                                   : QStringLiteral("QLabel { color : %1;}").arg(QStringLiteral("#969699")));
        SetMixedPalette(radioButton, mixed);
        const std::vector<T> values = CollectValues<C, T>(getter);
        if (!values.empty()) {
            radioButton->setChecked(values.front());
            UpdateOnOffText();
        }
        ShowOwnerRow(!values.empty());
    }

    void OnCheckValue() override
    {
        const bool on = radioButton->isChecked();
        {
            Quiet quiet(this);
            if (on) {
                UpdateOnOffText();
                ApplyValue<C, T>(getter, setter, true, true, updateLevel);
            } else {
                // A radio row cannot be clicked off.
                radioButton->setChecked(true);
            }
        }
        Q_EMIT CheckTriggered(on);
    }

    Getter getter = nullptr;
    Setter setter = nullptr;
    int updateLevel = 0;

private:
    // toggled() kept from OnCheckValue while the row changes its own button.
    struct Quiet {
        explicit Quiet(STRadioButtonT* row) : self(row)
        {
            QObject::disconnect(self->radioButton, &QRadioButton::toggled, self, &STRadioButton::OnCheckValue);
        }
        ~Quiet() { QObject::connect(self->radioButton, &QRadioButton::toggled, self, &STRadioButton::OnCheckValue); }
        STRadioButtonT* self;
    };
};

} // namespace Sartorine
