// DialogSelectSize: the choice of one size of a graded pattern file before
// it is imported, and whether the pieces are turned a quarter turn. It only
// collects the choice; the importer applies it. Made on the caller's stack
// with the file's size names, run through exec() (STDialog's presenter) and
// read after. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"
#include "files/PacxImportPort.h"

#include <QString>
#include <QStringList>

class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace Ui {

// The dialog's form, its objects named as the form names them.
struct DialogSelectSize {
    QGridLayout* gridLayout_3 = nullptr;
    QGroupBox* groupBox = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QListWidget* sizeList = nullptr;
    QGroupBox* Rotatio_GroupBox = nullptr;
    QGridLayout* gridLayout = nullptr;
    QRadioButton* NoRotation = nullptr;
    QRadioButton* Clockwise = nullptr;
    QRadioButton* CounterClockwise = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

} // namespace Ui

namespace Sartorine {

class DialogSelectSize : public STDialog {
    Q_OBJECT
public:
    explicit DialogSelectSize(const QStringList& sizeNames);
    // The dialog run for the PACX import's size choice.
    static PacxSizeChoice Choose(const QStringList& sizeNames);

    const QString& GetSelectedSizeName() const { return selectedSizeName; }
    bool IsNoRotation() const;
    bool IsClockwise() const;

    Ui::DialogSelectSize ui;

public Q_SLOTS:
    void OnGetSelectedItemName(QListWidgetItem* item);
    void OnSelectedPatternSize();

private:
    QString selectedSizeName;
};

} // namespace Sartorine
