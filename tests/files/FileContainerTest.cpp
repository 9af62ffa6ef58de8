/*
 * Checks the binary container that wraps a payload in a 16-byte id, a header and an optional
 * picture, by writing files and comparing bytes at fixed offsets. Two storage modes are played
 * against each other: stream mode hands out a FILE* and is closed by FinishPayload, while
 * whole-file mode takes a payload from a file and writes it in Save. The helpers at the top run
 * these call orders, and the tests patch or cut the resulting bytes before reading them again. A
 * second concern is what a failure leaves behind: the earlier file unchanged and no stray file
 * beside it.
 */
#include "core/FileContainer.h"

#include "support/FileSizeLimit.h"
#include "support/RecordFiles.h"
#include "support/TestSeams.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using namespace Sartorine;

namespace {

using VstTest::ReadAll;
using VstTest::WriteAll;

// Reads four bytes as a little-endian number, starting from the highest one: 5f 00 00 00 gives 95.
// The cast to unsigned char matters where char is signed, since a byte such as 0xf8 would
// otherwise spread ones over the upper bits. The caller must make sure that offset + 3 lies inside
// the array.
uint32_t U32At(const QByteArray& bytes, int offset)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes.at(offset + i));
    return v;
}

// The inverse of U32At, appending at the end with the lowest byte first: 200 becomes c8 00 00 00.
void PutU32(QByteArray& bytes, uint32_t v)
{
    for (int i = 0; i < 4; ++i) bytes.append(char((v >> (8 * i)) & 0xff));
}

// The uneven 12 x 8 size lets a reader's result be recognised after the round trip through the
// file.
QPixmap TestPicture()
{
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 10));
    return QPixmap::fromImage(image);
}

// Writes a container in stream mode with the payload bytes.
bool WriteStreamContainer(const QString& path, int32_t kind, const QByteArray& payload,
                          bool withPicture = false)
{
    FileContainer c(path, StorageStream, kind, "w");
    if (withPicture) c.thumbnail = std::make_unique<QPixmap>(TestPicture());
    FILE* f = nullptr;
    // No separate header call comes before this one, so the header is laid down on the way to the
    // payload position. That is why the picture has to be set earlier.
    if (!c.GetPayloadFile(&f)) return false;
    if (!payload.isEmpty() &&
        std::fwrite(payload.constData(), 1, static_cast<size_t>(payload.size()), f) !=
            static_cast<size_t>(payload.size()))
        return false;
    // Without this call the write counts as abandoned and the size field is not filled in.
    return c.FinishPayload(f);
}

// Goes through a temporary payload file because whole-file mode takes its payload from one.
// TakePayloadFromFile deletes that file on success, so the folder ends up with the container
// alone. An empty payload makes this return false, as an empty source is refused.
bool WriteWholeContainer(const QString& folder, const QString& path, int32_t kind,
                         const QByteArray& payload, bool withPicture = false)
{
    FileContainer c(path, StorageWholeFile, kind, "w");
    if (withPicture) c.thumbnail = std::make_unique<QPixmap>(TestPicture());
    const QString source = folder + "/payload.tmp";
    WriteAll(source, payload);
    return c.TakePayloadFromFile(source) && c.Save();
}

// Blanks the two 8-byte times at 40 and 52, which may differ between two writes of the same
// content. It works on its own copy and needs at least 60 bytes.
QByteArray WithoutTimeStamps(QByteArray bytes)
{
    for (int i = 40; i < 48; ++i) bytes[i] = 0;
    for (int i = 52; i < 60; ++i) bytes[i] = 0;
    return bytes;
}

// The order of the members counts: path is built from folder, so folder has to be initialised
// first.
class FileContainerTest : public ::testing::Test {
protected:
    QString folder = VstTest::MakeScratchFolder();
    QString path = folder + "/c.bin";
};

} // namespace

