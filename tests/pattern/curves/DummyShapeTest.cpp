// Dummy shapes: the state every constructor gives, the list record with its
// version gates, damaged records, and a texture shape whose image is missing.
#include "support/ShapeRecordBytes.h"

#include "graphics/Texture.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/curves/TextureShape.h"
#include "pattern/pieces/Pattern.h"
#include "scene/ColorScheme.h"
#include "document/Library.h"
#include "support/MemoryFile.h"
#include "support/TestSeams.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace Sartorine;
using ShapeTest::Bytes;
using ShapeTest::CutsOf;
using ShapeTest::DamagedRecord;
using ShapeTest::ShapeRecord;

namespace {

// The version used to read back what the writer produces. Written records carry no version of
// their own, so the caller has to supply it.
constexpr unsigned kCurrent = 241;
const Vector3 kDummyColour(127 / 255.0f, 117 / 255.0f, 188 / 255.0f);

class DummyShapes : public ::testing::Test {
protected:
    void SetUp() override { FillColorScheme(); }
};

std::string WrittenList(const DummyShape2DList& list)
{
    return VstTest::Written([&](FILE* f) { return list.WriteBinary(f); });
}

// Checks what must hold after any constructor. The dummy type is left to the callers because it
// differs between them. The colours are given as decimals, for example 127 / 255 = 0.498039.
void ExpectDummyState(const DummyShape2D& s)
{
    EXPECT_EQ(s.kind, KindDummyShape2D);
    EXPECT_FALSE(s.IsHole);
    EXPECT_FALSE(s.FoldRendering);
    EXPECT_TRUE(s.HidePoints);
    EXPECT_NEAR(s.Color.x, 0.498039f, 1e-6f);
    EXPECT_NEAR(s.Color.y, 0.458824f, 1e-6f);
    EXPECT_NEAR(s.Color.z, 0.737255f, 1e-6f);
}

} // namespace

TEST_F(DummyShapes, EveryConstructorGivesTheDummyState)
{
    Pattern pattern;
    DummyShape2D empty;
    ExpectDummyState(empty);
    EXPECT_EQ(empty.dummyType, 1);

    // Three positions left open give two lines; closed they would give three.
    DummyShape2D boundary({{0, 0}, {10, 0}, {10, 10}}, {0, 0, 0}, &pattern,
                          DummyShape2D::PIECE_BOUNDARY, false);
    ExpectDummyState(boundary);
    EXPECT_EQ(boundary.dummyType, 2);
    EXPECT_EQ(boundary.owner, &pattern);
    EXPECT_EQ(boundary.parent, nullptr);
    EXPECT_EQ(boundary.Lines.size(), 2u); // open, as asked

    // A copy of a type-2 shape stays type 2 (and out of the DXF export),
    // even when its source was turned into a hole meanwhile.
    boundary.IsHole = true;
    // A value other than zero, so that the copies below show they start again from 0 and do not
    // take it over.
    boundary.reserved = 5;
    DummyShape2D copy(boundary, &pattern, Vector2(4, 0));
    ExpectDummyState(copy);
    EXPECT_EQ(copy.dummyType, 2);
    EXPECT_EQ(copy.reserved, 0);
    EXPECT_EQ(copy.owner, &pattern);
    const Matrix3 w = copy.GetWorldMatrix();
    // The third point is (10,10), and the shift by (4,0) must appear once its position goes
    // through the world matrix.
    EXPECT_EQ(TransformPoint2D(w, copy.Points[2]->position), Vector2(14, 10));

    // The symmetric copy of a pattern mirrors its dummy shapes about their
    // box centre (x = 5) before moving them.
    DummyShape2D mirrored(boundary, &pattern, Vector2(4, 0), true);
    ExpectDummyState(mirrored);
    EXPECT_EQ(mirrored.dummyType, 2);
    EXPECT_EQ(mirrored.reserved, 0);
    const Vector2 corner = TransformPoint2D(mirrored.GetWorldMatrix(), mirrored.Points[2]->position);
    // The box runs from x = 0 to 10, so mirroring about 5 takes the corner from x = 10 to 0, and
    // the move by 4 then puts it at 4. Its y stays 10.
    EXPECT_NEAR(corner.x, 4, 1e-5f);
    EXPECT_NEAR(corner.y, 10, 1e-5f);
}

