// Loading a skinned COLLADA body (about 20,000 vertices, 40 joints, four
// influences a vertex, two textured materials, 100 keys on every joint),
// written by the tests' document builder: our reader with skins (the DOM's
// parse and our build reported apart) against assimp's import of the same
// file with triangulation, vertex joining and the bone-weight limit. With
// VST_COLLADA_FILE set (the generated mannequin, say) that file is timed the
// same way as argument 1.
#include "avatar/AnimationController.h"
#include "document/ColladaLoader.h"
#include "document/Library.h"
#include "scene/Transformer3D.h"
#include "support/ColladaBuilder.h"

#include <QImage>
#include <QTemporaryDir>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

using namespace Sartorine;

namespace {

// The document and its two pictures in a folder of their own, written once.
const std::string& BodyFile()
{
    static QTemporaryDir dir;
    static std::string path;
    if (path.empty()) {
        const VstTest::ColladaBody body(200, 100, 40, 4, 100);
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(Qt::darkYellow);
        picture.save(dir.filePath("skinA.png"));
        picture.save(dir.filePath("skinB.png"));
        path = dir.filePath("body.dae").toStdString();
        VstTest::WriteTextFile(path, body.Text());
    }
    return path;
}

// A document of one's own (VST_COLLADA_FILE, for example the generated
// mannequin), timed beside the builder's body.
std::string OwnFile()
{
    const char* file = std::getenv("VST_COLLADA_FILE");
    return file ? std::string(file) : std::string();
}

const std::string& FileOf(const benchmark::State& state)
{
    static const std::string own = OwnFile();
    return state.range(0) == 0 ? BodyFile() : own;
}

void BM_ColladaLoad(benchmark::State& state)
{
    const QString path = QString::fromStdString(FileOf(state));
    gLibrary.Initialize();
    double parse = 0.0, build = 0.0;
    for (auto _ : state) {
        ColladaLoader loader;
        Transformer3D* root = loader.Load(path, true, 1.0f, false);
        benchmark::DoNotOptimize(root);
        parse += loader.parseSeconds;
        build += loader.buildSeconds;
        state.PauseTiming();
        if (!root) {
            state.SkipWithError("the body did not load");
            break;
        }
        root->DeleteChildrenRecursive();
        delete root;
        gLibrary.avatarMotion.ClearAnimations();
        gLibrary.ClearAll();
        gLibrary.Initialize();
        state.ResumeTiming();
    }
    state.counters["dom_parse_ms"] = benchmark::Counter(parse * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["our_build_ms"] = benchmark::Counter(build * 1e3, benchmark::Counter::kAvgIterations);
    gLibrary.ClearAll();
}
void BM_AssimpImport(benchmark::State& state)
{
    const std::string& path = FileOf(state);
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(
            path, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_LimitBoneWeights);
        if (!scene) {
            state.SkipWithError(importer.GetErrorString());
            break;
        }
        benchmark::DoNotOptimize(scene->mNumMeshes);
    }
}

// Argument 0: the builder's body; 1: the file of VST_COLLADA_FILE.
void Files(benchmark::internal::Benchmark* b)
{
    b->Arg(0);
    if (!OwnFile().empty()) b->Arg(1);
}
BENCHMARK(BM_ColladaLoad)->Apply(Files)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpImport)->Apply(Files)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
