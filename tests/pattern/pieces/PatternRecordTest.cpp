#include "document/Library.h"
#include "files/GarmentPatternReader.h"
#include "graphics/Material.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "sewing/Pin.h"
#include "support/DocumentFixture.h"
#include "support/PatternRecordBytes.h"
#include "support/RecordFiles.h"
#include "support/ShapeRecordBytes.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Sartorine;
using VstTest::Bytes;
using VstTest::PatternRecordBytes;
using VstTest::Stream;

class PatternRecord : public VstTest::Document {
protected:
    void SetUp() override
    {
        VstTest::Document::SetUp();
        ASSERT_FALSE(gLibrary.fabricLibrary.empty());
    }

    // The garment reader's path for one record of the version.
    std::unique_ptr<Pattern> ReadRecord(const std::string& bytes, unsigned version, int base = 0,
                                        bool* atEnd = nullptr)
    {
        Stream in(bytes);
        std::vector<Fabric*> fabrics;
        std::unique_ptr<Pattern> p(
            ReadGarmentPattern(in.File(), version, QString("/tmp/garment.sgm"), fabrics, base, 1));
        if (atEnd) *atEnd = in.AtEnd();
        return p;
    }

    // Old files give the pattern a fabric of its own that no list holds.
    static void DropWithOwnFabric(std::unique_ptr<Pattern>& p)
    {
        Fabric* own = p->fabric;
        p.reset();
        DeleteUnlistedFabric(own);
    }

    static std::string Written(Pattern& p)
    {
        return VstTest::Written([&](FILE* f) { return p.Write(f); });
    }

    // A pattern with every written field set away from its default.
    static void Fill(Pattern& p)
    {
        p.name = "Back";
        p.identity.first = 12;
        p.draped = 1;
        p.particleDistance = 12.5f;
        p.renderingThickness = 0.75f;
        p.positions = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
        p.Mesh2D::vertexCount = 4;
        p.triangles = {0, 1, 2, 1, 3, 2};
        p.Mesh2D::triangleCount = 2;
        p.Mesh3D::vertices.reset(new Vector3[4]{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}});
        p.Mesh3D::vertexCount = 4;
        for (int i = 0; i < 16; ++i) p.placement.m[i] = float(i) * 0.5f;
        p.pins.push_back(new Pin(0.25f, Vector2(3, 4), 2, 9, p.id));
        p.ownedPins.elements = p.pins.elements;
        p.ownedPins.ownsElements = true;
        p.strengthened = 1;
        p.annotation = "hem";
        p.category = "coats";
        p.quantity = 4;
        p.shrinkageWeft = 0.95f;
        p.frozen = true;
        p.pressure = 0.25f;
        p.arrangement.boundingVolumeName = "Arm";
        p.arrangement.positionX = 0.125f;
    }
};