// The reserved word follows the type from version 65 on; the writer always
// writes both.
TEST_F(DummyShapes, ListRecordVersionGates)
{
    struct Case {
        unsigned version;
        bool reservedStored;
    };
    for (const Case& c : {Case{64, false}, Case{65, true}, Case{kCurrent, true}}) {
        SCOPED_TRACE(c.version);
        ShapeRecord shape;
        Bytes b;
        b.U32(2);
        // Two shapes are needed to test the gate: a reserved word wrongly read or skipped after
        // the first one would shift the start of the second.
        for (int32_t type : {2, 1}) {
            b.Text(shape.Binary(c.version)).I32(type);
            if (c.reservedStored) b.I32(77);
        }
        VstTest::MemoryFile file(b.data);
        Pattern pattern;
        DummyShape2DList list(true);
        ASSERT_TRUE(list.Read(file.Open(), c.version, &pattern));
        EXPECT_EQ(file.Position(), long(b.data.size()));
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0]->dummyType, 2);
        EXPECT_EQ(list[1]->dummyType, 1);
        EXPECT_EQ(list[1]->reserved, c.reservedStored ? 77 : 0);
        EXPECT_EQ(list[0]->owner, &pattern);
        EXPECT_TRUE(list[0]->HidePoints);
        EXPECT_TRUE(list[0]->IsHole); // as stored
        EXPECT_EQ(list[0]->Color, kDummyColour);
        EXPECT_EQ(list[0]->Points.size(), 2u);
    }

    DummyShape2DList source(true);
    source.push_back(new DummyShape2D({{0, 0}, {3, 0}, {3, 3}}, {0, 0, 0}, nullptr, 2, true));
    source[0]->reserved = 9;
    const std::string bytes = WrittenList(source);
    // Checked first because size() is unsigned: with fewer than 8 bytes the subtraction below
    // would wrap and substr would throw.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(bytes.size() - 8), Bytes().I32(2).I32(9).data);
    VstTest::MemoryFile file(bytes);
    DummyShape2DList back(true);
    ASSERT_TRUE(back.Read(file.Open(), kCurrent, nullptr));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->reserved, 9);
    EXPECT_EQ(back[0]->Lines.size(), 3u);
}

