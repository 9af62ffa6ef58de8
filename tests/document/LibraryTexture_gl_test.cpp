/*
 * Checks how picture files become textures on fabric materials, previews, thumbnails and the scene
 * background, using small PNG files written on the spot. TextureDocument hangs a PatternEditor
 * under gLibrary.root, so that changes made through gLibrary land on editor.undoStack, where the
 * tests step them back and forward. The state in play is global: the texture and image lists of
 * gLibrary, together with the reference counts that materials, undo records and the scene hold.
 * Several tests therefore compare counts and pointers before and after a call, to tell a reused
 * object from a new one.
 */
#include <GL/glew.h>

#include "core/Utility.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "graphics/Image.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "document/Library.h"
#include "scene/SceneGraph.h"
#include "scene/Transformer3D.h"
#include "support/GLDocument.h"
#include "support/TestSeams.h"
#include "undo/UnReChangeFaceMaterialTexture.h"
#include "scene/Camera.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// A failed save is recorded as a test failure but does not stop the test; the path is returned
// either way.
QString WriteImage(const QString& folder, const QString& name, int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = folder + "/" + name;
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

class TextureDocument : public VstTest::GLDocument {
protected:
    void SetUp() override
    {
        GLDocument::SetUp();
        gLibrary.root.AddChild(&editor);
    }
    // The undo records hold references on textures, so they go first, while the library still
    // stands. The editor is a member of the fixture and not a heap object, so it must leave the
    // library's tree before the base class tears the document down.
    void TearDown() override
    {
        editor.ClearUndoStack();
        editor.DetachFromParent();
        GLDocument::TearDown();
    }
    // The fabric is handed to gLibrary, and no test here deletes it.
    Fabric* NewFabric(const QString& name)
    {
        auto* fabric = new Fabric(name);
        gLibrary.AddFabric(fabric, false);
        return fabric;
    }

    PatternEditor editor;
    VstTest::ProgramFolder keptProgramFolder;
};

TEST_F(TextureDocument, FabricsShareOneImageAndTheRecordKeepsTexturesAlive)
{
    const QString path = WriteImage(folder, "plaid.png", 8, 4, Qt::blue);
    Fabric* a = NewFabric("A");
    Fabric* b = NewFabric("B");
    int face = 0;
    ASSERT_TRUE(gLibrary.ApplyImageToFabrics(path, {a, b}, &face));
    Texture* ta = a->front->FindTextureByType(0);
    Texture* tb = b->front->FindTextureByType(0);
    ASSERT_TRUE(ta && tb);
    EXPECT_NE(ta, tb);
    EXPECT_EQ(ta->image, tb->image);
    // One image serves both textures, and each texture counts once on it.
    EXPECT_EQ(ta->image->referenceCount, 2u);
    EXPECT_EQ(ta->referenceCount, 2u); // the material and the undo record
    ASSERT_EQ(editor.undoStack.size(), 1u);

    // Undo takes the textures off; the record still holds them.
    editor.undoStack.back()->Undo(&editor);
    // With the texture off the material only the record's reference is left, so the count falls
    // from 2 to 1. Redo can then put back the very same object.
    EXPECT_EQ(a->front->FindTextureByType(0), nullptr);
    EXPECT_EQ(ta->referenceCount, 1u);
    editor.undoStack.back()->Redo(&editor);
    EXPECT_EQ(a->front->FindTextureByType(0), ta);

    // The same file again changes nothing on either fabric.
    ASSERT_TRUE(gLibrary.ApplyImageToFabrics(path, {a, b}, &face));
    EXPECT_EQ(a->front->FindTextureByType(0), ta);
    // Applying the file again still pushes a record, although the textures stay as they were.
    EXPECT_EQ(editor.undoStack.size(), 2u);

    // Both records go at once, and with them their references; the one that remains belongs to the
    // material.
    editor.ClearUndoStack();
    EXPECT_EQ(ta->referenceCount, 1u);
}

// A dropped picture goes to the fabrics of the selected patterns, whichever
// pattern it was dropped on; a face already showing that file is only
// recorded as unchanged.
TEST_F(TextureDocument, DroppedImageGoesToTheFabricsOfTheSelectedPatterns)
{
    const QString path = WriteImage(folder, "stripes.png", 4, 4, Qt::yellow);
    Fabric* a = NewFabric("A");
    Fabric* b = NewFabric("B");
    auto* selected = new Pattern;
    selected->SetFabric(a);
    auto* other = new Pattern;
    other->SetFabric(b);
    // The drop works on the editor's selection, so the patterns are entered in the editor's list
    // as well as in the library's.
    for (Pattern* p : {selected, other}) {
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
    }
    selected->Select();
    // The back face; a fabric without a back material of its own takes it
    // on the front.
    int face = 1;
    Material* aBack = a->back ? a->back : a->front;
    Material* bBack = b->back ? b->back : b->front;
    // The picture lands on the pattern that is not selected. Its fabric b must stay bare on both
    // faces, while a, the fabric of the selected pattern, gets the texture.
    ASSERT_TRUE(gLibrary.DropImageFile(other, path, &face));
    Texture* shown = aBack->FindTextureByType(0);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(bBack->FindTextureByType(0), nullptr);
    EXPECT_EQ(b->front->FindTextureByType(0), nullptr);
    ASSERT_EQ(editor.undoStack.size(), 1u);

    // On the second drop the texture pointer and the library's count stay the same, yet a second
    // record appears. It lists the material under materialsB, the unchanged ones, and leaves
    // materialsA empty.
    const size_t textureCount = gLibrary.textures.size();
    ASSERT_TRUE(gLibrary.DropImageFile(other, path, &face));
    EXPECT_EQ(aBack->FindTextureByType(0), shown);
    EXPECT_EQ(gLibrary.textures.size(), textureCount);
    ASSERT_EQ(editor.undoStack.size(), 2u);
    auto* record = dynamic_cast<UnReChangeFaceMaterialTexture*>(editor.undoStack.back());
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->materialsA.empty());
    ASSERT_EQ(record->materialsB.size(), 1u);
    EXPECT_EQ(record->materialsB[0], aBack);
    editor.ClearUndoStack();
    // The same pointers also stand in gLibrary.patterns, so the editor's list is emptied before
    // the teardown begins.
    editor.patterns.Clear(false);
}

