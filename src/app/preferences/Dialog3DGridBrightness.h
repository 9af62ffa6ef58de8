// Dialog3DGridBrightness: the 3D floor grid's brightness, run modally from the
// Preferences menu. For now only the dialog in its frames; its own code fills
// it. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"
#include "app/widgets/STFrame.h"

#include <QVBoxLayout>

namespace Sartorine {

class Dialog3DGridBrightness : public STDialog {
    Q_OBJECT
public:
    explicit Dialog3DGridBrightness(QWidget* mainWindow) : STDialog(mainWindow)
    {
        setObjectName(QStringLiteral("Dialog3DGridBrightness"));
        auto* layout = new QVBoxLayout(this);
        auto* outer = new STOutterFrame(this);
        (new QVBoxLayout(outer))->addWidget(new STSubFrame(outer));
        layout->addWidget(outer);
        InstallTitleBar();
        InstallSpinBoxFilters();
    }
};

} // namespace Sartorine
