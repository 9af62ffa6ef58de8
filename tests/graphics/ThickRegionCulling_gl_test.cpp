/*
 * Draws one triangle per case with the overlay's shape and reads back one pixel to tell whether it
 * was culled. The region is built on a puckering property, and the cases change that property's
 * face, the garment's display mode and the triangle's winding before each draw. The pixel comes
 * out blue if the triangle was drawn and black if not.
 */
#include <GL/glew.h>

#include "pattern/seams/ThickRegion.h"
#include "sewing/PuckeringProperty.h"
#include "support/GLTestContext.h"

#include "RenderShapeFixture.h"

#include <vector>

using namespace Sartorine;

namespace {

class ThickRegionOverlayGL : public VstTest::RenderShapes {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        gl.MakeCurrent();
        RenderShapes::SetUp();
    }

    VstTest::GLTestContext gl{32, 32};
};

} // namespace

// A band's overlay shows the side its region asks for, except in thick
// display, where only the front is seen.
TEST_F(ThickRegionOverlayGL, BandsCullByTheirVisibleSideUnlessTheGarmentIsThick)
{
    PuckeringProperty puckering;
    ThickRegion region(nullptr, &puckering, false);
    Garment();
    struct Case {
        int face;
        int displayMode;
        bool reversed;
        bool drawn;
    };
    // With display mode 1, face 0 shows both windings, 1 the front and 2 the back. With display
    // mode 0 the front alone shows, so {2, 0, false} is drawn although face 2 asks for the back.
    const Case cases[] = {
        {0, 1, true, true},   {0, 1, false, true},  {1, 1, false, true},
        {1, 1, true, false},  {2, 1, false, false}, {2, 1, true, true},
        {2, 0, false, true},  {2, 0, true, false},  {0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "face " << c.face << " display " << c.displayMode
                                        << (c.reversed ? " facing away" : " facing the viewer"));
        const std::vector<uint32_t> corners = c.reversed ? std::vector<uint32_t>{0, 2, 1}
                                                         : std::vector<uint32_t>{0, 1, 2};
        auto* shape = NewShape<ClothShape>({0, 0, 0, 64, 0, 0, 0, 64, 0}, {corners});
        shape->owner2D = &region;
        shape->controller = cloth;
        MatShape* s = NewMatShape(shape, true, true);
        ASSERT_TRUE(s->IsPrint());
        puckering.face = c.face;
        cloth->displayMode = c.displayMode;
        Material& m = *s->meshes[0]->material;
        // With the other colours black, light adds nothing and the emission alone gives blue 255.
        m.ambient = m.diffuse = m.specular = Vec4{0, 0, 0, 1};
        m.emission = Vec4{0, 0, 1, 1};
        m.transparencyMode = 0;

        gl.BeginFrame(Qt::black);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        // Culling both sides beforehand makes the drawn cases fail unless Draw sets its own
        // culling.
        glCullFace(GL_FRONT_AND_BACK);
        glEnable(GL_LIGHTING);
        const float none[4] = {0, 0, 0, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
        s->Draw(PassOpaque, nullptr);
        glFinish();
        EXPECT_EQ(gl.PixelAt(4, 4).blue(), c.drawn ? 255 : 0);
        // The region is a local of this test, so the shape must not keep pointing at it.
        shape->owner2D = nullptr;
    }
}