TEST_F(TextureDocument, ADamagedFileChangesNoMaterial)
{
    VstTest::ScriptedMessages messages;
    const QString good = WriteImage(folder, "good.png", 4, 4, Qt::red);
    QFile whole(good);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // Forty bytes cover the 8 byte PNG signature and the 25 byte header chunk, but no complete
    // pixel data. The file looks like a PNG until it is decoded.
    const QString bad = VstTest::WriteScratchFile("bad.png", whole.readAll().left(40));
    Fabric* a = NewFabric("A");
    Fabric* b = NewFabric("B");
    std::vector<Texture*> oldTextures, newTextures;
    // This call pushes no undo record, as the empty stack at the end shows. The material is then
    // the only holder of the texture, which gives the count of 1 checked below.
    ASSERT_TRUE(gLibrary.SetMaterialsTextureFromFile({a->front}, {}, good, false, oldTextures, newTextures, nullptr));
    Texture* before = a->front->FindTextureByType(0);
    const size_t textureCount = gLibrary.textures.size();
    // One material already has a texture and the other has none: the first must keep its own and
    // the second must stay empty, with no stray texture left in the library.
    EXPECT_FALSE(gLibrary.SetMaterialsTextureFromFile({a->front, b->front}, {}, bad, true, oldTextures,
                                                      newTextures, nullptr));
    EXPECT_EQ(a->front->FindTextureByType(0), before);
    EXPECT_EQ(b->front->FindTextureByType(0), nullptr);
    EXPECT_EQ(gLibrary.textures.size(), textureCount);
    EXPECT_EQ(before->referenceCount, 1u);
    EXPECT_TRUE(editor.undoStack.empty());
}

