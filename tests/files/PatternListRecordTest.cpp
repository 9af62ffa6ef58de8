// The pattern list record of the garment file: kinds, twins and size data
// through a write and a read, the older layouts by version, the fabric
// question of old files, and damaged records refused without a change.
#include "core/DialogMessageBox.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/PipingPattern.h"
#include "sewing/ButtonHead.h"
#include "support/DocumentFixture.h"
#include "support/PatternRecordBytes.h"
#include "support/RecordFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Sartorine;
using VstTest::Stream;

// Writes small garments from one pattern list into a byte string and reads the string back into a
// second list. The list member holds raw pointers to the source pieces and written owns them,
// while read and fabrics collect what a load produced. OldRecord puts the bytes of older layouts
// together by hand, and the same Read helper loads them. The presenter set up here answers message
// boxes from a string, so a load that asks something runs through without a user. Damaged input is
// a good record that was patched or cut, and the state is compared before and after.
class PatternListRecord : public VstTest::Document {
protected:
    void SetUp() override
    {
        Document::SetUp();
        // The lambda captures this, so it must be gone before the fixture is; SetPresenter hands
        // back the previous presenter for TearDown to restore. The answer is looked up when the
        // box appears, so a test may change it between two reads.
        keptPresenter = DialogMessageBox::SetPresenter([this](DialogMessageBox& box) {
            questions.push_back(box.GetText());
            box.ClickButton(answer);
        });
    }
    void TearDown() override
    {
        DialogMessageBox::SetPresenter(keptPresenter);
        DropRead();
        // The list lets go of its raw pointers while the pieces still exist; written, their owner,
        // destroys them in the next step.
        list.Clear(false);
        written.clear();
        Document::TearDown();
    }

    void DropRead() { VstTest::DeleteReadPieces(read); }

    // Makes the smallest piece with a mesh: one triangle over three vertices, flat and in space.
    // The counts are qualified because both mesh bases have a vertexCount. The returned pointer
    // stays valid until written is cleared.
    template <class P> P* Piece(const char* name)
    {
        auto p = std::make_unique<P>();
        p->name = name;
        p->positions = {{0, 0}, {10, 0}, {0, 10}};
        p->Mesh2D::vertexCount = 3;
        p->triangles = {0, 1, 2};
        p->Mesh2D::triangleCount = 1;
        p->Mesh3D::vertices.reset(new Vector3[3]{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
        p->Mesh3D::vertexCount = 3;
        P* raw = p.get();
        written.push_back(std::move(p));
        list.push_back(raw);
        return raw;
    }

    bool Read(const std::string& bytes, unsigned version, bool append = false, int first = 0,
              bool* atEnd = nullptr)
    {
        Stream in(bytes);
        const bool ok = read.Read(in.File(), version, &editor, "/tmp/garment.sgm", first, 0, append,
                                  fabrics, 0);
        // Taken after the read, so true means that the record was consumed to its last byte. A
        // field skipped or read twice would show here even if the pieces look right.
        if (atEnd) *atEnd = in.AtEnd();
        return ok;
    }

    std::vector<std::unique_ptr<Pattern>> written;
    PatternList list;
    PatternList read;
    std::vector<Fabric*> fabrics;
    std::vector<QString> questions;
    QString answer = QStringLiteral("YES");
    DialogMessageBox::Presenter keptPresenter;
};

// Takes a distance from the end, which must lie between 4 and the size of the string. The copy
// through memcpy avoids a misaligned access.
int32_t IntAt(const std::string& bytes, size_t fromEnd)
{
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + bytes.size() - fromEnd, 4);
    return v;
}

TEST_F(PatternListRecord, KindsTwinsAndSizesReadBack)
{
    Pattern* plain = Piece<Pattern>("Front");
    Piece<CurvedPattern>("Collar");
    auto* strip = Piece<PipingPattern>("Strip");
    strip->length = 300.0f;
    strip->circumference = 12.5f;
    // Linked across the unlinked collar, so the stored table has to carry positions: entry 0 names
    // piece 2, entry 1 has no twin and holds -1, entry 2 names piece 0.
    plain->LinkTwin(strip);
    list.sizeNames = {"S", "M", "L"};
    list.currentSize = 2;
    const std::string bytes = VstTest::Written([&](FILE* f) { return list.Write(f); });
    // The twin table ends the record: 2, -1, 0.
    EXPECT_EQ(IntAt(bytes, 12), 2);
    EXPECT_EQ(IntAt(bytes, 8), -1);
    EXPECT_EQ(IntAt(bytes, 4), 0);

    bool atEnd = false;
    ASSERT_TRUE(Read(bytes, 241, false, 0, &atEnd));
    EXPECT_TRUE(atEnd);
    EXPECT_TRUE(questions.empty());
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read.sizeNames, (std::vector<QString>{"S", "M", "L"}));
    EXPECT_EQ(read.currentSize, 2);
    EXPECT_EQ(read[0]->name, "Front");
    // An exact type check, as a dynamic_cast to Pattern would also succeed for a curved or piping
    // piece.
    EXPECT_EQ(typeid(*read[0]), typeid(Pattern));
    EXPECT_NE(dynamic_cast<CurvedPattern*>(read[1]), nullptr);
    auto* readStrip = dynamic_cast<PipingPattern*>(read[2]);
    ASSERT_NE(readStrip, nullptr);
    EXPECT_EQ(readStrip->length, 300.0f);
    EXPECT_EQ(readStrip->circumference, 12.5f);
    EXPECT_EQ(readStrip->Mesh3D::vertexCount, 3u);
    // Linked once from each side: the later entry ends as the primary one.
    EXPECT_EQ(read[0]->twinId, int32_t(read[2]->id));
    EXPECT_EQ(read[2]->twinId, int32_t(read[0]->id));
    EXPECT_TRUE(read[2]->primary);
    EXPECT_FALSE(read[0]->primary);
    EXPECT_EQ(read[1]->twinId, 0);
    for (Pattern* p : read) {
        EXPECT_EQ(p->parent, &editor);
        EXPECT_EQ(p->referenceCount, 1);
    }
}

