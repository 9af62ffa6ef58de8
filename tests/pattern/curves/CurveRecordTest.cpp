// Text, binary and XML records of points, lines and their lists, read back
// from bytes written here by hand for every version gate.
#include "CurveTestSupport.h"

#include "core/RecordStream.h"
#include "core/XmlTextWriter.h"
#include "support/RecordFiles.h"
#include "support/TestSeams.h"


#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Sartorine;
using CurveTest::CountedPoint;

namespace {

using RecordBytes = VstTest::Bytes;

// A file in the run's scratch folder holding the given bytes, at its start.
class ScratchFile {
public:
    // The constructor puts the content on disk and returns to the start, so a reader begins at
    // byte 0. The rewind is also what C requires between writing and reading on one update stream.
    // With no content the file stays empty, ready for a writer.
    explicit ScratchFile(const std::string& content = std::string())
    {
        path_ = (VstTest::MakeScratchFolder() + "/record.bin").toStdString();
        file_ = std::fopen(path_.c_str(), "wb+");
        if (!content.empty()) std::fwrite(content.data(), 1, content.size(), file_);
        std::rewind(file_);
    }
    ~ScratchFile() { std::fclose(file_); }
    FILE* get() const { return file_; }
    long Position() const { return std::ftell(file_); }
    std::string Content() const
    {
        // The position is saved and restored around the whole read, so a caller can compare
        // Position() with Content().size() in one expression without either call disturbing the
        // other.
        const long here = std::ftell(file_);
        std::fseek(file_, 0, SEEK_END);
        std::string s(size_t(std::ftell(file_)), '\0');
        std::rewind(file_);
        if (!s.empty()) {
            EXPECT_EQ(std::fread(&s[0], 1, s.size(), file_), s.size());
        }
        std::fseek(file_, here, SEEK_SET);
        return s;
    }

private:
    std::string path_;
    FILE* file_ = nullptr;
};

// One line record of any version, field by field as the format gives them.
struct LineFields {
    uint32_t type = Line::CUBIC_CURVE;
    uint32_t gid = 77;
    // Both are indices into the point list passed to Read, not identities. With Corners, 0 to 3
    // are valid.
    uint32_t start = 1, end = 2;
    std::vector<Vector2> controls = {{1, 2}, {3, 4}};
    // Runs parallel to controls: Encode reads sizes[i] for each control point of a counted type
    // from version 91 on, so both need the same length. One entry is filled and one empty to cover
    // both counts.
    std::vector<std::vector<Vector2>> sizes = {{{5, 6}}, {}};
    std::vector<uint32_t> vertices = {10, 11, 12};
    // Runs parallel to vertices. The zero in the middle makes a stored flag distinguishable from
    // the true that older versions give each vertex.
    std::vector<uint8_t> flags = {1, 0, 1};
    std::vector<uint32_t> springs = {100, 101};
    bool elastic = true;
    float strength = 500.0f;
    float ratio = 0.6f;
    int pins = 1;
    // Written for each pin alike, so a record with two pins stores the same serial twice.
    int32_t pinSerial = 40;
    bool identityFlag = true;
    uint32_t identityFirst = 33;
    std::vector<float> attached = {0.25f, 0.75f};
    bool seamTaping = true;

