// The motion record of motion files as the animation controller reads it
// (binary from version 4, text before), resampled onto a small avatar. A
// refused record leaves the controller's motion as it was; an accepted one
// replaces it and plays without a failed check.
#include "FuzzSupport.h"

#include "avatar/AnimationController.h"
#include "avatar/ArticulatedBodyAnimation.h"
#include "avatar/Avatar.h"
#include "scene/Transformer3D.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

// Pelvis and spine under a body model, loaded as the avatar once per run.
const NodeNameMap& Nodes()
{
    // A root that is already set means that an earlier call built the nodes, and the map filled
    // then is returned as it is.
    static NodeNameMap nodes;
    Avatar& avatar = gLibrary.avatar;
    if (avatar.root) return nodes;
    avatar.root = new Transformer3D(QStringLiteral("Avatar"));
    auto* body = new Transformer3D(QStringLiteral("Body"));
    auto* pelvis = new Transformer3D(QStringLiteral("pelvis"));
    auto* spine = new Transformer3D(QStringLiteral("spine"));
    pelvis->SetLocalMatrix(Matrix4::Translation({0, 900, 0}));
    spine->SetLocalMatrix(Matrix4::Translation({0, 250, 0}));
    avatar.root->AddChild(body);
    body->AddChild(pelvis);
    pelvis->AddChild(spine);
    avatar.modelRootIds = {int32_t(body->id)};
    avatar.UpdateRestPose(nullptr, false);
    // Needs the finished tree, since the names are gathered from the root; a node added later
    // would not be in the map.
    Transformer::BuildNameMap(avatar.root, nodes);
    return nodes;
}

// Nodes builds the avatar on first use, so no call has to come before this one. The name must be
// in the map, and the result is null if the node is not a Transformer3D.
Transformer3D* Node(const char* name)
{
    return dynamic_cast<Transformer3D*>(Nodes().at(QString::fromLatin1(name)));
}

// Adds one animation with a pelvis and a spine track, both running from 0 to 1. With offsets 0 and
// 1, as in the seeds, the second motion starts where the first ends.
void AddMotion(AnimationController& c, float offset)
{
    auto* a = new ArticulatedBodyAnimation(QStringLiteral("m"));
    for (const char* name : {"pelvis", "spine"}) {
        auto* r = new TransformerAnimation;
        r->kind = 4;
        r->targetNode = Node(name);
        r->keys = {KeyPose(0.0f, Matrix4::Translation({0, 900, 0})),
                   KeyPose(1.0f, Matrix4::Translation({5, 950, 0}))};
        a->records.push_back(r);
    }
    a->UpdateTimeRange();
    c.AddAnimation(a, offset, true);
}

std::string Record(AnimationController& c)
{
    // Success is judged by the stream's error flag once the whole record is written, not by a
    // result of WriteMotion.
    return Written([&](FILE* f) {
        c.WriteMotion(f, true);
        return !std::ferror(f);
    });
}

// Adds the animations' addresses to the record, which tell a replaced animation from an equal one,
// and also the current time and the motion flag.
std::string State(AnimationController& c)
{
    std::string s = Record(c);
    for (const AnimationInstance& instance : c.instances)
        s += std::to_string(reinterpret_cast<uintptr_t>(instance.animation)) + ',';
    s += std::to_string(c.currentTime) + ',' + std::to_string(c.motionFlag);
    return s;
}

} // namespace

void VstFuzz::WriteSeeds()
{
    AnimationController c;
    AddMotion(c, 0.0f);
    AddMotion(c, 1.0f);
    c.motionFlag = true;
    Seed("record-v4", Versioned(4, Record(c)));
    const std::string identity = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
    for (unsigned version : {1u, 2u}) {
        // Apart from the version number, the two text seeds differ in the separator alone: a line
        // break for version 1, the mark for version 2.
        const std::string s = version == 1 ? "\n" : "|^^|";
        Seed("record-v" + std::to_string(version),
             Versioned(version, "0.0 1.0 0 1" + s + "AnimationInstanceCount: 1" + s +
                                    "AnimationInstanceStartTime: 0.0" + s +
                                    "Animation: 1 0.0 1.0" + s + "\"pelvis\"0 4 3 1 0 0 0 0 0 0 " +
                                    identity + s + "KeyPoseCount: 2" + s +
                                    "0.0 1 0 0 0 0 1 0 900 0 0 1 0 0 0 0 1" + s +
                                    "1.0 1 0 0 5 0 1 0 950 0 0 1 0 0 0 0 1" + s));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const NodeNameMap& nodes = Nodes();
    AnimationController c;
    AddMotion(c, 0.0f);
    // Inside the kept motion's range but not 0, so a refused record that set the time back to the
    // start would be noticed.
    c.currentTime = 0.5f;
    // Set inside the reader, because the checks on an accepted record run after
    // CheckVersionedRecord has returned; it stays false if the reader is never called.
    bool accepted = false;
    CheckVersionedRecord(
        data, size,
        [&](FILE* f, unsigned version) {
            // The lowest bit of the version also feeds the last argument, so version 4 passes 0
            // and version 5 passes 1.
            accepted = c.ReadMotion(f, QStringLiteral("fuzz.mtn"), version, nodes, Vector3(1, 2, 3),
                                    int32_t(version & 1));
            return accepted;
        },
        [&] { return State(c); }, "a refused motion record changed the controller");
    if (accepted) {
        // The kept motion must have been replaced and not joined, which leaves one instance; the
        // checks below look at instances[0].
        Require(c.instances.size() == 1 && c.startTime == 0.0f, "an accepted motion does not start at 0");
        RequireFinite({c.startTime, c.endTime, c.currentTime, c.instances[0].startOffset},
                      "an accepted motion record holds a non-finite time");
        if (const auto* motion =
                dynamic_cast<const ArticulatedBodyAnimation*>(c.instances[0].animation))
            RequireFiniteMotion(*motion, "an accepted motion record holds a non-finite number");
        // Taken just before playing, so that a check that failed while reading is not put down to
        // SetTime.
        const int checks = FailedChecks();
        // Plays the start, the middle and the end: with an end time of 2 these are 0, 1 and 2.
        for (float t : {0.0f, 0.5f * c.endTime, c.endTime}) c.SetTime(AnimationController::AllAnimations, t, 0.0333);
        Require(FailedChecks() == checks, "a loaded motion failed a check when played");
    }
    return 0;
}
