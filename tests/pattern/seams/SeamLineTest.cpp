/*
 * Checks a seam line on its own, first through the records it is stored as and then through its
 * geometry queries. The record tests build bytes by hand from a valid base part plus a tail, read
 * them at several versions, and compare the fields taken, the bytes left over and the refusals.
 * The remaining tests cover assignment, overlap and point lookup on the same small garment. Checks
 * that the library reports internally are caught by a recorder, which has to exist before the call
 * under test.
 */
#include "SeamTestSupport.h"

#include "pattern/curves/Segment.h"
#include "document/Library.h"
#include "pattern/seams/SeamLine.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/PuckeringProperty.h"
#include "support/RecordFiles.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace Sartorine;
using VstTest::Bytes;
using VstTest::Garment;
using VstTest::Stream;

namespace {

const Vector3 kSeamColor(0.1f, 0.2f, 0.3f);

// A pattern with eight mesh vertices and a seam line on its second and
// third sides.
struct SeamFixture {
    // The order of the members matters: p and q refer into g, and seam, declared last, is
    // destroyed before the patterns it points to.
    Garment g;
    Pattern& p = g.AddPattern();
    Pattern& q = g.AddPattern();
    SeamLine seam;

    SeamFixture()
    {
        // Valid mesh indices are therefore 0 to 7; the refusal cases below use 8 and 9.
        p.Mesh2D::vertexCount = 8;
        p.Mesh2D::positions.resize(8);
        // Each fraction counts along its own line, so on four equal sides the seam runs from list
        // (1 + 0.25) / 4 = 0.3125 to (2 + 0.75) / 4 = 0.6875.
        seam.SetWithColor(&p, kSeamColor, p.Lines[1], p.Lines[2], 0.25f, 0.75f, true);
    }
    // Gives only the base part of the binary record, through the qualified call, so that a test
    // can append its own index count, indices and flags, whole or damaged.
    std::string Stretch() const
    {
        return VstTest::Written([&](FILE* f) { return seam.ParametricLine::WriteBinary(f); });
    }
};

} // namespace

TEST(SeamLineRecord, RoundTripKeepsStretchIndicesAndThickFlags)
{
    SeamFixture f;
    // Out of ascending order, so a reader that sorted them would fail; 7 is the highest index this
    // mesh allows.
    f.seam.MeshVertexIndices = {1, 7, 3};
    // The two flags get opposite values, so reading them in swapped places would show.
    f.seam.Flip = true;
    f.seam.ExtendEnd = false;
    const std::string bytes = VstTest::Written([&](FILE* out) { return f.seam.Write(out); });
    Stream in(bytes);
    SeamLine read;
    ASSERT_TRUE(read.Read(in.File(), 230, &f.g.editor, 0));
    // Comparing addresses shows that the stored shape was resolved to the live pattern under the
    // editor passed to Read.
    EXPECT_EQ(read.OwnerShape, &f.p);
    EXPECT_EQ(read.StartLine, f.p.Lines[1]);
    EXPECT_EQ(read.EndT, 0.75f);
    EXPECT_EQ(read.Color, kSeamColor);
    EXPECT_EQ(read.MeshVertexIndices, (std::vector<uint32_t>{1, 7, 3}));
    EXPECT_TRUE(read.Flip);
    EXPECT_FALSE(read.ExtendEnd);
    EXPECT_EQ(read.Style, uint32_t(ThickParametricLine::SeamLineStyle));
    // The read must end exactly where the write did, or whatever follows the record in a file
    // would be read from the wrong place.
    EXPECT_EQ(std::ftell(in.File()), static_cast<long>(bytes.size()));
}