TEST_F(TextureDocument, RemovedFaceTexturesComeBackOnUndo)
{
    const QString path = WriteImage(folder, "dots.png", 4, 4, Qt::green);
    Fabric* a = NewFabric("A");
    std::vector<Texture*> oldTextures, newTextures;
    ASSERT_TRUE(gLibrary.SetMaterialsTextureFromFile({a->front}, {}, path, false, oldTextures, newTextures, nullptr));
    Texture* texture = a->front->FindTextureByType(0);
    // Face 0 is the front. The call records itself on the undo stack, and the record keeps the
    // removed texture alive, so Undo brings back the same pointer.
    gLibrary.RemoveFaceTextures({a}, {0});
    EXPECT_TRUE(a->front->textures.empty());
    ASSERT_EQ(editor.undoStack.size(), 1u);
    editor.undoStack.back()->Undo(&editor);
    EXPECT_EQ(a->front->FindTextureByType(0), texture);
    editor.undoStack.back()->Redo(&editor);
    EXPECT_TRUE(a->front->textures.empty());
}

TEST_F(TextureDocument, TexturePreviewReducesOnlyLargeImagesAndReportsBadFiles)
{
    const Vector3 white(1.0f, 1.0f, 1.0f);
    // The expected strip for the 5 x 200 picture is ten times as wide and just as high; for the 40
    // x 30 picture it is as wide and a tenth as high.
    struct Case {
        int w, h, stripW, stripH;
    } cases[] = {{5, 200, 50, 200}, {40, 30, 40, 3}};
    for (const Case& c : cases) {
        const QString path = WriteImage(folder, QString("p%1.png").arg(c.w), c.w, c.h, Qt::white);
        // The caller owns the returned pixmap, hence the unique_ptr.
        std::unique_ptr<QPixmap> strip(gLibrary.MakeTexturePreview(path, white, false));
        ASSERT_TRUE(strip);
        EXPECT_EQ(strip->width(), c.stripW);
        EXPECT_EQ(strip->height(), c.stripH);
    }
    // The name ends in .png but the content is plain text, so the refusal has to come from the
    // content.
    const QString text = VstTest::WriteScratchFile("words.png", "no picture here");
    VstTest::ScriptedMessages messages;
    EXPECT_EQ(gLibrary.MakeTexturePreview(text, white, false), nullptr);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text,
              "Error code : E12005 - Unsupported Image File Type (" + text + ")");
    EXPECT_EQ(messages.Shown()[0].kind, 8);

    // A picture cut short keeps its signature but does not load.
    QFile whole(WriteImage(folder, "whole.png", 20, 20, Qt::red));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QString cut = VstTest::WriteScratchFile("cut.png", whole.readAll().left(40));
    EXPECT_EQ(gLibrary.MakeTexturePreview(cut, white, false), nullptr);
    // The same recorder is still in use, so the second message stands at index 1.
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[1].text, "Error code : E12006 - Image Loading Error!");
    EXPECT_EQ(messages.Shown()[1].kind, 8);
}