TEST_F(PatternRecord, RoundTripAtTheCurrentVersion)
{
    Pattern p;
    Fill(p);
    const std::string bytes = Written(p);
    bool atEnd = false;
    auto q = ReadRecord(bytes, 241, 0, &atEnd);
    ASSERT_TRUE(q);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(q->name, "Back");
    EXPECT_EQ(q->identity.first, 12);
    EXPECT_EQ(q->draped, 1);
    EXPECT_EQ(q->particleDistance, 12.5f);
    EXPECT_EQ(q->renderingThickness, 0.75f);
    EXPECT_EQ(q->positions, p.positions);
    EXPECT_EQ(q->triangles, p.triangles);
    ASSERT_EQ(q->Mesh3D::vertexCount, 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(q->Mesh3D::vertices[i], p.Mesh3D::vertices[i]) << i;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(q->placement.m[i], p.placement.m[i]) << i;
    ASSERT_EQ(q->pins.size(), 1u);
    EXPECT_EQ(q->pins[0]->position, Vector2(3, 4));
    EXPECT_EQ(q->pins[0]->groupSerial, 9);
    EXPECT_EQ(q->pins[0]->patternId, q->id);
    EXPECT_EQ(q->ownedPins.elements, q->pins.elements);
    EXPECT_EQ(q->strengthened, 1);
    EXPECT_EQ(q->annotation, "hem");
    EXPECT_EQ(q->category, "coats");
    EXPECT_EQ(q->quantity, 4);
    EXPECT_EQ(q->shrinkageWeft, 0.95f);
    EXPECT_TRUE(q->frozen);
    EXPECT_EQ(q->pressure, 0.25f);
    EXPECT_EQ(q->arrangement.boundingVolumeName, "Arm");
    EXPECT_EQ(q->arrangement.positionX, 0.125f);
    EXPECT_EQ(q->fabric, gLibrary.fabricLibrary[0]);
    EXPECT_EQ(q->firstMeshing, 0);
    // The same bytes again: nothing of the state is lost on the way.
    EXPECT_EQ(Written(*q), bytes);

    // The initial texture size always goes out as zeros, right after the
    // list records and before the 3D positions.
    const size_t positionsAt = bytes.find(std::string(reinterpret_cast<const char*>(&p.Mesh3D::vertices[0]), 48));
    ASSERT_NE(positionsAt, std::string::npos);
    EXPECT_EQ(bytes.substr(positionsAt - 8, 8), std::string(8, '\0'));
}

TEST_F(PatternRecord, PrintsTravelWithTheirPattern)
{
    Pattern p;
    Fill(p);
    auto* print = new PrintTexture(&p, 20, 10, Vector2(5, 5));
    print->SetFace(PrintTexture::BackSide);
    print->positions = {{0, 0}, {1, 0}, {0, 1}};
    print->Mesh2D::vertexCount = 3;
    print->triangles = {0, 1, 2};
    print->Mesh2D::triangleCount = 1;
    print->bindings.resize(3);
    print->bindings[1].hostVertex = 3;
    p.printTextures->push_back(print);
    p.AddChild(print);
    const std::string bytes = Written(p);
    bool atEnd = false;
    auto q = ReadRecord(bytes, 241, 0, &atEnd);
    ASSERT_TRUE(q);
    EXPECT_TRUE(atEnd);
    ASSERT_EQ(q->printTextures->size(), 1u);
    PrintTexture* read = (*q->printTextures)[0];
    EXPECT_EQ(read->parent, q.get());
    EXPECT_EQ(read->GetFace(), PrintTexture::BackSide);
    EXPECT_EQ(read->Points.size(), 4u);
    EXPECT_EQ(read->triangles, print->triangles);
    ASSERT_EQ(read->bindings.size(), 3u);
    EXPECT_EQ(read->bindings[1].hostVertex, 3);
    EXPECT_TRUE(read->fabric && read->fabric != print->fabric);
    EXPECT_EQ(Written(*q), bytes);

    // A print corner past the print mesh refuses the whole record.
    print->triangles = {0, 1, 3};
    VstTest::ScriptedMessages messages;
    EXPECT_FALSE(ReadRecord(Written(p), 241));
    EXPECT_EQ(messages.Shown().size(), 1u);
    print->triangles = {0, 1, 2};
}

TEST_F(PatternRecord, FailedWritesAreReported)
{
    Pattern p;
    Fill(p);
    FILE* readOnly = std::tmpfile();
    ASSERT_NE(readOnly, nullptr);
    // A stream that cannot take the bytes: a read stream on the same file.
    FILE* f = fdopen(dup(fileno(readOnly)), "r");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(p.Write(f));
    std::fclose(f);
    std::fclose(readOnly);
}

TEST_F(PatternRecord, HandWrittenRecordsOnBothSidesOfEveryGate)
{
    PatternRecordBytes record;
    for (unsigned v : {50u, 51u, 53u, 54u, 57u, 58u, 59u, 63u, 64u, 65u, 66u, 67u, 68u, 69u, 70u, 73u,
                       88u, 199u, 200u, 201u, 202u, 203u, 204u, 205u, 207u, 208u, 209u, 210u, 213u,
                       214u, 220u, 221u, 222u, 226u, 227u, 228u, 229u, 238u, 239u, 241u}) {
        SCOPED_TRACE(v);
        bool atEnd = false;
        auto p = ReadRecord(record.Binary(v), v, 0, &atEnd);
        ASSERT_TRUE(p);
        EXPECT_TRUE(atEnd);
        if (v == 50) {
            EXPECT_EQ(p->name.left(10), "Pattern2D_");
        } else {
            EXPECT_EQ(p->name, "Front");
        }
        EXPECT_EQ(p->identity.first, v >= 64 ? 77 : 0);
        EXPECT_EQ(p->draped, 1);
        EXPECT_EQ(p->particleDistance, 15.0f);
        EXPECT_EQ(p->positions, record.mesh2D);
        EXPECT_EQ(p->triangles, record.corners);
        EXPECT_EQ(p->Mesh2D::triangleCount, 1u);
        ASSERT_EQ(p->Mesh3D::vertexCount, 3u);
        EXPECT_EQ(p->Mesh3D::vertices[2], Vector3(7, 8, 9));
        EXPECT_EQ(p->legacyParticleTable.size(), 3u);
        if (v < 200) {
            EXPECT_EQ(p->legacyParticleTable[1], 101);
        }
        EXPECT_EQ(p->placement.m[12], 5.0f);
        EXPECT_EQ(p->arrangement.wrapDirection, v >= 88 ? 2 : 1);
        EXPECT_EQ(p->pins.size(), v >= 70 ? 1u : 0u);
        EXPECT_EQ(p->strengthened, v >= 208 ? 1 : 0);
        EXPECT_EQ(p->annotation, v >= 229 ? "note" : "");
        EXPECT_EQ(p->quantity, v >= 229 ? 3 : 1);
        EXPECT_EQ(p->layer, 2);
        EXPECT_EQ(p->pressure, v >= 73 && (v < 200 || v >= 207) ? 0.5f : 0.0f);
        // Old files fill the pattern's own fabric; newer ones name a
        // library fabric.
        if (v <= 201) {
            EXPECT_NE(p->fabric, gLibrary.fabricLibrary[0]);
            // Before 200 the dynamics record carries the fabric's values.
            if (v < 200) {
                EXPECT_EQ(p->fabric->presetName, "Silk");
                EXPECT_EQ(p->fabric->friction, v >= 66 ? 0.2f : PatternPhysicalProperty().friction);
                EXPECT_EQ(p->fabric->bendingWarp, v >= 68 ? 5.0f : 4.0f);
            }
            DropWithOwnFabric(p);
        } else {
            EXPECT_EQ(p->fabric, gLibrary.fabricLibrary[0]);
            EXPECT_EQ(p->textureOffset, Vector2(3, 4));
        }
    }
}

TEST_F(PatternRecord, NotchesKeepTheStartOfEachWholePair)
{
    // The outline of a record carries no lines here, so the notches show
    // in the bytes consumed: a single point or an odd last one is read too.
    PatternRecordBytes record;
    for (size_t count : {size_t(1), size_t(3), size_t(4)}) {
        record.notches.assign(count, Vector2(1, 1));
        bool atEnd = false;
        auto p = ReadRecord(record.Binary(213), 213, 0, &atEnd);
        ASSERT_TRUE(p) << count;
        EXPECT_TRUE(atEnd) << count;
    }
}

TEST_F(PatternRecord, FabricIndexIsTakenRelativeToTheFilesOwnFabrics)
{
    auto* second = new Fabric(QStringLiteral("Second"));
    gLibrary.AddFabric(second, false);
    ASSERT_EQ(gLibrary.fabricLibrary.size(), 2u);
    PatternRecordBytes record;
    struct Case {
        int32_t index;
        int base;
        Fabric* expected;
    } cases[] = {
        {0, 0, gLibrary.fabricLibrary[0]}, {1, 0, second}, {0, 1, second},
        // Out of range or negative: the pattern keeps the fabric it was made with.
        {1, 1, gLibrary.fabricLibrary[0]}, {-1, 0, gLibrary.fabricLibrary[0]},
        {5, 0, gLibrary.fabricLibrary[0]},
    };
    for (const Case& c : cases) {
        record.fabricIndex = c.index;
        auto p = ReadRecord(record.Binary(241), 241, c.base);
        ASSERT_TRUE(p) << c.index << " " << c.base;
        EXPECT_EQ(p->fabric, c.expected) << c.index << " " << c.base;
    }
}

TEST_F(PatternRecord, DamagedRecordsAreRefusedAndChangeNothing)
{
    Pattern p;
    Fill(p);
    const std::string good = Written(p);
    PatternRecordBytes old;
    const std::string v201 = old.Binary(201);
    const std::string v204 = old.Binary(204);

    struct Damaged {
        std::string name;
        unsigned version;
        std::string bytes;
    };
    std::vector<Damaged> cases;
    for (size_t n = 0; n < good.size(); ++n) cases.push_back({"cut at " + std::to_string(n), 241, good.substr(0, n)});
    for (size_t n = 0; n < v201.size(); n += 7) cases.push_back({"201 cut at " + std::to_string(n), 201, v201.substr(0, n)});
    {
        PatternRecordBytes r;
        r.corners = {0, 1, 3}; // a corner past the three vertices
        cases.push_back({"corner past the vertices", 201, r.Binary(201)});
        r.corners = {0, 1, uint32_t(-1)};
        cases.push_back({"negative corner", 150, r.Binary(150)});
    }
    {
        // 202 to 204 repeat the vertex count; one that disagrees with the
        // mesh block would misplace the 3D positions.
        PatternRecordBytes r;
        std::string bytes = r.Binary(204);
        const size_t at = bytes.rfind(Bytes().U32(3).Text(std::string(8, '\x02')).data);
        ASSERT_NE(at, std::string::npos);
        bytes[at] = '\x04';
        cases.push_back({"vertex count disagrees", 204, bytes});
    }
    {
        PatternRecordBytes r;
        r.notches.assign(2, Vector2(1.5f, 2.5f));
        std::string bytes = r.Binary(213);
        const size_t at = bytes.find(Bytes().U32(2).F32(1.5f).F32(2.5f).data);
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, 4, Bytes().U32(0x40000000).data);
        cases.push_back({"huge notch count", 213, bytes});
    }
    {
        // The pin count names more pins than the bytes left can hold.
        std::string bytes = good;
        const std::string tail = Bytes().U8(1).Str("hem").Str("coats").I32(4).data;
        const size_t pinsAt = bytes.size() - tail.size() - Pin::RecordSize - 4;
        bytes.replace(pinsAt, 4, Bytes().U32(1000000).data);
        cases.push_back({"huge pin count", 241, bytes});
        std::string longNote = good;
        longNote.replace(good.size() - tail.size() + 1, 4, Bytes().I32(0x7fffffff).data);
        cases.push_back({"string longer than the file", 241, longNote});
    }
    cases.push_back({"text cut", 49, "DynamicsProperties: \"Silk\" 0 1 2"});

    const int pinCounter = PinGroupCounter;
    const size_t fabrics = gLibrary.fabricLibrary.size();
    const unsigned references = gLibrary.fabricLibrary[0]->referenceCount;
    const size_t patterns = editor.patterns.size();
    VstTest::ScriptedMessages messages;
    VstTest::AssertRecorder checks;
    for (const Damaged& d : cases) {
        const size_t shown = messages.Shown().size();
        EXPECT_FALSE(ReadRecord(d.bytes, d.version)) << d.name;
        ASSERT_EQ(messages.Shown().size(), shown + 1) << d.name;
        EXPECT_EQ(messages.Shown().back().text, "Failed to load - corrupted File.") << d.name;
        EXPECT_EQ(PinGroupCounter, pinCounter) << d.name;
    }
    EXPECT_EQ(gLibrary.fabricLibrary.size(), fabrics);
    EXPECT_EQ(gLibrary.fabricLibrary[0]->referenceCount, references);
    EXPECT_EQ(editor.patterns.size(), patterns);
    EXPECT_TRUE(checks.Failures().empty());
}

