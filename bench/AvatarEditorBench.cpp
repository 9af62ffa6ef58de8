// The avatar editor's sizing steps on the generated west woman (her avatar
// file with its sizing model, loaded as the editor loads it): one typed
// change of a measurement (Chest) and one of the height, each re-shaping and
// re-skinning the body; and the accessory map maker's map of a 20,000-vertex
// accessory round the generated body. The counters give the allocations of
// a sizing step (the typed steps' include the editor's controls, which show
// the new values; HeightSizingAlone is the model's part) and the map's
// entries.
#include "AllocationCounter.h"
#include "app/avatareditor/DialogAccFileMaker.h"
#include "app/avatareditor/DialogAvatarEditor.h"
#include "app/mainwindow/Vestoria.h"
#include "avatar/SkinController.h"
#include "core/DialogMessageBox.h"
#include "core/VersionInfo.h"
#include "document/AvatarFile.h"
#include "document/Library.h"
#include "models/ColladaText.h"
#include "scene/SceneGraph.h"
#include "support/RecordingFrame.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

// A 3D view that holds the scene and forgets its redraw requests.
struct EditorBenchView : VstTest::RecordingView3D, SceneGraph {
    void RequestRedraw(bool) override {}
    void SetTimerRunning(bool) override {}
};

class EditorBenchWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    View3DBase* GetView3D() override { return &view3D; }
    View2DBase* GetView2D() override { return &view2D; }
    EditorBenchView view3D;
    VstTest::RecordingView2D view2D;
};

// The window with the generated avatar loaded and the editor on its size
// page, for the whole run.
struct EditorSession {
    EditorSession()
    {
        window = std::make_unique<EditorBenchWindow>(nullptr, nullptr, nullptr, QString());
        const QString avatar = QStringLiteral(VST_APP_FOLDER "/Model/Avatar/AVT/woman_west_V0_2_7.avt");
        loaded = LoadAvatarFile(window->view3D, avatar, false, false) && gLibrary.avatar.HasValidBodySpaceData();
        editor = window->AvatarEditor();
        editor->avatarEditor->setCurrentIndex(1);
        editor->RefreshFromAvatar();
    }
    std::unique_ptr<EditorBenchWindow> window;
    DialogAvatarEditor* editor = nullptr;
    bool loaded = false;
};

// Made on first use, gone before the application.
std::unique_ptr<EditorSession> gEditorSession;
EditorSession& Session()
{
    if (!gEditorSession) gEditorSession = std::make_unique<EditorSession>();
    return *gEditorSession;
}

// Each step types the other of two values, as a user going up and down.
void RunTypedChanges(benchmark::State& state, QDoubleSpinBox* spin)
{
    EditorSession& s = Session();
    if (!s.loaded) {
        state.SkipWithError("the generated avatar did not load with its sizing model");
        return;
    }
    const double low = spin->minimum() + 0.3 * (spin->maximum() - spin->minimum());
    const double high = spin->minimum() + 0.7 * (spin->maximum() - spin->minimum());
    bool up = false;
    long allocations = 0;
    long steps = 0;
    for (auto _ : state) {
        up = !up;
        allocations += VstBench::CountAllocations([&] { spin->setValue(up ? high : low); });
        ++steps;
    }
    state.counters["allocations"] = double(allocations) / double(std::max(steps, 1L));
    state.counters["vertices"] = double(gLibrary.avatar.mainSkinController->vertexCount);
}

void MeasurementSpinChange(benchmark::State& state)
{
    RunTypedChanges(state, Session().editor->doubleSpinBoxChest);
}
BENCHMARK(MeasurementSpinChange)->Unit(benchmark::kMillisecond);

void HeightSpinChange(benchmark::State& state)
{
    RunTypedChanges(state, Session().editor->doubleSpinBoxHeight);
}
BENCHMARK(HeightSpinChange)->Unit(benchmark::kMillisecond);

