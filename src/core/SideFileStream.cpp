#include "core/SideFileStream.h"

#include "core/Utility.h"

#include <QDir>
#include <QFileInfo>

namespace Sartorine {

SideFileStream::SideFileStream(const QString& path, int32_t kind)
{
    container = std::make_unique<FileContainer>(path, StorageStream, kind, QStringLiteral("r"));
    if (container->HasKindId()) {
        inContainer = true;
        // A container of another kind is no older file of this one.
        FILE* payload = nullptr;
        if (container->GetKind() != kind || !container->headerValid ||
            !container->GetPayloadFile(&payload)) {
            status = Damaged;
            return;
        }
        stream = payload;
        status = Opened;
        return;
    }
    container.reset();
    tempPath = MakeUniqueTempFilePath(path);
    bool wasGzip = false;
    plainFile = OpenFileMaybeGzipped(path, tempPath, wasGzip);
    stream = plainFile;
    status = plainFile ? Opened : (wasGzip ? Damaged : Unopenable);
}

SideFileStream::~SideFileStream()
{
    if (plainFile) std::fclose(plainFile);
    container.reset();
    if (tempPath.isEmpty()) return;
    // The inflated copy and the folder made for it, whatever the outcome.
    RemoveFile(tempPath);
    QDir().rmdir(QFileInfo(tempPath).absolutePath());
}

} // namespace Sartorine