// Pins the layout byte by byte for a kind without a picture, then reads the same file back through
// the stream reader.
TEST_F(FileContainerTest, StreamWriterLaysOutHeaderAndPatchesPayloadSizeAtTheEnd)
{
    const QByteArray payload("0123456789abcdef!", 17);
    FileContainer c(path, StorageStream, FileKindPan, "w");
    ASSERT_TRUE(c.WriteHeaderToFile());
    ASSERT_NE(c.file, nullptr);
    ASSERT_EQ(std::fwrite(payload.constData(), 1, 17, c.file), 17u);
    // ReadAll looks at the file on its own, so bytes still waiting in the stdio buffer would be
    // invisible to it.
    std::fflush(c.file);
    EXPECT_EQ(U32At(ReadAll(path), 36), 0u) << "size is patched only by FinishPayload";
    // Taken after the header was written and before the finish. The later check that the creation
    // time is not above this value therefore shows that the time is set with the header, not by
    // FinishPayload.
    const int64_t before = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(c.FinishPayload(c.file));
    EXPECT_EQ(c.file, nullptr);

    const QByteArray bytes = ReadAll(path);
    // The 76 fixed bytes are 40 from offset 24 to 64, five string lengths of 4 bytes each and four
    // version numbers of 4 bytes each. With the 19 characters of the fifth string h is 95, so the
    // payload starts at 24 + 95 = 119 and the file is 136 bytes long.
    const int h = 76 + 19; // "Vestoria 4 Dorozuro"
    ASSERT_EQ(bytes.size(), 24 + h + 17);
    EXPECT_EQ(bytes.left(16), QByteArray(" PAN        TAV "));
    EXPECT_EQ(U32At(bytes, 16), 1u);
    EXPECT_EQ(U32At(bytes, 20), uint32_t(h));
    EXPECT_EQ(U32At(bytes, 24), 0u);
    EXPECT_EQ(U32At(bytes, 28), 0u);
    EXPECT_EQ(U32At(bytes, 32), uint32_t(24 + h));
    EXPECT_EQ(U32At(bytes, 36), 17u);
    EXPECT_EQ(U32At(bytes, 48), 0u);
    EXPECT_EQ(U32At(bytes, 60), 0u);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(U32At(bytes, 64 + 4 * s), 0u) << "string " << s + 1;
    EXPECT_EQ(U32At(bytes, 80), 19u);
    EXPECT_EQ(bytes.mid(84, 19), QByteArray("Vestoria 4 Dorozuro"));
    EXPECT_EQ(U32At(bytes, 103), 1u);
    EXPECT_EQ(U32At(bytes, 107), 4u);
    EXPECT_EQ(U32At(bytes, 111), 42u);
    EXPECT_EQ(U32At(bytes, 115), 8440u);
    EXPECT_EQ(bytes.mid(24 + h), payload);

    FileContainer r(path, StorageStream, FileKindPan, "r");
    ASSERT_TRUE(r.headerValid);
    EXPECT_EQ(r.GetKind(), FileKindPan);
    EXPECT_EQ(r.GetHeaderString(4), QString("Vestoria 4 Dorozuro"));
    EXPECT_LE(r.GetCreatedTime(), before);
    EXPECT_GT(r.GetCreatedTime(), before - 60000);
    const int32_t version[4] = {1, 4, 42, 8440};
    EXPECT_EQ(std::memcmp(r.programVersion, version, sizeof version), 0);
    QPixmap none;
    EXPECT_FALSE(r.ReadThumbnail(none)) << "a kind without thumbnail";
}

TEST_F(FileContainerTest, BothStorageModesWriteTheSameBytesAndReadEachOther)
{
    const QByteArray payload = QByteArray("pose payload ").repeated(40);
    const QString whole = folder + "/whole.pos";
    const QString stream = folder + "/stream.pos";
    ASSERT_TRUE(WriteWholeContainer(folder, whole, FileKindPos, payload, true));
    ASSERT_TRUE(WriteStreamContainer(stream, FileKindPos, payload, true));
    EXPECT_EQ(WithoutTimeStamps(ReadAll(whole)), WithoutTimeStamps(ReadAll(stream)));

    // Whole-file reader on the stream-mode file.
    FileContainer a(stream, StorageWholeFile, FileKindPos, "r");
    ASSERT_TRUE(a.headerValid);
    QByteArray got;
    ASSERT_TRUE(a.ReadPayload(got));
    EXPECT_EQ(got, payload);
    QPixmap picture;
    ASSERT_TRUE(a.ReadThumbnail(picture));
    EXPECT_EQ(picture.size(), QSize(12, 8));

    // Stream reader on the whole-file file.
    FileContainer b(whole, StorageStream, FileKindPos, "r");
    ASSERT_TRUE(b.headerValid);
    FILE* f = nullptr;
    ASSERT_TRUE(b.GetPayloadFile(&f));
    // One byte more than the 520 of the payload is requested. A file with anything after the
    // payload would return 521 and fail the count.
    QByteArray streamed(payload.size() + 1, '\0');
    EXPECT_EQ(std::fread(streamed.data(), 1, static_cast<size_t>(streamed.size()), f),
              static_cast<size_t>(payload.size()));
    EXPECT_EQ(streamed.left(payload.size()), payload);
}

