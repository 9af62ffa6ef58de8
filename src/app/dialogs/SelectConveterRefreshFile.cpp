#include "app/dialogs/SelectConveterRefreshFile.h"

#include "app/widgets/STFrame.h"
#include "core/TitleBar.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Sartorine {

namespace {

// A frame in cell (0, 0) of its parent's grid, with a grid of its own
// without spacing or margins.
QGridLayout* RefreshChooserNest(QWidget* frame, QGridLayout* parentGrid, const char* gridName)
{
    parentGrid->addWidget(frame, 0, 0);
    auto* grid = new QGridLayout(frame);
    grid->setObjectName(QLatin1String(gridName));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    return grid;
}

QFrame* RefreshChooserFrame(QWidget* parent, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

} // namespace

SelectConveterRefreshFile::SelectConveterRefreshFile(QWidget* parent, const QStringList& paths) : STDialog(parent)
{
    setObjectName(QStringLiteral("SelectConveterRefreshFile"));
    resize(316, 139);
    setWindowTitle(tr("Update Pattern"));
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_4"));
    QFrame* frame = RefreshChooserFrame(this, "frame");
    QGridLayout* frameGrid = RefreshChooserNest(frame, grid, "gridLayout_3");
    QFrame* frame2 = RefreshChooserFrame(frame, "frame_2");
    QGridLayout* frame2Grid = RefreshChooserNest(frame2, frameGrid, "gridLayout_2");
    auto* group = new QGroupBox(tr("File Name"), frame2);
    group->setObjectName(QStringLiteral("groupBox"));
    QGridLayout* groupGrid = RefreshChooserNest(group, frame2Grid, "gridLayout");
    auto* inner = new STSubFrame(group);
    inner->setFrameShape(QFrame::StyledPanel);
    inner->setFrameShadow(QFrame::Raised);
    groupGrid->addWidget(inner, 0, 0);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("hboxLayout"));
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addItem(new QSpacerItem(131, 31, QSizePolicy::Expanding, QSizePolicy::Minimum));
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
    grid->addLayout(buttons, 1, 0);

    titleBar = InstallTitleBar();
    selectedPath.clear();
    auto* column = new QVBoxLayout(inner);
    buttonGroup = new QButtonGroup(this);
    for (int i = 0; i < paths.size(); ++i) {
        auto* radio = new QRadioButton(inner);
        radio->setObjectName(paths[i]);
        radio->setText(paths[i]);
        column->addWidget(radio);
        buttonGroup->addButton(radio, i);
    }
    if (QAbstractButton* first = buttonGroup->button(0)) first->setChecked(true);
    // The path is kept before the dialog closes.
    connect(okButton, &QPushButton::clicked, this, &SelectConveterRefreshFile::OnSelectedFilePath);
    connect(okButton, &QPushButton::clicked, this, &SelectConveterRefreshFile::accept);
    connect(cancelButton, &QPushButton::clicked, this, &SelectConveterRefreshFile::reject);
}

void SelectConveterRefreshFile::OnSelectedFilePath()
{
    if (QAbstractButton* checked = buttonGroup->checkedButton()) selectedPath = checked->text();
}

} // namespace Sartorine
