// The rubber band drawn into an offscreen framebuffer: the two stippled
// passes fill each other's gaps in the pair of colours, the box while
// dragging is the rectangle to the current point, the lasso is closed, and
// the enable state is given back.
#include <GL/glew.h>

#include "support/GLTestContext.h"
#include "support/PixelNear.h"
#include "support/TestSeams.h"
#include "tools/SelectingTool3D.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Sartorine;

namespace {

constexpr int kSelectViewSize = 200;
const Vector3 kLight(0.8f, 0.8f, 0.8f);
const Vector3 kDark(0.2f, 0.2f, 0.2f);
constexpr int kLightGrey = 204;
constexpr int kDarkGrey = 51;

class SelectingToolGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(context.IsValid()) << context.Error().toStdString();
        context.MakeCurrent();
    }
    // Grey level of pixel (x, y), GL coordinates; -1 for neither colour.
    int Shade(const QImage& image, int x, int y) const
    {
        const QColor c = image.pixelColor(x, kSelectViewSize - 1 - y);
        if (VstTest::PixelNear(c, kLightGrey, kLightGrey, kLightGrey, 6)) return kLightGrey;
        if (VstTest::PixelNear(c, kDarkGrey, kDarkGrey, kDarkGrey, 6)) return kDarkGrey;
        if (VstTest::PixelNear(c, 0, 0, 0, 6)) return 0;
        return -1;
    }

    VstTest::GLTestContext context{kSelectViewSize, kSelectViewSize};
};

} // namespace

TEST_F(SelectingToolGL, BoxWhileDraggingIsTwoColourDashes)
{
    SelectingTool3D band(SelectingTool3D::Box);
    // Pixel centres, so each edge covers one row or column.
    band.Start(Vector2(20.5f, 30.5f));
    band.Drag(Vector2(180.5f, 150.5f));
    context.BeginFrame(Qt::black);
    band.Draw(kLight, kDark);
    const QImage image = context.Grab();
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));

    // Along the bottom edge every pixel is one of the colours, in runs of
    // the stipple factor: no gap is left black.
    std::vector<int> runs;
    int previous = -2;
    for (int x = 22; x <= 178; ++x) {
        const int shade = Shade(image, x, 30);
        ASSERT_TRUE(shade == kLightGrey || shade == kDarkGrey) << "gap or stray colour at x " << x;
        if (shade == previous)
            ++runs.back();
        else
            runs.push_back(1);
        previous = shade;
    }
    ASSERT_GT(runs.size(), 20u);
    for (size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_NEAR(runs[i], 4, 1) << "run " << i;

    // The other three edges are drawn, the inside and outside are not.
    for (const auto& p : {std::pair<int, int>{100, 150}, {20, 90}, {180, 90}})
        EXPECT_GT(Shade(image, p.first, p.second), 0) << p.first << ", " << p.second;
    for (const auto& p : {std::pair<int, int>{100, 90}, {10, 90}, {100, 170}})
        EXPECT_EQ(Shade(image, p.first, p.second), 0) << p.first << ", " << p.second;
}

TEST_F(SelectingToolGL, LassoIsClosedAndBoxCornersAreNotDrawn)
{
    SelectingTool3D lasso(SelectingTool3D::Lasso);
    lasso.Start(Vector2(40.5f, 40.5f));
    lasso.Drag(Vector2(160.5f, 40.5f));
    lasso.Drag(Vector2(160.5f, 160.5f));
    context.BeginFrame(Qt::black);
    lasso.Draw(kLight, kDark);
    QImage image = context.Grab();
    // The diagonal back to the press point closes the loop.
    int drawn = 0;
    for (int t = 50; t <= 150; t += 10) drawn += Shade(image, t, t) > 0 ? 1 : 0;
    EXPECT_EQ(drawn, 11);

    // Corners made at the release are no drag outline: the check fails and
    // nothing is drawn.
    SelectingTool3D box(SelectingTool3D::Box);
    box.Start(Vector2(20.5f, 20.5f));
    box.Drag(Vector2(100.5f, 100.5f));
    box.UpdateBoxPolygon();
    VstTest::AssertRecorder checks;
    context.BeginFrame(Qt::black);
    box.Draw(kLight, kDark);
    image = context.Grab();
    EXPECT_TRUE(checks.Failed("SelectingTool3D", 173));
    EXPECT_EQ(Shade(image, 60, 20), 0);
}
