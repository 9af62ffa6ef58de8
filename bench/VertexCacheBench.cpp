// Reading vertex caches (an MDD and a PC2 of 20,000 vertices x 300 frames)
// against reading the same bytes, and parsing a BVH of 4,500 frames x 31
// joints; writing a recorded garment of 10,100 vertices x 100 frames as an
// OBJ sequence and as each vertex cache (the mesh beside it included).
#include "avatar/AnimationController.h"
#include "avatar/DeformableBodyAnimation.h"
#include "cloth/ClothController.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Transformer3D.h"
#include "BvhMotionText.h"
#include "support/PatternGrid.h"
#include "support/RecordingFrame.h"
#include "cloth/solver/InteractiveMesh.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "files/VertexCacheReaders.h"
#include "models/BvhMotion.h"
#include "scene/SceneGraph.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace Sartorine;

namespace {

// Both caches hold 20,000 x 300 positions of 12 bytes, 72,000,000 bytes apart from the headers, so
// the two formats compare on equal data.
constexpr uint32_t kVertices = 20000, kFrames = 300;

// Appends v as four bytes, most significant first when big. The shifts make the result independent
// of the host's byte order: 300 gives 00 00 01 2C big, 2C 01 00 00 little.
void Put(std::string& out, uint32_t v, bool big)
{
    char b[4];
    for (int i = 0; i < 4; ++i) b[big ? 3 - i : i] = char((v >> (8 * i)) & 0xff);
    out.append(b, 4);
}
// Copies the bit pattern, since a cast to uint32_t would convert the value instead: 1.0f goes out
// as 3F 80 00 00 in big order.
void PutF(std::string& out, float f, bool big)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    Put(out, u, big);
}

// Made once, on the first call. main removes it after the last benchmark, so no path below it may
// be used later than that.
QString Folder()
{
    static const QString folder = [] {
        const QString f = QDir::tempPath() + "/vst-vertex-cache-bench";
        QDir().mkpath(f);
        return f;
    }();
    return folder;
}

// The QFile closes on return, so its buffered bytes are written out before the caller uses the
// path.
QString WriteFile(const QString& name, const std::string& bytes)
{
    const QString path = Folder() + "/" + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes.data(), qint64(bytes.size()));
    return path;
}

// Frame after frame, x y z per vertex. The vertices lie on a grid 100 wide that rises by one each
// frame: vertex 250 in frame 7 is (50, 7, 2).
void PutFrames(std::string& out, bool big)
{
    for (uint32_t k = 0; k < kFrames; ++k)
        for (uint32_t v = 0; v < kVertices; ++v) {
            PutF(out, float(v % 100), big);
            PutF(out, float(k), big);
            PutF(out, float(v / 100), big);
        }
}

// Builds and writes the file on the first call only; later calls just return the path. Everything
// in it is big-endian.
const QString& MddPath()
{
    static const QString path = [] {
        std::string s;
        Put(s, kFrames, true);
        Put(s, kVertices, true);
        // One time in seconds per frame stands between the counts and the positions: frame 15 is
        // at 0.5.
        for (uint32_t k = 0; k < kFrames; ++k) PutF(s, k / 30.0f, true);
        PutFrames(s, true);
        return WriteFile("bench.mdd", s);
    }();
    return path;
}

const QString& Pc2Path()
{
    static const QString path = [] {
        // The length is given because the signature ends in a zero byte that counts as part of it;
        // without it the string would stop at 11 characters and shift every field after it.
        std::string s("POINTCACHE2\0", 12);
        // Unlike the MDD, the header fields are little-endian, the frame count comes last and
        // there is no time per frame. Positions start at byte 32.
        Put(s, 1, false);
        Put(s, kVertices, false);
        PutF(s, 0, false);
        PutF(s, 1, false);
        Put(s, kFrames, false);
        PutFrames(s, false);
        return WriteFile("bench.pc2", s);
    }();
    return path;
}