    // Builds the record in the order in which Read must consume it. Nothing in the bytes tells the
    // version, so the same number has to be passed to Encode and to Read; a field gated
    // differently on either side shifts everything after it.
    std::string Encode(unsigned version) const
    {
        RecordBytes b;
        b.U32(type);
        if (version >= 64) b.U32(gid);
        if (type == Line::STRAIGHT) {
            b.U32(start).U32(end);
        } else if (type == Line::QUADRATIC_CURVE) {
            // A quadratic curve has exactly one control point, so neither a count nor size
            // positions are written, whatever the version.
            b.U32(start).U32(end).F32(controls[0].x).F32(controls[0].y);
        } else {
            // Every other type takes the counted layout, in which the count comes before the two
            // end indices. From version 91 each control point is followed by its own size count
            // and sizes, interleaved rather than gathered at the end.
            b.U32(uint32_t(controls.size())).U32(start).U32(end);
            for (size_t i = 0; i < controls.size(); ++i) {
                b.F32(controls[i].x).F32(controls[i].y);
                if (version >= 91) {
                    b.U32(uint32_t(sizes[i].size()));
                    for (const Vector2& s : sizes[i]) b.F32(s.x).F32(s.y);
                }
            }
        }
        b.U32(uint32_t(vertices.size()));
        for (size_t i = 0; i < vertices.size(); ++i) {
            b.U32(vertices[i]);
            if (version >= 72) b.U8(flags[i]);
        }
        b.U32(uint32_t(springs.size()));
        for (uint32_t s : springs) b.U32(s);
        b.U8(elastic).F32(strength).F32(ratio);
        if (version >= 70) {
            b.U32(uint32_t(pins));
            for (int i = 0; i < pins; ++i) {
                // One pin takes 45 bytes here: three floats, the vertex 12, one byte, two words,
                // three floats and two more words. Version 209 adds the serial and makes it 49.
                b.F32(0.5f).F32(0).F32(0).U32(12).U8(0).U32(0).U32(0).F32(0).F32(0).F32(0);
                b.U32(0).U32(0);
                if (version >= 209) b.U32(uint32_t(pinSerial));
            }
        }
        if (version >= 85) {
            b.U8(identityFlag);
            // Up to version 225 an extra word sits between the flag and the first identity number.
            // Its filler differs from 33, so a reader that fails to skip it gets a wrong
            // identity.first.
            if (version <= 225) b.U32(0xdeadbeef);
            b.U32(identityFirst);
        }
        if (version >= 214) {
            b.U32(uint32_t(attached.size()));
            for (float a : attached) b.F32(a);
        }
        if (version >= 241) b.U8(seamTaping);
        return b.data;
    }
};

// Four points at (0,0), (10,1), (20,2) and (30,3), indexed 0 to 3, so that 4 is the first index
// out of range. Lines only point at them, so a Corners object is declared before the lines that
// use it and is destroyed after them.
struct Corners {
    PointList points{true};
    Corners()
    {
        for (int i = 0; i < 4; ++i) points.push_back(new Point(Vector2(10.0f * i, float(i))));
        points.UpdateIndices();
    }
};

} // namespace

TEST(LineRecord, VersionGatesOfHandWrittenBinaryRecords)
{
    // The list holds both sides of every gate in Encode, such as 63 and 64 for the identity number
    // or 225 and 226 for the extra word. It also has 211 and 212, where the layout is the same but
    // the meaning of the strength changes.
    const unsigned versions[] = {50, 63, 64, 69, 70, 71, 72, 84, 85, 90, 91, 100, 208,
                                 209, 211, 212, 213, 214, 225, 226, 240, 241, 300};
    for (unsigned v : versions) {
        SCOPED_TRACE(v);
        Corners c;
        LineFields fields;
        const std::string bytes = fields.Encode(v);
        ScratchFile file(bytes);
        Line line;
        // The last argument, 5, is the pattern id that the pins read from the record must carry.
        ASSERT_TRUE(line.Read(file.get(), v, c.points, 5));
        EXPECT_EQ(file.Position(), long(bytes.size())); // every gated field consumed

        EXPECT_EQ(line.type, Line::CUBIC_CURVE);
        EXPECT_EQ(line.identity.second, v >= 64 ? 77 : 0);
        EXPECT_EQ(line.start, c.points[1]);
        EXPECT_EQ(line.end, c.points[2]);
        ASSERT_EQ(line.controlPoints.size(), 2u);
        EXPECT_EQ(line.controlPoints[1]->position, Vector2(3, 4));
        EXPECT_EQ(line.controlPoints[1]->index, 1u);
        EXPECT_EQ(line.controlPoints[0]->kind, 2);
        EXPECT_EQ(line.controlPoints[0]->sizePositions.size(), v >= 91 ? 1u : 0u);
        // The line created these control points while reading, so it must own each of them. The
        // start and end points stay with the point list.
        EXPECT_EQ(line.ownedControlPoints.elements, line.controlPoints.elements);
        EXPECT_EQ(line.meshVertices, (std::vector<uint32_t>{10, 11, 12}));
        // Only the middle vertex is stored with flag 0. From version 72 that gives true, false,
        // true; before it no flags are stored and all three come out true.
        EXPECT_EQ(line.meshVertexFlags, (std::vector<bool>{true, v < 72, true}));
        EXPECT_EQ(line.springIndices, (std::vector<uint32_t>{100, 101}));
        EXPECT_TRUE(line.elastic);
        // Up to version 211 the stored 500 is consumed but replaced by 1000000. From 212 on the
        // stored value counts.
        EXPECT_EQ(line.strength, v <= 211 ? 1000000.0f : 500.0f);
        EXPECT_EQ(line.ratio, 0.6f);
        EXPECT_EQ(line.pins.size(), v >= 70 ? 1u : 0u);
        if (!line.pins.empty()) {
            EXPECT_EQ(line.pins[0]->vertex, 12);
            EXPECT_EQ(line.pins[0]->patternId, 5);
            EXPECT_TRUE(line.ownedPins.Contains(line.pins[0]));
        }
        EXPECT_EQ(line.identity.flag, v >= 85);
        EXPECT_EQ(line.identity.first, v >= 85 ? 33 : 0);
        ASSERT_EQ(line.attachedParameters.size(), v >= 214 ? 2u : 0u);
        if (v >= 214) {
            EXPECT_EQ(line.attachedParameters[1].parameter, 0.75f);
            // Each attached parameter must point at the line being read, although the record holds
            // nothing but the float.
            EXPECT_EQ(line.attachedParameters[1].line, &line);
        }
        EXPECT_EQ(line.seamTaping, v >= 241);
    }
}

