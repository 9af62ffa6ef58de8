#include "app/dialogs/DialogFileInfo.h"

#include "app/widgets/STFrame.h"
#include "core/TitleBar.h"
#include "pattern/pieces/ClothFileInfo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

namespace Sartorine {

namespace {

QPushButton* FileInfoButton(QWidget* parent, const char* name, const char* icon, const QString& text)
{
    auto* button = new QPushButton(QIcon(QLatin1String(icon)), text, parent);
    button->setObjectName(QLatin1String(name));
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    button->setMinimumSize(73, 29);
    return button;
}

} // namespace

DialogFileInfo::DialogFileInfo(const QString& id, QWidget* parent) : STDialog(parent)
{
    setObjectName(QStringLiteral("DialogFileInfo"));
    resize(467, 218);
    setSizeGripEnabled(true);
    setStyleSheet(QString());
    setWindowTitle(tr("Garment Info"));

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
    outerGrid->setSpacing(10);
    outerGrid->setContentsMargins(20, 20, 20, 20);
    auto* inner = new STSubFrame(outer);
    inner->setFrameShape(QFrame::StyledPanel);
    inner->setFrameShadow(QFrame::Raised);
    auto* column = new QVBoxLayout(inner);
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    column->setSpacing(10);
    column->setContentsMargins(0, 0, 0, 0);
    textEdit = new QTextEdit(inner);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setFocusPolicy(Qt::NoFocus);
    textEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(textEdit);
    auto* idRow = new QHBoxLayout;
    idRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    label = new QLabel(tr("Garment ID"), inner);
    label->setObjectName(QStringLiteral("label"));
    lineEdit = new QLineEdit(inner);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    idRow->addWidget(label);
    idRow->addWidget(lineEdit);
    column->addLayout(idRow);
    outerGrid->addWidget(inner, 0, 0);
    grid->addWidget(outer, 0, 0);

    auto* buttons = new QGridLayout;
    buttons->setObjectName(QStringLiteral("gridLayout"));
    buttons->setHorizontalSpacing(1);
    okButton = FileInfoButton(this, "okButton", ":/Vestoria/Resources/Popup/pop_txtbtn1_icon_ok_none.png", tr("OK"));
    cancelButton = FileInfoButton(this, "cancelButton", ":/Vestoria/Resources/Popup/pop_txtbtn1_icon_cancel_none.png",
                                  tr("CANCEL"));
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    buttons->addWidget(okButton, 0, 1);
    buttons->addWidget(cancelButton, 0, 2);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
    grid->addLayout(buttons, 1, 0);

    garmentId = id;
    // The general context, not the form's.
    label->setText(QObject::tr("Garment ID"));
    lineEdit->setText(id);
    titleBar = InstallTitleBar();
    connect(okButton, &QPushButton::clicked, this, &DialogFileInfo::accept);
    connect(cancelButton, &QPushButton::clicked, this, &DialogFileInfo::reject);
    InstallSpinBoxFilters();
}

QString DialogFileInfo::HistoryLine(size_t position, const ClothFileInfo& record)
{
    return QStringLiteral("%1 :: ID : %2   ,ModifCount : %3, FileVersion : %4, ClientVersion : %5 ")
        .arg(QString::number(qulonglong(position)), record.GetAuthorName(),
             QString::number(uint32_t(record.editCount)), QString::number(uint32_t(record.formatVersion)),
             record.programVersion);
}

void DialogFileInfo::ShowFileHistory(const std::vector<ClothFileInfo>& history)
{
    for (size_t i = 0; i < history.size(); ++i) textEdit->append(HistoryLine(i, history[i]));
}

void DialogFileInfo::accept()
{
    garmentId = lineEdit->text();
    QDialog::accept();
}

} // namespace Sartorine
