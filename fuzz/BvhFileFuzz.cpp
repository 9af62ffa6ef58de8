// BVH text read by BvhMotion and, when read, built into an avatar motion by
// the BVH motion constructor over a small name map, and retargeted through
// the common joint names onto a small avatar skeleton. An accepted motion's
// table matches its counts.
#include "FuzzSupport.h"

#include "avatar/ArticulatedBodyAnimation.h"
#include "avatar/BvhRetarget.h"
#include "models/BvhMotion.h"
#include "scene/Transformer3D.h"

#include <memory>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

// Parses input bytes as BVH text and takes an accepted motion through two builders: the animation
// constructor with a name map, and retargeting onto a five-joint skeleton. Both take their axes
// and flips from the input's first byte, so the settings vary with the text itself. The records of
// both results must hold one key per frame. The seed below has 6 + 3 = 9 channels, hence nine
// values on each of its two frame lines.
const char kSeed[] =
    "HIERARCHY\nROOT Hips\n{\n\tOFFSET 0 90 0\n\tCHANNELS 6 Xposition Yposition Zposition Zrotation "
    "Xrotation Yrotation\n\tJOINT Spine\n\t{\n\t\tOFFSET 0 10 0\n\t\tCHANNELS 3 Zrotation Xrotation "
    "Yrotation\n\t\tEnd Site\n\t\t{\n\t\t\tOFFSET 0 5 0\n\t\t}\n\t}\n}\nMOTION\nFrames: 2\n"
    "Frame Time: 0.0333333\n0 90 0 0 0 0 0 0 0\r\n1 91 0 10 20 30 5 5 5\r\n";

// Fewer keys than the avatar's BVH load allows, to stay inside the fuzzer's
// memory limit.
constexpr uint64_t kMaxKeys = uint64_t(1) << 18;

} // namespace

void VstFuzz::WriteSeeds()
{
    Seed("two-joints", kSeed);
    // Sixteen channels without names, and one frame whose sixteen values form an identity matrix.
    std::string matrix = "HIERARCHY\nROOT M\n{\nOFFSET 0 0 0\nCHANNELS 16\n}\nMOTION\nFrames: 1\n"
                         "Frame Time: 0.5\n1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n";
    Seed("matrix", matrix);
    Seed("utf8-mark", "\xEF\xBB\xBF" + matrix);
    Seed("utf16le", Utf16WithMark(kSeed, true));
    Seed("utf16be", Utf16WithMark(matrix, false));
    // The four joints have 6 + 3 + 3 + 3 = 15 channels. In the second frame the hips move to x =
    // 10, while the upper leg turns 30 and the lower leg 20 about X.
    Seed("common-names",
         "HIERARCHY\nROOT mixamorig:Hips\n{\n OFFSET 0 0 0\n"
         " CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
         " JOINT mixamorig:LeftUpLeg\n {\n  OFFSET 9 -6 0\n"
         "  CHANNELS 3 Zrotation Xrotation Yrotation\n"
         "  JOINT mixamorig:LeftLeg\n  {\n   OFFSET 0 -40 0\n"
         "   CHANNELS 3 Zrotation Xrotation Yrotation\n"
         "   JOINT mixamorig:LeftFoot\n   {\n    OFFSET 0 -39 0\n"
         "    CHANNELS 3 Zrotation Xrotation Yrotation\n"
         "    End Site\n    {\n     OFFSET 0 -5 12\n    }\n   }\n  }\n }\n}\n"
         "MOTION\nFrames: 2\nFrame Time: 0.5\n"
         "0 90 0 0 0 0 0 0 0 0 0 0 0 0 0\n10 90 0 0 0 0 0 30 0 0 20 0 0 0 0\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BvhMotion motion;
    const bool read = motion.ReadText(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    if (!read) return 0;
    // Each count is widened before the product, so the multiplication is not done in int.
    Require(motion.values.size() == size_t(motion.frameCount) * size_t(motion.channelCount),
            "the value table does not match its counts");
    Require(int(motion.channels.size()) == motion.channelCount, "the channel count is off");
    // Stops before either builder makes its keys. The limit is 262144, so a motion of two joints
    // may have up to 131072 frames.
    if (uint64_t(motion.joints.size()) * uint64_t(motion.frameCount) > kMaxKeys) return 0;
    Transformer3D hips(QStringLiteral("Hips")), spine(QStringLiteral("Spine"));
    const NodeNameMap nodes{{QStringLiteral("Hips"), &hips}, {QStringLiteral("Spine"), &spine}};
    // Three axes from 0 to 2 and three flips come out of one byte. Text starting with 'H' (72)
    // gives axes 0, 0, 2 and no flip; a UTF-8 mark (239) gives 2, 1, 2 and all three flips.
    ArticulatedBodyAnimation animation(QStringLiteral("fuzz"), motion, 1.0f, data[0] % 3,
                                       (data[0] / 3) % 3, (data[0] / 9) % 3, data[0] & 1,
                                       data[0] & 2, data[0] & 4, nodes);
    // The map knows only Hips and Spine, yet a joint with any other name must have its record too.
    Require(animation.records.size() == motion.joints.size(), "a joint lost its record");
    for (const TransformerAnimation* r : animation.records)
        Require(r->keys.size() == size_t(motion.frameCount), "a record lost a frame");

    // A small avatar skeleton in the rest pose: pelvis, spine and a leg.
    Transformer3D pelvis(QStringLiteral("pelvis")), back(QStringLiteral("j_c_spine1")),
        thigh(QStringLiteral("j_l_upleg")), shin(QStringLiteral("j_l_lowleg")),
        ankle(QStringLiteral("j_l_ankle"));
    // The pelvis carries the spine and the thigh, then shin and ankle follow down the leg. Each
    // child lies 400 below its parent, which puts the ankle 1200 below the pelvis.
    const std::pair<Transformer3D*, Transformer3D*> links[] = {
        {&pelvis, &back}, {&pelvis, &thigh}, {&thigh, &shin}, {&shin, &ankle}};
    for (const auto& link : links) {
        link.second->parent = link.first;
        link.second->localMatrix.SetTranslation(Vector3(0, -400, 0));
    }
    const std::vector<BvhJointTarget> targets =
        MatchCommonJointNames(motion, {&pelvis, &back, &thigh, &shin, &ankle});
    // Decoded as for the constructor above, so both builders run with the same settings.
    const int axes[3] = {data[0] % 3, (data[0] / 3) % 3, (data[0] / 9) % 3};
    const bool flips[3] = {(data[0] & 1) != 0, (data[0] & 2) != 0, (data[0] & 4) != 0};
    std::unique_ptr<ArticulatedBodyAnimation> retargeted(
        RetargetBvhMotion(QStringLiteral("fuzz"), motion, targets, nullptr, 1.0f, axes, flips));
    // A motion without frames moves nothing and keeps no record.
    Require(motion.frameCount == 0 || retargeted->records.size() >= targets.size(),
            "a matched joint lost its record");
    for (const TransformerAnimation* r : retargeted->records)
        Require(r->keys.size() == size_t(motion.frameCount), "a retargeted record lost a frame");
    // The joints are locals destroyed one after another; clearing the parents first leaves none
    // pointing at a joint that is already gone.
    for (const auto& link : links) link.second->parent = nullptr;
    return 0;
}
