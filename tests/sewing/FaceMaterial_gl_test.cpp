/*
 * Builds face-material and stitch records in memory, reads them back, and compares the resulting
 * objects, reference counts and library lists with what the bytes should give. The fixture saves
 * one small picture to disk and loads it into the shared library when a test asks for a texture.
 * Written turns a writer's output into bytes, the tests prepend or alter fields by hand, and
 * Stream plays the result to a reader. AtEnd then shows that the reader took exactly the record,
 * which matters because records follow each other without separators.
 */
#include <GL/glew.h>

#include "graphics/Image.h"
#include "graphics/Texture.h"
#include "document/Library.h"
#include "core/Utility.h"
#include "sewing/FaceMaterial.h"
#include "sewing/StitchProperty.h"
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
#include <functional>
#include <string>

using namespace Sartorine;

namespace {

using VstTest::Stream;
using VstTest::Written;

// Adds the object bytes of the value in the machine's own byte order, so the argument's type sets
// the width: 50.0f adds four bytes, while 50.0 would add eight and shift every later field. T must
// be trivially copyable.
template <class T> void Append(std::string& bytes, T value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

class FaceMaterials : public VstTest::GLDocument {
protected:
    void SetUp() override
    {
        GLDocument::SetUp();
        // A fatal failure in the base set-up only returns from that function, so without this
        // check the code below would go on with a half-prepared fixture.
        if (HasFatalFailure()) return;
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        picture = folder + "/weave.png";
        ASSERT_TRUE(image.save(picture, "PNG"));
    }

    Texture* NewTexture()
    {
        Texture* t = gLibrary.AddTextureFromFile(picture, QString());
        // ASSERT_NE cannot be used in a function that returns a value, so a null texture is
        // reported here and still returned; tests that dereference it at once assert on it
        // themselves.
        EXPECT_NE(t, nullptr);
        return t;
    }

    QString picture;
};

TEST_F(FaceMaterials, FaceRecordsCarryFlagAndTextureTransformByVersion)
{
    Material2D source;
    Texture* colour = NewTexture();
    ASSERT_TRUE(colour);
    source.front->SetDiffuseTexture(colour);
    // These values go into the material body written below. They are what a face shows when no
    // transform precedes the body, and they differ from the 50 and 60 of the prefix so that the
    // two sources cannot be confused.
    colour->angle = 15.0f;
    colour->sizeU = 11.0f;
    colour->sizeV = 12.0f;
    const std::string material = Written([&](FILE* f) { return source.front->WriteBinary(f); });

    // The transform member decides whether three floats are put before the body. The flag member
    // is only the value of the flag byte; whether that byte is present depends on the version.
    struct Case {
        const char* label;
        unsigned version;
        bool transform;
        bool flag;
        float angle;
        float expectedAngle;
        bool expectedFlag;
    };
    // Whole turns are dropped and the sign is kept: 370 gives 10, -370 gives -10, and 725.5 less
    // two turns gives 5.5. All these numbers are exact in a float, so the test can compare with
    // plain equality.
    const Case cases[] = {
        {"neither before 217", 216, false, false, 0, 15.0f, false},
        {"transform and flag", 220, true, true, 370.0f, 10.0f, true},
        {"negative turns", 220, true, true, -370.0f, -10.0f, true},
        {"last version with the transform", 226, true, false, 725.5f, 5.5f, false},
        {"flag only from 227", 227, false, true, 0, 15.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string bytes;
        // The order is fixed: angle, sizeU, sizeV, then the flag byte, then the material body.
        if (c.transform) {
            Append(bytes, c.angle);
            Append(bytes, 50.0f);
            Append(bytes, 60.0f);
        }
        // Version 226 gets a byte even though its flag is false; leaving it out would make the
        // reader take the first byte of the body as the flag.
        if (c.version > 216) Append(bytes, static_cast<char>(c.flag ? 1 : 0));
        bytes += material;
        auto* face = new FaceMaterial;
        Stream in(bytes);
        ASSERT_TRUE(face->Read(in.File(), folder + "/", c.version));
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(face->LockAspectRatio, c.expectedFlag);
        ASSERT_NE(face->GetDiffuseTexture(), nullptr);
        EXPECT_EQ(face->GetDiffuseTexture()->angle, c.expectedAngle);
        EXPECT_EQ(face->GetDiffuseTexture()->sizeU, c.transform ? 50.0f : 11.0f);
        EXPECT_EQ(face->GetDiffuseTexture()->sizeV, c.transform ? 60.0f : 12.0f);
    }

    // Old fabric files: the transform for versions 3..5, the flag above 2.
    const std::string unversioned = material;
    // One version from each range: 2 has neither field, 4 has both, 6 has the flag only. For
    // version 4 the stored 400 degrees come back as 40; the other two keep the 15 from the body.
    for (unsigned version : {2u, 4u, 6u}) {
        SCOPED_TRACE(version);
        std::string bytes;
        if (version >= 3 && version <= 5) {
            Append(bytes, 400.0f);
            Append(bytes, 5.0f);
            Append(bytes, 6.0f);
        }
        if (version > 2) Append(bytes, char(1));
        bytes += unversioned;
        auto* face = new FaceMaterial;
        Stream in(bytes);
        ASSERT_TRUE(face->ReadOld(in.File(), folder + "/", version));
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(face->LockAspectRatio, version > 2);
        EXPECT_EQ(face->GetDiffuseTexture()->angle, version == 4 ? 40.0f : 15.0f);
    }
}

TEST_F(FaceMaterials, ReadingAllFacesReplacesThemOnlyWhenEveryRecordIsWhole)
{
    Material2D fabric;
    FaceMaterial* oldFront = fabric.front;
    // Faces to write; the document store owns them like every face.
    auto* front = new FaceMaterial;
    auto* back = new FaceMaterial;
    front->shininess = 20.0f;
    back->shininess = 30.0f;
    back->LockAspectRatio = true;
    std::string bytes;
    // Version 230 lies above the range with a transform, so each record is one flag byte and the
    // body, front first and back second. The cast keeps the flag at one byte.
    for (FaceMaterial* face : {front, back}) {
        Append(bytes, static_cast<char>(face->LockAspectRatio));
        bytes += Written([&](FILE* f) { return face->WriteBinary(f); });
    }

    // Counted after both faces to write exist, so a face left behind by the failed read below
    // would show up as a larger list.
    const size_t listed = gLibrary.materials.size();
    {
        // Dropping the last byte damages only the back record. The front can still be read
        // completely, so this proves that a good front is not installed before the back has
        // succeeded too.
        Stream cut(bytes.substr(0, bytes.size() - 1));
        EXPECT_FALSE(fabric.ReadFaceMaterials(cut.File(), folder + "/", 230, false, true, false));
        EXPECT_EQ(fabric.front, oldFront);
        EXPECT_EQ(fabric.back, nullptr);
        EXPECT_EQ(oldFront->referenceCount, 1u);
        EXPECT_EQ(gLibrary.materials.size(), listed);
    }
    Stream in(bytes);
    ASSERT_TRUE(fabric.ReadFaceMaterials(in.File(), folder + "/", 230, false, true, false));
    EXPECT_TRUE(in.AtEnd());
    ASSERT_TRUE(fabric.front && fabric.back);
    EXPECT_EQ(fabric.side, nullptr);
    EXPECT_NE(fabric.front, oldFront);
    // The replaced face is still readable with a count of zero: releasing the last reference does
    // not delete it, since the document store owns it.
    EXPECT_EQ(oldFront->referenceCount, 0u);
    EXPECT_EQ(fabric.front->shininess, 20.0f);
    EXPECT_EQ(fabric.back->shininess, 30.0f);
    EXPECT_TRUE(fabric.back->LockAspectRatio);
    EXPECT_EQ(fabric.back->kind, KindFaceMaterial);
    EXPECT_EQ(fabric.back->referenceCount, 1u);
    EXPECT_TRUE(gLibrary.materials.Contains(fabric.back));

    // The front alone, reset first: a record without texture leaves none.
    fabric.front->SetDiffuseTexture(NewTexture());
    fabric.front->specular.r = 0.5f;
    // This stream has no flag byte in front, because ReadFrontMaterial takes the body alone; the
    // flag has its own reader, used below. The shininess of 30 comes from the back face written
    // here and replaces the front's 20.
    Stream frontOnly(Written([&](FILE* f) { return back->WriteBinary(f); }));
    ASSERT_TRUE(fabric.ReadFrontMaterial(frontOnly.File(), folder + "/", 230));
    EXPECT_TRUE(frontOnly.AtEnd());
    EXPECT_TRUE(fabric.front->textures.empty());
    EXPECT_EQ(fabric.front->shininess, 30.0f);
    EXPECT_EQ(fabric.front->kind, KindFaceMaterial);
    Stream flag(std::string(1, '\1'));
    fabric.front->LockAspectRatio = false;
    ASSERT_TRUE(fabric.ReadFrontFaceFlag(flag.File()));
    EXPECT_TRUE(fabric.front->LockAspectRatio);
}

TEST_F(FaceMaterials, CopiesFollowTheSourceFacesSharedOrDeep)
{
    Material2D source, target;
    source.front->SetDiffuseTexture(NewTexture());
    source.front->LockAspectRatio = true;
    source.front->shininess = 3.0f;
    target.back = new FaceMaterial;
    // A face put straight into a slot must be counted by hand. The copy below releases whatever
    // the slot held, which brings this count from 1 to 0.
    ++target.back->referenceCount;
    target.side = new FaceMaterial;
    ++target.side->referenceCount;
    FaceMaterial* oldBack = target.back;
    Texture* sourceColour = source.front->GetDiffuseTexture();

    // With false the texture is shared, so its count becomes 2, one for each front. The source has
    // no back or side, and the target's own are therefore dropped rather than kept.
    target.CopyFaceMaterialsFrom(&source, false);
    EXPECT_EQ(target.back, nullptr);
    EXPECT_EQ(target.side, nullptr);
    EXPECT_EQ(oldBack->referenceCount, 0u);
    EXPECT_TRUE(target.front->LockAspectRatio);
    EXPECT_EQ(target.front->shininess, 3.0f);
    EXPECT_EQ(target.front->GetDiffuseTexture(), sourceColour);
    EXPECT_EQ(sourceColour->referenceCount, 2u);
    EXPECT_TRUE(target.IsEqual(source));

    source.back = new FaceMaterial;
    ++source.back->referenceCount;
    source.back->diffuse.a = 0.25f;
    const size_t listed = gLibrary.textures.size();
    // With true the target gets its own Texture, so the library grows by one and the shared one
    // falls back from 2 references to 1. The Image behind both stays the same object.
    target.CopyFaceMaterialsFrom(&source, true);
    ASSERT_NE(target.back, nullptr);
    EXPECT_EQ(target.back->diffuse.a, 0.25f);
    Texture* copy = target.front->GetDiffuseTexture();
    EXPECT_NE(copy, sourceColour);
    EXPECT_EQ(copy->image, sourceColour->image);
    EXPECT_EQ(sourceColour->referenceCount, 1u);
    EXPECT_EQ(copy->referenceCount, 1u);
    EXPECT_EQ(gLibrary.textures.size(), listed + 1);
    EXPECT_TRUE(target.IsEqual(source));

    // Equality looks at front and back only.
    target.side = new FaceMaterial;
    ++target.side->referenceCount;
    target.side->shininess = 99.0f;
    EXPECT_TRUE(target.IsEqual(source));
    target.back->diffuse.a = 1.0f;
    EXPECT_FALSE(target.IsEqual(source));
    // The reference is given back before the pointer is cleared. A missing back on one side only
    // must count as a difference.
    target.back->MinusRefer();
    target.back = nullptr;
    EXPECT_FALSE(target.IsEqual(source));

    std::set<Image*> images;
    target.CollectTextureImages(images);
    // The target's texture is a deep copy, yet its image is the source's, so the set holds that
    // single pointer. The back is null at this point and the side has no texture; neither adds an
    // entry.
    EXPECT_EQ(images, std::set<Image*>{sourceColour->image});
}

TEST_F(FaceMaterials, ClearingTheDiffuseTextureTakesTheBumpAlong)
{
    Material2D fabric;
    FaceMaterial* face = fabric.front;
    Texture* colour = NewTexture();
    Texture* bump = NewTexture();
    // Negative sizes make the later check meaningful: a positive sizeU can only come from
    // SetDiffuseTexture working it out.
    colour->sizeU = colour->sizeV = -1.0f;
    face->SetDiffuseTexture(colour);
    face->SetBumpTexture(bump);
    EXPECT_EQ(face->GetDiffuseTexture(), colour);
    EXPECT_EQ(face->GetBumpTexture(), bump);
    EXPECT_EQ(bump->type, TextureTypeBump);
    EXPECT_GT(colour->sizeU, 0.0f); // sized from the picture
    face->SetBumpTexture(nullptr);
    EXPECT_EQ(face->GetBumpTexture(), nullptr);
    EXPECT_EQ(face->GetDiffuseTexture(), colour);
    // A bump is put back first, so that clearing the diffuse texture has something to take along.
    // The reverse does not hold: clearing the bump above left the diffuse texture in place.
    face->SetBumpTexture(NewTexture());
    face->SetDiffuseTexture(nullptr);
    EXPECT_TRUE(face->textures.empty());
}

TEST_F(FaceMaterials, MissingObjectsAreInternalErrors)
{
    // Records failed internal checks, so the calls below can trigger them and the test can look
    // them up afterwards.
    VstTest::AssertRecorder checks;
    Material2D fabric;
    fabric.front->CopyFrom(nullptr, true);
    fabric.CopyFaceMaterialsFrom(nullptr, false);
    FaceMaterial* front = fabric.front;
    fabric.front = nullptr;
    Stream empty("");
    EXPECT_FALSE(fabric.ReadFrontMaterial(empty.File(), folder, 100));
    EXPECT_FALSE(fabric.ReadFrontFaceFlag(empty.File()));
    fabric.front = front;
    // The checks are identified by their position in the Material2D source, so moving code there
    // means updating this list.
    for (int line : {136, 390, 438, 448}) EXPECT_TRUE(checks.Failed("Material2D", line)) << line;
}

// The record with its first picture's stored name replaced (the name is a
// stream string: a 4-byte count, then the bytes).
std::string WithPictureName(std::string record, const QString& stored, const QString& name)
{
    const std::string from = stored.toStdString();
    const size_t at = record.find(from);
    EXPECT_NE(at, std::string::npos);
    // EXPECT_NE does not stop the function, so a missing name must return here. The second
    // condition keeps at - 4 from wrapping below zero.
    if (at == std::string::npos || at < 4) return record;
    const std::string to = name.toStdString();
    std::string count(4, '\0');
    // The count is written lowest byte first: the 11 characters of in.side.png give 11, 0, 0, 0.
    // Old count and old name are replaced together, so the fields behind them still follow
    // directly.
    for (int i = 0; i < 4; ++i) count[i] = char((to.size() >> (8 * i)) & 0xff);
    record.replace(at - 4, 4 + from.size(), count + to);
    return record;
}

// The canonical path resolves links and dots, and is empty for a file that does not exist. An
// empty result therefore means no face, no texture or no such file.
QString PictureOf(const FaceMaterial* face)
{
    const Texture* t = face ? face->GetDiffuseTexture() : nullptr;
    return t ? QFileInfo(t->GetFilePath()).canonicalFilePath() : QString();
}

// A garment file's material and stitch records reach only pictures in the
// texture folder or the Model/ tree: a stored absolute path stands for its
// bare name in the folder, ".." and links leading out are refused.
TEST_F(FaceMaterials, StoredPictureNamesStayInsideTheTextureFolder)
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(QDir(folder).mkpath("outside") && QDir(folder).mkpath("textures"));
    const QString outside = folder + "/outside/stolen.png";
    const QString inside = folder + "/textures/in.side.png";
    ASSERT_TRUE(image.save(outside, "PNG") && image.save(inside, "PNG"));
    // The link's own name looks like a plain file in the folder; only resolving it shows that it
    // leads out.
    ASSERT_TRUE(QFile::link(outside, folder + "/textures/linked.png"));
    const QString textures = folder + "/textures/";

    Material2D source;
    Texture* colour = gLibrary.AddTextureFromFile(outside, QString());
    ASSERT_TRUE(colour);
    source.front->SetDiffuseTexture(colour);
    const QString stored = colour->GetFilePath();
    const std::string record = Written([&](FILE* f) { return source.front->WriteBinary(f); });
    StitchProperty look;
    // The face is copied with its texture shared, so the stitch record contains the same stored
    // name and can be altered by the same helper.
    look.front->CopyFrom(source.front, false);
    const std::string stitch = Written([&](FILE* f) { return look.Write(f); });

    const QString found = QFileInfo(inside).canonicalFilePath();
    struct Case {
        const char* label;
        QString name;
        QString picture;
    };
    // An empty picture means the name must be refused. That includes sub/../in.side.png, although
    // it would end at a file inside the folder. The last case needs backslashes treated as
    // separators on every platform.
    const Case cases[] = {
        {"absolute path outside", stored, QString()},
        {"relative path out", "../outside/stolen.png", QString()},
        {"dot-dot inside the folder", "sub/../in.side.png", QString()},
        {"link out of the folder", "linked.png", QString()},
        {"bare name", "in.side.png", found},
        {"absolute path elsewhere, name in the folder", "/gone/away/in.side.png", found},
        {"drive path, name in the folder", "C:\\old\\in.side.png", found},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Material2D material;
        Stream in(WithPictureName(record, stored, c.name));
        ASSERT_TRUE(material.ReadFrontMaterial(in.File(), textures, 241));
        EXPECT_EQ(PictureOf(material.front), c.picture);

        StitchProperty read;
        Stream s(WithPictureName(stitch, stored, c.name));
        ASSERT_TRUE(read.ReadRecord(s.File(), textures, 241));
        // A stitch is held to less than a material here: it may end up with some other picture,
        // but not with the one outside.
        if (c.picture.isEmpty()) {
            EXPECT_NE(PictureOf(read.front), QFileInfo(outside).canonicalFilePath());
        } else {
            EXPECT_EQ(PictureOf(read.front), c.picture);
        }
        EXPECT_TRUE(IsPathInsideFolder(read.texturePath, textures) ||
                    IsPathInsideFolder(read.texturePath, GetApplicationFolder() + "Model/"))
            << read.texturePath.toStdString();
    }
    // The plain material reader still takes the stored path as it is.
    Material plain;
    Stream in(record);
    ASSERT_TRUE(plain.Read(in.File(), textures, 241));
    ASSERT_FALSE(plain.textures.empty());
    EXPECT_EQ(QFileInfo(plain.textures[0]->GetFilePath()).canonicalFilePath(),
              QFileInfo(outside).canonicalFilePath());
}

// A stitch's name and type from the file never lead its texture path out
// of the Model/ tree.
TEST_F(FaceMaterials, StitchTexturePathFromItsNameStaysInTheModelTree)
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString inside = folder + "/in.side.png";
    ASSERT_TRUE(image.save(inside, "PNG"));
    StitchProperty look;
    Texture* colour = gLibrary.AddTextureFromFile(inside, QString());
    ASSERT_TRUE(colour);
    look.front->SetDiffuseTexture(colour);
    // Six steps up and then tmp/x: only the last part, x, may survive, which gives x.png directly
    // in the preset folder. ReadRecord and Read must agree on this for the same bytes.
    look.name = "../../../../../../tmp/x";
    look.stitchType = "../../../../../../tmp/x";
    const std::string stitch = Written([&](FILE* f) { return look.Write(f); });
    StitchProperty read;
    Stream s(stitch);
    ASSERT_TRUE(read.ReadRecord(s.File(), folder + "/", 241));
    // Only the names' file-name part reaches the preset folder.
    const QString presets = GetApplicationFolder() + "Model/Cloth/StitchPreset/";
    EXPECT_EQ(read.texturePath, presets + "x.png");
    StitchProperty preset;
    Stream p(stitch);
    ASSERT_TRUE(preset.Read(p.File(), folder + "/", 241));
    EXPECT_EQ(preset.texturePath, presets + "x.png");
    // Two of these names have no usable file-name part and one climbs with backslashes, so the
    // test fixes no exact result and only checks that the path stays in the folder.
    for (const char* name : {"..", "a\\..\\..\\y", "/"}) {
        look.name = look.stitchType = name;
        const std::string bytes = Written([&](FILE* f) { return look.Write(f); });
        Stream in(bytes);
        StitchProperty other;
        ASSERT_TRUE(other.Read(in.File(), folder + "/", 241)) << name;
        EXPECT_TRUE(other.texturePath.startsWith(presets)) << name;
        // The known prefix is cut off first, because it contains slashes itself; only the part
        // that came from the name is examined.
        EXPECT_FALSE(other.texturePath.mid(presets.size()).contains('/')) << name;
        EXPECT_FALSE(other.texturePath.mid(presets.size()).contains("..")) << name;
    }
}

} // namespace
