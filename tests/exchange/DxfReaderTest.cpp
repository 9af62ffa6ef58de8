// The DXF reader: line ends, sections, handles, entity access modes, tables,
// blocks and their limits, every kept entity with its defaults, and hostile
// or damaged files.
#include "DxfTestFiles.h"
#include "DxfText.h"
#include "support/TestSeams.h"

#include "core/DialogMessageBox.h"
#include "exchange/DxfLoader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace Sartorine;
using VstTest::DxfText;
using VstTest::LoadedDxf;

namespace {

// Every record of a store in order: (type, handle).
std::vector<std::pair<int, uint32_t>> Records(DxfLoader& loader, const char* block = nullptr)
{
    // The loader keeps a read position between calls, so the walk starts with DxfFirst and moves
    // on with DxfNext until the handle 0 says there is no further record. A null block name
    // selects the ENTITIES store. Calling this moves that position, so a walk of the same store
    // that is already under way should not be mixed with it.
    std::vector<std::pair<int, uint32_t>> out;
    DxfEntityHeader header;
    DxfEntityData data;
    for (uint32_t h = loader.GetEntity(block, header, data, DxfFirst); h;
         h = loader.GetEntity(block, header, data, DxfNext))
        out.emplace_back(header.type, h);
    return out;
}

// The first record of the ENTITIES store.
DxfEntityHeader FirstEntity(DxfLoader& loader, DxfEntityData& data)
{
    // The handle that GetEntity returns is dropped here, so an empty store is not reported to the
    // caller. Use this only where a record is expected, and read the member of data that fits the
    // type in the returned header.
    DxfEntityHeader header;
    loader.GetEntity(nullptr, header, data, DxfFirst);
    return header;
}

// A small drawing: tables, one block with a LINE, a LINE in ENTITIES.
std::string SmallDrawing(const std::string& eol)
{
    DxfText t(eol);
    t.Section("HEADER").Pair(9, "$INSUNITS").Pair(70, 4).EndSection();
    t.Pair(0, "SECTION").Pair(2, "TABLES");
    t.Pair(0, "TABLE").Pair(2, "LTYPE");
    t.Pair(0, "LTYPE").Pair(2, "CONTINUOUS").Pair(70, 0);
    t.Pair(0, "ENDTAB");
    // The layer names its line type in group 6 and gets that entry's handle, so the LTYPE table
    // stands before the LAYER table.
    t.Pair(0, "TABLE").Pair(2, "LAYER");
    t.Pair(0, "LAYER").Pair(2, "1").Pair(6, "CONTINUOUS");
    t.Pair(0, "ENDTAB").EndSection();
    // BLOCKS comes before ENTITIES because an INSERT is resolved when it is read; with the
    // sections swapped the INSERT of A would be dropped.
    t.Section("BLOCKS").Block("A").Line("1", 0, 0, 10, 0).EndBlock().EndSection();
    t.Section("ENTITIES").Line("1", 1, 2, 3, 4).Insert("A", 5, 6).EndSection().End();
    return t.str();
}

} // namespace

// The LF file is the reference, and the CR LF and CR files are compared with it record by record.
// Since each record is a pair of type and handle, equality also shows that the handle counter took
// the same steps.
TEST(DxfReader, LineEndsLfCrLfAndCrReadTheSame)
{
    LoadedDxf lf(SmallDrawing("\n"));
    ASSERT_TRUE(lf.loaded);
    const auto expected = Records(*lf.loader);
    // One LINE and one INSERT; the LINE inside block A is held in the block's own store and does
    // not count here.
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_EQ(lf.loader->layerCount, 1u);
    EXPECT_EQ(lf.loader->blockCount, 1u);
    for (const char* eol : {"\r\n", "\r"}) {
        LoadedDxf other(SmallDrawing(eol));
        ASSERT_TRUE(other.loaded) << eol;
        EXPECT_EQ(Records(*other.loader), expected);
        EXPECT_EQ(Records(*other.loader, "A"), Records(*lf.loader, "A"));
        EXPECT_EQ(other.loader->layerCount, 1u);
    }
    // LF CR ends every line at LF and starts an empty one: pairs fall out of step.
    LoadedDxf lfcr(SmallDrawing("\n\r"));
    // Loading still succeeds, because a text file in which no section is recognised counts as an
    // empty drawing and not as an error.
    EXPECT_TRUE(lfcr.loaded);
    EXPECT_TRUE(Records(*lfcr.loader).empty());
    EXPECT_EQ(lfcr.loader->blockCount, 0u);
}

TEST(DxfReader, FilesWithoutSectionsLoadEmptyAndMissingOnesFail)
{
    // No text at all, text that is not DXF, a section without its name pair, and nothing but line
    // ends: each one loads and leaves the stores empty.
    for (const std::string& text : {std::string(), std::string("hello\nworld\n"),
                                    std::string("0\nSECTION\n"), std::string("\r\r\n\n")}) {
        LoadedDxf d(text);
        EXPECT_TRUE(d.loaded);
        EXPECT_TRUE(Records(*d.loader).empty());
        EXPECT_EQ(d.loader->blockCount, 0u);
        // The counter starts at 15 and is raised before a handle is given out, so 15 means that
        // none was used and the first one will be 16.
        EXPECT_EQ(d.loader->handleCounter, 15u);
    }
    // A loader stays usable after a failed load: the same one is tried twice, with a missing path
    // and a null path, and can still be destroyed. Destroying null returns false.
    DxfLoader* loader = CreateDxfLoader();
    EXPECT_FALSE(LoadDxfFile(loader, "/nonexistent/folder/file.dxf"));
    EXPECT_FALSE(LoadDxfFile(loader, nullptr));
    EXPECT_TRUE(DestroyDxfLoader(loader));
    EXPECT_FALSE(DestroyDxfLoader(nullptr));

    // The message recorder has to exist before the call under test, since a null loader is
    // reported through a message box as well as by the false result.
    VstTest::ScriptedMessages messages;
    EXPECT_FALSE(LoadDxfFile(nullptr, "x.dxf"));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Failed to Initialize DXF Loader");
    EXPECT_EQ(messages.Shown()[0].kind, 2);
}

