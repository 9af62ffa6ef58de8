#include "core/Utility.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>

namespace Sartorine {

QString GetApplicationFolder()
{
    return QCoreApplication::applicationDirPath() + "/";
}

namespace {

bool IsPrivateFolder(const QByteArray& path)
{
    struct stat st;
    if (lstat(path.constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0077) == 0;
}

} // namespace

QString GetPrivateTempFolder()
{
    static QString cached;
    if (!cached.isEmpty() && IsPrivateFolder(QFile::encodeName(cached))) return cached;

    const QString base = QDir::tempPath() + "/vestoria-" + QString::number(getuid());
    const QByteArray encoded = QFile::encodeName(base);
    if (mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) {
        // fall through to the unique folder below
    }
    if (IsPrivateFolder(encoded)) {
        cached = base;
        return cached;
    }
    // Someone else owns the name, or it is a link: take a fresh private folder.
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + "/vestoria-XXXXXX");
    if (mkdtemp(pattern.data())) {
        cached = QFile::decodeName(pattern);
        return cached;
    }
    return QDir::tempPath();
}

bool WriteStringToFile(FILE* f, const QString& s)
{
    const QByteArray bytes = s.toLocal8Bit();
    const int32_t count = static_cast<int32_t>(bytes.size());
    if (std::fwrite(&count, sizeof(count), 1, f) != 1) return false;
    if (count > 0 && std::fwrite(bytes.constData(), 1, static_cast<size_t>(count), f) !=
                         static_cast<size_t>(count))
        return false;
    return true;
}

bool ReadStringFromFile(FILE* f, QString& s)
{
    int32_t count = 0;
    if (std::fread(&count, sizeof(count), 1, f) != 1) return false;
    if (count < 0) return false;
    if (count == 0) {
        s.clear();
        return true;
    }
    // A count larger than what is left is a damaged file, not an allocation.
    const long here = std::ftell(f);
    if (here >= 0 && std::fseek(f, 0, SEEK_END) == 0) {
        const long end = std::ftell(f);
        std::fseek(f, here, SEEK_SET);
        if (end >= 0 && static_cast<long>(count) > end - here) return false;
    }
    QByteArray bytes(count, Qt::Uninitialized);
    if (std::fread(bytes.data(), 1, static_cast<size_t>(count), f) != static_cast<size_t>(count))
        return false;
    s = QString::fromLocal8Bit(bytes);
    return true;
}

} // namespace Sartorine
