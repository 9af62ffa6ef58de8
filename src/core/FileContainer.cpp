/*
 * Reads and writes container files laid out as a 16-byte kind id, a version word, a size word, the
 * header block, an optional PNG and the payload. A reader's header is parsed in the constructor; a
 * writer runs FillHeader, ComputeLayout and BuildHeaderBytes in that order, since each uses what
 * the one before it set. Save writes a whole file from memory, while GetPayloadFile hands a writer
 * a stream that FinishPayload later closes and renames into place. The reading and writing halves
 * must agree on field order and on little-endian words.
 */
#include "core/FileContainer.h"

#include "core/Utility.h"
#include "core/WriteTime.h"
#include "core/frame/MainFrameBase.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSize>

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Sartorine {

namespace {

// Bytes of the header block besides the five strings' own bytes: four
// offset and size words, two time stamps with their reserved words, five
// string counts and the four version numbers.
constexpr int32_t kHeaderBlockFixedBytes = 16 + 24 + 20 + 16;
// Everything before the header block: kind id, header version, header size.
constexpr uint32_t kHeaderBlockStart = 24;
// Position of the header block's fourth word: 24 bytes before the block plus three words of 4
// bytes give 36. FinishPayload patches the payload size here, so a field inserted ahead of it in
// BuildHeaderBytes moves this number too.
constexpr long kPayloadSizeOffset = 36;
// Offsets and sizes are 32-bit, yet a container stays below 2 GiB.
constexpr uint32_t kMaxBlockSize = 0x7fffffffu;
const char* const kProductName = "Vestoria 4 Dorozuro";
constexpr int32_t kWriterVersion[4] = {1, 4, 42, 8440};

// Builds the id in a field of 16 spaces: letters from position 1, "TAV" at 12 to 14, a space at
// 15. "ZPRJ" fills positions 1 to 4. More than 11 letters would run into the "TAV" part.
FileKindEntry MakeEntry(uint32_t kind, const char* letters, bool hasThumbnail)
{
    FileKindEntry e{kind, {}, hasThumbnail};
    std::memset(e.id, ' ', 16);
    std::memcpy(e.id + 1, letters, std::strlen(letters));
    std::memcpy(e.id + 12, "TAV", 3);
    e.id[16] = '\0';
    return e;
}

// The position in the list below becomes the kind number, so the order must follow the FileKind
// enum; swapping two rows would change the ids and thumbnail flags of both kinds.
struct KindTable {
    FileKindEntry rows[FileKindCount];
    KindTable()
    {
        static const struct {
            const char* letters;
            bool thumbnail;
        } kinds[FileKindCount] = {
            {"ZPAC", true}, {"ZPRJ", true}, {"AVT", true},  {"POS", true},  {"AVS", false},
            {"MEA", false}, {"ANM", true},  {"MTN", false}, {"FAB", true},  {"ZFAB", false},
            {"ARR", false}, {"PAN", false}, {"TCO", false}, {"CMP", false}, {"CMT", false},
            {"STP", true},  {"PSP", false}, {"SEW", true},  {"SAP", true},  {"MSTP", true},
            {"BTN", false}, {"BTH", false},
        };
        for (uint32_t i = 0; i < FileKindCount; ++i)
            rows[i] = MakeEntry(i, kinds[i].letters, kinds[i].thumbnail);
    }
};

// Guards each direct index into the table by kind: 0 to 21 pass, FileKindUnknown (999) does not.
bool IsKnownKind(int32_t kind) { return kind >= 0 && kind < FileKindCount; }

// Writes the low byte first whatever the machine's own byte order: 300 becomes 2c 01 00 00 in hex.
void AppendU32(QByteArray& out, uint32_t v)
{
    const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff),
                       char((v >> 24) & 0xff)};
    out.append(b, 4);
}