// The kind given to the constructor is only a request when reading: the id in the file decides
// both the kind and whether a picture is expected. Only the ZFAB row agrees with the request.
TEST_F(FileContainerTest, ReaderTakesTheKindOfTheIdItFinds)
{
    struct Case {
        const char* id;
        int32_t expectedKind;
        bool thumbnail;
    } cases[] = {
        {" ZPAC       TAV ", 0, true},  {" AVT        TAV ", 2, true},
        {" FAB        TAV ", 8, true},  {" ZFAB       TAV ", 9, false},
        {" ARR        TAV ", 10, false}, {" PAN        TAV ", 11, false},
        {" MSTP       TAV ", 19, true}, {" BTH        TAV ", 21, false},
    };
    for (const Case& c : cases) {
        WriteAll(path, QByteArray(c.id, 16));
        // Asked for the packed fabric, the reader follows the file.
        FileContainer r(path, StorageWholeFile, FileKindZfab, "r");
        EXPECT_TRUE(r.headerValid) << c.id;
        EXPECT_EQ(r.GetKind(), c.expectedKind) << c.id;
        EXPECT_EQ(r.HasThumbnail(), c.thumbnail) << c.id;
        // Only the id: every header field reads as zero, so there is no payload.
        QByteArray payload;
        EXPECT_FALSE(r.ReadPayload(payload)) << c.id;
    }
}

TEST_F(FileContainerTest, WritingOverAContainerKeepsItsCreationTimeOtherFilesGetAFreshOne)
{
    ASSERT_TRUE(WriteStreamContainer(path, FileKindPos, "first", true));
    // The creation time is a little-endian 64-bit number at offset 40. Setting its first byte to
    // 0x10 and the others to zero gives 16, a value no fresh time stamp can equal by chance.
    QByteArray old = ReadAll(path);
    // An old creation time, as a file written long ago would carry.
    for (int i = 40; i < 48; ++i) old[i] = char(i == 40 ? 0x10 : 0);
    WriteAll(path, old);
    const int64_t oldCreated = FileContainer(path).GetCreatedTime();
    ASSERT_EQ(oldCreated, 0x10);

    // The kind changes from Pos to Sew and the mode from stream to whole-file, yet the creation
    // time must be carried over from the file being replaced.
    ASSERT_TRUE(WriteWholeContainer(folder, path, FileKindSew, "second", true));
    FileContainer kept(path);
    EXPECT_EQ(kept.GetKind(), FileKindSew);
    EXPECT_EQ(kept.GetCreatedTime(), oldCreated);
    EXPECT_GT(kept.GetModifiedTime(), oldCreated);

    const QString unrelated = folder + "/plain.sew";
    WriteAll(unrelated, QByteArray(100, 'x'));
    ASSERT_TRUE(WriteWholeContainer(folder, unrelated, FileKindSew, "third", true));
    EXPECT_GT(FileContainer(unrelated).GetCreatedTime(), 0x10);
}

