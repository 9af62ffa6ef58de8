/*
 * Describes the machine, joins that with an error message and a report file into named fields, and
 * posts them as a web form to the configured service. The post runs on its own after the call
 * returns; the receiver's slot gets the reply, and OpenUrlFromReply can open the address it
 * contains. The service address and the answered one pass the same acceptance test. The glew
 * header comes first because it refuses to compile after another GL header.
 */
#include <GL/glew.h>

#include "core/CrashReport.h"

#include "core/Failure.h"
#include "core/SmallHelpers.h"
#include "core/UrlOpener.h"
#include "core/VersionInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScreen>
#include <QSysInfo>
#include <QTextStream>

#include <unistd.h>

namespace Sartorine {

namespace {

// Shared by the whole process; while false, IsAcceptedAddress takes https only.
bool plainLoopbackAllowed = false;

// A service that never answers must not keep its manager alive for ever.
const int kTransferTimeoutMs = 60000;

struct CodeName {
    int code;
    const char* name;
};

const CodeName kOsNames[] = {
    {2000, "OS_WIN_NT"},    {2001, "OS_WIN_XP"},
    {2002, "OS_WIN_VISTA"}, {2003, "OS_WIN_7"},
    {2004, "OS_WIN_2003"},  {2005, "OS_WIN_2008"},
    {2006, "OS_WIN_8"},     {2007, "OS_WIN_9"},
    {2008, "OS_WIN_10"},    {2100, "OS_LINUX"},
    {2200, "OS_MAC_OSX_10_5_PREV"}, {2201, "OS_MAC_OSX_10_6"},
    {2202, "OS_MAC_OSX_10_7"}, {2203, "OS_MAC_OSX_10_8"},
    {2204, "OS_MAC_OSX_10_9"}, {2205, "OS_MAC_OSX_10_10"},
};

const CodeName kLanguageNames[] = {
    {5000, "LANGUAGE_KOREAN"},  {5001, "LANGUAGE_ARABIC"},  {5002, "LANGUAGE_CHINESE"},
    {5003, "LANGUAGE_JAPANESE"}, {5004, "LANGUAGE_FRENCH"}, {5005, "LANGUAGE_RUSSIAN"},
    {5006, "LANGUAGE_TURKISH"}, {5007, "LANGUAGE_ENGLISH"}, {5008, "LANGUAGE_PORTUGUESE"},
    {5009, "LANGUAGE_SPANISH"},
};

const CodeName kProcessBitNames[] = {{3000, "32 Bit"}, {3001, "64 Bit"}, {3002, "128 Bit"}};

// The table's length is deduced, so a new row needs no count changed. A code without a row, such
// as 0, gives an empty text.
template <size_t N> QString NameOf(const CodeName (&table)[N], int code)
{
    for (const CodeName& e : table)
        if (e.code == code) return QString::fromLatin1(e.name);
    return QString();
}

bool IsAcceptedAddress(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    return plainLoopbackAllowed && url.scheme() == QLatin1String("http") &&
           QHostAddress(url.host()).isLoopback();
}

QString ProcessorText()
{
    QFile cpuInfo(QStringLiteral("/proc/cpuinfo"));
    if (cpuInfo.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&cpuInfo);
        QString line;
        // The entry repeats for each logical processor, so the first one is enough. Some
        // architectures have no such line, and then the architecture name below stands in.
        while (in.readLineInto(&line)) {
            if (line.startsWith(QLatin1String("model name"))) {
                const int colon = line.indexOf(':');
                if (colon >= 0) return line.mid(colon + 1).trimmed();
            }
        }
    }
    return QSysInfo::currentCpuArchitecture();
}

// An empty path means no report and gives an empty field; a path that can't be read gives a fixed
// text, so the receiving side can tell the two apart.
QString ReportFileContents(const QString& path)
{
    if (path.isEmpty()) return QString();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("File is not Exist!!!");
    QTextStream in(&file);
    QString contents;
    QString line;
    while (in.readLineInto(&line)) contents += line;
    return contents;
}

// Because names and values are encoded, a bare '&' or '=' in the body is only ever a separator:
// the pair CPU, "A+B & C" becomes CPU=A%2BB%20%26%20C.
QByteArray FormBody(const CrashReportFields& fields)
{
    // Every reserved character encoded, '+' included, so a form decoder reads
    // back exactly the texts.
    QByteArray body;
    for (const auto& f : fields) {
        if (!body.isEmpty()) body += '&';
        body += QUrl::toPercentEncoding(f.first) + '=' + QUrl::toPercentEncoding(f.second);
    }
    return body;
}

} // namespace

QString OsNameOfCode(int code) { return NameOf(kOsNames, code); }
QString LanguageNameOfCode(int code) { return NameOf(kLanguageNames, code); }
QString ProcessBitNameOfCode(int code) { return NameOf(kProcessBitNames, code); }

QString SystemDescription::OsName() const { return OsNameOfCode(osType); }
QString SystemDescription::LanguageName() const { return LanguageNameOfCode(language); }
QString SystemDescription::ProcessBitName() const { return ProcessBitNameOfCode(processBitType); }

