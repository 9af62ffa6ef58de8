/*
 * Guards the automation commands: a compile-time switch and a secret decide whether they run at
 * all, and path checks decide which programs they may start and where they may write.
 * ReadAutomationSecret produces the value that UnlocksAutomation is later given to compare with.
 * Program names and output paths are judged on their canonical form, against settings read afresh
 * from one store. The functions that hand back a checked value signal refusal with an empty
 * string, so their callers must test the result.
 */
#include "app/startup/AutomationAccess.h"

#include "core/VersionInfo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace Sartorine {

namespace {

QSettings Preferences()
{
    return QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"));
}

// Both arguments must already be canonical. The added slash keeps siblings out: with folder
// /d/out, /d/out/a passes, while /d/out2 shares the prefix but fails.
bool Inside(const QString& canonical, const QString& folder)
{
    return canonical == folder || canonical.startsWith(folder + QLatin1Char('/'));
}

} // namespace

bool AutomationBuilt()
{
#if defined(VST_AUTOMATION) && VST_AUTOMATION
    return true;
#else
    return false;
#endif
}

QString AutomationSecretFilePath()
{
    // Beside the program's own settings, which only the user can write.
    return QFileInfo(Preferences().fileName()).absolutePath() +
           QStringLiteral("/automation-secret");
}

// A non-empty environment value wins outright: if it is too short the call refuses and does not
// fall back to the file. The environment's text is taken as it is, the file's line is trimmed.
QString ReadAutomationSecret(QString* why)
{
    auto refuse = [why](const QString& reason) {
        if (why) *why = reason;
        return QString();
    };
    QString secret;
    const QByteArray fromEnvironment = qgetenv(AutomationSecretVariable);
    if (!fromEnvironment.isEmpty()) {
        secret = QString::fromUtf8(fromEnvironment);
    } else {
        const QByteArray path = QFile::encodeName(AutomationSecretFilePath());
        struct stat info {};
        // lstat describes a link itself and not its target, so a symbolic link at this path fails
        // the regular-file test below.
        if (lstat(path.constData(), &info) != 0) return refuse(QStringLiteral("no secret"));
        // The mask 077 covers the group and other bits: mode 0640 leaves 040 and is refused, mode
        // 0600 leaves 0 and passes.
        if (!S_ISREG(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 077) != 0)
            return refuse(QStringLiteral("the secret file is not this user's alone (mode 0600)"));
        QFile file(QFile::decodeName(path));
        if (!file.open(QIODevice::ReadOnly)) return refuse(QStringLiteral("unreadable secret"));
        secret = QString::fromUtf8(file.readLine(1024)).trimmed();
    }
    if (secret.size() < MinimumSecretLength)
        return refuse(QStringLiteral("the secret is too short"));
    if (why) why->clear();
    return secret;
}

bool UnlocksAutomation(const QString& element, const QString& secret)
{
    if (!AutomationBuilt() || secret.isEmpty()) return false;
    // Equal-length digests, every byte visited: the time says nothing about
    // how much of a guess was right.
    const QByteArray a = QCryptographicHash::hash(element.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray b = QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256);
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

QString AllowedProgram(const QString& named)
{
    // The canonical form is empty for a file that does not exist, so a missing program is turned
    // away before the list is read.
    const QString wanted = QFileInfo(named).canonicalFilePath();
    if (wanted.isEmpty()) return QString();
    const QStringList allowed =
        Preferences().value(QStringLiteral("Automation/AllowedPrograms")).toStringList();
    for (const QString& entry : allowed) {
        const QFileInfo info(entry);
        if (info.isAbsolute() && info.isExecutable() && info.canonicalFilePath() == wanted)
            return info.canonicalFilePath();
    }
    return QString();
}

QString AutomationOutputFolder()
{
    const QString fallback = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             QStringLiteral("/vestoria/automation");
    return QDir::cleanPath(
        Preferences().value(QStringLiteral("Automation/OutputFolder"), fallback).toString());
}

QString ConfineOutputPath(const QString& path, QString* why)
{
    auto refuse = [why, &path](const char* reason) {
        if (why) *why = QStringLiteral("%1: %2").arg(path, QLatin1String(reason));
        return QString();
    };
    if (path.isEmpty()) return refuse("empty path");
    // No file name holds one, and the file functions stop at it while Qt's
    // canonical form then gives the path back unresolved.
    if (path.contains(QChar(0))) return refuse("a NUL character");
    // The folder itself is the user's setting; only what lies below it is
    // the message's.
    QDir().mkpath(AutomationOutputFolder());
    // This must follow mkpath, because a folder that does not exist has no canonical path.
    const QString folder = QFileInfo(AutomationOutputFolder()).canonicalFilePath();
    if (folder.isEmpty()) return refuse("the automation output folder does not exist");
    const QFileInfo target(QDir(folder).absoluteFilePath(path));
    if (target.fileName().isEmpty() || target.fileName() == QLatin1String("..") ||
        target.fileName() == QLatin1String("."))
        return refuse("no file name");
    // The parent is resolved and not the target, which may not exist yet. With folder /d/out,
    // "sub/a.png" has parent /d/out/sub and passes, while "../a.png" has parent /d and is refused.
    // An absolute path skips the join above but meets the same test.
    const QString parent = QDir::cleanPath(QFileInfo(target.absolutePath()).canonicalFilePath());
    if (parent.isEmpty()) return refuse("its folder does not exist");
    if (!Inside(parent, folder)) return refuse("outside the automation output folder");
    const QString result = parent + QLatin1Char('/') + target.fileName();
    // A link already there would carry the write elsewhere.
    if (QFileInfo(result).isSymLink()) return refuse("a symbolic link");
    if (why) why->clear();
    return result;
}

bool IsExistingRegularFile(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && info.isFile();
}

} // namespace Sartorine