void AppendI64(QByteArray& out, int64_t v)
{
    const uint64_t u = static_cast<uint64_t>(v);
    AppendU32(out, static_cast<uint32_t>(u & 0xffffffffu));
    AppendU32(out, static_cast<uint32_t>(u >> 32));
}

// A byte count, then the bytes without a terminating zero. ComputeLayout measures the strings with
// the same toLocal8Bit conversion; if the two differed, the stored offsets would no longer match
// the bytes written.
void AppendString(QByteArray& out, const QString& s)
{
    const QByteArray bytes = s.toLocal8Bit();
    AppendU32(out, static_cast<uint32_t>(bytes.size()));
    out.append(bytes);
}

// Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
// would be shifted into the sign bit.
uint32_t DecodeU32(const unsigned char* b)
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Reads the header block of the whole-file reader: fields past its end read
// as zero, strings as empty.
class BlockCursor {
public:
    // Only a reference is kept, so the byte array must outlive the cursor.
    explicit BlockCursor(const QByteArray& bytes) : data_(bytes) {}

    uint32_t U32()
    {
        // A partial word moves the cursor to the end, so the leftover bytes cannot be taken for
        // part of a later field.
        if (Left() < 4) {
            pos_ = data_.size();
            return 0;
        }
        const uint32_t v = DecodeU32(reinterpret_cast<const unsigned char*>(data_.constData()) + pos_);
        pos_ += 4;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    int64_t I64()
    {
        // Checked for all 8 bytes at once: with 4 to 7 left, reading word by word would return a
        // low half with a zero high half instead of 0.
        if (Left() < 8) {
            pos_ = data_.size();
            return 0;
        }
        const uint64_t lo = U32();
        const uint64_t hi = U32();
        return static_cast<int64_t>(lo | hi << 32);
    }
    // The count's bytes are consumed (as far as the block goes); at most 127
    // of them are kept, up to the first zero byte.
    QString String()
    {
        const uint32_t count = U32();
        // Compared in 64 bits, so a count above the int range is cut to what is left rather than
        // turning negative. With a count of 200 and 150 bytes left, 150 are consumed and 127
        // copied; the last byte of the buffer stays zero and ends the text.
        const int take = static_cast<int>(std::min<int64_t>(count, Left()));
        char buffer[128] = {};
        std::memcpy(buffer, data_.constData() + pos_, static_cast<size_t>(std::min(take, 127)));
        pos_ += take;
        return QString::fromLatin1(buffer);
    }

private:
    int64_t Left() const { return data_.size() - pos_; }

    const QByteArray& data_;
    int pos_ = 0;
};

// On a short read the target keeps its old value; the same holds for the two readers below.
bool ReadI32FromStream(FILE* f, int32_t& v)
{
    unsigned char b[4];
    if (std::fread(b, 1, 4, f) != 4) return false;
    v = static_cast<int32_t>(DecodeU32(b));
    return true;
}

bool ReadU32FromStream(FILE* f, uint32_t& v)
{
    unsigned char b[4];
    if (std::fread(b, 1, 4, f) != 4) return false;
    v = DecodeU32(b);
    return true;
}

bool ReadI64FromStream(FILE* f, int64_t& v)
{
    uint32_t lo = 0, hi = 0;
    if (!ReadU32FromStream(f, lo) || !ReadU32FromStream(f, hi)) return false;
    v = static_cast<int64_t>(uint64_t(lo) | uint64_t(hi) << 32);
    return true;
}

} // namespace

// Built on the first call and kept until the program ends, so callers may hold on to the pointer.
const FileKindEntry* FileKindTable()
{
    static const KindTable table;
    return table.rows;
}

FILE* OpenFileWithMode(const QByteArray& path, const char* mode)
{
    if (!mode) return nullptr;
    for (const char* allowed : {"w", "wb", "r", "rb"})
        if (std::strcmp(mode, allowed) == 0) return std::fopen(path.constData(), allowed);
    return nullptr;
}