TEST(LineRecord, PointsBlockByType)
{
    struct Case {
        uint32_t type;
        std::vector<Vector2> controls;
        int64_t kind;
    };
    // The bare type 9 checks the fallback: it is read with the counted layout, its control points
    // get kind 4 like those of an arc, and the number itself is kept as the type.
    for (const Case& k : {Case{Line::STRAIGHT, {}, 0}, Case{Line::QUADRATIC_CURVE, {{7, 8}}, 1},
                          Case{Line::CUBIC_BEZIER, {{1, 1}, {2, 2}}, 2},
                          Case{Line::CIRCULAR_ARC, {{15, 9}}, 4}, Case{9, {{15, 9}}, 4}}) {
        SCOPED_TRACE(k.type);
        Corners c;
        LineFields fields;
        fields.type = k.type;
        fields.controls = k.controls;
        // One size position per control point keeps sizes as long as controls, which Encode relies
        // on when it indexes them. For a straight line both are empty.
        fields.sizes.assign(k.controls.size(), {Vector2(1, 1)});
        const std::string bytes = fields.Encode(241);
        ScratchFile file(bytes);
        Line line;
        ASSERT_TRUE(line.Read(file.get(), 241, c.points, 0));
        EXPECT_EQ(file.Position(), long(bytes.size()));
        EXPECT_EQ(line.type, int(k.type));
        ASSERT_EQ(line.controlPoints.size(), k.controls.size());
        for (const Point* p : line.controlPoints) {
            EXPECT_EQ(p->kind, k.kind);
            // A quadratic control point carries no size positions.
            EXPECT_EQ(p->sizePositions.size(), k.type == Line::QUADRATIC_CURVE ? 0u : 1u);
        }
    }
}

