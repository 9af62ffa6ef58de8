// A garment on the generated mannequin: two rectangles placed on the front
// and back of a volume round the lower torso, sewn down both sides by the
// pre-stages, drape for 90 ticks: they fall onto the body and end with no
// vertex inside the skin, finite and never too fast, without a failed
// internal check (a failed check fails the test).
#include "support/BodyDrape.h"
#include "support/DrapeTicks.h"
#include "support/MannequinFiles.h"
#include "support/TickingView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Sartorine;
using namespace VstTest;

namespace {

TEST(MannequinDrape, TwoSewnRectanglesRoundTheTorsoEndOutsideTheSkin)
{
    gLibrary.Initialize();
    MannequinBody body;
    ASSERT_TRUE(body.Load());
    SkinController* skin = gLibrary.avatar.mainSkinController;
    ASSERT_TRUE(skin);
    BodyDrape::Subject subject;
    subject.skin = skin;
    // Pelvis to the middle of the back: the patterns stay below the arms.
    subject.lowJoint = FindNode(body.model, QStringLiteral("pelvis"));
    subject.highJoint = FindNode(body.model, QStringLiteral("j_c_spine2"));
    ASSERT_TRUE(subject.lowJoint && subject.highJoint);
    subject.restPositions.assign(skin->positions.begin(), skin->positions.begin() + skin->vertexCount);
    subject.patternHeight = 400.0f;
    subject.unload = [&body] { body.Unload(); };
    BodyDrape scene(subject, 20.0f);
    ClothController& garment = *scene.garment;

    const std::vector<uint32_t> triangles(skin->indices.begin(), skin->indices.begin() + 3 * size_t(skin->triangleCount));
    auto inside = [&](int k) {
        const std::vector<Vector3> now(skin->positions.begin(), skin->positions.begin() + skin->vertexCount);
        const MeshInterior interior(now, triangles);
        std::vector<uint32_t> in;
        const Pattern* p = scene.patterns[k];
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v)
            if (interior.Inside(p->vertices[v])) in.push_back(v);
        return in;
    };
    for (int k = 0; k < 2; ++k) {
        ASSERT_GT(scene.patterns[k]->Mesh3D::vertexCount, 100u);
        ASSERT_TRUE(inside(k).empty()) << "placed inside the skin: pattern " << k;
    }

    float placedLowest = 1e30f;
    for (int k = 0; k < 2; ++k)
        for (const Vector3& q : scene.placed[k]) placedLowest = std::min(placedLowest, q.y);

    const float speedBound = std::sqrt(2.0f * 9800.0f * subject.patternHeight);
    // Their lowest point has settled by tick 60 and the mean speed is under
    // 5 mm/s from tick 90 on: ticks after that add time, not a case.
    ViewSteps view(garment);
    for (int tick = 0; tick < 90; ++tick) {
        view.Tick();
        ASSERT_TRUE(SoundTick(tick, garment.positions.data(), garment.velocities.data(),
                              size_t(garment.clothVertexCount), speedBound));
    }
    EXPECT_FALSE(view.Running());
    for (const SeamLinePair* seam : scene.seams) EXPECT_TRUE(seam->sewn);
    // It fell from where it was placed, and onto the body, not through it
    // (about 15 mm: the skin's surface stands a full offset out at creases,
    // so the cloth rests a little higher there than on a vertex normal).
    float lowest = 1e30f;
    for (int k = 0; k < 2; ++k)
        for (uint32_t v = 0; v < scene.patterns[k]->Mesh3D::vertexCount; ++v)
            lowest = std::min(lowest, scene.patterns[k]->vertices[v].y);
    EXPECT_GE(placedLowest - lowest, 12.0f);
    for (int k = 0; k < 2; ++k) {
        const std::vector<uint32_t> in = inside(k);
        EXPECT_TRUE(in.empty()) << in.size() << " vertices of pattern " << k << " inside the skin, the first "
                                << (in.empty() ? 0u : in.front());
    }
}

} // namespace
