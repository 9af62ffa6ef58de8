// The OBJ and STL readers against assimp's on the same generated files: an
// OBJ of about 250,000 vertices ("f v/vt/vn" triangles and quads, five
// materials, about 30 MB) and one tenth of it, read raw and read into a
// welded triangle shape; an ASCII STL of 200,000 facets and one tenth. The
// OBJ is also opened as the avatar's body as the window's open command does,
// whole and step by step.
#include "AvatarBenchSession.h"
#include "avatar/SkinController.h"
#include "document/AvatarLoading.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Shape.h"
#include "models/ObjLoader.h"
#include "models/StlLoader.h"
#include "scene/SceneGraph.h"
#include "scene/Transformer3D.h"
#include "support/RecordingFrame.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

using namespace Sartorine;

namespace {

// One temporary directory for the whole process, made on the first call. It is removed with its
// contents when statics are destroyed at exit, so the generated files outlive each benchmark but
// not the run.
QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

// A wavy grid of side x side vertices; cells alternate between one quad and
// two triangles, in five material blocks.
QString ObjFile(int side)
{
    const QString path = Folder().filePath(QStringLiteral("grid%1.obj").arg(side));
    // The side is part of the name, so a file is generated once per size and then reused, also
    // when the library calls a benchmark function again to settle its iteration count.
    if (QFile::exists(path)) return path;
    std::string text = "mtllib grid.mtl\n";
    // The longest text is the pair of triangles below: six corners of three six-digit indices come
    // to about 130 characters.
    char line[256];
    // Positions, texture coordinates and normals are written in the same row order, so one index
    // serves all three in a face corner.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n", x * 2.5,
                          20.0 * std::sin(x * 0.05) * std::cos(y * 0.07), y * 2.5);
            text += line;
        }
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Divided by side, not side - 1, so the coordinates stay below 1: the last column of
            // 500 gets 499 / 500 = 0.998.
            std::snprintf(line, sizeof line, "vt %.6f %.6f\n", double(x) / side, double(y) / side);
            text += line;
        }
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::snprintf(line, sizeof line, "vn %.6f %.6f %.6f\n", 0.1 * std::cos(x * 0.05), 0.99,
                          0.1 * std::sin(y * 0.07));
            text += line;
        }
    // The side - 1 rows of cells divided by five, rounded up, so that no more than five blocks
    // arise and the names stay within m0 to m4. Side 500 gives 503 / 5 = 100 rows, with blocks
    // starting at rows 0, 100, 200, 300 and 400; side 158 gives 32, the last block having 29 rows.
    const int rowsPerMaterial = (side - 1 + 4) / 5;
    for (int y = 0; y + 1 < side; ++y) {
        if (y % rowsPerMaterial == 0) {
            std::snprintf(line, sizeof line, "g block%d\nusemtl m%d\n", y / rowsPerMaterial,
                          y / rowsPerMaterial);
            text += line;
        }
        for (int x = 0; x + 1 < side; ++x) {
            // OBJ indices start at 1. The corners run a, b along one row and c, d along the next:
            // the first cell of side 500 has 1, 2, 501 and 502.
            const int a = y * side + x + 1, b = a + 1, c = a + side, d = c + 1;
            // A checkerboard: even cells are the quad a b d c, odd cells the triangles a b d and a
            // d c, which keep the quad's winding and share the diagonal a-d.
            if ((x + y) % 2 == 0)
                std::snprintf(line, sizeof line, "f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a,
                              b, b, b, d, d, d, c, c, c);
            else
                std::snprintf(line, sizeof line,
                              "f %d/%d/%d %d/%d/%d %d/%d/%d\nf %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a,
                              a, b, b, b, d, d, d, a, a, a, d, d, d, c, c, c);
            text += line;
        }
    }
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.data(), qint64(text.size()));
    // Both grid sizes name this one library in their mtllib line. Writing it again for the second
    // size puts the same five materials back.
    QFile mtl(Folder().filePath(QStringLiteral("grid.mtl")));
    mtl.open(QIODevice::WriteOnly);
    for (int m = 0; m < 5; ++m)
        mtl.write(
            QStringLiteral("newmtl m%1\nKa 0.2 0.2 0.2\nKd 0.%1 0.5 0.5\nKs 0 0 0\nNs 10\nd 1\n")
                .arg(m)
                .toLatin1());
    // The two QFile objects close, and so flush, as they go out of scope here, before a reader
    // opens the path.
    return path;
}