// Writes one line of each type with every optional part filled, then reads it back. Unlike the
// hand-written records, this ties the writer to the reader: a field that only one of them knows
// shows up as a wrong value or a wrong end position.
TEST(LineRecord, BinaryRoundTripOfEveryType)
{
    Corners c;
    const std::vector<std::pair<int, std::vector<Vector2>>> shapes = {
        {Line::STRAIGHT, {}},
        {Line::QUADRATIC_CURVE, {{5, 9}}},
        {Line::CUBIC_CURVE, {{3, 4}, {6, -2}}},
        {Line::CUBIC_BEZIER, {{3, 4}, {6, 4}}},
        {Line::CIRCULAR_ARC, {{5, 5}}},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.first);
        ElementIdentity id;
        id.Set("x", 12, 34);
        id.flag = true;
        std::vector<std::vector<Vector2>> sizes(shape.second.size(), {Vector2(1, 2), Vector2(3, 4)});
        Line line;
        // The same identity is passed twice and both ends are points of the list, at index 0 and
        // 3, because the record can only name its ends by index.
        line.SetFromPositions(c.points[0], c.points[3], shape.second, shape.first, id, id, &sizes);
        line.meshVertices = {4, 5};
        line.meshVertexFlags = {false, true};
        line.springIndices = {9};
        line.elastic = true;
        line.strength = 250.0f;
        line.ratio = 0.7f;
        line.seamTaping = true;
        line.attachedParameters = {{&line, 0.5f}};
        // The pin lives on the stack and goes into pins but not into ownedPins, so the line does
        // not own it.
        Pin pin(0.25f, 4, 88, 1);
        line.pins.push_back(&pin);

        ScratchFile file;
        ASSERT_TRUE(line.WriteBinary(file.get()));
        // The pin was declared after the line and is destroyed first. Emptying the list once the
        // record is written leaves the line no dangling pointer.
        line.pins.elements.clear();
        std::rewind(file.get());
        Line back;
        // Version 300 lies above every gate, so the writer has to produce the newest layout in
        // full. Ending exactly at the end of the file shows that nothing was left over or missing.
        ASSERT_TRUE(back.Read(file.get(), 300, c.points, 2));
        EXPECT_EQ(file.Position(), long(file.Content().size()));
        EXPECT_EQ(back.type, line.type);
        EXPECT_TRUE(back.identity.Matches(line.identity));
        EXPECT_EQ(back.start, c.points[0]);
        EXPECT_EQ(back.end, c.points[3]);
        ASSERT_EQ(back.controlPoints.size(), line.controlPoints.size());
        for (size_t i = 0; i < line.controlPoints.size(); ++i) {
            EXPECT_EQ(back.controlPoints[i]->position, line.controlPoints[i]->position);
            EXPECT_EQ(back.controlPoints[i]->sizePositions.size(),
                      shape.first == Line::QUADRATIC_CURVE ? 0u : 2u);
        }
        EXPECT_EQ(back.meshVertices, line.meshVertices);
        EXPECT_EQ(back.meshVertexFlags, line.meshVertexFlags);
        EXPECT_EQ(back.springIndices, line.springIndices);
        EXPECT_EQ(back.strength, 250.0f);
        EXPECT_EQ(back.ratio, 0.7f);
        EXPECT_TRUE(back.elastic);
        EXPECT_TRUE(back.seamTaping);
        ASSERT_EQ(back.pins.size(), 1u);
        EXPECT_EQ(back.pins[0]->groupSerial, 88);
        ASSERT_EQ(back.attachedParameters.size(), 1u);
        EXPECT_EQ(back.attachedParameters[0].parameter, 0.5f);
    }
}

// A failed Read must leave the line exactly as it was, however far it got. The line therefore
// starts with values that no record here contains, and they are compared after each failure.
TEST(LineRecord, DamagedBinaryRecordsFailAndChangeNothing)
{
    Corners c;
    const std::string good = LineFields().Encode(241);
    struct Case {
        std::string name;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Every proper prefix of a good record is tried, from the empty file to one byte short, so the
    // data ends once inside or before each field.
    for (size_t n = 0; n < good.size(); ++n) cases.push_back({"cut at " + std::to_string(n), good.substr(0, n)});
    LineFields badIndex;
    badIndex.end = 4; // the list holds 4 points
    cases.push_back({"end index outside the points", badIndex.Encode(241)});
    cases.push_back({"control point count beyond the file",
                     RecordBytes().U32(Line::CUBIC_CURVE).U32(0).U32(0xffffffff).U32(0).U32(1).data});
    // A count of 0x40000000 needs four bytes per vertex, which is 0x100000000 bytes and wraps to 0
    // in 32 bits. A size check done in 32 bits would let it pass.
    cases.push_back({"vertex count beyond the file",
                     RecordBytes().U32(Line::STRAIGHT).U32(0).U32(0).U32(1).U32(0x40000000).data});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Point a(Vector2(-1, -1)), b(Vector2(-2, -2));
        ElementIdentity id;
        id.Set("kept", 3, 4);
        Line line(&a, &b, {{-5, 5}}, Line::QUADRATIC_CURVE, id, id);
        line.meshVertices = {1};
        line.meshVertexFlags = {true};
        // The pointer is kept, not just the position, so that replacing the control point with an
        // equal new one would also be noticed.
        Point* control = line.controlPoints[0];
        // Some cuts fall after the pin and its serial 40 have been read. The global counter must
        // not move for a line that is then rejected.
        const int counter = PinGroupCounter;
        ScratchFile file(k.bytes);
        EXPECT_FALSE(line.Read(file.get(), 241, c.points, 0));
        EXPECT_EQ(line.start, &a);
        EXPECT_EQ(line.type, Line::QUADRATIC_CURVE);
        EXPECT_EQ(line.controlPoints.size(), 1u);
        EXPECT_EQ(line.controlPoints[0], control);
        EXPECT_EQ(line.identity.second, 4);
        EXPECT_EQ(line.meshVertices.size(), 1u);
        EXPECT_EQ(PinGroupCounter, counter);
    }
}

