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
#include <QRect>

#include <functional>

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

namespace {

// The lit pixels' box of a frame drawn under the given view, black cleared.
QRect LitBoxOfDraw(GLTestContext& gl, const std::function<void()>& draw, float turnY)
{
    gl.BeginFrame(Qt::black);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2000.0, 2000.0, -2000.0, 2000.0, -5000.0, 5000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(turnY, 0.0f, 1.0f, 0.0f);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    draw();
    glFinish();
    const QImage shot = gl.Grab();
    QRect box;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() >= 30) box |= QRect(x, y, 1, 1);
        }
    return box;
}

} // namespace

// Skins write world positions; the scene's own draw (node by node, each
// inside its node's matrix) puts them where those positions say, not moved
// again by their node: a prop scene read with rigid skins, its nodes turned
// and scaled, and a Z-up skinned body (its root turned), each seen from the
// side where a second turn would show.
TEST_F(ColladaDraw, SkinnedShapesDrawAtTheirWorldPositionsWhateverTheirNodes)
{
    GLTestContext gl(100, 100);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();
    const std::string props = ColladaDocument(
        TriangleGeometry(),
        "<node name=\"a\"><translate>0.2 0.1 0.3</translate><instance_geometry url=\"#g\"/></node>"
        "<node name=\"b\"><translate>-0.3 0.5 -0.4</translate><rotate>0 1 0 60</rotate><rotate>0 0 1 90</rotate>"
        "<scale>0.5 0.5 1</scale><instance_geometry url=\"#g\"/></node>");
    const ColladaBody body(6, 8, 3, 2, 0, 1.7f, 0.2f);
    const struct {
        const char* name;
        std::string text;
    } cases[] = {{"props with rigid skins", props}, {"Z-up skinned body", body.Text("Z_UP")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Transformer3D* root = Load(c.text, true);
        ASSERT_TRUE(root);
        root->UpdateWorldMatrix();
        std::vector<SkinController*> skins;
        CollectSkinControllers(root, skins);
        ASSERT_FALSE(skins.empty());
        for (SkinController* skin : skins) skin->ApplySkinning(true, 0.0f);
        for (const float turn : {0.0f, 90.0f}) {
            SCOPED_TRACE(turn);
            const QRect world = LitBoxOfDraw(gl, [&] { DrawTree(root); }, turn);
            const QRect drawn = LitBoxOfDraw(gl, [&] { root->Draw(2, nullptr); }, turn);
            ASSERT_FALSE(world.isEmpty());
            EXPECT_LE(std::abs(drawn.left() - world.left()), 1) << drawn.left() << " " << world.left();
            EXPECT_LE(std::abs(drawn.right() - world.right()), 1) << drawn.right() << " " << world.right();
            EXPECT_LE(std::abs(drawn.top() - world.top()), 1) << drawn.top() << " " << world.top();
            EXPECT_LE(std::abs(drawn.bottom() - world.bottom()), 1) << drawn.bottom() << " " << world.bottom();
        }
    }
}
