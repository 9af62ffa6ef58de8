// Dialog3DGridBrightness: the 3D floor grid's brightness, run modally from the
// Preferences menu. For now only the dialog; its own code fills it. GUI thread
// only.
#pragma once

#include "app/widgets/STDialog.h"

namespace Sartorine {

class Dialog3DGridBrightness : public STDialog {
    Q_OBJECT
public:
    explicit Dialog3DGridBrightness(QWidget* mainWindow) : STDialog(mainWindow)
    {
        setObjectName(QStringLiteral("Dialog3DGridBrightness"));
    }
};

} // namespace Sartorine
