#include <GL/glew.h>

#include "pattern/pieces/Fabric.h"
#include "sewing/FaceMaterial.h"
#include "support/GLTestContext.h"

#include "RenderShapeFixture.h"

#include <vector>

using namespace Sartorine;

namespace {

// Lit drawing in which a material shows exactly its emission colour.
void BeginLitFrame(VstTest::GLTestContext& gl)
{
    gl.BeginFrame(Qt::black);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    const float none[4] = {0, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
}

void Emit(Material& m, float r, float g, float b)
{
    m.ambient = m.diffuse = m.specular = Vec4{0, 0, 0, 1};
    m.emission = Vec4{r, g, b, 1};
    m.transparencyMode = 0;
}

// The selection names hit by the picking draw of the shape.
std::vector<unsigned> PickNames(MatShape& shape)
{
    std::vector<GLuint> buffer(256, 0);
    glSelectBuffer(GLsizei(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    shape.DrawForPicking(false);
    const GLint hits = glRenderMode(GL_RENDER);
    std::vector<unsigned> names;
    size_t at = 0;
    for (GLint h = 0; h < hits; ++h) {
        const GLuint count = buffer[at];
        for (GLuint k = 0; k < count; ++k) names.push_back(buffer[at + 3 + k]);
        at += 3 + count;
    }
    return names;
}

class RenderShapesGL : public VstTest::RenderShapes {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        gl.MakeCurrent();
        RenderShapes::SetUp();
    }

    // A triangle over most of the frame; reversed winding faces away.
    MatShape* FrameTriangle(bool reversed = false, bool clothFlag = false)
    {
        const std::vector<uint32_t> corners = reversed ? std::vector<uint32_t>{0, 2, 1}
                                                       : std::vector<uint32_t>{0, 1, 2};
        return NewMatShape(NewShape({0, 0, 0, 64, 0, 0, 0, 64, 0}, {corners}), clothFlag);
    }

    VstTest::GLTestContext gl{32, 32};
};

} // namespace

TEST_F(RenderShapesGL, OpaqueMeshDrawsInTheOpaquePassOnly)
{
    MatShape* s = FrameTriangle();
    Emit(*s->meshes[0]->material, 1, 0, 0);
    for (int pass : {PassTransparent, PassOpaque}) {
        SCOPED_TRACE(pass);
        BeginLitFrame(gl);
        s->Draw(pass, nullptr);
        glFinish();
        EXPECT_EQ(gl.PixelAt(4, 4).red(), pass == PassOpaque ? 255 : 0);
    }
}

TEST_F(RenderShapesGL, UndrawnShapeIsStillPickedWhileShown)
{
    MatShape* s = FrameTriangle();
    s->polygonMode = 0;
    BeginLitFrame(gl);
    s->Draw(PassOpaque, nullptr);
    glFinish();
    EXPECT_EQ(gl.PixelAt(4, 4), QColor(Qt::black));
    EXPECT_EQ(PickNames(*s), std::vector<unsigned>{unsigned(s->meshes[0]->id)});
    s->shown = false;
    EXPECT_TRUE(PickNames(*s).empty());
}

TEST_F(RenderShapesGL, PickingDrawSkipsUnpickableMeshes)
{
    struct Case {
        const char* label;
        int drawMode;
        int transparencyMode;
        float opacity;
        bool picked;
    };
    const Case cases[] = {
        {"normal", 0, 0, 1.0f, true},
        {"never picked", 2, 0, 1.0f, false},
        {"mode 0 at opacity 0", 0, 0, 0.0f, false},
        {"mode 2 at opacity 1", 0, 2, 1.0f, false},
        {"deactivated", 1, 0, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MatShape* s = FrameTriangle();
        MatMesh* m = s->meshes[0];
        m->drawMode = c.drawMode;
        m->material->transparencyMode = c.transparencyMode;
        m->material->diffuse.a = c.opacity;
        gl.BeginFrame();
        EXPECT_EQ(PickNames(*s).size(), c.picked ? 1u : 0u);
    }
}

TEST_F(RenderShapesGL, DoubleSidedPatternShowsTheBackMaterialOnBackFaces)
{
    auto* fabric = new Fabric;
    gLibrary.fabricLibrary.push_back(fabric);
    auto* back = new FaceMaterial;
    ++back->referenceCount;
    fabric->back = back;
    Emit(*fabric->front, 1, 0, 0);
    Emit(*back, 0, 1, 0);

    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "facing away" : "facing the viewer");
        MatShape* s = FrameTriangle(reversed, true);
        Pattern* p = PatternOf(s);
        p->SetFabric(fabric);
        cloth->displayMode = 1;
        MatMesh* m = s->meshes[0];
        m->SetMaterial(fabric->front);
        BeginLitFrame(gl);
        s->Draw(PassOpaque, nullptr);
        glFinish();
        const QColor c = gl.PixelAt(4, 4);
        EXPECT_EQ(c.red(), reversed ? 0 : 255);
        EXPECT_EQ(c.green(), reversed ? 255 : 0);
        EXPECT_EQ(m->material, fabric->front);
        p->SetFabric(nullptr);
    }
}
