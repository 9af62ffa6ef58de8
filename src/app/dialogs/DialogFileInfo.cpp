/*
 * Builds the form in code and carries one garment ID through it. The constructor has setupUi
 * create the widgets before it writes the ID into the line edit and wires the buttons, since both
 * steps need those widgets. ShowFileHistory then appends one text line per record to the text box.
 * OK runs accept, which copies the line edit into garmentId before the dialog closes; Cancel goes
 * to reject, which leaves garmentId as it was given.
 */
#include "app/dialogs/DialogFileInfo.h"

#include "app/widgets/STFrame.h"
#include "pattern/pieces/ClothFileInfo.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The dialog owns the button through its parent, but the caller still has to place it in a layout.
// The width may grow past 73 while the height stays fixed.
QPushButton* FileInfoButton(QDialog* dialog, const char* name, const char* icon)
{
    auto* button = new QPushButton(dialog);
    button->setObjectName(QLatin1String(name));
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    button->setMinimumSize(73, 29);
    button->setIcon(QIcon(QLatin1String(icon)));
    return button;
}

} // namespace

// Runs once per dialog, on one that has no layout yet, because gridLayout_3 installs itself as the
// dialog's layout. The framed content takes its row 0 and the buttons row 1.
void Ui::DialogFileInfo::setupUi(QDialog* dialog)
{
    // A name set earlier by the caller is kept.
    if (dialog->objectName().isEmpty()) dialog->setObjectName(QStringLiteral("DialogFileInfo"));
    dialog->resize(467, 218);
    dialog->setSizeGripEnabled(true);
    dialog->setStyleSheet(QString());
    gridLayout_3 = new QGridLayout(dialog);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setHorizontalSpacing(0);
    gridLayout_3->setVerticalSpacing(10);
    gridLayout_3->setContentsMargins(4, 4, 4, 10);

    auto* outer = new Sartorine::STOutterFrame(dialog);
    outer->setFrameShape(QFrame::StyledPanel);
    outer->setFrameShadow(QFrame::Raised);
    gridLayout_2 = new QGridLayout(outer);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(10);
    gridLayout_2->setContentsMargins(20, 20, 20, 20);
    auto* inner = new Sartorine::STSubFrame(outer);
    inner->setFrameShape(QFrame::StyledPanel);
    inner->setFrameShadow(QFrame::Raised);
    verticalLayout_2 = new QVBoxLayout(inner);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(10);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    textEdit = new QTextEdit(inner);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setFocusPolicy(Qt::NoFocus);
    // Without Qt::TextEditable the user cannot change the history, yet append() still works and
    // the text can be selected for copying.
    textEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    verticalLayout_2->addWidget(textEdit);
    // Made without a parent; addLayout below hands it to verticalLayout_2.
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    label = new QLabel(inner);
    label->setObjectName(QStringLiteral("label"));
    horizontalLayout_2->addWidget(label);
    lineEdit = new QLineEdit(inner);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    horizontalLayout_2->addWidget(lineEdit);
    verticalLayout_2->addLayout(horizontalLayout_2);
    gridLayout_2->addWidget(inner, 0, 0);
    gridLayout_3->addWidget(outer, 0, 0);

    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(1);
    // Expanding spacers in columns 0 and 3 share the spare width, which keeps the two buttons
    // centred.
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0,
                        0);
    okButton = FileInfoButton(dialog, "okButton",
                              ":/Vestoria/Resources/Popup/pop_txtbtn1_icon_ok_none.png");
    gridLayout->addWidget(okButton, 0, 1);
    cancelButton = FileInfoButton(dialog, "cancelButton",
                                  ":/Vestoria/Resources/Popup/pop_txtbtn1_icon_cancel_none.png");
    gridLayout->addWidget(cancelButton, 0, 2);
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0,
                        3);
    gridLayout_3->addLayout(gridLayout, 1, 0);

    // Comes after the label and both buttons exist, as it writes to them.
    retranslateUi(dialog);
    QMetaObject::connectSlotsByName(dialog);
}

void Ui::DialogFileInfo::retranslateUi(QDialog* dialog)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("DialogFileInfo", text); };
    dialog->setWindowTitle(tr("Garment Info"));
    label->setText(tr("Garment ID"));
    okButton->setText(tr("OK"));
    cancelButton->setText(tr("CANCEL"));
}

namespace Sartorine {

DialogFileInfo::DialogFileInfo(const QString& garmentId_, QWidget* parent) : STDialog(parent)
{
    ui.setupUi(this);
    garmentId = garmentId_;
    // Replaces the text retranslateUi set, with one looked up in the QObject translation context.
    ui.label->setText(QObject::tr("Garment ID"));
    ui.lineEdit->setText(garmentId);
    InstallTitleBar();
    connect(ui.okButton, &QPushButton::clicked, this, &DialogFileInfo::accept);
    connect(ui.cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    InstallSpinBoxFilters();
}

// Position 0, name A7, count 3, format 12 and program version 1.0 give "0 :: ID : A7   ,ModifCount
// : 3, FileVersion : 12, ClientVersion : 1.0 ", trailing space included.
QString DialogFileInfo::HistoryLine(size_t position, const ClothFileInfo& record)
{
    // In one pass: an ID read from a file may hold "%3" itself.
    return QStringLiteral("%1 :: ID : %2   ,ModifCount : %3, FileVersion : %4, ClientVersion : %5 ")
        .arg(QString::number(qulonglong(position)), record.GetAuthorName(),
             QString::number(uint(record.editCount)), QString::number(uint(record.formatVersion)),
             record.programVersion);
}

// Each append starts a new paragraph; an empty history leaves the box as it is.
void DialogFileInfo::ShowFileHistory(const std::vector<ClothFileInfo>& history)
{
    for (size_t i = 0; i < history.size(); ++i) ui.textEdit->append(HistoryLine(i, history[i]));
}

void DialogFileInfo::accept()
{
    // Taken before the base call, which ends exec() and lets the caller read the ID.
    garmentId = ui.lineEdit->text();
    QDialog::accept();
}

} // namespace Sartorine
