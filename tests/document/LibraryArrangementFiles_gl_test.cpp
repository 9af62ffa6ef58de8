/*
 * Draws the library's pans and arrangement points in OpenGL selection mode and compares the names
 * that come back with the ids expected in the window. PickNames sets an orthographic window, runs
 * the draw and unpacks the hit records. The fixture supplies a live context and fills the global
 * gLibrary with objects it owns itself, so the library's lists must be emptied before those
 * objects go.
 */
#include <GL/glew.h>

#include "avatar/Arrangement.h"
#include "avatar/Pan.h"
#include "document/Library.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

// Names hit by the draw in selection mode inside the orthographic window
// (x and y in millimetres, looking down -z).
std::vector<GLuint> PickNames(const std::function<void()>& draw, float left, float right,
                              float bottom, float top)
{
    GLuint buffer[512] = {};
    glSelectBuffer(512, buffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    // glLoadName is an error on an empty name stack, so one placeholder entry is pushed for a draw
    // to replace with an id.
    glPushName(0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, -2000, 2000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    draw();
    const GLint hits = glRenderMode(GL_RENDER);
    std::vector<GLuint> names;
    GLuint* p = buffer;
    // A hit record is a name count, two depth values and then the names: {1, zmin, zmax, 7} gives
    // 7 and moves p on by 4. If the buffer overflows, hits is -1 and the result is empty.
    for (GLint h = 0; h < hits; ++h) {
        const GLuint count = p[0];
        for (GLuint i = 0; i < count; ++i) names.push_back(p[3 + i]);
        p += 3 + count;
    }
    return names;
}

class PickingDraws : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        gl.MakeCurrent();
    }
    void TearDown() override
    {
        gLibrary.pans.elements.clear();
        gLibrary.arrangements.elements.clear();
        gLibrary.arrangementPointRadius = savedRadius;
    }

    Pan* NewPan(const QString& name)
    {
        pans.push_back(std::make_unique<Pan>());
        pans.back()->name = name;
        gLibrary.pans.push_back(pans.back().get());
        return pans.back().get();
    }
    Arrangement* NewPoint(const QString& volume)
    {
        points.push_back(std::make_unique<Arrangement>());
        points.back()->boundingVolumeName = volume;
        gLibrary.arrangements.push_back(points.back().get());
        return points.back().get();
    }

    // Declared first and so destroyed last: the context outlives the pans and points below.
    VstTest::GLTestContext gl{16, 16};
    std::vector<std::unique_ptr<Pan>> pans;
    std::vector<std::unique_ptr<Arrangement>> points;
    float savedRadius = gLibrary.arrangementPointRadius;
};

} // namespace

TEST_F(PickingDraws, ShownPansAreDrawnWithTheirIdsAsNames)
{
    Pan* shown = NewPan("Torso");
    Pan* hidden = NewPan("Arm");
    hidden->shown = false;
    Pan* moved = NewPan("Leg");
    Matrix4 away;
    // This pan is shown, but 5000 lies far outside a window that ends at 200, so its id must be
    // missing.
    away[12] = 5000.0f;
    moved->SetLocalMatrix(away);
    const std::vector<GLuint> names =
        PickNames([] { gLibrary.DrawPansForPicking(); }, -200, 200, -600, 600);
    EXPECT_EQ(names, std::vector<GLuint>{static_cast<GLuint>(shown->id)});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PickingDraws, ArrangementPointsSitOnTheirVolumeAtTheLibraryRadius)
{
    NewPan("Torso");
    Arrangement* point = NewPoint("torso"); // names match without regard to case
    point->positionY = 0.1f;                // 100 mm up the 1000 mm volume
    // Neither this point nor the hidden one after it may add a name, or the exact comparisons
    // below fail.
    NewPoint("No such volume");
    NewPoint("Torso")->shown = false;
    // With the centre at y = 100, the window from x = 20 to 30 lies beyond a radius of 18 but is
    // reached by one of 25.
    struct Case {
        const char* name;
        float radius;
        float left, right, bottom, top;
        bool hit;
    } cases[] = {
        {"at its place", 18.0f, -5, 5, 95, 105, true},
        {"not below the middle", 18.0f, -5, 5, -105, -95, false},
        {"outside the radius", 18.0f, 20, 30, 95, 105, false},
        {"inside a larger radius", 25.0f, 20, 30, 95, 105, true},
    };
    for (const Case& c : cases) {
        gLibrary.arrangementPointRadius = c.radius;
        const std::vector<GLuint> names = PickNames([] { gLibrary.DrawArrangementsForPicking(); },
                                                    c.left, c.right, c.bottom, c.top);
        EXPECT_EQ(names, c.hit ? std::vector<GLuint>{static_cast<GLuint>(point->id)}
                               : std::vector<GLuint>{})
            << c.name;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
