// The pose file: the avatar's rest and current pose written as a container
// of the pose kind, and read back from it or from the older plain forms
// (text up to version 15, with ids from 14). The file is parsed and its
// trees built apart from the avatar; only a file read to its end, whose
// target matrices are all finite, moves a node. Loading a pose as a short
// animation into the controller lives here too.
#include "avatar/AnimationController.h"
#include "avatar/ArticulatedBodyAnimation.h"
#include "avatar/Avatar.h"
#include "cloth/ClothController.h"
#include "core/Failure.h"
#include "core/FileContainer.h"
#include "core/SideFileStream.h"
#include "core/frame/MainFrameBase.h"
#include "document/AvatarLoading.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "scene/Transformer3D.h"

#include <QCoreApplication>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <algorithm>
#include <map>

namespace Sartorine {

namespace {

constexpr int32_t kPoseVersion = 16;
// Above this a binary pose's version is taken for damage.
constexpr int32_t kMostPlausiblePoseVersion = 100000;
// Room of a name in the text forms, and the longest name of the binary one.
constexpr int kMaxPoseNameBytes = 2047;
// Far above any pose (a few hundred nodes); a larger file is not read.
constexpr qint64 kMaxPoseFileBytes = qint64(1) << 28;
// The fewest bytes a binary record takes: two ids, a name length, a matrix.
constexpr qint64 kMinBinaryRecord = 4 + 4 + 4 + 16 * 4;
// The fewest characters a record of the text form with ids takes.
constexpr qint64 kMinTextRecord = 9 + 16 * 2 + 4;

QString PoseTr(const char* text) { return QCoreApplication::translate("Avatar", text); }

struct PoseRecord {
    int32_t parent = 0;
    int32_t id = 0;
    QString name;
    Matrix4 local;
};

// What a pose file holds. Versions 14 to 16: the two sections with ids and
// the model and skeleton root ids; up to 12: names and matrices only, the
// version rules already applied.
struct PoseData {
    int version = 0;
    std::vector<PoseRecord> rest, current;
    std::vector<int32_t> modelRoots, skeletonRoots;
    std::vector<std::pair<QString, Matrix4>> named;
};

// The file's row order is the transpose of the matrix's storage.
Matrix4 FromRows(const float v[16])
{
    Matrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.m[4 * c + r] = v[4 * r + c];
    return m;
}

bool IsFinite(const Matrix4& m)
{
    for (float v : m.m)
        if (!std::isfinite(v)) return false;
    return true;
}

class BinaryIn {
public:
    explicit BinaryIn(const QByteArray& bytes) : b_(bytes) {}
    qint64 Left() const { return b_.size() - at_; }
    bool Int(int32_t& out) { return Raw(&out, sizeof out); }
    bool Matrix(Matrix4& out)
    {
        float v[16];
        if (!Raw(v, sizeof v)) return false;
        out = FromRows(v);
        return IsFinite(out);
    }
    bool String(QString& out)
    {
        int32_t n = 0;
        if (!Int(n) || n < 0 || n > kMaxPoseNameBytes || n > Left()) return false;
        out = QString::fromLocal8Bit(b_.constData() + at_, n);
        at_ += n;
        return true;
    }

private:
    bool Raw(void* out, qint64 n)
    {
        if (Left() < n) return false;
        std::memcpy(out, b_.constData() + at_, size_t(n));
        at_ += n;
        return true;
    }
    const QByteArray& b_;
    qint64 at_ = 0;
};

// The scan patterns of the text forms, the same in every locale: a blank
// of a pattern matches any run of white space, also none.
class TextIn {
public:
    explicit TextIn(const QByteArray& text) : t_(text) {}
    qint64 Left() const { return t_.size() - at_; }
    bool Literal(const char* text)
    {
        for (; *text; ++text) {
            if (*text == ' ') {
                SkipSpace();
            } else {
                if (at_ >= t_.size() || t_[int(at_)] != *text) return false;
                ++at_;
            }
        }
        return true;
    }
    bool Int(int32_t& out) { return Number(out); }
    bool Float(float& out) { return Number(out) && std::isfinite(out); }
    bool Matrix(Matrix4& out)
    {
        float v[16];
        for (float& x : v)
            if (!Float(x)) return false;
        out = FromRows(v);
        return true;
    }
    // White space, then the run up to the first '|' or '^' (not empty, at
    // most the name's room).
    bool Name(QString& out)
    {
        return Run(out, [](char c) { return c != '|' && c != '^'; });
    }
    // White space, then the run up to the next white space.
    bool Word(QString& out)
    {
        return Run(out, [](char c) { return !IsSpace(c); });
    }

private:
    static bool IsSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
    void SkipSpace()
    {
        while (at_ < t_.size() && IsSpace(t_[int(at_)])) ++at_;
    }
    // White space, then a decimal number (a leading '+' allowed).
    template <class T> bool Number(T& out)
    {
        SkipSpace();
        const char* p = t_.constData() + at_;
        const char* end = t_.constData() + t_.size();
        if (p < end && *p == '+') ++p;
        const auto r = std::from_chars(p, end, out);
        if (r.ec != std::errc()) return false;
        at_ = r.ptr - t_.constData();
        return true;
    }
    template <class Take> bool Run(QString& out, Take take)
    {
        SkipSpace();
        const qint64 start = at_;
        while (at_ < t_.size() && at_ - start < kMaxPoseNameBytes && take(t_[int(at_)])) ++at_;
        if (at_ == start) return false;
        out = QString::fromLocal8Bit(t_.constData() + start, int(at_ - start));
        return true;
    }
    const QByteArray& t_;
    qint64 at_ = 0;
};

enum class ReadResult { Ok, Refused };

// Reading, with the messages of a refusal shown unless quiet.
class PoseReader {
public:
    PoseReader(const QByteArray& bytes, bool quiet) : bytes_(bytes), quiet_(quiet) {}

