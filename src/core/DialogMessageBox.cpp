/*
 * Builds a frameless message box whose caption, buttons and preset result code follow from one
 * kind number, and turns the clicked button's text into the code the caller reads afterwards. The
 * constructor lays out and connects the widgets; exec() then hands the dialog to the installed
 * presenter or runs it modally. A deciding click first stores its code in OnClicked, then accept()
 * or reject() closes the dialog, while the two report buttons start their action and leave it
 * open. The presenter and the automated test flag are shared by the whole process.
 */
#include "core/DialogMessageBox.h"

#include "core/CrashReport.h"
#include "core/TitleBar.h"
#include "core/UrlOpener.h"
#include "core/VersionInfo.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace Sartorine {

// Read twice: the constructor installs the event filter only when this is already true, and the
// filter checks it again on activation. Set it before a box is built.
bool AutomatedTestMode = false;

const char* DialogMessageBox::OkIconPath = ":Vestoria/Resources/Popup/pop_txtbtn1_icon_ok_none.png";
const char* DialogMessageBox::CancelIconPath =
    ":Vestoria/Resources/Popup/pop_txtbtn1_icon_cancel_none.png";

namespace {

DialogMessageBox::Presenter& CurrentPresenter()
{
    static DialogMessageBox::Presenter presenter;
    return presenter;
}

const char* const kSimulationQualityKey = "SimulationQuality";

enum IconKind { NoIcon, OkIcon, CancelIcon };

// The buttons' few icons, each read once: a new icon reads its file's
// header again for every button of every box.
QIcon ButtonIcon(const char* path)
{
    // Kept to the end, never destroyed after the application.
    static auto* icons = new QHash<QString, QIcon>;
    const QString key = QString::fromLatin1(path);
    auto it = icons->find(key);
    if (it == icons->end()) it = icons->insert(key, QIcon(key));
    return *it;
}

} // namespace

// Hands back the replaced presenter so that a test can restore it afterwards. An empty one makes
// exec() modal again.
DialogMessageBox::Presenter DialogMessageBox::SetPresenter(Presenter presenter)
{
    Presenter previous = CurrentPresenter();
    CurrentPresenter() = std::move(presenter);
    return previous;
}

QString SupportPageUrl()
{
    const QString base =
        QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"))
            .value(QStringLiteral("SupportSiteUrl"), QStringLiteral("https://www.vestoria.example"))
            .toString();
    return base + QStringLiteral("/community/support/");
}

