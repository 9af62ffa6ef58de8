// TextureTool: the 3D texture tool's work per mouse move over a flat grid
// garment of about 10,000 and 100,000 cloth vertices facing the camera in an
// 800 x 800 view: one move of the texture across the cloth, and one turn on
// the ring, each applying the whole change since the press; and the release
// of a 300-sample base-line stroke across the cloth (every sample cast on
// the cloth and the chain cut into polylines; the undo record is left out,
// there is no pattern window here). Argument: cloth vertices. Needs a
// display for a GL context; skipped without one.
#include <GL/glew.h>

#include "BenchGLContext.h"
#include "GridGarmentScene.h"

#include "core/ViewControlSettings.h"
#include "graphics/Material.h"
#include "pattern/seams/ParametricBasePolyline.h"
#include "tools/AvatarWindowCreateBasePolylineAction.h"
#include "tools/AvatarWindowEditTextureAction.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kTextureView = 800;
constexpr int kStrokeSamples = 300;

std::unique_ptr<VstBench::GLContext> gTextureContext;

// About n vertices on a grid of (cells + 1)^2 seen square from 1.5 m, its
// fabric textured, the pattern selected under the editor.
class TexturedGrid : public VstBench::GridGarmentScene {
public:
    explicit TexturedGrid(uint32_t vertices)
        : GridGarmentScene(uint32_t(std::lround(std::sqrt(double(vertices)))) - 1, 1, kTextureView)
    {
        const Vector3 target(0.0f, 900.0f, 200.0f);
        camera.SetLocalMatrix(InvertRigidMatrix4(
            MakeLookAtMatrix(target + Vector3(0.0f, 0.0f, 1500.0f), target, Vector3(0.0f, 1.0f, 0.0f))));
        pattern = cloth->patterns[0];
        vertexCount = pattern->Mesh3D::vertexCount;
        QImage stripes(16, 16, QImage::Format_RGB32);
        stripes.fill(Qt::white);
        const QString file = folder.path() + "/stripes.png";
        stripes.save(file);
        std::vector<Texture*> before, made;
        gLibrary.SetMaterialsTextureFromFile({fabric->GetMaterial(0)}, {}, file, false, before, made, nullptr);
        fabric->SetFaceTextureSize(0, Vector2(100.0f, 100.0f));
        editor.AddChild(pattern);
        pattern->Select();
    }
    ~TexturedGrid()
    {
        pattern->DetachFromParent();
        gLibrary.actionMode3D = 0;
    }

    QTemporaryDir folder;
    Pattern* pattern = nullptr;
    uint32_t vertexCount = 0;
};

// The tool pressed on the cloth at the view's centre, in mode 6, its drag
// claimed as the press claims it.
void PressOnCloth(AvatarWindowEditTextureAction& tool, Pattern* pattern)
{
    gLibrary.actionMode3D = 6;
    tool.dragClaimed = true;
    tool.SetPickedId(int(pattern->id));
    int cursor = 0;
    tool.PickAt(Vector2(kTextureView / 2.0f, kTextureView / 2.0f), true, cursor);
}

void BM_TextureMove(benchmark::State& state)
{
    if (!gTextureContext || !gTextureContext->valid) {
        state.SkipWithError("no display for a GL context");
        return;
    }
    TexturedGrid scene(uint32_t(state.range(0)));
    AvatarWindowEditTextureAction tool(&scene.camera, nullptr);
    PressOnCloth(tool, scene.pattern);
    if (!tool.manipulator.target) {
        state.SkipWithError("the press found no textured cloth");
        return;
    }
    HeldButtonState = ViewButtonLeft;
    int cursor = 0, k = 0;
    const Vector2 before = scene.pattern->textureOffset;
    float moved = 0.0f;
    for (auto _ : state) {
        tool.handled = false;
        moved = std::max(moved, (scene.pattern->textureOffset - before).Length());
        const float dx = (k++ % 2) ? 40.0f : -40.0f;
        tool.MouseMove(Vector2(kTextureView / 2.0f + dx, kTextureView / 2.0f), false, false, cursor);
    }
    HeldButtonState = 0;
    state.counters["vertices"] = double(scene.vertexCount);
    state.counters["offset_moved_mm"] = double(moved);
}
BENCHMARK(BM_TextureMove)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_TextureTurn(benchmark::State& state)
{
    if (!gTextureContext || !gTextureContext->valid) {
        state.SkipWithError("no display for a GL context");
        return;
    }
    TexturedGrid scene(uint32_t(state.range(0)));
    AvatarWindowEditTextureAction tool(&scene.camera, nullptr);
    PressOnCloth(tool, scene.pattern);
    if (!tool.manipulator.target) {
        state.SkipWithError("the press found no textured cloth");
        return;
    }
    // As a press on the ring east of the centre.
    tool.handleId = TextureEdit3D::Ring;
    tool.CaptureTextureStates(tool.manipulator.target);
    const Vector2 c = tool.manipulator.ProjectedCentre();
    tool.manipulator.pressAngle = tool.manipulator.AngleAboutCentre(c, c + Vector2(90.0f, 0.0f));
    HeldButtonState = ViewButtonLeft;
    int cursor = 0, k = 0;
    for (auto _ : state) {
        tool.handled = false;
        const float a = (k++ % 2) ? 0.5f : 0.2f;
        const Vector2 m = c + Vector2(90.0f * std::cos(a), 90.0f * std::sin(a));
        tool.MouseMove(Vector2(m.x, float(kTextureView) - m.y), false, false, cursor);
    }
    HeldButtonState = 0;
    state.counters["vertices"] = double(scene.vertexCount);
    state.counters["grain_angle"] = double(scene.pattern->grainAngle);
}
BENCHMARK(BM_TextureTurn)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_BaseLineStrokeRelease(benchmark::State& state)
{
    if (!gTextureContext || !gTextureContext->valid) {
        state.SkipWithError("no display for a GL context");
        return;
    }
    TexturedGrid scene(uint32_t(state.range(0)));
    AvatarWindowCreateBasePolylineAction tool(&scene.camera, nullptr);
    std::vector<Vector2> stroke;
    for (int s = 0; s < kStrokeSamples; ++s)
        stroke.push_back(Vector2(100.0f + 600.0f * float(s) / float(kStrokeSamples), 300.0f + 0.5f * float(s)));
    std::vector<ParametricPoint> chain;
    std::vector<ParametricBasePolyline*> made;
    for (auto _ : state) {
        chain.clear();
        for (const Vector2& s : stroke) {
            ParametricPoint point;
            if (tool.ResolveSample(*scene.cloth, s, point)) chain.push_back(point);
        }
        AvatarWindowCreateBasePolylineAction::CutIntoPolylines(chain, made);
        for (ParametricBasePolyline* line : made) delete line;
        made.clear();
    }
    state.counters["vertices"] = double(scene.vertexCount);
    state.counters["samples_on_cloth"] = double(chain.size());
}
BENCHMARK(BM_BaseLineStrokeRelease)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return VstBench::RunGLBenchmarks(argc, argv, kTextureView, gTextureContext);
}