// Runs both readers over the same damaged bytes, since they differ in strictness: the whole-file
// reader accepts a header that is cut short, the stream reader does not. A valid header also does
// not promise a readable payload, so the table keeps these answers apart.
TEST_F(FileContainerTest, DamagedHeadersAreRefusedWithoutReadingPastTheFile)
{
    QByteArray good;
    ASSERT_TRUE(WriteStreamContainer(path, FileKindArr, QByteArray("payload!", 8)));
    good = ReadAll(path);

    // Overwrites one header word in a copy, so each case starts from the intact 127 bytes and has
    // a single fault.
    auto withWord = [&](int offset, uint32_t value) {
        QByteArray b = good;
        for (int i = 0; i < 4; ++i) b[offset + i] = char((value >> (8 * i)) & 0xff);
        return b;
    };
    // Keeps everything up to the first string length, then claims almost 4 GiB of text with three
    // bytes following. A reader that trusted the length would allocate or read far too much.
    QByteArray hugeString = good.left(64);
    PutU32(hugeString, 0xfffffff0u);
    hugeString.append("abc");

    struct Case {
        const char* name;
        QByteArray bytes;
        bool knownId;
        bool wholeValid;  // whole-file reader
        bool streamValid; // stream reader
        bool payload;     // the payload can be read
    } cases[] = {
        {"intact", good, true, true, true, true},
        {"empty file", QByteArray(), false, false, false, false},
        {"short id", good.left(10), false, false, false, false},
        {"unknown id", QByteArray("not a container at all, just text"), false, false, false, false},
        {"negative header size", withWord(20, 0x80000000u), true, false, false, false},
        {"huge header size", withWord(20, 0x7fffffffu), true, true, true, true},
        {"payload beyond the file", withWord(36, 0x7ffffff0u), true, true, true, false},
        {"payload offset beyond the file", withWord(32, 0x7ffffff0u), true, true, true, false},
        {"ends inside the header", good.left(70), true, true, false, false},
        {"string count beyond the file", hugeString, true, true, false, false},
    };
    // The huge header size still yields the payload because its position comes from the word at
    // 32, not from the header size at 20.
    for (const Case& c : cases) {
        WriteAll(path, c.bytes);
        FileContainer whole(path, StorageWholeFile, FileKindArr, "r");
        EXPECT_EQ(whole.HasKindId(), c.knownId) << c.name;
        EXPECT_EQ(whole.headerValid, c.wholeValid) << c.name;
        QByteArray payload;
        EXPECT_EQ(whole.ReadPayload(payload), c.payload) << c.name;
        if (c.payload) {
            EXPECT_EQ(payload, QByteArray("payload!")) << c.name;
        }

        FileContainer stream(path, StorageStream, FileKindArr, "r");
        EXPECT_EQ(stream.HasKindId(), c.knownId) << c.name;
        EXPECT_EQ(stream.headerValid, c.streamValid) << c.name;
        FILE* f = nullptr;
        const bool positioned = stream.GetPayloadFile(&f);
        // A stream reader only moves to the payload offset, so a size that is too large still
        // passes here while an offset outside the file fails. The name is compared as std::string
        // because == on two char pointers would compare addresses.
        EXPECT_EQ(positioned, c.streamValid && c.name != std::string("payload offset beyond the file"))
            << c.name;
    }
}

// The limit belongs to the whole-file reader alone; the stream reader returns all 200 bytes. The
// later fields must still be found, so the reader has to step over the 73 bytes it does not keep.
TEST_F(FileContainerTest, WholeFileReaderKeepsAtMost127BytesOfAHeaderString)
{
    ASSERT_TRUE(WriteStreamContainer(path, FileKindArr, "p"));
    QByteArray bytes = ReadAll(path);
    // String 1 becomes 200 bytes long; the header block grows with it.
    QByteArray longText(200, 'a');
    QByteArray patched = bytes.left(64);
    PutU32(patched, 200);
    patched.append(longText);
    // Continues at 68, just behind the old zero length of string 1, so the remaining lengths, the
    // program name and the version follow the new text unchanged.
    patched.append(bytes.mid(68));
    // The new header size is 76 + 19 + 200 = 295, stored as 27 01 00 00 in hexadecimal.
    for (int i = 0; i < 4; ++i) patched[20 + i] = char(((76 + 19 + 200) >> (8 * i)) & 0xff);
    WriteAll(path, patched);

    FileContainer whole(path);
    ASSERT_TRUE(whole.headerValid);
    EXPECT_EQ(whole.GetHeaderString(0), QString(127, 'a'));
    EXPECT_EQ(whole.GetHeaderString(4), QString("Vestoria 4 Dorozuro"));
    EXPECT_EQ(whole.programVersion[3], 8440);
    FileContainer stream(path, StorageStream, FileKindArr, "r");
    ASSERT_TRUE(stream.headerValid);
    EXPECT_EQ(stream.GetHeaderString(0), QString(longText));
}

TEST_F(FileContainerTest, ThumbnailKindsNeedAPicture)
{
    // Without a main frame there is no picture of the 3D view.
    FileContainer whole(path, StorageWholeFile, FileKindZprj, "w");
    EXPECT_EQ(whole.thumbnail, nullptr);
    EXPECT_FALSE(whole.Save());
    EXPECT_FALSE(QFile::exists(path)) << "Save fails before touching the file";

    FileContainer stream(path, StorageStream, FileKindAnm, "w");
    EXPECT_FALSE(stream.WriteHeaderToFile());
    EXPECT_FALSE(QFile::exists(path)) << "a failed stream write creates nothing";
}

