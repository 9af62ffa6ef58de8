// The sketch record of the garment file: a round trip of every field, the
// version gates of the comments and of the leaders' links, thumbnails of
// several pixel formats, and damaged records that must be refused whole.
#include "support/SketchRecordFiles.h"

#include "support/ShapeRecordBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Sartorine;
using namespace SketchTest;
using ShapeTest::Bytes;
using ShapeTest::ShapeRecord;

// Passed wherever bytes produced by Write are read back. It lies above both version gates
// exercised below, 78 and 87, so records of this version carry the notes and the leaders' links.
constexpr unsigned kCurrent = 241;

// Appends a double as two 32-bit words, low half first. For example, 1.0 has the bits
// 3FF0000000000000 and goes out as the word 00000000, then 3FF00000. Returning b lets calls be
// chained.
Bytes& F64(Bytes& b, double v)
{
    // Copying the bytes gives the exact bit pattern, so a NaN or an infinity put in by a damaged
    // case reaches the record unaltered.
    uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    return b.U32(uint32_t(bits)).U32(uint32_t(bits >> 32));
}

// A hand-made sketch record; every field can be spoilt on its own.
struct SketchBytes {
    // Finished shape records, appended as they stand. Build them for the same version that is
    // passed to Record, since Record cannot convert them.
    std::vector<std::string> shapes;
    // The defaults agree with one another: 2 x 1 pixels at 4 bytes each make the 8 bytes of
    // byteCount and pixels. Changing one field alone makes the record inconsistent.
    int32_t format = QImage::Format_ARGB32;
    int32_t width = 2;
    int32_t height = 1;
    int32_t byteCount = 8;
    std::string pixels = std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    struct Note {
        float x = 10, y = 20, z = 0.5f;
        double width = 200, height = 100;
        std::string text = "note";
        // The marker is -2 and not -1 because -1 is itself written as a damaged length; the same
        // holds for noteCount.
        int32_t length = -2; // -2: the text's own length
    };
    std::vector<Note> notes{Note(), Note()};
    int32_t noteCount = -2; // -2: the number of notes

    // Builds the record in file order: shape count, shapes, thumbnail header and bytes, sixteen
    // matrix floats, then the notes. Counts and lengths come from their own fields, not from the
    // data, so they can contradict it; the shape count is the exception and always follows the
    // vector.
    std::string Record(unsigned v) const
    {
        Bytes b;
        b.U32(uint32_t(shapes.size()));
        for (const std::string& s : shapes) b.Text(s);
        b.I32(format).I32(width).I32(height).I32(byteCount).Text(pixels);
        for (int i = 0; i < 16; ++i) b.F32(float(i));
        // Below 78 the record stops after the matrix, without even a note count of zero.
        if (v >= 78) {
            // An overridden count leaves the written notes alone: noteCount 3 with two notes sends
            // the reader looking for a third past the end.
            b.I32(noteCount == -2 ? int32_t(notes.size()) : noteCount);
            for (const Note& n : notes) {
                b.F32(n.x).F32(n.y).F32(n.z);
                F64(b, n.width);
                F64(b, n.height);
                b.I32(n.length == -2 ? int32_t(n.text.size()) : n.length).Text(n.text);
            }
        }
        return b.data;
    }
};

class SketchRecords : public ::testing::Test {
protected:
    SketchRecords()
    {
        // Entries 2 and 3 are the view's width and height, the 800 and 600 that the round trip
        // expects in the sketch camera.
        camera3D.viewport[2] = 800;
        camera3D.viewport[3] = 600;
    }
    // Sketches read with this camera keep a pointer to it, so it must outlive them. As a fixture
    // member it does, because a test's locals are destroyed first.
    Camera camera3D;
};

