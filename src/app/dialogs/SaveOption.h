// SaveOption: asks which range of the animation a motion or animation file
// receives: the whole range or only the play region. The caller reads
// EntireRegion after an accepted exec(). DialogSelector: one entry of a list
// the caller fills; after an accepted exec() it reads listWidget's current
// item or row, none when no item is current. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"

class QListWidget;
class QPushButton;
class QRadioButton;

namespace Sartorine {

class SaveOption : public STDialog {
    Q_OBJECT
public:
    SaveOption();

    QRadioButton* EntireRegion = nullptr;
    QRadioButton* PlayRegion = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

class DialogSelector : public STDialog {
    Q_OBJECT
public:
    explicit DialogSelector(QWidget* parent = nullptr);

    QListWidget* listWidget = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

} // namespace Sartorine
