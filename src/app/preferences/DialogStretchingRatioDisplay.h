// DialogStretchingRatioDisplay: the stress-map options, shown and hidden by its check action. For
// now only the dialog; its own code fills it. GUI thread only.
#pragma once

#include <QDialog>

namespace Sartorine {

class DialogStretchingRatioDisplay : public QDialog {
    Q_OBJECT
public:
    explicit DialogStretchingRatioDisplay(QWidget* mainWindow) : QDialog(mainWindow) {}
};

} // namespace Sartorine
