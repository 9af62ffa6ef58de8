// Measures on a skinned body of 100,000 vertices (400 rings of 250, 40
// joints), loaded as the open command loads it: a tape's and a
// circumference's preview for the point under the cursor (every mouse move
// of the measure tool), all measures rebuilt after a measure file is read,
// and the measures following the skin on every animation frame.
#include "AvatarBenchSession.h"
#include "avatar/Avatar.h"
#include "avatar/MeasureKinds.h"
#include "avatar/SkinController.h"
#include "core/Mesh.h"
#include "document/Library.h"
#include "scene/Camera.h"
#include "scene/Transformer3D.h"
#include "ColladaBodyFile.h"
#include "support/ColladaBuilder.h"
#include "support/NamedNode.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace Sartorine;

namespace {

QTemporaryDir& Folder()
{
    // Lives until the process exits, so the body file stays on disk for as long as benchmarks may
    // load it.
    static QTemporaryDir dir;
    return dir;
}

const QString& BodyFile()
{
    // The file is generated on the first call only; later calls return the same path.
    static const QString path = VstBench::WriteColladaBody(Folder(), 400, 250, 40);
    return path;
}

// The loaded body for the whole run: loading it costs seconds.
struct Body {
    // Aborts when the body can't be loaded or has no measure mesh, since every benchmark here
    // dereferences the mesh. The pointer is borrowed from the avatar in gLibrary.
    Body()
    {
        if (!session.Load(BodyFile()) || !gLibrary.avatar.MeasureMesh()) std::abort();
        mesh = gLibrary.avatar.MeasureMesh();
    }
    // The triangle whose centre lies nearest to the tube's surface point at
    // the angle and height (mm), with equal weights.
    SurfacePoint Near(float degrees, float y) const
    {
        // Angles run from +X towards +Z around a radius of 150: Near(90, 950) aims at about (0,
        // 950, 150).
        const float a = degrees * 3.14159265f / 180.0f;
        const Vector3 target(150.0f * std::cos(a), y, 150.0f * std::sin(a));
        uint32_t best = 0;
        float bestDistance = 1e30f;
        for (uint32_t t = 0; t < mesh->triangleCount; ++t) {
            const uint32_t* v = &mesh->indices[3 * t];
            const Vector3 c = (mesh->positions[v[0]] + mesh->positions[v[1]] + mesh->positions[v[2]]) / 3.0f;
            const float d = (c - target).Length();
            // The strict comparison keeps the lowest triangle index on a tie. The scan visits
            // every triangle, so the benchmarks call Near only outside their timed loops.
            if (d < bestDistance) bestDistance = d, best = t;
        }
        SurfacePoint sp;
        SetSurfaceTriangle(sp, best);
        // Corner indices must come from the same triangle as the one set above; weights of one
        // third each put the point at its centre.
        for (int k = 0; k < 3; ++k) {
            sp.hostCorners[k] = mesh->indices[3 * best + uint32_t(k)];
            sp.weights[k] = 1.0f / 3.0f;
        }
        return sp;
    }
    MeasurePoint PointOf(const SurfacePoint& sp) const
    {
        MeasurePoint p;
        MakeMeasurePoint(mesh, sp, p);
        p.surfacePoint = sp;
        return p;
    }

    // Places three points at one height, each previewed with MeasureToPoint before it is added, as
    // a user's move and click would do. Lengths are updated last, once the type and all points are
    // set.
    void AddTape(TapeMeasure& tape, float y) const
    {
        for (float degrees : {0.0f, 60.0f, 100.0f}) {
            const SurfacePoint sp = Near(degrees, y);
            tape.MeasureToPoint(mesh, PointOf(sp), sp);
            tape.AddPoint(PointOf(sp), sp);
        }
        tape.SetType(1);
        tape.UpdateLengths();
    }
    void AddCircum(CircumMeasure& circum, float y) const
    {
        for (float degrees : {0.0f, 120.0f}) {
            circum.SetPoint(PointOf(Near(degrees, y)), Near(degrees, y));
            // The count is advanced here by hand after each SetPoint, so the next point is placed
            // with the new count.
            ++circum.pointCount;
        }
        const SurfacePoint third = Near(240.0f, y);
        // The third point is previewed while the count is still 2, then placed and counted. Only
        // then is the segment committed and the lengths updated.
        circum.MeasureToPoint(mesh, PointOf(third), third);
        circum.SetPoint(PointOf(third), third);
        ++circum.pointCount;
        circum.CommitCurrentSegment();
        circum.UpdateLengths();
    }
    // Seven tapes, seven girths and six heights up the body.
    void AddTwentyMeasures() const
    {
        Avatar& avatar = gLibrary.avatar;
        // The body is shared by all benchmarks, so a second call must not add another twenty; 7
        // tapes + 7 girths + 6 heights make 20.
        if (avatar.measures.size() >= 20) return;
        for (int i = 0; i < 7; ++i) {
            TapeMeasure tape;
            // Tapes sit at 300, 450 and so on up to 1200, with each girth 50 above its tape.
            AddTape(tape, 300.0f + 150.0f * float(i));
            avatar.AddMeasureCopy(kTapeMeasureKind, tape);
            CircumMeasure circum;
            AddCircum(circum, 350.0f + 150.0f * float(i));
            avatar.AddMeasureCopy(kCircumMeasureKind, circum);
        }
        for (int i = 0; i < 6; ++i) {
            HeightMeasure height;
            // The heights also move around the body: i = 2 gives 60 degrees at 800.
            const SurfacePoint top = Near(30.0f * float(i), 400.0f + 200.0f * float(i));
            height.MeasureToPoint(mesh, PointOf(top), top);
            height.SetPoint(PointOf(top), top);
            height.UpdateLengths();
            avatar.AddMeasureCopy(kHeightMeasureKind, height);
        }
    }