// Table entries, blocks and entities draw from one counter in file order, so a handle is unique
// across all of them. A change in what gets a handle shifts each number after it.
TEST(DxfReader, OneHandleCounterAcrossTablesBlocksAndEntities)
{
    LoadedDxf d(SmallDrawing("\n"));
    ASSERT_TRUE(d.loaded);
    EXPECT_EQ(d.loader->lineTypes[0].handle, 16u);
    EXPECT_EQ(d.loader->layers[0].handle, 17u);
    EXPECT_EQ(d.loader->layers[0].lineTypeHandle, 16u);
    EXPECT_EQ(d.loader->blocks[0].handle, 18u);
    EXPECT_EQ(Records(*d.loader, "A"), (std::vector<std::pair<int, uint32_t>>{{DxfEntityLine, 19}}));
    EXPECT_EQ(Records(*d.loader), (std::vector<std::pair<int, uint32_t>>{{DxfEntityLine, 20},
                                                                         {DxfEntityInsert, 21}}));
    // The counter holds the last handle given, not the next one: 15 plus six objects is 21.
    EXPECT_EQ(d.loader->handleCounter, 21u);

    DxfEntityData data;
    const DxfEntityHeader line = FirstEntity(*d.loader, data);
    // The LINE names its layer "1" in group 8, and the header carries the handle of the table
    // entry with that name.
    EXPECT_EQ(line.layerHandle, 17u);
    DxfEntityHeader insert;
    d.loader->GetEntity(nullptr, insert, data, DxfLast);
    // The INSERT refers to its block by handle, 18 for A, and not by an index into the block
    // array.
    EXPECT_EQ(data.insert.blockHandle, 18u);
}

TEST(DxfReader, GetEntityModes)
{
    // On a loader that has read nothing each mode returns 0, including DxfNext without an earlier
    // DxfFirst.
    DxfLoader* empty = CreateDxfLoader();
    DxfEntityHeader header;
    DxfEntityData data;
    EXPECT_EQ(empty->GetEntity(nullptr, header, data, DxfFirst), 0u);
    EXPECT_EQ(empty->GetEntity(nullptr, header, data, DxfLast), 0u);
    EXPECT_EQ(empty->GetEntity(nullptr, header, data, DxfNext), 0u);
    DestroyDxfLoader(empty);

    DxfText t;
    // With no tables or blocks in the file, the three entities get the first three handles: 16, 17
    // and 18.
    t.Section("ENTITIES").Line("1", 0, 0, 1, 1).Point("4", 2, 2).Circle("0", 3, 3, 1).EndSection();
    LoadedDxf d(t.str());
    DxfLoader& l = *d.loader;
    EXPECT_EQ(l.GetEntity(nullptr, header, data, DxfFirst), 16u);
    EXPECT_EQ(l.GetEntity(nullptr, header, data, DxfNext), 17u);
    EXPECT_EQ(header.type, DxfEntityPoint);
    EXPECT_EQ(l.GetEntity(nullptr, header, data, DxfNext), 18u);
    EXPECT_EQ(l.GetEntity(nullptr, header, data, DxfNext), 0u);
    // DxfLast reads the last record and leaves the position behind it, so the DxfNext that follows
    // finds nothing.
    EXPECT_EQ(l.GetEntity(nullptr, header, data, DxfLast), 18u);
    EXPECT_EQ(l.GetEntity(nullptr, header, data, DxfNext), 0u);

    // For DxfByHandle the header is input as well as output: its handle field says what to look
    // for. The field has to be set again before each search, because a successful read overwrites
    // the header.
    header.handle = 17;
    EXPECT_EQ(l.GetEntity(nullptr, header, data, DxfByHandle), 17u);
    EXPECT_EQ(data.point.point[0], 2.0);
    // The position stays after the record found.
    EXPECT_EQ(l.GetEntity(nullptr, header, data, DxfNext), 18u);
    header.handle = 99;
    EXPECT_EQ(l.GetEntity(nullptr, header, data, DxfByHandle), 0u);
    EXPECT_EQ(l.GetEntity(nullptr, header, data, 3), 0u);
    // An unknown block name gives 0 and does not fall back to the ENTITIES store, which has
    // records here and would have returned 16.
    EXPECT_EQ(l.GetEntity("NoSuchBlock", header, data, DxfFirst), 0u);
}

// The block table holds 256 entries, B0 to B255. The block that no longer fits is not stored, but
// its entities are not lost: they land in the ENTITIES store.
TEST(DxfReader, The257thBlockGoesToEntities)
{
    DxfText t;
    t.Section("BLOCKS");
    // The start x of each LINE is the number of its block, so a stray LINE can be traced back to
    // the block it came from.
    for (int i = 0; i < 257; ++i) t.Block("B" + std::to_string(i)).Line("8", i, 0, i, 1).EndBlock();
    t.EndSection().End();
    LoadedDxf d(t.str());
    ASSERT_TRUE(d.loaded);
    EXPECT_EQ(d.loader->blockCount, 256u);
    EXPECT_EQ(d.loader->FindBlockIndex("B256"), -1);
    EXPECT_EQ(Records(*d.loader, "B255").size(), 1u);
    DxfEntityData data;
    const DxfEntityHeader h = FirstEntity(*d.loader, data);
    EXPECT_EQ(h.type, DxfEntityLine);
    // An x of 256 proves that the one record in ENTITIES came from B256, the first block past the
    // limit.
    EXPECT_EQ(data.line.start[0], 256.0);
    EXPECT_EQ(Records(*d.loader).size(), 1u);
}