TEST(SeamLineRecord, VersionGates)
{
    SeamFixture f;
    const std::string stretch = f.Stretch();
    // The count comes first, then that many indices: two of them, 4 and 5.
    const std::string indices = Bytes().U32(2).U32(4).U32(5).data;
    const std::string thick = Bytes().U8(1).U8(0).U8(1).data;
    const std::string text = "1 0 0.1 0.2 0.3 1 2 0.25 0.75 1 ";
    struct Case {
        const char* name;
        unsigned version;
        std::string bytes;
        std::vector<uint32_t> indices;
        bool flip;
        uint32_t style;
        // Shows where the reader stopped. In the version 31 case it stops after the last digit of
        // the base text, leaving its closing space and the 22 characters of the index block, 23 in
        // all. At 50 and 227 the three flag bytes stay unread.
        long left; // bytes the record leaves unread
    };
    const uint32_t seamStyle = ThickParametricLine::SeamLineStyle;
    const Case cases[] = {
        {"31: no indices", 31, text + "\nMeshPointCount: 1\n4 \n", {}, false, seamStyle, 23},
        {"49: indices as text", 49, text + "\nMeshPointCount: 2\n4 5 \n", {4, 5}, false, seamStyle,
         2},
        {"50: binary indices", 50, stretch + indices + thick, {4, 5}, false, seamStyle, 3},
        {"227: no thick part", 227, stretch + indices + thick, {4, 5}, false, seamStyle, 3},
        {"228: thick part without style", 228, stretch + indices + thick + Bytes().U32(0).data,
         {4, 5}, true, seamStyle, 0},
        {"230: with the style", 230,
         stretch + indices + thick + Bytes().U32(3).U32(0).data, {4, 5}, true, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stream in(c.bytes);
        // A fresh seam for each case, so a field that the version does not store shows its default
        // and not the value of the case before.
        SeamLine read;
        ASSERT_TRUE(read.Read(in.File(), c.version, &f.g.editor, 0));
        EXPECT_EQ(read.MeshVertexIndices, c.indices);
        EXPECT_EQ(read.Flip, c.flip);
        EXPECT_EQ(read.Style, c.style);
        EXPECT_EQ(static_cast<long>(c.bytes.size()) - std::ftell(in.File()), c.left);
    }
}

// Counts past the bytes left and indices past the pattern's mesh are refused
// before anything is kept.
TEST(SeamLineRecord, DamagedRecordsAreRefused)
{
    SeamFixture f;
    const std::string stretch = f.Stretch();
    const std::string text = "1 0 0.1 0.2 0.3 1 2 0.25 0.75 1 ";
    struct Case {
        const char* name;
        unsigned version;
        std::string bytes;
    };
    // Each tail follows an intact base part. The binary index case is complete up to its last
    // field, so only index 8 against eight vertices can refuse it. The huge count would ask for
    // about 16 GiB at four bytes an index.
    const Case cases[] = {
        {"count past the end", 230, stretch + Bytes().U32(1000).U32(1).U32(2).data},
        {"huge count", 230, stretch + Bytes().U32(0xFFFFFFFFu).data},
        {"index past the mesh", 230,
         stretch + Bytes().U32(2).U32(1).U32(8).U8(0).U8(0).U8(0).U32(4).U32(0).data},
        {"cut thick part", 230, stretch + Bytes().U32(1).U32(1).U8(0).U8(0).data},
        {"cut indices", 50, stretch + Bytes().U32(2).U32(1).data},
        {"text count past the end", 40, text + "\nMeshPointCount: 900\n1 2 \n"},
        {"negative text count", 40, text + "\nMeshPointCount: -1\n"},
        {"negative text index", 40, text + "\nMeshPointCount: 1\n-4 \n"},
        {"text index past the mesh", 40, text + "\nMeshPointCount: 1\n9 \n"},
    };
    // Stays empty to the end of the test: damaged input has to be refused through the return
    // value, without tripping an internal check.
    VstTest::AssertRecorder recorder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stream in(c.bytes);
        SeamLine read;
        EXPECT_FALSE(read.Read(in.File(), c.version, &f.g.editor, 0));
        // In the case of the cut thick part, index 1 is valid and comes before the damage, so a
        // late failure must leave no indices behind either.
        EXPECT_TRUE(read.MeshVertexIndices.empty());
    }
    // On a stream of unknown size (a pipe) a huge count fails at the end of
    // the bytes instead of reserving room for it.
    std::string huge = stretch + Bytes().U32(0xFFFFFFF0u).U32(1).data;
    // The stream reads straight from the string's buffer, so huge has to be writable and must
    // outlive it.
    FILE* pipe = fmemopen(&huge[0], huge.size(), "rb");
    ASSERT_NE(pipe, nullptr);
    SeamLine fromPipe;
    EXPECT_FALSE(fromPipe.Read(pipe, 230, &f.g.editor, 0));
    std::fclose(pipe);

    // A pattern without a mesh takes no indices at all.
    f.p.Mesh2D::vertexCount = 0;
    // Even index 0 is out of range with no vertices. The positions array still has eight elements,
    // so the refusal rests on vertexCount alone. This runs last because the cases above need the
    // mesh.
    Stream in(stretch + Bytes().U32(1).U32(0).U8(0).U8(0).U8(0).U32(4).U32(0).data);
    SeamLine read;
    EXPECT_FALSE(read.Read(in.File(), 230, &f.g.editor, 0));
    EXPECT_TRUE(recorder.Failures().empty());
}

