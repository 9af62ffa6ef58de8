// DialogPosFileLoad: asks whether the pose and size that come with a garment
// are loaded too. Accepted or not. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"
#include "app/widgets/STFrame.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Sartorine {

class DialogPosFileLoad : public STDialog {
public:
    explicit DialogPosFileLoad(QWidget* parent) : STDialog(parent)
    {
        setObjectName(QStringLiteral("DialogPosFileLoad"));
        setWindowTitle(tr("Load Pose & Size"));
        auto* layout = new QVBoxLayout(this);
        auto* outer = new STOutterFrame(this);
        auto* outerBox = new QVBoxLayout(outer);
        auto* inner = new STSubFrame(outer);
        outerBox->addWidget(inner);
        auto* innerBox = new QVBoxLayout(inner);
        innerBox->addWidget(new QLabel(tr("Do you want to load Pose and Size file too?"), inner));
        auto* sameAvatar = new QRadioButton(tr("For the same Avatar"), inner);
        sameAvatar->setChecked(true);
        innerBox->addWidget(sameAvatar);
        innerBox->addWidget(new QRadioButton(tr("For the different size Avatar"), inner));
        layout->addWidget(outer);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
        InstallTitleBar();
    }
};

} // namespace Sartorine