TEST(LineRecord, PinSerialsFromTheCounterOrTheFile)
{
    // The counter is global and shared with the other tests, so it is put back at the end.
    const int savedCounter = PinGroupCounter;
    Corners c;
    LineFields fields;
    fields.type = Line::STRAIGHT;
    fields.pins = 2;
    fields.pinSerial = 500;

    // Version 208 stores no serials, so the pins take them from the counter: 10 and 11, which
    // leaves 12 as the next one.
    PinGroupCounter = 10;
    ScratchFile old(fields.Encode(208));
    Line a;
    ASSERT_TRUE(a.Read(old.get(), 208, c.points, 0));
    EXPECT_EQ(a.pins[0]->groupSerial, 10);
    EXPECT_EQ(a.pins[1]->groupSerial, 11);
    EXPECT_EQ(PinGroupCounter, 12);

    ScratchFile stored(fields.Encode(209));
    Line b;
    ASSERT_TRUE(b.Read(stored.get(), 209, c.points, 0));
    EXPECT_EQ(b.pins[1]->groupSerial, 500);
    // Both pins carry the stored 500, and the counter moves from 12 to one past the highest serial
    // seen, 501. Serials handed out later therefore cannot repeat one from the file.
    EXPECT_EQ(PinGroupCounter, 501);

    // Found by the fuzzer: a stored serial at the top holds the counter
    // there, and older pins read after it take that serial, never one past.
    fields.pinSerial = INT32_MAX;
    ScratchFile top(fields.Encode(209));
    Line d;
    ASSERT_TRUE(d.Read(top.get(), 209, c.points, 0));
    EXPECT_EQ(PinGroupCounter, INT32_MAX);
    // The first read left this file at its end, so the same two pins are read again from the
    // start, this time with the counter at its limit.
    std::rewind(old.get());
    Line e;
    ASSERT_TRUE(e.Read(old.get(), 208, c.points, 0));
    EXPECT_EQ(e.pins[1]->groupSerial, INT32_MAX);
    EXPECT_EQ(PinGroupCounter, INT32_MAX);
    PinGroupCounter = savedCounter;
}