// The window flags are given at construction: set on the built dialog they
// would re-polish every child against the application's style sheet.
DialogMessageBox::DialogMessageBox(const QString& text, int kind_, QWidget*, const QString& key)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    if (objectName().isEmpty()) setObjectName(QStringLiteral("DialogMessageBox"));
    // The sheets go on before the children they style: set on the built
    // dialog each would polish its whole subtree again.
    setStyleSheet(QStringLiteral("QFrame#messageFrame {background-color: transparent;}"
                                 "QFrame#messageInnerFrame {background-color: %1; border: 1px solid %2;}"
                                 "QLabel#messageLabel {background-color: transparent; font: %3; color: %4;}"
                                 "QFrame#buttonFrame {background: transparent;}")
                      .arg(QStringLiteral("#2C2C2E"), QStringLiteral("#000000"),
                           QStringLiteral("13px"), QStringLiteral("#969699")));
    setSizeGripEnabled(true);

    outerLayout = new QVBoxLayout(this);
    outerLayout->setObjectName(QStringLiteral("outerLayout"));
    outerLayout->setSpacing(0);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    titleBar = new TitleBar(this, windowTitle());
    outerLayout->addWidget(titleBar);

    settingsKey = key;

    auto* messageFrame = new QFrame(this);
    messageFrame->setObjectName(QStringLiteral("messageFrame"));
    auto* frameLayout = new QVBoxLayout(messageFrame);
    frameLayout->setObjectName(QStringLiteral("frameLayout"));
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(4, 4, 4, 0);
    auto* innerFrame = new QFrame(messageFrame);
    innerFrame->setObjectName(QStringLiteral("messageInnerFrame"));
    auto* innerLayout = new QVBoxLayout(innerFrame);
    innerLayout->setObjectName(QStringLiteral("frameInnerLayout"));
    innerLayout->setSpacing(0);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    messageLabel = new QLabel(innerFrame);
    messageLabel->setObjectName(QStringLiteral("messageLabel"));
    messageLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    messageLabel->setWordWrap(false);
    messageLabel->setContentsMargins(20, 0, 20, 0);
    innerLayout->addWidget(messageLabel);
    innerLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    frameLayout->addWidget(innerFrame);

    // Only kind 1 has the check box; for other kinds doNotShowAgain stays null, and so does the
    // getter's answer.
    if (kind_ == 1) {
        doNotShowAgain = new QCheckBox(QObject::tr("Do not show again"), messageFrame);
        frameLayout->addWidget(doNotShowAgain, 0, Qt::AlignRight);
        if (settingsKey == kSimulationQualityKey) {
            QSettings settings(VersionInfo::Instance().GetOrganizationName(),
                               QStringLiteral("messagebox"));
            // 2 is Qt::Checked, the value OnCheckDoNotShowAgain stores for a ticked box; a missing
            // entry reads as 0. The box is ticked before the connect below, so restoring the state
            // does not write it back.
            if (settings.value(settingsKey, 0).toInt() == 2) doNotShowAgain->setChecked(true);
        }
        connect(doNotShowAgain, &QCheckBox::stateChanged, this,
                &DialogMessageBox::OnCheckDoNotShowAgain);
    }

    outerLayout->addWidget(messageFrame);
    auto* buttonFrame = new QFrame(this);
    buttonFrame->setObjectName(QStringLiteral("buttonFrame"));
    buttonBoxLayout = new QHBoxLayout(buttonFrame);
    buttonBoxLayout->setObjectName(QStringLiteral("buttonBoxLayout"));
    buttonBoxLayout->setSpacing(0);
    buttonBoxLayout->setContentsMargins(4, 10, 4, 10);
    buttonBox = new QDialogButtonBox(Qt::Horizontal, buttonFrame);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBoxLayout->addWidget(buttonBox);
    outerLayout->addWidget(buttonFrame);

    messageLabel->setText(text);
    buttonBox->setCenterButtons(true);
    kind = kind_;

    const QString version = " - Version " + VersionInfo::Instance().GetVersionText();
    const QString product = VersionInfo::Instance().GetOrganizationName();
    QString caption;
    // The listed kinds preset resultCode to what the caller gets when the dialog closes without a
    // deciding click, as with Escape: No for kind 3, Cancel for 4, 6 and 7, Ok for the rest. The
    // role decides how a button closes the dialog: Accept and Yes lead to accept(), Reject and No
    // to reject(), Action to neither.
    switch (kind) {
    case 0:
    case 1:
        caption = tr("Information");
        AddButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole, OkIconPath);
        resultCode = MessageResultOk;
        break;
    case 2:
        caption = tr("Warning") + version;
        AddButton(QStringLiteral("REPORT"), QDialogButtonBox::ActionRole, nullptr);
        AddButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole, OkIconPath);
        resultCode = MessageResultOk;
        break;
    case 3:
        caption = product + version;
        AddButton(QStringLiteral("YES"), QDialogButtonBox::YesRole, OkIconPath);
        AddButton(QStringLiteral("NO"), QDialogButtonBox::NoRole, CancelIconPath);
        resultCode = MessageResultNo;
        break;
    case 4:
        caption = product + version;
        AddButton(QStringLiteral("YES"), QDialogButtonBox::YesRole, OkIconPath);
        AddButton(QStringLiteral("NO"), QDialogButtonBox::NoRole, CancelIconPath);
        AddButton(QStringLiteral("CANCEL"), QDialogButtonBox::RejectRole, CancelIconPath);
        resultCode = MessageResultCancel;
        break;
    case 6:
        caption = product + version;
        // OVERWRITE and SAVE AS both accept, so exec() returns the same value for them; only the
        // result code, 3 or 4, tells them apart.
        AddButton(QStringLiteral("OVERWRITE"), QDialogButtonBox::AcceptRole, OkIconPath);
        AddButton(QStringLiteral("SAVE AS"), QDialogButtonBox::AcceptRole, OkIconPath);
        AddButton(QStringLiteral("NO"), QDialogButtonBox::NoRole, CancelIconPath);
        AddButton(QStringLiteral("CANCEL"), QDialogButtonBox::RejectRole, CancelIconPath);
        resultCode = MessageResultCancel;
        break;
    case 7:
        caption = product + version;
        AddButton(QStringLiteral("SAVE AS"), QDialogButtonBox::AcceptRole, OkIconPath);
        AddButton(QStringLiteral("NO"), QDialogButtonBox::NoRole, CancelIconPath);
        AddButton(QStringLiteral("CANCEL"), QDialogButtonBox::RejectRole, CancelIconPath);
        resultCode = MessageResultCancel;
        break;
    case 8:
        // The numbered refusals (a file the program does not read, a picture
        // that does not load, a geometry check): no crash, so no crash
        // report. Only a failed internal check (kind 9) offers one.
        caption = tr("Information") + " - " + product + version;
        AddButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole, OkIconPath);
        resultCode = MessageResultOk;
        break;
    case 9:
        caption = tr("Error") + version;
        AddButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole, OkIconPath);
        AddButton(QStringLiteral("REPORT CRASH"), QDialogButtonBox::ActionRole, nullptr);
        resultCode = MessageResultOk;
        break;
    default:
        break;
    }
    titleBar->captionLabel->setText(caption);

    buttonBox->setStyleSheet(
        QStringLiteral(
            "QPushButton { width: 81px; height: 25px; font: %1; color: %2; "
            "dialogbuttonbox-buttons-have-icons: 1; border-image: "
            "url(:Vestoria/Resources/Popup/pop_txtbtn1_bg_none.png) 3; border-width: 3px; }"
            "QPushButton:hover { border-image: url(:Vestoria/Resources/Popup/pop_txtbtn1_bg_over.png) 3;}"
            "QPushButton:pressed { border-image: "
            "url(:Vestoria/Resources/Popup/pop_txtbtn1_bg_press.png) 3;}")
            .arg(QStringLiteral("bold 11px"), QStringLiteral("#707073")));

    // clicked first, so the code is stored before the dialog closes
    connect(buttonBox, &QDialogButtonBox::clicked, this, &DialogMessageBox::OnClicked);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    if (AutomatedTestMode) installEventFilter(this);
}

