// Reading a skinned FBX body of 25,000 and 100,000 triangles (a grid of
// quads on two joints, written by assimp's ASCII FBX exporter): assimp's
// parse alone, our scene layer on it (the corners welded back to control
// points, the clusters rebuilt on them) and the whole load with meshes,
// skins, render shapes and the geometry weld. Four times the triangles
// should cost about four times as long: the weld and the influences are
// linear. With VST_FBX_FILE set (the model open benchmark's body with its
// embedded picture, say) that file is timed the same way as argument 0.
#include "document/FbxLoader.h"
#include "document/Library.h"
#include "models/FbxSdk.h"
#include "scene/Transformer3D.h"
#include "support/FbxBody.h"

#include <QApplication>
#include <QTemporaryDir>

#include <assimp/BaseImporter.h>
#include <assimp/Importer.hpp>
#include <assimp/config.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>

using namespace Sartorine;

namespace {

// The body of n x n points (2 (n-1)^2 triangles), written once per size;
// 0 names the file of VST_FBX_FILE.
const QString& BodyFile(int n)
{
    static const QString own = QString::fromLocal8Bit(std::getenv("VST_FBX_FILE"));
    if (n == 0) return own;
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    QString& path = paths[n];
    if (path.isEmpty()) {
        VstTest::FbxBody body;
        body.n = n;
        path = dir.filePath(QStringLiteral("body%1.fbx").arg(n));
        if (!body.Write(path, VstTest::kFbxFormat)) path.clear();
    }
    return path;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(113)->Arg(225)->Unit(benchmark::kMillisecond);
    if (std::getenv("VST_FBX_FILE")) b->Arg(0);
}

void BM_AssimpFbxParse(benchmark::State& state)
{
    const std::string path = BodyFile(int(state.range(0))).toStdString();
    for (auto _ : state) {
        Assimp::Importer importer;
        importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
        Assimp::BaseImporter* reader = importer.GetImporter("fbx");
        std::unique_ptr<aiScene> scene(reader->ReadFile(&importer, path, importer.GetIOHandler()));
        if (!scene) {
            state.SkipWithError("assimp refused the body");
            break;
        }
        benchmark::DoNotOptimize(scene->mNumMeshes);
    }
}
BENCHMARK(BM_AssimpFbxParse)->Apply(Sizes);

void BM_FbxSceneLayer(benchmark::State& state)
{
    const QString path = BodyFile(int(state.range(0)));
    int points = 0;
    for (auto _ : state) {
        FbxManager* manager = FbxManager::Create();
        FbxImporter* importer = FbxImporter::Create(manager, "");
        FbxScene* scene = FbxScene::Create(manager, "");
        if (!importer->Initialize(path.toLocal8Bit().constData(), -1, nullptr) || !importer->Import(scene)) {
            state.SkipWithError("the body did not import");
            break;
        }
        FbxMesh* mesh = scene->GetRootNode()->GetChild(0)->GetMesh();
        points = mesh ? mesh->GetControlPointsCount() : 0;
        scene->Destroy();
        importer->Destroy();
        manager->Destroy();
    }
    state.counters["control_points"] = points;
}
BENCHMARK(BM_FbxSceneLayer)->Apply(Sizes);

void BM_FbxLoad(benchmark::State& state)
{
    const QString path = BodyFile(int(state.range(0)));
    gLibrary.Initialize();
    for (auto _ : state) {
        FBXLoader loader(path);
        QStringList messages;
        if (!loader.CreateImporter(messages) || !loader.ImportScene(messages)) {
            state.SkipWithError("the body did not import");
            break;
        }
        loader.CreateWalker();
        loader.ConvertAxisAndUnit(true, 1.0f);
        Transformer3D* root = loader.BuildScene();
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        if (root) {
            root->DeleteChildrenRecursive();
            delete root;
        }
        gLibrary.ClearAll();
        gLibrary.Initialize();
        state.ResumeTiming();
    }
    gLibrary.ClearAll();
}
BENCHMARK(BM_FbxLoad)->Apply(Sizes);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
