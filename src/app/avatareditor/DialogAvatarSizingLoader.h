// DialogAvatarSizingLoader: the avatar sizing authoring dialog, shown and hidden by its check
// action. For now only the dialog; its own code fills it. GUI thread only.
#pragma once

#include <QDialog>

namespace Sartorine {

class DialogAvatarSizingLoader : public QDialog {
    Q_OBJECT
public:
    explicit DialogAvatarSizingLoader(QWidget* mainWindow) : QDialog(mainWindow) {}
};

} // namespace Sartorine