FileContainer::FileContainer(const QString& path_, int32_t storageMode_, int32_t kind_,
                             const QString& openMode_)
    : storageMode(storageMode_), openMode(openMode_), path(path_), kind(kind_)
{
    if (openMode == QLatin1String("r")) {
        if (storageMode == StorageWholeFile)
            ReadHeader();
        else if (storageMode == StorageStream)
            ReadHeaderFromFile();
    } else if (openMode == QLatin1String("w")) {
        // Writing over a container keeps its creation time and first texts.
        if (QFile::exists(path) && ReadHeader()) keepsExistingHeader = true;
        // ReadHeader may have set this for the old file; it becomes true again only when this
        // container has written its own header.
        headerValid = false;
        kind = kind_;
        // HasThumbnail looks at the kind, so the kind has to be settled first. Without a main
        // frame the picture stays null, and ComputeLayout then refuses a kind that carries a
        // thumbnail until the writer supplies one.
        if (HasThumbnail() && MainFrame())
            thumbnail.reset(MainFrame()->RenderThumbnail(QSize(300, 400)));
    }
}

// The unknown kind is replaced by the matching row's kind while the header is read; when no id
// matches it stays 999 and HasThumbnail answers false.
FileContainer::FileContainer(const QString& path_)
    : FileContainer(path_, StorageWholeFile, FileKindUnknown, QStringLiteral("r"))
{
}

FileContainer::~FileContainer() { CloseStream(); }

// Resets both members, so a second call does nothing. FinishPayload clears them itself, which
// keeps the destructor away from a file already renamed into place.
void FileContainer::CloseStream()
{
    if (file) std::fclose(file);
    file = nullptr;
    // A stream write that never finished leaves the target as it was.
    if (!pendingPath.isEmpty()) QFile::remove(pendingPath);
    pendingPath.clear();
}

FILE* FileContainer::OpenPendingStream()
{
    // Beside the target, so the final rename stays on one file system.
    QByteArray name = QFile::encodeName(path) + ".XXXXXX";
    // mkstemp replaces the X's inside the array itself, so afterwards the array holds the real
    // file name.
    const int fd = mkstemp(name.data());
    if (fd < 0) return nullptr;
    // mkstemp creates the file for its owner alone, and the rename would carry that mode over to
    // the target.
    fchmod(fd, static_cast<mode_t>(ModeForReplacing(path)));
    FILE* stream = fdopen(fd, "wb");
    // Without a stream nothing owns the descriptor, so it is closed here directly.
    if (!stream) {
        ::close(fd);
        QFile::remove(QFile::decodeName(name));
        return nullptr;
    }
    pendingPath = QFile::decodeName(name);
    return stream;
}

int64_t FileContainer::FileSize() const
{
    struct stat st;
    if (file && fstat(fileno(file), &st) == 0) return static_cast<int64_t>(st.st_size);
    const QFileInfo info(path);
    return info.exists() ? static_cast<int64_t>(info.size()) : -1;
}

QString FileContainer::GetHeaderString(int index) const
{
    return index >= 0 && index < 5 ? headerStrings[index] : QString();
}

// Compares all 16 bytes, spaces included. A writer looking at an existing file keeps the kind it
// was made with; only a reader takes the kind from the file.
bool FileContainer::FindKindById()
{
    const FileKindEntry* rows = FileKindTable();
    for (int i = 0; i < FileKindCount; ++i) {
        if (std::memcmp(kindId, rows[i].id, 16) != 0) continue;
        if (openMode == QLatin1String("r")) kind = static_cast<int32_t>(rows[i].kind);
        kindIdMatched = true;
        return true;
    }
    return false;
}

