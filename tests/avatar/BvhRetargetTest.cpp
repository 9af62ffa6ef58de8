// BVH motions on bodies whose joints share the motion's names: a body whose
// joints stand turned at rest (bones along their own axes) takes the motion's
// turns from its rest, one whose joints stand unturned takes the channels as
// its joints' own.
#include "avatar/AnimationController.h"
#include "avatar/ArticulatedBodyAnimation.h"
#include "avatar/SkinController.h"
#include "avatar/TransformerAnimation.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "models/BvhMotion.h"
#include "support/AvatarScene.h"
#include "support/TestData.h"

#include <map>
#include <memory>

using namespace Sartorine;
using namespace VstTest;

namespace {

class BvhOnNamedJoints : public AvatarScene {
protected:
    AnimationController& Controller() { return gLibrary.MainAnimation(); }
    ArticulatedBodyAnimation* Motion()
    {
        for (const AnimationInstance& i : Controller().instances)
            if (auto* a = dynamic_cast<ArticulatedBodyAnimation*>(i.animation)) return a;
        return nullptr;
    }
};

// The centre of the points each joint holds, as the positions place them.
std::map<QString, Vector3> BoxCentres(const SkinController& skin, const std::vector<Vector3>& at)
{
    std::map<QString, std::pair<Vector3, int>> sums;
    for (uint32_t v = 0; v < skin.vertexCount; ++v) {
        const SkinController::JointInfluence& held = skin.jointInfluences[skin.jointWeights[v].first];
        auto& sum = sums[skin.jointNodes[held.joint]->name];
        sum.first = sum.first + at[v];
        ++sum.second;
    }
    std::map<QString, Vector3> out;
    for (const auto& s : sums) out[s.first] = s.second.first * (1.0f / float(s.second.second));
    return out;
}

} // namespace

// A body made in Blender 3.4 (data/blender-3.4-bone-frames-body.py: eleven
// bones of the common motion-capture names along their own axes, a box per
// bone held by it alone) and the action Blender's BVH exporter wrote of it
// (joints world-aligned, Z up): at the first frame the body stands as drawn,
// at the last each box is where Blender poses it, the hips 0.1 m along as
// Blender's travel (a metre there is 1000 of the body's units). Taken as the
// joints' own turns, the channels folded the body.
TEST_F(BvhOnNamedJoints, ABlenderMotionPosesABlenderBodyAsBlenderDoes)
{
    ASSERT_TRUE(LoadModel(DataFile(QStringLiteral("blender-3.4-bone-frames-body.dae"))));
    std::vector<SkinController*> skins;
    CollectSkinControllers(gLibrary.avatar.root, skins);
    ASSERT_EQ(skins.size(), 1u);
    SkinController& skin = *skins[0];
    ASSERT_TRUE(skin.ready);
    skin.ApplySkinning(true, 0.0f);
    const std::map<QString, Vector3> drawn = BoxCentres(skin, skin.positions);

    // Blender's box centres (metres, Z up) at the first and the last frame.
    struct Box {
        const char* bone;
        Vector3 first, last;
    } boxes[] = {
        {"Hips", {0, 0, 1.05f}, {0.1f, 0, 1.05f}},
        {"Spine", {0, 0, 1.25f}, {0.1f, -0.0388f, 1.2449f}},
        {"Head", {0, 0, 1.55f}, {0.1f, -0.1165f, 1.5347f}},
        {"LeftArm", {0.35f, 0, 1.4f}, {0.375f, -0.2031f, 1.3562f}},
        {"LeftForeArm", {0.65f, 0, 1.4f}, {0.525f, -0.4541f, 1.2889f}},
        {"LeftUpLeg", {0.1f, 0.01f, 0.775f}, {0.0874f, 0.0087f, 0.8051f}},
        {"LeftLeg", {0.1f, 0.01f, 0.325f}, {-0.1374f, 0.006f, 0.4153f}},
        {"RightArm", {-0.35f, 0, 1.4f}, {-0.25f, -0.0776f, 1.3898f}},
        {"RightForeArm", {-0.65f, 0, 1.4f}, {-0.55f, -0.0776f, 1.3898f}},
        {"RightUpLeg", {-0.1f, 0.01f, 0.775f}, {0, 0.01f, 0.775f}},
        {"RightLeg", {-0.1f, 0.01f, 0.325f}, {0, 0.01f, 0.325f}},
    };
    ASSERT_EQ(drawn.size(), std::size(boxes));
    // The body's unit and way up, from its rest: Blender's (x, y, z) is (x, z, -y).
    const float unit = drawn.at("Head").y / 1.55f;
    const auto place = [&](const Vector3& b) { return Vector3(b.x, b.z, -b.y) * unit; };
    // The import's axes left as they are, the motion's way up is found from
    // its rest; given (Y from Z, Z from -Y), they are taken.
    struct Axes {
        int axes[3];
        bool flips[3];
    } choices[] = {{{0, 1, 2}, {false, false, false}}, {{0, 2, 1}, {false, false, true}}};
    for (const Axes& a : choices) {
        SCOPED_TRACE(a.axes[1]);
        gLibrary.avatar.LoadBvhFile(DataFile(QStringLiteral("blender-3.4-bone-frames-body.bvh")),
                                    false, 1, a.axes[0], a.axes[1], a.axes[2], a.flips[0],
                                    a.flips[1], a.flips[2]);
        ASSERT_TRUE(Motion());
        EXPECT_TRUE(Texts().empty());
        // Five frames of 0.041667 s.
        for (const auto& [time, isLast] :
             {std::pair<float, bool>{0.0f, false}, {4 * 0.041667f, true}}) {
            SCOPED_TRACE(time);
            Controller().SetTime(AnimationController::AllAnimations, time, 0.0);
            skin.ApplySkinning(true, 0.0f);
            const std::map<QString, Vector3> now = BoxCentres(skin, skin.positions);
            for (const Box& b : boxes) {
                SCOPED_TRACE(b.bone);
                const Vector3 want = place(isLast ? b.last : b.first);
                EXPECT_LT((now.at(QLatin1String(b.bone)) - want).Length(), 0.002f * unit);
            }
        }
    }
}

