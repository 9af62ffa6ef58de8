// InsertMemoDlg: "Memo Insertion", the text of a memo the pattern window
// attaches to a shape. The box starts empty; after an accepted run the
// caller takes plainTextEdit's plain text. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"

class QPlainTextEdit;
class QPushButton;

namespace Sartorine {

class TitleBar;

class InsertMemoDlg : public STDialog {
    Q_OBJECT
public:
    explicit InsertMemoDlg(QWidget* parent = nullptr);

    QPlainTextEdit* plainTextEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    TitleBar* titleBar = nullptr;
};

} // namespace Sartorine
