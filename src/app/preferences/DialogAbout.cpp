#include "app/preferences/DialogAbout.h"

#include "core/TitleBar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui {

void DialogAbout::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty()) dialog->setObjectName(QStringLiteral("DialogAbout"));
    dialog->resize(611, 471);
    dialog->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    dialog->setMinimumSize(540, 386);
    dialog->setStyleSheet(QString());
    verticalLayout_2 = new QVBoxLayout(dialog);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(10);
    verticalLayout_2->setContentsMargins(4, 4, 4, 10);
    widget_about = new QWidget(dialog);
    widget_about->setObjectName(QStringLiteral("widget_about"));
    widget_about->setFixedSize(600, 400);
    verticalLayout = new QVBoxLayout(widget_about);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(widget_about);
    label->setObjectName(QStringLiteral("label"));
    verticalLayout->addWidget(label);
    verticalSpacer = new QSpacerItem(20, 408, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout->addItem(verticalSpacer);
    verticalLayout_2->addWidget(widget_about);
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    oKButton = new QPushButton(dialog);
    oKButton->setObjectName(QStringLiteral("oKButton"));
    oKButton->setMinimumSize(73, 29);
    oKButton->setIcon(QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_ok_none.png")));
    horizontalLayout->addWidget(oKButton);
    horizontalSpacer_2 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer_2);
    verticalLayout_2->addLayout(horizontalLayout);
    retranslateUi(dialog);
    QObject::connect(oKButton, &QPushButton::clicked, dialog, &QDialog::close);
    QMetaObject::connectSlotsByName(dialog);
}

void DialogAbout::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("DialogAbout", "About"));
    label->setText(QString());
    oKButton->setText(QCoreApplication::translate("DialogAbout", "OK"));
}

} // namespace Ui

namespace Sartorine {

DialogAbout::DialogAbout(QWidget* parent, const QString& titleSuffix, const QString& text)
    : STDialog(parent)
{
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The bar shows "About" alone; the window title carries the suffix.
    titleBar = new TitleBar(this, windowTitle());
    layout()->setMenuBar(titleBar);
    label->setText(text);
    setWindowTitle(QCoreApplication::translate("DialogAbout", "About ") + titleSuffix);
    setStyleSheet(QStringLiteral("QWidget#widget_about {border-image : url(:Vestoria/Resources/Popup/about.png) 1; "
                                 "border-width: 1px;}"));
    connect(oKButton, &QPushButton::clicked, this, &QDialog::close);
    InstallSpinBoxFilters();
}

} // namespace Sartorine