// The thick-line part names its sewing style by its place among the styles
// the file stored: a place past them refuses the record at both layouts of
// the part, and a refused record takes nothing of the file.
TEST(SeamLineRecord, StyleIndexCountsOverTheStoredStyles)
{
    SeamFixture f;
    // Declared before the guard below, so they are destroyed after it has put the old list back
    // and the global library is not left pointing at dead styles.
    SewingStyleProperty first, second;
    // The file's styles, put back however the test ends.
    struct StoredStyles {
        // Copied when the guard is constructed, which therefore has to happen before the list is
        // replaced.
        std::vector<SewingStyleProperty*> saved = gLibrary.extraEntries;
        ~StoredStyles() { gLibrary.extraEntries = saved; }
    } restore;
    gLibrary.extraEntries = {&first, &second};
    const std::string head = f.Stretch() + Bytes().U32(2).U32(4).U32(5).U8(1).U8(0).U8(1).data;
    struct Case {
        unsigned version;
        uint32_t index;
        SewingStyleProperty* style; // null: refused
    };
    // With two styles stored, places 0 and 1 are valid and 2 is the first one past them.
    // 0xFFFFFFFF would turn into -1 as a signed number and pass a signed upper bound check.
    const Case cases[] = {{228, 0, &first}, {228, 1, &second}, {228, 2, nullptr},
                          {230, 1, &second}, {230, 2, nullptr}, {230, 0xFFFFFFFFu, nullptr}};
    VstTest::AssertRecorder recorder;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.version << " index " << c.index);
        Bytes thick;
        // From 230 on a style number precedes the index, so the tail is eight bytes there and four
        // at 228.
        if (c.version >= 230) thick.U32(3);
        thick.U32(c.index);
        const std::string bytes = head + thick.data;
        Stream in(bytes);
        SeamLine read;
        ASSERT_EQ(read.Read(in.File(), c.version, &f.g.editor, 0), c.style != nullptr);
        if (c.style) {
            EXPECT_EQ(read.SewingStyle, c.style);
            EXPECT_EQ(read.MeshVertexIndices, (std::vector<uint32_t>{4, 5}));
            EXPECT_EQ(std::ftell(in.File()), static_cast<long>(bytes.size()));
        } else {
            // Says only that neither of the file's styles was taken, not what the pointer holds
            // instead.
            EXPECT_NE(read.SewingStyle, &first);
            EXPECT_NE(read.SewingStyle, &second);
            EXPECT_TRUE(read.MeshVertexIndices.empty());
        }
    }
    EXPECT_TRUE(recorder.Failures().empty());
}

// The copy takes no regions: each seam line deletes only its own.
TEST(SeamLine, AssignmentSharesNoRegions)
{
    SeamFixture f;
    // Outlives both seam lines, whose regions are given its address.
    PuckeringProperty puckering;
    // On the heap so that it can be destroyed in the middle of the test, while the copy lives on.
    auto source = std::make_unique<SeamLine>();
    source->SetWithColor(&f.p, kSeamColor, f.p.Lines[0], f.p.Lines[1], 0.0f, 1.0f, true);
    source->CurrentRegions.push_back(new ThickRegion(source.get(), &puckering, false));
    source->RetiredRegions.push_back(new ThickRegion(source.get(), &puckering, false));
    source->MeshVertexIndices = {3};
    source->Marked = true;
    SeamLine copy;
    // The target starts with a region of its own, so the assignment also has to empty a list that
    // is in use.
    copy.CurrentRegions.push_back(new ThickRegion(&copy, &puckering, false));
    copy = *source;
    EXPECT_TRUE(copy.CurrentRegions.empty());
    EXPECT_TRUE(copy.RetiredRegions.empty());
    EXPECT_EQ(source->CurrentRegions.size(), 1u);
    EXPECT_EQ(copy.StartLine, f.p.Lines[0]);
    EXPECT_EQ(copy.Color, kSeamColor);
    EXPECT_EQ(copy.MeshVertexIndices, std::vector<uint32_t>{3});
    EXPECT_TRUE(copy.Marked);
    // The id belongs to the object and is not assigned along with the other fields.
    EXPECT_NE(copy.id, source->id);
    source.reset(); // the copy must not see the source's regions go

    // Reset keeps the indices and clears the flags.
    copy.Reset();
    EXPECT_EQ(copy.MeshVertexIndices, std::vector<uint32_t>{3});
    EXPECT_FALSE(copy.Marked);
    EXPECT_EQ(copy.Style, uint32_t(ThickParametricLine::SeamLineStyle));
}

