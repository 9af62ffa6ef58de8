#include "core/ContainerPayload.h"

#include "core/FileContainer.h"
#include "core/Utility.h"

#include <QFile>
#include <QFileInfo>

namespace Sartorine {

namespace {

// The folder MakeAccessibleCopy or MakeUniqueTempFilePath made for a file.
void DeleteFolderOf(const QString& file) { DeleteFolderRecursively(QFileInfo(file).absolutePath()); }

} // namespace

ContainerPayload::ContainerPayload(const QString& path, int32_t containerKind)
{
    // A file that is not there is handed on by its own path, so the reader's
    // message names it.
    QString readable = path;
    if (MakeAccessibleCopy(path, readable)) copyPath = readable;
    textPath = readable;
    FileContainer container(readable, StorageWholeFile, containerKind, QStringLiteral("r"));
    if (!container.headerValid) {
        ready = true;
        return;
    }
    // A payload that cannot be read or written out is not handed on half
    // written.
    QByteArray payload;
    const QString target = MakeUniqueTempFilePath(readable);
    QFile out(target);
    ready = container.ReadPayload(payload) && out.open(QIODevice::ReadWrite | QIODevice::Truncate) &&
            out.write(payload) == payload.size();
    out.close();
    textPath = target;
    unpacked = true;
}

ContainerPayload::~ContainerPayload()
{
    if (unpacked) DeleteFolderOf(textPath);
    if (!copyPath.isEmpty()) DeleteFolderOf(copyPath);
}

} // namespace Sartorine
