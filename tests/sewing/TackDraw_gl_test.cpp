/*
 * Draws tacks between one-triangle meshes into a 64 by 64 context and reads pixels back to check
 * the dashes, the highlight and which ends appear. The helpers put a mesh corner on a known pixel
 * centre and attach a tack end to that corner, so the line runs along pixel row 32 and the end
 * points can be probed two rows beside it. Each test creates its context before drawing and starts
 * a new frame before each draw, since pixels from an earlier draw would otherwise be counted
 * again.
 */
#include <GL/glew.h>

#include "core/Mesh.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/Tack.h"
#include "sewing/TackOnAvatar.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Sartorine;

namespace {

// The colours differ by far more than the tolerance in Is, so a pixel can match at most one of
// them.
const Vector3 kTack(0.4f, 0.3f, 1.0f), kHighlight(1, 1, 0), kWhite(1, 1, 1), kBlack(0, 0, 0);

// One triangle whose first corner sits on the pixel centre given.
void OneTriangleAt(Pattern& p, float x, float y)
{
    // A pattern also carries a 2D mesh with a vertexCount of its own; going through the Mesh3D
    // base selects the 3D one.
    Mesh3D& mesh = p;
    mesh.vertexCount = 3;
    mesh.vertices.reset(new Vector3[3]{{x, y, 0}, {x + 4, y + 20, 0}, {x - 4, y + 20, 0}});
    mesh.triangleCount = 1;
    mesh.triangleIndices.reset(new int32_t[3]{0, 1, 2});
}

ParametricPoint FirstCorner(Pattern* p)
{
    ParametricPoint end;
    end.pattern = p;
    end.triangle = 0;
    return end; // weights (1, 0, 0)
}

// A channel of 0.3 is 76.5 of 255 and has to be rounded; 0.02 allows about five such steps.
bool Is(const QColor& c, const Vector3& want)
{
    return std::abs(c.redF() - want.x) < 0.02 && std::abs(c.greenF() - want.y) < 0.02 &&
           std::abs(c.blueF() - want.z) < 0.02;
}

// The colliders are not set here; a tack with an avatar end needs them added by the test.
BastingDrawStyle Style(bool showEnds)
{
    BastingDrawStyle style;
    style.colour = kTack;
    style.selectionColour = kHighlight;
    style.showEnds = showEnds;
    return style;
}

} // namespace

TEST(TackDrawGL, DashedInTwoColoursWithThePickedEndHighlighted)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    Pattern a, b;
    OneTriangleAt(a, 8.5f, 32.5f);
    OneTriangleAt(b, 56.5f, 32.5f);
    Tack tack(FirstCorner(&a), FirstCorner(&b));

    gl.BeginFrame();
    tack.Draw3D(Style(false));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The two stipples interleave: a quarter white, the rest the colour,
    // nothing left dark between the ends.
    int white = 0, coloured = 0, dark = 0;
    // The 45 pixels from 10 to 54 stay clear of both end points at 8 and 56. Integer division
    // makes the expected counts 11 white and 33 coloured, each with a margin of 3 for where the
    // pattern starts.
    for (int x = 10; x < 55; ++x) {
        const QColor c = gl.PixelAt(x, 32);
        if (Is(c, kWhite)) ++white;
        else if (Is(c, kTack)) ++coloured;
        else ++dark;
    }
    EXPECT_EQ(dark, 0);
    EXPECT_NEAR(white, 45 / 4, 3);
    EXPECT_NEAR(coloured, 45 * 3 / 4, 3);
    EXPECT_TRUE(Is(gl.PixelAt(32, 36), kBlack));

    // The second end picked: its point in the highlight, the first in the
    // colour; the line stays in the colour.
    tack.selected = true;
    // 0 and 1 pick one end, 2 picks the whole tack.
    tack.selectedEnd = 1;
    gl.BeginFrame();
    tack.Draw3D(Style(true));
    EXPECT_TRUE(Is(gl.PixelAt(56, 34), kHighlight));
    EXPECT_TRUE(Is(gl.PixelAt(8, 34), kTack));
    int highlighted = 0;
    for (int x = 14; x < 50; ++x) highlighted += Is(gl.PixelAt(x, 32), kHighlight);
    EXPECT_EQ(highlighted, 0);

    // The whole tack picked: the line in the highlight.
    tack.selectedEnd = 2;
    gl.BeginFrame();
    tack.Draw3D(Style(false));
    highlighted = 0;
    for (int x = 14; x < 50; ++x) highlighted += Is(gl.PixelAt(x, 32), kHighlight);
    // There are 36 pixels in the range; with a quarter of them white, about 27 would be
    // highlighted, so 20 leaves room for the dashes.
    EXPECT_GT(highlighted, 20);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(TackDrawGL, AnEndOnADeactivatedPatternDrawsNeitherLineNorPoint)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    Pattern a, b;
    OneTriangleAt(a, 8.5f, 32.5f);
    OneTriangleAt(b, 56.5f, 32.5f);
    // Only the second pattern is switched off: the first end must still show its point, while the
    // line needs both ends.
    b.active = false;
    Tack tack(FirstCorner(&a), FirstCorner(&b));
    gl.BeginFrame();
    tack.Draw3D(Style(true));
    EXPECT_TRUE(Is(gl.PixelAt(8, 34), kTack));
    EXPECT_TRUE(Is(gl.PixelAt(56, 32), kBlack));
    EXPECT_TRUE(Is(gl.PixelAt(56, 34), kBlack));
    for (int x = 14; x < 50; ++x) EXPECT_TRUE(Is(gl.PixelAt(x, 32), kBlack)) << x;

    // Frozen takes part in 3D again.
    b.frozen = true;
    gl.BeginFrame();
    tack.Draw3D(Style(true));
    EXPECT_TRUE(Is(gl.PixelAt(56, 34), kTack));
    // The pixel may fall on a white or a coloured dash, so it is only required not to be black.
    // The pattern is still inactive here; being frozen is enough to bring back its point and the
    // line.
    EXPECT_FALSE(Is(gl.PixelAt(32, 32), kBlack));
}

