// DialogCreateBTNPreset: makes a button preset file from the current button
// styles. For now only the dialog in its frames; the option dialogs' own code
// builds its page. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"
#include "app/widgets/STFrame.h"

#include <QVBoxLayout>

namespace Sartorine {

class DialogCreateBTNPreset : public STDialog {
public:
    explicit DialogCreateBTNPreset(QWidget* parent) : STDialog(parent)
    {
        setObjectName(QStringLiteral("DialogCreateBTNPreset"));
        auto* layout = new QVBoxLayout(this);
        auto* outer = new STOutterFrame(this);
        (new QVBoxLayout(outer))->addWidget(new STSubFrame(outer));
        layout->addWidget(outer);
        InstallTitleBar();
        InstallSpinBoxFilters();
    }
};

} // namespace Sartorine