// An old text record (version 49) with CRLF line ends: a 10 mm square
// moved by (7, 8), with its four lines, three mesh vertices and two notches.
std::string OldTextRecord()
{
    std::string material = "Material:";
    for (int i = 0; i < 34; ++i) material += " 0.5";
    material += " 770 771 0 0 0 1 0\r\nTextureCount: 0\r\n";
    std::string outline = "Color: 0.9 0.9 0.9\r\nIsHole: 0\r\nFolded: 0\r\nBending 0.5 0.25\r\n"
                          "BendingWingIndexCount: 0\r\n\r\nTransformer: 1 0 7 0 1 8\r\n"
                          "PointCount: 4\r\n0 0 10 0 10 10 0 10 \r\nLineCount: 4\r\n";
    for (int i = 0; i < 4; ++i)
        outline += "STRAIGHT " + std::to_string(i) + " " + std::to_string((i + 1) % 4) + " 0 0 0 1000000 0.8\r\n";
    std::string text = "DynamicsProperties: \"Wool\" 3 0.0004 1 2 3 15 0.01 0.9 0.8 0.7 1 0 4.5\r\n"
                       "Draped: 1\r\nMeshResolution: 12.5\r\nVisualThickness: 0.5\r\n" +
                       material + outline + " ShapeCount: 0\r\nDummyShapeCount: 0\r\n"
                       "PrintTextureCount: 0\r\nNotchPointCount: 2\r\n12 8 17 12 \r\n"
                       "InitTextureSize: 500 400\r\nBoundaryPointCount: 1\r\n0 1 0.5 \r\n"
                       "VertexCount: 3\r\n"
                       "7 0 0 0 0 0 0 1 2 3 8 0 0 0 0 10 0 4 5 6 9 0 0 0 0 0 10 7 8 9 \r\n"
                       "StartTriangleIndex: 0\r\nTriangleCount: 1\r\n0 1 2 \r\n"
                       "\"Arrangement\" \"Torso\" 1 0.25 0.5 10 90 1 0\r\n";
    for (int i = 0; i < 16; ++i) text += i % 5 == 0 ? "1 " : "0 ";
    text += "\r\n";

    return text;
}

