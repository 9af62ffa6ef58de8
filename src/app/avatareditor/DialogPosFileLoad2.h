// DialogPosFileLoad2: asks how a pose file is to be taken (type 0 or 1). For
// now only the title and the choice; the avatar editor dialogs' own code
// builds its page. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"

namespace Sartorine {

class DialogPosFileLoad2 : public STDialog {
public:
    DialogPosFileLoad2(QWidget* parent, const QString& title) : STDialog(parent)
    {
        setWindowTitle(title);
    }
    int Choice() const { return choice; }
    void SetChoice(int type) { choice = type; }

private:
    int choice = 0;
};

} // namespace Sartorine