// The thumbnail is the base picture tinted by the colour (and by the texture
// when there is one) wherever the cover picture is transparent, and the
// cover's own colour where it is not.
TEST_F(TextureDocument, FabricThumbnailTintsTheBaseWhereTheCoverIsClear)
{
    // The base and cover pictures are looked up below the application folder, which is pointed at
    // this folder before the first thumbnail is made.
    QDir().mkpath(folder + "/Model/Cloth");
    QImage base(4, 2, QImage::Format_ARGB32);
    base.fill(QColor(200, 100, 50));
    ASSERT_TRUE(base.save(folder + "/Model/Cloth/fab_base.png", "PNG"));
    QImage cover(4, 2, QImage::Format_ARGB32);
    cover.fill(Qt::transparent);
    cover.setPixel(0, 0, qRgba(10, 20, 30, 255));
    const QString coverPath = folder + "/Model/Cloth/fab_cover.png";
    ASSERT_TRUE(cover.save(coverPath, "PNG"));
    // The texture is smaller than the base but of one colour, so the expected value does not
    // depend on how it is fitted to the 4 x 2 thumbnail.
    const QString texture = WriteImage(folder, "weave.png", 2, 1, QColor(128, 255, 255));
    SetApplicationFolderForTests(folder);

    const Vector3 orange(1.0f, 0.5f, 0.0f); // factors 255, 127, 0
    // Integer division cuts the fractions off. Without a texture the base (200, 100, 50) becomes
    // 200 * 255 / 255 = 200, 100 * 127 / 255 = 49 and 0. The texture's red of 128 lowers the first
    // to 128 * 200 / 255 = 100, while its green of 255 leaves 49 as it is.
    struct Case {
        QString texturePath;
        QRgb clear;
    } cases[] = {
        {QString(), qRgba(200, 100 * 127 / 255, 0, 255)},
        {texture, qRgba(128 * 200 / 255, 100 * 127 / 255, 0, 255)},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QPixmap> thumbnail(gLibrary.MakeFabricThumbnail(c.texturePath, orange, false));
        ASSERT_TRUE(thumbnail) << c.texturePath.toStdString();
        const QImage image = thumbnail->toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(4, 2));
        // The cover is opaque only at (0, 0), where its colour must come through untinted; (3, 1)
        // stands for the clear part.
        EXPECT_EQ(image.pixel(0, 0), qRgba(10, 20, 30, 255));
        EXPECT_EQ(image.pixel(3, 1), c.clear) << c.texturePath.toStdString();
    }
    // A texture that is not there, or a missing cover, gives no thumbnail.
    EXPECT_EQ(gLibrary.MakeFabricThumbnail(folder + "/gone.png", orange, false), nullptr);
    QFile::remove(coverPath);
    EXPECT_EQ(gLibrary.MakeFabricThumbnail(QString(), orange, false), nullptr);
}

TEST_F(TextureDocument, SceneGraphHoldsOneReferenceOnItsBackground)
{
    const QString path = WriteImage(folder, "sky.png", 4, 4, Qt::cyan);
    // Kept outside the block, because the camera is gone once the scene is destroyed and only its
    // id can still be looked up.
    int cameraId = 0;
    {
        SceneGraph scene;
        ASSERT_EQ(scene.root->name, "3D Simulation");
        ASSERT_EQ(scene.root->children.size(), 1u);
        EXPECT_EQ(scene.root->children[0], scene.camera);
        cameraId = scene.camera->id;
        scene.SetBackgroundImage(path);
        ASSERT_NE(scene.backgroundTexture, nullptr);
        // By id: the next texture may take the first one's freed address.
        const unsigned firstId = scene.backgroundTexture->id;
        scene.SetBackgroundImage(path);
        // Setting the same file again replaces the texture: the new one has the scene as its only
        // holder, and the first one's id is no longer in the library.
        EXPECT_EQ(scene.backgroundTexture->referenceCount, 1u);
        for (Texture* t : gLibrary.textures) EXPECT_NE(t->id, firstId);
        scene.SetBackgroundImage(folder + "/missing.png");
        // A file that cannot be loaded clears the background, and the texture shown before it is
        // freed as well.
        EXPECT_EQ(scene.backgroundTexture, nullptr);
        EXPECT_TRUE(gLibrary.textures.empty());
    }
    EXPECT_EQ(ElementIdMap().count(static_cast<unsigned>(cameraId)), 0u);
}

} // namespace
