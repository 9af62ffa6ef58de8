// FileContainer: the wrapper around every binary file of the program's own
// kinds: a 16-character kind id, a header of offsets, sizes, time stamps,
// texts and the writer's version, an optional PNG thumbnail and the kind's
// payload, which the container never interprets. Made by one reader or writer
// for one file and destroyed right after; owns its thumbnail picture, its
// payload buffer and, in stream mode, the open stream. GUI thread only.
#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace Sartorine {

// Kind numbers of the container; each equals its row in the kind table.
enum FileKind : int32_t {
    FileKindZpac = 0,
    FileKindZprj = 1,
    FileKindAvt = 2,
    FileKindPos = 3,
    FileKindAvs = 4,
    FileKindMea = 5,
    FileKindAnm = 6,
    FileKindMtn = 7,
    FileKindFab = 8,
    FileKindZfab = 9,
    FileKindArr = 10,
    FileKindPan = 11,
    FileKindTco = 12,
    FileKindCmp = 13,
    FileKindCmt = 14,
    FileKindStp = 15,
    FileKindPsp = 16,
    FileKindSew = 17,
    FileKindSap = 18,
    FileKindMstp = 19,
    FileKindBtn = 20,
    FileKindBth = 21,
    FileKindCount = 22,
    FileKindUnknown = 999, // not known yet: the thumbnail viewer's container
};

// One row of the fixed kind table.
struct FileKindEntry {
    uint32_t kind;
    char id[17]; // 16 characters and a terminating zero
    bool hasThumbnail;
};

// The 22 rows, in kind order.
const FileKindEntry* FileKindTable();

// Storage modes of a container.
enum FileStorageMode : int32_t {
    StorageWholeFile = 0, // payload in memory, file written and read through QFile
    StorageStream = 1,    // header through a FILE stream left open at the payload
};

class FileContainer {
public:
    // openMode "r" reads the header, "w" looks at an existing file and takes
    // the thumbnail of the 3D view for kinds that carry one; any other mode
    // does neither.
    FileContainer(const QString& path, int32_t storageMode, int32_t kind, const QString& openMode);
    // Reads the header of a container of any kind (whole-file mode).
    explicit FileContainer(const QString& path);
    ~FileContainer();
    FileContainer(const FileContainer&) = delete;
    FileContainer& operator=(const FileContainer&) = delete;

    // Whole-file writer: takes the source file's bytes as the payload and
    // deletes the source file.
    bool TakePayloadFromFile(const QString& sourcePath);
    // Whole-file writer: writes the complete container at the path.
    bool Save();
    // Reader: the payload bytes (read from the file once, then held).
    bool ReadPayload(QByteArray& out);
    // Writer: writes the header and gives the stream at the payload. Stream
    // reader: positions the open stream at the payload and gives it.
    bool GetPayloadFile(FILE** out);
    // Stream writer: writes everything before the payload into a new file
    // beside the target; the stream stays open in `file`. The target is not
    // touched until FinishPayload.
    bool WriteHeaderToFile();
    // Stream writer, after the payload: stores the payload size in the header,
    // closes the stream (in every case) and, when everything was written,
    // puts the new file in the target's place; otherwise the new file is
    // removed and the target kept.
    bool FinishPayload(FILE* stream);
    bool HasThumbnail() const;
    // Reader: the stored picture (read from the file once, then held); false
    // when it lies beyond the file or does not decode as a PNG.
    bool ReadThumbnail(QPixmap& out);

    int32_t GetKind() const { return kind; }
    // True once the file's first 16 bytes matched a kind id, even when the
    // rest of the header turned out damaged.
    bool HasKindId() const { return kindIdMatched; }
    // True once the whole header was read.
    bool IsHeaderRead() const { return headerValid; }
    int64_t GetCreatedTime() const { return createdTime; }
    int64_t GetModifiedTime() const { return modifiedTime; }
    uint32_t GetPayloadSize() const { return payloadSize; }
    int32_t GetHeaderSize() const { return headerSize; }
    // Strings 1 to 5 of the header by index 0..4; empty outside.
    QString GetHeaderString(int index) const;

    int32_t storageMode = StorageWholeFile;
    QString openMode;
    bool headerValid = false;
    uint32_t payloadOffset = 0;
    int32_t programVersion[4] = {0, 0, 0, 0};
    // A writer may replace the picture; the container owns whatever it holds.
    std::unique_ptr<QPixmap> thumbnail;
    FILE* file = nullptr;

private:
    bool ReadHeader();
    bool ReadHeaderFromFile();
    bool FindKindById();
    void FillHeader();
    bool ComputeLayout();
    // Everything from the kind id to the program version, as written.
    QByteArray BuildHeaderBytes() const;
    // Closes the stream; an unfinished stream write is removed.
    void CloseStream();
    // The stream of a stream write: a new file beside the target.
    FILE* OpenPendingStream();
    // Size of the file at the path; -1 when it cannot be told.
    int64_t FileSize() const;

    QString path;
    // The file a stream write goes to until FinishPayload renames it.
    QString pendingPath;
    int32_t kind = 0;
    bool keepsExistingHeader = false;
    bool kindIdMatched = false;
    char kindId[17] = {};
    int32_t headerVersion = 0;
    int32_t headerSize = 0;
    uint32_t thumbnailOffset = 0;
    uint32_t thumbnailSize = 0;
    uint32_t payloadSize = 0;
    int64_t createdTime = 0;
    int32_t reservedWordA = 0;
    int64_t modifiedTime = 0;
    int32_t reservedWordB = 0;
    QString headerStrings[5];
    std::unique_ptr<QByteArray> payload;
    // The PNG bytes measured by ComputeLayout, written as they are.
    QByteArray thumbnailPng;
};

// Opens a stdio stream only for the modes "w", "wb", "r" and "rb"; null for
// any other mode, without opening anything.
FILE* OpenFileWithMode(const QByteArray& path, const char* mode);

} // namespace Sartorine
