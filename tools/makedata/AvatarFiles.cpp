// The avatar file and its side files, through the program's loaders and
// writers, with a main frame whose thumbnail is the mannequin's front drawn
// flat (the tool has no GL context).
#include "AvatarFiles.h"
#include "DataFiles.h"
#include "Families.h"
#include "ThumbnailGL.h"

#include "app/avatareditor/DialogAccFileMaker.h"
#include "avatar/BodyLength.h"
#include "avatar/BodySegment.h"

#include "avatar/Arrangement.h"
#include "avatar/Avatar.h"
#include "avatar/Pan.h"
#include "avatar/SkinController.h"
#include "core/DialogMessageBox.h"
#include "core/frame/MainFrameBase.h"
#include "document/AvatarFile.h"
#include "document/AvatarLoading.h"
#include "files/ProjectFile.h"
#include "document/Library.h"
#include "document/LibraryArrangementFiles.h"
#include "scene/SceneGraph.h"
#include "scene/Transformer3D.h"
#include "support/GLTestContext.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace Makedata {

using namespace Sartorine;

namespace {

// The sleeve points' height on the upper arm, a share of its length from
// its middle towards the shoulder: halfway to the elbow, so that a long
// sleeve's cap lies a little past the shoulder and a short one's a little
// below it, both within reach of the armhole.
constexpr float kSleeveHeight = -0.25f;

// A front view of the avatar's main skin, flat shaded by facing, on grey:
// through GL when the tool has a context of the thumbnail's size, else
// painted.
class ThumbnailFrame : public MainFrameBase {
public:
    explicit ThumbnailFrame(VstTest::GLTestContext* gl) : gl_(gl) {}

    View3DBase* GetView3D() override { return nullptr; }
    View2DBase* GetView2D() override { return nullptr; }
    bool SaveFileOfKind(int, int, const QString&, bool) override { return false; }
    bool SaveGarmentAs(const QString&, int, bool) override { return false; }

    QPixmap* RenderThumbnail(const QSize& size) override
    {
        const QColor background(96, 96, 96);
        const std::vector<FlatTriangle> triangles = FrontView(size);
        if (gl_ && gl_->Width() == size.width() && gl_->Height() == size.height()) {
            drawnWithGL = true;
            return new QPixmap(QPixmap::fromImage(DrawWithGL(*gl_, triangles, background)));
        }
        QImage image(size, QImage::Format_RGB32);
        image.fill(background);
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        for (const FlatTriangle& t : triangles) {
            painter.setBrush(t.colour);
            painter.drawPolygon(t.corners, 3);
        }
        return new QPixmap(QPixmap::fromImage(image));
    }

    bool drawnWithGL = false;

private:
    static std::vector<FlatTriangle> FrontView(const QSize& size)
    {
        std::vector<FlatTriangle> out;
        const SkinController* skin = gLibrary.avatar.mainSkinController;
        if (!skin || skin->vertexCount == 0) return out;
        float low = skin->positions[0].y, high = low, wide = 1.0f;
        for (uint32_t v = 0; v < skin->vertexCount; ++v) {
            low = std::min(low, skin->positions[v].y);
            high = std::max(high, skin->positions[v].y);
            wide = std::max(wide, 2.0f * std::fabs(skin->positions[v].x));
        }
        const double scale =
            std::min(0.9 * size.height() / std::max(1.0f, high - low), 0.95 * size.width() / double(wide));
        auto at = [&](const Vector3& p) {
            return QPointF(0.5 * size.width() + p.x * scale, 0.95 * size.height() - (p.y - low) * scale);
        };
        // Back to front by depth, so nearer triangles cover farther ones.
        std::vector<std::pair<float, uint32_t>> order;
        for (uint32_t t = 0; t < skin->triangleCount; ++t) {
            const uint32_t* c = &skin->indices[3 * t];
            order.push_back({skin->positions[c[0]].z + skin->positions[c[1]].z + skin->positions[c[2]].z, t});
        }
        std::sort(order.begin(), order.end());
        for (const auto& entry : order) {
            const uint32_t* c = &skin->indices[3 * entry.second];
            const Vector3 &a = skin->positions[c[0]], &b = skin->positions[c[1]], &d = skin->positions[c[2]];
            const Vector3 n = (b - a).Cross(d - a);
            const float length = n.Length();
            if (length <= 0.0f || n.z <= 0.0f) continue;
            const double light = 0.45 + 0.55 * double(n.z / length);
            out.push_back({{at(a), at(b), at(d)}, QColor(int(232 * light), int(190 * light), int(160 * light))});
        }
        return out;
    }