// Each case fails a write at another stage over the same existing file. The comparison runs after
// the lambda has returned, when its containers are destroyed, so whatever their destructors clean
// up or leave is included.
TEST_F(FileContainerTest, FailedWritesKeepThePreviousFileByteForByte)
{
    ASSERT_TRUE(WriteStreamContainer(path, FileKindMtn, "previous motion"));
    const QByteArray before = ReadAll(path);
    // Hidden files are counted too, so that a temporary file with a leading dot would show. The
    // expected count of 1 is the container itself.
    const auto leftovers = [&] {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden).size();
    };

    // At 65536 bytes the payload is far above the 4096-byte limit used below, while the header
    // fits under it, so the write breaks off inside the payload.
    const QByteArray big(64 * 1024, 'm');

    struct Case {
        const char* what;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"whole-file save of a thumbnail kind without a picture",
         [&] {
             FileContainer c(path, StorageWholeFile, FileKindZpac, "w");
             EXPECT_FALSE(c.Save());
         }},
        {"stream write of a thumbnail kind without a picture",
         [&] {
             FileContainer c(path, StorageStream, FileKindAnm, "w");
             EXPECT_FALSE(c.WriteHeaderToFile());
         }},
        {"stream write abandoned before FinishPayload",
         [&] {
             FileContainer c(path, StorageStream, FileKindMtn, "w");
             FILE* f = nullptr;
             ASSERT_TRUE(c.GetPayloadFile(&f));
             std::fputs("half a motion", f);
             EXPECT_EQ(ReadAll(path), before) << "the target waits for the end";
         }},
        // The disk fills once the new file is open and half written (for
        // root too, whom a read-only folder does not stop).
        {"whole-file save that stops midway",
         [&] {
             FileContainer c(path, StorageWholeFile, FileKindMtn, "w");
             const QString source = folder + "/payload.tmp";
             WriteAll(source, big);
             ASSERT_TRUE(c.TakePayloadFromFile(source));
             // The limit starts only after the source was written and taken in; set earlier, it
             // would cut the 64 KiB source file instead of the save under test.
             VstTest::FileSizeLimit full(4096);
             ASSERT_TRUE(full.Active());
             EXPECT_FALSE(c.Save());
         }},
        {"stream write that stops midway",
         [&] {
             VstTest::FileSizeLimit full(4096);
             ASSERT_TRUE(full.Active());
             FileContainer c(path, StorageStream, FileKindMtn, "w");
             FILE* f = nullptr;
             ASSERT_TRUE(c.GetPayloadFile(&f));
             // The result is ignored on purpose here, because stdio may buffer data and report the
             // error late. FinishPayload is the call that has to notice it.
             std::fwrite(big.constData(), 1, static_cast<size_t>(big.size()), f);
             EXPECT_FALSE(c.FinishPayload(f));
         }},
    };
    for (const Case& c : cases) {
        // An ASSERT inside a lambda returns from that lambda only, so the two checks below still
        // run for the case.
        c.write();
        EXPECT_EQ(ReadAll(path), before) << c.what;
        EXPECT_EQ(leftovers(), 1) << c.what << ": no temporary file stays behind";
    }

    // A finished write replaces the file with the new bytes, and keeps its
    // permissions.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // Read back instead of reusing the flags just set, since Qt may report further flags, such as
    // those of the current user, for the same file.
    const QFile::Permissions kept = QFile::permissions(path);
    ASSERT_TRUE(WriteStreamContainer(path, FileKindMtn, "new"));
    QByteArray payload;
    FileContainer r(path, StorageWholeFile, FileKindMtn, "r");
    ASSERT_TRUE(r.ReadPayload(payload));
    EXPECT_EQ(payload, QByteArray("new"));
    EXPECT_EQ(QFile::permissions(path), kept);
    EXPECT_EQ(leftovers(), 1);
}

