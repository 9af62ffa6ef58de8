// The generated avatar data as the program and another reader see it: the
// body loads into the avatar with its skeleton and skin, stands 1.70 m on
// the ground, is one closed outward skin without self-intersection whose
// weights sum to 1; assimp reads the same body; the hair cap hangs on the
// head clear of the skin; the files' bytes match the digests kept beside
// this test.
#include "support/MannequinFiles.h"

#include "avatar/Avatar.h"
#include "avatar/SkinController.h"
#include "cloth/solver/InteractiveMesh.h"
#include "cloth/solver/SkinMesh.h"
#include "document/ColladaLoader.h"
#include "document/Library.h"
#include "scene/Joint.h"
#include "scene/Transformer3D.h"
#include "support/TestData.h"
#include "support/TestSeams.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

using namespace Sartorine;
using namespace VstTest;

namespace {

// Loading the body fills gLibrary.avatar, so the library is initialised before a test loads it,
// and the body is unloaded before the library is cleared. TearDown also runs when an ASSERT has
// ended a test early.
class Mannequin : public ::testing::Test {
protected:
    void SetUp() override { gLibrary.Initialize(); }
    void TearDown() override
    {
        body.Unload();
        gLibrary.ClearAll();
    }

    ScriptedMessages messages;
    MannequinBody body;
};

// Vertices welded by position: the triangles over the distinct points.
struct Welded {
    std::vector<Vector3> points;
    std::vector<uint32_t> triangles;
};

// A skin repeats a vertex where its other data differ, which would look like an open edge to the
// checks below. Points are merged only when their coordinates are exactly equal; there is no
// tolerance. Positions A, B, A give the points A, B and the map 0, 1, 0.
Welded Weld(const Vector3* positions, uint32_t vertexCount, const uint32_t* indices, uint32_t triangleCount)
{
    Welded out;
    std::map<std::tuple<float, float, float>, uint32_t> index;
    std::vector<uint32_t> map(vertexCount);
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const Vector3& p = positions[v];
        // The index offered is the one a new point would get. If the point is already known,
        // emplace keeps the old index, so equality with the size means that it is new.
        auto it = index.emplace(std::make_tuple(p.x, p.y, p.z), uint32_t(out.points.size())).first;
        if (it->second == out.points.size()) out.points.push_back(p);
        map[v] = it->second;
    }
    for (uint32_t t = 0; t < 3 * triangleCount; ++t) out.triangles.push_back(map[indices[t]]);
    return out;
}