    ReadResult Read(bool text, PoseData& d) { return text ? ReadText(d) : ReadBinary(d); }

private:
    ReadResult Refuse(const char* message)
    {
        if (!quiet_) ShowMessageBox(PoseTr(message));
        return ReadResult::Refused;
    }
    ReadResult Damaged() { return Refuse("Failed to load - corrupted File."); }
    // The version's own refusals; Ok for a version this reader takes.
    ReadResult CheckVersion(int version)
    {
        if (static_cast<uint32_t>(version) > uint32_t(kPoseVersion))
            return Refuse("Failed to load because this file was created in a higher version.");
        if (version == 13)
            return Refuse("Failed to load the Pose file because this file is an invalid version.");
        return ReadResult::Ok;
    }

    ReadResult ReadBinary(PoseData& d)
    {
        BinaryIn in(bytes_);
        int32_t version = 0, n = 0, p = 0;
        if (!in.Int(version)) return Damaged();
        // A version above this reader's is believed only of a header that
        // reads as one: four bytes of text or noise make a number far above
        // any version, and such a file is damaged, not newer.
        if (version < 0) return Damaged();
        if (version > kPoseVersion) {
            int32_t count = 0, roots = 0;
            if (version > kMostPlausiblePoseVersion || !in.Int(count) || !in.Int(roots) ||
                count < 0 || roots < 0 ||
                2 * qint64(count) * kMinBinaryRecord + 8 * qint64(roots) > in.Left())
                return Damaged();
        }
        if (CheckVersion(version) != ReadResult::Ok) return ReadResult::Refused;
        // The binary form has always had the ids.
        if (version < 14) return Damaged();
        d.version = version;
        if (!in.Int(n) || !in.Int(p) || n < 0 || p < 0 ||
            2 * qint64(n) * kMinBinaryRecord + 8 * qint64(p) > in.Left())
            return Damaged();
        for (std::vector<PoseRecord>* section : {&d.rest, &d.current}) {
            section->resize(size_t(n));
            for (PoseRecord& r : *section)
                if (!in.Int(r.parent) || !in.Int(r.id) || !in.String(r.name) || !in.Matrix(r.local))
                    return Damaged();
        }
        for (std::vector<int32_t>* ids : {&d.modelRoots, &d.skeletonRoots}) {
            ids->resize(size_t(p));
            for (int32_t& id : *ids)
                if (!in.Int(id)) return Damaged();
        }
        return ReadResult::Ok;
    }

    ReadResult ReadText(PoseData& d)
    {
        TextIn in(bytes_);
        int32_t major = 0, minor = 0;
        if (!in.Literal("Version:") || !in.Int(major) || !in.Literal(".") || !in.Int(minor))
            return Damaged();
        const int64_t version = int64_t(major) * 10 + minor;
        if (version < INT32_MIN || version > INT32_MAX) return CheckVersion(-1);
        if (CheckVersion(int(version)) != ReadResult::Ok) return ReadResult::Refused;
        d.version = int(version);
        return version >= 14 ? ReadTextWithIds(in, d) : ReadOldText(in, d);
    }