// The first block keeps its name, and each later one of the same name gets "_Add" and the
// counter's value, which then goes up by one.
TEST(DxfReader, DuplicateBlockNamesAreRenamedByAProcessWideCounter)
{
    // The counter is shared by the whole process, so other tests in the same run may have moved
    // it. It is set to a known value here and put back at the end.
    const uint32_t saved = GetDxfBlockRenameCounter();
    SetDxfBlockRenameCounterForTests(7);
    DxfText t;
    t.Section("BLOCKS");
    t.Block("N").Line("1", 0, 0, 1, 0).EndBlock();
    t.Block("N").Line("1", 0, 0, 2, 0).EndBlock();
    t.Block("N").EndBlock(); // an empty block is still added
    t.EndSection();
    t.Section("ENTITIES").Insert("N", 0, 0).EndSection();
    {
        LoadedDxf d(t.str());
        ASSERT_EQ(d.loader->blockCount, 3u);
        EXPECT_STREQ(d.loader->blocks[0].name, "N");
        EXPECT_STREQ(d.loader->blocks[1].name, "N_Add7");
        EXPECT_STREQ(d.loader->blocks[2].name, "N_Add8");
        EXPECT_EQ(d.loader->blocks[2].store.used, 0u);
        DxfEntityData data;
        FirstEntity(*d.loader, data);
        // An INSERT of a repeated name refers to the first block with it, because the later ones
        // are no longer called N.
        EXPECT_EQ(data.insert.blockHandle, d.loader->blocks[0].handle);
    }
    // Never reset between files.
    LoadedDxf again(t.str());
    // The first load used up 7 and 8, so the second load starts at 9 although the file is the same
    // and the loader is new.
    EXPECT_STREQ(again.loader->blocks[1].name, "N_Add9");
    SetDxfBlockRenameCounterForTests(saved);
}

// Only blocks already read can be inserted. LATER is unknown at the first INSERT and known at the
// last one, while NONE never exists. The differing insertion points show which INSERT survived: x
// is 2, not 1.
TEST(DxfReader, InsertsOfUnknownOrLaterBlocksAreDropped)
{
    DxfText t;
    t.Section("ENTITIES").Insert("LATER", 1, 1).EndSection();
    t.Section("BLOCKS").Block("LATER").EndBlock().EndSection();
    t.Section("ENTITIES").Insert("NONE", 1, 1).Insert("LATER", 2, 3).EndSection();
    LoadedDxf d(t.str());
    const auto records = Records(*d.loader);
    ASSERT_EQ(records.size(), 1u);
    DxfEntityData data;
    FirstEntity(*d.loader, data);
    EXPECT_EQ(data.insert.point[0], 2.0);
    EXPECT_EQ(data.insert.scale[0], 1.0);
    EXPECT_EQ(data.insert.scale[2], 1.0);
    EXPECT_EQ(data.insert.rotation, 0.0);
    EXPECT_EQ(d.loader->currentBlock, 0);
}