// Edges of the mesh that pass through a triangle they do not touch, found
// through a grid of 20 mm cells holding the triangles by their bounds.
std::vector<std::pair<uint32_t, uint32_t>> CrossingEdges(const Welded& mesh)
{
    constexpr float kCell = 20.0f;
    // Rounds down rather than towards zero: -5 mm falls in cell -1, where a plain cast would put
    // it in cell 0 together with +5 mm.
    auto cell = [](float v) { return int(std::floor(v / kCell)); };
    // Cell (1, 2, 3) becomes (4096 + 2) * 4096 + 3 = 16785411. Should two cells share a key, the
    // search would only test more triangles, as the exact test decides.
    auto key = [](int x, int y, int z) { return (int64_t(x) * 4096 + y) * 4096 + z; };
    std::unordered_map<int64_t, std::vector<uint32_t>> grid;
    const size_t triangles = mesh.triangles.size() / 3;
    for (uint32_t t = 0; t < triangles; ++t) {
        Vector3 lo = mesh.points[mesh.triangles[3 * t]], hi = lo;
        for (int k = 1; k < 3; ++k) {
            const Vector3& p = mesh.points[mesh.triangles[3 * t + k]];
            lo = Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        // A triangle is entered in all the cells its bounds touch, and an edge looks through all
        // the cells of its own bounds. A crossing point lies within both bounds, so its cell leads
        // from the edge to the triangle.
        for (int x = cell(lo.x); x <= cell(hi.x); ++x)
            for (int y = cell(lo.y); y <= cell(hi.y); ++y)
                for (int z = cell(lo.z); z <= cell(hi.z); ++z) grid[key(x, y, z)].push_back(t);
    }
    std::set<std::pair<uint32_t, uint32_t>> edges;
    for (size_t t = 0; t < triangles; ++t)
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = mesh.triangles[3 * t + k], b = mesh.triangles[3 * t + (k + 1) % 3];
            // The smaller index goes first, so an edge shared by two triangles is stored and
            // tested once.
            edges.insert({std::min(a, b), std::max(a, b)});
        }
    std::vector<std::pair<uint32_t, uint32_t>> crossing;
    for (const auto& e : edges) {
        const Vector3 &p = mesh.points[e.first], &q = mesh.points[e.second];
        // A set, because a triangle that spans several cells is found several times.
        std::set<uint32_t> near;
        for (int x = cell(std::min(p.x, q.x)); x <= cell(std::max(p.x, q.x)); ++x)
            for (int y = cell(std::min(p.y, q.y)); y <= cell(std::max(p.y, q.y)); ++y)
                for (int z = cell(std::min(p.z, q.z)); z <= cell(std::max(p.z, q.z)); ++z) {
                    auto it = grid.find(key(x, y, z));
                    if (it != grid.end()) near.insert(it->second.begin(), it->second.end());
                }
        for (uint32_t t : near) {
            const uint32_t* c = &mesh.triangles[3 * t];
            // A triangle with a corner on the edge meets it at that point in a sound mesh too, so
            // it is left out.
            if (c[0] == e.first || c[1] == e.first || c[2] == e.first || c[0] == e.second || c[1] == e.second ||
                c[2] == e.second)
                continue;
            const Vector3 &x0 = mesh.points[c[0]], &x1 = mesh.points[c[1]], &x2 = mesh.points[c[2]];
            Vector3 n = (x1 - x0).Cross(x2 - x0);
            NormalizeVec3(n);
            Vector3 hit;
            // An edge that passes through two triangles is listed twice; the tests ask only
            // whether the list is empty.
            if (SegmentTriangleIntersection(x0, x1, x2, n, p, q, hit)) crossing.push_back(e);
        }
    }
    return crossing;
}

// Sums the signed volumes of the tetrahedra between the origin and each triangle. The corners
// (1,0,0), (0,1,0), (0,0,1) give 1/6, and swapping two of them gives -1/6. The sum is the enclosed
// volume only for a closed mesh, wherever the origin lies, and is positive when the triangles wind
// outward.
double SignedVolume(const Welded& mesh)
{
    double volume = 0.0;
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const Vector3 &a = mesh.points[mesh.triangles[t]], &b = mesh.points[mesh.triangles[t + 1]],
                      &c = mesh.points[mesh.triangles[t + 2]];
        volume += double(a.Dot(b.Cross(c))) / 6.0;
    }
    return volume;
}

