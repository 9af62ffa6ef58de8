// The COLLADA reader's animation: channel targets and their members, the
// transform index, key data by semantic, refused channels, nested
// animations, the constant animations of the other nodes and the start
// offset that plays the first key at 0.
#include "avatar/AnimationController.h"
#include "avatar/ArticulatedBodyAnimation.h"
#include "avatar/TransformerAnimation.h"
#include "models/ColladaTestSupport.h"

using namespace Sartorine;
using namespace VstTest;

namespace {

// The cases below count Bone1's transforms in the order written here: translate 0, rotateY 1,
// rotateZ 2, scale 3, matrix 4. Reordering them shifts the expected indices. The numbers are
// metres, so the translation 1 2 3 comes back as 1000, 2000, 3000.
const std::string kBone =
    "<node id=\"Bone1\" sid=\"Bone1\" name=\"Bone1\" type=\"JOINT\"><translate sid=\"translate\">1 2 3</translate>"
    "<rotate sid=\"rotateY\">0 1 0 10</rotate><rotate sid=\"rotateZ\">0 0 1 20</rotate>"
    "<scale sid=\"scale\">1 1 1</scale><matrix sid=\"transform\">1 0 0 4 0 1 0 5 0 0 1 6 0 0 0 1</matrix></node>"
    "<node name=\"still\"/>";

// Joins an input source, an output source, a sampler and a channel into one animation element,
// with ids derived from id so that several can share a document. A non-empty extra must be a
// source whose id is id + "-ip", because the sampler then refers to that name for its
// interpolation.
std::string Channel(const std::string& id, const std::string& target, const std::vector<float>& times,
                    const std::vector<float>& values, int stride, const std::string& extra = std::string())
{
    return "<animation id=\"" + id + "\">" + FloatSource(id + "-in", times, 1) + FloatSource(id + "-out", values, stride) +
           extra + "<sampler id=\"" + id + "-s\"><input semantic=\"INPUT\" source=\"#" + id + "-in\"/>"
           "<input semantic=\"OUTPUT\" source=\"#" + id + "-out\"/>" +
           (extra.empty() ? "" : "<input semantic=\"INTERPOLATION\" source=\"#" + id + "-ip\"/>") +
           "</sampler><channel source=\"#" + id + "-s\" target=\"" + target + "\"/></animation>";
}

ArticulatedBodyAnimation* LastAnimation()
{
    // The newest registration is at the back of the list. The result is null when nothing is
    // registered or when the last entry is another kind of animation, so callers assert it before
    // use.
    auto& instances = gLibrary.avatarMotion.instances;
    return instances.empty() ? nullptr : dynamic_cast<ArticulatedBodyAnimation*>(instances.back().animation);
}

} // namespace

using ColladaAnimation = ColladaFixture;

