#include "app/dialogs/InsertMemoDlg.h"

#include "app/widgets/STFrame.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>

namespace Sartorine {

namespace {

QGridLayout* MemoFrameGrid(QFrame* frame)
{
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto* grid = new QGridLayout(frame);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    return grid;
}

} // namespace

InsertMemoDlg::InsertMemoDlg(QWidget* parent) : STDialog(parent)
{
    setObjectName(QStringLiteral("InsertMemoDlgClass"));
    resize(342, 270);
    setSizeGripEnabled(true);
    setWindowTitle(tr("Memo Insertion"));
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(10);
    grid->setContentsMargins(4, 4, 4, 10);

    auto* outer = new STOutterFrame(this);
    QGridLayout* outerGrid = MemoFrameGrid(outer);
    auto* inner = new STSubFrame(outer);
    QGridLayout* innerGrid = MemoFrameGrid(inner);
    outerGrid->addWidget(inner, 0, 0);
    plainTextEdit = new QPlainTextEdit(inner);
    plainTextEdit->setObjectName(QStringLiteral("plainTextEdit"));
    innerGrid->addWidget(plainTextEdit, 0, 0);
    grid->addWidget(outer, 0, 0);
    grid->addItem(new QSpacerItem(20, 176, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(1);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    okButton = new QPushButton(QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_ok_none.png")),
                               tr("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton = new QPushButton(
        QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_cancel_none.png")), tr("CANCEL"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    for (QPushButton* button : {okButton, cancelButton}) {
        button->setMinimumSize(73, 29);
        buttons->addWidget(button);
    }
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(buttons, 2, 0);

    titleBar = InstallTitleBar();
    connect(okButton, &QPushButton::clicked, this, &InsertMemoDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &InsertMemoDlg::reject);
    InstallSpinBoxFilters();
}

} // namespace Sartorine
