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

// The frameless dialog's grid (named gridName) with the outer frame on its
// first row holding the inner frame; the inner frame's grid is returned.
QGridLayout* BeginChoiceDialog(STDialog& dialog, const char* gridName, const char* outerGridName,
                               const char* innerGridName, QGridLayout*& outerGrid)
{
    dialog.setSizeGripEnabled(true);
    dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* grid = new QGridLayout(&dialog);
    grid->setObjectName(QLatin1String(gridName));
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(10);
    grid->setContentsMargins(4, 4, 4, 10);
    auto* outer = new STOutterFrame(&dialog);
    outer->setFrameShape(QFrame::StyledPanel);
    outer->setFrameShadow(QFrame::Raised);
    outerGrid = new QGridLayout(outer);
    outerGrid->setObjectName(QLatin1String(outerGridName));
    auto* inner = new STSubFrame(outer);
    inner->setFrameShape(QFrame::StyledPanel);
    inner->setFrameShadow(QFrame::Raised);
    auto* innerGrid = new QGridLayout(inner);
    innerGrid->setObjectName(QLatin1String(innerGridName));
    outerGrid->addWidget(inner, 0, 0);
    grid->addWidget(outer, 0, 0);
    return innerGrid;
}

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
    QGridLayout* outerGrid = nullptr;
    QGridLayout* innerGrid =
        BeginChoiceDialog(*this, "gridLayout", "gridLayout_3", "gridLayout_2", outerGrid);
    outerGrid->setHorizontalSpacing(0);
    outerGrid->setVerticalSpacing(10);
    outerGrid->setContentsMargins(20, 20, 20, 10);
    QWidget* inner = innerGrid->parentWidget();
    // One parent, so the two exclude each other.
    EntireRegion = new QRadioButton(tr("Entire Region"), inner);
    EntireRegion->setObjectName(QStringLiteral("EntireRegion"));
    EntireRegion->setChecked(true);
    PlayRegion = new QRadioButton(tr("Play Region only"), inner);
    PlayRegion->setObjectName(QStringLiteral("PlayRegion"));
    innerGrid->addWidget(EntireRegion, 0, 0);
    innerGrid->addWidget(PlayRegion, 1, 0);
    auto* grid = static_cast<QGridLayout*>(layout());
    grid->addItem(new QSpacerItem(20, 32, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    FinishChoiceDialog(*this, *grid, okButton, cancelButton);
}

DialogSelector::DialogSelector(QWidget* parent) : STDialog(parent)
{
    setObjectName(QStringLiteral("DialogSelector"));
    setWindowTitle(tr("Selector"));
    resize(329, 312);
    QGridLayout* outerGrid = nullptr;
    QGridLayout* innerGrid =
        BeginChoiceDialog(*this, "gridLayout_3", "gridLayout_2", "gridLayout", outerGrid);
    listWidget = new QListWidget(innerGrid->parentWidget());
    listWidget->setObjectName(QStringLiteral("listWidget"));
    innerGrid->addWidget(listWidget, 0, 0);
    auto* grid = static_cast<QGridLayout*>(layout());
    grid->addItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    FinishChoiceDialog(*this, *grid, okButton, cancelButton, 1);
    for (QPushButton* button : {okButton, cancelButton}) button->setMinimumSize(73, 29);
}

} // namespace Sartorine
