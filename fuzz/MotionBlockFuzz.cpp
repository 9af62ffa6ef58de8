// The joint blocks of motion and animation files: the motion block in its
// text (versions 1 to 3) and binary (from 4) forms, and the articulated block
// of the animation file (the version's top bit set). A refused block leaves
// the animation as it was; an accepted one plays without a failed check.
#include "FuzzSupport.h"

#include "avatar/ArticulatedBodyAnimation.h"
#include "scene/Transformer3D.h"
#include "support/MotionRecords.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

constexpr unsigned kAnimationFileBit = 0x8000;

Transformer3D* Hip()
{
    static Transformer3D* node = new Transformer3D(QStringLiteral("hip"));
    return node;
}

NodeNameMap Nodes() { return {{QStringLiteral("hip"), Hip()}}; }

// A motion over the hip and one record without node.
void FillSample(ArticulatedBodyAnimation& a)
{
    for (Transformer3D* node : {Hip(), static_cast<Transformer3D*>(nullptr)}) {
        auto* r = new TransformerAnimation;
        r->kind = 4;
        r->targetNode = node;
        r->keys = {KeyPose(0.0f, Matrix4::Translation({0, 900, 0})),
                   KeyPose(0.5f, Matrix4::Translation({10, 900, 0})),
                   KeyPose(1.0f, Matrix4::Translation({0, 950, 0}))};
        a.records.push_back(r);
    }
    a.UpdateTimeRange();
}

std::string Block(ArticulatedBodyAnimation& a, bool animationFile)
{
    return Written([&](FILE* f) {
        if (animationFile)
            a.Save(f, a.startTime, a.endTime);
        else
            a.SaveMotion(f, a.startTime, a.endTime);
        return !std::ferror(f);
    });
}

std::string State(ArticulatedBodyAnimation& a)
{
    return a.name.toStdString() + '|' + Block(a, false);
}

} // namespace

void VstFuzz::WriteSeeds()
{
    ArticulatedBodyAnimation a(QStringLiteral("walk"));
    FillSample(a);
    Seed("motion-v4", Versioned(4, Block(a, false)));
    Seed("motion-v1", Versioned(1, VstTest::TextMotionBlock(1)));
    Seed("motion-v2", Versioned(2, VstTest::TextMotionBlock(2)));
    Seed("animation-v6", Versioned(kAnimationFileBit | 6, Block(a, true)));
    Seed("animation-v5", Versioned(kAnimationFileBit | 5, Block(a, true).substr(8)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ArticulatedBodyAnimation a(QStringLiteral("kept"));
    FillSample(a);
    const NodeNameMap nodes = Nodes();
    bool accepted = false;
    CheckVersionedRecord(
        data, size,
        [&](FILE* f, unsigned version) {
            const unsigned v = version & ~kAnimationFileBit;
            accepted = (version & kAnimationFileBit) ? a.Load(f, v, nodes) : a.LoadMotion(f, v, nodes);
            return accepted;
        },
        [&] { return State(a); }, "a refused block changed the animation");
    if (accepted) {
        RequireFiniteMotion(a, "an accepted motion block holds a non-finite number");
        const int checks = FailedChecks();
        bool applied = false;
        for (float t : {a.startTime - 1.0f, a.startTime, 0.5f * (a.startTime + a.endTime), a.endTime + 1.0f}) {
            a.ApplyFrame(t, 0.0333, applied);
            a.ResetTarget();
        }
        Require(FailedChecks() == checks, "a loaded block failed a check when played");
    }
    return 0;
}
