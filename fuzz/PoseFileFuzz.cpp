// A pose file loaded onto a small avatar through Avatar::LoadPoseFile, after
// the compatibility check. The first byte chooses the form (bit 0: a
// container of the payload, else the plain file as it is), the load type
// (bit 1), a transition (bit 2) and posing the last model only (bit 3). A
// refused file leaves every node's matrix as it was; a taken one, and any
// transition, hold finite numbers only.
#include "FuzzSupport.h"

#include "avatar/Avatar.h"
#include "core/FileContainer.h"
#include "scene/Transformer3D.h"
#include "support/RecordingFrame.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

// A local static is built on the first call and lasts until the process ends, so the pointer kept
// in gLibrary.mainFrame stays valid between inputs.
VstTest::ThumbnailFrame& Frame()
{
    static VstTest::ThumbnailFrame frame;
    return frame;
}

// Avatar, Body, pelvis with a spine and an arm on it; the rest pose a copy.
void MakeAvatar()
{
    Avatar& avatar = gLibrary.avatar;
    gLibrary.mainFrame = &Frame();
    // The tree is built once and shared by all later inputs, which is why each run has to put the
    // matrices back. The frame above is set on each call.
    if (avatar.root) return;
    avatar.root = new Transformer3D(QStringLiteral("Avatar"));
    auto* body = new Transformer3D(QStringLiteral("Body"));
    auto* pelvis = new Transformer3D(QStringLiteral("pelvis"));
    auto* spine = new Transformer3D(QStringLiteral("spine-node"));
    auto* arm = new Transformer3D(QStringLiteral("arm"));
    // Each translation is relative to the parent. The spine hangs on the pelvis and the arm on the
    // spine, so seen from Body the spine is at height 900 + 300 = 1200 and the arm at 1200 + 100 =
    // 1300.
    pelvis->SetLocalMatrix(Matrix4::Translation({0, 900, 0}));
    spine->SetLocalMatrix(Matrix4::Translation({0, 300, 0}));
    arm->SetLocalMatrix(Matrix4::Translation({200, 100, 0}));
    avatar.root->AddChild(body);
    body->AddChild(pelvis);
    pelvis->AddChild(spine);
    spine->AddChild(arm);
    // The lists hold node ids, not pointers, so they can be filled only once the nodes exist.
    avatar.modelRootIds = {int32_t(body->id)};
    avatar.skeletonRootIds = {int32_t(pelvis->id)};
    // Comes after the local matrices are set, since the rest pose is taken from the tree as it
    // stands.
    avatar.UpdateRestPose(nullptr, false);
    avatar.root->UpdateWorldMatrix();
}

// Needs MakeAvatar to have run, because the root is used without a check. Locals and Restore match
// matrices to nodes by their place in this list, so the order must not change between the two
// calls.
std::vector<Transformer3D*> Nodes()
{
    std::vector<Transformer3D*> nodes;
    gLibrary.avatar.root->CollectNodes(nodes);
    return nodes;
}

// Copies the matrices, so the result stays as it was when the nodes move later.
std::vector<Matrix4> Locals()
{
    std::vector<Matrix4> out;
    for (Transformer3D* n : Nodes()) out.push_back(n->localMatrix);
    return out;
}

void Restore(const std::vector<Matrix4>& locals)
{
    const std::vector<Transformer3D*> nodes = Nodes();
    // Stops at the shorter of the two lists, so neither is read past its end.
    for (size_t i = 0; i < nodes.size() && i < locals.size(); ++i)
        nodes[i]->SetLocalMatrix(locals[i]);
    // World matrices are refreshed once, after all the local ones are back.
    gLibrary.avatar.root->UpdateWorldMatrix();
}

QString WriteForm(bool container, const std::string& bytes)
{
    // The plain form is written byte for byte; the other one wraps the same bytes in a container
    // first.
    if (!container)
        return WriteInput(QStringLiteral("input.pos"),
                          reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const QString path = Folder() + QStringLiteral("/input.pos");
    FileContainer c(path, StorageStream, FileKindPos, QStringLiteral("w"));
    FILE* f = nullptr;
    if (!c.GetPayloadFile(&f)) Fail("cannot write the container");
    // An empty payload skips the write but still gives a finished container.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    if (!c.FinishPayload(f)) Fail("cannot write the container");
    return path;
}

} // namespace

