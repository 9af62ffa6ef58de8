// The right click's preparation and showing of the 2D sewing menu, the 2D
// pattern-sewing menu and the 3D pattern menu, on a garment of 200 patterns
// and 2,000 seam pairs, each sewing two neighbouring patterns, with every
// other pair selected. The menus are built once with the window; a click
// walks the selected pairs, or the pairs touching the pattern under the
// cursor. Offscreen, fresh settings.
#include "WindowBench.h"

#include "app/mainwindow/Vestoria.h"
#include "core/frame/View2DBase.h"
#include "sewing/SeamLinePair.h"
#include "support/RecordingFrame.h"

#include <QApplication>
#include <QMenu>

#include <cmath>

namespace {

using namespace Sartorine;

class BenchWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    View2DBase* GetView2D() override { return &recording2D; }
    VstTest::RecordingView2D recording2D;
};

struct Garment {
    Garment()
    {
        window.recording2D.editor = &editor;
        gLibrary.root.AddChild(&editor);
        auto* fabric = new Fabric("Bench");
        gLibrary.AddFabric(fabric, false);
        for (int i = 0; i < 200; ++i) {
            const float x = float(i % 20) * 600.0f, y = float(i / 20) * 600.0f;
            auto* p = new Pattern(std::vector<Vector2>{
                {x, y}, {x + 400.0f, y}, {x + 400.0f, y + 400.0f}, {x, y + 400.0f}});
            p->SetFabric(fabric);
            editor.patterns.AddPattern(p, &editor);
        }
        for (int i = 0; i < 2000; ++i) {
            auto* pair = new SeamLinePair();
            pair->SetShow(i % 3 != 0);
            if (i % 2 == 0) pair->Select();
            pair->firstLine.OwnerShape = editor.patterns[size_t(i % 200)];
            pair->secondLine.OwnerShape = editor.patterns[size_t((i + 1) % 200)];
            editor.seamLinePairs.push_back(pair);
        }
        // The pattern-sewing menu's pattern: near the end of the pair list.
        editor.pickedShape = editor.patterns[199];
    }
    static Garment& Get()
    {
        static Garment* made = new Garment; // goes with the process
        return *made;
    }
    BenchWindow window{nullptr, nullptr, nullptr, QString()};
    PatternEditor editor;
};

template <class Call> void RunPopup(benchmark::State& state, Call call)
{
    Garment& garment = Garment::Get();
    for (auto _ : state) {
        call(garment.window);
        if (QWidget* shown = QApplication::activePopupWidget()) shown->hide();
    }
}

void SewingMenu2D(benchmark::State& state)
{
    RunPopup(state, [](Vestoria& w) { w.PopupMenu2DSeam(40, 40); });
}
BENCHMARK(SewingMenu2D)->Unit(benchmark::kMicrosecond);

void PatternSewingMenu2D(benchmark::State& state)
{
    RunPopup(state, [](Vestoria& w) { w.PopupMenu2DKind26(40, 40); });
}
BENCHMARK(PatternSewingMenu2D)->Unit(benchmark::kMicrosecond);

void PatternMenu3D(benchmark::State& state)
{
    RunPopup(state, [](Vestoria& w) { w.PopupMenu3DPattern(40, 40, true, false); });
}
BENCHMARK(PatternMenu3D)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return VstBench::RunWindowBenchmarks(argc, argv); }