// All kinds of entity stand in one section, and the checks below find them by their position in
// the file. An entity added or moved here changes the indexes of those after it.
TEST(DxfReader, KeptEntitiesWithTheirGroupsAndDefaults)
{
    DxfText t;
    t.Section("ENTITIES");
    t.Line("1", 1, 2, 3, 4);
    // The layer number is read from the layer name, and a name that is not a number gives layer 0.
    t.Line("CUT", 0, 0, 0, 0);
    t.Pair(0, "POINT").Pair(8, "4").Pair(10, 5.0).Pair(20, 6.0).Pair(30, 7.0).Pair(50, 45.0)
        .Pair(62, 3).Pair(39, 2.5).Pair(48, 0.5);
    t.Pair(0, "CIRCLE").Pair(10, 1.0).Pair(20, 2.0).Pair(40, 3.0);
    // The style name has no entry to match, since the file has no STYLE table, so the text is kept
    // with the style handle 0.
    t.Pair(0, "TEXT").Pair(10, 1.0).Pair(20, 2.0).Pair(40, 8.0).Pair(72, 1).Pair(73, 2)
        .Pair(1, " PIECE NAME: Front ").Pair(7, "UNKNOWN");
    t.Pair(0, "ARC").Pair(10, 1.0).Pair(40, 2.0).Pair(50, 10.0).Pair(51, 20.0);
    // For a corner i the groups are 10+i for x, 20+i for y and 30+i for z. So 21 is the y of
    // corner 1, 32 the z of corner 2 and 13 the x of corner 3.
    t.Pair(0, "SOLID").Pair(10, 1.0).Pair(21, 2.0).Pair(32, 3.0).Pair(13, 4.0);
    // Neither of these two leaves a record, which is why thirteen entities in the file give eleven
    // in the store.
    t.Pair(0, "ELLIPSE").Pair(10, 1.0).Pair(0, "DIMENSION").Pair(10, 1.0);
    t.Pair(0, "MTEXT").Pair(1, "kept as a text");
    // Only the second vertex has a bulge; only the last has a layer group.
    t.Pair(0, "POLYLINE").Pair(8, "1").Pair(66, 1).Pair(70, 1).Pair(250, 2)
        .Pair(0, "VERTEX").Pair(10, 1.0).Pair(20, 1.0).Pair(30, 5.0)
        .Pair(0, "VERTEX").Pair(10, 2.0).Pair(20, 1.0).Pair(42, 0.5)
        .Pair(0, "VERTEX").Pair(8, "8").Pair(10, 2.0).Pair(20, 2.0)
        .Pair(0, "SEQEND");
    t.Pair(0, "LWPOLYLINE").Pair(5, "2A").Pair(8, "1").Pair(62, 5).Pair(70, 1)
        .Pair(10, 1.0).Pair(20, 2.0).Pair(42, 0.7).Pair(10, 3.0).Pair(20, 4.0);
    t.Pair(0, "SPLINE").Pair(5, "2B").Pair(70, 8).Pair(10, 0.0).Pair(20, 0.0).Pair(10, 5.0)
        .Pair(20, 5.0).Pair(11, 9.0).Pair(21, 9.0);
    t.EndSection();
    LoadedDxf d(t.str());
    ASSERT_TRUE(d.loaded);

    // GetEntity fills the same header and data on each call, so both are copied before the next
    // one is read.
    std::vector<std::pair<DxfEntityHeader, DxfEntityData>> all;
    DxfEntityHeader h;
    DxfEntityData data;
    for (uint32_t k = d.loader->GetEntity(nullptr, h, data, DxfFirst); k;
         k = d.loader->GetEntity(nullptr, h, data, DxfNext))
        all.emplace_back(h, data);
    ASSERT_EQ(all.size(), 11u);
    const std::vector<int> types = {DxfEntityLine,     DxfEntityLine,     DxfEntityPoint,
                                    DxfEntityCircle,   DxfEntityText,     DxfEntityArc,
                                    DxfEntitySolid,    DxfEntityText,     DxfEntityPolyline,
                                    DxfEntityPolyline, DxfEntityPolyline};
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].first.type, types[i]) << i;

    const DxfEntityHeader& lineHeader = all[0].first;
    // This LINE carries none of the optional groups, so these are the values a header has when the
    // file says nothing: colour 256, line type scale 1 and an extrusion along z.
    EXPECT_EQ(lineHeader.colour, 256);
    EXPECT_EQ(lineHeader.thickness, 0.0);
    EXPECT_EQ(lineHeader.lineTypeScale, 1.0);
    EXPECT_EQ(lineHeader.extrusion[2], 1.0);
    EXPECT_EQ(lineHeader.skip, 0);
    // The layer handle and the layer number are independent. The handle needs an entry in the
    // layer table and is 0 here, while the number comes from the name alone and is still 1.
    EXPECT_EQ(lineHeader.layerHandle, 0u); // no layer table
    EXPECT_EQ(all[0].second.line.layer, 1);
    EXPECT_EQ(all[0].second.line.end[1], 4.0);
    EXPECT_EQ(all[1].second.line.layer, 0);

    EXPECT_EQ(all[2].second.point.layer, 4);
    EXPECT_EQ(all[2].second.point.point[2], 7.0);
    EXPECT_EQ(all[2].second.point.angle, 45.0);
    EXPECT_EQ(all[2].first.colour, 3);
    EXPECT_EQ(all[2].first.thickness, 2.5);
    EXPECT_EQ(all[2].first.lineTypeScale, 0.5);

    EXPECT_EQ(all[3].second.circle.radius, 3.0);

    const DxfTextEntity& text = all[4].second.text;
    EXPECT_EQ(text.horizontalJustification, 1);
    EXPECT_EQ(text.verticalJustification, 2);
    EXPECT_EQ(text.height, 8.0);
    EXPECT_EQ(text.styleHandle, 0u);
    EXPECT_STREQ(text.text, " PIECE NAME: Front "); // blanks are kept

    EXPECT_EQ(all[5].second.arc.endAngle, 20.0);
    EXPECT_EQ(all[6].second.solid.corners[1][1], 2.0);
    EXPECT_EQ(all[6].second.solid.corners[2][2], 3.0);
    EXPECT_EQ(all[6].second.solid.corners[3][0], 4.0);

    EXPECT_STREQ(all[7].second.text.text, "kept as a text");

    const DxfPolylineEntity& poly = all[8].second.polyline;
    ASSERT_EQ(poly.vertexCount, 3);
    EXPECT_EQ(poly.flags, 1);
    EXPECT_EQ(poly.role, 2);
    // The POLYLINE itself is on layer 1, but the group 8 of its last VERTEX sets the vertex layer
    // to 8.
    EXPECT_EQ(poly.vertexLayer, 8);
    EXPECT_EQ(poly.vertices[0].z, 5.0);
    // Each vertex starts with its own zero bulge and z. The 0.5 of the middle vertex must not
    // carry over to the next one, nor the z of 5 from the first.
    EXPECT_EQ(poly.vertices[0].bulge, 0.0);
    EXPECT_EQ(poly.vertices[1].bulge, 0.5);
    EXPECT_EQ(poly.vertices[2].bulge, 0.0);
    EXPECT_EQ(poly.vertices[2].z, 0.0);

    // LWPOLYLINE: its layer as the vertex layer, closed, the bulge of the
    // vertex it follows, its colour.
    const DxfPolylineEntity& lw = all[9].second.polyline;
    ASSERT_EQ(lw.vertexCount, 2);
    EXPECT_EQ(lw.flags, 1);
    EXPECT_EQ(lw.vertexLayer, 1);
    EXPECT_EQ(lw.vertices[1].x, 3.0);
    EXPECT_EQ(lw.vertices[1].y, 4.0);
    EXPECT_EQ(lw.vertices[0].bulge, 0.7);
    EXPECT_EQ(lw.vertices[1].bulge, 0.0);
    EXPECT_EQ(all[9].first.colour, 5);
    EXPECT_EQ(all[9].first.layerHandle, 0u); // no layer table
    // SPLINE: control points in file order, fit points ignored.
    const DxfPolylineEntity& spline = all[10].second.polyline;
    ASSERT_EQ(spline.vertexCount, 2);
    EXPECT_EQ(spline.vertices[1].x, 5.0);
}

