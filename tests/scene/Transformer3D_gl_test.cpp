/*
 * Draws small node trees into a test GL context and reads single pixels back to check how
 * Transformer3D draws, picks, replays display lists and shows markers. Placed ties a node to a
 * Square whose fill colour tells which draw entry point reached it, so one pixel shows both where
 * the node landed and how it was called. A test checks that its context is valid before any GL
 * call and begins a black frame before a draw whose pixels it reads. The marker test also fills
 * the global sphere list and marked ids, and resets both at its end. glew.h has to come before
 * glu.h, which pulls in gl.h.
 */
#include <GL/glew.h>

#include "document/Library.h"
#include "scene/Transformer3D.h"
#include "support/GLTestContext.h"

#include <GL/glu.h>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// A scene object that draws an 8 x 8 square at its node's origin: green for
// the drawing passes, red for picking.
class Square : public SceneObject {
public:
    void Draw(int pass, cwc::glShader*) override
    {
        // Recorded so a test can tell a real call from a replayed display list, which leaves this
        // vector unchanged.
        passes.push_back(pass);
        Fill(0.0f, 1.0f, 0.0f);
    }
    void DrawForPicking(bool) override { Fill(1.0f, 0.0f, 0.0f); }
    void DrawWithMatrix(bool, void*, bool) override { Fill(0.0f, 0.0f, 1.0f); }

    // Sets the colour on each call, so a display list compiled from it holds the colour as well as
    // the quad.
    static void Fill(float r, float g, float b)
    {
        glColor3f(r, g, b);
        glBegin(GL_QUADS);
        glVertex2f(0, 0);
        glVertex2f(8, 0);
        glVertex2f(8, 8);
        glVertex2f(0, 8);
        glEnd();
    }

    std::vector<int> passes;
};

// A node at (x, y) holding a square; the caller releases the attachment.
struct Placed {
    Transformer3D node;
    Square square;
    Placed(float x, float y)
    {
        node.SetLocalMatrix(Matrix4::Translation({x, y, 0}));
        node.UpdateWorldMatrix();
        node.AddSceneObject(&square);
    }
    // This body runs before the members die. The square, declared last, is destroyed first, and
    // the node must not refer to it by then.
    ~Placed() { node.ReleaseAttachments(); }
};

bool IsBlack(const QColor& c) { return c.red() < 20 && c.green() < 20 && c.blue() < 20; }

} // namespace

TEST(Transformer3DDrawing, NodesDrawAtTheirWorldMatrixUnlessHidden)
{
    VstTest::GLTestContext gl(64, 32);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();

    Placed root(16, 0);
    Placed child(8, 16); // world (24, 16)
    // No UpdateWorldMatrix follows, so linking or drawing has to bring in the parent's offset: 16
    // + 8 = 24 in x, 0 + 16 = 16 in y.
    root.node.AddChild(&child.node);

    gl.BeginFrame(Qt::black);
    root.node.Draw(0, nullptr);
    EXPECT_EQ(gl.PixelAt(20, 4), QColor(0, 255, 0));
    EXPECT_EQ(gl.PixelAt(28, 20), QColor(0, 255, 0));
    // A square drawn without its node's matrix would cover 0 to 8 on both axes and turn this pixel
    // green.
    EXPECT_TRUE(IsBlack(gl.PixelAt(4, 4)));

    gl.BeginFrame(Qt::black);
    root.node.DrawForPicking(false);
    EXPECT_EQ(gl.PixelAt(20, 4), QColor(255, 0, 0));
    gl.BeginFrame(Qt::black);
    root.node.DrawWithMatrix(false, nullptr, false);
    EXPECT_EQ(gl.PixelAt(28, 20), QColor(0, 0, 255));

    // Only the root is hidden, yet the child's pixel (28, 20) must stay black too: hiding a node
    // hides its subtree.
    root.node.shown = false;
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        gl.BeginFrame(Qt::black);
        if (way == 0) root.node.Draw(0, nullptr);
        if (way == 1) root.node.DrawForPicking(false);
        if (way == 2) root.node.DrawWithMatrix(false, nullptr, false);
        EXPECT_TRUE(IsBlack(gl.PixelAt(20, 4)));
        EXPECT_TRUE(IsBlack(gl.PixelAt(28, 20)));
    }
}