TEST_F(SketchRecords, RoundTripKeepsEveryField)
{
    RichSketch rich(&camera3D);
    const std::string bytes = Written([&](FILE* f) { return rich.sketch->Write(f); });
    Stream file(bytes);
    SketchEditor back(file.File(), kCurrent, &camera3D, 25);
    ASSERT_TRUE(back.readOk);
    EXPECT_EQ(file.Position(), long(bytes.size()));
    // The tool mode comes from the constructor's argument, not from the record; 25 differs from
    // the 23 used in the other tests.
    EXPECT_EQ(back.toolMode, 25);

    // The thumbnail pixel for pixel, laid over the bytes read.
    EXPECT_EQ(back.thumbnail, rich.sketch->thumbnail);
    EXPECT_EQ(back.pixelBuffer.size(), 5 * 3 * 4);
    // Equal addresses show that the image borrows pixelBuffer's memory, so the buffer must stay in
    // place as long as the thumbnail is used. constBits is needed here because it does not detach
    // the image into a copy of its own.
    EXPECT_EQ(static_cast<const void*>(back.thumbnail.constBits()),
              static_cast<const void*>(back.pixelBuffer.constData()));
    // The camera matrix bit for bit; the sketch camera takes the view's size.
    EXPECT_TRUE(SameBits(back.cameraMatrix, rich.sketch->cameraMatrix));
    EXPECT_EQ(back.camera3D, &camera3D);
    EXPECT_EQ(back.camera.viewport[2], 800);
    EXPECT_EQ(back.camera.viewport[3], 600);
    // The half extents keep the 4:3 ratio of the 800 x 600 view: 2000 to 1500.
    EXPECT_FLOAT_EQ(back.camera.halfWidth, 2000.0f);
    EXPECT_FLOAT_EQ(back.camera.halfHeight, 1500.0f);

    // Shapes hang on the sketch and are released with it.
    ASSERT_EQ(back.shapes.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        Shape2D* s = back.shapes[i];
        EXPECT_EQ(s->parent, &back);
        EXPECT_EQ(s->owner, &back);
        EXPECT_TRUE(back.allShapes.Contains(s));
        ASSERT_EQ(s->Points.size(), 3u);
        EXPECT_EQ(s->Points[2]->position, rich.sketch->shapes[i]->Points[2]->position);
    }

    // The notes: text, size, anchor and stacking value; the leader's link.
    ASSERT_EQ(back.comments.size(), 2u);
    EXPECT_EQ(back.allComments.elements, back.comments.elements);
    for (size_t i = 0; i < 2; ++i) {
        const Comment* want = rich.sketch->comments[i];
        const Comment* got = back.comments[i];
        // The record holds text in the local 8-bit encoding, which may lose characters. The
        // expected text takes the same trip, so the test holds under any locale.
        EXPECT_EQ(got->GetText(), QString::fromLocal8Bit(want->GetText().toLocal8Bit()));
        EXPECT_EQ(got->itemSize, want->itemSize);
        EXPECT_EQ(got->worldPosition, want->worldPosition);
        EXPECT_EQ(got->z, want->z);
        EXPECT_EQ(got->worldCorners.size(), 4u); // recomputed, not appended twice
        EXPECT_EQ(got->sketch, &back);
    }
    // After a read the last note becomes the current one.
    EXPECT_EQ(back.currentComment, back.comments[1]);
    EXPECT_EQ(back.shapes[0]->Comment, nullptr);
    EXPECT_EQ(back.shapes[1]->Comment, back.comments[1]);
    EXPECT_TRUE(back.shapes[1]->Visible); // its tip lies outside the note

    // Writing what was read gives the same bytes.
    EXPECT_EQ(Written([&](FILE* f) { return back.Write(f); }), bytes);
}

// A leader whose note is no longer among the current notes names none.
TEST_F(SketchRecords, ALeaderOfADroppedNoteComesBackUnlinked)
{
    RichSketch rich(&camera3D);
    // The leader still points at the second note, but that note is no longer in the list from
    // which its link is written.
    rich.sketch->comments.elements = {rich.first};
    const std::string bytes = Written([&](FILE* f) { return rich.sketch->Write(f); });
    Stream file(bytes);
    SketchEditor back(file.File(), kCurrent, &camera3D, 23);
    ASSERT_TRUE(back.readOk);
    ASSERT_EQ(back.comments.size(), 1u);
    // Only the link is lost; the shape remains marked as a leader.
    EXPECT_TRUE(back.shapes[1]->IsCommentLeader);
    EXPECT_EQ(back.shapes[1]->Comment, nullptr);
}