    VstBench::AvatarSession session;
    const Mesh* mesh = nullptr;
};

// Built on first use, inside the first benchmark that needs it, and so after main has made the
// QApplication. A namespace-scope object would load before that.
Body& TheBody()
{
    static Body body;
    return body;
}

void BM_TapeMeasureToPoint(benchmark::State& state)
{
    Body& body = TheBody();
    TapeMeasure tape;
    // One placed point at 0 degrees and a cursor a quarter turn round and 50 higher. Both are
    // found before the loop, so only the preview is timed, and the cursor is never added, so each
    // pass repeats the same work.
    const SurfacePoint first = body.Near(0.0f, 900.0f);
    tape.AddPoint(body.PointOf(first), first);
    const SurfacePoint cursor = body.Near(90.0f, 950.0f);
    const MeasurePoint point = body.PointOf(cursor);
    for (auto _ : state) tape.MeasureToPoint(body.mesh, point, cursor);
    state.counters["triangles"] = double(body.mesh->triangleCount);
}
BENCHMARK(BM_TapeMeasureToPoint)->Unit(benchmark::kMillisecond);

void BM_CircumMeasureToPoint(benchmark::State& state)
{
    Body& body = TheBody();
    CircumMeasure circum;
    // Two points are placed and the cursor stands for the third. The loop neither places nor
    // commits it, so the count stays at 2 and every pass starts from the same state.
    for (float degrees : {0.0f, 120.0f}) {
        circum.SetPoint(body.PointOf(body.Near(degrees, 1000.0f)), body.Near(degrees, 1000.0f));
        ++circum.pointCount;
    }
    const SurfacePoint cursor = body.Near(240.0f, 1000.0f);
    const MeasurePoint point = body.PointOf(cursor);
    for (auto _ : state) circum.MeasureToPoint(body.mesh, point, cursor);
}
BENCHMARK(BM_CircumMeasureToPoint)->Unit(benchmark::kMillisecond);

void BM_RemeasureAllOfTwenty(benchmark::State& state)
{
    Body& body = TheBody();
    body.AddTwentyMeasures();
    for (auto _ : state) gLibrary.avatar.RemeasureAll();
    // Reports the number of measures actually present, so a result can be checked against the
    // expected twenty.
    state.counters["measures"] = double(gLibrary.avatar.measures.size());
}
BENCHMARK(BM_RemeasureAllOfTwenty)->Unit(benchmark::kMillisecond);

// A frame: a joint turns a little, the skin follows (not timed), then the
// twenty measures follow the skin.
void BM_RecomputeMeasuresPerFrame(benchmark::State& state)
{
    Body& body = TheBody();
    body.AddTwentyMeasures();
    // Looked up by name in the loaded skeleton; a missing joint ends this benchmark with an error
    // and leaves the others to run.
    Transformer3D* joint = VstTest::FindNode(gLibrary.avatar.root, "J20");
    if (!joint) {
        state.SkipWithError("no joint J20");
        return;
    }
    Matrix4 turn;
    AxisAngleToMatrix4(turn, 0.01f, Vector3(0, 0, 1));
    for (auto _ : state) {
        state.PauseTiming();
        // The turn is multiplied onto the current local matrix, so it accumulates: after 100
        // passes the joint has had 100 small turns. The shared body keeps that pose after the
        // benchmark ends.
        joint->SetLocalMatrix(joint->localMatrix.Multiply(turn));
        // Must follow the joint change and precede RecomputeMeasures, so that the measures are
        // taken from the newly posed skin.
        gLibrary.avatar.mainSkinController->ApplySkinning(true, 0.0333f);
        state.ResumeTiming();
        gLibrary.avatar.RecomputeMeasures();
    }
}
BENCHMARK(BM_RecomputeMeasuresPerFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Replaces any platform set in the environment, and must come before the QApplication is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
