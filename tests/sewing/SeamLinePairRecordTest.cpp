// Seam pair records: the binary layout at every version gate, the text
// layout of old files, the stitch data kept or dropped by version, the
// common ending, and damaged records refused without changing anything.
#include "SeamPairFixture.h"
#include "SeamRecordBytes.h"

#include "files/GarmentPatternReader.h"
#include "support/TestSeams.h"

#include <limits>
#include <memory>

namespace {

using namespace SeamPairTest;
using namespace SeamRecordTest;
using VstTest::Stream;

// Reads and writes lists of pairs between patterns a and b. Pairs that are read also enter the
// library's store, which the tests inspect and TearDown empties of references.
class SeamRecords : public SeamPairs {
protected:
    void SetUp() override
    {
        SeamPairs::SetUp();
        a = &garment.AddPattern();
        b = &garment.AddPattern();
    }
    void TearDown() override
    {
        // The store's list owns what was read; the garment's reference goes.
        for (SeamLinePair* p : gLibrary.seamLinePairs) p->referenceCount = 0;
        // The base fixture cleans up last, after the reference counts of the pairs in the store
        // are down to zero.
        SeamPairs::TearDown();
    }
    SeamLine First() const { return Stretch(*a, 0, 0.0f, 2, 0.0f); }
    SeamLine Second() const { return Stretch(*b, 0, 0.0f, 2, 0.0f, false); }
    // Reads a list from bytes in memory. The optional flag reports whether the reader used up the
    // input, which catches a field skipped or read at the wrong version even if the values look
    // right.
    bool ReadList(const std::string& bytes, unsigned version, SeamLinePairList& list, bool* atEnd = nullptr)
    {
        Stream in(bytes);
        const bool ok = list.Read(in.File(), version, &garment.editor, 0, "/nowhere/");
        if (atEnd) *atEnd = in.AtEnd();
        return ok;
    }