TEST_F(DummyShapes, TextRecordColourTypeAndFold)
{
    struct Case {
        unsigned version;
        const char* head;
        Vector3 colour;
        int32_t type;
        bool folded;
    };
    // Versions 42 and 43 lie on either side of the Folded line, 48 and 49 on either side of the
    // change from a Color line to a DummyType line. Before 49 the stored colour is kept and the
    // type is 1; from 49 on the type is stored and the colour is the fixed one.
    const Case cases[] = {
        {42, "Color: 0.1 0.2 0.3\nIsHole: 0\n", {0.1f, 0.2f, 0.3f}, 1, false}, // no Folded line
        {43, "Color: 0.1 0.2 0.3\nIsHole: 0\nFolded: 1\n", {0.1f, 0.2f, 0.3f}, 1, true},
        {48, "Color: 0.1 0.2 0.3\nIsHole: 1\nFolded: 0\n", {0.1f, 0.2f, 0.3f}, 1, false},
        {49, "DummyType: 2\nIsHole: 0\nFolded: 1\n", kDummyColour, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The heading says DummyShape[3] although this is the only shape, so the number in
        // brackets must not be used as a position or count.
        const std::string text = std::string("DummyShapeCount: 1\nDummyShape[3]\n") + c.head +
                                 ShapeRecord().TextOutline();
        VstTest::MemoryFile file(text);
        Pattern pattern;
        DummyShape2DList list(true);
        ASSERT_TRUE(list.Read(file.Open(), c.version, &pattern));
        EXPECT_EQ(file.Position(), long(text.size()));
        ASSERT_EQ(list.size(), 1u);
        const DummyShape2D& s = *list[0];
        EXPECT_EQ(s.Color, c.colour);
        EXPECT_EQ(s.dummyType, c.type);
        EXPECT_EQ(s.FoldRendering, c.folded);
        EXPECT_TRUE(s.HidePoints);
        EXPECT_EQ(s.matrix[6], 7.0f);
        ASSERT_EQ(s.Points.size(), 2u);
        EXPECT_EQ(s.Points[1]->position, Vector2(10, 0));
    }
}

TEST_F(DummyShapes, DamagedListAppendsNothing)
{
    DummyShape2DList source(true);
    source.push_back(new DummyShape2D({{0, 0}, {3, 0}, {3, 3}}, {0, 0, 0}, nullptr, 2, true));
    // With a second shape, some cuts come after a complete first one. That first shape must not
    // reach the list either.
    source.push_back(new DummyShape2D({{0, 0}, {5, 1}}, {0, 0}, nullptr, 1, false));
    const std::string good = WrittenList(source);
    const std::string text = "DummyShapeCount: 1\nDummyShape[0]\nDummyType: 1\nIsHole: 0\nFolded: 0\n" +
                             ShapeRecord().TextOutline();
    std::vector<DamagedRecord> cases = CutsOf(good, kCurrent, text, 49);
    // The count is the whole file, so not even the first of the announced shapes can be read.
    cases.push_back({"count beyond the file", kCurrent, Bytes().U32(0x01000000).data});
    cases.push_back({"text count beyond the file", 49, "DummyShapeCount: 2\nDummyShape[0]\n"});

    for (const DamagedRecord& c : cases) {
        SCOPED_TRACE(c.name);
        DummyShape2DList list(true);
        // The list starts with one shape, and the same pointer must still be there after a failed
        // read, so the list is neither emptied nor rebuilt.
        auto* kept = new DummyShape2D();
        list.push_back(kept);
        VstTest::MemoryFile file(c.bytes);
        EXPECT_FALSE(list.Read(file.Open(), c.version, nullptr));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0], kept);
    }
}

// Whatever the working folder, an image that cannot be found leaves the
// shape without a texture, and its destruction frees nobody's textures.
TEST_F(DummyShapes, TextureShapeWithoutItsImage)
{
    const QString before = QDir::currentPath();
    // An empty scratch folder as working folder keeps a relative image path from finding a file by
    // chance. The old folder is put back at the end because the whole process shares it.
    ASSERT_TRUE(QDir::setCurrent(VstTest::MakeScratchFolder()));
    // No shape uses this texture, so any clearing of unused textures when the shape is built or
    // destroyed would remove it.
    auto* unheld = new Texture();
    gLibrary.textures.push_back(unheld);
    const size_t textures = gLibrary.textures.size();
    {
        // The inner block ends the shape's life before the library is checked again, so that its
        // destructor is covered too.
        TextureShape shape({{0, 0}, {30, 0}, {30, 20}, {0, 20}}, nullptr);
        EXPECT_EQ(shape.texture, nullptr);
        EXPECT_EQ(shape.kind, KindTextureShape);
        EXPECT_EQ(shape.Lines.size(), 4u);
        EXPECT_TRUE(shape.Lines.IsClosed());
        EXPECT_EQ(gLibrary.textures.size(), textures);
    }
    EXPECT_TRUE(gLibrary.textures.Contains(unheld)); // nothing was cleaned up
    gLibrary.textures.Remove(unheld);
    QDir::setCurrent(before);
}
