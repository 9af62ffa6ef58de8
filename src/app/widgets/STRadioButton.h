// STRadioButton: a property page's On/Off switch: the property name and a
// radio button that the user switches on but cannot click off. GUI thread.
#pragma once

#include <QWidget>

class QLabel;
class QRadioButton;

namespace Sartorine {

class STRadioButton : public QWidget {
    Q_OBJECT
public:
    STRadioButton(const QString& label, QWidget* parent = nullptr);

    void UpdateOnOffText();

    QLabel* label = nullptr;
    QRadioButton* radioButton = nullptr;

Q_SIGNALS:
    void CheckTriggered(bool on);
    void SubItemTriggered(bool show);

public Q_SLOTS:
    virtual void OnCheckValue();
    void OnClick();
};

} // namespace Sartorine