TEST(Transformer3DDrawing, ACompiledNodeReplaysItsListOnlyForPassesZeroAndTwo)
{
    VstTest::GLTestContext gl(32, 16);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    Placed placed(4, 4);
    placed.node.CompileDisplayList();
    ASSERT_NE(placed.node.displayList, 0u);
    // Compiling calls the square once, with pass 0; that single entry is the baseline for the
    // check after the loop.
    EXPECT_EQ(placed.square.passes, std::vector<int>{0});

    for (int pass = 0; pass <= 4; ++pass) {
        SCOPED_TRACE(pass);
        gl.BeginFrame(Qt::black);
        placed.node.Draw(pass, nullptr);
        const bool drawn = pass == 0 || pass == 2;
        EXPECT_EQ(gl.PixelAt(8, 8), drawn ? QColor(0, 255, 0) : QColor(0, 0, 0));
    }
    // The list is replayed, the square itself is not asked again.
    EXPECT_EQ(placed.square.passes, std::vector<int>{0});

    // Picking replays the same list.
    gl.BeginFrame(Qt::black);
    placed.node.DrawForPicking(false);
    // Green, not the red of Square::DrawForPicking, shows that the list was used.
    EXPECT_EQ(gl.PixelAt(8, 8), QColor(0, 255, 0));

    const unsigned first = placed.node.displayList;
    placed.node.CompileDisplayList();
    // Compiling again may reuse the old id or make a new one, but with a new id the old list must
    // be gone.
    EXPECT_FALSE(glIsList(first) && placed.node.displayList != first);
    glDeleteLists(placed.node.displayList, 1);
}

TEST(Transformer3DDrawing, MarkersFollowSelectionMarksAndPass)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();

    // The shared unit sphere, as the 3D view's render set-up makes it.
    GLUquadric* quadric = gluNewQuadric();
    gLibrary.sphereList = glGenLists(1);
    glNewList(gLibrary.sphereList, GL_COMPILE);
    // With radius 1, the scale a node applies is the marker's radius in pixels.
    gluSphere(quadric, 1.0, 10, 10);
    glEndList();
    gluDeleteQuadric(quadric);

    // Replaces the projection after BeginFrame, with a depth range that holds a sphere reaching
    // more than 12 units either side of z = 0. Modelview is made current last, ready for the
    // node's matrix.
    auto frame = [&] {
        gl.BeginFrame(Qt::black);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, 64.0, 0.0, 64.0, -100.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
    };

    Placed placed(32, 32);
    placed.node.showMarker = true;

    struct Case {
        const char* label;
        int pass;
        bool selected;
        bool marked;
        bool accessory;
        QColor centre;   // (28, 28): inside every marker, outside the square
        QColor ring;     // (32, 20): 12 from the centre, inside the marked size only
    };
    const QColor none(0, 0, 0);
    const QColor green(77, 230, 77), yellow(255, 255, 0), purple(119, 13, 184);
    // Selection decides the colour ahead of a mark, while the mark alone decides the size. An
    // accessory shows a marker only when marked, and pass 4 shows none at all.
    const Case cases[] = {
        {"plain", 0, false, false, false, green, none},
        {"selected", 0, true, false, false, yellow, none},
        {"marked", 2, false, true, false, purple, purple},
        {"marked selected", 0, true, true, false, yellow, yellow},
        {"accessory", 0, false, false, true, none, none},
        {"marked accessory", 0, false, true, true, purple, purple},
        {"pass 4", 4, true, true, false, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        placed.node.selected = c.selected;
        placed.node.accessory = c.accessory;
        // Marks live in a global list of node ids, so the previous case's mark has to be removed
        // first.
        MarkedNodeIds.clear();
        if (c.marked) MarkedNodeIds.push_back(placed.node.id);
        frame();
        placed.node.Draw(c.pass, nullptr);
        const QColor centre = gl.PixelAt(28, 28);
        const QColor ring = gl.PixelAt(32, 20);
        EXPECT_NEAR(centre.red(), c.centre.red(), 3);
        EXPECT_NEAR(centre.green(), c.centre.green(), 3);
        EXPECT_NEAR(centre.blue(), c.centre.blue(), 3);
        // Red and blue are enough to tell black (0, 0), yellow (255, 0) and purple (119, 184)
        // apart.
        EXPECT_NEAR(ring.red(), c.ring.red(), 3);
        EXPECT_NEAR(ring.blue(), c.ring.blue(), 3);
        // The square drawn after the marker keeps the node's own scale.
        EXPECT_EQ(gl.PixelAt(36, 36), QColor(0, 255, 0));
        EXPECT_TRUE(IsBlack(gl.PixelAt(50, 50)));
    }
    // Both globals outlive this test, and the list must be deleted while its context still exists.
    MarkedNodeIds.clear();
    glDeleteLists(gLibrary.sphereList, 1);
    gLibrary.sphereList = 0;
}