// More lenient than ReadHeaderFromFile: a header cut short still succeeds, with its missing fields
// zero. A file holding nothing but a kind id yields payload offset and size 0, which ReadPayload
// then refuses.
bool FileContainer::ReadHeader()
{
    if (path.isEmpty() || !QFile::exists(path)) return false;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        headerValid = false;
        return false;
    }
    if (in.read(kindId, 16) != 16 || !FindKindById()) {
        headerValid = false;
        return false;
    }
    unsigned char word[4];
    headerVersion = in.read(reinterpret_cast<char*>(word), 4) == 4 ? int32_t(DecodeU32(word)) : 0;
    headerSize = in.read(reinterpret_cast<char*>(word), 4) == 4 ? int32_t(DecodeU32(word)) : 0;
    if (headerSize < 0) {
        headerValid = false;
        return false;
    }
    // Never ask for more than the file still holds: a damaged size must not
    // allocate.
    const qint64 left = std::max<qint64>(0, in.size() - in.pos());
    const QByteArray block = in.read(std::min<qint64>(headerSize, left));
    BlockCursor c(block);
    thumbnailOffset = c.U32();
    thumbnailSize = c.U32();
    payloadOffset = c.U32();
    payloadSize = c.U32();
    createdTime = c.I64();
    reservedWordA = c.I32();
    modifiedTime = c.I64();
    reservedWordB = c.I32();
    for (QString& s : headerStrings) s = c.String();
    for (int32_t& v : programVersion) v = c.I32();
    headerValid = true;
    return true;
}

// Stops at the first field that cannot be read. The stream stays open even then, until the
// destructor closes it; headerValid is what keeps GetPayloadFile from handing it out.
bool FileContainer::ReadHeaderFromFile()
{
    file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file) return false;
    headerValid = false;
    if (std::fread(kindId, 1, 16, file) != 16 || !FindKindById()) return false;
    uint32_t words[4] = {};
    if (!ReadI32FromStream(file, headerVersion) || !ReadI32FromStream(file, headerSize) ||
        headerSize < 0)
        return false;
    for (uint32_t& w : words)
        if (!ReadU32FromStream(file, w)) return false;
    thumbnailOffset = words[0];
    thumbnailSize = words[1];
    payloadOffset = words[2];
    payloadSize = words[3];
    if (!ReadI64FromStream(file, createdTime) || !ReadI32FromStream(file, reservedWordA) ||
        !ReadI64FromStream(file, modifiedTime) || !ReadI32FromStream(file, reservedWordB))
        return false;
    for (QString& s : headerStrings)
        if (!ReadStringFromFile(file, s)) return false;
    for (int32_t& v : programVersion)
        if (!ReadI32FromStream(file, v)) return false;
    headerValid = true;
    return true;
}

void FileContainer::FillHeader()
{
    if (IsKnownKind(kind)) std::memcpy(kindId, FileKindTable()[kind].id, 17);
    headerVersion = 1;
    // One time for both stamps, so a new container has equal creation and modification times.
    const int64_t now = WriteTimeFor(QDateTime::currentDateTimeUtc()).toMSecsSinceEpoch();
    if (!keepsExistingHeader) {
        createdTime = now;
        reservedWordA = 0;
        for (int i = 0; i < 4; ++i) headerStrings[i].clear();
    }
    modifiedTime = now;
    reservedWordB = 0;
    headerStrings[4] = QString::fromLatin1(kProductName);
    for (int i = 0; i < 4; ++i) programVersion[i] = kWriterVersion[i];
}

