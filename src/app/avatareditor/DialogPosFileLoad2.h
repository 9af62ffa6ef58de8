// DialogPosFileLoad2: asks how a pose or motion file is to be taken, under
// the caller's title: avatar size with the joints (type 0) or the joints
// alone (type 1); YES takes the last choice clicked, any other way out
// rejects. GUI thread only.
#pragma once

#include "app/avatareditor/DialogPosFileLoad.h"
#include "app/widgets/STDialog.h"
#include "app/widgets/STFrame.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Sartorine {

class DialogPosFileLoad2 : public STDialog {
public:
    DialogPosFileLoad2(QWidget* parent, const QString& title) : STDialog(parent)
    {
        setObjectName(QStringLiteral("DialogPosFileLoad2"));
        setWindowTitle(title);
        auto* layout = new QVBoxLayout(this);
        layout->setSpacing(10);
        layout->setContentsMargins(4, 4, 4, 10);
        auto* outer = new STOutterFrame(this);
        auto* outerBox = new QVBoxLayout(outer);
        auto* inner = new STSubFrame(outer);
        outerBox->addWidget(inner);
        auto* innerBox = new QVBoxLayout(inner);
        groupBox = new QGroupBox(inner);
        auto* choices = new QVBoxLayout(groupBox);
        ui_Load_Pos_All =
            new QRadioButton(tr("Avatar Size + Joint Rotation && Position"), groupBox);
        ui_Load_Pos_Joint_Rotation_Only =
            new QRadioButton(tr("Joint Rotation && Position"), groupBox);
        ui_Load_Pos_All->setChecked(true);
        choices->addWidget(ui_Load_Pos_All);
        choices->addWidget(ui_Load_Pos_Joint_Rotation_Only);
        innerBox->addWidget(groupBox);
        layout->addWidget(outer);
        layout->addLayout(YesNoButtons(this, tr("YES"), tr("NO"), okButton, cancelButton));
        connect(ui_Load_Pos_All, &QRadioButton::clicked, this, &DialogPosFileLoad2::OnLoadPoseAll);
        connect(ui_Load_Pos_Joint_Rotation_Only, &QRadioButton::clicked, this,
                &DialogPosFileLoad2::OnLoadPoseJointRotationAndPosition);
        connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
        InstallTitleBar();
        resize(minimumSizeHint());
    }
    void OnLoadPoseAll() { m_LoadType = 0; }
    void OnLoadPoseJointRotationAndPosition() { m_LoadType = 1; }
    // As though the user had clicked the choice's button.
    void SetChoice(int type)
    {
        (type == 1 ? ui_Load_Pos_Joint_Rotation_Only : ui_Load_Pos_All)->setChecked(true);
        m_LoadType = type;
    }

    QGroupBox* groupBox = nullptr;
    QRadioButton* ui_Load_Pos_All = nullptr;
    QRadioButton* ui_Load_Pos_Joint_Rotation_Only = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    // 0 avatar size with the joints, 1 the joints alone; read after exec.
    int m_LoadType = 0;
};

} // namespace Sartorine