TEST_F(ColladaAnimation, ChannelsAddressTheirTransformAndMember)
{
    std::vector<float> matrices;
    // Two row-major matrices that differ in their x translation, 0 and then 1 metre, with y and z
    // fixed at 2 and 3. The second key must therefore hold 1000 in element 12 and 2000 in element
    // 13.
    for (int k = 0; k < 2; ++k) {
        const float m[16] = {1, 0, 0, float(k), 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1};
        matrices.insert(matrices.end(), m, m + 16);
    }
    const struct {
        const char* target;
        std::vector<float> values;
        int stride;
        bool read;
        // In the rows that read, kind is 0 for a rotation, 1 for a translation, 2 for a scale and
        // 3 for a matrix. Component 0 to 2 picks an axis, 3 the whole value, 4 the angle and 5 a
        // single matrix element. Refused rows leave these at 0 and they are not compared.
        int kind, component, index;
        float key1;    // element 12 of the second key, or the value checked
        // What the record keeps from the node's own transform: the resting translation in
        // millimetres when one axis is keyed, the axis for a rotation, and zero when the channel
        // replaces the whole value.
        Vector3 base;
    } cases[] = {
        {"Bone1/translate.X", {0, 10}, 1, true, 1, 0, 0, 10000.0f, {1000, 2000, 3000}},
        {"Bone1/rotateZ.ANGLE", {0, 45}, 1, true, 0, 4, 2, 45.0f, {0, 0, 1}},
        {"Bone1/rotateY.ANGLE", {5, 6}, 1, true, 0, 4, 1, 6.0f, {0, 1, 0}},
        {"Bone1/scale.Y", {1, 2}, 1, true, 2, 1, 3, 2.0f, {1, 1, 1}},
        {"Bone1/translate", {0, 0, 0, 1, 2, 3}, 3, true, 1, 3, 0, 1000.0f, {0, 0, 0}},
        {"Bone1/transform", matrices, 16, true, 3, 3, 4, 1000.0f, {0, 0, 0}},
        {"Bone1/transform(3)(0)", {0, 7}, 1, true, 3, 5, 4, 7000.0f, {0, 0, 0}},
        {"Bone1/transform(0)(3)", {0, 7}, 1, true, 3, 5, 4, 7.0f, {0, 0, 0}},
        {"Bone1/transform(4)(0)", {0, 7}, 1, false, 0, 0, 0, 0, {}},
        {"Bone1/transform(-1)(0)", {0, 7}, 1, false, 0, 0, 0, 0, {}},
        {"Bone1/translate(0)(0)", {0, 7}, 1, false, 0, 0, 0, 0, {}},
        {"Bone1/translate.X", {0, 10, 20}, 1, false, 0, 0, 0, 0, {}}, // 3 outputs, 2 keys
        {"Bone1/translate.X", {0, 1, 2, 3}, 2, false, 0, 0, 0, 0, {}}, // pairs fit no semantic
        {"Bone1/nothing", {0, 1}, 1, false, 0, 0, 0, 0, {}},
        {"Nobody/translate.X", {0, 1}, 1, false, 0, 0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " stride " + std::to_string(c.stride));
        Reset();
        // Channel "b" is valid in each case, so an animation is registered even when "a" is
        // refused, and the test can tell one dropped channel from a failed load.
        const std::string animation = Channel("a", c.target, {0, 1}, c.values, c.stride) +
                                      Channel("b", "Bone1/scale.X", {0, 1}, {1, 1}, 1);
        Transformer3D* root = Load(ColladaDocument("<library_animations>" + animation + "</library_animations>", kBone));
        ASSERT_TRUE(root);
        ArticulatedBodyAnimation* motion = LastAnimation();
        ASSERT_TRUE(motion);
        EXPECT_EQ(motion->name, "doc.dae");
        // The other channel always reads; the refused one is dropped alone.
        const TransformerAnimation* a = nullptr;
        // Skips the record of channel "b", which is the one with kind 2 and component 0. The
        // scale.Y case has component 1 and is still found. Records without a target node belong to
        // nodes that no channel moves.
        for (const TransformerAnimation* r : motion->records)
            if (r->targetNode && !(r->kind == 2 && r->component == 0)) a = r;
        if (!c.read) {
            EXPECT_FALSE(a);
            continue;
        }
        ASSERT_TRUE(a);
        EXPECT_EQ(a->targetNode, FindNode(root, "Bone1"));
        EXPECT_EQ(a->kind, c.kind);
        EXPECT_EQ(a->component, c.component);
        EXPECT_EQ(a->transformIndex, c.index);
        ASSERT_EQ(a->keys.size(), 2u);
        EXPECT_FLOAT_EQ(a->keys[0].time, 0.0f);
        EXPECT_FLOAT_EQ(a->keys[1].time, 1.0f);
        // A single matrix element keeps its keyed value in element 12 whichever element it
        // addresses. It is scaled to millimetres for (3)(0), a translation, where 7 becomes 7000,
        // but not for (0)(3), where 7 stays 7.
        if (c.component == 5) {
            EXPECT_FLOAT_EQ(a->keys[1].matrix[12], c.key1);
            // The fifth character from the end is the first bracketed digit: "transform(3)(0)"
            // gives 3.
            EXPECT_EQ(a->column, c.target[strlen(c.target) - 5] - '0');
            EXPECT_FLOAT_EQ(a->baseMatrix[12], 4000.0f);
        } else {
            EXPECT_FLOAT_EQ(a->keys[1].matrix[12], c.key1);
            EXPECT_EQ(a->baseVector, c.base);
        }
        if (c.stride == 16) EXPECT_FLOAT_EQ(a->keys[1].matrix[13], 2000.0f);
    }
}