// Group 70 bit 1 closes it; linetype generation (128) does not. A 38
// elevation is every vertex's z; the group after the name is read too.
TEST(DxfReader, LwPolylineFlagsElevationAndLayerInAnyOrder)
{
    struct Case {
        const char* name;
        // These pairs are written before the first vertex, in the order given, so the cases can
        // vary both which groups are present and which comes first.
        std::vector<std::pair<int, std::string>> groups;
        int flags;
        int layer;
        double z;
    };
    // The expected flags keep only the closed bit of group 70: 129 is 128 + 1 and gives 1, while
    // 128 alone gives 0.
    const Case cases[] = {
        {"closed, plinegen", {{5, "1A"}, {8, "14"}, {70, "129"}, {38, "2.5"}}, 1, 14, 2.5},
        {"plinegen only", {{5, "1B"}, {8, "8"}, {70, "128"}}, 0, 8, 0.0},
        {"no handle, layer first", {{8, "1"}, {70, "1"}}, 1, 1, 0.0},
        {"layer name not a number", {{8, "CUT"}, {70, "0"}}, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DxfText t;
        t.Section("ENTITIES").Pair(0, "LWPOLYLINE");
        for (const auto& g : c.groups) t.Pair(g.first, g.second);
        // Three vertices at (1,2), (3,4) and (5,6). The group 42 stands after the second and
        // before the third, so the bulge belongs to the second alone.
        t.Pair(10, 1.0).Pair(20, 2.0).Pair(10, 3.0).Pair(20, 4.0).Pair(42, -1.0).Pair(10, 5.0).Pair(
            20, 6.0);
        t.EndSection().End();
        LoadedDxf d(t.str());
        ASSERT_TRUE(d.loaded);
        DxfEntityData data;
        const DxfEntityHeader h = FirstEntity(*d.loader, data);
        ASSERT_EQ(h.type, DxfEntityPolyline);
        const DxfPolylineEntity& p = data.polyline;
        ASSERT_EQ(p.vertexCount, 3);
        EXPECT_EQ(p.flags, c.flags);
        EXPECT_EQ(p.vertexLayer, c.layer);
        const double bulges[] = {0.0, -1.0, 0.0};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(p.vertices[i].x, 1.0 + 2 * i);
            EXPECT_EQ(p.vertices[i].z, c.z);
            EXPECT_EQ(p.vertices[i].bulge, bulges[i]);
        }
    }
}

// The HEADER's release and code page are kept; a header cut off before its
// ENDSEC still lets the following sections be read; other variables and
// groups play no part.
TEST(DxfReader, HeaderGivesReleaseAndCodePage)
{
    struct Case {
        const char* name;
        std::string header;
        const char* release;
        const char* codePage;
    };
    // A value belongs to the variable named by the last group 9. In the third case "AC9999"
    // follows $EXTMIN and so must not be taken for the release, although it stands in group 1 just
    // as the release does.
    const Case cases[] = {
        {"R12 with code page", DxfText().Header("AC1009", "ANSI_1252").str(), "AC1009",
         "ANSI_1252"},
        {"2007 without", DxfText().Header("AC1021").str(), "AC1021", ""},
        {"other variables around",
         DxfText()
             .Section("HEADER")
             .Pair(9, "$INSUNITS")
             .Pair(70, 4)
             .Pair(9, "$DWGCODEPAGE")
             .Pair(3, "DOS850")
             .Pair(9, "$EXTMIN")
             .Pair(1, "AC9999")
             .Pair(9, "$ACADVER")
             .Pair(1, "AC1015")
             .EndSection()
             .str(),
         "AC1015", "DOS850"},
        {"no ENDSEC",
         DxfText().Section("HEADER").Pair(9, "$DWGCODEPAGE").Pair(3, "ANSI_1251").str(), "",
         "ANSI_1251"},
        {"no header", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DxfText rest;
        rest.Section("ENTITIES").Line("1", 0, 0, 1, 1).EndSection().End();
        // The same ENTITIES section follows each header. In the case without ENDSEC the next pair
        // after the code page is already the start of that section, and its LINE must still be
        // found.
        LoadedDxf d(c.header + rest.str());
        ASSERT_TRUE(d.loaded);
        EXPECT_EQ(d.loader->acadVersion, c.release);
        EXPECT_EQ(d.loader->codePage, c.codePage);
        EXPECT_EQ(Records(*d.loader).size(), 1u);
    }
}

// A binary DXF is refused as unreadable, not loaded as an empty drawing; a
// text file that merely mentions the sentinel later is read as text.
TEST(DxfReader, BinaryDxfIsRefused)
{
    // The length is given because the sentinel contains a zero byte, at which a plain C string
    // would end: 18 letters and blanks, CR, LF, 0x1A and the zero make 22.
    const std::string sentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);
    DxfText text;
    text.Section("ENTITIES").Line("1", 0, 0, 1, 1).EndSection().End();
    // Readable DXF text follows the binary start, so an empty store shows that the loader refused
    // the file and not that it found nothing to read.
    LoadedDxf binary(sentinel + std::string("\0\x02SECTION\0", 10) + text.str());
    EXPECT_FALSE(binary.loaded);
    EXPECT_TRUE(Records(*binary.loader).empty());

    LoadedDxf mention(text.str() + "999\nAutoCAD Binary DXF\n");
    EXPECT_TRUE(mention.loaded);
    EXPECT_EQ(Records(*mention.loader).size(), 1u);
}

