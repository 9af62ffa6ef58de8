// SaveOption: asks which range of the animation a motion or animation file
// receives: the whole range or only the play region. The caller reads
// EntireRegion after an accepted exec(). GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"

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

} // namespace Sartorine