TEST_F(PatternListRecord, AppendingShiftsTheStoredTwins)
{
    Pattern* a = Piece<Pattern>("A");
    Pattern* b = Piece<Pattern>("B");
    a->LinkTwin(b);
    const std::string bytes = VstTest::Written([&](FILE* f) { return list.Write(f); });
    // Four unlinked pieces stand in the list first. The stored twins 1 and 0 must become 5 and 4;
    // without the shift by first they would link pieces 0 and 1, which the last loop rules out.
    for (int k = 0; k < 4; ++k) {
        read.AddPattern(new Pattern, nullptr);
    }
    ASSERT_TRUE(Read(bytes, 241, true, 4));
    ASSERT_EQ(read.size(), 6u);
    EXPECT_EQ(read[4]->twinId, int32_t(read[5]->id));
    EXPECT_EQ(read[5]->twinId, int32_t(read[4]->id));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(read[size_t(k)]->twinId, 0);
}

TEST_F(PatternListRecord, ButtonHeadsAreLeftOutWhole)
{
    Piece<Pattern>("A");
    Piece<ButtonHead>("Button");
    Piece<Pattern>("B");
    // The button stands in the middle, so the count and the entries after it must close up as
    // well: two pieces are stored and B moves from position 2 to 1.
    const std::string bytes = VstTest::Written([&](FILE* f) { return list.Write(f); });
    bool atEnd = false;
    ASSERT_TRUE(Read(bytes, 241, false, 0, &atEnd));
    EXPECT_TRUE(atEnd);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1]->name, "B");
}

// An older binary record by hand: sizes from 91, kinds from 221 (with the
// curved piece's own record), twins from 238; two pieces that are twins
// where the version stores them.
std::string OldRecord(unsigned v)
{
    VstTest::Bytes b;
    // Current size 1, then two names, each a four-byte length and one letter. The explicit length
    // of 10 is needed because the text holds zero bytes, at which a plain literal would end.
    if (v >= 91) b.I32(1).U32(2).Text(std::string("\x01\0\0\0S\x01\0\0\0M", 10));
    b.U32(2);
    VstTest::PatternRecordBytes piece;
    for (uint32_t kind : {1u, 0u}) {
        if (v >= 221) b.U32(kind);
        // A curved piece's own triangles over the piece's three vertices,
        // the flag byte and an empty first list.
        if (v >= 221 && kind == 1) b.U32(3).U32(1).U32(0).U32(1).U32(2).Text(std::string(1, '\x01')).U32(0);
        b.Text(piece.Binary(v));
    }
    // One entry for each piece: the first names piece 1 and the second piece 0.
    if (v >= 238) b.I32(1).I32(0);
    return b.data;
}