TEST(DxfReader, TableEntriesTheirLimitsAndTheirLineTypes)
{
    DxfText t;
    t.Section("TABLES");
    // A VPORT table comes first to show that the tables after it are still read.
    t.Pair(0, "TABLE").Pair(2, "VPORT").Pair(0, "VPORT").Pair(2, "*ACTIVE").Pair(0, "ENDTAB");
    t.Pair(0, "TABLE").Pair(2, "LTYPE");
    t.Pair(0, "LTYPE").Pair(2, "DASHED").Pair(3, "Dashes").Pair(73, 35).Pair(40, 12.0);
    // Dash i is i + 1 long, so a check of a single element also proves its place: index 29 must
    // hold 30.
    for (int i = 0; i < 35; ++i) t.Pair(49, double(i + 1));
    // A second entry of the same name is ignored: the count stays 1 and the description remains
    // "Dashes".
    t.Pair(0, "LTYPE").Pair(2, "DASHED").Pair(3, "again");
    t.Pair(0, "ENDTAB");
    t.Pair(0, "TABLE").Pair(2, "LAYER");
    // The names run from 0 to 129, but the layer table ends at 128 entries, so the last one stored
    // is layers[127].
    for (int i = 0; i < 130; ++i) t.Pair(0, "LAYER").Pair(2, std::to_string(i)).Pair(6, "DASHED");
    t.Pair(0, "LAYER").Pair(2, "CONT").Pair(6, "CONTINUOUS");
    t.Pair(0, "ENDTAB");
    t.Pair(0, "TABLE").Pair(2, "STYLE");
    t.Pair(0, "STYLE").Pair(2, "STANDARD").Pair(3, "txt.shx").Pair(41, 0.8).Pair(50, 15.0).Pair(71, 2);
    t.Pair(0, "ENDTAB");
    t.Pair(0, "TABLE").Pair(2, "DIMSTYLE").Pair(0, "DIMSTYLE").Pair(2, "ISO").Pair(0, "ENDTAB");
    t.EndSection();
    t.Section("ENTITIES").Line("5", 0, 0, 1, 1).Text("x").EndSection();
    LoadedDxf d(t.str());
    ASSERT_TRUE(d.loaded);
    DxfLoader& l = *d.loader;
    ASSERT_EQ(l.lineTypeCount, 1u);
    EXPECT_STREQ(l.lineTypes[0].description, "Dashes");
    EXPECT_EQ(l.lineTypes[0].dashCount, 35);
    EXPECT_EQ(l.lineTypes[0].dashLengths[29], 30.0);
    EXPECT_EQ(l.lineTypes[0].patternLength, 12.0);
    // 128 layers; the one whose line type is not in the table is refused.
    EXPECT_EQ(l.layerCount, 128u);
    EXPECT_EQ(l.FindHandleByName(DxfTableLayer, "CONT"), 0u);
    EXPECT_NE(l.FindHandleByName(DxfTableLayer, "5"), 0u);
    ASSERT_EQ(l.styleCount, 1u);
    EXPECT_EQ(l.styles[0].widthFactor, 0.8);
    EXPECT_EQ(l.styles[0].generationFlags, 2);
    EXPECT_EQ(l.dimStyleCount, 0u);

    DxfTableEntry entry;
    // The position in a table is that of the entry last returned. After First and Next, Previous
    // therefore goes back to entry 0, and one more Previous returns 0 because nothing stands
    // before it.
    EXPECT_EQ(l.FindTableEntry(DxfTableLayer, DxfFirst, entry), l.layers[0].handle);
    EXPECT_EQ(l.FindTableEntry(DxfTableLayer, DxfNext, entry), l.layers[1].handle);
    EXPECT_EQ(l.FindTableEntry(DxfTableLayer, DxfPrevious, entry), l.layers[0].handle);
    EXPECT_EQ(l.FindTableEntry(DxfTableLayer, DxfPrevious, entry), 0u);
    EXPECT_EQ(l.FindTableEntry(DxfTableLayer, DxfLast, entry), l.layers[127].handle);
    EXPECT_EQ(l.FindTableEntry(DxfTableLayer, DxfNext, entry), 0u);
    // The entry passed in also holds the search key, in the member that belongs to the table:
    // lineType.name for a search by name here, style.handle for the search by handle below. A hit
    // fills the same entry with the data found.
    std::strcpy(entry.lineType.name, "DASHED");
    EXPECT_EQ(l.FindTableEntry(DxfTableLineType, DxfByName, entry), l.lineTypes[0].handle);
    entry.style.handle = l.styles[0].handle;
    EXPECT_EQ(l.FindTableEntry(DxfTableStyle, DxfByHandle, entry), l.styles[0].handle);
    EXPECT_STREQ(entry.style.fontFile, "txt.shx");
    EXPECT_EQ(l.FindTableEntry(DxfTableDimStyle, DxfFirst, entry), 0u);

    DxfEntityData data;
    const DxfEntityHeader line = FirstEntity(l, data);
    // The layer is matched by its name "5", not by its place in the table.
    EXPECT_EQ(line.layerHandle, l.FindHandleByName(DxfTableLayer, "5"));
}