// A body whose joints stand unturned at rest takes the channels as its
// joints' own transforms, as the motion's own avatars always did: every key
// is the plain motion's.
TEST_F(BvhOnNamedJoints, UnturnedJointsTakeTheChannelsAsTheirOwn)
{
    ASSERT_TRUE(LoadModel(WriteBody()));
    const std::string text =
        "HIERARCHY\nROOT J0\n{\n OFFSET 0 0 0\n CHANNELS 6 Xposition Yposition Zposition "
        "Zrotation Xrotation Yrotation\n JOINT J2\n {\n  OFFSET 0 10 0\n  CHANNELS 3 Zrotation "
        "Xrotation Yrotation\n  End Site\n  {\n   OFFSET 0 5 0\n  }\n }\n}\nMOTION\nFrames: 2\n"
        "Frame Time: 0.5\n0 0 0 0 0 0 0 0 0\n0 10 0 0 0 10 0 20 0\n";
    const QString path = Write(QStringLiteral("walk.bvh"), text);
    gLibrary.avatar.LoadBvhFile(path, false, 2, 0, 1, 2, false, false, false);
    ArticulatedBodyAnimation* loaded = Motion();
    ASSERT_TRUE(loaded);

    BvhMotion motion(path.toLocal8Bit());
    std::map<QString, Transformer*> nodes;
    Transformer::BuildNameMap(gLibrary.avatar.root, nodes);
    const ArticulatedBodyAnimation plain(QStringLiteral("walk.bvh"), motion, 2, 0, 1, 2, false,
                                         false, false, nodes);
    ASSERT_EQ(loaded->records.size(), plain.records.size());
    for (size_t r = 0; r < plain.records.size(); ++r) {
        EXPECT_EQ(loaded->records[r]->targetNode, plain.records[r]->targetNode);
        ASSERT_EQ(loaded->records[r]->keys.size(), plain.records[r]->keys.size());
        for (size_t k = 0; k < plain.records[r]->keys.size(); ++k)
            EXPECT_TRUE(loaded->records[r]->keys[k].matrix == plain.records[r]->keys[k].matrix)
                << r << " " << k;
    }
}