TEST(LineRecord, TextRecords)
{
    Corners c;
    struct Case {
        const char* name;
        unsigned version;
        const char* text;
        int type;
        unsigned start, end;
        std::vector<Vector2> controls;
        std::vector<uint32_t> vertices;
        std::vector<uint32_t> springs;
        bool elastic;
        float ratio;
    };
    const Case cases[] = {
        {"CURVE before springs", 34, "CURVE 3 0 10.5 20.0 2 7 8 ", Line::QUADRATIC_CURVE, 3, 0,
         {{10.5f, 20}}, {7, 8}, {}, false, 0.8f},
        {"LINE with springs", 49, "LINE 0 1\n1 4\n2 6 7 1 500 0.5\n", Line::STRAIGHT, 0, 1, {}, {4},
         {6, 7}, true, 0.5f},
        {"STRAIGHT", 40, "STRAIGHT 2 3 0 0 0 1 0.9 ", Line::STRAIGHT, 2, 3, {}, {}, {}, false, 0.9f},
        {"QUADRATIC_CURVE", 49, "QUADRATIC_CURVE 1 2 -1 2.5 0 0 0 1 1 ", Line::QUADRATIC_CURVE, 1, 2,
         {{-1, 2.5f}}, {}, {}, false, 1.0f},
        {"CUBIC_CURVE", 49, "CUBIC_CURVE 2 0 3 1 1 2 2 1 9 0 0 1000000 0.8 ", Line::CUBIC_CURVE, 0, 3,
         {{1, 1}, {2, 2}}, {9}, {}, false, 0.8f},
        {"CUBIC_BEZIER", 49, "CUBIC_BEZIER 2 1 2 1 1 2 2 0 0 0 1000000 0.8", Line::CUBIC_BEZIER, 1, 2,
         {{1, 1}, {2, 2}}, {}, {}, false, 0.8f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScratchFile file(k.text);
        Line line;
        ASSERT_TRUE(line.Read(file.get(), k.version, c.points, 0));
        EXPECT_EQ(line.type, k.type);
        EXPECT_EQ(line.start, c.points[k.start]);
        EXPECT_EQ(line.end, c.points[k.end]);
        ASSERT_EQ(line.controlPoints.size(), k.controls.size());
        for (size_t i = 0; i < k.controls.size(); ++i) {
            EXPECT_EQ(line.controlPoints[i]->position, k.controls[i]);
            EXPECT_EQ(line.controlPoints[i]->kind, k.type == Line::QUADRATIC_CURVE ? 1 : 2);
            EXPECT_EQ(line.controlPoints[i]->index, i);
        }
        EXPECT_EQ(line.ownedControlPoints.elements, line.controlPoints.elements);
        EXPECT_EQ(line.meshVertices, k.vertices);
        // Text records have no vertex flags, so each vertex gets true, as in binary records before
        // version 72.
        EXPECT_EQ(line.meshVertexFlags, std::vector<bool>(k.vertices.size(), true));
        EXPECT_EQ(line.springIndices, k.springs);
        EXPECT_EQ(line.elastic, k.elastic);
        // The strength is 1000000 in every case, even where the text says 500 or 1: the number is
        // read past and not used.
        EXPECT_EQ(line.strength, 1000000.0f);
        EXPECT_FLOAT_EQ(line.ratio, k.ratio);
        EXPECT_EQ(line.identity.second, 0);
    }
}

TEST(LineRecord, DamagedTextRecordsFail)
{
    Corners c;
    // In order: an unknown word, a known word with a letter added, an end index one past the list,
    // a negative index, a negative vertex count, five control points announced with one given, two
    // vertices announced with one given, and an empty file.
    for (const char* text : {"ARC 0 1 0 0 0 1 0.8", "QUADRATIC_CURVES 0 1 1 1 0 0 0 1 0.8",
                             "LINE 0 4 0 0 0 1 0.8", "LINE -1 1 0 0 0 1 0.8", "LINE 0 1 -3",
                             "CUBIC_CURVE 5 0 1 1 1", "LINE 0 1 2 7", ""}) {
        SCOPED_TRACE(text);
        Point a{Vector2()}, b{Vector2()};
        Line line(&a, &b, ElementIdentity());
        ScratchFile file(text);
        EXPECT_FALSE(line.Read(file.get(), 49, c.points, 0));
        EXPECT_EQ(line.start, &a);
        EXPECT_EQ(line.end, &b);
    }
}

TEST(LineRecord, WriterRefusesMeshFlagsOutOfStep)
{
    Corners c;
    Line line(c.points[0], c.points[1], ElementIdentity());
    line.meshVertices = {1, 2};
    line.meshVertexFlags = {true};
    ScratchFile file;
    // The recorder has to exist before the write to catch its assertion. Two vertices against one
    // flag must raise exactly one.
    VstTest::AssertRecorder recorder;
    line.WriteBinary(file.get());
    EXPECT_EQ(recorder.Failures().size(), 1u);
}

TEST(LineRecord, XmlNumbersControlPointsFromTheCounter)
{
    Corners c;
    ElementIdentity id;
    // This number is above INT32_MAX and would print as -294967296 if it were written as a signed
    // 32-bit value.
    id.Set("x", 0, 4000000000u);
    Line line(c.points[1], c.points[3], {{1, 1}, {2, 2}}, Line::CUBIC_CURVE, id, id);
    QByteArray xml;
    XmlTextWriter writer(&xml);
    // Control points have no place in the point list, so they are numbered from the running
    // counter. Two of them take 12 and 13 and leave 14 for the next line, while the ends keep
    // their list indices 1 and 3.
    unsigned counter = 12;
    line.WriteXml(writer, counter);
    writer.writeEndDocument();
    EXPECT_EQ(counter, 14u);
    EXPECT_EQ(xml.trimmed().toStdString(),
              "<Line GID=\"4000000000\" Type=\"2\"><PointIndex Index=\"1\"/><PointIndex "
              "Index=\"12\"/><PointIndex Index=\"13\"/><PointIndex Index=\"3\"/></Line>");
}

TEST(PointRecord, BinarySizeByVersion)
{
    struct Case {
        unsigned version;
        std::string bytes;
        size_t sizes;
    };
    // Version 90 holds only the position, so its third word must stay unread and the file must
    // stop at byte 8. From 91 on the same word is the size count, tried with 0 and with 2.
    const Case cases[] = {
        {90, RecordBytes().F32(1.5f).F32(2).U32(1).data, 0},
        {91, RecordBytes().F32(1.5f).F32(2).U32(0).data, 0},
        {91, RecordBytes().F32(1.5f).F32(2).U32(2).F32(1).F32(1).F32(2).F32(2).data, 2},
    };
    for (const Case& k : cases) {
        ScratchFile file(k.bytes);
        // The point starts with non-default state, so the checks below show that Read resets it
        // and does not just leave it alone.
        Point p(Vector2(9, 9), true, 3);
        p.highlighted = true;
        ASSERT_TRUE(p.Read(file.get(), k.version));
        EXPECT_EQ(file.Position(), k.version == 90 ? 8 : long(k.bytes.size()));
        EXPECT_EQ(p.position, Vector2(1.5f, 2));
        EXPECT_EQ(p.sizePositions.size(), k.sizes);
        EXPECT_FALSE(p.selected);
        EXPECT_FALSE(p.highlighted);
        EXPECT_EQ(p.kind, 0);
    }
    Point graded(Vector2(1, 2), {Vector2(3, 4), Vector2(5, 6)});
    ScratchFile out;
    ASSERT_TRUE(graded.WriteBinary(out.get()));
    // The position takes 8 bytes and the count 4, which makes 12, and each of the two size
    // positions adds 8, for 28 in all.
    EXPECT_EQ(out.Content().size(), 12u + 2 * 8);

    // Damaged: the size count exceeds the file.
    ScratchFile bad(RecordBytes().F32(1).F32(2).U32(1000).F32(0).data);
    Point kept(Vector2(7, 7));
    EXPECT_FALSE(kept.Read(bad.get(), 91));
    EXPECT_EQ(kept.position, Vector2(7, 7));
}

TEST(PointRecord, XmlCoordinatesAsPrintfG)
{
    // The values sit around the points where %g changes its form: 0.0001 stays as it is but
    // 0.00001 becomes 1e-05, and 100000 stays but 1000000 becomes 1e+06. Others have more than six
    // significant digits and must be rounded.
    for (float v : {1.5f, -0.25f, 1234567.0f, 0.0001f, 0.00001f, 100000.0f, 1000000.0f, 0.0f,
                    3.14159265f, -123.456789f}) {
        QByteArray xml;
        XmlTextWriter writer(&xml);
        Point(Vector2(v, 0)).WriteXml(writer);
        writer.writeEndDocument();
        char expected[64];
        std::snprintf(expected, sizeof expected, "<Point X=\"%g\" Y=\"0\"/>", double(v));
        EXPECT_EQ(xml.trimmed().toStdString(), expected);
    }
}

TEST(PointListRecord, TextAndBinaryLists)
{
    {
        ScratchFile file("PointCount: 0\n\n  \nnext");
        PointList list(true);
        ASSERT_TRUE(list.Read(file.get(), 49));
        EXPECT_TRUE(list.empty());
        char rest[8] = {0};
        ASSERT_EQ(std::fscanf(file.get(), "%7s", rest), 1); // the whitespace was consumed
        EXPECT_STREQ(rest, "next");
    }
    {
        ScratchFile file("PointCount: 2\n1.5 2.5 -3 4\n");
        PointList list(true);
        // The counter is static and shared by all tests, so it is reset before the one point that
        // this block expects to be deleted.
        CountedPoint::destroyed = 0;
        list.push_back(new CountedPoint(Vector2()));
        ASSERT_TRUE(list.Read(file.get(), 49));
        EXPECT_EQ(CountedPoint::destroyed, 1); // the old points were deleted
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[1]->position, Vector2(-3, 4));
    }
    {
        PointList list(true);
        list.push_back(new Point(Vector2(1, 2), {Vector2(3, 4)}));
        list.push_back(new Point(Vector2(5, 6)));
        ScratchFile file;
        ASSERT_TRUE(list.WriteBinary(file.get()));
        // The count takes 4 bytes. The first point takes 20, for its position, its size count and
        // one size position; the second takes 12, with a count of zero.
        EXPECT_EQ(file.Content().size(), 4u + 20 + 12);
        std::rewind(file.get());
        PointList back(true);
        ASSERT_TRUE(back.Read(file.get(), 300));
        ASSERT_EQ(back.size(), 2u);
        EXPECT_EQ(back[0]->sizePositions, (std::vector<Vector2>{{3, 4}}));
        EXPECT_EQ(back[1]->position, Vector2(5, 6));
    }
    // Three points announced with two given, a negative count, and a wrong heading word. In each
    // case the point already in the list must stay.
    for (const std::string& bad :
         {std::string("PointCount: 3\n1 2 3 4\n"), std::string("PointCount: -1\n"),
          std::string("Points: 1\n1 2\n")}) {
        ScratchFile file(bad);
        PointList list(true);
        list.push_back(new Point(Vector2(8, 8)));
        EXPECT_FALSE(list.Read(file.get(), 49)) << bad;
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]->position, Vector2(8, 8));
    }
    // The count claims 0x7fffffff points but 8 bytes follow, so Read has to refuse it and not try
    // to make room for that many.
    ScratchFile huge(RecordBytes().U32(0x7fffffff).F32(1).F32(1).data);
    PointList list(true);
    EXPECT_FALSE(list.Read(huge.get(), 300));
}

