/*
 * Runs a dialog that offers size names in a list with three rotation radio buttons, and hands the
 * answer back as one plain struct. Choose builds the dialog on the stack, blocks in exec() and
 * then reads the getters. The chosen name is stored by the two accepting slots, just before they
 * close the dialog, so after a cancel it is still empty. The rotation is not stored at all but
 * read straight from the radio buttons, which therefore must still exist.
 */
#include "app/dialogs/DialogSelectSize.h"

#include "core/Failure.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>

void Ui::DialogSelectSize::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty()) dialog->setObjectName(QStringLiteral("DialogSelectSize"));
    dialog->resize(313, 379);
    gridLayout_3 = new QGridLayout(dialog);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));

    groupBox = new QGroupBox(dialog);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    gridLayout_2 = new QGridLayout(groupBox);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    sizeList = new QListWidget(groupBox);
    sizeList->setObjectName(QStringLiteral("sizeList"));
    gridLayout_2->addWidget(sizeList, 0, 0);
    gridLayout_3->addWidget(groupBox, 0, 0);

    Rotatio_GroupBox = new QGroupBox(dialog);
    Rotatio_GroupBox->setObjectName(QStringLiteral("Rotatio_GroupBox"));
    gridLayout = new QGridLayout(Rotatio_GroupBox);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    NoRotation = new QRadioButton(Rotatio_GroupBox);
    NoRotation->setObjectName(QStringLiteral("NoRotation"));
    // Radio buttons with the same parent exclude each other, so one checked here means the group
    // has an answer even if the user never touches it.
    NoRotation->setChecked(true);
    gridLayout->addWidget(NoRotation, 0, 0);
    Clockwise = new QRadioButton(Rotatio_GroupBox);
    Clockwise->setObjectName(QStringLiteral("Clockwise"));
    gridLayout->addWidget(Clockwise, 1, 0);
    CounterClockwise = new QRadioButton(Rotatio_GroupBox);
    CounterClockwise->setObjectName(QStringLiteral("CounterClockwise"));
    gridLayout->addWidget(CounterClockwise, 2, 0);
    gridLayout_3->addWidget(Rotatio_GroupBox, 1, 0);

    hboxLayout = new QHBoxLayout();
    hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    hboxLayout->setSpacing(6);
    hboxLayout->setContentsMargins(0, 0, 0, 0);
    hboxLayout->addItem(new QSpacerItem(131, 31, QSizePolicy::Expanding, QSizePolicy::Minimum));
    okButton = new QPushButton(dialog);
    okButton->setObjectName(QStringLiteral("okButton"));
    hboxLayout->addWidget(okButton);
    cancelButton = new QPushButton(dialog);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    hboxLayout->addWidget(cancelButton);
    gridLayout_3->addLayout(hboxLayout, 2, 0);

    // Has to follow the creation of all the widgets, since it writes through their pointers.
    retranslateUi(dialog);
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
}

void Ui::DialogSelectSize::retranslateUi(QDialog* dialog)
{
    // The context string is part of the key for looking up translations; with another one the
    // texts fall back to the English given here.
    auto tr = [](const char* text) { return QCoreApplication::translate("DialogSelectSize", text); };
    dialog->setWindowTitle(tr("Import Pattern"));
    groupBox->setTitle(tr("Size"));
    Rotatio_GroupBox->setTitle(tr("Rotation"));
    NoRotation->setText(tr("Don't Rotate"));
    Clockwise->setText(tr("Rotate Clockwise"));
    CounterClockwise->setText(tr("Rotate Counter-clockwise"));
    okButton->setText(tr("Load"));
    cancelButton->setText(tr("Cancel"));
}

namespace Sartorine {

DialogSelectSize::DialogSelectSize(const QStringList& sizeNames) : STDialog(nullptr)
{
    ui.setupUi(this);
    ui.sizeList->clear();
    selectedSizeName.clear();
    for (const QString& name : sizeNames) ui.sizeList->addItem(name);
    // Selecting the first row lets OK work at once, without a click in the list. An empty list has
    // no row to select, and OK is disabled instead.
    if (ui.sizeList->count() > 0) ui.sizeList->setCurrentRow(0);
    ui.okButton->setEnabled(!sizeNames.isEmpty());
    connect(ui.sizeList, &QListWidget::itemDoubleClicked, this, &DialogSelectSize::OnGetSelectedItemName);
    connect(ui.okButton, &QPushButton::clicked, this, &DialogSelectSize::OnSelectedPatternSize);
}

// The rotation is packed into two flags: "Don't Rotate" gives rotate false and clockwise false,
// clockwise gives true and true, counter-clockwise gives true and false. They are filled after a
// cancel too, so accepted has to be tested first.
PacxSizeChoice DialogSelectSize::Choose(const QStringList& sizeNames)
{
    DialogSelectSize dialog(sizeNames);
    PacxSizeChoice choice;
    choice.accepted = dialog.exec() == QDialog::Accepted;
    choice.size = dialog.GetSelectedSizeName();
    choice.rotate = !dialog.IsNoRotation();
    choice.clockwise = dialog.IsClockwise();
    return choice;
}

bool DialogSelectSize::IsNoRotation() const { return ui.NoRotation->isChecked(); }
bool DialogSelectSize::IsClockwise() const { return ui.Clockwise->isChecked(); }

// A double click both picks and confirms. The name is stored before accept(), because that ends
// the dialog.
void DialogSelectSize::OnGetSelectedItemName(QListWidgetItem* item)
{
    if (!item) return;
    selectedSizeName = item->text();
    accept();
}

// OK closes the dialog only with exactly one row selected; otherwise a message is shown and the
// dialog stays open with the stored name untouched.
void DialogSelectSize::OnSelectedPatternSize()
{
    const QList<QListWidgetItem*> selected = ui.sizeList->selectedItems();
    if (selected.size() == 1) {
        selectedSizeName = selected.front()->text();
        accept();
    } else if (selected.size() > 1) {
        ShowMessageBox(QStringLiteral("Multiple Sizes selected - Select only one size."));
    } else {
        ShowMessageBox(QStringLiteral("No Size selected - Select a Size."));
    }
}

} // namespace Sartorine
