#include "ClothControllerFixture.h"

#include "core/Mesh.h"
#include "document/Library.h"
#include "scene/Camera.h"
#include "sewing/Tack.h"
#include "sewing/TackOnAvatar.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

class TackEnds : public VstTest::ClothGarment {
protected:
    void SetUp() override
    {
        ClothGarment::SetUp();
        a = Grid(1, 1, 100, {0, 0});
        b = Grid(1, 1, 100, {0, 0});
        Build();
        // b floats 100 mm above a, nearer an eye looking down -z.
        for (uint32_t v = 0; v < b->Mesh3D::vertexCount; ++v) b->Mesh3D::vertices[v].z = 100.0f;
        gLibrary.currentClothController = cloth.get();
        camera.SetViewport(0, 0, 100, 100);
        camera.SetEyePosition(Vector3(0, 0, 1000));
    }
    void TearDown() override
    {
        gLibrary.currentClothController = nullptr;
        ClothGarment::TearDown();
    }

    // The end at a corner of the first triangle (corners 0, 1 and 3 of the
    // grid cell).
    static ParametricPoint Corner(Pattern* p, int corner)
    {
        ParametricPoint end;
        end.pattern = p;
        end.triangle = 0;
        for (int k = 0; k < 3; ++k) end.weights[k] = k == corner ? 1.0f : 0.0f;
        return end;
    }

    Pattern* a = nullptr;
    Pattern* b = nullptr;
    Camera camera;
};

} // namespace

TEST_F(TackEnds, PickEndTakesTheEndNearTheCursorNearerTheEye)
{
    struct Case {
        const char* name;
        Pattern* first;
        int firstCorner;
        Pattern* second;
        int secondCorner;
        float x, y;
        int picked;
    };
    // Corner 0 projects to the window's centre; corner 1 lies 100 mm off.
    const Case cases[] = {
        {"no end near the cursor", a, 0, b, 0, 70, 70, 2},
        {"both near: the second is nearer", a, 0, b, 0, 50, 50, 1},
        {"both near: the first is nearer", b, 0, a, 0, 50, 50, 0},
        {"both near at one distance", a, 0, a, 0, 50, 50, 2},
        {"only the far end near", a, 0, b, 1, 52, 48, 0},
        {"cursor within 4 pixels", b, 1, a, 0, 53.5f, 46.5f, 1},
        {"cursor 5 pixels off", b, 1, a, 0, 55, 50, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tack tack(Corner(c.first, c.firstCorner), Corner(c.second, c.secondCorner));
        tack.selectedEnd = 2 - c.picked; // anything else
        tack.PickEnd(camera, c.x, c.y, {});
        EXPECT_TRUE(tack.selected);
        EXPECT_EQ(tack.selectedEnd, c.picked);
    }
}

TEST_F(TackEnds, SetEndMovesOneEndAndResetsTheSimulationData)
{
    Tack tack(Corner(a, 0), Corner(a, 1));
    const float weights[3] = {0.0f, 0.0f, 1.0f};
    ASSERT_TRUE(cloth->HasSimulationData());
    // The whole tack picked: nothing moves, the data are still reset.
    tack.SetEnd(2, b, 1, weights);
    EXPECT_FALSE(cloth->HasSimulationData());
    EXPECT_EQ(tack.firstEnds[0].pattern, a);
    EXPECT_EQ(tack.secondEnds[0].pattern, a);
    EXPECT_EQ(tack.secondEnds[0].weights[1], 1.0f);

    Build();
    tack.SetEnd(1, b, 1, weights);
    EXPECT_FALSE(cloth->HasSimulationData());
    EXPECT_EQ(tack.firstEnds[0].pattern, a);
    const ParametricPoint& moved = tack.secondEnds[0];
    EXPECT_EQ(moved.pattern, b);
    EXPECT_EQ(moved.triangle, 1);
    EXPECT_EQ(moved.weights[2], 1.0f);
    // The triangle's third corner (grid vertex 2, at (0, 100)) in the
    // pattern's own coordinates.
    EXPECT_NEAR(moved.position[0], 0.0f, 1e-3f);
    EXPECT_NEAR(moved.position[1], 100.0f, 1e-3f);

    // A missing pattern is refused and changes nothing.
    Build();
    VstTest::AssertRecorder checks;
    tack.SetEnd(0, nullptr, 0, weights);
    EXPECT_TRUE(checks.Failed("Basting", 243));
    EXPECT_EQ(tack.firstEnds[0].pattern, a);
    EXPECT_TRUE(cloth->HasSimulationData());

    TackOnAvatar onAvatar;
    onAvatar.SetClothEnd(nullptr, 0, weights);
    EXPECT_TRUE(checks.Failed("Basting", 454));
    EXPECT_TRUE(onAvatar.clothEnds.empty());
    onAvatar.avatarEnds.emplace_back();
    onAvatar.clothEnds.push_back(Corner(a, 0));
    onAvatar.SetClothEnd(b, 1, weights);
    EXPECT_EQ(onAvatar.clothEnds.size(), 1u);
    EXPECT_EQ(onAvatar.clothEnds[0].pattern, b);
    EXPECT_FALSE(cloth->HasSimulationData());
}

TEST_F(TackEnds, PickEndOnTheAvatarCountsOnlyAValidAvatarEnd)
{
    // The avatar end 200 mm nearer the eye than the cloth end, both over the
    // window's centre.
    const Vector3 corners[3] = {{0, 0, 200}, {100, 0, 200}, {0, 100, 200}};
    const uint32_t triangle[3] = {0, 1, 2};
    Mesh body(3, corners, 1, triangle);
    const std::vector<Mesh*> colliders{&body};
    TackOnAvatar tack;
    SolidParametricPoint onBody;
    onBody.triangle = 0;
    onBody.collider = 0;
    onBody.colliderTriangleCount = 1;
    onBody.colliderVertexCount = 3;
    tack.avatarEnds.push_back(onBody);
    tack.clothEnds.push_back(Corner(a, 0));
    tack.PickEnd(camera, 50, 50, colliders);
    EXPECT_EQ(tack.selectedEnd, 0);
    // A changed body: only the cloth end is left to pick.
    tack.avatarEnds[0].colliderVertexCount = 4;
    tack.PickEnd(camera, 50, 50, colliders);
    EXPECT_EQ(tack.selectedEnd, 1);
    tack.PickEnd(camera, 50, 50, {});
    EXPECT_EQ(tack.selectedEnd, 1);
}