// Like ObjFile, generates the file once per size and returns the existing one afterwards.
QString StlFile(int facets)
{
    const QString path = Folder().filePath(QStringLiteral("mesh%1.stl").arg(facets));
    if (QFile::exists(path)) return path;
    // Triangles of a wavy grid, so that most vertices are shared six times.
    const int side = int(std::sqrt(facets / 2.0)) + 1;
    std::string text = "solid bench\n";
    char line[200];
    // ASCII STL has no indices, so each facet spells out its corners. A grid point gives the same
    // text every time it is written, so its copies read back as equal positions.
    auto vertex = [&](int x, int y) {
        std::snprintf(line, sizeof line, "      vertex %e %e %e\n", x * 2.5,
                      20.0 * std::sin(x * 0.05) * std::cos(y * 0.07), y * 2.5);
        text += line;
    };
    int written = 0;
    for (int y = 0; y + 1 < side && written < facets; ++y)
        for (int x = 0; x + 1 < side && written < facets; ++x)
            for (int t = 0; t < 2 && written < facets; ++t, ++written) {
                text += "  facet normal 0.000000e+00 1.000000e+00 0.000000e+00\n    outer loop\n";
                vertex(x, y);
                vertex(x + 1, y + t);
                vertex(x + t, y + 1);
                text += "    endloop\n  endfacet\n";
            }
    text += "endsolid bench\n";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.data(), qint64(text.size()));
    return path;
}

// 500 x 500 = 250,000 vertices; the tenth is 158 x 158.
int ObjSide(const benchmark::State& state) { return state.range(0) == 0 ? 500 : 158; }
// Argument 0 selects the full size and 1 the tenth, as in ObjSide. The registrations list 1 first,
// so the small file runs first.
int StlFacets(const benchmark::State& state) { return state.range(0) == 0 ? 200000 : 20000; }

// The file is generated before the loop and so is not timed. Each pass constructs and destroys a
// loader, so freeing its arrays counts as part of the read.
void BM_ObjRead(benchmark::State& state)
{
    const QString path = ObjFile(ObjSide(state));
    for (auto _ : state) {
        ObjLoader obj(path, 1.0f, true, false, 0, 1, 2, false, false, false, false);
        if (!obj.success) state.SkipWithError("not read");
        benchmark::DoNotOptimize(obj.vertices.data());
    }
    // File size times passes, which makes the reported rate bytes of OBJ text per second.
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_ObjRead)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_AssimpObjRead(benchmark::State& state)
{
    const std::string path = QFile::encodeName(ObjFile(ObjSide(state))).toStdString();
    for (auto _ : state) {
        Assimp::Importer importer;
        // With no post-processing flags assimp neither splits the quads nor joins equal vertices.
        // The importer owns the scene and frees it at the end of the pass, inside the timing.
        const aiScene* scene = importer.ReadFile(path, 0);
        if (!scene) state.SkipWithError("not read");
        benchmark::DoNotOptimize(scene);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(QString::fromStdString(path)).size());
}
BENCHMARK(BM_AssimpObjRead)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ObjReadToShape(benchmark::State& state)
{
    const QString path = ObjFile(ObjSide(state));
    for (auto _ : state) {
        ObjLoader obj(path, 1.0f, true, false, 0, 1, 2, false, false, false, false);
        // FinishMeshes runs only after a successful read, and before the shape is built from the
        // loader.
        if (!obj.success || !obj.FinishMeshes()) state.SkipWithError("not read");
        auto* render = new MatShape(obj, 0);
        render->shape->OptimizeGeometry();
        benchmark::DoNotOptimize(render->shape->GetPositions());
        // The cleanup is kept out of the timing, but it has to happen in every pass, or shapes and
        // materials would pile up in the shared resource library. The render object goes first, so
        // that it no longer holds on to them. The loader itself is destroyed after the timer
        // resumes and is counted.
        state.PauseTiming();
        delete render;
        Resources().shapes.DeleteUnreferenced();
        Resources().materials.DeleteUnreferenced();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ObjReadToShape)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The two flags are assimp's counterpart to the welded triangle shape: one splits the quads, the
// other merges equal vertices.
void BM_AssimpObjReadToShape(benchmark::State& state)
{
    const std::string path = QFile::encodeName(ObjFile(ObjSide(state))).toStdString();
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene =
            importer.ReadFile(path, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices);
        if (!scene) state.SkipWithError("not read");
        benchmark::DoNotOptimize(scene);
    }
}
BENCHMARK(BM_AssimpObjReadToShape)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_StlRead(benchmark::State& state)
{
    const QString path = StlFile(StlFacets(state));
    for (auto _ : state) {
        StlLoader stl(path, 1.0f, false, 0, 1, 2, false, false, false);
        if (!stl.success) state.SkipWithError("not read");
        benchmark::DoNotOptimize(stl.mesh.positions.data());
    }
    state.SetItemsProcessed(state.iterations() * StlFacets(state));
}
BENCHMARK(BM_StlRead)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_AssimpStlRead(benchmark::State& state)
{
    const std::string path = QFile::encodeName(StlFile(StlFacets(state))).toStdString();
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path, 0);
        if (!scene) state.SkipWithError("not read");
        benchmark::DoNotOptimize(scene);
    }
    state.SetItemsProcessed(state.iterations() * StlFacets(state));
}
BENCHMARK(BM_AssimpStlRead)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The library's session for opening a body: each open replaces the avatar as
// the window's open command does; the removal is not timed.
using VstBench::AvatarSession;