DialogMessageBox::~DialogMessageBox() = default;

// The label doubles as the button's identity: it is compared here, in OnClicked and in
// ClickButton, so it is not translated, and a new wording has to change wherever it is compared. A
// null icon leaves the button without one.
void DialogMessageBox::AddButton(const QString& text, int role, const char* icon)
{
    QPushButton* button =
        buttonBox->addButton(text, static_cast<QDialogButtonBox::ButtonRole>(role));
    if (icon) button->setIcon(ButtonIcon(icon));
    if (text == QLatin1String("REPORT"))
        connect(button, &QPushButton::pressed, this, &DialogMessageBox::OnReport);
    else if (text == QLatin1String("REPORT CRASH"))
        connect(button, &QPushButton::clicked, this, &DialogMessageBox::OnClickedCrashReportButton);
}

// Returns QDialog's Accepted or Rejected, not a MessageResult; GetResultCode() has the choice. A
// presenter has to finish the dialog itself: ClickButton("NO") makes result() Rejected, and the
// code becomes MessageResultNo.
int DialogMessageBox::exec()
{
    if (CurrentPresenter()) {
        // Called through a copy, so a presenter that calls SetPresenter while it runs does not
        // destroy the function being executed.
        Presenter presenter = CurrentPresenter();
        presenter(*this);
        return result();
    }
    return QDialog::exec();
}

QString DialogMessageBox::GetText() const { return messageLabel->text(); }
QString DialogMessageBox::GetCaption() const { return titleBar->captionLabel->text(); }

QStringList DialogMessageBox::GetButtonTexts() const
{
    QStringList texts;
    for (QAbstractButton* b : buttonBox->buttons()) texts << b->text();
    return texts;
}

// The match is exact, case included. click() runs the connected slots before it returns, so after
// a deciding button both the result code and the dialog's result are already set.
bool DialogMessageBox::ClickButton(const QString& text)
{
    for (QAbstractButton* b : buttonBox->buttons()) {
        if (b->text() == text) {
            b->click();
            return true;
        }
    }
    return false;
}

// A label without a branch, such as REPORT or REPORT CRASH, leaves the stored code untouched. OK
// and YES share code 0, so callers test for MessageResultOk after a question as well.
void DialogMessageBox::OnClicked(QAbstractButton* button)
{
    const QString t = button->text();
    if (t == QLatin1String("OK") || t == QLatin1String("YES"))
        resultCode = MessageResultOk;
    else if (t == QLatin1String("NO"))
        resultCode = MessageResultNo;
    else if (t == QLatin1String("CANCEL"))
        resultCode = MessageResultCancel;
    else if (t == QLatin1String("OVERWRITE"))
        resultCode = MessageResultOverwrite;
    else if (t == QLatin1String("SAVE AS"))
        resultCode = MessageResultSaveAs;
}

// The state arrives as a Qt::CheckState number, 2 ticked and 0 not, and is stored unchanged for
// the constructor to compare. It is written at each toggle, so it stands however the dialog is
// closed.
void DialogMessageBox::OnCheckDoNotShowAgain(int state)
{
    if (settingsKey != kSimulationQualityKey) return;
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("messagebox"));
    settings.setValue(settingsKey, state);
}

// Strict parsing turns a malformed stored address into an invalid QUrl instead of a silently
// corrected one.
void DialogMessageBox::OnReport() { OpenWebPage(QUrl(SupportPageUrl(), QUrl::StrictMode)); }

// Sends the text shown in the label with the path from SetAttachedReportPath, which therefore has
// to be set before the click. The dialog stays open, and the answer arrives later in
// OnReplyFinished.
void DialogMessageBox::OnClickedCrashReportButton()
{
    SendCrashReport(this, messageLabel->text(), attachedReportPath);
}

// The sender knows its receiver only as a QObject with a slot of this name and parameter, so
// neither can change here alone.
void DialogMessageBox::OnReplyFinished(QNetworkReply* reply) { OpenUrlFromReply(reply); }

// The dialog filters its own events in automated test mode. After 1000 ms accept() closes it with
// no button clicked, which is why the code is set here: a kind 3 box, preset to No, answers Ok.
// Returning true keeps the activation event from the dialog; other events go on to QDialog.
bool DialogMessageBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::WindowActivate && AutomatedTestMode) {
        QTimer::singleShot(1000, this, &QDialog::accept);
        resultCode = MessageResultOk;
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// QDialog turns a window close into reject() without a clicked signal, so the preset code stands,
// Cancel for kind 4 for instance.
void DialogMessageBox::closeEvent(QCloseEvent* event) { QDialog::closeEvent(event); }

} // namespace Sartorine