TEST_F(SketchRecords, ThumbnailsOfEveryRowWidthComeBackPixelForPixel)
{
    struct Case {
        int width, height;
        QImage::Format format;
        // Each row is padded to a multiple of 4 bytes: three RGB888 pixels take 9 bytes and fill
        // 12, three RGB16 pixels take 6 and fill 8.
        int rowBytes; // with 32-bit row alignment
    } cases[] = {
        {5, 3, QImage::Format_ARGB32, 20},
        {1, 1, QImage::Format_ARGB32_Premultiplied, 4},
        {3, 2, QImage::Format_RGB888, 12},
        {3, 2, QImage::Format_Grayscale8, 4},
        {3, 1, QImage::Format_RGB16, 8},
        {0, 0, QImage::Format_Invalid, 0}, // no thumbnail
    };
    for (const Case& c : cases) {
        const QImage image = c.width ? Picture(c.width, c.height, c.format) : QImage();
        SketchEditor sketch(image, nullptr, 23);
        const std::string bytes = Written([&](FILE* f) { return sketch.Write(f); });
        int32_t stored[4];
        // The sketch has no shapes, so the thumbnail header follows the 4-byte shape count
        // directly: format, width, height, byte count.
        std::memcpy(stored, bytes.data() + 4, 16);
        EXPECT_EQ(stored[0], int32_t(c.format)) << c.format;
        EXPECT_EQ(stored[3], c.rowBytes * c.height) << c.format;

        Stream file(bytes);
        SketchEditor back(file.File(), kCurrent, nullptr, 23);
        ASSERT_TRUE(back.readOk) << c.format;
        EXPECT_EQ(back.thumbnail.format(), c.format);
        EXPECT_EQ(back.thumbnail, image) << c.format;
        EXPECT_EQ(back.camera3D, nullptr);
    }
}

// Comments came with version 78 and the leaders' links with version 87; an
// older record ends before those fields, whatever follows it.
TEST_F(SketchRecords, CommentsAndLinksFollowTheFileVersion)
{
    // 77 lies just below the gate of the comments, 86 and 87 lie on either side of the gate of the
    // links, and 80 has notes but no links.
    struct Case {
        unsigned version;
        size_t notes;
        bool linked;
    } cases[] = {{77, 0, false}, {80, 2, false}, {86, 2, false}, {87, 2, true}, {kCurrent, 2, true}};
    for (const Case& c : cases) {
        SketchBytes record;
        ShapeRecord leader;
        leader.commentIndex = 1;
        ShapeRecord strayLeader;
        strayLeader.commentIndex = 2; // past the notes
        ShapeRecord plain;
        plain.commentLeader = false;
        record.shapes = {leader.Binary(c.version), strayLeader.Binary(c.version),
                         plain.Binary(c.version)};
        record.notes[1].text = "second";
        const std::string bytes = record.Record(c.version);
        // The extra bytes would be consumed by a reader that went on to fields its version lacks;
        // the position check below would then fail.
        Stream file(bytes + "NEXT");
        SketchEditor back(file.File(), c.version, &camera3D, 23);
        ASSERT_TRUE(back.readOk) << c.version;
        EXPECT_EQ(file.Position(), long(bytes.size())) << c.version;
        ASSERT_EQ(back.shapes.size(), 3u);
        ASSERT_EQ(back.comments.size(), c.notes) << c.version;
        if (c.notes) {
            EXPECT_EQ(back.comments[1]->GetText(), "second");
        }
        // At version 77 there are no comments, and linked is false, so comments[1] is not
        // evaluated.
        EXPECT_EQ(back.shapes[0]->Comment, c.linked ? back.comments[1] : nullptr) << c.version;
        EXPECT_EQ(back.shapes[0]->IsCommentLeader, c.linked) << c.version;
        EXPECT_EQ(back.shapes[1]->Comment, nullptr) << c.version;
        EXPECT_EQ(back.shapes[2]->Comment, nullptr) << c.version;
    }
}

// What a failed read must leave: the sketch exactly as it was.
void ExpectUnchanged(const RichSketch& rich, const QImage& thumbnail, const Matrix4& matrix)
{
    SketchEditor& s = *rich.sketch;
    // These compare pointers, so replacing a shape or note by an equal copy also counts as a
    // change.
    EXPECT_EQ(s.shapes.elements, (std::vector<Shape2D*>{rich.stroke, rich.leader}));
    // The witness never enters its shapes here, whereas a successful read does, so a shape left
    // over from a refused read would show up.
    EXPECT_TRUE(s.allShapes.empty());
    EXPECT_EQ(s.comments.elements, (std::vector<Comment*>{rich.first, rich.second}));
    EXPECT_EQ(s.allComments.size(), 2u);
    EXPECT_EQ(s.currentComment, rich.second);
    EXPECT_EQ(s.thumbnail, thumbnail);
    EXPECT_TRUE(SameBits(s.cameraMatrix, matrix));
    EXPECT_EQ(s.camera3D, nullptr);
}