    ReadResult ReadTextWithIds(TextIn& in, PoseData& d)
    {
        int32_t n = 0, p = 0;
        if (!in.Literal("|^^|") || !in.Literal("JointCount:") || !in.Int(n) ||
            !in.Literal("|^^|") || !in.Literal("PelvisCount:") || !in.Int(p) ||
            !in.Literal("|^^|") || n < 0 || p < 0 ||
            2 * qint64(n) * kMinTextRecord + 10 * qint64(p) > in.Left())
            return Damaged();
        const char* headers[2] = {"BasePose:|^^|", "CurrentPose:|^^|"};
        std::vector<PoseRecord>* sections[2] = {&d.rest, &d.current};
        for (int s = 0; s < 2; ++s) {
            if (!in.Literal(headers[s])) return Damaged();
            for (int32_t i = 0; i < n; ++i) {
                PoseRecord r;
                if (!in.Int(r.parent) || !in.Int(r.id) || !in.Name(r.name) || !in.Literal("|^^|") ||
                    !in.Matrix(r.local) || !in.Literal("|^^|"))
                    return Damaged();
                if (d.version == 14 && r.name == QLatin1String("persp")) continue;
                sections[s]->push_back(std::move(r));
            }
        }
        const char* idHeaders[2] = {"RootId:|^^|", "PelvisId:|^^|"};
        std::vector<int32_t>* ids[2] = {&d.modelRoots, &d.skeletonRoots};
        for (int s = 0; s < 2; ++s) {
            if (!in.Literal(idHeaders[s])) return Damaged();
            for (int32_t i = 0; i < p; ++i) {
                int32_t id = 0;
                if (!in.Int(id) || !in.Literal("|^^|")) return Damaged();
                ids[s]->push_back(id);
            }
        }
        return ReadResult::Ok;
    }

    // Names and matrices; metres before 11, no finger joints and the node
    // suffix before 12.
    ReadResult ReadOldText(TextIn& in, PoseData& d)
    {
        int32_t n = 0;
        if (!in.Literal(" JointCount:") || !in.Int(n) || n < 0 || qint64(n) * 33 > in.Left())
            return Damaged();
        for (int32_t i = 0; i < n; ++i) {
            QString name;
            Matrix4 m;
            if (!in.Word(name) || !in.Matrix(m)) return Damaged();
            if (d.version <= 10)
                for (int k = 12; k < 15; ++k) m.m[k] *= 1000.0f;
            if (!IsFinite(m)) return Damaged();
            if (d.version <= 11) {
                if (name.contains(QLatin1String("Finger"))) continue;
                name += QLatin1String("-node");
            }
            d.named.emplace_back(std::move(name), m);
        }
        return ReadResult::Ok;
    }

    const QByteArray& bytes_;
    bool quiet_;
};

// A section's records as a tree: the first record at the top, each further
// one under the first node holding its parent's id; a record without its
// parent is dropped.
struct PoseTree {
    struct Node {
        int32_t id = 0;
        QString name;
        Matrix4 local, world;
        int parent = -1;
        std::vector<int> children;
    };
    std::vector<Node> nodes;
    std::vector<int> nodeOfRecord; // -1 for a dropped record

