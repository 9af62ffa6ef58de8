// DialogFileInfo: "Garment Info", the garment's file history, one line per
// record, in a read-only box, and its garment ID to edit. GetGarmentId gives
// the edited ID after an accepted run, the given one otherwise. GUI thread
// only.
#pragma once

#include "app/widgets/STDialog.h"

#include <QString>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace Sartorine {

class ClothFileInfo;
class TitleBar;

class DialogFileInfo : public STDialog {
    Q_OBJECT
public:
    DialogFileInfo(const QString& garmentId, QWidget* parent);

    // Appends one line per record, in order; the box is not cleared.
    void ShowFileHistory(const std::vector<ClothFileInfo>& history);
    QString GetGarmentId() const { return garmentId; }
    // One history line; position counts from 0.
    static QString HistoryLine(size_t position, const ClothFileInfo& record);

    QTextEdit* textEdit = nullptr;
    QLabel* label = nullptr;
    QLineEdit* lineEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    TitleBar* titleBar = nullptr;

public Q_SLOTS:
    // Takes the ID as typed, an empty one too.
    void accept() override;

private:
    QString garmentId;
};

} // namespace Sartorine