// One mesh serves both import benchmarks, with the same vertex count as the files. It is never
// deleted, so no destructor runs for it at exit.
InteractiveMesh& Target()
{
    static InteractiveMesh* mesh = [] {
        auto* m = new InteractiveMesh;
        std::vector<Vector3> positions(kVertices);
        m->Setup(kVertices, positions.data(), 0, nullptr);
        return m;
    }();
    return *mesh;
}

// The baseline for the imports: opening the file is timed too, and DoNotOptimize keeps the unused
// bytes from being optimized away.
void ReadBytes(benchmark::State& state, const QString& path)
{
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        QByteArray bytes = f.readAll();
        benchmark::DoNotOptimize(bytes.data());
    }
}

void BM_ReadMddBytes(benchmark::State& state) { ReadBytes(state, MddPath()); }
void BM_ReadPc2Bytes(benchmark::State& state) { ReadBytes(state, Pc2Path()); }

void BM_ImportMdd(benchmark::State& state)
{
    SceneGraph scene;
    InteractiveMesh& mesh = Target();
    for (auto _ : state) {
        ImportMddCache(scene, MddPath(), &mesh, 1, 0, 1, 2, false, false, false, 1, false);
        state.PauseTiming();
        // Exactly one instance is expected, so the main animation has to be empty before each
        // import. The clearing below sees to that, outside the timing; without it the second pass
        // would count two.
        if (gLibrary.MainAnimation().instances.size() != 1) state.SkipWithError("not imported");
        gLibrary.MainAnimation().ClearAnimations();
        state.ResumeTiming();
    }
}

void BM_ImportPc2(benchmark::State& state)
{
    SceneGraph scene;
    InteractiveMesh& mesh = Target();
    for (auto _ : state) {
        ImportPointCache2(scene, Pc2Path(), &mesh, 1, 0, 1, 2, false, false, false, 30);
        state.PauseTiming();
        if (gLibrary.MainAnimation().instances.size() != 1) state.SkipWithError("not imported");
        gLibrary.MainAnimation().ClearAnimations();
        state.ResumeTiming();
    }
}

void BM_ParseBvh(benchmark::State& state)
{
    // Fetched before the loop, so making the text is not timed. Each pass parses into a new
    // BvhMotion.
    const QByteArray& text = VstBench::BvhMotionText();
    for (auto _ : state) {
        BvhMotion motion;
        if (!motion.ReadText(text)) state.SkipWithError("not parsed");
        benchmark::DoNotOptimize(motion.values.data());
    }
}

// One grid pattern of 101 x 100 vertices as the current garment, with its
// render shape, and a recording of 100 frames of it.
struct RecordedGarment {
    // Sets up the library, the pattern and its render shape first, because the recording takes its
    // vertex count and rest positions from the finished grid.
    RecordedGarment() : recording("bench")
    {
        gLibrary.Initialize();
        fabric = new Fabric(QStringLiteral("BenchFabric"));
        gLibrary.AddFabric(fabric, false);
        pattern = new Pattern;
        pattern->SetFabric(fabric);
        gLibrary.patterns.push_back(pattern);
        VstTest::MakePatternGrid(*pattern, 100, 99, 5.0f, Vector2());
        pattern->ResetVertexFlags(true);
        cloth.patterns.push_back(pattern);
        cloth.patterns.UpdateIndices();
        cloth.renderNode = &node;
        cloth.BuildPatternRenderShape(pattern);
        gLibrary.currentClothController = &cloth;
        frame.view3D = &view;
        recording.OpenTempStream(9901);
        const uint32_t n = pattern->Mesh3D::vertexCount;
        recording.vertexCount = int(n);
        std::vector<Vector3> positions(n);
        for (uint32_t k = 0; k < kExportFrames; ++k) {
            recording.frameTimes.push_back(float(k) / 30.0f);
            for (uint32_t v = 0; v < n; ++v) {
                positions[v] = pattern->Mesh3D::vertices[v];
                // Frame k is the rest grid moved by k along z, so every frame differs from the one
                // before.
                positions[v].z += float(k);
            }
            // Raw floats without a frame header, 10,100 x 12 = 121,200 bytes per frame. This
            // relies on Vector3 being three packed floats.
            std::fwrite(positions.data(), 12, n, recording.tempStream);
        }
        // Pushes out what stdio still buffers, so the last frames are in the file however it is
        // read.
        std::fflush(recording.tempStream);
    }
    static constexpr uint32_t kExportFrames = 100;
    Fabric* fabric = nullptr;
    Pattern* pattern = nullptr;
    ClothController cloth;
    Transformer3D node;
    VstTest::RecordingView3D view;
    VstTest::RecordingFrame frame;
    DeformableBodyAnimation recording;
};

