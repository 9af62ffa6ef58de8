// DialogCreateBTNPreset: makes a button preset file from the current button
// styles. For now only the dialog; the option dialogs' own code builds its
// page. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"

namespace Sartorine {

class DialogCreateBTNPreset : public STDialog {
public:
    explicit DialogCreateBTNPreset(QWidget* parent) : STDialog(parent) {}
};

} // namespace Sartorine
