// Getting a body of about 100,000 vertices into the avatar: an OBJ body
// (read, welded, given its rigid skin) and a skinned COLLADA body (40
// joints, four influences a vertex) through LoadAvatarModel, and the avatar
// file of the COLLADA body saved and loaded again. Each load replaces the
// avatar as the open command does; the removal is not timed.
#include "AvatarBenchSession.h"
#include "document/AvatarFile.h"
#include "document/AvatarLoading.h"
#include "document/Library.h"
#include "scene/SceneGraph.h"
#include "ColladaBodyFile.h"
#include "support/ColladaBuilder.h"
#include "support/RecordingFrame.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

using namespace Sartorine;

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// 317 x 317 = 100,489 vertices.
const QString& ObjFile()
{
    static QString path;
    if (path.isEmpty()) {
        const int n = 317;
        std::string text;
        text.reserve(size_t(n) * n * 60);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                text += "v " + std::to_string(i * 3) + " " + std::to_string(j * 3) + " 0\n";
        for (int j = 0; j + 1 < n; ++j)
            for (int i = 0; i + 1 < n; ++i) {
                const int a = j * n + i + 1, b = a + 1, c = a + n, d = c + 1;
                text += "f " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(d) + "\n";
                text += "f " + std::to_string(a) + " " + std::to_string(d) + " " + std::to_string(c) + "\n";
            }
        path = Folder().filePath("body.obj");
        VstTest::WriteTextFile(path.toStdString(), text);
    }
    return path;
}

// 400 rings of 250: 100,000 vertices.
const QString& ColladaFile()
{
    static const QString path = VstBench::WriteColladaBody(Folder(), 400, 250, 40);
    return path;
}

using Session = VstBench::AvatarSession;

void LoadBody(benchmark::State& state, const QString& path)
{
    Session session;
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

void BM_LoadObjBody(benchmark::State& state) { LoadBody(state, ObjFile()); }
BENCHMARK(BM_LoadObjBody)->Unit(benchmark::kMillisecond);

void BM_LoadColladaBody(benchmark::State& state) { LoadBody(state, ColladaFile()); }
BENCHMARK(BM_LoadColladaBody)->Unit(benchmark::kMillisecond);

void BM_AvatarFileSaveAndLoad(benchmark::State& state)
{
    Session session;
    if (!session.Load(ColladaFile())) {
        state.SkipWithError("the body did not load");
        return;
    }
    const QString avt = Folder().filePath("body.avt");
    for (auto _ : state) {
        if (!SaveAvatarFile(avt, true) || !LoadAvatarFile(*session.scene, avt, false, true)) {
            state.SkipWithError("the avatar file did not round trip");
            break;
        }
    }
}
// Each load unpacks a new copy into the work folder: a few rounds suffice.
BENCHMARK(BM_AvatarFileSaveAndLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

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
