#include "core/Failure.h"

#include "core/DialogMessageBox.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/StoreHooks.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QSettings>
#include <QThread>

#include <cstring>

namespace Sartorine {

namespace {
AssertHandler assertHandler = &DefaultAssertFailure;
int fatalErrorSleepMs = 3000;
QuitRequestHandler quitRequestHandler = &DefaultQuitRequest;
} // namespace

QuitRequestHandler SetQuitRequestHandler(QuitRequestHandler handler)
{
    QuitRequestHandler previous = quitRequestHandler;
    quitRequestHandler = handler ? handler : &DefaultQuitRequest;
    return previous;
}

void RequestQuit() { quitRequestHandler(); }

void DefaultQuitRequest()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, "quit", Qt::QueuedConnection);
}

AssertHandler SetAssertHandler(AssertHandler handler)
{
    AssertHandler previous = assertHandler;
    assertHandler = handler ? handler : &DefaultAssertFailure;
    return previous;
}

AssertHandler GetAssertHandler() { return assertHandler; }

void stAssert(bool condition, const char* sourceFile, int line)
{
    if (condition) return;
    assertHandler(sourceFile ? sourceFile : "", line);
}

void DefaultAssertFailure(const char* sourceFile, int line)
{
    const QString path = WriteStoreBugReport(false, sourceFile, line);
    const QString message =
        QObject::tr("Error code : E11000 - Unexpected Error. Please click the Crash Report button "
                    "below. When reporting a bug, please search and attach the ") +
        path;
    ShowFatalErrorAndQuit(message, path);
}

void SetFatalErrorSleepMs(int ms) { fatalErrorSleepMs = ms < 0 ? 0 : ms; }

void ShowFatalErrorAndQuit(const QString& text, const QString& reportPath)
{
    {
        DialogMessageBox box(text, 9, nullptr, QString());
        box.SetAttachedReportPath(reportPath);
        box.exec();
    }
    RequestQuit();
    if (fatalErrorSleepMs > 0) QThread::msleep(static_cast<unsigned long>(fatalErrorSleepMs));
}

namespace {
int gMessageBoxesShown = 0;
}

int MessageBoxesShown() { return gMessageBoxesShown; }

void ShowMessageBox(const QString& text)
{
    ++gMessageBoxesShown;
    const bool drawing = IsDrawingEnabled();
    SetDrawingEnabled(false);
    {
        DialogMessageBox box(text, 0, nullptr, QString());
        box.exec();
    }
    RestoreDrawingEnabled(drawing);
}

int ShowMessageBoxOfKind(const QString& text, int kind)
{
    DialogMessageBox box(text, kind, nullptr, QString());
    box.exec();
    if (kind == 0 || kind == 2) return 0;
    return box.GetResultCode();
}

QString ReadServerUrl()
{
    const QString fallback =
        QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"))
            .value(QStringLiteral("ReportServerUrl"))
            .toString();

    const QByteArray path = (GetApplicationFolder() + "TAV_URL.txt").toLocal8Bit();
    FILE* f = std::fopen(path.constData(), "r");
    if (!f) return fallback;
    char buffer[100];
    std::memset(buffer, 0, sizeof(buffer));
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::rewind(f);
    // The buffer holds 99 characters; a longer file is not an address.
    if (size < 0 || size > 99) {
        std::fclose(f);
        return fallback;
    }
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(size), f);
    std::fclose(f);
    if (got != static_cast<size_t>(size)) return fallback;
    // A text-mode read turns CR LF into one character, so such a file never
    // reads back whole: it is not an address.
    if (std::strstr(buffer, "\r\n")) return fallback;
    return QString::fromLocal8Bit(buffer);
}

} // namespace Sartorine
