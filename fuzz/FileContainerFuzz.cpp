// The file container around every file of the program's own kinds: the
// header of any kind with its thumbnail and payload (whole-file mode), and
// the stream mode of one kind (the first byte picks the kind, 22 for the
// whole-file reader), read to the payload's end.
#include "FuzzSupport.h"

#include "core/FileContainer.h"

#include <QPixmap>

using namespace Sartorine;
using namespace VstFuzz;

void VstFuzz::WriteSeeds()
{
    const std::string payload = "payload bytes of the kind";
    for (int kind = 0; kind < FileKindCount; ++kind) {
        const QString path = Folder() + "/seed" + QString::number(kind);
        {
            QFile source(path + ".payload");
            source.open(QIODevice::WriteOnly);
            source.write(payload.data(), qint64(payload.size()));
        }
        FileContainer out(path, StorageWholeFile, kind, QStringLiteral("w"));
        out.thumbnail = std::make_unique<QPixmap>(4, 3);
        out.thumbnail->fill(Qt::gray);
        if (out.TakePayloadFromFile(path + ".payload") && out.Save())
            Seed("whole-kind" + std::to_string(kind), std::string(1, char(FileKindCount)) + FileBytes(path));
    }
    const QString stream = Folder() + "/stream.pan";
    {
        FileContainer out(stream, StorageStream, FileKindPan, QStringLiteral("w"));
        FILE* f = nullptr;
        if (out.GetPayloadFile(&f)) {
            std::fwrite(payload.data(), 1, payload.size(), f);
            out.FinishPayload(f);
        }
    }
    Seed("stream-pan", std::string(1, char(FileKindPan)) + FileBytes(stream));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const int kind = data[0] % (FileKindCount + 1);
    const QString path = WriteInput("input.bin", data + 1, size - 1);
    if (kind == FileKindCount) {
        FileContainer container(path);
        QPixmap thumbnail;
        container.ReadThumbnail(thumbnail);
        QByteArray payload;
        if (container.ReadPayload(payload))
            Require(size_t(payload.size()) <= size - 1, "a payload larger than the file");
    } else {
        FileContainer container(path, StorageStream, kind, QStringLiteral("r"));
        FILE* f = nullptr;
        if (container.GetPayloadFile(&f) && f) {
            Require(std::ftell(f) >= 0 && size_t(std::ftell(f)) <= size - 1, "a payload past the file's end");
            char block[4096];
            while (std::fread(block, 1, sizeof block, f) == sizeof block) {
            }
        }
    }
    EndInput();
    return 0;
}
