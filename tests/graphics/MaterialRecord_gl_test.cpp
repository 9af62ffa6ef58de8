/*
 * Writes materials to binary, text and MTL form, reads the binary and text records back, and
 * checks which values each layout version restores. The usual path is a source Material filled
 * with AddTexture, WriteBinary captured as a byte string by Written, then a Stream over those
 * bytes handed to a second Material's Read. Older and damaged records are made from the newest
 * bytes by cutting or overwriting them at fixed offsets, so those offsets and the 20-byte tail
 * must match what WriteBinary produces. gLibrary is shared by all materials of a test, which is
 * why several tests compare its texture count before and after a read.
 */
#include <GL/glew.h>

#include "ImageFiles.h"
#include "graphics/Image.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "document/Library.h"
#include "support/GLDocument.h"
#include "support/RecordFiles.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

using namespace Sartorine;

namespace {

using GraphicsTest::WriteImage;

using VstTest::Stream;
using VstTest::Written;

// Overwrites four bytes in place. The memcpy makes an unaligned offset harmless, but the string
// must already hold at + 4 bytes, since nothing here makes it grow.
void PutFloat(std::string& bytes, size_t at, float value) { std::memcpy(&bytes[at], &value, 4); }
void PutInt(std::string& bytes, size_t at, int32_t value) { std::memcpy(&bytes[at], &value, 4); }

// Offsets in the newest binary layout.
constexpr size_t kBaseColourAt = 164;
// The four-byte texture count. The first texture record starts right after it, at 192, with the
// length of its path.
constexpr size_t kCountAt = 188;

class MaterialRecords : public VstTest::GLDocument {
protected:
    // A texture of the picture, listed in the document store and in the
    // material, without any derived texture being made.
    Texture* AddTexture(Material& material, const QString& path, int type)
    {
        Texture* t = gLibrary.AddTextureFromFile(path, QString());
        // An EXPECT and not an ASSERT, because the ASSERT macros return without a value and so fit
        // only void functions. The null case is therefore left by hand on the next line.
        EXPECT_NE(t, nullptr);
        if (!t) return nullptr;
        t->type = type;
        // The material's list entry counts as a reference, and push_back on the list does not
        // count it. Without this the counts checked after a read or a release would be one too
        // low.
        ++t->referenceCount;
        material.textures.push_back(t);
        return t;
    }
};

// Writes a material with two textures and reads the same bytes back three ways: as version 203, as
// version 230 and through ReadUnversioned. IsEqual gives the broad comparison, and single fields
// are then checked on their own so that a failure names the value that went wrong.
TEST_F(MaterialRecords, NewestRecordReadsBackEqualWithItsTexturesInOrder)
{
    Material source;
    // Neighbouring fields get different values, so two fields swapped between writing and reading
    // cannot cancel out.
    source.diffuse = Vec4{0.1f, 0.2f, 0.3f, 0.45f};
    source.backSpecular = Vec4{0.5f, 0.6f, 0.7f, 0.8f};
    source.shininess = 17.5f;
    source.blendSource = 1;
    source.transparencyMode = 2;
    source.color = Vector3(0.25f, 0.5f, 0.75f);
    source.ambientFactor = 0.3f;
    source.shadowIntensity = 12;
    source.shadowBrightness = -7;
    source.normalMapIntensity = 5;
    Texture* colour = AddTexture(source, WriteImage(folder, "a.png", Qt::red), 0);
    Texture* diffuse = AddTexture(source, WriteImage(folder, "bb.png", Qt::blue), 1);
    ASSERT_TRUE(colour && diffuse);
    // The two textures are changed in different fields, so a reader that mixed up the order of the
    // records or shared one set of values between them would be caught.
    colour->angle = 30.0f;
    colour->sizeU = 120.0f;
    colour->wrapT = 33071;
    colour->spareV = 2.5f;
    diffuse->borderColour[2] = 0.75f;

    const std::string bytes = Written([&](FILE* f) { return source.WriteBinary(f); });
    // Each texture record takes 4 bytes for the path length, the path itself in the local 8-bit
    // encoding, and 56 bytes of fixed fields. Two textures thus add 120 bytes plus both paths.
    const size_t textureBytes = 2 * (4 + 56) + colour->GetFilePath().toLocal8Bit().size() +
                                diffuse->GetFilePath().toLocal8Bit().size();
    // 192 is the fixed part with the texture count included (188 + 4), and 20 is the tail after
    // the last texture.
    EXPECT_EQ(bytes.size(), 192 + textureBytes + 20);

    // 203 is the first version with the tail and 230 a later one, so the same bytes must parse in
    // the same way under both.
    for (unsigned version : {203u, 230u}) {
        SCOPED_TRACE(version);
        Material read;
        Stream in(bytes);
        ASSERT_TRUE(read.Read(in.File(), folder + "/", version));
        // The reader must consume exactly one record. In a larger file a byte too few or too many
        // would shift everything stored after the material.
        EXPECT_TRUE(in.AtEnd());
        EXPECT_TRUE(read.IsEqual(source));
        EXPECT_EQ(read.backSpecular.b, 0.7f);
        EXPECT_EQ(read.shadowIntensity, 12);
        EXPECT_EQ(read.shadowBrightness, -7);
        EXPECT_FALSE(read.desaturated);
        ASSERT_EQ(read.textures.size(), 2u);
        const Texture* a = read.textures[0];
        EXPECT_NE(a, colour); // own texture objects, shared pictures
        EXPECT_EQ(a->image, colour->image);
        EXPECT_EQ(a->type, 0);
        EXPECT_EQ(a->angle, 30.0f);
        EXPECT_EQ(a->sizeU, 120.0f);
        EXPECT_EQ(a->wrapT, 33071);
        EXPECT_EQ(a->spareV, 2.5f);
        EXPECT_EQ(read.textures[1]->type, 1);
        EXPECT_EQ(read.textures[1]->borderColour[2], 0.75f);
        // Reading lists the new texture in the document store as well, while its count stays at 1
        // for the one material that holds it.
        EXPECT_TRUE(gLibrary.textures.Contains(read.textures[1]));
        EXPECT_EQ(read.textures[1]->referenceCount, 1u);
    }

    // Fabric files hold the same record without a version.
    Material unversioned;
    Stream in(bytes);
    ASSERT_TRUE(unversioned.ReadUnversioned(in.File(), folder + "/"));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_TRUE(unversioned.IsEqual(source));
}

// Builds the two older layouts out of the newest one and reads each at the versions on both sides
// of a layout change.
TEST_F(MaterialRecords, OlderBinaryLayoutsLackTheBaseColourAndTheTail)
{
    Material source;
    source.color = Vector3(0.1f, 0.2f, 0.3f);
    source.diffuseFactor = 0.5f;
    source.shadowIntensity = 9;
    source.normalMapIntensity = 3;
    AddTexture(source, WriteImage(folder, "a.png", Qt::green), 1);
    const std::string newest = Written([&](FILE* f) { return source.WriteBinary(f); });
    // Cutting 20 bytes off the end removes the tail. Cutting bytes 164 to 187 as well moves the
    // texture count to offset 164, directly behind the transparency mode.
    const std::string noTail = newest.substr(0, newest.size() - 20);
    const std::string noBase = noTail.substr(0, kBaseColourAt) + noTail.substr(kCountAt);

    struct Case {
        unsigned version;
        const std::string* bytes;
        bool base;
        bool tail;
    };
    // The versions sit on the borders: 73 has no base colour and 74 has one, 202 has no tail and
    // 203 has one. Feeding a layout to the wrong side of a border would misplace the texture count
    // or leave bytes unread.
    const Case cases[] = {
        {50, &noBase, false, false},
        {73, &noBase, false, false},
        {74, &noTail, true, false},
        {202, &noTail, true, false},
        {203, &newest, true, true},
    };
    const Material defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Material read;
        // Values that differ from those in the source show whether a missing tail leaves the
        // target alone. They must still be 40, -2 and 2 after a read at version 202, but 9, 3 and
        // 0 at version 203.
        read.shadowIntensity = 40;
        read.normalMapIntensity = -2;
        read.normalMapMode = 2;
        Stream in(*c.bytes);
        ASSERT_TRUE(read.Read(in.File(), folder + "/", c.version));
        EXPECT_TRUE(in.AtEnd());
        ASSERT_EQ(read.textures.size(), 1u);
        EXPECT_EQ(read.textures[0]->type, 1);
        // Without a stored base colour the target keeps the colour and factor a new Material
        // starts with, here compared with an untouched one.
        EXPECT_TRUE(read.color == (c.base ? source.color : defaults.color));
        EXPECT_EQ(read.diffuseFactor, c.base ? 0.5f : defaults.diffuseFactor);
        EXPECT_EQ(read.shadowIntensity, c.tail ? 9 : 40);
        EXPECT_EQ(read.normalMapIntensity, c.tail ? 3 : -2);
        EXPECT_EQ(read.normalMapMode, c.tail ? 0 : 2);
    }
}