    void Build(const std::vector<PoseRecord>& records)
    {
        std::unordered_map<int32_t, int> byId;
        nodeOfRecord.assign(records.size(), -1);
        for (size_t i = 0; i < records.size(); ++i) {
            const PoseRecord& r = records[i];
            int parent = -1;
            if (!nodes.empty()) {
                const auto found = byId.find(r.parent);
                if (found == byId.end()) continue;
                parent = found->second;
            }
            const int index = int(nodes.size());
            Node node;
            node.id = r.id;
            node.name = r.name;
            node.local = r.local;
            node.parent = parent;
            node.world = parent < 0 ? r.local : nodes[size_t(parent)].world.Multiply(r.local);
            nodes.push_back(std::move(node));
            if (parent >= 0) nodes[size_t(parent)].children.push_back(index);
            byId.emplace(r.id, index);
            nodeOfRecord[i] = index;
        }
    }
    // The top node, or with lastModelOnly its last child; -1 when missing.
    int Start(bool lastModelOnly) const
    {
        if (nodes.empty()) return -1;
        if (!lastModelOnly) return 0;
        return nodes[0].children.empty() ? -1 : nodes[0].children.back();
    }
    // Depth first in child order.
    std::vector<int> NodeList() const
    {
        std::vector<int> out, stack;
        if (!nodes.empty()) stack.push_back(0);
        while (!stack.empty()) {
            const int n = stack.back();
            stack.pop_back();
            out.push_back(n);
            const std::vector<int>& c = nodes[size_t(n)].children;
            for (auto it = c.rbegin(); it != c.rend(); ++it) stack.push_back(*it);
        }
        return out;
    }
};

// The children a pose walk pairs: those without the skip flag.
std::vector<Transformer3D*> PosedChildren(Transformer3D* node)
{
    std::vector<Transformer3D*> out;
    for (Transformer* child : node->children)
        if (auto* t = dynamic_cast<Transformer3D*>(child))
            if (!t->accessory) out.push_back(t);
    return out;
}

// Which of the file node's children pairs with each of the avatar node's
// children, -1 for none. The models under the avatar's root, named after
// their files, pair by position; their joints by name (the one in the same
// position first), so that a pose saved on another skeleton lands on no
// joint of this one.
std::vector<int> PairChildren(const std::vector<Transformer3D*>& children, const PoseTree& t,
                              int f, bool byPosition)
{
    const std::vector<int>& fileChildren = t.nodes[size_t(f)].children;
    std::vector<int> out(children.size(), -1);
    if (byPosition) {
        for (size_t i = 0; i < children.size() && i < fileChildren.size(); ++i)
            out[i] = fileChildren[i];
        return out;
    }
    std::vector<bool> taken(fileChildren.size(), false);
    for (size_t i = 0; i < children.size(); ++i) {
        const auto named = [&](size_t k) {
            return !taken[k] && t.nodes[size_t(fileChildren[k])].name == children[i]->name;
        };
        size_t k = i < fileChildren.size() && named(i) ? i : 0;
        while (k < fileChildren.size() && !named(k)) ++k;
        if (k == fileChildren.size()) continue;
        taken[k] = true;
        out[i] = fileChildren[k];
    }
    return out;
}

Transformer3D* LastChild(Transformer3D* node)
{
    if (!node) return nullptr;
    for (size_t i = node->children.size(); i-- > 0;)
        if (auto* t = dynamic_cast<Transformer3D*>(node->children[i])) return t;
    return nullptr;
}

bool Contains(const std::vector<int32_t>& ids, int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The movement of each record from its rest pose, as a tree with the
// current records' ids: in world space for a skeleton root, else local.
PoseTree BuildMovementTree(const PoseData& d, const PoseTree& rest, const PoseTree& current)
{
    std::vector<PoseRecord> moves = d.current;
    for (size_t i = 0; i < moves.size(); ++i) {
        auto world = [&](const PoseTree& t, const std::vector<PoseRecord>& records) {
            const int n = i < t.nodeOfRecord.size() ? t.nodeOfRecord[i] : -1;
            return n >= 0 ? t.nodes[size_t(n)].world : records[i].local;
        };
        const Matrix4 restLocal = i < d.rest.size() ? d.rest[i].local : Matrix4();
        if (Contains(d.skeletonRoots, moves[i].id)) {
            const Matrix4 restWorld = i < d.rest.size() ? world(rest, d.rest) : Matrix4();
            moves[i].local = world(current, d.current).Multiply(InvertMatrix4(restWorld));
        } else {
            moves[i].local = d.current[i].local.Multiply(InvertMatrix4(restLocal));
        }
    }
    PoseTree pose;
    pose.Build(moves);
    return pose;
}

// Turns the movement tree's matrices into the avatar's target local
// matrices: a skeleton root moves in world space, the nodes above a
// skeleton keep their rest matrices, every other joint turns by its
// movement and keeps the avatar's bone length.
class Retarget {
public:
    Retarget(PoseTree& pose, const PoseData& d, Transformer3D* avatarRoot)
        : pose_(pose),
          avatarRoot_(avatarRoot),
          above_(pose.nodes.size(), false),
          pelvis_(pose.nodes.size(), false)
    {
        std::unordered_map<int32_t, int> byId;
        for (size_t i = 0; i < pose.nodes.size(); ++i) byId.emplace(pose.nodes[i].id, int(i));
        auto find = [&](int32_t id) {
            const auto f = byId.find(id);
            return f == byId.end() ? -1 : f->second;
        };
        for (size_t k = 0; k < d.skeletonRoots.size(); ++k) {
            const int pelvis = find(d.skeletonRoots[k]);
            if (pelvis < 0) continue;
            pelvis_[size_t(pelvis)] = true;
            const int model = k < d.modelRoots.size() ? find(d.modelRoots[k]) : -1;
            if (model == pelvis) continue;
            for (int n = pose.nodes[size_t(pelvis)].parent; n >= 0;
                 n = pose.nodes[size_t(n)].parent) {
                above_[size_t(n)] = true;
                if (n == model) break;
            }
        }
    }

    void Walk(Transformer3D* r, const Matrix4& rParentWorld, const Matrix4& rWorld,
              Transformer3D* v, int z)
    {
        PoseTree::Node& node = pose_.nodes[size_t(z)];
        if (pelvis_[size_t(z)]) {
            node.local = InvertMatrix4(rParentWorld).Multiply(node.local).Multiply(rWorld);
        } else if (above_[size_t(z)]) {
            node.local = r->localMatrix;
        } else if (v == avatarRoot_) {
            node.local = v->localMatrix;
        } else {
            Matrix4 m = node.local.Multiply(r->localMatrix);
            m.SetTranslation(v->localMatrix.GetTranslation());
            node.local = m;
        }
        const std::vector<Transformer3D*> rc = PosedChildren(r), vc = PosedChildren(v);
        const std::vector<int> zc = PairChildren(vc, pose_, z, v == avatarRoot_);
        for (size_t i = 0; i < rc.size() && i < vc.size(); ++i)
            if (zc[i] >= 0) Walk(rc[i], rWorld, rWorld.Multiply(rc[i]->localMatrix), vc[i], zc[i]);
    }

private:
    PoseTree& pose_;
    Transformer3D* avatarRoot_;
    std::vector<bool> above_, pelvis_;
};

struct PoseTargets {
    std::vector<Transformer3D*> nodes;
    std::vector<Matrix4> matrices;
};

// Where each target lies (the index of its model under the avatar's root,
// -1 for the root) and which models met their skeleton: an avatar's
// skeleton root paired with one of the file's.
struct PoseFit {
    const std::vector<int32_t>& avatarPelvises;
    const std::vector<int32_t>& filePelvises;
    std::vector<int> modelOfTarget;
    std::vector<bool> met;
};

// The avatar's nodes paired with the file's (PairChildren), each with the
// file node's local matrix.
void PoseWalk(Transformer3D* a, const PoseTree& t, int f, Transformer3D* avatarRoot, int model,
              PoseTargets& out, PoseFit& fit)
{
    out.nodes.push_back(a);
    out.matrices.push_back(t.nodes[size_t(f)].local);
    fit.modelOfTarget.push_back(model);
    if (model >= 0 && Contains(fit.avatarPelvises, a->id) &&
        Contains(fit.filePelvises, t.nodes[size_t(f)].id)) {
        if (fit.met.size() <= size_t(model)) fit.met.resize(size_t(model) + 1, false);
        fit.met[size_t(model)] = true;
    }
    const std::vector<Transformer3D*> children = PosedChildren(a);
    const std::vector<int> pairs = PairChildren(children, t, f, a == avatarRoot);
    for (size_t i = 0; i < children.size(); ++i)
        if (pairs[i] >= 0)
            PoseWalk(children[i], t, pairs[i], avatarRoot, a == avatarRoot ? int(i) : model, out,
                     fit);
}

// A model whose skeleton the file's did not meet keeps its pose: the
// file's matrices would carry another skeleton's units and placement onto
// it. When no model is met the load is refused, naming both skeletons.
// Without skeleton roots on either side nothing can be told: all stays.
bool KeepFittingModels(const Avatar& avatar, const PoseData& d, const PoseTree& tree,
                       PoseTargets& targets, PoseFit& fit)
{
    if (avatar.skeletonRootIds.empty() || d.skeletonRoots.empty()) return true;
    bool anyModel = false, anyMet = false;
    for (int m : fit.modelOfTarget)
        if (m >= 0) {
            anyModel = true;
            anyMet = anyMet || (size_t(m) < fit.met.size() && fit.met[size_t(m)]);
        }
    if (anyModel && !anyMet) {
        QStringList file, own;
        for (const PoseTree::Node& n : tree.nodes)
            if (Contains(d.skeletonRoots, n.id)) file << n.name;
        std::vector<Transformer3D*> nodes;
        avatar.root->CollectNodes(nodes);
        for (const Transformer3D* n : nodes)
            if (Contains(avatar.skeletonRootIds, n->id)) own << n->name;
        ShowMessageBox(PoseTr("The pose does not fit this avatar: it was saved on another "
                              "skeleton (%1, where the avatar has %2). The avatar keeps its pose.")
                           .arg(file.join(QStringLiteral(", ")), own.join(QStringLiteral(", "))));
        return false;
    }
    size_t kept = 0;
    for (size_t i = 0; i < targets.nodes.size(); ++i) {
        const int m = fit.modelOfTarget[i];
        if (m >= 0 && !(size_t(m) < fit.met.size() && fit.met[size_t(m)])) continue;
        targets.nodes[kept] = targets.nodes[i];
        targets.matrices[kept++] = targets.matrices[i];
    }
    targets.nodes.resize(kept);
    targets.matrices.resize(kept);
    return true;
}

// The rest pose's structure against the file's pose: the same number of
// posed children everywhere.
bool SameStructure(Transformer3D* rest, const PoseTree& t, int f)
{
    const std::vector<Transformer3D*> children = PosedChildren(rest);
    const PoseTree::Node& node = t.nodes[size_t(f)];
    if (children.size() != node.children.size()) return false;
    for (size_t i = 0; i < children.size(); ++i)
        if (!SameStructure(children[i], t, node.children[i])) return false;
    return true;
}

float BoneLength(const PoseTree& t, int n)
{
    const PoseTree::Node& node = t.nodes[size_t(n)];
    if (node.parent < 0) return node.world.Multiply(node.local).GetTranslation().Length();
    const PoseTree::Node& parent = t.nodes[size_t(node.parent)];
    const Vector3 own = parent.world.Multiply(node.local).GetTranslation();
    if (parent.parent < 0) return own.Length();
    const Vector3 up = t.nodes[size_t(parent.parent)].world.Multiply(parent.local).GetTranslation();
    return (own - up).Length();
}

// The stream's bytes from where it stands, at most the pose file's bound.
bool ReadRest(FILE* stream, QByteArray& out)
{
    out.clear();
    char buffer[1 << 14];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) {
        if (out.size() + qint64(n) > kMaxPoseFileBytes) return false;
        out.append(buffer, int(n));
    }
    return !std::ferror(stream);
}

// The file's bytes and form: a container's payload is binary; a plain file
// is text while its "Version:" header is other than 16, else binary.
enum class Opened { Yes, Damaged, No };
Opened OpenPoseBytes(const QString& path, QByteArray& bytes, bool& text)
{
    SideFileStream in(path, FileKindPos);
    if (in.status == SideFileStream::Unopenable) return Opened::No;
    if (in.status != SideFileStream::Opened) return Opened::Damaged;
    if (!ReadRest(in.stream, bytes)) return Opened::Damaged;
    text = false;
    if (!in.inContainer) {
        TextIn header(bytes);
        int32_t major = 0, minor = 0;
        // A text header of a version above the reader's is read as text too,
        // so that it is refused as newer rather than as damaged binary.
        text = header.Literal("Version:") && header.Int(major) && header.Literal(".") &&
               header.Int(minor) && int64_t(major) * 10 + minor != kPoseVersion;
    }
    return Opened::Yes;
}

void WriteNodeRecord(FILE* f, int32_t parent, int32_t id, const QString& name, const Matrix4& m,
                     bool& ok)
{
    const QByteArray bytes = name.toLocal8Bit();
    const int32_t length = int32_t(bytes.size());
    float rows[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) rows[4 * r + c] = m.m[4 * c + r];
    ok = ok && std::fwrite(&parent, 4, 1, f) == 1 && std::fwrite(&id, 4, 1, f) == 1 &&
         std::fwrite(&length, 4, 1, f) == 1 &&
         (length == 0 || std::fwrite(bytes.constData(), size_t(length), 1, f) == 1) &&
         std::fwrite(rows, sizeof rows, 1, f) == 1;
}

int32_t ParentId(const Transformer3D* node) { return node->parent ? node->parent->id : -1; }

// Reads the whole file, then poses the avatar (or makes the transition
// into the pose); nothing moves unless every target matrix is sound.
ArticulatedBodyAnimation* ApplyPoseBytes(Avatar& avatar, const QByteArray& bytes, bool asTransition,
                                         bool skipQuestion, int loadType, bool text, bool& ok,
                                         bool lastModelOnly)
{
    Transformer3D* const root = avatar.root;
    Transformer3D* const restPose = avatar.restPose;
    PoseData d;
    if (PoseReader(bytes, false).Read(text, d) != ReadResult::Ok) {
        ok = false;
        return nullptr;
    }

    PoseTargets targets;
    if (d.version >= 14) {
        PoseTree rest, current;
        rest.Build(d.rest);
        current.Build(d.current);
        PoseTree pose;
        const bool relative = loadType == Avatar::PoseRelativeToRest;
        if (relative && !skipQuestion && restPose) {
            pose = BuildMovementTree(d, rest, current);
            const int z = pose.Start(lastModelOnly);
            Transformer3D* r = lastModelOnly ? LastChild(restPose) : restPose;
            Transformer3D* v = lastModelOnly ? LastChild(root) : root;
            // The rest pose's top stands at the origin.
            const Matrix4 rWorld = lastModelOnly && r ? r->localMatrix : Matrix4();
            if (z >= 0 && r && v) Retarget(pose, d, root).Walk(r, Matrix4(), rWorld, v, z);
        }
        const PoseTree& tree = relative ? pose : current;
        const int f = tree.Start(lastModelOnly);
        Transformer3D* a = lastModelOnly ? LastChild(root) : root;
        if (f < 0 || !a) {
            ok = false;
            return nullptr;
        }
        PoseFit fit{avatar.skeletonRootIds, d.skeletonRoots, {}, {}};
        PoseWalk(a, tree, f, root, a == root ? -1 : 0, targets, fit);
        if (!KeepFittingModels(avatar, d, tree, targets, fit)) {
            ok = false;
            return nullptr;
        }
    } else {
        std::map<QString, Transformer*> byName;
        Transformer::BuildNameMap(root, byName);
        for (const auto& entry : d.named) {
            const auto found = byName.find(entry.first);
            if (found == byName.end()) continue;
            if (auto* node = dynamic_cast<Transformer3D*>(found->second)) {
                targets.nodes.push_back(node);
                targets.matrices.push_back(entry.second);
            }
        }
    }
    // A singular rest matrix would carry a NaN onto the avatar.
    for (const Matrix4& m : targets.matrices)
        if (!IsFinite(m)) {
            ShowMessageBox(PoseTr("Failed to load - corrupted File."));
            ok = false;
            return nullptr;
        }

    if (asTransition)
        return new ArticulatedBodyAnimation(QStringLiteral("Transition"), targets.nodes,
                                            targets.matrices, Avatar::kTransitionDuration);
    avatar.ResetSkinCollisionState();
    for (size_t i = 0; i < targets.nodes.size(); ++i)
        targets.nodes[i]->SetLocalMatrix(targets.matrices[i]);
    root->UpdateWorldMatrix();
    avatar.ForceSkinning();
    gLibrary.RegisterPanTransformers();
    if (PatternEditor* editor = gLibrary.GetPatternEditor()) editor->RebuildAvatarDisplayList();
    return nullptr;
}

} // namespace

bool Avatar::SavePoseFile(const QString& path)
{
    if (!root || !restPose) return false;
    std::vector<Transformer3D*> nodes, restNodes;
    root->CollectNodes(nodes);
    restPose->CollectNodes(restNodes);
    const int32_t n = int32_t(nodes.size());
    const int32_t p = int32_t(skeletonRootIds.size());
    // The container writes beside the target and replaces it only once all
    // is written: a failed save keeps the previous file.
    FileContainer container(path, StorageStream, FileKindPos, QStringLiteral("w"));
    FILE* f = nullptr;
    if (!container.GetPayloadFile(&f)) return false;
    bool ok = std::fwrite(&kPoseVersion, 4, 1, f) == 1 && std::fwrite(&n, 4, 1, f) == 1 &&
              std::fwrite(&p, 4, 1, f) == 1;
    for (size_t i = 0; i < nodes.size(); ++i) {
        // The two lists run in parallel; a missing rest node stands as the
        // node itself.
        const Transformer3D* rest = i < restNodes.size() ? restNodes[i] : nodes[i];
        WriteNodeRecord(f, ParentId(nodes[i]), nodes[i]->id, rest->name, rest->localMatrix, ok);
    }
    for (Transformer3D* node : nodes)
        WriteNodeRecord(f, ParentId(node), node->id, node->name, node->localMatrix, ok);
    for (size_t i = 0; i < skeletonRootIds.size(); ++i) {
        const int32_t model = i < modelRootIds.size() ? modelRootIds[i] : 0;
        ok = ok && std::fwrite(&model, 4, 1, f) == 1;
    }
    for (int32_t id : skeletonRootIds) ok = ok && std::fwrite(&id, 4, 1, f) == 1;
    // An unfinished stream write is removed with the container.
    if (!ok || !container.FinishPayload(f)) return false;
    gLibrary.poseFile.SetFilePath(path);
    return true;
}

ArticulatedBodyAnimation* Avatar::ApplyPoseFromFile(FILE* stream, bool asTransition,
                                                    bool skipQuestion, int loadType, bool text,
                                                    bool& ok, bool lastModelOnly)
{
    QByteArray bytes;
    if (!root) {
        ok = false;
        return nullptr;
    }
    if (!ReadRest(stream, bytes)) {
        ShowMessageBox(PoseTr("Failed to load - corrupted File."));
        ok = false;
        return nullptr;
    }
    return ApplyPoseBytes(*this, bytes, asTransition, skipQuestion, loadType, text, ok,
                          lastModelOnly);
}

ArticulatedBodyAnimation* Avatar::LoadPoseFile(const QString& path, bool asTransition,
                                               bool skipQuestion, int loadType, bool lastModelOnly,
                                               bool* ok)
{
    if (ok) *ok = false;
    if (!root || path == QLatin1String("NULL")) return nullptr;
    QByteArray bytes;
    bool text = false;
    switch (OpenPoseBytes(path, bytes, text)) {
    case Opened::No: return nullptr;
    case Opened::Damaged:
        ShowMessageBox(PoseTr("Failed to load - corrupted File."));
        return nullptr;
    case Opened::Yes: break;
    }
    bool applied = true;
    ArticulatedBodyAnimation* animation = ApplyPoseBytes(*this, bytes, asTransition, skipQuestion,
                                                         loadType, text, applied, lastModelOnly);
    if (applied) gLibrary.poseFile.SetFilePath(path);
    if (ok) *ok = applied;
    return animation;
}

bool Avatar::IsPoseCompatible(const QString& path, bool lastModelOnly)
{
    if (!root) return false;
    QByteArray bytes;
    bool text = false;
    if (OpenPoseBytes(path, bytes, text) != Opened::Yes) return false;
    PoseData d;
    // A refused file is refused again, with its message, by its load.
    if (PoseReader(bytes, true).Read(text, d) != ReadResult::Ok || d.version < 14) return true;
    PoseTree rest, current;
    rest.Build(d.rest);
    current.Build(d.current);
    Transformer3D* r = lastModelOnly ? LastChild(restPose) : restPose;
    const int f = current.Start(lastModelOnly);
    if (!r || f < 0 || !SameStructure(r, current, f)) return false;
    if (rest.nodes.size() != current.nodes.size() || d.modelRoots.size() != d.skeletonRoots.size())
        return false;
    const std::vector<int> restList = rest.NodeList(), currentList = current.NodeList();
    for (size_t i = 0; i < restList.size(); ++i) {
        const int32_t id = rest.nodes[size_t(restList[i])].id;
        bool aboveSkeleton = false;
        for (size_t k = 0; k < d.modelRoots.size(); ++k)
            aboveSkeleton = aboveSkeleton || (id >= d.modelRoots[k] && id <= d.skeletonRoots[k]);
        if (aboveSkeleton) continue;
        if (std::fabs(BoneLength(rest, restList[i]) - BoneLength(current, currentList[i])) > 0.1f)
            return false;
    }
    return true;
}

int AskPoseTypeFor(const QString& path, bool lastModelOnly)
{
    if (gLibrary.avatar.IsPoseCompatible(path, lastModelOnly)) return Avatar::PoseRelativeToRest;
    MainFrameBase* frame = gLibrary.mainFrame;
    return frame ? frame->AskPoseType(QCoreApplication::translate("Avatar", "Load Pose Type"))
                 : Avatar::PoseAsStored;
}

bool LoadPoseAsAnimation(SceneGraph& /*scene*/, const QString& path, bool asTransition,
                         bool poseTypeKnown, bool lastModelOnly)
{
    Avatar& avatar = gLibrary.avatar;
    if (!avatar.root) return false;
    const int type = poseTypeKnown ? Avatar::PoseAsStored : AskPoseTypeFor(path, lastModelOnly);
    if (type >= 2) return false;
    bool ok = false;
    ArticulatedBodyAnimation* animation =
        avatar.LoadPoseFile(path, asTransition, poseTypeKnown, type, lastModelOnly, &ok);
    if (!animation) return ok;
    AnimationController& controller = gLibrary.avatarMotion;
    controller.ClearAnimations();
    // The play settings after the loop flag stay; the loop goes off.
    controller.Reset();
    controller.loop = false;
    controller.AddAnimation(animation, 0.0f, true);
    controller.SetTime(AnimationController::AllAnimations, controller.startTime, 0.0);
    gLibrary.SyncWithUndoMarker(false);
    if (ClothController* cloth = gLibrary.currentClothController) cloth->SetSimulating(true);
    return true;
}

} // namespace Sartorine
