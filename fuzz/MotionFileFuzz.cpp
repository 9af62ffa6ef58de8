// A motion file loaded onto a small avatar through Avatar::LoadMotionFile:
// the first byte chooses the form (0 a container of the payload, 1 the plain
// text form as it is, 2 that form gzip-compressed). A refused file keeps the
// avatar's motion; no temporary file stays in the work folder.
#include "FuzzSupport.h"

#include "avatar/AnimationController.h"
#include "avatar/ArticulatedBodyAnimation.h"
#include "avatar/Avatar.h"
#include "core/FileContainer.h"

#include <cstdio>
#include "scene/Transformer3D.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

// Writes the input to a file in one of three forms and loads it over a motion that is already
// there. MakeAvatar has to come first, since AddMotion looks up the pelvis node in the avatar's
// tree. The avatar and its controller are global, so a run clears the controller, adds the known
// motion, takes its State, loads the file and clears the controller again. If State has changed
// after the load, the motions now held are checked for finite numbers.
void MakeAvatar()
{
    Avatar& avatar = gLibrary.avatar;
    if (avatar.root) return;
    avatar.root = new Transformer3D(QStringLiteral("Avatar"));
    auto* body = new Transformer3D(QStringLiteral("Body"));
    auto* pelvis = new Transformer3D(QStringLiteral("pelvis"));
    pelvis->SetLocalMatrix(Matrix4::Translation({0, 900, 0}));
    avatar.root->AddChild(body);
    body->AddChild(pelvis);
    avatar.modelRootIds = {int32_t(body->id)};
    avatar.UpdateRestPose(nullptr, false);
}

// The avatar's motion: one pelvis track over a second.
void AddMotion(AnimationController& c)
{
    NodeNameMap nodes;
    // The map is built from the avatar's root, so the pelvis must already hang in that tree.
    Transformer::BuildNameMap(gLibrary.avatar.root, nodes);
    auto* a = new ArticulatedBodyAnimation(QStringLiteral("m"));
    auto* r = new TransformerAnimation;
    r->kind = 4;
    r->targetNode = dynamic_cast<Transformer3D*>(nodes.at(QStringLiteral("pelvis")));
    r->keys = {KeyPose(0.0f, Matrix4::Translation({0, 900, 0})),
               KeyPose(1.0f, Matrix4::Translation({5, 950, 0}))};
    a->records.push_back(r);
    a->UpdateTimeRange();
    c.AddAnimation(a, 0.0f, true);
}

// The written motion alone would not tell an animation from an equal one put in its place, so the
// address of each instance's animation is added.
std::string State(AnimationController& c)
{
    std::string s = Written([&](FILE* f) {
        c.WriteMotion(f, true);
        return !std::ferror(f);
    });
    for (const AnimationInstance& instance : c.instances)
        s += std::to_string(reinterpret_cast<uintptr_t>(instance.animation)) + ',';
    return s;
}

// For form 0 the container hands out a payload file, and FinishPayload must complete it before the
// path can be loaded. The other forms write the bytes straight to the file, and a form other than
// 0 or 1 compresses them first.
QString WriteForm(uint8_t form, const std::string& bytes)
{
    const QString path = Folder() + QStringLiteral("/input.mtn");
    if (form == 0) {
        FileContainer container(path, StorageStream, FileKindMtn, QStringLiteral("w"));
        FILE* f = nullptr;
        if (!container.GetPayloadFile(&f)) Fail("cannot write the container");
        // An empty input still makes a container, with nothing in its payload.
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        if (!container.FinishPayload(f)) Fail("cannot write the container");
        return path;
    }
    const std::string written = form == 1 ? bytes : Gzipped(bytes);
    return WriteInput(QStringLiteral("input.mtn"), reinterpret_cast<const uint8_t*>(written.data()),
                      written.size());
}

} // namespace

void VstFuzz::WriteSeeds()
{
    MakeAvatar();
    AnimationController& c = gLibrary.avatarMotion;
    c.ClearAnimations();
    AddMotion(c);
    // The payload as the motion file writer lays it out: version 4, the
    // pelvis position, then the controller's motion record.
    std::string payload = Written([&](FILE* f) {
        const int32_t version = 4;
        const float pelvis[3] = {0, 900, 0};
        return std::fwrite(&version, 4, 1, f) == 1 && std::fwrite(pelvis, 4, 3, f) == 3;
    });
    payload += Written([&](FILE* f) {
        c.WriteMotion(f, true);
        return !std::ferror(f);
    });
    // The form byte is zero, so it is built by count; a literal that began with it would convert
    // to an empty string.
    Seed("container", std::string(1, '\0') + payload);
    const std::string identity = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
    const std::string s = "|^^|";
    const std::string text = "0.0 1.0 0 1" + s + "AnimationInstanceCount: 1" + s +
                             "AnimationInstanceStartTime: 0.0" + s + "Animation: 1 0.0 1.0" + s +
                             "\"pelvis\"0 4 3 1 0 0 0 0 0 0 " + identity + s + "KeyPoseCount: 2" + s +
                             "0.0 1 0 0 0 0 1 0 900 0 0 1 0 0 0 0 1" + s +
                             "1.0 1 0 0 5 0 1 0 950 0 0 1 0 0 0 0 1" + s;
    Seed("plain-v2", "\1Sartorine Motion File Format 2|^^|" + text);
    Seed("plain-v3", "\1Sartorine Motion File Format 3|^^|0 950 20|^^|" + text);
    // Kept as plain text like the two above, because WriteForm does the compressing when the input
    // is run.
    Seed("gzip-v3", "\2Sartorine Motion File Format 3|^^|0 950 20|^^|" + text);
    c.ClearAnimations();
    EndInput();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    MakeAvatar();
    AnimationController& c = gLibrary.avatarMotion;
    c.ClearAnimations();
    AddMotion(c);
    const std::string before = State(c);
    // The first byte serves twice: its remainder by 3 picks the form and its bit of value 4 the
    // flag passed to the load. A byte of 4 gives form 1 with the flag set, a byte of 6 form 0 with
    // the flag set.
    const QString path = WriteForm(data[0] % 3, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    // Listed after the input has been written, so that a difference can come from the load alone.
    const QStringList work = WorkFolderEntries();
    gLibrary.avatar.LoadMotionFile(path, (data[0] & 4) != 0);
    Require(WorkFolderEntries() == work, "a motion load left a file in the work folder");
    // The result of the load is not used; a changed State stands for an accepted file.
    if (State(c) != before)
        for (const AnimationInstance& instance : c.instances)
            if (const auto* motion = dynamic_cast<const ArticulatedBodyAnimation*>(instance.animation))
                RequireFiniteMotion(*motion, "an accepted motion file holds a non-finite number");
    c.ClearAnimations();
    // The path is remembered globally, so it is set back for the next run.
    gLibrary.FileRecord(LibraryFileSlot::MotionFile).SetFilePath(QStringLiteral("NULL"));
    EndInput();
    return 0;
}