TEST_F(Mannequin, TheBodyLoadsIntoTheAvatarWithItsSkeletonAndEveryJointBound)
{
    ASSERT_TRUE(body.Load());
    Avatar& avatar = gLibrary.avatar;
    ASSERT_TRUE(avatar.lastSkeletonRoot);
    EXPECT_EQ(avatar.lastSkeletonRoot->name, QStringLiteral("pelvis"));
    SkinController* skin = avatar.mainSkinController;
    ASSERT_TRUE(skin);
    ASSERT_TRUE(skin->renderShape);
    Transformer3D* skinNode = FindNode(body.model, QStringLiteral("bodyShape_skin"));
    ASSERT_TRUE(skinNode);
    ASSERT_EQ(skinNode->controllers.size(), 1u);
    EXPECT_EQ(skinNode->controllers[0], skin);
    EXPECT_TRUE(skin->ready);

    // Every joint of the tree is bound, each once; all rest at the identity
    // rotation; the joints other parts of the program look for are there.
    std::vector<Transformer*> nodes;
    Transformer::CollectSubtree(body.model, nodes);
    std::set<Transformer3D*> joints;
    for (Transformer* t : nodes)
        if (auto* j = dynamic_cast<Joint*>(t)) {
            joints.insert(j);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(j->localMatrix(r, c), r == c ? 1.0f : 0.0f) << j->name.toStdString();
        }
    EXPECT_GE(joints.size(), 30u);
    EXPECT_LE(joints.size(), 45u);
    // The comparison of sets below would not notice a joint bound twice; the count is what rules
    // that out.
    EXPECT_EQ(skin->jointCount, joints.size());
    EXPECT_EQ(std::set<Transformer3D*>(skin->jointNodes.begin(), skin->jointNodes.end()), joints);
    for (const char* name : {"j_c_headTip", "j_c_neckB", "j_l_lowarmTw6", "j_l_lowarm_middle", "j_lh_ringA",
                             "j_l_ankle", "j_r_ankle"})
        EXPECT_TRUE(dynamic_cast<Joint*>(FindNode(body.model, QString::fromLatin1(name)))) << name;

    // 10,000 to 25,000 triangles, 1.70 m tall within 1 %, the soles on the ground.
    EXPECT_GE(skin->triangleCount, 10000u);
    EXPECT_LE(skin->triangleCount, 25000u);
    // The range starts from a real vertex, so no starting value outside the skin can widen it.
    float low = skin->positions[0].y, high = low;
    for (uint32_t v = 0; v < skin->vertexCount; ++v) {
        low = std::min(low, skin->positions[v].y);
        high = std::max(high, skin->positions[v].y);
    }
    EXPECT_NEAR(high - low, 1700.0f, 17.0f);
    EXPECT_NEAR(low, 0.0f, 1.0f);
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(Mannequin, TheSkinIsOneClosedOutwardSurfaceWithoutSelfIntersectionAndWholeWeights)
{
    ASSERT_TRUE(body.Load());
    SkinController* skin = gLibrary.avatar.mainSkinController;
    ASSERT_TRUE(skin);
    const Welded mesh = Weld(skin->positions.data(), skin->vertexCount, skin->indices.data(), skin->triangleCount);

    // Closed and consistently wound: every edge once in each direction.
    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    // Triangle 0, 1, 2 adds the edges 0-1, 1-2 and 2-0, and its neighbour across the first one
    // must add 1-0. A count above 1 means that two triangles run the same way along an edge, and a
    // missing reverse means a hole or a flipped triangle.
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
        for (int k = 0; k < 3; ++k) ++directed[{mesh.triangles[t + k], mesh.triangles[t + (k + 1) % 3]}];
    size_t unpaired = 0;
    for (const auto& e : directed)
        if (e.second != 1 || directed.count({e.first.second, e.first.first}) == 0) ++unpaired;
    EXPECT_EQ(unpaired, 0u);
    // Euler characteristic of a sphere.
    EXPECT_EQ(int64_t(mesh.points.size()) - int64_t(directed.size() / 2) + int64_t(mesh.triangles.size() / 3), 2);

    // Neither the skin nor the surface collision keeps off it (the skin
    // pushed out by the skin offset, mitred at creases) passes through
    // itself: folds at the armpits and the crotch would trap cloth.
    for (const float offset : {0.0f, skin->skinOffset}) {
        Welded pushed = mesh;
        SkinMesh surface;
        surface.Initialize(uint32_t(mesh.points.size()), mesh.points.data(),
                           uint32_t(mesh.triangles.size() / 3), mesh.triangles.data());
        // The offset is set before the rebuild so that the surface positions read below are made
        // with it.
        surface.SetSkinOffset(offset);
        surface.RebuildCollisionStructures(true);
        // The triangles are kept from the welded mesh, so the surface must hold one position per
        // welded point, in the same order.
        pushed.points.assign(surface.surfacePositions.begin(), surface.surfacePositions.end());
        EXPECT_TRUE(CrossingEdges(pushed).empty()) << "offset " << offset;
    }
    // With an offset of 0 the second pass of the loop would only have repeated the first.
    EXPECT_GT(skin->skinOffset, 0.0f);
    // Outward: a positive volume, of a person's size (m^3 in mm^3).
    const double volume = SignedVolume(mesh);
    EXPECT_GT(volume, 0.03e9);
    EXPECT_LT(volume, 0.09e9);

    ASSERT_EQ(skin->jointWeights.size(), skin->vertexCount);
    for (uint32_t v = 0; v < skin->vertexCount; ++v) {
        const SkinController::JointWeight& w = skin->jointWeights[v];
        ASSERT_GE(w.count, 1) << v;
        ASSERT_LE(w.count, 3) << v;
        float sum = 0.0f;
        for (int32_t i = 0; i < w.count; ++i) {
            // A vertex's influences are a run in one shared array: first 10 and count 3 would read
            // entries 10, 11 and 12.
            const SkinController::JointInfluence& influence = skin->jointInfluences[w.first + uint32_t(i)];
            ASSERT_LT(influence.joint, skin->jointCount) << v;
            sum += influence.weight;
        }
        ASSERT_NEAR(sum, 1.0f, 1e-5f) << v;
    }
}

// A fault the grid search must catch: two sheets through each other.
TEST(MannequinSkinCheck, CrossingSheetsAreFound)
{
    Welded mesh;
    // The first triangle lies in the plane z = 0. The edge from point 3 to point 4 goes from z =
    // -50 to 50 and meets that plane at (20, 20), inside the triangle because 20 + 20 is less than
    // 100.
    mesh.points = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {20, 20, -50}, {20, 20, 50}, {80, 80, 0}};
    mesh.triangles = {0, 1, 2, 3, 4, 5};
    EXPECT_FALSE(CrossingEdges(mesh).empty());
    // Now that edge runs from z = 10 to 50 and stays above the plane. The second triangle reaches
    // z = 0 only at (80, 80), outside the first one because 80 + 80 is more than 100.
    mesh.points[3] = {20, 20, 10};
    EXPECT_TRUE(CrossingEdges(mesh).empty());
}

