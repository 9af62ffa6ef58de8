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
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(1);
        okButton = new QPushButton(
            QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_ok_none.png")),
            tr("YES"), this);
        cancelButton = new QPushButton(
            QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_cancel_none.png")),
            tr("NO"), this);
        okButton->setMinimumSize(73, 29);
        cancelButton->setMinimumSize(73, 29);
        buttons->addStretch();
        buttons->addWidget(okButton);
        buttons->addWidget(cancelButton);
        buttons->addStretch();
        layout->addLayout(buttons, 2, 0);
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
