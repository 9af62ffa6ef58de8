// Crash report post: sends the error code and message of a fatal or error
// message, the bug report the failure path wrote, and a short description of
// the program and the machine to the report service, then opens the page the
// service answers with. Nothing is sent unless the service address is an https
// address. GUI thread only.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

class QNetworkReply;
class QObject;

namespace Sartorine {

// The program and the machine as the report describes them.
struct SystemDescription {
    int osType = 0;         // 2000.. Windows, 2100 Linux, 2200.. macOS
    int language = 0;       // language id, 5000..5009
    int processBitType = 0; // 3000 32 bit, 3001 64 bit, 3002 128 bit
    QString processor;
    QString graphicsCardModel;
    QString memorySize;
    QString resolution;

    // Names of the codes; empty for a code outside the table.
    QString OsName() const;
    QString LanguageName() const;
    QString ProcessBitName() const;

    static SystemDescription OfThisMachine();
};

// Names of the codes the reports send; empty for a code outside the table.
QString OsNameOfCode(int code);
QString LanguageNameOfCode(int code);
QString ProcessBitNameOfCode(int code);

using CrashReportFields = QList<QPair<QString, QString>>;

// The report's fields in the order they are sent. Error code and message are
// parsed from the message text; "Contents" holds the lines of reportPath only
// (empty without one, "File is not Exist!!!" when it is not a file), never a
// file that the message text names.
CrashReportFields BuildCrashReportFields(const QString& message, const QString& reportPath,
                                         const SystemDescription& system);

// The service's "/api/errorlog" address, or an empty URL when reports are not
// sent (no address set, not https, or an address with a query or fragment).
QUrl CrashReportServiceUrl();

// Posts the report as a form body; receiver's slot OnReplyFinished
// (QNetworkReply*) gets the answer. False when nothing was sent.
bool SendCrashReport(QObject* receiver, const QString& message, const QString& reportPath);

// Posts fields, in order, as a form body (nothing in the address, no
// redirects) to the service's "/api/errorlog" address; receiver's slot
// OnReplyFinished(QNetworkReply*) gets the answer. False when nothing was
// sent (no service address).
bool PostReportFields(QObject* receiver, const CrashReportFields& fields);

// Opens the address the service answered with, only when it is on the
// service's own host and passes the same scheme rule as the service address.
void OpenUrlFromReply(QNetworkReply* reply);

// Tests only: also accept plain http to a loopback IP address, so a local
// server can stand in for the service.
void SetCrashReportPlainLoopbackAllowed(bool allowed);

} // namespace Sartorine