TEST(LineListRecord, OutlineRoundTripAndTextLists)
{
    CurveTest::Outline o({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    o.lines[1]->SetFromPositions(o.points[1], o.points[2], {{14, 5}}, Line::QUADRATIC_CURVE,
                                 ElementIdentity(), ElementIdentity());
    o.lines.UpdateParameters(Matrix3());
    ScratchFile file;
    // The points go first because the lines name their ends by index. Reading follows the same
    // order, since the lines need the finished point list to resolve those indices.
    ASSERT_TRUE(o.points.WriteBinary(file.get()));
    ASSERT_TRUE(o.lines.WriteBinary(file.get()));
    std::rewind(file.get());
    PointList points(true);
    LineList lines;
    lines.ownsElements = true;
    ASSERT_TRUE(points.Read(file.get(), 300));
    ASSERT_TRUE(lines.Read(file.get(), 300, points, 0));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines.IsClosed());
    EXPECT_EQ(lines[1]->start, points[1]);
    EXPECT_EQ(lines[1]->type, Line::QUADRATIC_CURVE);
    // The record stores no length, so curves and parameters are computed again on the lines read
    // back before the totals can be compared.
    lines.UpdateCurves();
    lines.UpdateParameters(Matrix3());
    EXPECT_FLOAT_EQ(lines.totalLength, o.lines.totalLength);

    ScratchFile text("LineCount: 2\nLINE 0 1 0 0 0 1000000 0.8\nCURVE 1 2 5 5 0 0 0 1000000 0.8\n\n");
    ASSERT_TRUE(lines.Read(text.get(), 49, points, 0));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]->type, Line::QUADRATIC_CURVE);

    // A damaged second line leaves the list and the pin counter as they were.
    RecordBytes damaged;
    damaged.U32(2);
    LineFields withPin;
    withPin.type = Line::STRAIGHT;
    withPin.pinSerial = 9000;
    damaged.data += withPin.Encode(241);
    // This second line names end point 99 in a list of four, after a complete first line whose pin
    // has serial 9000. Keeping any of the first line would change the list or push the counter to
    // 9001.
    damaged.U32(Line::STRAIGHT).U32(0).U32(0).U32(99);
    ScratchFile bad(damaged.data);
    const int counter = PinGroupCounter;
    EXPECT_FALSE(lines.Read(bad.get(), 241, points, 0));
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]->type, Line::QUADRATIC_CURVE);
    EXPECT_EQ(PinGroupCounter, counter);

    QByteArray xml;
    XmlTextWriter writer(&xml);
    // Only control points are written, not the ends of the lines. Of the four sides just the
    // second is curved, so a single point comes out.
    o.lines.WritePointsXml(writer);
    writer.writeEndDocument();
    EXPECT_EQ(xml.trimmed().toStdString(), "<Point X=\"14\" Y=\"5\"/>");
}
