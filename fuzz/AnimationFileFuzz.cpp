// The animation file (.anm): a stream-mode container or an older plain
// payload (possibly gzip), read into a controller that already holds a
// garment recording, with a garment of two patterns (3 vertices) as the
// current one. A refused file leaves the controller as it was; an accepted
// one's instances are removed again.
#include "FuzzSupport.h"

#include "avatar/AnimationController.h"
#include "avatar/DeformableBodyAnimation.h"
#include "avatar/TransformerAnimation.h"
#include "cloth/ClothController.h"
#include "support/RecordingFrame.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

struct Garment {
    Garment()
    {
        for (uint32_t n : {2u, 1u}) {
            auto* p = new Pattern;
            p->Mesh3D::vertexCount = n;
            p->vertices.reset(new Vector3[n]);
            cloth.patterns.push_back(p);
        }
        gLibrary.currentClothController = &cloth;
    }
    ~Garment()
    {
        controller.ClearAnimations();
        gLibrary.currentClothController = nullptr;
        for (Pattern* p : cloth.patterns) delete p;
    }
    void Place(float x)
    {
        for (Pattern* p : cloth.patterns)
            for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v)
                p->vertices[v] = Vector3(x, float(v), 0);
    }
    DeformableBodyAnimation* Recording(std::initializer_list<float> times)
    {
        auto* recording = new DeformableBodyAnimation("Cloth", &cloth);
        for (float t : times) {
            Place(10.0f * t);
            recording->RecordFrame(t);
        }
        return recording;
    }
    ClothController cloth;
    // What the inputs are read into: one recording of its own to keep.
    AnimationController controller;
};

Garment* gGarment = nullptr;

// Kept for the whole run, like the store it stands in, and gone before the
// store clears up at exit (which would find its patterns still referencing
// the store's fabric).
Garment& TheGarment()
{
    if (!gGarment) {
        gGarment = new Garment;
        std::atexit([] {
            delete gGarment;
            gGarment = nullptr;
        });
    }
    return *gGarment;
}

std::string PayloadOf(AnimationController& controller, bool whole)
{
    return Written([&](FILE* f) { return controller.WriteAnimation(f, whole); });
}

} // namespace

void VstFuzz::WriteSeeds()
{
    Garment& garment = TheGarment();
    AnimationController controller;
    controller.AddAnimation(garment.Recording({0.0f, 0.5f, 1.0f, 1.5f}), 0.0f, true);
    controller.AddAnimation(garment.Recording({0.0f, 1.0f}), 2.0f, true);
    const std::string whole = PayloadOf(controller, true);
    Seed("plain-whole", whole);
    // The same header under a version above the reader's.
    std::string newer = whole;
    newer[0] = char(12);
    Seed("plain-newer", newer);
    controller.startTime = 0.25f;
    controller.endTime = 1.25f;
    Seed("plain-play-range", PayloadOf(controller, false));
    Seed("gzip-whole", Gzipped(whole));
    VstTest::ThumbnailFrame frame;
    gLibrary.mainFrame = &frame;
    const QString path = Folder() + "/seed.anm";
    if (OpenAnimationFileForWriting(controller, path, true)) Seed("container", FileBytes(path));
    gLibrary.mainFrame = nullptr;
    gLibrary.animationFile.SetFilePath("NULL");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Garment& garment = TheGarment();
    AnimationController& controller = garment.controller;
    if (controller.instances.empty())
        controller.AddAnimation(garment.Recording({0.0f, 1.0f}), 0.5f, true);
    const QString path = WriteInput(QStringLiteral("input.anm"), data, size);
    const std::string before = PayloadOf(controller, true);
    const size_t kept = controller.instances.size();
    const std::map<QString, Transformer*> nodes;
    if (!controller.LoadAnimationFile(path, nodes)) {
        Require(controller.instances.size() == kept, "a refused file changed the instances");
        Require(PayloadOf(controller, true) == before, "a refused file changed the controller");
    } else {
        RequireFinite({controller.startTime, controller.endTime, controller.currentTime},
                      "an accepted animation file holds a non-finite time");
        for (const AnimationInstance& instance : controller.instances) {
            RequireFinite({instance.startOffset},
                          "an accepted animation file holds a non-finite start");
            if (auto* a = dynamic_cast<ArticulatedBodyAnimation*>(instance.animation))
                RequireFiniteMotion(*a, "an accepted animation file holds a non-finite motion");
            auto* d = dynamic_cast<DeformableBodyAnimation*>(instance.animation);
            if (!d) continue;
            RequireFinite(d->frameTimes.data(), d->frameTimes.size(),
                          "an accepted animation file holds a non-finite frame time");
            // Every frame's positions, as the temporary stream keeps them.
            if (!d->tempStream) continue;
            std::fflush(d->tempStream);
            std::rewind(d->tempStream);
            float block[3 * 1024];
            for (size_t got; (got = std::fread(block, sizeof(float), 3 * 1024, d->tempStream)) > 0;)
                RequireFinite(block, got, "an accepted animation file holds a non-finite position");
        }
        while (controller.instances.size() > kept) {
            delete controller.instances.back().animation;
            controller.instances.pop_back();
        }
        controller.UpdatePlayRange();
    }
    gLibrary.animationFile.SetFilePath("NULL");
    EndInput();
    return 0;
}