    Pattern* a = nullptr;
    Pattern* b = nullptr;
};

// The binary record of a version with the fields it has: mark, springs
// {4, 5}, activate false where stored, and the stitch data of its range.
struct BinaryRecord {
    int32_t mark = 0;
    bool stitches = true;
};

// Builds the record by hand and not with the program's writer, so a mistake shared by writer and
// reader cannot hide. The appends must stay in this order, as the format has no field names.
std::string Binary(const SeamLine& first, const SeamLine& second, unsigned version,
                   BinaryRecord r = BinaryRecord())
{
    std::string s = SeamLineBytes(first, version) + SeamLineBytes(second, version);
    if (version >= 64) Append<int32_t>(s, 77);
    // The count of 2 matches the two blocks appended by the loop below. Both are gone from version
    // 223 on.
    if (version <= 222) Append<uint32_t>(s, 2);
    Append<int32_t>(s, r.mark);
    Append<float>(s, 0.5f);
    Append<float>(s, -0.25f);
    if (version <= 222) {
        for (int e = 0; e < 2; ++e) {
            // Up to version 51 these blocks are text inside the binary record; later ones hold
            // four integers and two floats.
            if (version <= 51) {
                s += "1 2 3 4 0.5 ";
                if (version >= 24) s += "0.25 ";
            } else {
                for (int k = 0; k < 4; ++k) Append<int32_t>(s, k);
                Append<float>(s, 0.5f);
                Append<float>(s, 0.25f);
            }
        }
    }
    if (version >= 69) {
        // A count followed by that many indices.
        Append<int32_t>(s, 2);
        Append<int32_t>(s, 4);
        Append<int32_t>(s, 5);
    }
    if (version >= 75) Append<uint8_t>(s, 1);
    // From here on each field carries a value that the gate test can tell from the default: 1 for
    // keptFlag, 2 for styleSide and 0 for interactive.
    if (version >= 218) Append<uint8_t>(s, 1);
    if (version >= 232) Append<int32_t>(s, 2);
    if (version >= 235) Append<uint8_t>(s, 0);
    if (version < 84) return s;
    // In these ranges a stitch block stands before the count as well as after it. Still only one
    // stitch pair is expected from the read, as the rows for versions 90 and 202 show.
    const bool kept = (version <= 91) || (version >= 201 && version <= 203);
    if (kept) {
        s += StitchPairBytes(version, true);
        Append<int32_t>(s, r.stitches ? 1 : 0);
    } else {
        Append<uint32_t>(s, r.stitches ? 1 : 0);
    }
    if (r.stitches) s += StitchPairBytes(version, true);
    return s;
}

// A binary list is a 32-bit count followed by its records. The count is passed separately so that
// a test can make it disagree with them.
std::string CountThen(uint32_t n, const std::string& records)
{
    std::string s;
    Append<uint32_t>(s, n);
    return s + records;
}

// Most rows sit on either side of a version gate, so a gate off by one shows up: link changes
// between 63 and 64, keptFlag between 217 and 218, styleSide between 231 and 232, interactive
// between 234 and 235. Stitch pairs survive only in the rows for 90 and 202.
TEST_F(SeamRecords, BinaryRecordsAtEveryGate)
{
    struct Case {
        unsigned version;
        uint32_t link;
        bool keptFlag;
        int32_t styleSide;
        bool interactive;
        size_t stitchPairs;
    };
    const Case cases[] = {
        {51, 0, false, 0, true, 0},  {63, 0, false, 0, true, 0},  {64, 77, false, 0, true, 0},
        {74, 77, false, 0, true, 0}, {83, 77, false, 0, true, 0}, {90, 77, false, 0, true, 1},
        {95, 77, false, 0, true, 0}, {202, 77, false, 0, true, 1}, {204, 77, false, 0, true, 0},
        {217, 77, false, 0, true, 0}, {218, 77, true, 0, true, 0}, {222, 77, true, 0, true, 0},
        {223, 77, true, 0, true, 0}, {231, 77, true, 0, true, 0}, {232, 77, true, 2, true, 0},
        {234, 77, true, 2, true, 0}, {235, 77, true, 2, false, 0}, {241, 77, true, 2, false, 0},
    };
    for (const Case& c : cases) {
        SeamLinePairList list;
        bool atEnd = false;
        ASSERT_TRUE(ReadList(CountThen(1, Binary(First(), Second(), c.version)), c.version, list, &atEnd))
            << c.version;
        // In versions such as 95 or 241 the stitch data is dropped, but it must still be read
        // past. Otherwise the next record would start in the middle of it.
        EXPECT_TRUE(atEnd) << c.version;
        ASSERT_EQ(list.size(), 1u) << c.version;
        const SeamLinePair& p = *list[0];
        EXPECT_EQ(p.firstLine.OwnerShape, a) << c.version;
        EXPECT_EQ(p.secondLine.OwnerShape, b) << c.version;
        EXPECT_EQ(p.linkIdentity.second, int(c.link)) << c.version;
        EXPECT_EQ(p.firstFoldElement, 0) << c.version;
        EXPECT_TRUE(p.sewn) << c.version;
        EXPECT_EQ(p.foldStrength, 0.5f) << c.version;
        EXPECT_EQ(p.foldValue, -0.25f) << c.version;
        EXPECT_TRUE(p.activate) << c.version;
        // Sewn and active between patterns: the indices are the solver's.
        EXPECT_TRUE(p.springIndices.empty()) << c.version;
        EXPECT_EQ(p.keptFlag != 0, c.keptFlag) << c.version;
        EXPECT_EQ(p.styleSide, c.styleSide) << c.version;
        EXPECT_EQ(p.interactive, c.interactive) << c.version;
        EXPECT_EQ(p.stitchPairs.size(), c.stitchPairs) << c.version;
        EXPECT_EQ(p.ownedStitchPairs.size(), c.stitchPairs) << c.version;
        for (const SeamLineStitchShape2DPair* s : p.stitchPairs) {
            // The back pointer must lead to the pair in the list, not to a temporary used while
            // reading.
            EXPECT_EQ(s->seamPair, &p) << c.version;
            EXPECT_EQ(s->shapes[0].OwnerShape, a) << c.version;
        }
        // Set by the binary path only; lists read from text keep 0.
        EXPECT_EQ(list.binaryLoaded, 1) << c.version;
        // The list is new for each row but the library's store is not, so row i leaves i + 1 pairs
        // there.
        EXPECT_EQ(gLibrary.seamLinePairs.Count(), int(&c - cases) + 1);
        EXPECT_EQ(p.referenceCount, 1u);
    }
}

TEST_F(SeamRecords, WrittenPairsReadBackAndUnsewnPairsKeepTheirIndices)
{
    SeamLinePair& sewnPair = AddPair(First(), Second());
    sewnPair.sewn = true;
    sewnPair.foldStrength = 2.0f;
    sewnPair.foldValue = 0.5f;
    sewnPair.springIndices = {1, 2, 3};
    sewnPair.keptFlag = 1;
    sewnPair.styleSide = 1;
    sewnPair.interactive = false;
    sewnPair.linkIdentity.second = 12;
    auto* stitch = new SeamLineStitchShape2DPair;
    stitch->SetRange(&sewnPair, 0.0f, 1.0f);
    // The pair enters both vectors, just as the reader fills them for versions that keep stitch
    // data.
    sewnPair.stitchPairs.push_back(stitch);
    sewnPair.ownedStitchPairs.push_back(stitch);
    SeamLinePair& loose = AddPair(First(), Second());
    loose.springIndices = {9};
    // Neither sewn nor active, so its spring indices are its own and must survive the round trip.
    // Those of the sewn pair are expected back empty.
    loose.activate = false;

    SeamLinePairList written;
    written.push_back(&sewnPair);
    written.push_back(&loose);
    const std::string bytes = Written([&](FILE* f) { return written.Write(f); });
    SeamLinePairList read;
    bool atEnd = false;
    ASSERT_TRUE(ReadList(bytes, 241, read, &atEnd));
    EXPECT_TRUE(atEnd) << "the stitch data is read past";
    ASSERT_EQ(read.size(), 2u);
    const SeamLinePair& s = *read[0];
    EXPECT_TRUE(s.sewn);
    // The fold element tells the two states apart: 0 for the sewn pair here, -1 for the unsewn one
    // below.
    EXPECT_EQ(s.firstFoldElement, 0);
    EXPECT_EQ(s.foldStrength, 2.0f);
    EXPECT_EQ(s.foldValue, 0.5f);
    EXPECT_TRUE(s.springIndices.empty());
    EXPECT_EQ(s.keptFlag, 1);
    EXPECT_EQ(s.styleSide, 1);
    EXPECT_FALSE(s.interactive);
    EXPECT_EQ(s.linkIdentity.second, 12);
    EXPECT_TRUE(s.stitchPairs.empty()) << "current files drop their stitch pairs";
    EXPECT_EQ(s.secondLine.Forward, false);
    const SeamLinePair& u = *read[1];
    EXPECT_FALSE(u.sewn);
    EXPECT_EQ(u.firstFoldElement, -1);
    EXPECT_FALSE(u.activate);
    EXPECT_EQ(u.springIndices, std::vector<int32_t>{9});

    SeamLinePairList empty, emptyRead;
    const std::string none = Written([&](FILE* f) { return empty.Write(f); });
    // An empty list is still written as a count of zero, four bytes, and reads back as a valid
    // list.
    EXPECT_EQ(none, std::string(4, '\0'));
    ASSERT_TRUE(ReadList(none, 241, emptyRead));
    EXPECT_TRUE(emptyRead.empty());
}

// Covers the text layout at versions that add or drop fields, and the flag in front of each record
// that says whether the two seam lines run the same way.
TEST_F(SeamRecords, TextRecordsOfOldFiles)
{
    // Text stretches: depth 1, pattern, colour, lines, parameters, direction;
    // mesh indices from version 32.
    auto line = [](int pattern, unsigned version) {
        std::string s = "1 " + std::to_string(pattern) + " 0.1 0.2 0.3 0 2 0.25 0.75 1 \n";
        if (version >= 32) s += "MeshPointCount: 0\n\n";
        return s;
    };
    auto record = [&](unsigned version, int same) {
        std::string s = std::to_string(same) + " " + line(0, version) + line(1, version) + "\n";
        s += "5 2 ";
        if (version >= 31) s += "7 ";
        // These values first appear in version 33, so files of versions 20 and 31 come out unsewn
        // with the default strength of 1.
        if (version >= 33) s += "0 0.5 0.25 ";
        for (int e = 0; e < 2; ++e) s += version >= 24 ? "1 2 3 4 0.5 0.5 " : "1 2 3 4 0.5 ";
        s += "\n";
        // The distance block exists only from version 32 to 41. Written for 42 or 49, it would be
        // taken for the fields that follow.
        if (version >= 32 && version <= 41) s += "DistanceCount: 2\n0.1 0.2 \n";
        return s;
    };
    struct Case {
        unsigned version;
        int same;
        bool sewn;
        float strength;
    };
    // Version 35 stores a strength of 0.5 as well but is expected to read as 1, while from the row
    // for 40 on the stored value is used.
    const Case cases[] = {{20, 1, false, 1.0f}, {31, 1, false, 1.0f}, {35, 0, true, 1.0f},
                          {40, 1, true, 0.5f},  {40, 0, true, 0.5f},  {42, 1, true, 0.5f},
                          {49, 0, true, 0.5f}};
    for (const Case& c : cases) {
        const std::string text = "SeamLinePairCount 1\nSeamLinePair[0]\n" + record(c.version, c.same);
        SeamLinePairList list;
        bool atEnd = false;
        ASSERT_TRUE(ReadList(text + "\n", c.version, list, &atEnd)) << c.version;
        ASSERT_EQ(list.size(), 1u) << c.version;
        const SeamLinePair& p = *list[0];
        EXPECT_EQ(p.sewn, c.sewn) << c.version;
        EXPECT_EQ(p.foldStrength, c.strength) << c.version;
        EXPECT_EQ(list.binaryLoaded, 0) << c.version;
        const SeamLine& second = p.secondLine;
        EXPECT_EQ(second.OwnerShape, b) << c.version;
        if (c.same) {
            EXPECT_EQ(second.StartLine, b->Lines[0]) << c.version;
            EXPECT_TRUE(second.Forward) << c.version;
        } else {
            EXPECT_EQ(second.StartLine, b->Lines[2]) << c.version;
            EXPECT_EQ(second.EndLine, b->Lines[0]) << c.version;
            EXPECT_FLOAT_EQ(second.StartT, 0.75f) << c.version;
            EXPECT_FALSE(second.Forward) << c.version;
        }
    }
    SeamLinePairList none;
    ASSERT_TRUE(ReadList("SeamLinePairCount 0\n", 40, none));
    EXPECT_TRUE(none.empty());
}

TEST_F(SeamRecords, DamagedListsAreRefusedAndChangeNothing)
{
    // Two records, so that a cut in the second one comes after the first was read completely.
    // Version 90 also brings stitch pairs into play.
    const std::string good = CountThen(2, Binary(First(), Second(), 90) + Binary(First(), Second(), 90));
    std::vector<std::pair<std::string, unsigned>> damaged;
    // Each prefix is shorter than the full data, starting with an empty file, so the cuts fall
    // inside fields as well as between them.
    for (size_t cut = 0; cut < good.size(); cut += 3) damaged.push_back({good.substr(0, cut), 90});
    std::string negative = good;
    // The highest byte of the little-endian count. Setting its top bit makes the count negative
    // when taken as signed and huge when not.
    negative[3] = char(0x80);
    damaged.push_back({negative, 90});
    damaged.push_back({CountThen(1000000, Binary(First(), Second(), 241)), 241});
    // A spring count past the data (the count follows the two seam lines).
    std::string springs = CountThen(1, Binary(First(), Second(), 222));
    // Skips the list count, the two seam lines and the link field, each of the two numbers four
    // bytes long. Both lines take the same space, so the size of one is doubled.
    const size_t at = 4 + 2 * SeamLineBytes(First(), 222).size() + 4;
    // Read as little-endian this is 268435455, far more entries than the record holds.
    springs.replace(at, 4, std::string("\xff\xff\xff\x0f", 4));
    damaged.push_back({springs, 222});
    damaged.push_back({"SeamLinePairCount -1\n", 40});
    damaged.push_back({"SeamLinePairCount 1\nSeamLinePair[0]\n1 ", 40});
    // A NaN or an infinity in a parameter, a look value or a text field.
    using VstTest::Replaced;
    // Gives the raw bytes of a float, so that a value can be found in the finished record and
    // replaced without knowing its offset.
    auto f32 = [](float v) {
        std::string bytes;
        Append<float>(bytes, v);
        return bytes;
    };
    // The fold value, then a stitch pair's end parameter.
    damaged.push_back(
        {Replaced(good, f32(-0.25f), f32(std::numeric_limits<float>::quiet_NaN())), 90});
    damaged.push_back(
        {Replaced(good, f32(0.75f), f32(std::numeric_limits<float>::infinity())), 90});
    // Must be a valid version 40 record apart from the replacements, or a case would be refused
    // for some other reason. The control read at the end checks this.
    const std::string text = "SeamLinePairCount 1\nSeamLinePair[0]\n"
                             "1 1 0 0.1 0.2 0.3 0 2 0.25 0.75 1 \nMeshPointCount: 0\n\n"
                             "1 1 0.1 0.2 0.3 0 2 0.25 0.75 1 \nMeshPointCount: 0\n\n\n"
                             "5 2 7 0 0.5 0.25 1 2 3 4 0.5 0.5 1 2 3 4 0.5 0.5 \n"
                             "DistanceCount: 2\n0.1 0.2 \n\n";
    damaged.push_back({Replaced(text, "0.25 0.75", "nan 0.75"), 40});
    damaged.push_back({Replaced(text, "0.1 0.2 0.3", "0.1 inf 0.3"), 40});
    damaged.push_back({Replaced(text, "7 0 0.5 0.25", "7 0 -inf 0.25"), 40});
    // The line ends in the search text select the distance values, since the colours also begin
    // with 0.1 0.2.
    damaged.push_back({Replaced(text, "0.1 0.2 \n\n", "0.1 nan \n\n"), 40});

    SeamLinePairList list;
    SeamLinePair& existing = AddPair(First(), Second());
    // A pair already in the list before loading. It has to be the only one left after each refused
    // read.
    list.push_back(&existing);
    VstTest::ScriptedMessages messages;
    // Collects failed internal checks. Damaged input must be turned away by the return value and a
    // message, so none may be recorded.
    VstTest::AssertRecorder checks;
    for (const auto& [bytes, version] : damaged) {
        Stream in(bytes);
        const size_t shown = messages.Shown().size();
        EXPECT_FALSE(ReadGarmentSeamPairs(in.File(), version, list, &garment.editor, 0, "/nowhere/"))
            << bytes.size();
        // Exactly one message per damaged file: neither silence nor one for each record.
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        EXPECT_EQ(messages.Shown().back().text, "Failed to load - corrupted File.");
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0], &existing);
        // Pairs read before the damage was met must be taken out of the library's store again, not
        // only kept out of the list.
        EXPECT_TRUE(gLibrary.seamLinePairs.empty());
        EXPECT_EQ(list.binaryLoaded, 0);
    }
    EXPECT_TRUE(checks.Failures().empty());
    // The text is damaged only where the cases change it.
    SeamLinePairList control;
    EXPECT_TRUE(ReadList(text, 40, control));
}

} // namespace