    VstTest::GLTestContext* gl_;
};

Vector3 Origin(const Matrix4& m) { return Vector3(m(0, 3), m(1, 3), m(2, 3)); }

Transformer3D* FindNode(Transformer* root, const QString& name)
{
    std::vector<Transformer*> nodes;
    Transformer::CollectSubtree(root, nodes);
    for (Transformer* t : nodes)
        if (t->name == name) return dynamic_cast<Transformer3D*>(t);
    return nullptr;
}

// A volume from joint a to joint b whose radii hold the skin within reach
// of its axis over its height, plus the margin (mm).
Pan* MakePan(const QString& name, const QString& a, const QString& b, float reach, float margin,
             const std::vector<Vector3>& skin, std::vector<std::unique_ptr<Element>>& owned, QStringList& errors)
{
    Transformer3D* first = FindNode(gLibrary.avatar.root, a);
    Transformer3D* second = FindNode(gLibrary.avatar.root, b);
    if (!first || !second) {
        errors << QStringLiteral("no joint %1 or %2 for the volume %3").arg(a, b, name);
        return nullptr;
    }
    first->ComputeWorldFromRoot();
    second->ComputeWorldFromRoot();
    auto* pan = new Pan;
    owned.emplace_back(pan);
    pan->name = name;
    pan->jointName0 = a;
    pan->jointName1 = b;
    pan->BindToJoints(true, {{a, first}, {b, second}});
    const Matrix4 toLocal = InvertMatrix4(pan->localMatrix);
    float rx = 0.0f, rz = 0.0f;
    for (const Vector3& p : skin) {
        const Vector3 q = toLocal.TransformPoint(p);
        if (std::fabs(q.y) > 0.5f * pan->height || std::sqrt(q.x * q.x + q.z * q.z) > reach) continue;
        rx = std::max(rx, std::fabs(q.x));
        rz = std::max(rz, std::fabs(q.z));
    }
    pan->radiusX = rx + margin;
    pan->radiusY = rz + margin;
    pan->RebuildOutline();
    gLibrary.pans.push_back(pan);
    return pan;
}

// A point on the volume where the surface looks most along direction, at
// height (a share of the volume's height from its middle).
void AddPoint(const QString& name, const Pan* pan, const Vector3& direction, float offset,
              std::vector<std::unique_ptr<Element>>& owned, float height = 0.0f)
{
    Matrix4 frame;
    float best = -1e30f, bestX = 0.0f;
    for (int k = -4; k < 4; ++k) {
        const float x = float(k) / 8.0f;
        pan->GetSurfaceFrame(frame, Vector2(x * pan->GetPerimeter(), height * pan->height));
        const float reach = Origin(frame).Dot(direction);
        if (reach > best) {
            best = reach;
            bestX = x;
        }
    }
    auto* point = new Arrangement;
    owned.emplace_back(point);
    point->name = name;
    point->boundingVolumeName = pan->name;
    point->type = Arrangement::ArrangementCurved;
    point->positionX = bestX;
    point->positionY = height;
    point->offset = offset;
    gLibrary.arrangements.push_back(point);
}

// Each upper arm turned down about the forward axis (the left one lies
// along +x), the skin following.
bool PutIntoAPose(float degrees)
{
    for (const char* name : {"j_l_upperarm", "j_r_upperarm"}) {
        Transformer3D* arm = FindNode(gLibrary.avatar.root, QLatin1String(name));
        if (!arm) return false;
        const float a = (name[2] == 'l' ? -degrees : degrees) * 3.14159265f / 180.0f;
        Matrix4 m = arm->localMatrix;
        m.m[0] = std::cos(a);
        m.m[1] = std::sin(a);
        m.m[4] = -std::sin(a);
        m.m[5] = std::cos(a);
        arm->SetLocalMatrix(m);
    }
    gLibrary.avatar.root->UpdateWorldMatrix();
    gLibrary.avatar.ForceSkinning();
    return true;
}

// The length entries' joints: each joint moved by one entry, the arms'
// about the shoulder.
struct LengthJoints {
    bool fixFirst;
    std::vector<const char*> joints;
};
const LengthJoints kLengthJoints[Body::LengthCount] = {
    {false, {"pelvis", "j_l_upleg", "j_r_upleg"}},
    {false, {"j_c_spine1", "j_c_spine2"}},
    {false, {"j_c_spine3", "j_c_neckA", "j_l_clavicle", "j_r_clavicle"}},
    {false, {"j_l_lowleg", "j_r_lowleg", "j_l_ankle", "j_r_ankle", "j_l_toe", "j_r_toe"}},
    {false, {"j_c_neckB", "j_c_head"}},
    {false, {"j_c_headTip"}},
    {false, {"j_c_spine3", "j_l_upperarm", "j_r_upperarm"}},
    {true, {"j_l_upperarm", "j_l_lowarm_middle", "j_l_lowarmTw6", "j_l_hand", "j_lh_thumbA", "j_lh_ringA", "j_lh_ringB"}},
    {true, {"j_r_upperarm", "j_r_lowarm_middle", "j_r_lowarmTw6", "j_r_hand", "j_rh_thumbA", "j_rh_ringA", "j_rh_ringB"}},
    {true, {"j_l_upperarm", "j_l_lowarm"}},
    {true, {"j_r_upperarm", "j_r_lowarm"}},
};

int JointOfSkin(const SkinController& skin, const QString& name)
{
    for (size_t j = 0; j < skin.jointNodes.size(); ++j)
        if (skin.jointNodes[j] && skin.jointNodes[j]->name == name) return int(j);
    return -1;
}

void FreeSampleTree(Transformer3D* tree)
{
    std::vector<SkinController*> skins;
    CollectSkinControllers(tree, skins);
    for (SkinController* skin : skins) {
        gLibrary.RemoveClothCollider(skin);
        if (auto* node = dynamic_cast<Transformer3D*>(skin->parent)) node->RemoveController(skin);
    }
    tree->DeleteChildrenRecursive();
    tree->DetachFromParent();
    delete tree;
    gLibrary.DeleteUnreferencedElements();
}

// The shoes' maps, made on the body as it stands (the rest pose) by the
// map maker itself; its closing notice is the one message expected.
void MakeShoeMaps(const QStringList& shoes, QStringList& messages, QStringList& errors)
{
    if (shoes.isEmpty()) return;
    DialogAccFileMaker maker(nullptr);
    for (const QString& shoe : shoes) {
        if (!maker.MakeAccessoryMap(shoe)) errors << QStringLiteral("no map for %1").arg(shoe);
        messages.removeOne(QStringLiteral("Completed."));
    }
}

// The sizing model as the size loader's author makes it: the entries, the
// matrix, each cell's body read from its COLLADA file, the segments from
// the avatar's body file, then the avatar size file. The model must give
// the body back: sized to its own measurements the skin may not move.
void BuildSizing(const AvatarFilePaths& paths, QStringList& errors)
{
    Avatar& avatar = gLibrary.avatar;
    SkinController* skin = avatar.mainSkinController;
    if (paths.samples.empty() || !skin) return;
    avatar.bodyLengths = DefaultBodyLengths();
    avatar.bodyFatnesses = DefaultBodyFatnesses();
    for (int i = 0; i < Body::LengthCount; ++i) {
        BodyLength& entry = avatar.bodyLengths[size_t(i)];
        entry.fixFirstJoint = kLengthJoints[i].fixFirst;
        entry.lengthMin = entry.lengthMax = paths.current.lengths[size_t(i)];
        for (const char* name : kLengthJoints[i].joints) {
            const int j = JointOfSkin(*skin, QLatin1String(name));
            if (j < 0) errors << QStringLiteral("no joint %1 for the sizing").arg(QLatin1String(name));
            else entry.jointIndices.push_back(uint32_t(j));
        }
    }
    for (size_t i = 0; i < avatar.bodyFatnesses.size(); ++i)
        avatar.bodyFatnesses[i].fatnessMin = avatar.bodyFatnesses[i].fatnessMax = paths.current.girths[i];
    const int rows = int(paths.samples.size()), columns = int(paths.samples[0].size());
    avatar.InitBodyMatrix(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const SampleBody& sample = paths.samples[size_t(r)][size_t(c)];
            Transformer3D* tree = LoadColladaBody(sample.path);
            SkinController* read = nullptr;
            std::vector<SkinController*> skins;
            if (tree) CollectSkinControllers(tree, skins);
            for (SkinController* s : skins)
                if (s->parent && s->parent->name == QLatin1String(kSkinNode)) read = s;
            bool same = read && read->jointNodes.size() == skin->jointNodes.size();
            for (size_t j = 0; same && j < skin->jointNodes.size(); ++j)
                same = read->jointNodes[j] && read->jointNodes[j]->name == skin->jointNodes[j]->name;
            if (same) {
                read->ApplySkinning(true, 0.0f);
                avatar.SetBodySample(r, c, QFileInfo(sample.path).fileName(), read->jointNodes, read->positions);
                Body* body = avatar.GetBodySample(r, c);
                body->lengthValues = sample.lengths;
                body->fatnessValues = sample.girths;
                for (size_t i = 0; i < sample.lengths.size(); ++i) {
                    BodyLength& e = avatar.bodyLengths[i];
                    e.lengthMin = std::min(e.lengthMin, sample.lengths[i]);
                    e.lengthMax = std::max(e.lengthMax, sample.lengths[i]);
                }
                for (size_t i = 0; i < sample.girths.size(); ++i) {
                    BodyFatness& e = avatar.bodyFatnesses[i];
                    e.fatnessMin = std::min(e.fatnessMin, sample.girths[i]);
                    e.fatnessMax = std::max(e.fatnessMax, sample.girths[i]);
                }
            } else {
                errors << QStringLiteral("the sample body %1 did not load with the avatar's joints").arg(sample.path);
            }
            if (tree) FreeSampleTree(tree);
        }
    if (!avatar.LoadBodySegments(paths.body)) errors << QStringLiteral("no body segments");
    // Each segment's length is a bone whose length goes with the height
    // alone: the joint's parent's, but along the arms (whose root moves
    // with the shoulders) and at the root the first child's.
    for (BodySegment& segment : avatar.bodySegments) {
        segment.jointIndex0 = JointOfSkin(*skin, segment.name);
        const Transformer3D* node = segment.jointIndex0 >= 0 ? skin->jointNodes[size_t(segment.jointIndex0)] : nullptr;
        const Transformer* parent = node ? node->parent : nullptr;
        const Transformer* child = node && !node->children.empty() ? node->children[0] : nullptr;
        const bool arm = IsArmJoint(segment.name.toStdString());
        segment.jointIndex1 = -1;
        if (child && arm) segment.jointIndex1 = JointOfSkin(*skin, child->name);
        if (segment.jointIndex1 < 0 && parent) segment.jointIndex1 = JointOfSkin(*skin, parent->name);
        if (segment.jointIndex1 < 0 && child) segment.jointIndex1 = JointOfSkin(*skin, child->name);
        if (segment.jointIndex0 < 0 || segment.jointIndex1 < 0)
            errors << QStringLiteral("no bone for the segment %1").arg(segment.name);
        segment.fatnessIndex = uint32_t(SegmentGirth(segment.name.toStdString()));
    }
    Body& current = avatar.currentBody;
    current = Body();
    current.name = QFileInfo(paths.body).fileName();
    current.SetJointsFromNodes(int(skin->jointNodes.size()), skin->jointNodes.data());
    current.vertexPositions.assign(skin->positions.begin(), skin->positions.begin() + skin->vertexCount);
    current.lengthValues = paths.current.lengths;
    current.fatnessValues = paths.current.girths;
    if (!errors.isEmpty()) return;
    if (!avatar.HasValidBodySpaceData()) {
        errors << QStringLiteral("the sizing model is not valid");
        return;
    }
    const std::vector<Vector3> before = current.vertexPositions;
    if (!avatar.ApplyBodySizing()) errors << QStringLiteral("the sizing model does not size the body");
    float moved = 0.0f;
    for (uint32_t v = 0; v < skin->vertexCount && v < before.size(); ++v)
        moved = std::max(moved, (skin->positions[v] - before[v]).Length());
    if (moved > 1.0f)
        errors << QStringLiteral("sized to its own measurements the body moves %1 mm").arg(double(moved));
    if (!avatar.SaveAvatarSizeFile(paths.sizeFile)) errors << QStringLiteral("the size file was not written");
}

} // namespace

