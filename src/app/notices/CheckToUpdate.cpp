#include "app/notices/CheckToUpdate.h"

#include "app/notices/OnlineService.h"
#include "core/TitleBar.h"
#include "core/VersionInfo.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace Sartorine {

CheckToUpdate::CheckToUpdate(QWidget*, const QString& address, const QString& message)
    : STDialog(nullptr), downloadAddress(address)
{
    setObjectName(QStringLiteral("CheckToUpdate"));
    setStyleSheet(QStringLiteral("QFrame#messageFrame {background-color: transparent;}QFrame#messageInnerFrame "
                                 "{background-color: %1; border-width: 1px; border-color: %2; border-style: "
                                 "solid;}QScrollArea {background-color: %3; border-width: 1px; border-color: "
                                 "%2; border-style: solid;}QLabel#messageLabel {background-color: transparent; "
                                 "color: %4;}QFrame#buttonFrame {background-color: transparent;}")
                      .arg(QStringLiteral("#2C2C2E"), QStringLiteral("#000000"), QStringLiteral("#1D1D1F"),
                           QStringLiteral("#969699")));
    setFixedHeight(240);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    outerLayout = new QVBoxLayout(this);
    outerLayout->setObjectName(QStringLiteral("outerLayout"));
    outerLayout->setSpacing(0);
    outerLayout->setContentsMargins(0, 0, 0, 0);

    titleBar = new TitleBar(this, windowTitle());
    titleBar->setObjectName(QStringLiteral("checkToUpdateTitleBar"));
    titleBar->captionLabel->setText(QCoreApplication::translate("CheckToUpdate", "Question") +
                                    QStringLiteral(" - Version %1").arg(VersionInfo::Instance().GetVersionText()));
    outerLayout->addWidget(titleBar);

    messageFrame = new QFrame(this);
    messageFrame->setObjectName(QStringLiteral("messageFrame"));
    messageFrame->setContentsMargins(5, 5, 5, 0);
    frameLayout = new QVBoxLayout(messageFrame);
    frameLayout->setObjectName(QStringLiteral("frameLayout"));
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    messageInnerFrame = new QFrame(messageFrame);
    messageInnerFrame->setObjectName(QStringLiteral("messageInnerFrame"));
    frameInnerLayout = new QVBoxLayout(messageInnerFrame);
    frameInnerLayout->setObjectName(QStringLiteral("frameInnerLayout"));
    frameInnerLayout->setSpacing(0);
    frameInnerLayout->setContentsMargins(20, 20, 20, 20);
    messageScrollArea = new QScrollArea(messageInnerFrame);
    messageScrollArea->setObjectName(QStringLiteral("messageScrollArea"));
    messageScrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    messageScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    messageLabel = new QLabel;
    messageLabel->setObjectName(QStringLiteral("messageLabel"));
    messageLabel->setMargin(0);
    messageLabel->setContentsMargins(10, 10, 10, 10);
    // The service's text as written: no markup, no links.
    messageLabel->setTextFormat(Qt::PlainText);
    messageLabel->setText(message);
    messageLabel->setWordWrap(true);
    messageLabel->setFixedWidth(260);
    messageScrollArea->setWidget(messageLabel);
    frameInnerLayout->addWidget(messageScrollArea);
    frameLayout->addWidget(messageInnerFrame);
    outerLayout->addWidget(messageFrame);

    buttonFrame = new QFrame(this);
    buttonFrame->setObjectName(QStringLiteral("buttonFrame"));
    buttonFrame->setContentsMargins(10, 10, 10, 10);
    buttonBoxLayout = new QHBoxLayout(buttonFrame);
    buttonBoxLayout->setObjectName(QStringLiteral("buttonBoxLayout"));
    buttonBoxLayout->setSpacing(0);
    buttonBoxLayout->setContentsMargins(0, 0, 0, 0);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->clear();
    buttonBox->setCenterButtons(true);
    QPushButton* download = buttonBox->addButton(QDialogButtonBox::Yes);
    download->setText(QObject::tr("Download"));
    download->setIcon(QIcon(QStringLiteral(":Vestoria/Resources/Popup/pop_txtbtn1_icon_down_none.png")));
    QPushButton* skip = buttonBox->addButton(QDialogButtonBox::No);
    skip->setText(QObject::tr("Skip"));
    skip->setIcon(QIcon(QStringLiteral(":Vestoria/Resources/Popup/pop_txtbtn1_icon_skip_none.png")));
    buttonBox->setStyleSheet(
        QStringLiteral(
            "QPushButton {font: %1; color:%2; width: 92px; height: 29px; dialogbuttonbox-buttons-have-icons: "
            "1;border: none; border-image: none; border-color: none; background-image: none; background-color: "
            "none;background-image: url(:Vestoria/Resources/Popup/pop_txtbtn1_bg_none.png); background-repeat: "
            "none; background-position: top left; }QPushButton:hover { background-image: "
            "url(:Vestoria/Resources/Popup/pop_txtbtn1_bg_over.png); background-repeat: none; "
            "background-position: top left; }QPushButton:pressed { background-image: "
            "url(:Vestoria/Resources/Popup/pop_txtbtn1_bg_press.png); background-repeat: none; "
            "background-position: top left; }")
            .arg(QStringLiteral("bold 11px"), QStringLiteral("#707073")));
    buttonBoxLayout->addWidget(buttonBox);
    outerLayout->addWidget(buttonFrame);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &CheckToUpdate::UpdateSartorine);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    InstallSpinBoxFilters();
}

void CheckToUpdate::UpdateSartorine()
{
    // Only a page that opened ends the program: otherwise the user would be
    // left with neither the program nor the download.
    downloadChosen = OpenServiceAddress(downloadAddress);
}

bool CheckToUpdate::RunForReport(const OnlineServiceState& state, bool automatic)
{
    if (!state.hasVersionReport || !VersionInfo::Instance().IsNewerVersion(state.latestVersion)) return false;
    CheckToUpdate notice(nullptr, state.downloadAddress, state.message);
    if (automatic) notice.SetAutoAccept(true);
    notice.exec();
    return notice.IsDownloadChosen();
}

} // namespace Sartorine
