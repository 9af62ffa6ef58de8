#include "app/dialogs/SaveOption.h"

#include "app/widgets/STFrame.h"
#include "core/TitleBar.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>

namespace Sartorine {

namespace {

// The OK and CANCEL row under the frames (spacing -1: the style's), the
// title bar, and the two buttons' answers.
void FinishChoiceDialog(QDialog& dialog, QGridLayout& grid, QPushButton*& okButton,
                        QPushButton*& cancelButton, int spacing = -1)
{
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    if (spacing >= 0) buttons->setSpacing(spacing);
    okButton = new QPushButton(
        QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_ok_none.png")),
        QCoreApplication::translate(dialog.metaObject()->className(), "OK"), &dialog);
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton = new QPushButton(
        QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_cancel_none.png")),
        QCoreApplication::translate(dialog.metaObject()->className(), "CANCEL"), &dialog);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    grid.addLayout(buttons, 2, 0);
    grid.setMenuBar(new TitleBar(&dialog, dialog.windowTitle()));
    QObject::connect(okButton, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancelButton, &QPushButton::clicked, &dialog, &QDialog::reject);
}

} // namespace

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

    FinishChoiceDialog(*this, *grid, okButton, cancelButton);
}

DialogSelector::DialogSelector(QWidget* parent) : STDialog(parent)
{
    setObjectName(QStringLiteral("DialogSelector"));
    setWindowTitle(tr("Selector"));
    resize(329, 312);
    setSizeGripEnabled(true);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_3"));
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(10);
    grid->setContentsMargins(4, 4, 4, 10);
    auto* outer = new STOutterFrame(this);
    outer->setFrameShape(QFrame::StyledPanel);
    outer->setFrameShadow(QFrame::Raised);
    auto* outerGrid = new QGridLayout(outer);
    outerGrid->setObjectName(QStringLiteral("gridLayout_2"));
    auto* inner = new STSubFrame(outer);
    inner->setFrameShape(QFrame::StyledPanel);
    inner->setFrameShadow(QFrame::Raised);
    auto* innerGrid = new QGridLayout(inner);
    innerGrid->setObjectName(QStringLiteral("gridLayout"));
    listWidget = new QListWidget(inner);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    innerGrid->addWidget(listWidget, 0, 0);
    outerGrid->addWidget(inner, 0, 0);
    grid->addWidget(outer, 0, 0);
    grid->addItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    FinishChoiceDialog(*this, *grid, okButton, cancelButton, 1);
    for (QPushButton* button : {okButton, cancelButton}) button->setMinimumSize(73, 29);
}

} // namespace Sartorine
