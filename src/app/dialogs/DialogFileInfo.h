// DialogFileInfo: "Garment Info", the garment's file history (one line per
// record, read-only) and its editable garment ID, which the next garment
// save writes. Made on the caller's stack with the current ID, filled once
// with ShowFileHistory, run through exec() (STDialog's presenter) and read
// after. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"

#include <QString>

#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QVBoxLayout;

namespace Ui {

// The dialog's form, its objects named as the form names them.
struct DialogFileInfo {
    QGridLayout* gridLayout_3 = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QTextEdit* textEdit = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* label = nullptr;
    QLineEdit* lineEdit = nullptr;
    QGridLayout* gridLayout = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

} // namespace Ui

namespace Sartorine {

class ClothFileInfo;

class DialogFileInfo : public STDialog {
    Q_OBJECT
public:
    DialogFileInfo(const QString& garmentId, QWidget* parent);

    // One line per record, in order, after what the box holds already.
    void ShowFileHistory(const std::vector<ClothFileInfo>& history);
    // The record's history line: its place in the list from 0, its ID, edit
    // count, file version and program version.
    static QString HistoryLine(size_t position, const ClothFileInfo& record);
    // The edited ID after an accepted run; else the one given.
    const QString& GetGarmentId() const { return garmentId; }

    Ui::DialogFileInfo ui;

public Q_SLOTS:
    // Takes the typed ID as it is, the empty one included.
    void accept() override;

private:
    QString garmentId;
};

} // namespace Sartorine