TEST_F(FileContainerTest, SaveIntoAFolderThatCannotBeWrittenFailsAndKeepsTheFile)
{
    ASSERT_TRUE(WriteWholeContainer(folder, path, FileKindPsp, "old"));
    const QByteArray before = ReadAll(path);
    // No new file can be made beside the target.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // An account that ignores folder permissions can still create the probe, and then the failure
    // cannot be provoked. The rights are given back before skipping so that the folder can be
    // removed.
    if (QFile(folder + "/probe").open(QIODevice::WriteOnly)) {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    }
    // Lies outside the locked folder, where it could be neither created nor deleted after being
    // taken in.
    const QString source = QDir::tempPath() + "/vst-container-source.tmp";
    WriteAll(source, "new payload");
    {
        FileContainer c(path, StorageWholeFile, FileKindPsp, "w");
        ASSERT_TRUE(c.TakePayloadFromFile(source));
        EXPECT_FALSE(c.Save());
    }
    {
        FileContainer c(path, StorageStream, FileKindMtn, "w");
        EXPECT_FALSE(c.WriteHeaderToFile());
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadAll(path), before);
}

// With nothing after the header, the payload offset equals the file length and the size stays 0.
TEST_F(FileContainerTest, EmptyStreamPayloadEndsTheFile)
{
    ASSERT_TRUE(WriteStreamContainer(path, FileKindMea, QByteArray()));
    const QByteArray bytes = ReadAll(path);
    EXPECT_EQ(U32At(bytes, 36), 0u);
    EXPECT_EQ(U32At(bytes, 32), uint32_t(bytes.size()));
}

TEST_F(FileContainerTest, CallsInTheWrongModeFailWithoutTouchingTheFile)
{
    ASSERT_TRUE(WriteStreamContainer(path, FileKindMtn, "motion"));
    const QByteArray before = ReadAll(path);

    FileContainer reader(path, StorageStream, FileKindMtn, "r");
    EXPECT_FALSE(reader.Save());
    EXPECT_FALSE(reader.WriteHeaderToFile()) << "a reader never writes";
    QByteArray payload;
    // Opening a writer must not truncate the target by itself: the file is compared at the end
    // although this writer never wrote a header.
    FileContainer writer(path, StorageStream, FileKindMtn, "w");
    EXPECT_FALSE(writer.ReadPayload(payload));
    EXPECT_FALSE(writer.Save()) << "stream mode has no whole-file save";
    FileContainer whole(path, StorageWholeFile, FileKindMtn, "r");
    FILE* f = nullptr;
    EXPECT_FALSE(whole.GetPayloadFile(&f)) << "no stream in whole-file mode";
    EXPECT_EQ(ReadAll(path), before);
}

// The same container is used throughout, so a refused source must not prevent a later one from
// being accepted and saved.
TEST_F(FileContainerTest, TakePayloadFromFileDeletesOnlyAReadableSource)
{
    const QString source = folder + "/source.tmp";
    FileContainer c(path, StorageWholeFile, FileKindPsp, "w");
    EXPECT_FALSE(c.TakePayloadFromFile(source)) << "missing";
    WriteAll(source, QByteArray());
    EXPECT_FALSE(c.TakePayloadFromFile(source)) << "empty";
    EXPECT_TRUE(QFile::exists(source));
    WriteAll(source, "data");
    EXPECT_TRUE(c.TakePayloadFromFile(source));
    EXPECT_FALSE(QFile::exists(source));
    ASSERT_TRUE(c.Save());
    QByteArray payload;
    FileContainer r(path);
    ASSERT_TRUE(r.ReadPayload(payload));
    EXPECT_EQ(payload, QByteArray("data"));
}

TEST_F(FileContainerTest, OpenFileWithModeOpensOnlyPlainReadAndWriteModes)
{
    const QByteArray name = QFile::encodeName(path);
    for (const char* mode : {"a", "r+", "w+", ""}) {
        EXPECT_EQ(OpenFileWithMode(name, mode), nullptr) << mode;
        // The C library would create the file for "a" and "w+", so its absence shows that the mode
        // was rejected before anything was opened.
        EXPECT_FALSE(QFile::exists(path)) << mode;
    }
    FILE* f = OpenFileWithMode(name, "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    f = OpenFileWithMode(name, "r");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}

// An unrecognised id must give the unknown kind, not a default one, and claim no picture.
TEST_F(FileContainerTest, ThumbnailViewerOnAPlainFileFindsNoKind)
{
    WriteAll(path, QByteArray(64, 'z'));
    FileContainer viewer(path);
    EXPECT_FALSE(viewer.headerValid);
    EXPECT_FALSE(viewer.HasThumbnail());
    EXPECT_EQ(viewer.GetKind(), FileKindUnknown);
}
