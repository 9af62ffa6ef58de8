// DialogPosFileLoad: asks whether the pose that comes with a garment is
// loaded too; YES accepts, NO and every other way out reject. GUI thread
// only.
#pragma once

#include "app/widgets/STDialog.h"
#include "app/widgets/STFrame.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace Sartorine {

// The centred "YES" and "NO" row of the pose questions.
// The texts come translated in the dialog's own context.
inline QHBoxLayout* YesNoButtons(QDialog* dialog, const QString& yesText, const QString& noText,
                                 QPushButton*& yes, QPushButton*& no)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(1);
    yes = new QPushButton(
        QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_ok_none.png")),
        yesText, dialog);
    no = new QPushButton(
        QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_cancel_none.png")),
        noText, dialog);
    yes->setMinimumSize(73, 29);
    no->setMinimumSize(73, 29);
    row->addStretch();
    row->addWidget(yes);
    row->addWidget(no);
    row->addStretch();
    return row;
}

class DialogPosFileLoad : public STDialog {
public:
    explicit DialogPosFileLoad(QWidget* parent) : STDialog(parent)
    {
        setObjectName(QStringLiteral("DialogPosFileLoad"));
        setWindowTitle(tr("Load Pose & Size"));
        auto* layout = new QGridLayout(this);
        layout->setHorizontalSpacing(0);
        layout->setVerticalSpacing(10);
        layout->setContentsMargins(4, 4, 4, 10);
        auto* outer = new STOutterFrame(this);
        outer->setObjectName(QStringLiteral("frame_Outter"));
        auto* outerBox = new QGridLayout(outer);
        outerBox->setContentsMargins(20, 20, 20, 20);
        outerBox->setHorizontalSpacing(0);
        outerBox->setVerticalSpacing(10);
        label = new QLabel(tr("Do you want to load Pose and Size file too?"), outer);
        outerBox->addWidget(label);
        layout->addWidget(outer, 0, 0);
        layout->setRowStretch(1, 1);
        layout->addLayout(YesNoButtons(this, tr("YES"), tr("NO"), okButton, cancelButton), 2, 0);
        connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
        InstallTitleBar();
        resize(minimumSizeHint());
    }

    QLabel* label = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

} // namespace Sartorine
