/*
 * Saves, loads, undoes and redoes the pan and arrangement lists of the global store, checking file
 * bytes, list contents and object lifetimes. In gLibrary a working list names the elements, a held
 * list beside it owns them, and a path names the file last saved or loaded. A load without undo
 * deletes the former held elements unless an undo step still lists them; a load with undo leaves
 * them held, and its record owns the new ones. The fixture empties the lists around each test.
 * Lifetimes are checked by ids read before the deletion.
 */
#include "document/LibraryArrangementFiles.h"

#include "avatar/Arrangement.h"
#include "avatar/Pan.h"
#include "core/FileContainer.h"
#include "core/STProgressBar.h"
#include "core/STProgressManager.h"
#include "core/Utility.h"
#include "support/DocumentFixture.h"
#include "support/RecordFiles.h"
#include "support/TestSeams.h"
#include "undo/UnReChangeArrangement.h"
#include "undo/UnReChangePan.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

// The load tests compare these texts word for word, and a newer pan file and a newer arrangement
// file are reported differently.
const QString kCorrupted = "Failed to load - corrupted File.";
const QString kNewerPan = "Failed to load because this file was created in a higher version.";
const QString kNewerArr =
    "Failed to load the Arrangement file because this file was created by higher version.";
// Kind id, header version and size, then a header block of 76 + 19 bytes.
constexpr int kPayloadOffset = 24 + 76 + 19;

using VstTest::ReadAll;
using VstTest::WriteAll;

// A failed ASSERT returns from this helper only; the calling test goes on.
void WriteGzip(const QString& path, const QByteArray& bytes)
{
    gzFile gz = gzopen(QFile::encodeName(path).constData(), "wb");
    ASSERT_NE(gz, nullptr);
    ASSERT_EQ(gzwrite(gz, bytes.constData(), static_cast<unsigned>(bytes.size())), bytes.size());
    gzclose(gz);
}

// Low byte first: 241 becomes f1 00 00 00.
QByteArray U32(uint32_t v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff));
    return b;
}

// Works on its own copy, so one good file can serve many damaged cases, and the length stays the
// same.
QByteArray WithU32At(QByteArray bytes, int offset, uint32_t v)
{
    bytes.replace(offset, 4, U32(v));
    return bytes;
}

// Gets the exact bytes of one record by letting the element write itself to a temporary file and
// measuring how far the write went. The checks are EXPECT because ASSERT cannot be used in a
// function that returns a value.
template <typename T> QByteArray RecordBytes(const T& element)
{
    FILE* f = std::tmpfile();
    EXPECT_TRUE(element.WriteBinary(f));
    const long size = std::ftell(f);
    std::rewind(f);
    QByteArray bytes(static_cast<int>(size), '\0');
    EXPECT_EQ(std::fread(bytes.data(), 1, static_cast<size_t>(size), f), static_cast<size_t>(size));
    std::fclose(f);
    return bytes;
}

// A stream-mode container of the kind around the payload.
QByteArray ContainerBytes(const QString& path, int32_t kind, const QByteArray& payload)
{
    {
        // The inner block ends the container's life before the file is read back below.
        FileContainer c(path, StorageStream, kind, "w");
        FILE* f = nullptr;
        EXPECT_TRUE(c.GetPayloadFile(&f));
        EXPECT_EQ(std::fwrite(payload.constData(), 1, static_cast<size_t>(payload.size()), f),
                  static_cast<size_t>(payload.size()));
        EXPECT_TRUE(c.FinishPayload(f));
    }
    return ReadAll(path);
}

std::string TextMatrix()
{
    std::string s;
    // Indices 0, 5, 10 and 15 are the diagonal, so this is an identity matrix.
    for (int i = 0; i < 16; ++i) s += (i % 5 == 0) ? "1.000000 " : "0.000000 ";
    return s;
}

// One pan of the older text form, ended by the version's own closing field.
std::string TextPan(const std::string& name, float radiusX, int version)
{
    // With radiusX 41 the line is 0 600.000000 41.000000 30.000000 1.000000; the test of older
    // files reads the 600 back as the height.
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "0 600.000000 %f 30.000000 1.000000", radiusX);
    return "\"" + name + "\"\"\"\"\"\n" + TextMatrix() + "\n" + TextMatrix() + "\n" + numbers +
           (version == 1 ? "\n0\n" : "|^^|");
}

// The document store with its pan and arrangement lists emptied before and
// after each test; the pans and points a test makes are held (owned) lists.
class SideFiles : public VstTest::Document {
protected:
    void SetUp() override
    {
        Document::SetUp();
        ResetLists();
        folder = VstTest::MakeScratchFolder();
    }
    void TearDown() override
    {
        // The stack goes first because its records can own pans that are still listed, and
        // dropping a step can hand a pan back to the held list. Emptying the lists afterwards
        // catches both.
        editor.ClearUndoStack();
        ResetLists();
        Document::TearDown();
    }

