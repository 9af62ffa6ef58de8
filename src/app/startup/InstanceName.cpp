#include "app/startup/InstanceName.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <unistd.h>

namespace Sartorine {

namespace {

// "host:display.screen": the screen number goes, and "unix" is the local host.
QString NormalisedX11Display(QString name)
{
    const int colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon < 0) return name;
    const int dot = name.indexOf(QLatin1Char('.'), colon);
    if (dot >= 0) name.truncate(dot);
    if (name.startsWith(QLatin1String("unix:"))) name.remove(0, 4);
    return name;
}

// A folder that may not exist yet names the same place once it does: the
// part that exists is resolved, the rest appended.
QString CanonicalAsFarAsItExists(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0) return QDir::cleanPath(path);
        rest = existing.mid(slash) + rest;
        existing.truncate(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return (canonical.isEmpty() ? existing : canonical) + rest;
}

} // namespace

QString DisplayArgument(int argc, char** argv)
{
    for (int i = 1; argv && i + 1 < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-display" || arg == "--display") return QString::fromLocal8Bit(argv[i + 1]);
    }
    return QString();
}

QString SessionDisplay(const QString& platform, const QString& displayArgument,
                       const QString& x11Display, const QString& waylandDisplay)
{
    if (platform == QLatin1String("xcb"))
        return QStringLiteral("x11:") +
               NormalisedX11Display(displayArgument.isEmpty() ? x11Display : displayArgument);
    if (platform.startsWith(QLatin1String("wayland")))
        return QStringLiteral("wayland:") +
               (waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : waylandDisplay);
    return platform;
}

QString SettingsFolder()
{
    // The store names its file after the organisation below the folder; a
    // probe that is never written tells where that folder is.
    const QSettings probe(QSettings::NativeFormat, QSettings::UserScope,
                          QStringLiteral("instance-probe"));
    return CanonicalAsFarAsItExists(QFileInfo(probe.fileName()).absolutePath());
}

QString InstanceName(const QString& appId, const QString& display, const QString& settingsFolder)
{
    const QString key = QString::number(getuid()) + QLatin1Char('\n') + display +
                        QLatin1Char('\n') + settingsFolder;
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1);
    return appId + QLatin1Char('-') + QString::fromLatin1(hash.toHex().left(16));
}

} // namespace Sartorine
