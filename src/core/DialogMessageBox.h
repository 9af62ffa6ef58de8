// DialogMessageBox: the program's one message dialog. Frameless, always on
// top, with a title bar, the message, an optional "Do not show again" box and
// a button row chosen by the kind. The caller builds it on its stack, runs
// exec() and reads the result code. GUI thread only.
//
// exec() goes through one installable presenter: with none installed the
// dialog runs modally; a test presenter answers instead (it may click buttons
// through ClickButton) so no test blocks on a modal dialog.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QNetworkReply;
class QVBoxLayout;

namespace Sartorine {

class TitleBar;

// Result codes, recorded by the text of the clicked button.
enum MessageResult : int {
    MessageResultOk = 0, // also YES
    MessageResultNo = 1,
    MessageResultCancel = 2,
    MessageResultOverwrite = 3,
    MessageResultSaveAs = 4,
};

class DialogMessageBox : public QDialog {
    Q_OBJECT
public:
    using Presenter = std::function<void(DialogMessageBox&)>;
    static Presenter SetPresenter(Presenter presenter);

    DialogMessageBox(const QString& text, int kind, QWidget* parent, const QString& settingsKey);
    ~DialogMessageBox() override;

    int exec() override;

    int GetKind() const { return kind; }
    int GetResultCode() const { return resultCode; }
    QString GetText() const;
    QString GetCaption() const;
    QStringList GetButtonTexts() const;
    QCheckBox* GetDoNotShowAgainCheckBox() const { return doNotShowAgain; }
    // Clicks the button with this text; false when the dialog has none.
    bool ClickButton(const QString& text);

    // The bug report a crash report attaches, set by the failure path that
    // wrote it; without one the report carries no file.
    void SetAttachedReportPath(const QString& path) { attachedReportPath = path; }
    QString GetAttachedReportPath() const { return attachedReportPath; }

    static const char* OkIconPath;
    static const char* CancelIconPath;

public Q_SLOTS:
    void OnClicked(QAbstractButton* button);
    void OnCheckDoNotShowAgain(int state);
    void OnReport();
    void OnClickedCrashReportButton();
    void OnReplyFinished(QNetworkReply* reply);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void AddButton(const QString& text, int role, const char* icon);

    int kind = 0;
    int resultCode = 0;
    QCheckBox* doNotShowAgain = nullptr;
    QVBoxLayout* outerLayout = nullptr;
    QLabel* messageLabel = nullptr;
    QHBoxLayout* buttonBoxLayout = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    TitleBar* titleBar = nullptr;
    QString settingsKey;
    QString attachedReportPath;
};

// True while the automated open test runs: every message box then accepts
// itself one second after it is activated.
extern bool AutomatedTestMode;

// Support page and report addresses are opened through QDesktopServices.
QString SupportPageUrl();

} // namespace Sartorine