// One session serves all passes. Removing the body at the end of each pass lets the next load
// start without one; a failed load leaves the loop before that removal.
void BM_ObjOpenAsAvatar(benchmark::State& state)
{
    const QString path = ObjFile(ObjSide(state));
    AvatarSession session;
    for (auto _ : state) {
        if (!session.Load(path)) {
            state.SkipWithError("the body did not load");
            break;
        }
        state.PauseTiming();
        session.frame.RemoveAvatar();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ObjOpenAsAvatar)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The open's steps one by one, each timed alone: the read, the render shape,
// its weld and the rigid skin on the welded shape.
void BM_ObjOpenSteps(benchmark::State& state)
{
    const QString path = ObjFile(ObjSide(state));
    // Sums in milliseconds over all passes, divided by the pass count at the end.
    double read = 0, build = 0, weld = 0, skin = 0;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ObjLoader obj(path, 1.0f, true, false, 0, 1, 2, false, false, false, false);
        if (!obj.success) state.SkipWithError("not read");
        const auto t1 = Clock::now();
        auto* render = new MatShape(obj, 0);
        // The span up to t3 also holds the creation of the node and the adding of the shape to it,
        // not the weld alone.
        const auto t2 = Clock::now();
        // The skin binds the shape where its node places it.
        auto* node = new Transformer3D;
        node->AddSceneObject(render);
        render->shape->OptimizeGeometry();
        const auto t3 = Clock::now();
        auto* controller = new SkinController;
        // Comes after the weld, because welding changes the vertices that the skin is built on.
        controller->BuildFromSkinData(render);
        node->AddController(controller);
        const auto t4 = Clock::now();
        read += ms(t0, t1);
        build += ms(t1, t2);
        weld += ms(t2, t3);
        skin += ms(t3, t4);
        state.PauseTiming();
        // Only the node is deleted: the render object and the controller were handed to it above.
        // The library is swept afterwards, when the node no longer uses its entries.
        delete node;
        Resources().shapes.DeleteUnreferenced();
        Resources().materials.DeleteUnreferenced();
        state.ResumeTiming();
    }
    // At least 1, so that a run without passes does not divide by zero. The explicit type makes
    // both arguments of max the same type.
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // Averages per pass: a read sum of 400 ms over 8 passes shows 50. The four need not add up to
    // the reported time, since the loader is destroyed after t4.
    state.counters["read_ms"] = read / n;
    state.counters["shape_ms"] = build / n;
    state.counters["weld_ms"] = weld / n;
    state.counters["skin_ms"] = skin / n;
}
BENCHMARK(BM_ObjOpenSteps)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The OBJ records of a prop (the generated grid read into a welded shape)
// against assimp's OBJ exporter writing the same grid as assimp read it.
void BM_ObjWrite(benchmark::State& state)
{
    // Reading and welding happen once, before the loop, so only the writing is timed.
    ObjLoader obj(ObjFile(ObjSide(state)), 1.0f, true, false, 0, 1, 2, false, false, false, false);
    if (!obj.success || !obj.FinishMeshes()) state.SkipWithError("not read");
    MatShape render(obj, 0);
    render.shape->OptimizeGeometry();
    const QString path = Folder().filePath(QStringLiteral("written.obj"));
    const ObjAxisMap axes;
    for (auto _ : state) {
        // Opening with "wb" empties the file in each pass, so it ends up holding one pass's
        // output. The close is timed too, as it flushes what is still buffered.
        FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
        render.WriteObjVertices(f, axes);
        render.WriteObjNormals(f, axes);
        render.WriteObjTexCoords(f);
        render.WriteObjFaces(f, 0, 0, 0);
        std::fclose(f);
    }
    // Measured on the file just written, not on the grid it was read from.
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_ObjWrite)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_AssimpObjWrite(benchmark::State& state)
{
    // The importer owns the scene, so it has to live until the last export.
    Assimp::Importer importer;
    const aiScene* scene =
        importer.ReadFile(QFile::encodeName(ObjFile(ObjSide(state))).toStdString(),
                          aiProcess_Triangulate | aiProcess_JoinIdenticalVertices);
    if (!scene) state.SkipWithError("not read");
    const std::string path =
        QFile::encodeName(Folder().filePath(QStringLiteral("assimp.obj"))).toStdString();
    Assimp::Exporter exporter;
    // This format id writes the OBJ without a material file. Each pass overwrites the same path,
    // so the size taken below is that of one export.
    for (auto _ : state)
        if (exporter.Export(scene, "objnomtl", path) != AI_SUCCESS)
            state.SkipWithError("not written");
    state.SetBytesProcessed(state.iterations() * QFileInfo(QString::fromStdString(path)).size());
}
BENCHMARK(BM_AssimpObjWrite)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the application is constructed, which is when Qt picks its platform
    // plugin. The offscreen one needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Qt has by now taken its own options out of argc and argv; this call takes out the benchmark
    // library's.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