void VstFuzz::WriteSeeds()
{
    MakeAvatar();
    const std::vector<Matrix4> rest = Locals();
    // Counting the root as 0, node 3 is spine-node. It moves from (0, 300, 0) to (0, 310, 5), so
    // the saved pose differs from the rest pose.
    Nodes()[3]->SetLocalMatrix(Matrix4::Translation({0, 310, 5}));
    const QString path = Folder() + QStringLiteral("/seed.pos");
    if (!gLibrary.avatar.SavePoseFile(path)) Fail("the pose was not written");
    std::string payload;
    {
        // Takes the payload back out of the container, since a fuzz input carries only the payload
        // and WriteForm wraps it again when bit 0 is set.
        FileContainer container(path, StorageStream, FileKindPos, QStringLiteral("r"));
        FILE* f = nullptr;
        if (container.GetPayloadFile(&f)) {
            char buf[4096];
            for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) payload.append(buf, n);
        }
    }
    // The payload has been read by now, so the avatar can return to its rest pose.
    Restore(rest);
    // The leading byte is the option set: 1 is a container with load type 0, 3 a container with
    // load type 1, and 6 (binary 110) a plain file with load type 1 and a transition.
    Seed("container-stored", std::string(1, '\1') + payload);
    Seed("container-relative", std::string(1, '\3') + payload);
    Seed("plain-binary-transition", std::string(1, '\6') + payload);
    // The same header under a version above the reader's.
    if (payload.size() >= 4) {
        std::string newer = payload;
        // The first four bytes become 17 0 0 0, which is 17 as a little-endian integer; the rest
        // of the payload is kept.
        newer[0] = char(17);
        newer[1] = newer[2] = newer[3] = '\0';
        Seed("plain-binary-newer", std::string(1, '\6') + newer);
    }
    // Sixteen numbers in four rows, with the offsets 0.1 and 0.3 at the ends of the first two.
    const std::string m = "1 0 0 0.1 0 1 0 0.3 0 0 1 0 0 0 0 1\n";
    Seed("text-v10",
         std::string(1, '\0') + "Version: 1.0\nJointCount: 2\nspine\n" + m + "LeftFinger\n" + m);
    Seed("text-v12", std::string(1, '\0') + "Version: 1.2\nJointCount: 1\narm\n" + m);
    // Here |^^| stands where the older texts have a line end, and the offset of 300 closes the
    // second row.
    const std::string r = "1 0 0 0 0 1 0 300 0 0 1 0 0 0 0 1|^^|";
    Seed("text-v15", std::string(1, '\2') +
                         "Version: 1.5|^^|JointCount: 2|^^|PelvisCount: 1|^^|BasePose:|^^|"
                         "0 1 Avatar|^^|" +
                         r + "1 2 Body|^^|" + r + "CurrentPose:|^^|0 1 Avatar|^^|" + r +
                         "1 2 Body|^^|" + r + "RootId:|^^|2|^^|PelvisId:|^^|2|^^|");
    gLibrary.poseFile.SetFilePath(QStringLiteral("NULL"));
    EndInput();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The option byte is read below, so an empty input stops here.
    if (size < 1) return 0;
    MakeAvatar();
    Avatar& avatar = gLibrary.avatar;
    const std::vector<Matrix4> before = Locals();
    const QString path = WriteForm((data[0] & 1) != 0,
                                   std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    // A first byte of 13 (binary 1101) means a container, load type 0, a transition and the last
    // model only.
    const bool transition = (data[0] & 4) != 0, lastOnly = (data[0] & 8) != 0;
    // The answer is not used: the load runs either way, and the check only has to leave the avatar
    // where it was.
    avatar.IsPoseCompatible(path, lastOnly);
    Require(Locals() == before, "the compatibility check moved the avatar");
    bool ok = false;
    ArticulatedBodyAnimation* animation =
        avatar.LoadPoseFile(path, transition, false, (data[0] >> 1) & 1, lastOnly, &ok);
    // With a transition the avatar must stay put even when the load succeeds, because the motion
    // is handed back as an animation instead.
    if (!ok || transition)
        Require(Locals() == before, "a refused pose or a transition moved the avatar");
    // Runs after a refusal too, where the matrices are still those from before.
    for (const Matrix4& m : Locals())
        RequireFinite(m.m, 16, "a taken pose holds a non-finite number");
    // The pointer may be null; when it is not, the animation is deleted here once it has been
    // checked.
    if (animation) {
        RequireFiniteMotion(*animation, "the transition holds a non-finite number");
        delete animation;
    }
    // The tree outlives this input, so a pose that was taken has to be undone or the next input
    // would start from it.
    Restore(before);
    gLibrary.poseFile.SetFilePath(QStringLiteral("NULL"));
    EndInput();
    return 0;
}