// A NaN or an infinity where a number is required, binary or text, is
// damage: refused with the corrupted-file message, nothing kept.
TEST_F(PatternRecord, NonFiniteNumbersAreRefusedAndChangeNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Damaged {
        std::string name;
        unsigned version;
        std::string bytes;
    };
    std::vector<Damaged> cases;
    auto binary = [&](const char* name, unsigned version,
                      void (*change)(PatternRecordBytes&, float, float)) {
        PatternRecordBytes r;
        change(r, nan, infinity);
        cases.push_back({name, version, r.Binary(version)});
    };
    binary("3D position not a number", 201,
           [](PatternRecordBytes& r, float n, float) { r.mesh3D[1].y = n; });
    binary("3D position infinite", 241,
           [](PatternRecordBytes& r, float, float i) { r.mesh3D[2].z = i; });
    binary("old 2D position infinite", 150,
           [](PatternRecordBytes& r, float, float i) { r.mesh2D[1].x = -i; });
    binary("2D mesh position not a number", 241,
           [](PatternRecordBytes& r, float n, float) { r.mesh2D[2].y = n; });
    binary("placement infinite", 204,
           [](PatternRecordBytes& r, float, float i) { r.placement[12] = i; });
    binary("notch not a number", 213, [](PatternRecordBytes& r, float n, float) {
        r.notches.assign(2, Vector2(1.5f, 2.5f));
        r.notches[1].x = n;
    });
    {
        // Written by the program, then one field made non-finite.
        Pattern p;
        Fill(p);
        const std::string good = Written(p);
        auto patched = [&](const char* name, float value, float with) {
            cases.push_back(
                {name, 241,
                 VstTest::Replaced(good, Bytes().F32(value).data, Bytes().F32(with).data)});
        };
        patched("particle distance not a number", 12.5f, nan);
        patched("rendering thickness infinite", 0.75f, infinity);
        patched("arrangement position not a number", 0.125f, nan);
        patched("weft shrinkage minus infinity", 0.95f, -infinity);
    }
    const std::string text = OldTextRecord();
    auto replaced = [&](const char* name, const std::string& from, const std::string& to) {
        cases.push_back({name, 49, VstTest::Replaced(text, from, to)});
    };
    replaced("text density infinite", "0.0004", "inf");
    replaced("text mesh resolution not a number", "MeshResolution: 12.5", "MeshResolution: nan");
    replaced("text outline colour not a number", "Color: 0.9", "Color: nan");
    replaced("text outline point infinite", "0 0 10 0 10 10", "0 0 10 0 inf 10");
    replaced("text outline transform not a number", "Transformer: 1 0 7", "Transformer: 1 0 nan");
    replaced("text notch not a number", "12 8 17 12", "12 nan 17 12");
    replaced("text texture size infinite", "InitTextureSize: 500 400", "InitTextureSize: 500 -inf");
    replaced("text 3D position infinite", "4 5 6", "4 inf 6");
    replaced("text arrangement not a number", "1 0.25 0.5 10 90", "1 nan 0.5 10 90");
    replaced("text placement not a number", "\r\n1 0 0 0 0 1", "\r\nnan 0 0 0 0 1");

    const size_t fabrics = gLibrary.fabricLibrary.size();
    const size_t patterns = editor.patterns.size();
    VstTest::ScriptedMessages messages;
    for (const Damaged& d : cases) {
        const size_t shown = messages.Shown().size();
        EXPECT_FALSE(ReadRecord(d.bytes, d.version)) << d.name;
        ASSERT_EQ(messages.Shown().size(), shown + 1) << d.name;
        EXPECT_EQ(messages.Shown().back().text, "Failed to load - corrupted File.") << d.name;
    }
    EXPECT_EQ(gLibrary.fabricLibrary.size(), fabrics);
    EXPECT_EQ(editor.patterns.size(), patterns);
}