// Needs the strings set by FillHeader. With a 19-byte fifth string and four empty ones the header
// size is 76 + 19 = 95, so the next block starts at 24 + 95 = 119; a PNG of 1000 bytes there puts
// the payload at 1119.
bool FileContainer::ComputeLayout()
{
    if (!IsKnownKind(kind)) return false;
    // A stream write holds no payload in memory and so stores 0 here, until FinishPayload knows
    // the real size.
    payloadSize = payload ? static_cast<uint32_t>(payload->size()) : 0;
    int64_t h = kHeaderBlockFixedBytes;
    for (const QString& s : headerStrings) h += s.toLocal8Bit().size();
    headerSize = static_cast<int32_t>(h);
    thumbnailPng.clear();
    if (HasThumbnail()) {
        thumbnailSize = 0;
        if (!thumbnail) return false;
        // Encoded now because the payload offset depends on the PNG's length; the writers append
        // these same bytes instead of encoding again.
        QBuffer buffer(&thumbnailPng);
        buffer.open(QIODevice::WriteOnly);
        if (!thumbnail->save(&buffer, "PNG")) {
            thumbnailPng.clear();
            return false;
        }
        thumbnailSize = static_cast<uint32_t>(thumbnailPng.size());
        thumbnailOffset = kHeaderBlockStart + static_cast<uint32_t>(headerSize);
        payloadOffset = thumbnailOffset + thumbnailSize;
    } else {
        thumbnailOffset = 0;
        thumbnailSize = 0;
        payloadOffset = kHeaderBlockStart + static_cast<uint32_t>(headerSize);
    }
    return true;
}

// The field order is the file format: ReadHeader and ReadHeaderFromFile read it back in the same
// sequence.
QByteArray FileContainer::BuildHeaderBytes() const
{
    QByteArray out;
    out.reserve(static_cast<int>(kHeaderBlockStart) + headerSize);
    out.append(kindId, 16);
    AppendU32(out, static_cast<uint32_t>(headerVersion));
    AppendU32(out, static_cast<uint32_t>(headerSize));
    AppendU32(out, thumbnailOffset);
    AppendU32(out, thumbnailSize);
    AppendU32(out, payloadOffset);
    AppendU32(out, payloadSize);
    AppendI64(out, createdTime);
    AppendU32(out, static_cast<uint32_t>(reservedWordA));
    AppendI64(out, modifiedTime);
    AppendU32(out, static_cast<uint32_t>(reservedWordB));
    for (const QString& s : headerStrings) AppendString(out, s);
    for (int32_t v : programVersion) AppendU32(out, static_cast<uint32_t>(v));
    return out;
}

// A source that is empty or cannot be opened gives false and is not deleted.
bool FileContainer::TakePayloadFromFile(const QString& sourcePath)
{
    QFile source(sourcePath);
    if (!source.exists() || source.size() == 0 || !source.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = source.readAll();
    if (storageMode == StorageWholeFile && openMode == QLatin1String("w"))
        payload = std::make_unique<QByteArray>(std::move(bytes));
    source.close();
    source.remove();
    return true;
}

bool FileContainer::Save()
{
    if (storageMode != StorageWholeFile || openMode != QLatin1String("w") || path.isEmpty())
        return false;
    FillHeader();
    if (!ComputeLayout()) return false;
    // Written beside the target and renamed over it only when complete: a
    // failed save keeps the previous file.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    QByteArray bytes = BuildHeaderBytes();
    bytes.append(thumbnailPng);
    if (payload) bytes.append(*payload);
    if (out.write(bytes) != bytes.size() || !CommitWhole(out)) return false;
    headerValid = true;
    return true;
}

// Refuses while a stream is open, so a second GetPayloadFile call before FinishPayload fails.
// Header and PNG together are payloadOffset bytes long, which leaves the stream exactly where the
// payload begins.
bool FileContainer::WriteHeaderToFile()
{
    if (storageMode == StorageWholeFile || file || openMode != QLatin1String("w")) return false;
    FillHeader();
    if (!ComputeLayout()) return false;
    file = OpenPendingStream();
    if (!file) return false;
    QByteArray bytes = BuildHeaderBytes();
    bytes.append(thumbnailPng);
    if (std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file) !=
        static_cast<size_t>(bytes.size())) {
        CloseStream();
        return false;
    }
    headerValid = true;
    return true;
}