    static void ResetLists()
    {
        // Clearing the elements directly only forgets the pointers. It comes before the held list
        // deletes the pans, so the working list never names a deleted one.
        gLibrary.pans.elements.clear();
        gLibrary.heldPans.Clear(true);
        gLibrary.heldPans.ownsElements = false;
        gLibrary.arrangements.elements.clear();
        gLibrary.heldArrangements.Clear(true);
        gLibrary.heldArrangements.ownsElements = false;
        // The text NULL stands for no file; the test of failing saves expects to find it
        // unchanged.
        gLibrary.panFile.SetFilePath("NULL");
        gLibrary.arrangementFile.SetFilePath("NULL");
    }

    Pan* AddPan(const QString& name, float radiusX, bool shown = true)
    {
        auto* pan = new Pan;
        pan->name = name;
        pan->jointName0 = "Hip";
        pan->jointName1 = "Knee";
        pan->radiusX = radiusX;
        pan->RebuildOutline();
        Matrix4 local;
        // Element 13 carries the radius, so each pan has its own matrix value to look for after a
        // load.
        local[13] = radiusX;
        pan->SetLocalMatrix(local);
        pan->shown = shown;
        gLibrary.pans.push_back(pan);
        gLibrary.heldPans.push_back(pan);
        // From here on the held list answers for deleting the pan; the working list does not.
        gLibrary.heldPans.ownsElements = true;
        return pan;
    }

    Arrangement* AddPoint(const QString& name, float positionX, bool shown = true)
    {
        auto* point = new Arrangement;
        point->name = name;
        point->boundingVolumeName = "Torso";
        point->positionX = positionX;
        point->wrapDirection = 2;
        point->upDownReverse = true;
        point->shown = shown;
        gLibrary.arrangements.push_back(point);
        gLibrary.heldArrangements.push_back(point);
        gLibrary.heldArrangements.ownsElements = true;
        return point;
    }

    // The object browser's add and delete of a pan, recorded as its
    // commands record them.
    Pan* AddPanStep()
    {
        // This copy, taken before the list changes, is what undo puts back. The new pan goes to
        // the record and not to the held list, so the record has to delete it.
        const ElementVector<Pan*> before = gLibrary.pans;
        auto* pan = new Pan;
        gLibrary.pans.push_back(pan);
        editor.AddUndo(new UnReChangePan(&editor, before, {pan}, {}, {}));
        return pan;
    }
    void DeletePanStep(Pan* pan)
    {
        const ElementVector<Pan*> before = gLibrary.pans;
        gLibrary.RemovePans({pan});
        // The record names no created pan, so the pan taken out stays with the add step that made
        // it.
        editor.AddUndo(new UnReChangePan(&editor, before, {}, {}, {}));
    }

    // Returned by value, so a test can keep the list as it was and compare it after a load.
    std::vector<Pan*> Pans() const { return gLibrary.pans.elements; }
    std::vector<Arrangement*> Points() const { return gLibrary.arrangements.elements; }
    static std::vector<int> Ids(const std::vector<Pan*>& pans)
    {
        std::vector<int> ids;
        for (Pan* p : pans) ids.push_back(p->id);
        return ids;
    }

    QString folder;
};

} // namespace