TEST_F(PatternRecord, OldTextRecordsReadWithCrLfLineEnds)
{
    const std::string text = OldTextRecord();
    auto p = ReadRecord(text, 49);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->draped, 1);
    EXPECT_EQ(p->particleDistance, 12.5f);
    EXPECT_EQ(p->renderingThickness, 0.5f);
    EXPECT_EQ(p->layer, 1);
    EXPECT_FALSE(p->active);
    EXPECT_EQ(p->fabric->presetName, "Wool");
    EXPECT_EQ(p->fabric->bendingWeft, 15.0f);
    EXPECT_EQ(p->positions, (std::vector<Vector2>{{0, 0}, {10, 0}, {0, 10}}));
    EXPECT_EQ(p->triangles, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(p->legacyParticleTable, (std::vector<int32_t>{7, 8, 9}));
    EXPECT_EQ(p->Mesh3D::vertices[1], Vector3(4, 5, 6));
    EXPECT_EQ(p->arrangement.boundingVolumeName, "Torso");
    EXPECT_EQ(p->placement.m[5], 1.0f);
    EXPECT_EQ(p->placement.m[1], 0.0f);
    // Text notches are world positions, every one kept: (5, 0) and (10, 4)
    // in the square's own frame.
    ASSERT_EQ(p->Lines.size(), 4u);
    ASSERT_EQ(p->Lines.elements[0]->attachedParameters.size(), 1u);
    ASSERT_EQ(p->Lines.elements[1]->attachedParameters.size(), 1u);
    EXPECT_NEAR(p->Lines.elements[0]->attachedParameters[0].parameter, 0.5f, 1e-5f);
    EXPECT_NEAR(p->Lines.elements[1]->attachedParameters[0].parameter, 0.4f, 1e-5f);
    DropWithOwnFabric(p);
}

} // namespace