TEST_F(SketchRecords, ARecordCutAnywhereIsRefusedWhole)
{
    RichSketch source(&camera3D);
    const std::string bytes = Written([&](FILE* f) { return source.sketch->Write(f); });
    RichSketch witness(nullptr);
    const QImage thumbnail = witness.sketch->thumbnail;
    const Matrix4 matrix = witness.sketch->cameraMatrix;
    // The full length is left out, since that record is valid; every shorter one, the empty file
    // included, must fail.
    for (size_t n = 0; n < bytes.size(); ++n) {
        Stream cut(bytes.substr(0, n));
        SketchEditor fresh(cut.File(), kCurrent, &camera3D, 23);
        EXPECT_FALSE(fresh.readOk) << n;
        EXPECT_TRUE(fresh.shapes.empty()) << n;
        EXPECT_TRUE(fresh.comments.empty()) << n;
        EXPECT_TRUE(fresh.thumbnail.isNull()) << n;

        // A fresh stream is needed because the constructor has already moved the first one's
        // position.
        Stream again(bytes.substr(0, n));
        EXPECT_FALSE(witness.sketch->Read(again.File(), kCurrent, &camera3D)) << n;
        ExpectUnchanged(witness, thumbnail, matrix);
        // One witness serves every length, so once it has been altered all later checks would fail
        // as well.
        if (HasFailure()) break;
    }
}

// Counts and lengths that the bytes left cannot hold, a thumbnail whose byte
// count does not fit its size and format, and box sizes no widget can take.
TEST_F(SketchRecords, DamagedFieldsAreRefused)
{
    struct Case {
        const char* what;
        // Each function spoils an otherwise valid record. Several keep the other fields in step so
        // that one check alone can refuse it: a width of 2^28 at 4 bytes per pixel matches the
        // byte count of 2^30, leaving only the missing bytes as the reason.
        void (*spoil)(SketchBytes&);
    } cases[] = {
        {"byte count one short", [](SketchBytes& r) { r.byteCount = 7; r.pixels.resize(7); }},
        {"byte count one over", [](SketchBytes& r) { r.byteCount = 9; r.pixels += 'x'; }},
        {"byte count past the end", [](SketchBytes& r) { r.byteCount = 1 << 30; r.width = 1 << 28; }},
        {"negative byte count", [](SketchBytes& r) { r.byteCount = -8; }},
        {"negative width", [](SketchBytes& r) { r.width = -2; r.byteCount = 8; }},
        {"negative height", [](SketchBytes& r) { r.height = -1; }},
        {"no format with a size", [](SketchBytes& r) { r.format = 0; }},
        {"unknown format", [](SketchBytes& r) { r.format = 99; }},
        {"negative format", [](SketchBytes& r) { r.format = -1; }},
        {"bytes without a size", [](SketchBytes& r) { r.width = 0; }},
        {"negative note count", [](SketchBytes& r) { r.noteCount = -1; }},
        {"note count past the end", [](SketchBytes& r) { r.noteCount = 3; }},
        {"huge note count", [](SketchBytes& r) { r.noteCount = 1 << 30; }},
        {"negative text length", [](SketchBytes& r) { r.notes[0].length = -1; }},
        {"text past the end", [](SketchBytes& r) { r.notes[1].length = 1000; }},
        {"not a number as width", [](SketchBytes& r) { r.notes[0].width = std::nan(""); }},
        {"negative height", [](SketchBytes& r) { r.notes[1].height = -1; }},
        {"width past any widget", [](SketchBytes& r) { r.notes[0].width = 1e300; }},
        {"infinite height", [](SketchBytes& r) { r.notes[0].height = INFINITY; }},
    };
    {
        // The unspoilt record must be accepted first; otherwise the refusals below would prove
        // nothing about the spoilt fields.
        Stream good(SketchBytes().Record(kCurrent));
        ASSERT_TRUE(SketchEditor(good.File(), kCurrent, nullptr, 23).readOk);
    }
    RichSketch witness(nullptr);
    const QImage thumbnail = witness.sketch->thumbnail;
    const Matrix4 matrix = witness.sketch->cameraMatrix;
    for (const Case& c : cases) {
        SketchBytes record;
        // With a shape at the front, the damage is met only after shape data, so the refusal must
        // also discard what was read before it.
        record.shapes = {ShapeRecord().Binary(kCurrent)};
        c.spoil(record);
        const std::string bytes = record.Record(kCurrent);
        Stream file(bytes);
        EXPECT_FALSE(SketchEditor(file.File(), kCurrent, nullptr, 23).readOk) << c.what;
        Stream again(bytes);
        EXPECT_FALSE(witness.sketch->Read(again.File(), kCurrent, nullptr)) << c.what;
        ExpectUnchanged(witness, thumbnail, matrix);
    }
}

} // namespace