bool WriteAvatarFiles(const AvatarFilePaths& paths, QStringList& errors, bool& plainThumbnail,
                      VstTest::GLTestContext* gl)
{
    gLibrary.Initialize();
    // Textures are read into GL: without a context the body keeps none.
    if (gl) gl->MakeCurrent();
    QStringList messages;
    const DialogMessageBox::Presenter previous = DialogMessageBox::SetPresenter([&messages](DialogMessageBox& box) {
        messages << box.GetText();
        box.ClickButton(box.GetButtonTexts().value(0));
    });
    ThumbnailFrame frame(gl);
    gLibrary.mainFrame = &frame;
    auto scene = std::make_unique<SceneGraph>();
    // The store's lists of volumes and points do not own what is put in
    // them directly: these do, until the lists are emptied.
    std::vector<std::unique_ptr<Element>> owned;

    bool ok = LoadAvatarModel(*scene, paths.body, 1.0f, false, 0, 1, 2, false, false, false, false, true);
    if (!ok) errors << QStringLiteral("the body did not load");
    SkinController* skin = gLibrary.avatar.mainSkinController;
    if (ok && !skin) {
        errors << QStringLiteral("the body has no skin");
        ok = false;
    }
    if (ok) {
        const std::vector<Vector3> rest(skin->positions.begin(), skin->positions.begin() + skin->vertexCount);
        const float margin = 20.0f;
        Pan* torso = MakePan(QStringLiteral("Torso"), QStringLiteral("pelvis"), QStringLiteral("j_c_neckA"), 200.0f,
                             margin, rest, owned, errors);
        // Every volume's axis runs up the body, as the torso's does: a piece
        // is placed with its 2D top towards the axis's second joint, so a
        // sleeve or a trouser leg drafted top up lands top towards the
        // trunk (with the axis the other way a sleeve lay cap at the elbow
        // and its seams dragged it up the arm into a ball).
        Pan* arms[2] = {MakePan(QStringLiteral("Left Upper Arm"), QStringLiteral("j_l_lowarm"),
                                QStringLiteral("j_l_upperarm"), 90.0f, margin, rest, owned, errors),
                        MakePan(QStringLiteral("Right Upper Arm"), QStringLiteral("j_r_lowarm"),
                                QStringLiteral("j_r_upperarm"), 90.0f, margin, rest, owned, errors)};
        Pan* thighs[2] = {MakePan(QStringLiteral("Left Thigh"), QStringLiteral("j_l_lowleg"),
                                  QStringLiteral("j_l_upleg"), 100.0f, margin, rest, owned, errors),
                          MakePan(QStringLiteral("Right Thigh"), QStringLiteral("j_r_lowleg"),
                                  QStringLiteral("j_r_upleg"), 100.0f, margin, rest, owned, errors)};
        ok = errors.isEmpty();
        if (ok) {
            AddPoint(QStringLiteral("Front"), torso, Vector3(0, 0, 1), 50.0f, owned);
            AddPoint(QStringLiteral("Back"), torso, Vector3(0, 0, -1), 50.0f, owned);
            AddPoint(QStringLiteral("Left"), torso, Vector3(1, 0, 0), 50.0f, owned);
            AddPoint(QStringLiteral("Right"), torso, Vector3(-1, 0, 0), 50.0f, owned);
            // Skirts and trousers start at the hips, near the torso's foot.
            AddPoint(QStringLiteral("Front Hip"), torso, Vector3(0, 0, 1), 50.0f, owned, -0.4f);
            AddPoint(QStringLiteral("Back Hip"), torso, Vector3(0, 0, -1), 50.0f, owned, -0.4f);
            AddPoint(QStringLiteral("Left Sleeve"), arms[0], Vector3(0, 1, 0), 30.0f, owned, kSleeveHeight);
            AddPoint(QStringLiteral("Right Sleeve"), arms[1], Vector3(0, 1, 0), 30.0f, owned, kSleeveHeight);
            // Trouser legs go round the thighs: a point on the front of each.
            AddPoint(QStringLiteral("Left Leg"), thighs[0], Vector3(0, 0, 1), 30.0f, owned);
            AddPoint(QStringLiteral("Right Leg"), thighs[1], Vector3(0, 0, 1), 30.0f, owned);
            if (!SavePanFile(paths.pan)) errors << QStringLiteral("the volumes were not written");
            if (!SaveArrangementFile(paths.arrangement)) errors << QStringLiteral("the points were not written");
            MakeShoeMaps(paths.shoeMaps, messages, errors);
            BuildSizing(paths, errors);
            LoadAccessory(*scene, paths.hair, 1.0f, false, 0, 1, 2, false, false, false);
            if (!FindNode(gLibrary.avatar.root, QStringLiteral("ST_Hair"))) errors << QStringLiteral("the hair did not hang");
            // The pose folder's files, written as the window's save writes
            // them, on the avatar with its hair.
            for (const auto& [pose, degrees] : paths.poses)
                if (!PutIntoAPose(degrees) || !QDir().mkpath(QFileInfo(pose).absolutePath()) ||
                    !gLibrary.avatar.SavePoseFile(pose))
                    errors << QStringLiteral("the pose %1 was not written").arg(pose);
            // The avatar file keeps the pose it stands in: the arms 45 degrees
            // down from the rest pose's level arms.
            if (!PutIntoAPose(45.0f)) errors << QStringLiteral("the arms are missing");
            if (!SaveAvatarFile(paths.avatar, true)) errors << QStringLiteral("the avatar file was not written");
            // The project the program opens at its start: the avatar alone.
            if (!paths.project.isEmpty() && !SaveProject(frame, paths.project, QString()))
                errors << QStringLiteral("the start-up project was not written");
        }
    }
    for (const QString& m : messages) errors << QStringLiteral("message: ") + m;

    gLibrary.avatar.Unload();
    gLibrary.mainFrame = nullptr;
    scene.reset();
    gLibrary.ClearAll();
    owned.clear();
    DialogMessageBox::SetPresenter(previous);
    plainThumbnail = !frame.drawnWithGL;
    return errors.isEmpty();
}

} // namespace Makedata