TEST(DxfReader, OverlongLinesAreCutToTheirCapacity)
{
    // Both strings are longer than their fields. What is stored is one character less than the
    // capacity, which leaves room for the closing zero, and the pairs after the cut line must
    // still be in step.
    const std::string longName(600, 'N');
    const std::string longText(3000, 'T');
    DxfText t;
    t.Section("BLOCKS").Block(longName).EndBlock().EndSection();
    t.Section("ENTITIES");
    // A group-code line of 40 characters: the cut text still reads as 0.
    t.Pair(0, "TEXT").Pair(1, longText).Pair(0, "ENDSEC");
    // A second ENTITIES section adds to the same store, so the TEXT from the first and this LINE
    // make two records.
    t.Pair(0, "SECTION").Pair(2, "ENTITIES");
    t.Pair(0, "LINE").Pair(8, "1").Pair(10, 2.0);
    std::string text = t.str();
    text += std::string(40, '0') + "\nENDSEC\n";
    LoadedDxf d(text);
    ASSERT_TRUE(d.loaded);
    ASSERT_EQ(d.loader->blockCount, 1u);
    EXPECT_EQ(std::strlen(d.loader->blocks[0].name), size_t(kDxfNameCapacity - 1));
    DxfEntityData data;
    const DxfEntityHeader h = FirstEntity(*d.loader, data);
    ASSERT_EQ(h.type, DxfEntityText);
    EXPECT_EQ(std::strlen(data.text.text), size_t(kDxfTextCapacity - 1));
    EXPECT_EQ(Records(*d.loader).size(), 2u);
}

TEST(DxfReader, AFileCutOffInsideAnEntityKeepsWhatItHas)
{
    DxfText t;
    t.Section("ENTITIES").Line("1", 1, 1, 2, 2);
    t.Pair(0, "POLYLINE").Pair(8, "1").Pair(70, 1)
        .Pair(0, "VERTEX").Pair(10, 1.0).Pair(20, 2.0)
        .Pair(0, "VERTEX").Pair(10, 3.0);
    // There is no SEQEND, ENDSEC or EOF after the last vertex, so the end of the file alone has to
    // close the polyline and store it.
    const std::string whole = t.str();
    // Cut in the middle of the last value line and at every byte of the last pair.
    for (size_t cut = whole.size() - 8; cut <= whole.size(); ++cut) {
        LoadedDxf d(whole.substr(0, cut));
        ASSERT_TRUE(d.loaded) << cut;
        const auto records = Records(*d.loader);
        ASSERT_EQ(records.size(), 2u) << cut;
        DxfEntityHeader h;
        DxfEntityData data;
        d.loader->GetEntity(nullptr, h, data, DxfLast);
        EXPECT_EQ(data.polyline.vertexCount, 2) << cut;
        // Only the first vertex is checked by value. The x of the second depends on where the cut
        // falls, but the vertex is counted either way.
        EXPECT_EQ(data.polyline.vertices[0].y, 2.0);
    }
    // Cut inside a block: its entities so far stay in the block.
    DxfText b;
    // The second LINE has only its start x, and no ENDBLK follows. Both lines are still expected
    // in the store of P.
    b.Section("BLOCKS").Block("P").Line("8", 0, 0, 1, 1).Pair(0, "LINE").Pair(10, 4.0);
    LoadedDxf inBlock(b.str());
    EXPECT_TRUE(inBlock.loaded);
    EXPECT_EQ(Records(*inBlock.loader, "P").size(), 2u);
}

// A NaN or an infinity (or a number too large for a double) in a real-valued
// group (a coordinate, a radius, an angle, a scale), in the tables, a block or
// the entities, refuses the file; the same file with finite values loads.
TEST(DxfReader, NonFiniteNumbersRefuseTheFile)
{
    struct Case {
        const char* name;
        // The lambdas below capture nothing and so convert to this plain function pointer. Each
        // one writes a complete file in which a single number is open.
        std::string (*build)(const std::string& bad);
    };
    const Case cases[] = {
        {"line start x",
         [](const std::string& bad) {
             DxfText t;
             t.Section("ENTITIES")
                 .Pair(0, "LINE")
                 .Pair(8, "1")
                 .Pair(10, bad)
                 .Pair(20, "0")
                 .Pair(11, "1")
                 .Pair(21, "1");
             return t.EndSection().End().str();
         }},
        {"polyline vertex y",
         [](const std::string& bad) {
             DxfText t;
             t.Section("ENTITIES").Pair(0, "POLYLINE").Pair(8, "1").Pair(70, 1);
             // The bad number sits in a VERTEX and not in the POLYLINE record itself, so the check
             // has to reach the parts of an entity too.
             t.Pair(0, "VERTEX").Pair(10, 1.0).Pair(20, bad).Pair(0, "SEQEND");
             return t.EndSection().End().str();
         }},
        {"light polyline x",
         [](const std::string& bad) {
             DxfText t;
             t.Section("ENTITIES").Pair(0, "LWPOLYLINE").Pair(5, "A").Pair(10, bad).Pair(20, 2.0);
             return t.EndSection().End().str();
         }},
        {"circle radius",
         [](const std::string& bad) {
             DxfText t;
             t.Section("ENTITIES")
                 .Pair(0, "CIRCLE")
                 .Pair(8, "1")
                 .Pair(10, 1.0)
                 .Pair(20, 1.0)
                 .Pair(40, bad);
             return t.EndSection().End().str();
         }},
        {"insert scale in a block",
         [](const std::string& bad) {
             DxfText t;
             // Block A has to exist, or the INSERT would name an unknown block. The INSERT with
             // the bad scale stands in ENTITIES.
             t.Section("BLOCKS").Block("A").Line("1", 0, 0, 1, 1).EndBlock().EndSection();
             t.Section("ENTITIES")
                 .Pair(0, "INSERT")
                 .Pair(2, "A")
                 .Pair(10, 0.0)
                 .Pair(20, 0.0)
                 .Pair(41, bad);
             return t.EndSection().End().str();
         }},
        {"line type pattern length",
         [](const std::string& bad) {
             DxfText t;
             t.Pair(0, "SECTION").Pair(2, "TABLES").Pair(0, "TABLE").Pair(2, "LTYPE");
             t.Pair(0, "LTYPE")
                 .Pair(2, "DASHED")
                 .Pair(70, 0)
                 .Pair(40, bad)
                 .Pair(0, "ENDTAB")
                 .EndSection();
             return t.End().str();
         }},
    };
    for (const Case& c : cases) {
        {
            // This is the control run: the same file with 2.5 in the open place must load, so a
            // refusal below can only come from the number.
            LoadedDxf finite(c.build("2.5"));
            EXPECT_TRUE(finite.loaded) << c.name;
        }
        // The words are tried in both cases and with a sign. 1e999 looks like an ordinary number
        // but is beyond the range of a double.
        for (const char* bad : {"nan", "inf", "-INF", "1e999"}) {
            LoadedDxf d(c.build(bad));
            EXPECT_FALSE(d.loaded) << c.name << " " << bad;
        }
    }
}

