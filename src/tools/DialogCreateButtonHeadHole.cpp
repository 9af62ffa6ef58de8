/*
 * Builds a small frameless dialog that asks for a number of layers, titled for either a button or
 * a buttonhole. The form part creates the widgets and fills in their texts; the dialog's
 * constructor then replaces the window title, adds its own title bar and connects the two buttons.
 * A caller runs exec and, if it was accepted, reads the count from the spin box. A presenter
 * shared by all instances can take the place of the modal loop, so exec consults it first.
 */
#include "tools/DialogCreateButtonHeadHole.h"

#include "core/TitleBar.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

// Widgets get the form or the inner widget as parent, and layouts made without a parent are taken
// over by addLayout, so Qt's ownership tree frees everything.
void Ui::DialogCreateButtonHeadHole::setupUi(QWidget* form)
{
    if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("DialogCreateButtonHeadHole"));
    form->resize(202, 93);
    // Passing the form to the constructor installs this as its top layout. The dialog's
    // constructor relies on that when it calls layout() without a null check.
    verticalLayout_2 = new QVBoxLayout(form);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));

    label = new QLabel(form);
    label->setObjectName(QStringLiteral("label"));
    verticalLayout_2->addWidget(label);

    widget = new QWidget(form);
    widget->setObjectName(QStringLiteral("widget"));
    gridLayout = new QGridLayout(widget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    label_2 = new QLabel(widget);
    label_2->setObjectName(QStringLiteral("label_2"));
    horizontalLayout->addWidget(label_2);
    horizontalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    spinBoxNOL = new QSpinBox(widget);
    spinBoxNOL->setObjectName(QStringLiteral("spinBoxNOL"));
    spinBoxNOL->setMinimumWidth(50);
    // No range is set, so QSpinBox's default of 0 to 99 applies and LayerCount can return any
    // value in it, starting from 1.
    spinBoxNOL->setValue(1);
    horizontalLayout->addWidget(spinBoxNOL);
    verticalLayout->addLayout(horizontalLayout);
    gridLayout->addLayout(verticalLayout, 0, 0);
    verticalLayout_2->addWidget(widget);

    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->addItem(new QSpacerItem(20, 20, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    pushButtonOK = new QPushButton(form);
    pushButtonOK->setObjectName(QStringLiteral("pushButtonOK"));
    pushButtonOK->setFixedSize(70, 25);
    horizontalLayout_2->addWidget(pushButtonOK);
    pushButtonCancel = new QPushButton(form);
    pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    pushButtonCancel->setFixedSize(70, 25);
    horizontalLayout_2->addWidget(pushButtonCancel);
    verticalLayout_2->addLayout(horizontalLayout_2);

    // Comes last because it writes to labels and buttons that must already exist.
    retranslateUi(form);
}

void Ui::DialogCreateButtonHeadHole::retranslateUi(QWidget* form)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("DialogCreateButtonHeadHole", text); };
    form->setWindowTitle(tr("Form"));
    label->setText(tr("Sewing layer"));
    label_2->setText(tr("Number of layers"));
    pushButtonOK->setText(tr("OK"));
    pushButtonCancel->setText(tr("CANCEL"));
}

namespace Sartorine {

namespace {
DialogCreateButtonHeadHole::Presenter buttonLayerPresenter;
} // namespace

// Hands back the presenter that was in place, so a caller can install its own for a while and then
// restore the old one. The old value is moved out before the new one overwrites it.
DialogCreateButtonHeadHole::Presenter DialogCreateButtonHeadHole::SetPresenter(Presenter presenter)
{
    Presenter previous = std::move(buttonLayerPresenter);
    buttonLayerPresenter = std::move(presenter);
    return previous;
}

DialogCreateButtonHeadHole::DialogCreateButtonHeadHole(bool isButton)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint)
{
    ui.setupUi(this);
    const QString title =
        QCoreApplication::translate("DialogCreateButtonHeadHole", isButton ? "Add Button" : "Create Button Hole");
    // The window is named as its title bar is, not by the form's "Form".
    setWindowTitle(title);
    // The frameless window flag removes the system's title bar, so the dialog supplies this one.
    // The layout's menu bar slot puts it above the form's contents.
    titleBar = new TitleBar(this, title);
    layout()->setMenuBar(titleBar);
    connect(ui.pushButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui.pushButtonCancel, &QPushButton::clicked, this, &DialogCreateButtonHeadHole::OnCancel);
    // Done last, so that the size takes in the title bar and the translated texts rather than the
    // fixed size set by the form.
    adjustSize();
}

DialogCreateButtonHeadHole::~DialogCreateButtonHeadHole() = default;

int DialogCreateButtonHeadHole::exec()
{
    // An installed presenter receives the dialog and its return value becomes the result, so it
    // should return a QDialog result code as the modal loop does.
    if (buttonLayerPresenter) return buttonLayerPresenter(*this);
    return QDialog::exec();
}

int DialogCreateButtonHeadHole::LayerCount() const { return ui.spinBoxNOL->value(); }

// Closing a visible QDialog rejects it by default, so a modal exec returns Rejected.
void DialogCreateButtonHeadHole::OnCancel() { close(); }

} // namespace Sartorine
