// The per-vertex loops that run on every simulation sub-step of a moving
// avatar: the skinning pass (with its normals) and the blend of a vertex
// cache into a mesh, on a sheet of about 50,000 vertices; the whole skin
// update of the test body (50,002 vertices, 100,000 triangles: skinning,
// normals, the copy into the render shape, bounds) and a 5,046-vertex box
// accessory following it through its ACC map; one body sizing of that body
// (with its allocations per pass).
#include "AllocationCounter.h"

#include "avatar/AnimationController.h"
#include "avatar/ArticulatedBodyAnimation.h"
#include "avatar/Avatar.h"
#include "avatar/DeformableBodyAnimation.h"
#include "avatar/SkinController.h"
#include "avatar/TransformerAnimation.h"
#include "cloth/ClothController.h"
#include "document/Library.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "scene/Joint.h"
#include "scene/Transformer3D.h"
#include "support/SkinnedBody.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

// 250 by 200 quads have 251 x 201 = 50,451 corner vertices and 100,000 triangles.
constexpr int kQuadsX = 250, kQuadsY = 200;
constexpr uint32_t kJoints = 60;

// Appends to both vectors but numbers the vertices from 0, so the callers pass them in empty. The
// sine bends the sheet along x, so its normals are not all the same.
void Sheet(std::vector<Vector3>& p, std::vector<uint32_t>& idx)
{
    for (int y = 0; y <= kQuadsY; ++y)
        for (int x = 0; x <= kQuadsX; ++x)
            p.emplace_back(x * 4.0f, 30.0f * std::sin(x * 0.05f), y * 4.0f);
    // A row has one more vertex than it has quads. The vertex loop above must keep running row by
    // row with x innermost, or y * row + x would address the wrong vertex.
    const uint32_t row = kQuadsX + 1;
    for (uint32_t y = 0; y < uint32_t(kQuadsY); ++y)
        for (uint32_t x = 0; x < uint32_t(kQuadsX); ++x) {
            const uint32_t v = y * row + x;
            // Both triangles of a quad share the diagonal from v + 1 to v + row and wind the same
            // way, so their normals agree. The first quad gives 0, 251, 1 and 1, 251, 252.
            idx.insert(idx.end(), {v, v + row, v + 1, v + 1, v + row, v + row + 1});
        }
}

// Fills a controller by hand instead of loading a body, so the time is that of ApplySkinning on
// known data. The nodes are declared before the controller that points at them and so are
// destroyed after it.
void BM_SkinningPass(benchmark::State& state)
{
    std::vector<Vector3> p;
    std::vector<uint32_t> idx;
    Sheet(p, idx);
    std::vector<std::unique_ptr<Transformer3D>> nodes;
    auto skin = std::make_unique<SkinController>();
    skin->Initialize(uint32_t(p.size()), p.data(), uint32_t(idx.size() / 3), idx.data());
    skin->bindPositions = p;
    skin->jointCount = kJoints;
    for (uint32_t j = 0; j < kJoints; ++j) {
        nodes.push_back(std::make_unique<Transformer3D>());
        Matrix4 m;
        // Every joint gets a different matrix, so the four influences of a vertex really have to
        // be blended.
        m[12] = float(j);
        nodes.back()->SetLocalMatrix(m);
        skin->jointNodes.push_back(nodes.back().get());
        // The joints form no hierarchy: each one is also a skeleton root.
        skin->skeletonRoots.push_back(nodes.back().get());
    }
    skin->inverseBindMatrices.assign(kJoints, Matrix4());
    for (size_t v = 0; v < p.size(); ++v) {
        uint32_t joints[4];
        const float weights[4] = {0.25f, 0.25f, 0.25f, 0.25f};
        // The offsets 0, 7, 14 and 21 stay below 60, so a vertex never names the same joint twice.
        // Vertex 50 gets the joints 50, 57, 4 and 11, each with a quarter of the weight.
        for (uint32_t k = 0; k < 4; ++k) joints[k] = uint32_t((v + 7 * k) % kJoints);
        // The call takes no vertex index, so the weights have to be appended in vertex order, once
        // per vertex.
        skin->AppendJointWeight(4, joints, weights);
    }
    skin->ready = true;
    for (auto _ : state) {
        skin->ApplySkinning(true, 0.0333f);
        benchmark::DoNotOptimize(skin->positions.data());
    }
    // An item is one vertex, so the reported rate is vertices per second.
    state.SetItemsProcessed(state.iterations() * int64_t(p.size()));
}
BENCHMARK(BM_SkinningPass)->Unit(benchmark::kMillisecond);

