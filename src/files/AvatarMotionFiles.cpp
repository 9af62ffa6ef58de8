// The avatar's motion files: the motion file (".mtn") saved and loaded with
// the pelvis offset, BVH motions, and the transition into a loaded motion.
// The controller and the remembered files are the store's, reached through
// its project session.
#include "avatar/AnimationController.h"
#include "avatar/ArticulatedBodyAnimation.h"
#include "avatar/Avatar.h"
#include "avatar/BvhRetarget.h"
#include "core/Failure.h"
#include "core/FileContainer.h"
#include "core/STFileInfo.h"
#include "core/STProgressManager.h"
#include "core/SideFileStream.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "core/frame/MainFrameBase.h"
#include "files/ProjectFileSession.h"
#include "models/BvhMotion.h"
#include "scene/Transformer3D.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <map>
#include <set>

namespace Sartorine {

namespace {

constexpr int32_t kMotionVersion = 4;
// The most keys a BVH motion may make (joints x frames).
constexpr uint64_t kMaxBvhKeys = uint64_t(1) << 24;

void MotionProgress(const char* text, int percent)
{
    if (STProgressManager* p = StoreProgress())
        p->SetProgressText(QCoreApplication::translate("Motion", text), percent);
}

// The scan rules of the text header, read the same in every locale: a blank
// matches any run of white space.
bool ScanLiteral(FILE* f, const char* text)
{
    for (; *text; ++text) {
        if (*text == ' ') {
            int c;
            while ((c = std::getc(f)) != EOF && std::isspace(c)) {}
            if (c != EOF) std::ungetc(c, f);
            continue;
        }
        if (std::getc(f) != static_cast<unsigned char>(*text)) return false;
    }
    return true;
}

bool ScanNumber(FILE* f, bool integer, double& out)
{
    int c;
    while ((c = std::getc(f)) != EOF && std::isspace(c)) {}
    char buffer[64];
    size_t n = 0;
    while (c != EOF && n + 1 < sizeof buffer &&
           (std::isdigit(c) || c == '-' || c == '+' ||
            (!integer && (c == '.' || c == 'e' || c == 'E')))) {
        buffer[n++] = static_cast<char>(c);
        c = std::getc(f);
    }
    if (c != EOF) std::ungetc(c, f);
    const char* p = buffer;
    if (n > 0 && *p == '+') ++p;
    if (integer) {
        long v = 0;
        const auto r = std::from_chars(p, buffer + n, v);
        if (r.ec != std::errc() || v < INT32_MIN || v > INT32_MAX) return false;
        out = static_cast<double>(v);
        return true;
    }
    float v = 0.0f;
    const auto r = std::from_chars(p, buffer + n, v);
    if (r.ec != std::errc()) return false;
    out = v;
    return true;
}

// The header of the older text form; false when it does not scan.
bool ReadTextHeader(FILE* f, int32_t& version, Vector3& pelvis, bool& hasPelvis)
{
    double v = 0.0;
    if (!ScanLiteral(f, "Sartorine Motion File Format ") || !ScanNumber(f, true, v)) return false;
    version = static_cast<int32_t>(v);
    hasPelvis = false;
    if (version >= 4) return false; // a plain file never had the binary header
    if (version == 1) return ScanLiteral(f, " ");
    if (!ScanLiteral(f, " |^^|")) return false;
    if (version != 3) return true;
    double x, y, z;
    if (!ScanNumber(f, false, x) || !ScanNumber(f, false, y) || !ScanNumber(f, false, z) ||
        !ScanLiteral(f, "|^^|"))
        return false;
    pelvis = Vector3(float(x), float(y), float(z));
    hasPelvis = true;
    return true;
}

// A joint moves the avatar's node of its name; a motion of another skeleton
// would move nothing, so it is not added at all.
size_t MatchedJoints(const BvhMotion& motion, const std::map<QString, Transformer*>& nodes)
{
    return size_t(std::count_if(motion.joints.begin(), motion.joints.end(), [&](const BvhJoint* j) {
        const auto found = nodes.find(QString::fromLocal8Bit(j->name));
        return found != nodes.end() && dynamic_cast<Transformer3D*>(found->second);
    }));
}

// After a motion was loaded: the transition before it when asked, the time
// at the play start, the motion file and the transition flag remembered.
void FinishMotionLoad(Avatar& avatar, ProjectFileSession& s, const QString& path,
                      bool createTransition)
{
    AnimationController& controller = s.Animations();
    if (createTransition) {
        controller.ShiftRange(Avatar::kTransitionDuration);
        controller.AddAnimation(avatar.CreateTransitionAnimation(Avatar::kTransitionDuration), 0.0f,
                                true);
    }
    controller.SetTime(AnimationController::AllAnimations, controller.startTime, 0.0);
    s.Record(ProjectRecord::MotionFile).SetFilePath(path);
    s.SetMotionTransition(createTransition);
}

} // namespace

Vector3 Avatar::RestPelvisPosition() const
{
    Vector3 pelvis(0, 0, 0);
    if (!restPose) return pelvis;
    std::vector<Transformer*> nodes;
    Transformer::CollectSubtree(restPose, nodes);
    for (Transformer* t : nodes) {
        if (std::find(skeletonRootIds.begin(), skeletonRootIds.end(), t->sourceId) ==
            skeletonRootIds.end())
            continue;
        auto* node = dynamic_cast<Transformer3D*>(t);
        if (!node) continue;
        node->ComputeWorldFromRoot();
        pelvis = node->worldMatrix.GetTranslation();
    }
    return pelvis;
}

bool Avatar::SaveMotionFile(const QString& path, bool whole)
{
    ProjectFileSession* s = ProjectSession();
    if (!s) return false;
    AnimationController& controller = s->Animations();
    MotionProgress("Saving Motion", 5);
    if (!controller.HasArticulatedAnimation()) {
        ShowMessageBox(QCoreApplication::translate("Motion", "No Avatar Motion Data."));
        return false;
    }
    bool written = false;
    {
        // The container writes beside the target and replaces it only when
        // complete, so a failed save keeps the previous file.
        FileContainer container(path, StorageStream, FileKindMtn, QStringLiteral("w"));
        FILE* f = nullptr;
        if (container.GetPayloadFile(&f)) {
            const Vector3 pelvis = RestPelvisPosition();
            const float p[3] = {pelvis.x, pelvis.y, pelvis.z};
            std::fwrite(&kMotionVersion, sizeof kMotionVersion, 1, f);
            std::fwrite(p, sizeof(float), 3, f);
            MotionProgress("Saving Motion", 10);
            controller.WriteMotion(f, whole);
            written = container.FinishPayload(f);
        }
    }
    MotionProgress("Complete", 100);
    return written;
}

bool Avatar::CheckMotionFile(const QString& path)
{
    SideFileStream in(path, FileKindMtn);
    if (in.status != SideFileStream::Opened) {
        ShowMessageBox(QCoreApplication::translate("Motion", "No Avatar Motion Data."));
        return false;
    }
    int32_t version = -1;
    Vector3 pelvis(0, 0, 0);
    bool hasPelvis = false;
    const bool read = in.inContainer
                          ? std::fread(&version, sizeof version, 1, in.stream) == 1 && version >= 0
                          : ReadTextHeader(in.stream, version, pelvis, hasPelvis);
    if (!read) ShowMessageBox(QCoreApplication::translate("Motion", "No Avatar Motion Data."));
    return read;
}

bool Avatar::LoadMotionFile(const QString& path, bool createTransition)
{
    ProjectFileSession* s = ProjectSession();
    if (!root || !s) return false;
    // A damaged file says so before the question about it.
    if (!CheckMotionFile(path)) return false;
    MainFrameBase* frame = MainFrame();
    const int type = frame ? frame->AskPoseType(QStringLiteral("Load Motion Type")) : 0;
    if (type == 2) return false;
    ResetSkinCollisionState();

    SideFileStream in(path, FileKindMtn);
    if (in.status != SideFileStream::Opened) return false;
    const Vector3 current = RestPelvisPosition();
    int32_t version = 0;
    Vector3 filePelvis(0, 0, 0);
    bool hasPelvis = false;
    if (in.inContainer) {
        float p[3];
        if (std::fread(&version, sizeof version, 1, in.stream) != 1) return false;
        if (version >= 4) {
            if (std::fread(p, sizeof(float), 3, in.stream) != 3) return false;
            filePelvis = Vector3(p[0], p[1], p[2]);
            hasPelvis = true;
        }
    } else if (!ReadTextHeader(in.stream, version, filePelvis, hasPelvis)) {
        ShowMessageBox(QCoreApplication::translate("Motion", "No Avatar Motion Data."));
        return false;
    }
    if (version < 0) return false;
    Vector3 offset(0, 0, 0);
    if (hasPelvis) {
        offset = filePelvis - current;
    } else {
        ShowMessageBoxOfKind(QCoreApplication::translate(
                                 "Motion", "Low file version - may not be compatible in this version."),
                             0);
        if (restPose && lastSkeletonRoot) {
            std::vector<Transformer*> nodes;
            Transformer::CollectSubtree(restPose, nodes);
            for (Transformer* t : nodes)
                if (t->name == lastSkeletonRoot->name) {
                    if (auto* n = dynamic_cast<Transformer3D*>(t)) offset = n->localMatrix.GetTranslation();
                    break;
                }
        }
    }
    std::map<QString, Transformer*> nodes;
    Transformer::BuildNameMap(root, nodes);
    AnimationController& controller = s->Animations();
    if (!controller.ReadMotion(in.stream, GetFileName(path), static_cast<uint32_t>(version), nodes,
                               offset, type)) {
        ShowMessageBox(QCoreApplication::translate("Motion", "No Avatar Motion Data."));
        return false;
    }
    FinishMotionLoad(*this, *s, path, createTransition);
    if (s->InSimulationMode()) controller.SetRunning(true);
    return true;
}

namespace {

std::vector<Transformer3D*> SceneNodes(Transformer* root)
{
    std::vector<Transformer*> tree;
    Transformer::CollectSubtree(root, tree);
    std::vector<Transformer3D*> out;
    out.reserve(tree.size());
    for (Transformer* t : tree)
        if (auto* node = dynamic_cast<Transformer3D*>(t)) out.push_back(node);
    return out;
}

// The read motion checked and matched against the avatar's nodes, or said
// why not: the count of its joints that name a node, 0 for a refused file.
// A motion of a common motion-capture skeleton matches through its joints'
// common names (in `common`) when they match more than its own names do.
size_t MatchBvhToAvatar(Transformer* root, const BvhMotion& motion,
                        std::map<QString, Transformer*>& nodes, std::vector<BvhJointTarget>& common)
{
    common.clear();
    const uint64_t keys = uint64_t(motion.joints.size()) * uint64_t(std::max(motion.frameCount, 0));
    if (!motion.success || keys > kMaxBvhKeys) {
        ShowMessageBox(QStringLiteral("Failed to Load BVH!!!"));
        return 0;
    }
    Transformer::BuildNameMap(root, nodes);
    const size_t matched = MatchedJoints(motion, nodes);
    if (matched < motion.joints.size()) {
        common = MatchCommonJointNames(motion, SceneNodes(root));
        if (common.size() <= matched) common.clear();
    }
    if (matched == 0 && common.empty())
        ShowMessageBox(
            QCoreApplication::translate("Motion", "None of the motion's joints matches the avatar."));
    return common.empty() ? matched : common.size();
}

} // namespace

bool Avatar::CheckBvhFile(const QString& path) { return ReadCheckedBvhFile(path) != nullptr; }

std::unique_ptr<BvhMotion> Avatar::ReadCheckedBvhFile(const QString& path)
{
    if (!root) return nullptr;
    auto motion = std::make_unique<BvhMotion>(path.toLocal8Bit());
    std::map<QString, Transformer*> nodes;
    std::vector<BvhJointTarget> common;
    if (MatchBvhToAvatar(root, *motion, nodes, common) == 0) return nullptr;
    return motion;
}

bool Avatar::LoadBvhFile(const QString& path, bool createTransition, float scale, int axisX,
                         int axisY, int axisZ, bool negateX, bool negateY, bool negateZ,
                         const BvhMotion* read)
{
    ProjectFileSession* s = ProjectSession();
    if (!root || !s) return false;
    std::unique_ptr<BvhMotion> own;
    if (!read) own = std::make_unique<BvhMotion>(path.toLocal8Bit());
    const BvhMotion& motion = read ? *read : *own;
    // Matched again: the avatar may have changed since the read's check.
    std::map<QString, Transformer*> nodes;
    std::vector<BvhJointTarget> common;
    const size_t matched = MatchBvhToAvatar(root, motion, nodes, common);
    if (matched == 0) return false;
    if (!common.empty() && matched == motion.joints.size())
        ShowMessageBoxOfKind(
            QCoreApplication::translate("Motion", "All %1 of the motion's joints were matched "
                                                  "to the avatar's joints by their common "
                                                  "names.")
                .arg(matched),
            0);
    else if (!common.empty())
        ShowMessageBoxOfKind(
            QCoreApplication::translate("Motion", "%1 of the motion's %2 joints were matched "
                                                  "to the avatar's joints by their common "
                                                  "names; the others move nothing.")
                .arg(matched)
                .arg(motion.joints.size()),
            0);
    else if (matched < motion.joints.size())
        ShowMessageBoxOfKind(QCoreApplication::translate("Motion",
                                                         "%1 of the motion's %2 joints match the "
                                                         "avatar; the others move nothing.")
                                 .arg(matched)
                                 .arg(motion.joints.size()),
                             0);
    ResetSkinCollisionState();
    AnimationController& controller = s->Animations();
    controller.RemoveAvatarAnimations();
    int turnAxes[3] = {axisX, axisY, axisZ};
    bool turnFlips[3] = {negateX, negateY, negateZ};
    // Joints turned at rest (bones along their own axes, as other tools
    // write bodies) would fold under channels meant for unturned joints:
    // their turns from the motion's rest are carried onto the avatar's rest.
    // The same tool's motion names every joint, so its rest shows its way
    // up where the import's axes are left as they are.
    if (common.empty()) {
        std::vector<BvhJointTarget> exact = MatchExactJointNames(motion, SceneNodes(root));
        if (!RestFramesAreTheMotions(exact, restPose)) {
            common = std::move(exact);
            if (axisX == 0 && axisY == 1 && axisZ == 2 && !negateX && !negateY && !negateZ)
                MotionAxesFromRest(motion, common, restPose, turnAxes, turnFlips);
        }
    }
    Animation* animation =
        common.empty()
            ? new ArticulatedBodyAnimation(GetFileName(path), motion, scale, axisX, axisY, axisZ,
                                           negateX, negateY, negateZ, nodes)
            : RetargetBvhMotion(GetFileName(path), motion, common, restPose, scale, turnAxes,
                                turnFlips);
    controller.AddAnimation(animation, 0.0f, true);
    FinishMotionLoad(*this, *s, path, createTransition);
    return true;
}

ArticulatedBodyAnimation* Avatar::CreateTransitionAnimation(float duration)
{
    ProjectFileSession* s = ProjectSession();
    if (!root || !s) return nullptr;
    AnimationController& controller = s->Animations();
    std::set<Transformer3D*> joints;
    controller.CollectJointNodes(joints);
    controller.ResetToFirstKeys();
    std::vector<Transformer3D*> targets;
    std::vector<Matrix4> poses;
    for (Transformer3D* node : joints) {
        if (!node) continue;
        targets.push_back(node);
        poses.push_back(node->TakePoseMatrix());
    }
    return new ArticulatedBodyAnimation(QStringLiteral("Transition"), targets, poses, duration);
}

} // namespace Sartorine
