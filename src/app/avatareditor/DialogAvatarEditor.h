// DialogAvatarEditor: the avatar editor, with or without its sizing page. For now only the dialog;
// its own code fills it. GUI thread only.
#pragma once

#include <QDialog>

namespace Sartorine {

class DialogAvatarEditor : public QDialog {
    Q_OBJECT
public:
    DialogAvatarEditor(QWidget* mainWindow, bool withSizingPage)
        : QDialog(mainWindow),
          withSizingPage(withSizingPage)
    {
    }
    bool HasSizingPage() const { return withSizingPage; }

private:
    bool withSizingPage = false;
};

} // namespace Sartorine