TEST(DxfReader, AFileTooLargeForItsPositionsIsRefused)
{
    // The file lives in a temporary folder that is removed with its contents when dir goes out of
    // scope. Its size is 2^31 = 2147483648 bytes, one more than a signed 32-bit number can hold.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("huge.dxf"));
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // Sparse: no disk space is used.
    ASSERT_EQ(::ftruncate(fd, off_t(1) << 31), 0);
    ::close(fd);
    DxfLoader* loader = CreateDxfLoader();
    EXPECT_FALSE(LoadDxfFile(loader, path.constData()));
    // The counter is still at its start value, so the file was refused before any object got a
    // handle.
    EXPECT_EQ(loader->handleCounter, 15u);
    DestroyDxfLoader(loader);
}

TEST(DxfReader, StoresGrowInStepsAndReadNoMoreThanTheyHold)
{
    DxfEntityStore store(DxfLoader::kBlockStoreCapacity);
    DxfEntityHeader header;
    header.type = DxfEntityCircle;
    DxfCircleEntity circle;
    uint32_t appended = 0;
    // The loop runs until three growth steps have been filled, whatever the size of one record.
    // After each append the capacity must be the initial one plus whole steps, with some room left
    // behind the last record.
    while (store.used < 3 * DxfEntityStore::kGrowStep) {
        // Handles count up from 1, so the last handle is also the number of records, which the
        // checks below rely on.
        header.handle = ++appended;
        ASSERT_TRUE(store.Append(header, &circle, sizeof circle));
        EXPECT_EQ((store.capacity - DxfLoader::kBlockStoreCapacity) % DxfEntityStore::kGrowStep, 0u);
        EXPECT_LT(store.used, store.capacity);
    }
    EXPECT_EQ(store.count, int32_t(appended));
    // The store grows one step per record at most: a larger record is refused.
    std::vector<uint8_t> big(store.capacity - store.used + DxfEntityStore::kGrowStep);
    const uint32_t usedBefore = store.used;
    const uint32_t capacityBefore = store.capacity;
    EXPECT_FALSE(store.Append(header, big.data(), uint32_t(big.size())));
    // A refused append leaves the store as it was: nothing is written and no step is kept.
    EXPECT_EQ(store.used, usedBefore);
    EXPECT_EQ(store.capacity, capacityBefore);

    DxfEntityHeader out;
    DxfCircleEntity read;
    // ReadAt takes the offset of a record, returns the number of data bytes copied and fills the
    // header beside them.
    EXPECT_EQ(store.ReadAt(store.last, out, &read, sizeof read), sizeof read);
    EXPECT_EQ(out.handle, appended);
    // The next field is the offset of the following record. For the last record that is the end of
    // the used bytes, where the next append will go.
    EXPECT_EQ(out.next, store.used);
    // Past the end, or inside the last record: nothing.
    EXPECT_EQ(store.ReadAt(store.used, out, &read, sizeof read), 0u);
    // A read that finds no record also clears the handle, so the header of the earlier read cannot
    // be mistaken for a result.
    EXPECT_EQ(out.handle, 0u);
    // Four bytes before the end there is no room for a whole record header, so the offset is
    // refused even though it is below used.
    EXPECT_EQ(store.ReadAt(store.used - 4, out, &read, sizeof read), 0u);
    // A smaller buffer takes no more than it holds.
    struct {
        uint8_t small[4];
        uint8_t guard[8];
    } target;
    // The guard lies directly behind the small buffer, since both are byte arrays with no padding
    // between them. One byte too many from ReadAt would change the pattern 0xAB.
    std::memset(&target, 0xAB, sizeof target);
    EXPECT_EQ(store.ReadAt(0, out, target.small, sizeof target.small), sizeof target.small);
    for (uint8_t g : target.guard) EXPECT_EQ(g, 0xAB);
}

TEST(DxfReader, RepeatedSectionsWhoseSeeksFailStillReadTheRest)
{
    // Each BLOCKS section seeks a BLOCK to the end of the file and comes back.
    DxfText t;
    // No BLOCK exists in the file, so the search from each of these sections runs past the tables
    // and entities that follow. If the reader did not return to where it started, the line type
    // and the LINE would be missed.
    for (int i = 0; i < 300; ++i) t.Section("BLOCKS");
    t.Section("TABLES").Pair(0, "TABLE").Pair(2, "LTYPE");
    t.Pair(0, "LTYPE").Pair(2, "CONTINUOUS").Pair(0, "ENDTAB").EndSection();
    // The repeated TABLES sections hold no table. They must neither clear the line type already
    // read nor keep the reader from reaching ENTITIES.
    for (int i = 0; i < 300; ++i) t.Section("TABLES");
    t.Section("ENTITIES").Line("8", 0, 0, 1, 1).EndSection();
    t.Section("BLOCKS").End();
    LoadedDxf d(t.str());
    ASSERT_TRUE(d.loaded);
    EXPECT_EQ(d.loader->lineTypeCount, 1u);
    EXPECT_EQ(d.loader->blockCount, 0u);
    EXPECT_EQ(Records(*d.loader).size(), 1u);
}
