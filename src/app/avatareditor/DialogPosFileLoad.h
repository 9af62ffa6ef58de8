// DialogPosFileLoad: asks whether the pose and size that come with a garment
// are loaded too. Accepted or not. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"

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
        layout->addWidget(new QLabel(tr("Do you want to load Pose and Size file too?"), this));
        auto* sameAvatar = new QRadioButton(tr("For the same Avatar"), this);
        sameAvatar->setChecked(true);
        layout->addWidget(sameAvatar);
        layout->addWidget(new QRadioButton(tr("For the different size Avatar"), this));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
    }
};

} // namespace Sartorine