TEST_F(Mannequin, AssimpReadsTheSameBodyAndBindPose)
{
    ASSERT_TRUE(body.Load());
    SkinController* skin = gLibrary.avatar.mainSkinController;
    ASSERT_TRUE(skin);
    // Takes the bind positions, not the skinned ones, since assimp returns the vertices as the
    // file binds them.
    const Welded ours = Weld(skin->bindPositions.data(), skin->vertexCount, skin->indices.data(), skin->triangleCount);

    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(MannequinFile("Model/Avatar/Body/mannequin.dae").toStdString(),
                                             aiProcess_JoinIdenticalVertices | aiProcess_Triangulate);
    ASSERT_TRUE(scene) << importer.GetErrorString();
    ASSERT_EQ(scene->mNumMeshes, 1u);
    const aiMesh* mesh = scene->mMeshes[0];
    // Compares distinct positions, because assimp also keeps vertices apart that differ only in a
    // normal or texture coordinate. Its coordinates are a thousandth of ours, hence the factor
    // 1000.
    std::set<std::tuple<float, float, float>> points;
    for (unsigned v = 0; v < mesh->mNumVertices; ++v)
        points.insert({mesh->mVertices[v].x * 1000.0f, mesh->mVertices[v].y * 1000.0f, mesh->mVertices[v].z * 1000.0f});
    EXPECT_EQ(points.size(), ours.points.size());
    EXPECT_EQ(mesh->mNumFaces, skin->triangleCount);

    // assimp keeps the joints that carry weight; each binds where ours does.
    std::set<uint32_t> weighted;
    for (const SkinController::JointInfluence& i : skin->jointInfluences) weighted.insert(i.joint);
    EXPECT_EQ(mesh->mNumBones, weighted.size());
    for (unsigned b = 0; b < mesh->mNumBones; ++b) {
        const aiBone* bone = mesh->mBones[b];
        const QString name = QString::fromUtf8(bone->mName.C_Str());
        // Finds our joint by the bone's name, as the two readers may order joints differently; j
        // equal to the size means that the name was not found.
        size_t j = 0;
        while (j < skin->jointNodes.size() && skin->jointNodes[j]->name != name) ++j;
        ASSERT_LT(j, skin->jointNodes.size()) << name.toStdString();
        // The world matrix is brought up to date before the joint's place is read from it.
        skin->jointNodes[j]->ComputeWorldFromRoot();
        const Vector3 at = skin->jointNodes[j]->worldMatrix.TransformPoint(Vector3(0, 0, 0));
        const aiMatrix4x4& o = bone->mOffsetMatrix;
        // The offset matrix takes mesh space to the bone's space. As the joints rest without
        // rotation, its last column is the joint's position negated: a joint 0.9 up has b4 = -0.9,
        // which gives 900 here. A rotated rest pose would break this shortcut.
        EXPECT_NEAR(-o.a4 * 1000.0f, at.x, 0.01f) << name.toStdString();
        EXPECT_NEAR(-o.b4 * 1000.0f, at.y, 0.01f) << name.toStdString();
        EXPECT_NEAR(-o.c4 * 1000.0f, at.z, 0.01f) << name.toStdString();
    }
}