// Blends between two frames that differ only by 1 in y. The cache is declared after the controller
// it writes into and so is destroyed first.
void BM_VertexCacheBlend(benchmark::State& state)
{
    std::vector<Vector3> p;
    std::vector<uint32_t> idx;
    Sheet(p, idx);
    auto skin = std::make_unique<SkinController>();
    skin->Initialize(uint32_t(p.size()), p.data(), uint32_t(idx.size() / 3), idx.data());
    std::vector<Vector3*> frames;
    for (int k = 0; k < 2; ++k) {
        auto* f = new Vector3[p.size()];
        for (size_t v = 0; v < p.size(); ++v) f[v] = p[v] + Vector3(0, float(k), 0);
        frames.push_back(f);
    }
    DeformableBodyAnimation cache("Cache", skin.get(), frames, 0.0f, 2, uint32_t(p.size()), 1.0f);
    // The frame pair stays loaded: what is measured is the blend itself.
    float f = 0.0f;
    for (auto _ : state) {
        // The fraction runs 0.1, 0.2 and so on, and returns to 0 once it has passed 0.9. Two
        // passes in a row never ask for the same fraction, so no pass repeats the blend before it.
        f = f > 0.9f ? 0.0f : f + 0.1f;
        cache.SetFrame(0, f);
        benchmark::DoNotOptimize(skin->positions.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(p.size()));
}
BENCHMARK(BM_VertexCacheBlend)->Unit(benchmark::kMicrosecond);

// The benchmark body in the avatar with its accessory bound; the left leg
// swings between two poses so that every pass has a joint that moved.
struct BenchAvatar {
    // The order matters: the body is in the avatar before the accessory is added, and the map file
    // is written before it is bound. 28 divisions a side give six faces of 29 x 29 vertices, the
    // 5,046 of the accessory.
    BenchAvatar() : body(250, 200)
    {
        body.LoadIntoAvatar();
        shoe = body.AddBoxAccessory(28);
        const QString map = folder.filePath("Shoe.acc");
        VstTest::SkinnedBody::WriteAccessoryMap(shoe, map);
        bound = body.BindAccessory(shoe, map);
    }
    // Odd passes put the leg at z = 20, even ones at z = 0. Callers count up by one from 1, so
    // each call changes the pose; repeating a parity would leave the joint where it was.
    void SwingLeg(int pass)
    {
        body.joints[VstTest::SkinnedBody::LeftLeg]->SetLocalMatrix(
            Matrix4::Translation({90, -50, pass % 2 ? 20.0f : 0.0f}));
    }
    // Declared first, so the folder with the map file outlives the body and the accessory.
    QTemporaryDir folder;
    VstTest::SkinnedBody body;
    VstTest::SkinnedBody::Accessory shoe;
    bool bound = false;
};

void BM_BodyApplySkinning(benchmark::State& state)
{
    BenchAvatar avatar;
    SkinController* skin = avatar.body.skin;
    int pass = 0;
    for (auto _ : state) {
        avatar.SwingLeg(++pass);
        skin->ApplySkinning(false, 0.0333f);
        // Comes after the skinning, so that the pass still sees the change made by the swing. It
        // is inside the loop, so its cost is part of the time.
        skin->ClearNodeChangeFlags();
        benchmark::DoNotOptimize(skin->boundsMax);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(skin->vertexCount));
    state.counters["vertices"] = double(skin->vertexCount);
    state.counters["triangles"] = double(skin->triangleCount);
}
BENCHMARK(BM_BodyApplySkinning)->Unit(benchmark::kMillisecond);

// Only the accessory is skinned in the loop; the body's own skin update is left out of the time,
// though moving the leg joint is in it.
void BM_AccessoryFollowsSkin(benchmark::State& state)
{
    BenchAvatar avatar;
    SkinController* shoe = avatar.shoe.skin;
    // Without a bound map the loop would time something other than following the body, so the run
    // stops before it.
    if (!avatar.bound) {
        state.SkipWithError("the accessory map was refused");
        return;
    }
    int pass = 0;
    for (auto _ : state) {
        avatar.SwingLeg(++pass);
        shoe->ApplySkinning(false, 0.0333f);
        benchmark::DoNotOptimize(shoe->boundsMax);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(shoe->vertexCount));
    state.counters["vertices"] = double(shoe->vertexCount);
}
BENCHMARK(BM_AccessoryFollowsSkin)->Unit(benchmark::kMicrosecond);

// One step of the size morph on the benchmark body: the skeleton and every
// segment (one per joint, the whole skin) blended from a 2 x 2 body matrix,
// the pose carried over and the skins re-skinned. The body's To Neck moves
// between two sizes so that every pass re-shapes.
void BM_BodySizing(benchmark::State& state)
{
    BenchAvatar bench;
    Avatar& avatar = gLibrary.avatar;
    SkinController* skin = bench.body.skin;
    avatar.bodyMatrix = bench.body.MakeBodyGrid();
    avatar.bodySegments.clear();
    avatar.BuildBodySegments(skin);
    // Ties each segment to the skin's joint of the same name. A segment without a match keeps the
    // index it was built with, and among equal names the last joint wins.
    for (BodySegment& segment : avatar.bodySegments)
        for (uint32_t j = 0; j < skin->jointCount; ++j)
            if (skin->jointNodes[j]->name == segment.name) segment.jointIndex0 = int32_t(j);
    avatar.currentBody = avatar.bodyMatrix[0][0];
    int pass = 0;
    long allocations = 0;
    bool sized = true;
    for (auto _ : state) {
        // The first pass takes 1350, the second 1450, and so on in turn. Setting the same length
        // twice would leave nothing to re-shape.
        avatar.currentBody.lengthValues[Body::ToNeck] = ++pass % 2 ? 1350.0f : 1450.0f;
        // The first pass sizes what the morph's steps keep.
        const long made = VstBench::CountAllocations([&] { sized = avatar.ApplyBodySizing(); });
        // The first pass is left out of the sum, so the average below divides by pass - 1: after
        // 10 passes, the allocations of passes 2 to 10 over 9. A run of a single pass reports 0
        // rather than dividing by zero.
        if (pass > 1) allocations += made;
        if (!sized) {
            state.SkipWithError("the body matrix was refused");
            return;
        }
        benchmark::DoNotOptimize(skin->boundsMax);
    }
    state.counters["allocations"] = pass > 1 ? double(allocations) / double(pass - 1) : 0.0;
    state.SetItemsProcessed(state.iterations() * int64_t(skin->vertexCount));
    state.counters["vertices"] = double(skin->vertexCount);
    state.counters["segments"] = double(avatar.bodySegments.size());
}
BENCHMARK(BM_BodySizing)->Unit(benchmark::kMillisecond);

// A 30-second motion of 60 joints at 30 keys a second, on a 60-joint chain
// loaded as the avatar (with its rest pose): the motion block written and
// read through a file, and the motion resampled onto the avatar.
struct BenchMotion {
    static constexpr int kMotionJoints = 60;
    // The extra key closes the range: key 0 is at 0 s and key 900 at 30 s, 901 in all.
    static constexpr int kKeys = 30 * 30 + 1;

    // Builds the chain first, then takes the rest pose from it, then makes one record per joint.
    // Each joint hangs 20 above its parent, so the last is 1200 above the root.
    BenchMotion()
    {
        Avatar& avatar = gLibrary.avatar;
        avatar.root = new Transformer3D(QStringLiteral("Avatar"));
        Transformer3D* parent = avatar.root;
        for (int j = 0; j < kMotionJoints; ++j) {
            auto* joint = new Transformer3D(QStringLiteral("joint%1").arg(j));
            joint->SetLocalMatrix(Matrix4::Translation({0, 20, 0}));
            parent->AddChild(joint);
            joints.push_back(joint);
            parent = joint;
        }
        avatar.modelRootIds = {int32_t(joints.front()->id)};
        avatar.UpdateRestPose(nullptr, false);
        for (Transformer3D* joint : joints) {
            auto* record = new TransformerAnimation;
            record->kind = 4;
            record->targetNode = joint;
            for (int k = 0; k < kKeys; ++k) {
                Matrix4 m;
                // The angle climbs from 0 to 0.49 radians over 50 keys and then jumps back: key 49
                // has 0.49, key 50 has 0.
                AxisAngleToMatrix4(m, 0.01f * float(k % 50), Vector3(0, 0, 1));
                // Set after the rotation is written, this keeps the 20 offset the joint has in its
                // rest pose, so the keys only turn the joint.
                m[13] = 20.0f;
                record->keys.emplace_back(float(k) / 30.0f, m);
            }
            motion.records.push_back(record);
        }
        // Must follow the last record: the benchmarks pass startTime and endTime to SaveMotion as
        // the range to write.
        motion.UpdateTimeRange();
        Transformer::BuildNameMap(avatar.root, nodes);
        path = folder.filePath(QStringLiteral("motion.bin"));
    }
    ~BenchMotion()
    {
        // The animation goes before its nodes.
        for (TransformerAnimation* record : motion.records) delete record;
        // The motion member is destroyed after this body has run, so it must not be left holding
        // pointers to the deleted records.
        motion.records.clear();
        gLibrary.avatar.Clear();
    }
    FILE* Open(const char* mode) const { return std::fopen(QFile::encodeName(path).constData(), mode); }

    std::vector<Transformer3D*> joints;
    ArticulatedBodyAnimation motion{QStringLiteral("walk")};
    NodeNameMap nodes;
    QTemporaryDir folder;
    QString path;
};

// Opening and closing the file are timed too. Mode "wb" empties the file, so each pass writes the
// same block from the start. An item is one key of one joint, 60 x 901 = 54,060 a pass.
void BM_MotionBlockWrite(benchmark::State& state)
{
    BenchMotion bench;
    for (auto _ : state) {
        FILE* f = bench.Open("wb");
        bench.motion.SaveMotion(f, bench.motion.startTime, bench.motion.endTime);
        std::fclose(f);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(BenchMotion::kMotionJoints) *
                            BenchMotion::kKeys);
}
BENCHMARK(BM_MotionBlockWrite)->Unit(benchmark::kMillisecond);

void BM_MotionBlockRead(benchmark::State& state)
{
    BenchMotion bench;
    FILE* out = bench.Open("wb");
    bench.motion.SaveMotion(out, bench.motion.startTime, bench.motion.endTime);
    // Closing flushes the buffered data, so the loop reads a complete file.
    std::fclose(out);
    for (auto _ : state) {
        // A new animation each pass, so its records are built from nothing and their release is
        // part of the time.
        ArticulatedBodyAnimation read(QStringLiteral("read"));
        FILE* f = bench.Open("rb");
        const bool ok = read.LoadMotion(f, 4, bench.nodes);
        std::fclose(f);
        if (!ok) state.SkipWithError("the motion block was refused");
        benchmark::DoNotOptimize(read.records.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(BenchMotion::kMotionJoints) *
                            BenchMotion::kKeys);
}
BENCHMARK(BM_MotionBlockRead)->Unit(benchmark::kMillisecond);

// Works in memory only, with no file in the loop. The source motion is reused, while the result is
// made and destroyed in each pass.
void BM_MotionResampleOnAvatar(benchmark::State& state)
{
    BenchMotion bench;
    for (auto _ : state) {
        ArticulatedBodyAnimation built(QStringLiteral("built"));
        if (!built.ResampleOnAvatar(bench.motion, Vector3(), 1)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(built.records.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(BenchMotion::kMotionJoints) *
                            BenchMotion::kKeys);
}
BENCHMARK(BM_MotionResampleOnAvatar)->Unit(benchmark::kMillisecond);

// ---- The garment animation in the animation file ----
// A recorded garment of 20,000 vertices (four patterns) over 300 frames at
// 30 per second, written whole into an animation payload and read back onto
// the same garment: each frame goes through one frame-sized buffer, never
// the whole recording.
constexpr uint32_t kGarmentPatterns = 4, kGarmentPatternVertices = 5000;
constexpr int kGarmentFrames = 300;

struct RecordedGarment {
    RecordedGarment()
    {
        for (uint32_t p = 0; p < kGarmentPatterns; ++p) {
            auto* pattern = new Pattern;
            // Pattern has a vertexCount from its 2D mesh as well as from its 3D mesh, so the name
            // has to be qualified.
            pattern->Mesh3D::vertexCount = kGarmentPatternVertices;
            pattern->vertices.reset(new Vector3[kGarmentPatternVertices]);
            cloth.patterns.push_back(pattern);
        }
        // Stays set for the life of the object, so a read in the benchmark finds the same garment
        // the recording was made from.
        gLibrary.currentClothController = &cloth;
        auto* recording = new DeformableBodyAnimation("Cloth", &cloth);
        for (int k = 0; k < kGarmentFrames; ++k) {
            for (uint32_t p = 0; p < kGarmentPatterns; ++p)
                for (uint32_t v = 0; v < kGarmentPatternVertices; ++v)
                    cloth.patterns[p]->vertices[v] = Vector3(float(v), 0.5f * float(k), float(p));
            recording->RecordFrame(float(k) / 30.0f);
        }
        controller.AddAnimation(recording, 0.0f, true);
        path = QFile::encodeName(folder.filePath("garment.anm"));
    }
    ~RecordedGarment()
    {
        // The recording refers to the cloth, so it goes while the patterns still exist. The global
        // pointer is reset because the cloth is a member and ends with this object.
        controller.ClearAnimations();
        gLibrary.currentClothController = nullptr;
        for (Pattern* pattern : cloth.patterns) delete pattern;
    }
    bool Write()
    {
        FILE* f = std::fopen(path.constData(), "wb");
        if (!f) return false;
        const bool ok = controller.WriteAnimation(f, true);
        // fclose stands first so that the file is closed even when the write failed. Its result
        // counts as well, since buffered data may only fail to reach the disk at this point.
        return std::fclose(f) == 0 && ok;
    }
    static int64_t Bytes()
    {
        // Counts the positions alone, at 12 bytes for three floats: 300 x 4 x 5000 x 12 =
        // 72,000,000 bytes a pass.
        return int64_t(kGarmentFrames) * kGarmentPatterns * kGarmentPatternVertices * 12;
    }

    QTemporaryDir folder;
    QByteArray path;
    ClothController cloth;
    AnimationController controller;
};

void BM_GarmentAnimationWrite(benchmark::State& state)
{
    RecordedGarment garment;
    for (auto _ : state)
        if (!garment.Write()) {
            state.SkipWithError("the animation could not be written");
            return;
        }
    state.SetBytesProcessed(state.iterations() * RecordedGarment::Bytes());
}
BENCHMARK(BM_GarmentAnimationWrite)->Unit(benchmark::kMillisecond);

void BM_GarmentAnimationRead(benchmark::State& state)
{
    RecordedGarment garment;
    if (!garment.Write()) {
        state.SkipWithError("the animation could not be written");
        return;
    }
    // Left empty: the file holds just the garment recording, with no joint motion whose nodes
    // would be looked up by name.
    const std::map<QString, Transformer*> nodes;
    for (auto _ : state) {
        FILE* f = std::fopen(garment.path.constData(), "rb");
        AnimationController loaded;
        const bool ok = f && loaded.ReadAnimation(f, nodes);
        // Closed before the result is checked, so the early return below leaves no file open.
        if (f) std::fclose(f);
        // One recording was written, so exactly one has to come back; a read that reports success
        // but yields another number also ends the run.
        if (!ok || loaded.instances.size() != 1) {
            state.SkipWithError("the animation was refused");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * RecordedGarment::Bytes());
}
BENCHMARK(BM_GarmentAnimationRead)->Unit(benchmark::kMillisecond);

} // namespace

// The main supplied here creates no QApplication, so code measured in this program has to work
// without one.
BENCHMARK_MAIN();
