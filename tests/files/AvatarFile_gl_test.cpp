// A saved avatar file loaded again and drawn from the front: the body
// shows its packed picture and the hair sits on top of it.
#include "avatar/SkinController.h"
#include "core/FileContainer.h"
#include "core/Utility.h"
#include "document/AvatarFile.h"
#include "document/AvatarLoading.h"
#include "support/AvatarScene.h"
#include "support/GLTestContext.h"
#include "support/PlainTreeDraw.h"

#include <QFile>
#include <QImage>

using namespace Sartorine;
using namespace VstTest;

using AvatarFileDraw = AvatarScene;

TEST_F(AvatarFileDraw, ALoadedAvatarFileShowsItsBodyPictureAndItsHairOnTop)
{
    GLTestContext gl(64, 96);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();
    const QColor skin(230, 200, 20);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(skin);
    ASSERT_TRUE(picture.save(dir.filePath("skinA.png")));
    ASSERT_TRUE(picture.save(dir.filePath("skinB.png")));
    ASSERT_TRUE(LoadModel(Write("body.dae", AvatarBodyDocument(12, 16))));
    // A wide untextured triangle 0.3 to 0.6 m above the head tip.
    const std::string hair = ColladaDocument(
        "<library_geometries><geometry id=\"g\"><mesh>" +
            FloatSource("pos", {-0.3f, 0.3f, 0, 0.3f, 0.3f, 0, 0, 0.6f, 0}, 3) +
            "<vertices id=\"vtx\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>"
            "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/><p>0 1 2</p>"
            "</triangles></mesh></geometry></library_geometries>",
        "<node name=\"hair\"><instance_geometry url=\"#g\"/></node>");
    LoadAccessory(*scene, Write("hair.dae", hair), 1.0f, false, 0, 1, 2, false, false, false);
    ASSERT_TRUE(Texts().empty());
    const QString avt = dir.filePath("drawn.avt");
    ASSERT_TRUE(SaveAvatarFile(avt, true));
    // The pictures went into the archive with the model.
    QFile::remove(dir.filePath("skinA.png"));
    QFile::remove(dir.filePath("skinB.png"));

    frame.RemoveAvatar();
    ASSERT_TRUE(LoadAvatarFile(*scene, avt, false, true));
    ASSERT_TRUE(Texts().empty()) << Texts().front().toStdString();
    Transformer3D* root = gLibrary.avatar.root;
    ASSERT_TRUE(root);
    root->UpdateWorldMatrix();
    std::vector<SkinController*> skins;
    CollectSkinControllers(root, skins);
    ASSERT_EQ(skins.size(), 2u);
    for (SkinController* s : skins) s->ApplySkinning(true, 0.0f);

    // Front view: 2.3 m tall, 1.5 m wide around the body.
    gl.BeginFrame(Qt::black);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-750.0, 750.0, -100.0, 2200.0, -5000.0, 5000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glColor4f(1, 1, 1, 1);
    DrawTree(root);
    glFinish();
    const QImage shot = gl.Grab();

    auto near = [](const QColor& c, const QColor& want) {
        return std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40 &&
               std::abs(c.blue() - want.blue()) < 40;
    };
    int top = shot.height(), bottom = -1, pictured = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() < 30) continue;
            top = std::min(top, y), bottom = std::max(bottom, y);
            if (near(c, skin)) ++pictured;
        }
    ASSERT_GT(bottom, top) << "nothing was drawn";
    EXPECT_GT(pictured, 20);
    // The top eighth of the drawing (the hair is a sixth of its height) is
    // the hair's white, the body's picture below it.
    const int hairEnd = top + (bottom - top) / 8;
    int hairPixels = 0, skinPixels = 0;
    for (int y = top; y <= hairEnd; ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (near(c, Qt::white)) ++hairPixels;
            if (near(c, skin)) ++skinPixels;
        }
    EXPECT_GT(hairPixels, 10);
    EXPECT_EQ(skinPixels, 0);
}
