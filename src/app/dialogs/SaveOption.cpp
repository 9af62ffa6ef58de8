#include "app/dialogs/SaveOption.h"

#include "app/widgets/STFrame.h"
#include "core/TitleBar.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>

namespace Sartorine {

SaveOption::SaveOption() : STDialog(nullptr)
{
    setObjectName(QStringLiteral("SaveOption"));
    setWindowTitle(tr("Animation Save"));
    resize(216, 155);
    setSizeGripEnabled(true);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(10);
    grid->setContentsMargins(4, 4, 4, 10);
    auto* outer = new STOutterFrame(this);
    outer->setFrameShape(QFrame::StyledPanel);
    outer->setFrameShadow(QFrame::Raised);
    auto* outerGrid = new QGridLayout(outer);
    outerGrid->setObjectName(QStringLiteral("gridLayout_3"));
    outerGrid->setHorizontalSpacing(0);
    outerGrid->setVerticalSpacing(10);
    outerGrid->setContentsMargins(20, 20, 20, 10);
    auto* inner = new STSubFrame(outer);
    inner->setFrameShape(QFrame::StyledPanel);
    inner->setFrameShadow(QFrame::Raised);
    auto* innerGrid = new QGridLayout(inner);
    innerGrid->setObjectName(QStringLiteral("gridLayout_2"));
    // One parent, so the two exclude each other.
    EntireRegion = new QRadioButton(tr("Entire Region"), inner);
    EntireRegion->setObjectName(QStringLiteral("EntireRegion"));
    EntireRegion->setChecked(true);
    PlayRegion = new QRadioButton(tr("Play Region only"), inner);
    PlayRegion->setObjectName(QStringLiteral("PlayRegion"));
    innerGrid->addWidget(EntireRegion, 0, 0);
    innerGrid->addWidget(PlayRegion, 1, 0);
    outerGrid->addWidget(inner, 0, 0);
    grid->addWidget(outer, 0, 0);
    grid->addItem(new QSpacerItem(20, 32, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    okButton = new QPushButton(QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_ok_none.png")),
                               tr("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton = new QPushButton(
        QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_cancel_none.png")), tr("CANCEL"),
        this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    grid->addLayout(buttons, 2, 0);

    grid->setMenuBar(new TitleBar(this, windowTitle()));
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace Sartorine