// Patches the two switches in the tail and checks what Read makes of them: flags on the material,
// a recoloured picture, or a normal map generated from the colour texture.
TEST_F(MaterialRecords, TailSetsDesaturationAndNormalMapMode)
{
    const QString red = WriteImage(folder, "red.png", Qt::red);
    const QString bump = WriteImage(folder, "bump.png", Qt::gray);
    struct Case {
        const char* label;
        int colourType; // the first texture's type
        bool withNormalMap;
        float desaturation;
        float mode;
        int expectedMode;
        bool generated; // a normal map made from the colour texture
    };
    // Type 0 is the colour texture and type 4 the normal map. Mode 1 generates a normal map only
    // when a type 0 texture is present; with a type 1 texture alone the mode is stored and no
    // texture is added. A mode of 0.5 reads as 2, while a desaturation of 0.5 reads as off, so the
    // two floats are not interpreted by the same rule.
    const Case cases[] = {
        {"mode 0", 0, false, 0.0f, 0.0f, 0, false},
        {"mode 0.5 counts as 2", 0, false, 0.0f, 0.5f, 2, false},
        {"mode 2 keeps the image normal map", 0, true, 0.0f, 2.0f, 2, false},
        {"mode 1 without colour texture waits for one", 1, false, 0.0f, 1.0f, 1, false},
        {"mode 1 generates from the colour texture", 0, false, 0.0f, 1.0f, 1, true},
        {"desaturation 1 recolours the colour texture", 0, false, 1.0f, 0.0f, 0, false},
        {"desaturation 0.5 is off", 0, false, 0.5f, 0.0f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Material source;
        source.normalMapIntensity = 7;
        source.shadowIntensity = -20;
        source.shadowBrightness = 10;
        AddTexture(source, red, c.colourType);
        if (c.withNormalMap) AddTexture(source, bump, 4);
        std::string bytes = Written([&](FILE* f) { return source.WriteBinary(f); });
        // The tail begins with the desaturation and ends with the normal map mode, both stored as
        // floats. Patching the written bytes lets in-between values such as 0.5 reach the reader.
        PutFloat(bytes, bytes.size() - 20, c.desaturation);
        PutFloat(bytes, bytes.size() - 4, c.mode);

        Material read;
        // Starts switched on, so the cases with 0 or 0.5 prove that Read clears the flag and does
        // not merely leave it unset.
        read.desaturated = true;
        Stream in(bytes);
        ASSERT_TRUE(read.Read(in.File(), folder + "/", 210));
        EXPECT_EQ(read.normalMapMode, c.expectedMode);
        EXPECT_EQ(read.normalMapIntensity, 7);
        // Only a normal map that came from a picture file records its path here. For a generated
        // one the path stays empty.
        EXPECT_EQ(read.normalMapImagePath, c.withNormalMap ? QFileInfo(bump).absoluteFilePath() : QString());
        const bool desaturated = c.desaturation == 1.0f;
        EXPECT_EQ(read.desaturated, desaturated);
        const Image* first = read.textures[0]->image;
        // The recoloured picture takes its two settings from the shadow values of the same record,
        // -20 and 10, and still reports the path of the file it was made from.
        EXPECT_EQ(first->colourChanged, desaturated);
        if (desaturated) {
            EXPECT_EQ(first->intensity, -20);
            EXPECT_EQ(first->grayCoefficient, 10);
            EXPECT_EQ(first->filePath, QFileInfo(red).absoluteFilePath());
        }
        const Texture* normal = read.FindTextureByType(4);
        // An ASSERT, because the generated case goes on to dereference the texture.
        ASSERT_EQ(normal != nullptr, c.withNormalMap || c.generated);
        if (c.generated) {
            EXPECT_EQ(read.textures.size(), 2u);
            // The generated map uses the record's normalMapIntensity, 7, as its strength and
            // reports the same file as the colour texture, since it has no picture file of its
            // own.
            EXPECT_TRUE(normal->image->normalMap);
            EXPECT_EQ(normal->image->normalStrength, 7);
            EXPECT_EQ(normal->GetFilePath(), read.textures[0]->GetFilePath());
        }
    }
}

// Reads text records at versions on both sides of each correction, first without textures and then
// with two of them.
TEST_F(MaterialRecords, TextRecordsGetTheOldCorrections)
{
    const QString picture = WriteImage(folder, "plaid.png", Qt::yellow);
    // Builds one "Material:" line of 41 numbers. The arguments set the ambient grey, the diffuse
    // grey and the alpha of the transparent colour; 5 and 6 are the front and back shininess, and
    // the two ones after them the blend pair. The expected floats can be compared exactly, because
    // six printed decimals are enough for values such as 0.65 to read back as the same float.
    auto record = [](float grey, float diffuseGrey, float transparentAlpha, const std::string& textures) {
        char line[1024];
        std::snprintf(line, sizeof(line),
                      "Material: %f %f %f 1 0 0 0 1 %f %f %f 1 0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 "
                      "1 5 6 1 1 0 0 0 %f 0\n",
                      grey, grey, grey, diffuseGrey, diffuseGrey, diffuseGrey, transparentAlpha);
        return std::string(line) + textures;
    };
    struct Case {
        const char* label;
        unsigned version;
        float ambient, diffuse, transparentAlpha;
        float expectedDiffuse, expectedAlpha, expectedTransparentAlpha;
        int expectedBlend;
    };
    // Up to version 42 the transparent colour's alpha becomes the diffuse alpha: 0.3 moves over,
    // 1.0 takes its place, and the blend pair changes from 1 and 1 to 770 and 771. From 43 on all
    // of these stay as written. Up to version 45 an ambient of 0.4 together with a diffuse of 0.65
    // is raised to a diffuse of 0.85, whereas 0.6 is not touched.
    const Case cases[] = {
        {"opacity moves from the transparent colour", 40, 0.2f, 0.5f, 0.3f, 0.5f, 0.3f, 1.0f, 770},
        {"last version with the opacity move", 42, 0.2f, 0.5f, 0.3f, 0.5f, 0.3f, 1.0f, 770},
        {"opacity kept", 43, 0.2f, 0.5f, 0.3f, 0.5f, 1.0f, 0.3f, 1},
        {"old default grey brightened", 45, 0.4f, 0.65f, 1.0f, 0.85f, 1.0f, 1.0f, 1},
        {"grey kept", 46, 0.4f, 0.65f, 1.0f, 0.65f, 1.0f, 1.0f, 1},
        {"only the exact old grey", 45, 0.4f, 0.6f, 1.0f, 0.6f, 1.0f, 1.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Material read;
        Stream in(record(c.ambient, c.diffuse, c.transparentAlpha, "TextureCount: 0\n"));
        ASSERT_TRUE(read.Read(in.File(), folder + "/", c.version));
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(read.diffuse.g, c.expectedDiffuse);
        EXPECT_EQ(read.diffuse.a, c.expectedAlpha);
        EXPECT_EQ(read.transparentColor.a, c.expectedTransparentAlpha);
        EXPECT_EQ(read.blendSource, c.expectedBlend);
        EXPECT_EQ(read.blendDestination, c.expectedBlend == 770 ? 771 : 1);
        EXPECT_EQ(read.shininess, 5.0f);
        EXPECT_EQ(read.backShininess, 6.0f);
    }

    // Text texture records; angles lose their whole turns.
    const std::string textures = "TextureCount: 2\n\"" + picture.toStdString() +
                                 "\" 1 10497 33071 9987 9729 0 0 0 0 0 0 25.4 30 725.5\n\"" +
                                 picture.toStdString() +
                                 "\" 6 10497 10497 9987 9729 0 0 0 0 0 0 1 1 -370\n";
    Material read;
    read.shadowIntensity = 8;
    Stream in(record(0.2f, 0.5f, 1.0f, textures));
    // Version 49 still selects the text reader; at version 50 the test above reads a binary
    // record.
    ASSERT_TRUE(read.Read(in.File(), folder + "/", 49));
    EXPECT_TRUE(in.AtEnd());
    ASSERT_EQ(read.textures.size(), 2u);
    EXPECT_EQ(read.textures[0]->type, 1);
    EXPECT_EQ(read.textures[0]->wrapT, 33071);
    EXPECT_EQ(read.textures[0]->sizeU, 25.4f);
    EXPECT_EQ(read.textures[0]->sizeV, 30.0f);
    EXPECT_EQ(read.textures[0]->angle, 5.5f);
    EXPECT_EQ(read.textures[1]->type, 6);
    EXPECT_EQ(read.textures[1]->angle, -10.0f);
    EXPECT_EQ(read.shadowIntensity, 8); // the text form has no tail
}

// Separates the folder named in the record from the folder passed to Read, to show how a picture
// is looked up when its recorded path no longer exists.
TEST_F(MaterialRecords, TexturesWhosePictureIsGoneAreDroppedAndMovedOnesFound)
{
    const QString recorded = VstTest::MakeScratchFolder();
    const QString moved = VstTest::MakeScratchFolder();
    Material source;
    AddTexture(source, WriteImage(recorded, "kept.png", Qt::cyan), 0);
    AddTexture(source, WriteImage(recorded, "gone.png", Qt::magenta), 1);
    const std::string bytes = Written([&](FILE* f) { return source.WriteBinary(f); });
    // The files change only after the record is written, so its paths still point into the first
    // folder. One picture can be found by its file name in the folder given to Read, the other in
    // neither place.
    ASSERT_TRUE(QFile::rename(recorded + "/kept.png", moved + "/kept.png"));
    ASSERT_TRUE(QFile::remove(recorded + "/gone.png"));

    // Taken before the read, so the two source textures are already counted and the difference is
    // what Read itself added.
    const size_t listed = gLibrary.textures.size();
    Material read;
    Stream in(bytes);
    ASSERT_TRUE(read.Read(in.File(), moved + "/", 220));
    EXPECT_TRUE(in.AtEnd());
    ASSERT_EQ(read.textures.size(), 1u);
    EXPECT_EQ(read.textures[0]->type, 0);
    EXPECT_EQ(read.textures[0]->GetFilePath(), QFileInfo(moved + "/kept.png").absoluteFilePath());
    EXPECT_EQ(gLibrary.textures.size(), listed + 1); // the dropped one is not listed
}

// Compares the whole MTL text, so the order of the lines and the six decimals count as well.
TEST_F(MaterialRecords, MtlLinesLeaveOpacityOutUnlessModeZero)
{
    const QString a = QFileInfo(WriteImage(folder, "a.png", Qt::red)).absoluteFilePath();
    const QString b = QFileInfo(WriteImage(folder, "b.png", Qt::red)).absoluteFilePath();
    struct Case {
        int mode;
        bool fileNameOnly;
        const char* opacityLine;
    };
    // Only mode 0 writes a "d" line, with the diffuse alpha of 0.5. The last argument is the exact
    // text expected in that place, empty when the line is left out.
    for (const Case& c : {Case{0, true, "d 0.500000\n"}, Case{2, true, ""}, Case{1, false, ""},
                          Case{3, false, ""}}) {
        SCOPED_TRACE(c.mode);
        Material material;
        material.name = "Cloth";
        material.ambient = Vec4{0.25f, 0.5f, 0.75f, 1.0f};
        material.diffuse = Vec4{0.1f, 0.2f, 0.3f, 0.5f};
        material.shininess = 8.0f;
        material.transparencyMode = c.mode;
        // The type 0 picture fills both map_Ka and map_Kd. The two textures that show b, of types
        // 6 and 5, lead to a single map_d line.
        AddTexture(material, a, 0);
        AddTexture(material, b, 6);
        AddTexture(material, b, 5);
        std::set<QString> paths;
        const std::string text = Written([&](FILE* f) {
            material.WriteMtl(f, c.fileNameOnly, paths);
            return true;
        });
        const std::string name = c.fileNameOnly ? "a.png" : a.toStdString();
        EXPECT_EQ(text, "newmtl Cloth\nKa 0.250000 0.500000 0.750000\nKd 0.100000 0.200000 0.300000\n"
                        "Ks 0.000000 0.000000 0.000000\nNs 8.000000\nillum 2\n" +
                            std::string(c.opacityLine) + "map_Ka " + name + "\nmap_Kd " + name +
                            "\nmap_d " + b.toStdString() + "\n");
        // The collected paths are absolute even when the text holds bare file names, and the set
        // keeps b once although two textures use it.
        EXPECT_EQ(paths, (std::set<QString>{a, b}));
    }
}

// Feeds one target broken records of several kinds. After each refusal the target must still have
// its old values and its own texture, and the document store must not have gained any.
TEST_F(MaterialRecords, DamagedRecordsAreRefusedAndChangeNothing)
{
    Material source;
    AddTexture(source, WriteImage(folder, "a.png", Qt::red), 0);
    AddTexture(source, WriteImage(folder, "b.png", Qt::blue), 2);
    source.normalMapMode = 2;
    const std::string bytes = Written([&](FILE* f) { return source.WriteBinary(f); });

    Material target;
    target.shininess = 42.0f;
    target.shadowIntensity = 3;
    Texture* own = AddTexture(target, WriteImage(folder, "own.png", Qt::white), 3);
    const size_t listed = gLibrary.textures.size();
    // The checks run after each bad record against the same target, so damage done by one would
    // also show up in the next. The ASSERT in here leaves only the lambda, not the test.
    auto unchanged = [&] {
        EXPECT_EQ(target.shininess, 42.0f);
        EXPECT_EQ(target.shadowIntensity, 3);
        ASSERT_EQ(target.textures.size(), 1u);
        EXPECT_EQ(target.textures[0], own);
        EXPECT_EQ(gLibrary.textures.size(), listed);
    };

    // Tries every length shorter than the full record, including an empty file. Cuts within the
    // last 20 bytes matter most: both texture records are complete by then, yet none of their
    // textures may stay listed.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        Stream in(bytes.substr(0, cut));
        EXPECT_FALSE(target.Read(in.File(), folder + "/", 203));
        unchanged();
        // One bad length is enough to report; going on would repeat the failure for the lengths
        // that follow.
        if (HasFailure()) return;
    }

    struct Case {
        const char* label;
        size_t at;
        int32_t value;
    };
    const size_t firstPath = kCountAt + 4;
    // Counts and lengths are checked against what the file can still hold, so a huge or negative
    // number is refused. A count of 3 with two textures recorded makes the reader take the tail
    // for a third texture, which does not fit.
    const Case cases[] = {
        {"texture count the file cannot hold", kCountAt, 0x7fffffff},
        {"negative texture count", kCountAt, -1},
        {"one texture more than recorded", kCountAt, 3},
        {"path longer than the file", firstPath, 0x7fffffff},
        {"negative path length", firstPath, -5},
        {"unknown transparency mode", kBaseColourAt - 4, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string damaged = bytes;
        PutInt(damaged, c.at, c.value);
        Stream in(damaged);
        EXPECT_FALSE(target.Read(in.File(), folder + "/", 203));
        unchanged();
    }
    // 41 ones make a complete material line, so the second and third texts fail in the texture
    // part: one by a count that cannot be met, the other by a texture record that breaks off after
    // three numbers. The first text fails earlier, with 3 of the 41 numbers.
    std::string colours = "Material:";
    for (int i = 0; i < 41; ++i) colours += " 1";
    for (const std::string& text : {std::string("Material: 1 2 3\nTextureCount: 0\n"),
                                    colours + "\nTextureCount: 2000000000\n",
                                    colours + "\nTextureCount: 1\n\"a.png\" 1 2 3\n"}) {
        SCOPED_TRACE(text);
        Stream in(text);
        EXPECT_FALSE(target.Read(in.File(), folder + "/", 40));
        unchanged();
    }
}

// Follows three textures of one file through derived pictures. Equal settings must lead to the
// same Image object, and the plain picture must survive unchanged beside its variants.
TEST_F(MaterialRecords, NormalMapAndColourVariantsAreSharedPerFileAndKey)
{
    const QString path = WriteImage(folder, "flat.png", QColor(200, 100, 50), 4, 4);
    Texture* plain = gLibrary.AddTextureFromFile(path, QString());
    Texture* first = gLibrary.AddTextureFromFile(path, QString());
    Texture* second = gLibrary.AddTextureFromFile(path, QString());
    ASSERT_TRUE(plain && first && second);
    ASSERT_EQ(first->image, plain->image);

    // A strength of 21 is refused and leaves both type and image as they were, while -20 is
    // accepted. The next calls change a texture that already is a normal map and end at strength
    // 1, where first and second meet in one shared image.
    EXPECT_FALSE(first->SetNormalMap(21));
    EXPECT_EQ(first->type, 0);
    EXPECT_EQ(first->image, plain->image);
    EXPECT_TRUE(first->SetNormalMap(-20));
    EXPECT_TRUE(first->SetNormalMap(1));
    EXPECT_TRUE(second->SetNormalMap(1));
    EXPECT_EQ(first->type, 4);
    EXPECT_EQ(first->image, second->image);
    EXPECT_NE(first->image, plain->image);
    EXPECT_FALSE(plain->image->normalMap);

    // A flat picture has upright normals: red 127, green 128, blue 255 for
    // strength 1; the colour change of one colour gives grey 245.
    // As it samples: a grey shading kept as luminance L is (L, L, L).
    auto pixel = [](const Image* image) {
        // Room for 4 by 4 pixels of four bytes, which matches the size of the test picture; a
        // larger texture would overrun it.
        std::vector<unsigned char> bgra(4 * 4 * 4);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(image->textureName));
        GLint luminance = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_LUMINANCE_SIZE, &luminance);
        // A texture stored as luminance is read as one byte per pixel and spread over the three
        // channels. The pack alignment goes back to 4, the GL default, so later reads are not
        // affected.
        if (luminance > 0) {
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, bgra.data());
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            return QColor(bgra[0], bgra[0], bgra[0]);
        }
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
        // The bytes arrive as blue, green, red, alpha, so red is at index 2.
        return QColor(bgra[2], bgra[1], bgra[0]);
    };
    EXPECT_EQ(pixel(first->image), QColor(127, 128, 255));

    Image* before = second->image;
    // Both calls must leave the image alone. The values 51 and -51 lie one step outside the pair
    // -50 and 50 that is accepted further down.
    second->SetTextureColor(51, 0);
    second->SetTextureColor(0, -51);
    EXPECT_EQ(second->image, before);
    // Even two zeros make a changed picture: the colour is turned to grey before any adjustment
    // counts.
    plain->SetTextureColor(0, 0);
    EXPECT_TRUE(plain->image->colourChanged);
    EXPECT_EQ(plain->type, 0);
    EXPECT_EQ(pixel(plain->image), QColor(245, 245, 245));
    plain->SetTextureColor(-50, 50);
    EXPECT_EQ(plain->image->intensity, -50);
    EXPECT_EQ(plain->image->grayCoefficient, 50);
    // Reloading goes back to the picture as it is in the file and so drops the colour change.
    plain->ReloadImage();
    EXPECT_FALSE(plain->image->colourChanged);
    EXPECT_EQ(pixel(plain->image), QColor(200, 100, 50));
}

} // namespace
