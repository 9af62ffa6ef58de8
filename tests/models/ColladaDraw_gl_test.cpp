// A Z-up skinned COLLADA body with textured materials, drawn from the front
// with a fixed camera: it stands upright and shows its texture.
#include <GL/glew.h>

#include "avatar/SkinController.h"
#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Shape.h"
#include "graphics/Source.h"
#include "graphics/Texture.h"
#include "models/ColladaTestSupport.h"
#include "support/GLTestContext.h"
#include "support/PlainTreeDraw.h"

#include <QImage>

using namespace Sartorine;
using namespace VstTest;


using ColladaDraw = ColladaFixture;

TEST_F(ColladaDraw, AZUpSkinnedBodyStandsUprightAndShowsItsTexture)
{
    GLTestContext gl(64, 96);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();
    const QColor texture(230, 30, 20);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(texture);
    ASSERT_TRUE(picture.save(dir.filePath("skinA.png")));
    ASSERT_TRUE(picture.save(dir.filePath("skinB.png")));

    const ColladaBody body(12, 16, 4, 2, 0, 1.7f, 0.2f);
    Transformer3D* root = Load(body.Text("Z_UP"), true);
    ASSERT_TRUE(root);
    root->UpdateWorldMatrix();
    std::vector<SkinController*> skins;
    CollectSkinControllers(root, skins);
    ASSERT_FALSE(skins.empty());
    for (SkinController* skin : skins) skin->ApplySkinning(true, 0.0f);

    // Front view, the program's y up: 2 m tall, 1.33 m wide around the body.
    gl.BeginFrame(Qt::black);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-666.0, 666.0, -150.0, 1850.0, -5000.0, 5000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glColor4f(1, 1, 1, 1);
    DrawTree(root);
    glFinish();
    const QImage shot = gl.Grab();

    int left = shot.width(), right = -1, top = shot.height(), bottom = -1, textured = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() < 30) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
            if (std::abs(c.red() - texture.red()) < 40 && std::abs(c.green() - texture.green()) < 40 &&
                std::abs(c.blue() - texture.blue()) < 40)
                ++textured;
        }
    ASSERT_GE(right, left) << "nothing was drawn";
    const int width = right - left + 1, height = bottom - top + 1;
    EXPECT_GT(height, 2 * width) << width << " x " << height;
    EXPECT_GT(textured, width * height / 4);
}