TEST_F(PatternListRecord, OlderLayoutsByVersion)
{
    // The versions sit beside the layout's steps: 237 lacks just the twin table, 220 also the
    // kinds, so its first piece comes back as a plain one, and 90 the size data too.
    const struct {
        unsigned version;
        bool curved, twins, sizes;
    } cases[] = {
        {241, true, true, true}, {237, true, false, true}, {220, false, false, true},
        {90, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // Values that a record without size data must leave alone; for version 90 the one name and
        // the index 0 are expected again.
        read.sizeNames = {"kept"};
        read.currentSize = 0;
        bool atEnd = false;
        ASSERT_TRUE(Read(OldRecord(c.version), c.version, false, 0, &atEnd));
        EXPECT_TRUE(atEnd);
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(dynamic_cast<CurvedPattern*>(read[0]) != nullptr, c.curved);
        EXPECT_EQ(read[0]->twinId != 0, c.twins);
        EXPECT_EQ(read.sizeNames.size(), c.sizes ? 2u : 1u);
        EXPECT_EQ(read.currentSize, c.sizes ? 1 : 0);
        // The question comes with the fabrics of files before 202.
        EXPECT_EQ(questions.size(), c.version <= 201 ? 1u : 0u);
        questions.clear();
        DropRead();
    }
}

TEST_F(PatternListRecord, OldFilesShareEqualFabricsWhenTheUserAgrees)
{
    for (const char* reply : {"YES", "NO"}) {
        SCOPED_TRACE(reply);
        // Counted anew for each reply, since the fabrics added in the first round may still be in
        // the library in the second.
        const size_t before = gLibrary.fabricLibrary.size();
        answer = reply;
        fabrics.clear();
        ASSERT_TRUE(Read(OldRecord(100), 100));
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], "Do you want to remove redundant Fabrics?");
        questions.clear();
        ASSERT_EQ(read.size(), 2u);
        const bool shared = read[0]->fabric == read[1]->fabric;
        EXPECT_EQ(shared, answer == "YES");
        EXPECT_EQ(fabrics.size(), shared ? 1u : 2u);
        EXPECT_EQ(gLibrary.fabricLibrary.size(), before + fabrics.size());
        for (Fabric* f : fabrics) EXPECT_TRUE(gLibrary.fabricLibrary.Contains(f));
        // Kept apart, the two equal fabrics must still get different names.
        if (!shared) EXPECT_NE(fabrics[0]->name, fabrics[1]->name);
        DropRead();
    }
}

TEST_F(PatternListRecord, DamagedRecordsAppendNothing)
{
    Piece<Pattern>("A");
    Piece<PipingPattern>("B");
    const std::string good = VstTest::Written([&](FILE* f) { return list.Write(f); });
    // Nothing is linked here, so the last four bytes are the second piece's -1. Five lies past the
    // two pieces and must be refused, although both pieces were read before the table.
    std::string pastTwin = good;
    const int32_t five = 5;
    std::memcpy(&pastTwin[pastTwin.size() - 4], &five, 4);
    std::string hugeCount = good;
    // After the size index and the empty size name list.
    const uint32_t many = 0x10000000u;
    std::memcpy(&hugeCount[8], &many, 4);
    std::string oldHuge = OldRecord(100);
    // The piece count follows the size index (4 bytes), the number of names (4) and two names of
    // five bytes each, so it starts at byte 18.
    std::memcpy(&oldHuge[4 + 4 + 10], &many, 4);
    const struct {
        const char* what;
        std::string bytes;
        unsigned version;
    } cases[] = {
        {"a twin past the pieces", pastTwin, 241},
        {"a count past the bytes", hugeCount, 241},
        {"a cut in the second piece", good.substr(0, good.size() - 20), 241},
        {"a cut twin table", good.substr(0, good.size() - 2), 241},
        {"an old file cut in its second piece", OldRecord(100).substr(0, 300), 100},
        {"an old count past the bytes", oldHuge, 100},
    };
    const size_t fabricsBefore = gLibrary.fabricLibrary.size();
    const size_t patternsBefore = gLibrary.patterns.size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, so that size data read ahead of the damage would show if it were
        // stored before the whole record proved good.
        read.sizeNames = {"kept"};
        read.currentSize = 3;
        EXPECT_FALSE(Read(c.bytes, c.version));
        EXPECT_TRUE(read.empty());
        EXPECT_EQ(read.sizeNames, std::vector<QString>{"kept"});
        EXPECT_EQ(read.currentSize, 3);
        EXPECT_TRUE(fabrics.empty());
        // Pieces and fabrics made before the damage was met must be gone from the library too, not
        // just from the list.
        EXPECT_EQ(gLibrary.fabricLibrary.size(), fabricsBefore);
        EXPECT_EQ(gLibrary.patterns.size(), patternsBefore);
        EXPECT_TRUE(editor.children.empty());
    }
}

} // namespace