TEST_F(SideFiles, PanFileRoundTripReplacesTheListAndItsHolder)
{
    VstTest::ScriptedMessages messages;
    AddPan("Thigh", 70.0f);
    AddPan("Calf", 45.0f);
    const std::vector<int> before = Ids(Pans());
    const QString path = folder + "/avatar.pan";
    ASSERT_TRUE(SavePanFile(path));
    EXPECT_EQ(gLibrary.panFile.path, path);

    const QByteArray bytes = ReadAll(path);
    EXPECT_EQ(bytes.left(16), QByteArray(" PAN        TAV "));
    // The payload starts at 24 + 76 + 19 = 119: the version 3 is there, the count 2 at 123, and
    // the records begin at 127.
    EXPECT_EQ(bytes.mid(kPayloadOffset, 8), U32(3) + U32(2));
    // Without a length, mid runs to the end of the file, so this also proves that nothing follows
    // the last record.
    EXPECT_EQ(bytes.mid(kPayloadOffset + 8),
              RecordBytes(*gLibrary.pans[0]) + RecordBytes(*gLibrary.pans[1]));

    // Saving has already set this path; without the reset the check after the load would prove
    // nothing.
    gLibrary.panFile.SetFilePath("NULL");
    ASSERT_TRUE(LoadPanFile(path, false));
    ASSERT_EQ(gLibrary.pans.size(), 2u);
    EXPECT_EQ(gLibrary.pans[0]->name, QString("Thigh"));
    EXPECT_EQ(gLibrary.pans[1]->radiusX, 45.0f);
    EXPECT_EQ(gLibrary.pans[1]->localMatrix[13], 45.0f);
    EXPECT_EQ(gLibrary.pans[0]->jointName1, QString("Knee"));
    EXPECT_EQ(gLibrary.heldPans.elements, Pans());
    EXPECT_TRUE(gLibrary.heldPans.ownsElements);
    for (int id : before) EXPECT_FALSE(VstTest::IsAlive(id)) << "the former held pans are deleted";
    EXPECT_EQ(gLibrary.panFile.path, path);
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(SideFiles, ArrangementFileRoundTripReplacesTheListAndItsHolder)
{
    VstTest::ScriptedMessages messages;
    AddPoint("Front", 0.25f);
    // Hidden when saved, to show below that a loaded point takes the state of the first former
    // point and not its own.
    AddPoint("Back", -0.5f, false);
    const int firstId = gLibrary.arrangements[0]->id;
    const QString path = folder + "/avatar.arr";
    ASSERT_TRUE(SaveArrangementFile(path));
    const QByteArray bytes = ReadAll(path);
    EXPECT_EQ(bytes.left(16), QByteArray(" ARR        TAV "));
    EXPECT_EQ(bytes.mid(kPayloadOffset, 8), U32(241) + U32(2));
    EXPECT_EQ(bytes.mid(kPayloadOffset + 8), RecordBytes(*gLibrary.arrangements[0]) +
                                                 RecordBytes(*gLibrary.arrangements[1]));

    ASSERT_TRUE(LoadArrangementFile(path, false));
    ASSERT_EQ(gLibrary.arrangements.size(), 2u);
    EXPECT_EQ(gLibrary.arrangements[0]->name, QString("Front"));
    EXPECT_EQ(gLibrary.arrangements[1]->positionX, -0.5f);
    EXPECT_EQ(gLibrary.arrangements[1]->wrapDirection, 2);
    EXPECT_TRUE(gLibrary.arrangements[1]->upDownReverse);
    EXPECT_TRUE(gLibrary.arrangements[1]->shown) << "the first point was shown";
    EXPECT_EQ(gLibrary.heldArrangements.elements, Points());
    EXPECT_FALSE(VstTest::IsAlive(firstId));
    EXPECT_EQ(gLibrary.arrangementFile.path, path);
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(SideFiles, EmptyListsSaveAHeaderOnlyPayloadAndLoadAsEmpty)
{
    const QString panPath = folder + "/empty.pan";
    const QString arrPath = folder + "/empty.arr";
    ASSERT_TRUE(SavePanFile(panPath));
    ASSERT_TRUE(SaveArrangementFile(arrPath));
    // Eight bytes and no more: the version and a count of zero.
    EXPECT_EQ(ReadAll(panPath).mid(kPayloadOffset), U32(3) + U32(0));
    EXPECT_EQ(ReadAll(arrPath).mid(kPayloadOffset), U32(241) + U32(0));

    // The lists must hold something before the load, or empty lists afterwards would not show that
    // an empty file replaces them.
    const int panId = AddPan("Old", 50.0f)->id;
    const int pointId = AddPoint("Old", 0.0f)->id;
    ASSERT_TRUE(LoadPanFile(panPath, false));
    ASSERT_TRUE(LoadArrangementFile(arrPath, false));
    EXPECT_TRUE(gLibrary.pans.empty());
    EXPECT_TRUE(gLibrary.heldPans.empty());
    EXPECT_TRUE(gLibrary.arrangements.empty());
    EXPECT_TRUE(gLibrary.heldArrangements.empty());
    EXPECT_FALSE(VstTest::IsAlive(panId));
    EXPECT_FALSE(VstTest::IsAlive(pointId));
}

TEST_F(SideFiles, OlderPlainFilesAreStillRead)
{
    // These two live on the stack and never enter a list; they only supply record bytes.
    Pan binaryPan;
    binaryPan.name = "Binary";
    binaryPan.radiusX = 65.0f;
    Arrangement binaryPoint;
    binaryPoint.name = "Binary point";
    binaryPoint.wrapDirection = 2;
    // Version 1 ends its header fields with line breaks and version 2 with |^^|. Both texts hold
    // two pans with radiusX 41 and 42, so the same checks fit either one.
    const QByteArray text1 = QByteArray("Satorine Pan File Format 1\n2\n") +
                             TextPan("Upper", 41.0f, 1).c_str() + TextPan("Lower", 42.0f, 1).c_str();
    const QByteArray text2 = QByteArray("Satorine Pan File Format 2|^^|2|^^|") +
                             TextPan("Upper", 41.0f, 2).c_str() + TextPan("Lower", 42.0f, 2).c_str();
    // Version 3 keeps the text header, but its records are binary, the same bytes as inside a
    // container.
    const QByteArray plainBinaryPan =
        QByteArray("Satorine Pan File Format 3|^^|1|^^|") + RecordBytes(binaryPan);
    // A plain arrangement file has no header block: version, count and records follow each other
    // from the first byte.
    const QByteArray plainArr = U32(241) + U32(1) + RecordBytes(binaryPoint);
    // Version 39 still has text records behind a binary version and count. The number after the
    // leading 1 comes back as positionX.
    const QByteArray textArr = U32(39) + U32(2) + "\"Left\" \"Torso\"\n1 0.250000 0 0 0\n" +
                               "\"Right\" \"Torso\"\n1 -0.250000 0 0 0\n";
    struct Case {
        const char* name;
        bool pan;
        QByteArray bytes;
        bool gzip;
        std::vector<QString> names;
    } cases[] = {
        {"text pan version 1", true, text1, false, {"Upper", "Lower"}},
        {"text pan version 2", true, text2, false, {"Upper", "Lower"}},
        {"gzip text pan version 2", true, text2, true, {"Upper", "Lower"}},
        {"plain binary pan", true, plainBinaryPan, false, {"Binary"}},
        {"plain arrangement file", false, plainArr, false, {"Binary point"}},
        {"gzip arrangement file", false, plainArr, true, {"Binary point"}},
        {"text arrangement records", false, textArr, false, {"Left", "Right"}},
    };
    VstTest::ScriptedMessages messages;
    // Every case loads over the result of the one before, so names left from an earlier case would
    // show as a mismatch.
    for (const Case& c : cases) {
        const QString path = folder + (c.pan ? "/old.pan" : "/old.arr");
        if (c.gzip)
            WriteGzip(path, c.bytes);
        else
            WriteAll(path, c.bytes);
        std::vector<QString> names;
        if (c.pan) {
            ASSERT_TRUE(LoadPanFile(path, false)) << c.name;
            for (Pan* p : gLibrary.pans) names.push_back(p->name);
            // Two names mark the text forms, whose numbers are known. The binary cases hold one
            // record, so index 1 would be out of range there.
            if (c.names.size() == 2) {
                EXPECT_EQ(gLibrary.pans[0]->radiusX, 41.0f) << c.name;
                EXPECT_EQ(gLibrary.pans[1]->height, 600.0f) << c.name;
            }
        } else {
            ASSERT_TRUE(LoadArrangementFile(path, false)) << c.name;
            for (Arrangement* p : gLibrary.arrangements) names.push_back(p->name);
            if (c.names.size() == 2) {
                EXPECT_EQ(gLibrary.arrangements[1]->positionX, -0.25f) << c.name;
            }
        }
        EXPECT_EQ(names, c.names) << c.name;
        EXPECT_EQ((c.pan ? gLibrary.panFile : gLibrary.arrangementFile).path, path) << c.name;
    }
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_TRUE(QDir(GetWorkFolder()).entryList({"*.tmp"}, QDir::Files).isEmpty())
        << "the inflated copies are deleted";
}

TEST_F(SideFiles, NewerOrDamagedFilesLeaveEverythingAsItWas)
{
    AddPan("Thigh", 70.0f);
    // One pan shown and one hidden: a failed load that touched the flags of the whole list would
    // be noticed.
    AddPan("Calf", 45.0f, false);
    AddPoint("Front", 0.25f);
    const QString goodPan = folder + "/good.pan";
    const QString goodArr = folder + "/good.arr";
    ASSERT_TRUE(SavePanFile(goodPan));
    ASSERT_TRUE(SaveArrangementFile(goodArr));
    const QByteArray pan = ReadAll(goodPan);
    const QByteArray arr = ReadAll(goodArr);
    const QString scratch = folder + "/scratch.bin";
    // Each of these two payloads has a valid version and a count of zero for its own loader, so
    // only the kind of the container is wrong. The scratch file can be reused because its bytes
    // are already in memory.
    const QByteArray otherKind = ContainerBytes(scratch, FileKindArr, U32(3) + U32(0));
    const QByteArray arrInPanContainer = ContainerBytes(scratch, FileKindPan, U32(241) + U32(0));

    // Patching at kPayloadOffset changes the version, and four bytes further on the count. A newer
    // version gets its own message only when the rest of the header makes sense: 242 with a count
    // of 0 is newer, while 242 with no count or with 0x7fffffff is corrupted. Byte strings that
    // contain a zero are given with their length, since the zero would otherwise end them.
    struct Case {
        const char* name;
        bool isPan;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"pan container of version 4", true, WithU32At(pan, kPayloadOffset, 4), kNewerPan},
        {"text pan of version 4", true, "Satorine Pan File Format 4|^^|0|^^|", kNewerPan},
        {"pan of version 0", true, WithU32At(pan, kPayloadOffset, 0), kCorrupted},
        {"pan cut inside a record", true, pan.left(pan.size() - 30), kCorrupted},
        {"pan with a hostile count", true, WithU32At(pan, kPayloadOffset + 4, 0xfffffff0u),
         kCorrupted},
        {"pan with a negative text count", true, "Satorine Pan File Format 2|^^|-1|^^|",
         kCorrupted},
        {"pan cut inside the header", true, pan.left(60), kCorrupted},
        {"pan payload cut before the count", true, pan.left(kPayloadOffset + 2), kCorrupted},
        {"container of another kind", true, otherKind, kCorrupted},
        {"not a pan file", true, "Hello, this is no pan file", kCorrupted},
        {"text pan with a bad record", true,
         "Satorine Pan File Format 2|^^|1|^^|\"a\"\"b\"\"c\" 1 2 x 3 4 5 6 7 8 9 10 11 12 13 14 15 "
         "16 17",
         kCorrupted},
        {"damaged gzip", true, QByteArray("\x1f\x8b\x08\x00garbage", 12), kCorrupted},
        {"arrangement container of version 242", false, WithU32At(arr, kPayloadOffset, 242),
         kNewerArr},
        {"plain arrangement file of version 242", false, U32(242) + U32(0), kNewerArr},
        // Newer only with a header that reads as one.
        {"version 242 without its count", false, U32(242), kCorrupted},
        {"version 242 with a hostile count", false, U32(242) + U32(0x7fffffffu), kCorrupted},
        {"text under the arrangement extension", false, "Hello, this is no arrangement file",
         kCorrupted},
        {"arrangement file shorter than four bytes", false, QByteArray("\x05\x00", 2), kCorrupted},
        {"arrangement file without its count", false, U32(241), kCorrupted},
        {"arrangement cut inside a record", false, arr.left(arr.size() - 5), kCorrupted},
        {"arrangement with a hostile count", false, WithU32At(arr, kPayloadOffset + 4, 0x7fffffffu),
         kCorrupted},
        {"arrangement in a pan container", false, arrInPanContainer, kCorrupted},
    };

    // These are pointers, so the comparisons below demand the very same objects, not equal ones
    // read again.
    const std::vector<Pan*> pans = Pans();
    const std::vector<Pan*> held = gLibrary.heldPans.elements;
    const std::vector<Arrangement*> points = Points();
    for (const Case& c : cases) {
        // A new recorder for each case keeps the count of one message below from adding up over
        // the cases.
        VstTest::ScriptedMessages messages;
        const QString path = folder + (c.isPan ? "/bad.pan" : "/bad.arr");
        WriteAll(path, c.bytes);
        // Arrangements are loaded with undo on, so the empty stack checked below also shows that a
        // failed load records no step.
        EXPECT_FALSE(c.isPan ? LoadPanFile(path, false) : LoadArrangementFile(path, true)) << c.name;
        ASSERT_EQ(messages.Shown().size(), 1u) << c.name;
        EXPECT_EQ(messages.Shown()[0].text, c.message) << c.name;
        EXPECT_EQ(Pans(), pans) << c.name;
        EXPECT_EQ(gLibrary.heldPans.elements, held) << c.name;
        EXPECT_EQ(Points(), points) << c.name;
        EXPECT_EQ(gLibrary.heldArrangements.elements, points) << c.name;
        EXPECT_TRUE(gLibrary.pans[0]->shown && !gLibrary.pans[1]->shown) << c.name;
        // Both paths still name the files of the last successful save, not the bad file just
        // tried.
        EXPECT_EQ(gLibrary.panFile.path, goodPan) << c.name;
        EXPECT_EQ(gLibrary.arrangementFile.path, goodArr) << c.name;
        EXPECT_TRUE(editor.undoStack.empty()) << c.name;
    }
}

TEST_F(SideFiles, AMissingFileChangesNothingSilently)
{
    VstTest::ScriptedMessages messages;
    Pan* pan = AddPan("Thigh", 70.0f);
    Arrangement* point = AddPoint("Front", 0.0f);
    // Unlike a damaged file, a missing one brings no message. One call asks for undo and the other
    // does not, and neither leaves a step.
    EXPECT_FALSE(LoadPanFile(folder + "/missing.pan", true));
    EXPECT_FALSE(LoadArrangementFile(folder + "/missing.arr", false));
    EXPECT_EQ(Pans(), std::vector<Pan*>{pan});
    EXPECT_EQ(Points(), std::vector<Arrangement*>{point});
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_TRUE(editor.undoStack.empty());
}

TEST_F(SideFiles, SavingWhereNoFileCanBeMadeFails)
{
    AddPan("Thigh", 70.0f);
    // The parent folders do not exist and saving does not create them. The stored path changes on
    // success only, so it remains NULL.
    const QString path = folder + "/no/such/folder/a.pan";
    EXPECT_FALSE(SavePanFile(path));
    EXPECT_FALSE(SaveArrangementFile(folder + "/no/such/folder/a.arr"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(gLibrary.panFile.path, QString("NULL"));
    EXPECT_EQ(gLibrary.arrangementFile.path, QString("NULL"));
}

TEST_F(SideFiles, PanLoadWithUndoIsOneStepThatOwnsTheLoadedPans)
{
    Pan* thigh = AddPan("Thigh", 70.0f);
    Pan* calf = AddPan("Calf", 45.0f, false);
    const QString path = folder + "/a.pan";
    ASSERT_TRUE(SavePanFile(path));
    // Selected after the save and before the load, so the selection can only come back from what
    // the record noted.
    thigh->Select();

    ASSERT_TRUE(LoadPanFile(path, true));
    ASSERT_EQ(editor.undoStack.size(), 1u);
    auto* record = dynamic_cast<UnReChangePan*>(editor.undoStack[0]);
    ASSERT_NE(record, nullptr);
    const std::vector<Pan*> loaded = Pans();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(record->ownedItems, loaded);
    EXPECT_EQ(gLibrary.heldPans.elements, (std::vector<Pan*>{thigh, calf})) << "still held";

    // Without this the pan would still be selected after the undo, whether or not the record
    // restored it.
    thigh->Deselect();
    record->Undo(&editor);
    EXPECT_EQ(Pans(), (std::vector<Pan*>{thigh, calf}));
    EXPECT_TRUE(thigh->selected) << "the selection before comes back";
    EXPECT_TRUE(calf->shown) << "every pan is shown after an exchange";
    record->Redo(&editor);
    EXPECT_EQ(Pans(), loaded);

    // The dump goes to a temporary file and is read from its start; the second read must hit the
    // end of the file.
    FILE* dump = std::tmpfile();
    record->Dump(dump);
    std::rewind(dump);
    char line[128] = {};
    ASSERT_NE(std::fgets(line, sizeof line, dump), nullptr);
    EXPECT_STREQ(line, "X UnReChangePan\n");
    EXPECT_EQ(std::fgets(line, sizeof line, dump), nullptr) << "base line only";
    std::fclose(dump);

    // Clearing the history while the loaded pans are listed deletes them and
    // leaves no dangling entry behind.
    const std::vector<int> loadedIds = Ids(loaded);
    editor.ClearUndoStack();
    EXPECT_TRUE(gLibrary.pans.empty());
    for (int id : loadedIds) EXPECT_FALSE(VstTest::IsAlive(id));
    // Thigh was never part of what the record owns; the held list still has it.
    EXPECT_TRUE(VstTest::IsAlive(thigh->id));
}

TEST_F(SideFiles, ADiscardedUndoneLoadDeletesOnlyWhatItLoaded)
{
    Pan* thigh = AddPan("Thigh", 70.0f);
    AddPoint("Front", 0.25f);
    const QString panPath = folder + "/a.pan";
    const QString arrPath = folder + "/a.arr";
    ASSERT_TRUE(SavePanFile(panPath));
    ASSERT_TRUE(SaveArrangementFile(arrPath));
    Arrangement* front = gLibrary.arrangements[0];

    ASSERT_TRUE(LoadArrangementFile(arrPath, true));
    ASSERT_EQ(editor.undoStack.size(), 1u);
    ASSERT_NE(dynamic_cast<UnReChangeArrangement*>(editor.undoStack[0]), nullptr);
    const int loadedPoint = gLibrary.arrangements[0]->id;
    EXPECT_NE(gLibrary.arrangements[0], front);
    // Undo is called on the record itself, which does not move the stack's index. It is set to -1
    // by hand, so that the stack takes its only step as undone and drops it when the next one
    // arrives.
    editor.undoStack[0]->Undo(&editor);
    editor.currentUndoIndex = -1;
    EXPECT_EQ(Points(), std::vector<Arrangement*>{front});

    // A new step drops the undone load.
    ASSERT_TRUE(LoadPanFile(panPath, true));
    // One step and not two: the pan load took the place of the undone arrangement load.
    ASSERT_EQ(editor.undoStack.size(), 1u);
    EXPECT_FALSE(VstTest::IsAlive(loadedPoint));
    EXPECT_EQ(Points(), std::vector<Arrangement*>{front});
    EXPECT_TRUE(VstTest::IsAlive(thigh->id));
}

// A load without undo deletes the held set; an earlier load with undo still
// keeps that set as what its undo brings back, so the record takes it over.
TEST_F(SideFiles, HeldPansAnUndoStepStillNeedsSurviveALoadWithoutUndo)
{
    Pan* thigh = AddPan("Thigh", 70.0f);
    const QString path = folder + "/a.pan";
    ASSERT_TRUE(SavePanFile(path));

    ASSERT_TRUE(LoadPanFile(path, true)); // the record keeps {thigh} as before
    ASSERT_TRUE(LoadPanFile(path, false)); // deletes the held {thigh}?
    // The second load adds no step of its own.
    ASSERT_EQ(editor.undoStack.size(), 1u);
    EXPECT_TRUE(VstTest::IsAlive(thigh->id));
    // Alive but no longer held: the undo record owns the pan now.
    EXPECT_FALSE(gLibrary.heldPans.Contains(thigh));

    editor.undoStack[0]->Undo(&editor);
    EXPECT_EQ(Pans(), std::vector<Pan*>{thigh});
    EXPECT_EQ(thigh->name, QString("Thigh"));

    const int id = thigh->id;
    editor.ClearUndoStack();
    EXPECT_FALSE(VstTest::IsAlive(id)) << "the record deletes what it took over";
    // After the undo the pan was listed again, so clearing the history must take it out of the
    // working list as well as delete it.
    EXPECT_TRUE(gLibrary.pans.empty());
}

// Pans whose two joint names differ are placed between the avatar's joints
// of those names; a pan without an avatar node tree stays where it is.
TEST_F(SideFiles, RegisteringPansPlacesThemBetweenTheAvatarJoints)
{
    Pan* pan = AddPan("Thigh", 70.0f);
    const Matrix4 before = pan->localMatrix;
    gLibrary.RegisterPanTransformers();
    EXPECT_EQ(pan->localMatrix, before) << "no avatar: nothing to bind to";

    // The root lives on the stack while the joints are allocated, which is why the children are
    // deleted by hand at the end.
    Transformer3D root(QStringLiteral("Avatar"));
    auto* hip = new Transformer3D(QStringLiteral("Hip"));
    auto* knee = new Transformer3D(QStringLiteral("Knee"));
    root.AddChild(hip);
    root.AddChild(knee);
    Matrix4 at;
    at[13] = 1000.0f;
    hip->SetLocalMatrix(at);
    at[13] = 500.0f;
    knee->SetLocalMatrix(at);
    // The world matrices are brought up to date once both joints are placed, and before the pans
    // are bound to them.
    root.UpdateWorldMatrix();
    gLibrary.avatar.root = &root;

    gLibrary.RegisterPanTransformers();
    EXPECT_NEAR(pan->localMatrix[12], 0.0f, 1e-4f);
    // (1000 + 500) / 2 = 750, in place of the 70 that AddPan put into this element.
    EXPECT_NEAR(pan->localMatrix[13], 750.0f, 1e-3f) << "halfway between the joints";
    EXPECT_NEAR(pan->localMatrix[14], 0.0f, 1e-4f);

    // The root is a local object, so the global store must let go of it before the test returns.
    gLibrary.avatar.root = nullptr;
    root.DeleteChildrenRecursive();
}

TEST_F(SideFiles, ProgressStepsFromFivePercentByEachItem)
{
    // The value is 5 plus the share of the remaining 95, cut to a whole number. For item 2 of 3
    // that is 5 + 63.3 = 68, and for item 1 of 4 it is 5 + 23.75 = 28.
    struct Case {
        uint32_t count;
        std::vector<int> percents;
    } cases[] = {
        {1, {5}},
        {3, {5, 36, 68}},
        {4, {5, 28, 52, 76}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        for (uint32_t i = 0; i < c.count; ++i) got.push_back(SideFileLoadPercent(i, c.count));
        EXPECT_EQ(got, c.percents) << c.count;
    }

    for (int i = 0; i < 4; ++i) AddPan(QString("P%1").arg(i), 40.0f + i);
    const QString path = folder + "/four.pan";
    ASSERT_TRUE(SavePanFile(path));
    gLibrary.progress = new STProgressManager;
    gLibrary.progress->Begin(false);
    ASSERT_TRUE(LoadPanFile(path, false));
    STProgressBar* bar = gLibrary.progress->GetProgressBar();
    ASSERT_NE(bar, nullptr);
    // The label keeps the last step, which is item 3 of 4: 5 + 71.25 = 76. Loading does not move
    // it on to 100.
    EXPECT_EQ(bar->label->text(), QString("Load Arrangement Bounding Volume... 76%"));
    gLibrary.progress->End();
    EXPECT_EQ(gLibrary.pans.size(), 4u);
}

TEST_F(SideFiles, LoadedElementsTakeTheShownStateOfTheFormerFirst)
{
    // Only the first former element decides, whatever the others say, and an empty list counts as
    // hidden.
    struct Case {
        const char* name;
        std::vector<bool> before; // shown flags of the former list
        bool loadedShown;
    } cases[] = {
        {"no former element", {}, false},
        {"first shown", {true, false}, true},
        {"first hidden", {false, true}, false},
    };
    // Everything is shown when saved, so a hidden element after a load must owe that to the former
    // list.
    AddPan("A", 50.0f);
    AddPan("B", 60.0f);
    AddPoint("A", 0.0f);
    AddPoint("B", 0.1f);
    const QString panPath = folder + "/s.pan";
    const QString arrPath = folder + "/s.arr";
    ASSERT_TRUE(SavePanFile(panPath));
    ASSERT_TRUE(SaveArrangementFile(arrPath));
    for (const Case& c : cases) {
        // The files stay on disk; only the lists are built anew for each case.
        ResetLists();
        for (bool shown : c.before) {
            AddPan("Old", 50.0f, shown);
            AddPoint("Old", 0.0f, shown);
        }
        // The getters are asked before the load, since they must give the same answer that the
        // loaded elements then take.
        EXPECT_EQ(gLibrary.ArePansShown(), c.loadedShown) << c.name;
        EXPECT_EQ(gLibrary.AreArrangementsShown(), c.loadedShown) << c.name;
        ASSERT_TRUE(LoadPanFile(panPath, false));
        ASSERT_TRUE(LoadArrangementFile(arrPath, false));
        for (Pan* p : gLibrary.pans) EXPECT_EQ(p->shown, c.loadedShown) << c.name;
        for (Arrangement* p : gLibrary.arrangements) EXPECT_EQ(p->shown, c.loadedShown) << c.name;
    }
}

TEST_F(SideFiles, RemovingTakesOutListedElementsAndShowsTheRest)
{
    Pan* a = AddPan("A", 50.0f, false);
    Pan* b = AddPan("B", 50.0f, false);
    Pan* c = AddPan("C", 50.0f, false);
    // Never added to the list, so asking to remove it must have no effect on the others.
    Pan unlisted;
    gLibrary.RemovePans({b, &unlisted});
    EXPECT_EQ(Pans(), (std::vector<Pan*>{a, c}));
    EXPECT_TRUE(a->shown && c->shown);
    EXPECT_FALSE(b->shown) << "a removed pan is left alone";
    EXPECT_TRUE(VstTest::IsAlive(b->id)) << "the list does not own its pans";

    Arrangement* p = AddPoint("P", 0.0f, false);
    Arrangement* q = AddPoint("Q", 0.0f, false);
    gLibrary.RemoveArrangements({p});
    EXPECT_EQ(Points(), std::vector<Arrangement*>{q});
    EXPECT_TRUE(q->shown);
    EXPECT_TRUE(VstTest::IsAlive(p->id));
    gLibrary.SetArrangementsShown(false);
    EXPECT_FALSE(gLibrary.AreArrangementsShown());
}

// The stack keeps every step (it has no length limit and drops steps only
// from the top): many adds and deletes of the same pans, all undone, redone
// and cleared, never leave the list naming a freed pan.
TEST_F(SideFiles, AddAndDeleteStepsOfTheSamePansKeepEveryListedPanAlive)
{
    // Ids are noted while the pans live, so that a pointer left in the list can be checked without
    // reading the object. No pan is freed before the stack is cleared, so the pointers stay
    // distinct keys.
    std::map<const Pan*, int> ids;
    for (int i = 0; i < 100; ++i) {
        Pan* pan = AddPanStep();
        ids[pan] = pan->id;
        DeletePanStep(pan);
    }
    // 100 rounds of one add and one delete.
    ASSERT_EQ(editor.undoStack.size(), 200u);
    const auto listedAlive = [&] {
        for (Pan* p : gLibrary.pans)
            if (!VstTest::IsAlive(ids.at(p))) return false;
        return true;
    };
    // The index names the last step in force: it starts at 199 and reaches -1 when everything is
    // undone.
    while (editor.currentUndoIndex >= 0) {
        editor.Undo();
        ASSERT_TRUE(listedAlive()) << editor.currentUndoIndex;
    }
    EXPECT_TRUE(Pans().empty());
    // There is something to redo as long as a step lies above the index. The last of the 200 is a
    // delete, so the list ends empty.
    while (editor.currentUndoIndex + 1 < int(editor.undoStack.size())) {
        editor.Redo();
        ASSERT_TRUE(listedAlive()) << editor.currentUndoIndex;
    }
    EXPECT_TRUE(Pans().empty());
    // Undone or redone, the steps remain on the stack and keep their pans alive; clearing the
    // stack is what deletes them.
    for (const auto& entry : ids) EXPECT_TRUE(VstTest::IsAlive(entry.second));
    editor.ClearUndoStack();
    for (const auto& entry : ids) EXPECT_FALSE(VstTest::IsAlive(entry.second));
}

// A pan a load without a step let go while two steps list it goes over to
// the older one: the newer, undone, is dropped first by the next step, and
// undoing the older must find the pan alive.
TEST_F(SideFiles, APanLetGoIsKeptByTheOldestStepThatListsIt)
{
    Pan* held = AddPan("Held", 70.0f);
    const int heldId = held->id;
    const QString path = folder + "/a.pan";
    ASSERT_TRUE(SavePanFile(path));
    Pan* added = AddPanStep();
    // The add now has {held} as its list before, and the delete has {held, added}, so both steps
    // name the held pan.
    DeletePanStep(added);
    editor.Undo(); // the delete, undone, now lists the pan only as after it
    ASSERT_TRUE(LoadPanFile(path, false));
    EXPECT_FALSE(gLibrary.heldPans.Contains(held));
    ASSERT_TRUE(VstTest::IsAlive(heldId));

    AddPanStep(); // drops the undone delete
    // The add and the new step; the undone delete is gone, and it must not have taken the held pan
    // with it.
    ASSERT_EQ(editor.undoStack.size(), 2u);
    ASSERT_TRUE(VstTest::IsAlive(heldId)) << "the add still lists it";
    // The first undo reverts the new step and the second the add, whose list before is {held}.
    editor.Undo();
    editor.Undo();
    EXPECT_EQ(Pans(), std::vector<Pan*>{held});
    EXPECT_EQ(held->name, QString("Held"));
}

// A pan a step took over from a load without a step is listed again while
// that step is undone: when the next step drops it, the pan stays listed and
// the held list owns it again; only the pan the step created goes.
TEST_F(SideFiles, ADroppedStepLeavesAPanItTookOverListed)
{
    Pan* held = AddPan("Held", 70.0f);
    const int heldId = held->id;
    const QString path = folder + "/a.pan";
    ASSERT_TRUE(SavePanFile(path));
    Pan* added = AddPanStep();
    const int addedId = added->id;
    ASSERT_TRUE(LoadPanFile(path, false)); // the add takes the held pan over
    // The only step is now undone, so its list before, {held}, is the working list while the step
    // still owns that pan.
    editor.Undo();
    ASSERT_EQ(Pans(), std::vector<Pan*>{held});

    Pan* next = AddPanStep(); // drops the add
    ASSERT_EQ(editor.undoStack.size(), 1u);
    ASSERT_TRUE(VstTest::IsAlive(heldId));
    // The new step was recorded on top of the listed pan, so dropping the old one must not shorten
    // the list.
    EXPECT_EQ(Pans(), (std::vector<Pan*>{held, next}));
    EXPECT_TRUE(gLibrary.heldPans.Contains(held));
    EXPECT_FALSE(VstTest::IsAlive(addedId));
    // The list before the new step also names the held pan, so this undo would bring back a dead
    // pointer had the drop deleted it.
    editor.Undo();
    EXPECT_EQ(Pans(), std::vector<Pan*>{held});
    EXPECT_EQ(held->name, QString("Held"));
}