TEST(SeamLine, OverlapTestsStayOnOneShape)
{
    SeamFixture f; // the seam covers list 0.25 .. 0.75 of p
    EXPECT_TRUE(f.seam.OverlapsLine(&f.p, f.p.Lines[1]));
    EXPECT_FALSE(f.seam.OverlapsLine(&f.p, f.p.Lines[0])); // touches at one end only
    EXPECT_FALSE(f.seam.OverlapsLine(&f.q, f.q.Lines[1]));

    SeamLine other;
    // List 0.625 to 0.875, which shares only 0.625 to 0.6875 with the seam. Asking from both sides
    // checks that the answer is symmetric.
    other.SetWithColor(&f.p, kSeamColor, f.p.Lines[2], f.p.Lines[3], 0.5f, 0.5f, true);
    EXPECT_TRUE(f.seam.Overlaps(&other, false));
    EXPECT_TRUE(other.Overlaps(&f.seam, false));
    SeamLine elsewhere;
    // The same lines and fractions on the other pattern: equal list ranges do not count when the
    // shapes differ.
    elsewhere.SetWithColor(&f.q, kSeamColor, f.q.Lines[1], f.q.Lines[2], 0.25f, 0.75f, true);
    EXPECT_FALSE(f.seam.Overlaps(&elsewhere, false));
    EXPECT_FALSE(f.seam.Overlaps(nullptr, false));

    ParametricLine inside;
    // Exactly the seam's own range, so equal ends count as lying within.
    inside.Set(&f.p, f.p.Lines[1], f.p.Lines[2], 0.25f, 0.75f, true);
    EXPECT_TRUE(inside.LiesWithin(&f.seam));
    inside.Set(&f.q, f.q.Lines[1], f.q.Lines[2], 0.25f, 0.75f, true);
    EXPECT_FALSE(inside.LiesWithin(&f.seam));
    // List 0.125 to 0.375 overlaps the seam but begins before 0.3125, so it does not lie within.
    inside.Set(&f.p, f.p.Lines[0], f.p.Lines[1], 0.5f, 0.5f, true);
    EXPECT_FALSE(inside.LiesWithin(&f.seam));

    // List 0.25 .. 0.5: the lines whose start or end lies on it, ends
    // included.
    SeamLine side;
    side.SetWithColor(&f.p, kSeamColor, f.p.Lines[1], f.p.Lines[1], 0.0f, 1.0f, true);
    side.AttachToLines();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.p.Lines[i]->coveringSeamLines.size(), i == 3 ? 0u : 1u) << i;
}

TEST(SeamLine, SegmentPointIndexRunsInSeamDirection)
{
    SeamFixture f;
    Segment s(0.25f, 0.5f, true, &f.p, &f.p, false, false, 0.0f);
    s.MeshPointIndices = {10, 11, 12};
    // Filled by hand, so the lookup is tested without the segment walk.
    f.seam.CoveredSegments = {&s};
    EXPECT_EQ(f.seam.GetSegmentPointIndex(0, 0), 10);
    f.seam.Forward = false;
    EXPECT_EQ(f.seam.GetSegmentPointIndex(0, 0), 12);
    EXPECT_EQ(f.seam.GetSegmentPointIndex(0, 2), 10);
    VstTest::AssertRecorder recorder;
    // The seam is still backward, where index k reads point 2 - k of three; 3 would give -1, and
    // the segment's own check has to catch it.
    f.seam.GetSegmentPointIndex(0, 3);
    EXPECT_TRUE(recorder.Failed("Segment", 159));
}

TEST(SeamLine, PointAtLengthFraction)
{
    SeamFixture f;
    const std::vector<Vector3> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {4, 0, 0}};
    struct Case {
        float x;
        bool forward;
        unsigned expected;
    };
    // Forward gives the first point whose fraction lies beyond x, backward the last one at or
    // before it. For 0.1 that is point 1 or 0. At 1.0 nothing lies beyond, so forward stops at the
    // last point, 3.
    const Case cases[] = {
        // Cumulative fractions 0, 0.25, 0.5, 1: x on c[2].
        {0.5f, true, 3}, {0.5f, false, 2}, {1.0f, true, 3}, {1.0f, false, 3},
        {0.1f, true, 1}, {0.1f, false, 0}, {0.0f, true, 1},
    };
    for (const Case& c : cases) {
        f.seam.Forward = c.forward;
        EXPECT_EQ(f.seam.FindPointAtLengthFraction(c.x, line), c.expected)
            << c.x << (c.forward ? " forward" : " backward");
    }
    // A single point has no length to take a fraction of; the answer is that point, although
    // forward otherwise gives at least 1 here.
    EXPECT_EQ(f.seam.FindPointAtLengthFraction(0.5f, {{1, 2, 3}}), 0u);
}