SystemDescription SystemDescription::OfThisMachine()
{
    SystemDescription d;
    // Other kernels keep the record's default code.
    if (QSysInfo::kernelType() == QLatin1String("linux")) d.osType = 2100;
    d.language = ReadLanguageSetting();
    // This is the word size the program was built with, so a 32-bit build on a 64-bit system
    // reports 3000.
    d.processBitType = QSysInfo::WordSize == 64 ? 3001 : 3000;
    d.processor = ProcessorText();
    // The renderer can be asked for only while a context is current on the calling thread;
    // otherwise the model stays empty.
    if (QOpenGLContext* gl = QOpenGLContext::currentContext()) {
        const GLubyte* renderer = gl->functions()->glGetString(GL_RENDERER);
        if (renderer) d.graphicsCardModel = QString::fromLatin1(reinterpret_cast<const char*>(renderer));
    }
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 on failure, which leaves the text empty. Widening before the product
    // keeps it from overflowing a 32-bit long: 4194304 pages of 4096 bytes give "16384 MB".
    if (pages > 0 && pageSize > 0)
        d.memorySize = QString::number(static_cast<long long>(pages) * pageSize / (1024 * 1024)) +
                       QStringLiteral(" MB");
    // Screens exist only under a GUI application; a console program leaves the resolution empty.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            d.resolution = QStringLiteral("%1x%2").arg(screen->size().width()).arg(screen->size().height());
    }
    return d;
}

CrashReportFields BuildCrashReportFields(const QString& message, const QString& reportPath,
                                         const SystemDescription& system)
{
    QString errorCode;
    QString errorMessage;
    // Expects "label: code - text!": "Error: 12 - Disk full! Retry" gives code "12" and message
    // "Disk full". An empty message still splits into one part, so index 0 is valid. Without the
    // colon or the dash both stay empty and the other fields are still sent.
    const QStringList beforeMark = message.split('!');
    const QStringList colonParts = beforeMark[0].split(':');
    if (colonParts.size() >= 2) {
        const QStringList dashParts = colonParts[1].split('-');
        if (dashParts.size() >= 2) {
            errorCode = dashParts[0].trimmed();
            errorMessage = dashParts[1].trimmed();
        }
    }

    return {
        {QStringLiteral("ProductFullName"), VersionInfo::Instance().GetOrganizationName()},
        {QStringLiteral("OSType"), QString::number(system.osType)},
        {QStringLiteral("OSName"), system.OsName()},
        {QStringLiteral("Language"), QString::number(system.language)},
        {QStringLiteral("LanguageName"), system.LanguageName()},
        {QStringLiteral("ProcessBitType"), QString::number(system.processBitType)},
        {QStringLiteral("ProcessBitName"), system.ProcessBitName()},
        {QStringLiteral("Version"), VersionInfo::Instance().GetVersionText()},
        {QStringLiteral("GraphicCardModelName"), system.graphicsCardModel},
        {QStringLiteral("MemorySize"), system.memorySize},
        {QStringLiteral("Resolution"), system.resolution},
        {QStringLiteral("MacModelName"), system.processor},
        {QStringLiteral("CPU"), system.processor},
        {QStringLiteral("ErrorCode"), errorCode},
        {QStringLiteral("ErrorMessage"), errorMessage},
        {QStringLiteral("Contents"), ReportFileContents(reportPath)},
    };
}

// An empty result is how callers learn that there is no usable service. The checks run on the
// joined address, since a '?' in the base would pull the appended path into the query.
QUrl CrashReportServiceUrl()
{
    const QString base = ReadServerUrl();
    if (base.isEmpty()) return QUrl();
    const QUrl url(base + QStringLiteral("/api/errorlog"), QUrl::StrictMode);
    // The report travels in the body; an address carrying its own query or
    // fragment is not a service address.
    if (!IsAcceptedAddress(url) || url.hasQuery() || url.hasFragment()) return QUrl();
    return url;
}

bool SendCrashReport(QObject* receiver, const QString& message, const QString& reportPath)
{
    // Tested before the fields are built, so no machine data or report file is read when there is
    // nowhere to send it.
    if (CrashReportServiceUrl().isEmpty()) return false;
    return PostReportFields(
        receiver, BuildCrashReportFields(message, reportPath, SystemDescription::OfThisMachine()));
}

bool PostReportFields(QObject* receiver, const CrashReportFields& fields)
{
    const QUrl url = CrashReportServiceUrl();
    if (url.isEmpty()) return false;
    const QByteArray body = FormBody(fields);

    // Not owned by the dialog: the post may outlive it, and the manager goes
    // with its one reply.
    auto* manager = new QNetworkAccessManager();
    // Connected by name, so a receiver of any class works if it declares the slot
    // OnReplyFinished(QNetworkReply*). Qt drops the connection when the receiver is destroyed, and
    // the post carries on.
    if (receiver)
        QObject::connect(manager, SIGNAL(finished(QNetworkReply*)), receiver,
                         SLOT(OnReplyFinished(QNetworkReply*)));
    QObject::connect(manager, &QNetworkAccessManager::finished, manager,
                     [manager](QNetworkReply* reply) {
                         // Deletion waits for the event loop because both objects are still in use
                         // while the signal is delivered. A second deleteLater from
                         // OpenUrlFromReply does no harm.
                         reply->deleteLater();
                         manager->deleteLater();
                     });

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    // A redirect would resend the report to an address nobody checked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // The timeout aborts the transfer, which also emits finished, so the cleanup above runs then
    // too.
    request.setTransferTimeout(kTransferTimeoutMs);
    manager->post(request, body);
    // True means the post was started, not that it arrived.
    return true;
}

void OpenUrlFromReply(QNetworkReply* reply)
{
    if (!reply) return;
    // Deferred, so the reply can still be read below, and it covers the early returns as well.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) return;
    const QUrl answer(QString::fromLatin1(reply->readAll()).trimmed(), QUrl::StrictMode);
    // Redirects are not followed, so this is the address the report was posted to. The answer must
    // name the same host; an empty or malformed body fails the acceptance test and opens nothing.
    const QUrl service = reply->request().url();
    if (!IsAcceptedAddress(answer) || answer.host() != service.host()) return;
    Opener().Open(answer);
}

void SetCrashReportPlainLoopbackAllowed(bool allowed) { plainLoopbackAllowed = allowed; }

} // namespace Sartorine