TEST_F(ColladaAnimation, NestedAnimationsReadAndEveryOtherNodeHoldsStill)
{
    // Ten nodes: the root, three animated bones, six others. Keys from 2 s.
    std::string nodes = "<node id=\"top\" name=\"top\">";
    for (int i = 0; i < 3; ++i)
        nodes += "<node id=\"B" + std::to_string(i) + "\" sid=\"B" + std::to_string(i) + "\" name=\"B" +
                 std::to_string(i) + "\"><translate sid=\"t\">0 0 0</translate></node>";
    for (int i = 0; i < 5; ++i) nodes += "<node name=\"n" + std::to_string(i) + "\"/>";
    nodes += "</node>";
    const std::string interpolation =
        NameSource("c-ip", {"STEP", "STEP"});
    // "b" sits two levels deep, inside "inner" inside "all", while "c" is a sibling of "all". The
    // key ranges are 2 to 3, 2 to 4 and 2.5 to 3, so the whole animation must span 2 to 4.
    const std::string animations =
        "<library_animations><animation id=\"all\">" + Channel("a", "B0/t.X", {2, 3}, {0, 1}, 1) +
        "<animation id=\"inner\">" + Channel("b", "B1/t.Y", {2, 4}, {0, 1}, 1) + "</animation></animation>" +
        Channel("c", "B2/t.Z", {2.5f, 3}, {0, 1}, 1, interpolation) + "</library_animations>";
    Transformer3D* root = Load(ColladaDocument(animations, nodes));
    ASSERT_TRUE(root);
    ArticulatedBodyAnimation* motion = LastAnimation();
    ASSERT_TRUE(motion);
    // One record for each of the ten nodes: three from channels and seven that hold a node still.
    ASSERT_EQ(motion->records.size(), 10u);
    int channels = 0;
    for (const TransformerAnimation* r : motion->records) {
        if (r->targetNode) {
            ++channels;
            // B2 carries the STEP source and reads as 0. The other two have no interpolation input
            // and read as 1.
            EXPECT_EQ(r->interpolation, r->targetNode->name == "B2" ? 0 : 1);
            continue;
        }
        // A holding record has its two keys at the ends of the whole animation, 2 and 4, and not
        // at those of a single channel.
        EXPECT_EQ(r->kind, 4);
        ASSERT_EQ(r->keys.size(), 2u);
        EXPECT_FLOAT_EQ(r->keys[0].time, 2.0f);
        EXPECT_FLOAT_EQ(r->keys[1].time, 4.0f);
    }
    EXPECT_EQ(channels, 3);
    EXPECT_FLOAT_EQ(motion->startTime, 2.0f);
    EXPECT_FLOAT_EQ(motion->endTime, 4.0f);
    // Registered so that its first key plays at 0.
    EXPECT_FLOAT_EQ(gLibrary.avatarMotion.instances.back().startOffset, -2.0f);
    EXPECT_FLOAT_EQ(gLibrary.avatarMotion.currentTime, gLibrary.avatarMotion.startTime);
}

// Rotations keyed in degrees turn by the angle between their keys, full
// turns and all: keys 0, 360 and 720 spin the arm round twice, where the
// shortest path between the keys' orientations would not move it at all.
TEST_F(ColladaAnimation, AnglesKeyedInFullTurnsTurnThroughThem)
{
    const std::string nodes =
        "<node id=\"spinner\" sid=\"spinner\" name=\"spinner\"><rotate sid=\"rotateY\">0 1 0 0</rotate>"
        "<node id=\"arm\" name=\"arm\"><translate>3 0 0</translate></node></node>";
    const std::string animations =
        "<library_animations>" + Channel("spin", "spinner/rotateY.ANGLE", {0, 1, 2}, {0, 360, 720}, 1) +
        "</library_animations>";
    Transformer3D* root = Load(ColladaDocument(animations, nodes));
    ASSERT_TRUE(root);
    Transformer3D* arm = FindNode(root, "arm");
    ASSERT_TRUE(arm);
    ArticulatedBodyAnimation* animation = LastAnimation();
    ASSERT_TRUE(animation);
    // One second covers 360 degrees, so 0.25 is a quarter turn about +y, which takes the arm from
    // +x to -z. At 1.75 the angle is 630 degrees, the same as 270, which puts it on +z.
    const struct {
        float time;
        float x, z; // the arm, millimetres
    } cases[] = {{0.0f, 3000, 0}, {0.25f, 0, -3000}, {0.5f, -3000, 0}, {1.0f, 3000, 0}, {1.75f, 0, 3000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        bool applied = false;
        animation->ApplyFrame(c.time, 0.0, applied);
        animation->ResetTarget();
        // The channel turns the parent "spinner", so the arm's world matrix has to be worked out
        // again from the root before its position is read.
        arm->ComputeWorldFromRoot();
        EXPECT_NEAR(arm->worldMatrix.m[12], c.x, 0.5f);
        EXPECT_NEAR(arm->worldMatrix.m[14], c.z, 0.5f);
    }
}
