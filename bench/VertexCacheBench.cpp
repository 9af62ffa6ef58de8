// Reading vertex caches (an MDD and a PC2 of 20,000 vertices x 300 frames)
// against reading the same bytes, and parsing a BVH of 4,500 frames x 31
// joints.
#include "avatar/AnimationController.h"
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

#include <cstring>
#include <string>

using namespace Sartorine;

namespace {

constexpr uint32_t kVertices = 20000, kFrames = 300;

void Put(std::string& out, uint32_t v, bool big)
{
    char b[4];
    for (int i = 0; i < 4; ++i) b[big ? 3 - i : i] = char((v >> (8 * i)) & 0xff);
    out.append(b, 4);
}
void PutF(std::string& out, float f, bool big)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    Put(out, u, big);
}

QString Folder()
{
    static const QString folder = [] {
        const QString f = QDir::tempPath() + "/vst-vertex-cache-bench";
        QDir().mkpath(f);
        return f;
    }();
    return folder;
}

QString WriteFile(const QString& name, const std::string& bytes)
{
    const QString path = Folder() + "/" + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes.data(), qint64(bytes.size()));
    return path;
}

void PutFrames(std::string& out, bool big)
{
    for (uint32_t k = 0; k < kFrames; ++k)
        for (uint32_t v = 0; v < kVertices; ++v) {
            PutF(out, float(v % 100), big);
            PutF(out, float(k), big);
            PutF(out, float(v / 100), big);
        }
}

const QString& MddPath()
{
    static const QString path = [] {
        std::string s;
        Put(s, kFrames, true);
        Put(s, kVertices, true);
        for (uint32_t k = 0; k < kFrames; ++k) PutF(s, k / 30.0f, true);
        PutFrames(s, true);
        return WriteFile("bench.mdd", s);
    }();
    return path;
}

const QString& Pc2Path()
{
    static const QString path = [] {
        std::string s("POINTCACHE2\0", 12);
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

const QByteArray& BvhText()
{
    static const QByteArray text = [] {
        QByteArray t = "HIERARCHY\nROOT J0\n{\n\tOFFSET 0 0 0\n\tCHANNELS 6 Xposition Yposition "
                       "Zposition Zrotation Xrotation Yrotation\n";
        for (int j = 1; j < 31; ++j)
            t += "\tJOINT J" + QByteArray::number(j) +
                 "\n\t{\n\t\tOFFSET 0 10 0\n\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n";
        t += "\t\tEnd Site\n\t\t{\n\t\t\tOFFSET 0 5 0\n\t\t}\n";
        for (int j = 1; j < 31; ++j) t += "\t}\n";
        t += "}\nMOTION\nFrames: 4500\nFrame Time: 0.0083333\n";
        for (int f = 0; f < 4500; ++f) {
            for (int c = 0; c < 6 + 30 * 3; ++c) t += QByteArray::number((f * 7 + c) % 360 - 180.25, 'f', 4) + ' ';
            t += "\r\n";
        }
        return t;
    }();
    return text;
}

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
    const QByteArray& text = BvhText();
    for (auto _ : state) {
        BvhMotion motion;
        if (!motion.ReadText(text)) state.SkipWithError("not parsed");
        benchmark::DoNotOptimize(motion.values.data());
    }
}

BENCHMARK(BM_ReadMddBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportMdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPc2Bytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportPc2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseBvh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir(Folder()).removeRecursively();
    return 0;
}