TEST(TackDrawGL, AnAvatarEndDrawsOnlyWhileItsColliderIsTheOneItWasMadeOn)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    Pattern cloth;
    OneTriangleAt(cloth, 56.5f, 32.5f);
    const Vector3 corners[3] = {{8.5f, 32.5f, 0}, {8.5f, 60.5f, 0}, {4.5f, 60.5f, 0}};
    const uint32_t triangle[3] = {0, 1, 2};
    Mesh body(3, corners, 1, triangle);
    std::vector<Mesh*> colliders{&body};
    TackOnAvatar tack;
    SolidParametricPoint onBody;
    onBody.triangle = 0;
    onBody.collider = 0;
    // The end keeps the triangle and vertex counts of the mesh it was made on, here 1 and 3. They
    // are compared with the collider at index 0 when drawing.
    onBody.colliderTriangleCount = 1;
    onBody.colliderVertexCount = 3;
    // The two lists run in parallel: the avatar end at index 0 is joined to the cloth end at index
    // 0.
    tack.avatarEnds.push_back(onBody);
    tack.clothEnds.push_back(FirstCorner(&cloth));
    BastingDrawStyle style = Style(true);
    style.colliders = &colliders;

    gl.BeginFrame();
    tack.Draw3D(style);
    EXPECT_TRUE(Is(gl.PixelAt(8, 34), kTack));
    EXPECT_FALSE(Is(gl.PixelAt(32, 32), kBlack));

    // The body's mesh has changed its counts: neither its end nor the line.
    body.vertexCount = 4;
    // Only the count was changed, the corners are where they were, so the mismatch alone hides the
    // avatar end and the line. The cloth end keeps its point.
    gl.BeginFrame();
    tack.Draw3D(style);
    EXPECT_TRUE(Is(gl.PixelAt(8, 34), kBlack));
    for (int x = 14; x < 50; ++x) EXPECT_TRUE(Is(gl.PixelAt(x, 32), kBlack)) << x;
    EXPECT_TRUE(Is(gl.PixelAt(56, 34), kTack));
    // Without the meshes at all, the same.
    body.vertexCount = 3;
    // The vertex count matches again by now, so the null pointer is the only reason left for the
    // end to be absent.
    style.colliders = nullptr;
    gl.BeginFrame();
    tack.Draw3D(style);
    EXPECT_TRUE(Is(gl.PixelAt(8, 34), kBlack));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