// Kept apart from Garment() so that ReleaseGarment can ask whether a garment exists without
// building one.
std::unique_ptr<RecordedGarment>& GarmentHolder()
{
    static std::unique_ptr<RecordedGarment> garment;
    return garment;
}

// Built on first use and shared by all the export runs; a run filtered to other benchmarks never
// pays for it.
RecordedGarment& Garment()
{
    if (!GarmentHolder()) GarmentHolder() = std::make_unique<RecordedGarment>();
    return *GarmentHolder();
}

// Before the store's own end: the render shape goes with its node.
void ReleaseGarment()
{
    if (!GarmentHolder()) return;
    gLibrary.currentClothController = nullptr;
    // Members are destroyed in reverse order, so node goes before cloth; cleared here, the pointer
    // cannot dangle while cloth is destroyed.
    GarmentHolder()->cloth.renderNode = nullptr;
    GarmentHolder().reset();
    // These sweeps come after the reset, when the garment no longer holds anything.
    gLibrary.matShapes.DeleteUnreferenced();
    gLibrary.shapes.DeleteUnreferenced();
    gLibrary.ClearAll();
}

// kind: 0 OBJ sequence, 1 Maya cache, 2 PC2, 3 MDD (Maya and Max).
void BM_ExportRecordedGarment(benchmark::State& state)
{
    // The garment and the folder are ready before the loop, so only the export is timed. Each kind
    // has its own folder, export0 to export3, and each pass writes to the same names again.
    RecordedGarment& g = Garment();
    const QString dir = Folder() + "/export" + QString::number(state.range(0));
    QDir().mkpath(dir);
    const int last = int(RecordedGarment::kExportFrames) - 1;
    for (auto _ : state) {
        bool ok = false;
        switch (state.range(0)) {
        case 0:
            ok = g.frame.ExportObj(dir + "/seq.obj", {}, &g.recording, 0, last, 1.0f, 2, 0, false,
                                   0, 1, 2, false, false, false, false, false);
            break;
        case 1:
            ok = g.frame.ExportMayaCache(dir + "/c.mc", &g.recording, 0, last, 1.0f, 2, 0, false,
                                         0, 1, 2, false, false, false, false, false);
            break;
        case 2:
            ok = g.frame.ExportPointCache2(dir + "/c.pc2", &g.recording, 0, last, 1.0f, 2, 0,
                                           false, 0, 1, 2, false, false, false, false, false);
            break;
        default:
            ok = g.frame.ExportMddCache(dir + "/c.mdd", &g.recording, 0, last, 1.0f, 2, 0, false,
                                        0, 1, 2, false, false, false, false, false, true);
        }
        if (!ok) state.SkipWithError("not written");
    }
}

// Benchmarks run in the order registered. Each byte read comes before its import and leaves the
// file on disk, as the import loops ask for the path inside their timing.
BENCHMARK(BM_ReadMddBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportMdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPc2Bytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportPc2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseBvh)->Unit(benchmark::kMillisecond);
// Both ends count: four runs, one for each kind.
BENCHMARK(BM_ExportRecordedGarment)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Done while the application object and the library still exist, not left to static
    // destruction.
    ReleaseGarment();
    QDir(Folder()).removeRecursively();
    return 0;
}