// The model's part of a height step alone: the blend and the re-shape and
// re-skin, without the editor's controls.
void HeightSizingAlone(benchmark::State& state)
{
    EditorSession& s = Session();
    if (!s.loaded) {
        state.SkipWithError("the generated avatar did not load with its sizing model");
        return;
    }
    Avatar& avatar = gLibrary.avatar;
    const float low = avatar.GetMinHeight() + 0.3f * (avatar.GetMaxHeight() - avatar.GetMinHeight());
    const float high = avatar.GetMinHeight() + 0.7f * (avatar.GetMaxHeight() - avatar.GetMinHeight());
    const float waist = avatar.currentBody.GetWaistWidth();
    bool up = false;
    long allocations = 0, steps = 0;
    for (auto _ : state) {
        up = !up;
        allocations += VstBench::CountAllocations([&] { avatar.SetBodySize(up ? high : low, waist); });
        ++steps;
    }
    state.counters["allocations"] = double(allocations) / double(std::max(steps, 1L));
}
BENCHMARK(HeightSizingAlone)->Unit(benchmark::kMillisecond);

// What the window no longer pays while it is built: one editor made and
// destroyed.
void EditorConstruction(benchmark::State& state)
{
    EditorSession& s = Session();
    for (auto _ : state) {
        auto* editor = new DialogAvatarEditor(s.window.get(), true);
        benchmark::DoNotOptimize(editor->avatarList);
        delete editor;
    }
}
BENCHMARK(EditorConstruction)->Unit(benchmark::kMillisecond);

// A closed tube of 200 rings of 100 vertices round the body from the feet
// to the head, 60 mm off its middle line's widest reach: every vertex has
// body triangles near it and some have none in their own cell.
QString WriteTubeAccessory(const QString& folder)
{
    using namespace Sartorine::ColladaText;
    constexpr int kRings = 200, kAround = 100;
    std::vector<float> positions, normals;
    std::vector<int> triangles;
    for (int r = 0; r < kRings; ++r)
        for (int k = 0; k < kAround; ++k) {
            const double a = 2.0 * 3.14159265358979 * k / kAround;
            const double y = 0.02 + 1.66 * r / (kRings - 1);
            positions.insert(positions.end(), {float(0.26 * std::cos(a)), float(y), float(0.18 * std::sin(a))});
            normals.insert(normals.end(), {float(std::cos(a)), 0.0f, float(std::sin(a))});
        }
    for (int r = 0; r + 1 < kRings; ++r)
        for (int k = 0; k < kAround; ++k) {
            const int a = r * kAround + k, b = r * kAround + (k + 1) % kAround;
            triangles.insert(triangles.end(), {a, b, b + kAround, a, b + kAround, a + kAround});
        }
    std::string lib = "<library_geometries><geometry id=\"tube\"><mesh>" + FloatSource("tube-pos", positions, 3) +
                      FloatSource("tube-nrm", normals, 3) +
                      "<vertices id=\"tube-vtx\"><input semantic=\"POSITION\" source=\"#tube-pos\"/></vertices>"
                      "<triangles count=\"";
    AppendNumber(lib, triangles.size() / 3);
    lib += "\"><input semantic=\"VERTEX\" source=\"#tube-vtx\" offset=\"0\"/><input semantic=\"NORMAL\" "
           "source=\"#tube-nrm\" offset=\"0\"/><p>";
    AppendNumbers(lib, triangles);
    lib += "</p></triangles></mesh></geometry></library_geometries>";
    const QString path = folder + QStringLiteral("/tube.dae");
    const std::string text =
        ColladaDocument(lib, "<node id=\"tube\" name=\"tube\"><instance_geometry url=\"#tube\"/></node>");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size()))
        return QString();
    return path;
}

void MakeAccessoryMap20000(benchmark::State& state)
{
    EditorSession& s = Session();
    QTemporaryDir folder;
    const QString tube = s.loaded ? WriteTubeAccessory(folder.path()) : QString();
    if (tube.isEmpty()) {
        state.SkipWithError("no avatar or no accessory file");
        return;
    }
    DialogAccFileMaker maker(s.window.get());
    bool made = true;
    for (auto _ : state) made = maker.MakeAccessoryMap(tube) && made;
    if (!made) state.SkipWithError("the map was not written");
    QFile map(DialogAccFileMaker::MapPathFor(tube));
    if (map.open(QIODevice::ReadOnly)) state.counters["entries"] = map.readLine().mid(13).trimmed().toDouble();
}
BENCHMARK(MakeAccessoryMap20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    FillStartupVersionInfo(VersionInfo::Instance());
    // No box may wait for an answer in a benchmark (the map maker's closes
    // with one).
    DialogMessageBox::SetPresenter([](DialogMessageBox&) {});
    gLibrary.Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gEditorSession.reset();
    return 0;
}