// Accepts only the container's own stream; any other is left open and gives false.
bool FileContainer::FinishPayload(FILE* stream)
{
    if (!file || stream != file) return false;
    // The size is taken from the end of the file, wherever the caller left the position. With the
    // payload at 119 and the end at 619, 500 is stored at byte 36. The data is synced before the
    // rename, so the target's name does not come to stand for unwritten bytes.
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long end = ok ? std::ftell(file) : -1;
    ok = ok && end >= static_cast<long>(payloadOffset);
    if (ok) {
        payloadSize = static_cast<uint32_t>(end - static_cast<long>(payloadOffset));
        QByteArray word;
        AppendU32(word, payloadSize);
        ok = std::fseek(file, kPayloadSizeOffset, SEEK_SET) == 0 &&
             std::fwrite(word.constData(), 1, 4, file) == 4;
    }
    // A write that failed on the way (a full disk) leaves its error on the
    // stream even when the flush has nothing left to write.
    ok = ok && std::fflush(file) == 0 && !std::ferror(file) && fsync(fileno(file)) == 0;
    // Closed outside the ok chain, so an earlier failure cannot skip it; the close itself can also
    // report a failed write.
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    const QByteArray pending = QFile::encodeName(pendingPath);
    pendingPath.clear();
    if (ok && closed && std::rename(pending.constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    QFile::remove(QFile::decodeName(pending));
    return false;
}

bool FileContainer::GetPayloadFile(FILE** out)
{
    if (!out) return false;
    if (openMode == QLatin1String("w")) {
        if (!WriteHeaderToFile()) return false;
        *out = file;
        return true;
    }
    if (openMode == QLatin1String("r")) {
        if (storageMode != StorageStream || !file || !headerValid) return false;
        const int64_t size = FileSize();
        // An offset equal to the file size passes: the payload is empty and the stream stands at
        // its end.
        if (size < 0 || static_cast<int64_t>(payloadOffset) > size) return false;
        if (std::fseek(file, static_cast<long>(payloadOffset), SEEK_SET) != 0) return false;
        *out = file;
        return true;
    }
    return false;
}

// Offset and size are added in 64 bits, so large 32-bit values cannot wrap round to a sum that
// seems to fit the file. A size of 0 at a nonzero offset succeeds with empty bytes.
bool FileContainer::ReadPayload(QByteArray& out)
{
    if (openMode != QLatin1String("r") || !headerValid || (payloadOffset == 0 && payloadSize == 0))
        return false;
    if (payload) {
        out = *payload;
        return true;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return false;
    // A size beyond the file is refused before anything is allocated.
    if (payloadSize > kMaxBlockSize ||
        static_cast<qint64>(payloadOffset) + static_cast<qint64>(payloadSize) > in.size() ||
        !in.seek(payloadOffset))
        return false;
    QByteArray bytes = in.read(payloadSize);
    if (bytes.size() != static_cast<int>(payloadSize)) return false;
    payload = std::make_unique<QByteArray>(std::move(bytes));
    out = *payload;
    return true;
}

bool FileContainer::HasThumbnail() const
{
    return IsKnownKind(kind) && FileKindTable()[kind].hasThumbnail;
}

bool FileContainer::ReadThumbnail(QPixmap& out)
{
    if (openMode != QLatin1String("r") || path.isEmpty() || !headerValid || !HasThumbnail() ||
        (thumbnailOffset == 0 && thumbnailSize == 0))
        return false;
    if (thumbnail) {
        out = *thumbnail;
        return true;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return false;
    if (thumbnailSize > kMaxBlockSize ||
        static_cast<qint64>(thumbnailOffset) + static_cast<qint64>(thumbnailSize) > in.size() ||
        !in.seek(thumbnailOffset))
        return false;
    const QByteArray bytes = in.read(thumbnailSize);
    if (bytes.size() != static_cast<int>(thumbnailSize)) return false;
    // Decoded into a separate picture first: after a failure the member stays null, and a later
    // call reads the file again.
    auto picture = std::make_unique<QPixmap>();
    // A damaged PNG is no thumbnail: the caller shows its own picture instead.
    if (!picture->loadFromData(bytes, "PNG")) return false;
    thumbnail = std::move(picture);
    out = *thumbnail;
    return true;
}

} // namespace Sartorine