TEST_F(Mannequin, TheHairCapHangsOnTheHeadTipClearOfTheSkin)
{
    ASSERT_TRUE(body.Load());
    Transformer3D* hair = body.AttachHair();
    ASSERT_TRUE(hair);
    ASSERT_TRUE(hair->parent);
    EXPECT_EQ(hair->parent->name, QStringLiteral("j_c_headTip"));
    // A node without controllers, or with one of another type, gives null and fails the next check
    // instead of crashing.
    SkinController* cap = hair->controllers.empty() ? nullptr : dynamic_cast<SkinController*>(hair->controllers[0]);
    ASSERT_TRUE(cap);
    ASSERT_TRUE(cap->ready);
    // The cap is skinned before its positions are read, so that they stand where the head joint
    // puts them.
    cap->ApplySkinning(true, 0.0f);

    SkinController* skin = gLibrary.avatar.mainSkinController;
    const Welded head = Weld(skin->positions.data(), skin->vertexCount, skin->indices.data(), skin->triangleCount);
    const MeshInterior interior(head.points, head.triangles);
    for (uint32_t v = 0; v < cap->vertexCount; ++v) {
        const Vector3& p = cap->positions[v];
        ASSERT_GT(p.y, 1450.0f) << v; // on the head, above the neck
        ASSERT_FALSE(interior.Inside(p)) << v;
    }
}

TEST_F(Mannequin, TheGeneratedFilesMatchTheirDigests)
{
    QFile list(DataFile(QStringLiteral("digests.txt")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&list);
    int checked = 0;
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A line holds a digest and a path separated by spaces. Other lines, such as blank ones,
        // are skipped, and so would be a path that contains a space.
        if (parts.size() != 2) continue;
        QFile file(MannequinFile(parts[1]));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << parts[1].toStdString();
        const QByteArray digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex();
        // A mismatch does not stop the loop, so one run names all the changed files. The digest is
        // made in lower-case hex and must be listed that way.
        EXPECT_EQ(QString::fromLatin1(digest), parts[0]) << parts[1].toStdString()
                                                         << ": the generated data changed; if that was meant, "
                                                            "write the new digest into tests/makedata/data/digests.txt";
        ++checked;
    }
    // Without this count an empty or shortened list would pass; it has to follow when a file is
    // added to the list or removed.
    EXPECT_EQ(checked, 7);
}

} // namespace
