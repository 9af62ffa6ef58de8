#include "app/startup/SettingsStoreCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace Sartorine {

bool SettingsStoreTooDeep(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    static const QByteArray variant("@Variant(");
    constexpr int longest = 8 * kDeepestStoredVariant;
    // A line at a time, each read at most the longest variant past its key:
    // a longer one is refused without being held whole.
    const qint64 chunk = qint64(longest) + 4096;
    while (!file.atEnd()) {
        QByteArray line = file.readLine(chunk);
        bool whole = line.endsWith('\n') || file.atEnd();
        const int equals = line.indexOf('=');
        int at = equals + 1;
        while (equals >= 0 && at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        if (equals >= 0 && line.mid(at, variant.size()) == variant) {
            int end = line.size();
            while (end > at && (line[end - 1] == '\n' || line[end - 1] == '\r')) --end;
            // The text between "@Variant(" and its ")".
            if (!whole || end - at - variant.size() - 1 > longest) return true;
        }
        // The rest of a long line is no line of its own.
        while (!whole) {
            line = file.readLine(chunk);
            whole = line.endsWith('\n') || file.atEnd();
        }
    }
    return false;
}

QStringList SetAsideTooDeepSettingsStores(const QString& organisation)
{
    // The store's path without reading it: the constructor reads nothing.
    const QString folder =
        QFileInfo(QSettings(organisation, QStringLiteral("preference")).fileName()).absolutePath();
    QStringList setAside;
    const QFileInfoList stores = QDir(folder).entryInfoList({QStringLiteral("*.conf")}, QDir::Files);
    for (const QFileInfo& store : stores) {
        const QString path = store.absoluteFilePath();
        if (!SettingsStoreTooDeep(path)) continue;
        const QString aside = path + QStringLiteral(".refused");
        QFile::remove(aside);
        if (QFile::rename(path, aside) || QFile::remove(path)) setAside << path;
    }
    return setAside;
}

QString SetAsideStoresText(const QStringList& paths)
{
    if (paths.isEmpty()) return QString();
    return QCoreApplication::translate("SettingsStoreCheck",
                                       "These settings held a value nested more than %1 levels deep, "
                                       "which cannot be read; they were set aside (with \".refused\" added "
                                       "to their names) and start afresh:\n%2")
        .arg(kDeepestStoredVariant)
        .arg(paths.join(QLatin1Char('\n')));
}

} // namespace Sartorine
