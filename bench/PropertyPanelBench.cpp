// LiveDensityMove: one live move of the physical page's Density slider on
// the fabric of a built simulation of one square grid pattern (argument: its
// particles, 10,000 and 100,000): the value goes to the fabric and from it
// to the solver's masses at once, without an undo step. Reports ms per move
// and allocations per move (the row's text display among them), and those of
// the edit path and of the fabric's setter alone.
// SelectAllWithSameOpacity: "Select All With Same Property" of an opacity
// row over a registry of 100,000 elements (1,000 fabrics among them), one
// registry pass. Reports ms per call.
// ShadowIntensityMove: one live move of the material page's Shadow
// Intensity slider on a desaturated 2048 x 2048 base texture (needs a GL
// context: skipped without a display): ms per move between two values whose
// pictures are made, and first_move_ms, a move to a value not seen before.
// FabricPageSetElements: the fabric page filled with 1, 10 and 100 selected
// fabrics, as the window's page switch fills it. Reports ms per fill.
// PatternPageSetElements: the pattern page filled with 1, 50 and 500
// selected patterns of ten selected outline lines each. Reports ms per fill.
// LivePressureMove: one live move of the pattern page's Pressure slider on
// a built simulation of one grid pattern of 100,000 particles: ms and
// allocations per move.
// PuckeringIntensityMove: one live move of the puckering page's Intensity
// slider over 10 selected seams (sewing styles): ms per move.
// StitchSpiChoice: one SPI choice on the stitch page of a sewing style's
// layer over 50 selected styles, with the seam refresh it runs over a
// garment of 201 patterns sewn by 200 seam pairs: ms per choice (one undo
// step each).
// MultiStitchPageSetElements: the multi-stitch page (five stitch tabs)
// filled with 1 and 20 selected sewing styles: ms per fill.
// GeneralPageSetElements: the general page filled with 1 and 200 selected
// seam pairs, as the window's page switch fills it. Reports ms per fill.
// FoldStrengthMove: one live move of the general page's Fold Strength slider
// over 200 selected seam pairs sewn in a running solver: every pair's fold
// elements take the strength at once. Reports ms and allocations per move.
// SeamAllowanceTypeChoice: a "Type" choice of the seam-allowance rows over
// 20 selected sewing styles on a garment of 200 seam pairs wearing them:
// one step, every seam taking its style again in one pass. ms per choice.
// SewingStyleChoice: a choice of the sewing-style row over 200 selected
// seam pairs (400 seam lines rebuilding their bands), one step. ms per
// choice.
// SewingStylePageChange: the main window's property panel switched to the
// sewing-style page for 1 and 20 selected styles (the name row, the
// multi-stitch page and the seam-allowance rows filled): ms per change.
// Runs offscreen.
#include "../tests/support/PatternGrid.h"
#include "BenchGLContext.h"
#include "AllocationCounter.h"

#include "app/properties/FabricPropertyWidget.h"
#include "app/properties/PageMaterial.h"
#include "app/properties/PagePuckering.h"
#include "app/properties/STComboBox.h"
#include "app/properties/SeamAllowancePropertyWidget.h"
#include "app/properties/SewingStylePropertySelectorWidget.h"
#include "app/mainwindow/Vestoria.h"
#include "core/VersionInfo.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SewingStyleProperty.h"
#include "app/properties/PagePhysical.h"
#include "app/properties/PatternPropertyWidget.h"
#include "app/properties/PropertyEditorWidget.h"
#include "sewing/SeamLinePair.h"
#include "app/properties/STDoubleSpinSlider.h"
#include "pattern/curves/Line.h"
#include "app/properties/STSpinSlider.h"
#include "app/properties/MultiStitchPropertyWidget.h"
#include "app/properties/StitchPageRows.h"
#include "app/properties/StitchPropertyWidget.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/SeamLineStitchShape2DPair.h"
#include "sewing/SeamLinePair.h"
#include "../tests/support/DocumentFixture.h"
#include "cloth/ClothController.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace Sartorine;

// The store with its editor, one fabric and one grid pattern cut from it in
// a built simulation.
class BuiltGrid {
public:
    explicit BuiltGrid(uint32_t particles)
    {
        gLibrary.Initialize();
        gLibrary.root.AddChild(&editor);
        fabric = new Fabric(QStringLiteral("Bench"));
        gLibrary.AddFabric(fabric, false);
        pattern = new Pattern;
        pattern->SetFabric(fabric);
        const auto cells = uint32_t(std::lround(std::sqrt(double(particles)))) - 1;
        VstTest::MakePatternGrid(*pattern, cells, cells, 1000.0f / float(cells), Vector2(-500.0f, 0.0f));
        gLibrary.patterns.push_back(pattern);
        editor.patterns.push_back(pattern);
        cloth = std::make_unique<ClothController>();
        cloth->patterns.push_back(pattern);
        pattern->clothController = cloth.get();
        gLibrary.currentClothController = cloth.get();
        cloth->BuildSimulationData(std::vector<Mesh*>());
    }
    ~BuiltGrid()
    {
        gLibrary.currentClothController = nullptr;
        cloth->patterns.Clear(false);
        cloth.reset();
        editor.ClearUndoStack();
        editor.DetachFromParent();
        editor.patterns.Clear(false);
        gLibrary.ClearAll();
    }
    BuiltGrid(const BuiltGrid&) = delete;
    BuiltGrid& operator=(const BuiltGrid&) = delete;

    PatternEditor editor;
    Fabric* fabric = nullptr;
    Pattern* pattern = nullptr;
    std::unique_ptr<ClothController> cloth;
};

void LiveDensityMove(benchmark::State& state)
{
    BuiltGrid grid(uint32_t(state.range(0)));
    PagePhysical page(nullptr);
    page.SetElements({grid.fabric});
    STDoubleSpinSliderT<Fabric, float>* density = page.SliderRow(QStringLiteral("Density"));
    QSlider* slider = density->hSlider;
    const int from = slider->value();
    int to = from + 1;
    long moves = 0, allocations = 0;
    for (auto _ : state) {
        allocations += VstBench::CountAllocations([&] { slider->setValue(to); });
        to = to == from ? from + 1 : from;
        ++moves;
    }
    // The model's share: the setter and its push into the solver alone.
    const long modelAllocations = VstBench::CountAllocations([&] { grid.fabric->SetDensity(0.0004f); });
    state.counters["setter_allocs"] = double(modelAllocations);
    // The row's edit path without its display: every fabric and its push.
    const long pathAllocations = VstBench::CountAllocations([&] { density->Apply(0.0005f, false); });
    state.counters["edit_path_allocs"] = double(pathAllocations);
    state.counters["particles"] = double(grid.cloth->masses.size());
    state.counters["allocs_per_move"] = moves ? double(allocations) / double(moves) : 0.0;
    if (!grid.editor.undoStack.empty()) state.SkipWithError("a live move recorded a step");
}
BENCHMARK(LiveDensityMove)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void SelectAllWithSameOpacity(benchmark::State& state)
{
    gLibrary.Initialize();
    PatternEditor editor;
    gLibrary.root.AddChild(&editor);
    std::vector<std::unique_ptr<Material>> others;
    for (int i = 0; i < 1000; ++i) {
        auto* fabric = new Fabric(QStringLiteral("F%1").arg(i));
        fabric->SetOpacity(i % 2 ? 40 : 70);
        gLibrary.AddFabric(fabric, false);
    }
    while (ElementIdMap().size() < 100000) others.push_back(std::make_unique<Material>());
    STSpinSliderT<Fabric, int> row(&Fabric::SetOpacity, &Fabric::GetOpacityPercent, QStringLiteral("Opacity"),
                                   nullptr);
    row.SetRange(0, 100);
    row.spinBox->setValue(40);
    for (auto _ : state) row.SelectAllWithSameProperty();
    state.counters["registry"] = double(ElementIdMap().size());
    editor.ClearUndoStack();
    editor.DetachFromParent();
    others.clear();
    gLibrary.ClearAll();
}
BENCHMARK(SelectAllWithSameOpacity)->Unit(benchmark::kMillisecond);

void FabricPageSetElements(benchmark::State& state)
{
    gLibrary.Initialize();
    PatternEditor editor;
    gLibrary.root.AddChild(&editor);
    std::vector<Element*> selected;
    for (int i = 0; i < int(state.range(0)); ++i) {
        auto* fabric = new Fabric(QStringLiteral("F%1").arg(i));
        fabric->SetOpacity(i % 2 ? 40 : 70);
        gLibrary.AddFabric(fabric, false);
        fabric->Select();
        selected.push_back(fabric);
    }
    {
        FabricPropertyWidget page(nullptr);
        for (auto _ : state) page.SetElements(selected);
    }
    editor.ClearUndoStack();
    editor.DetachFromParent();
    gLibrary.ClearAll();
}
void ShadowIntensityMove(benchmark::State& state)
{
    VstBench::GLContext gl(16);
    if (!gl.valid) {
        state.SkipWithError("no GL context");
        return;
    }
    gLibrary.Initialize();
    PatternEditor editor;
    gLibrary.root.AddChild(&editor);
    QImage image(2048, 2048, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x & 255, y & 255, (x ^ y) & 255));
    const QString path = QDir::temp().filePath(QStringLiteral("vst-shadow-bench.png"));
    image.save(path, "PNG");
    auto* fabric = new Fabric(QStringLiteral("Bench"));
    gLibrary.AddFabric(fabric, false);
    fabric->Select();
    Texture* texture = gLibrary.AddTextureFromFile(path, QString());
    if (!texture) {
        state.SkipWithError("no texture");
    } else {
        fabric->front->SetDiffuseTexture(texture);
        fabric->front->SetDesaturated(true);
        {
            PageMaterial page(nullptr, true);
            page.SetElements({fabric});
            QSlider* slider = page.shadowIntensityRow->hSlider;
            // Each value's picture is kept once made: the first move to a
            // value recolours the image, a move back finds it.
            QElapsedTimer sweep;
            sweep.start();
            for (int value = -50; value <= 50; ++value) slider->setValue(value);
            state.counters["first_move_ms"] = double(sweep.nsecsElapsed()) / 1e6 / 101.0;
            state.counters["intensity"] = double(fabric->front->GetShadowIntensity());
            int to = 10;
            for (auto _ : state) {
                slider->setValue(to);
                to = to == 10 ? 11 : 10;
            }
        }
    }
    editor.ClearUndoStack();
    editor.DetachFromParent();
    gLibrary.ClearAll();
    QFile::remove(path);
}
BENCHMARK(ShadowIntensityMove)->Unit(benchmark::kMillisecond);

BENCHMARK(FabricPageSetElements)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void PatternPageSetElements(benchmark::State& state)
{
    gLibrary.Initialize();
    PatternEditor editor;
    gLibrary.root.AddChild(&editor);
    auto* fabric = new Fabric(QStringLiteral("Bench"));
    gLibrary.AddFabric(fabric, false);
    std::vector<Element*> selected;
    for (int i = 0; i < int(state.range(0)); ++i) {
        // A decagon: ten outline lines, all selected.
        std::vector<Vector2> corners;
        for (int k = 0; k < 10; ++k)
            corners.emplace_back(float(i) * 300.0f + 100.0f * std::cos(k * 0.6283185f),
                                 100.0f * std::sin(k * 0.6283185f));
        auto* pattern = new Pattern(corners);
        pattern->SetFabric(fabric);
        pattern->UpdateAll();
        gLibrary.patterns.push_back(pattern);
        editor.patterns.push_back(pattern);
        for (Line* line : pattern->Lines) line->selected = true;
        pattern->Select();
        selected.push_back(pattern);
    }
    {
        PatternPropertyWidget page(nullptr);
        for (auto _ : state) page.SetElements(selected);
        QString total = page.GetSelectedLinesLengthText(selected);
        total.remove(gLibrary.GetUnitName());
        state.counters["line_length"] = total.toDouble();
    }
    editor.ClearUndoStack();
    editor.DetachFromParent();
    editor.patterns.Clear(false);
    gLibrary.ClearAll();
}
BENCHMARK(PatternPageSetElements)->Arg(1)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

void LivePressureMove(benchmark::State& state)
{
    BuiltGrid grid(uint32_t(state.range(0)));
    long moves = 0, allocations = 0;
    {
        PatternPropertyWidget page(nullptr);
        page.SetElements({grid.pattern});
        QSlider* slider = page.pressure->hSlider;
        const int from = slider->value();
        int to = from + 1;
        for (auto _ : state) {
            allocations += VstBench::CountAllocations([&] { slider->setValue(to); });
            to = to == from ? from + 1 : from;
            ++moves;
        }
        // The edit path without its display, and the setter with its push.
        state.counters["edit_path_allocs"] =
            double(VstBench::CountAllocations([&] { page.pressure->Apply(2.5f, false); }));
    }
    state.counters["setter_allocs"] = double(VstBench::CountAllocations([&] { grid.pattern->SetPressure(3.0f); }));
    state.counters["particles"] = double(grid.cloth->masses.size());
    state.counters["allocs_per_move"] = moves ? double(allocations) / double(moves) : 0.0;
    if (!grid.editor.undoStack.empty()) state.SkipWithError("a live move recorded a step");
}
BENCHMARK(LivePressureMove)->Arg(100000)->Unit(benchmark::kMillisecond);

void PuckeringIntensityMove(benchmark::State& state)
{
    gLibrary.Initialize();
    PatternEditor editor;
    gLibrary.root.AddChild(&editor);
    std::vector<Element*> seams;
    for (int i = 0; i < 10; ++i) {
        auto* style = new SewingStyleProperty;
        gLibrary.sewingStyles->push_back(style);
        gLibrary.sewingStyleList.push_back(style);
        seams.push_back(style);
    }
    // The pattern editor holds the default style.
    ++static_cast<SewingStyleProperty*>(seams.front())->referenceCount;
    long moves = 0, allocations = 0;
    {
        PagePuckering page(nullptr, 0, KindPuckeringProperty);
        page.SetElements(seams);
        QSlider* slider = page.intensity->hSlider;
        int to = 3;
        for (auto _ : state) {
            allocations += VstBench::CountAllocations([&] { slider->setValue(to); });
            to = to == 3 ? 4 : 3;
            ++moves;
        }
    }
    state.counters["allocs_per_move"] = moves ? double(allocations) / double(moves) : 0.0;
    if (!editor.undoStack.empty()) state.SkipWithError("a live move recorded a step");
    editor.DetachFromParent();
    gLibrary.ClearAll();
}
BENCHMARK(PuckeringIntensityMove)->Unit(benchmark::kMillisecond);

void StitchSpiChoice(benchmark::State& state)
{
    gLibrary.Initialize();
    PatternEditor editor;
    gLibrary.root.AddChild(&editor);
    auto* fabric = new Fabric(QStringLiteral("Bench"));
    gLibrary.AddFabric(fabric, false);
    std::vector<Pattern*> patterns;
    for (int i = 0; i <= 200; ++i) patterns.push_back(VstTest::AddRectanglePattern(editor, fabric, 120.0f * float(i), 0.0f));
    for (int i = 0; i < 200; ++i) {
        auto* seam = new SeamLinePair;
        seam->firstLine.Set(patterns[size_t(i)], patterns[size_t(i)]->Lines[1], patterns[size_t(i)]->Lines[1], 0.0f,
                            1.0f, true);
        seam->secondLine.Set(patterns[size_t(i) + 1], patterns[size_t(i) + 1]->Lines[3],
                             patterns[size_t(i) + 1]->Lines[3], 0.0f, 1.0f, true);
        gLibrary.seamLinePairs.push_back(seam);
        editor.seamLinePairs.push_back(seam);
        ++seam->referenceCount;
    }
    std::vector<Element*> styles;
    for (int i = 0; i < 50; ++i) {
        auto* style = new SewingStyleProperty;
        gLibrary.sewingStyles->push_back(style);
        gLibrary.sewingStyleList.push_back(style);
        styles.push_back(style);
    }
    ++static_cast<SewingStyleProperty*>(styles.front())->referenceCount;
    {
        StitchPropertyWidget page(nullptr, 0, 44);
        page.SetElements(styles);
        QComboBox* spi = page.lengthChoice->comboBox;
        int to = 10;
        for (auto _ : state) {
            spi->setCurrentIndex(to);
            to = to == 10 ? 12 : 10;
        }
        page.SetElements({});
    }
    if (editor.undoStack.size() != size_t(state.iterations())) state.SkipWithError("a choice is not one step");
    editor.ClearUndoStack();
    editor.stitchTemplate.reset();
    editor.seamStitchTemplate.reset();
    VstTest::ReleaseGarment(editor);
    editor.DetachFromParent();
    gLibrary.ClearAll();
}
BENCHMARK(StitchSpiChoice)->Unit(benchmark::kMillisecond);

void MultiStitchPageSetElements(benchmark::State& state)
{
    gLibrary.Initialize();
    PatternEditor editor;
    gLibrary.root.AddChild(&editor);
    std::vector<Element*> styles;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto* style = new SewingStyleProperty;
        gLibrary.sewingStyles->push_back(style);
        gLibrary.sewingStyleList.push_back(style);
        styles.push_back(style);
    }
    ++static_cast<SewingStyleProperty*>(styles.front())->referenceCount;
    {
        MultiStitchPropertyWidget page(nullptr);
        for (auto _ : state) page.SetElements(styles);
        page.SetElements({});
    }
    if (!editor.undoStack.empty()) state.SkipWithError("showing recorded a step");
    editor.stitchTemplate.reset();
    editor.seamStitchTemplate.reset();
    editor.DetachFromParent();
    gLibrary.ClearAll();
}
BENCHMARK(MultiStitchPageSetElements)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
// Seam pairs between pairs of rectangle patterns, the first fold element of
// pair i at 2 i in a solver that counts as built.
class SeamPairGarment {
public:
    explicit SeamPairGarment(int count)
    {
        gLibrary.Initialize();
        gLibrary.root.AddChild(&editor);
        fabric = new Fabric(QStringLiteral("Bench"));
        gLibrary.AddFabric(fabric, false);
        for (int i = 0; i < count; ++i) {
            Pattern* sides[2];
            for (int k = 0; k < 2; ++k) {
                const float x = float(i) * 300.0f + float(k) * 150.0f;
                sides[k] = new Pattern(std::vector<Vector2>{{x, 0}, {x + 100, 0}, {x + 100, 100}, {x, 100}});
                sides[k]->SetFabric(fabric);
                gLibrary.patterns.push_back(sides[k]);
                editor.patterns.push_back(sides[k]);
            }
            pairs.push_back(std::make_unique<SeamLinePair>());
            SeamLinePair* pair = pairs.back().get();
            pair->firstLine.OwnerShape = sides[0];
            pair->secondLine.OwnerShape = sides[1];
            pair->sewn = true;
            pair->firstFoldElement = 2 * i;
            pair->foldElementCount = 2;
            selected.push_back(pair);
        }
        const Vector3 p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        const uint32_t t[3] = {0, 1, 2};
        cloth.Setup(3, p, 1, t);
        cloth.patterns.vertexMap = {{{0, 0}, 0}};
        cloth.patterns.triangleMap = {{{0, 0}, 0}};
        cloth.bendingWings.assign(size_t(2 * count), BendingWing());
        cloth.bendingWingCount = uint32_t(2 * count);
        gLibrary.currentClothController = &cloth;
    }
    ~SeamPairGarment()
    {
        gLibrary.currentClothController = nullptr;
        pairs.clear();
        editor.ClearUndoStack();
        editor.DetachFromParent();
        editor.patterns.Clear(false);
        gLibrary.ClearAll();
    }

    PatternEditor editor;
    Fabric* fabric = nullptr;
    ClothController cloth;
    std::vector<std::unique_ptr<SeamLinePair>> pairs;
    std::vector<Element*> selected;
};

void GeneralPageSetElements(benchmark::State& state)
{
    SeamPairGarment garment(int(state.range(0)));
    PropertyEditorWidget page(nullptr);
    for (auto _ : state) page.SetElements(garment.selected);
    state.counters["fills_alloc"] =
        double(VstBench::CountAllocations([&] { page.SetElements(garment.selected); }));
}
BENCHMARK(GeneralPageSetElements)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond);

void FoldStrengthMove(benchmark::State& state)
{
    SeamPairGarment garment(int(state.range(0)));
    long moves = 0, allocations = 0;
    {
        PropertyEditorWidget page(nullptr);
        page.SetElements(garment.selected);
        QSlider* slider = page.foldStrength->hSlider;
        const int from = slider->value();
        int to = from + 1;
        for (auto _ : state) {
            allocations += VstBench::CountAllocations([&] { slider->setValue(to); });
            to = to == from ? from + 1 : from;
            ++moves;
        }
        // The last pair's elements hold the strength of the last position.
        slider->setValue(from + 1);
    }
    state.counters["allocs_per_move"] = moves ? double(allocations) / double(moves) : 0.0;
    state.counters["wing_strength"] = double(garment.cloth.bendingWings.back().lengthFactor);
    if (!garment.editor.undoStack.empty()) state.SkipWithError("a live move recorded a step");
}
BENCHMARK(FoldStrengthMove)->Arg(200)->Unit(benchmark::kMillisecond);
// Two squares with `pairs` seam pairs between their first lines, each pair
// wearing one of `styles` styles in turn; every pair selected.
class SewnSquares {
public:
    SewnSquares(int styleCount, int pairCount)
    {
        gLibrary.Initialize();
        gLibrary.root.AddChild(&editor);
        for (int i = 0; i < styleCount; ++i) {
            auto* style = new SewingStyleProperty;
            style->name = QStringLiteral("Style %1").arg(i);
            style->seamAllowance->shown = true;
            gLibrary.sewingStyles->push_back(style);
            gLibrary.sewingStyleList.push_back(style);
            styles.push_back(style);
        }
        // The pattern editor holds the default style.
        ++styles.front()->referenceCount;
        for (float x : {0.0f, 300.0f}) {
            auto* p = new Pattern(std::vector<Vector2>{{x, 0}, {x + 200, 0}, {x + 200, 200}, {x, 200}});
            gLibrary.patterns.push_back(p);
            editor.patterns.push_back(p);
            editor.AddChild(p);
            p->UpdateAll();
            squares.push_back(p);
        }
        const Vector3 color(1, 0, 0);
        for (int i = 0; i < pairCount; ++i) {
            auto* pair = new SeamLinePair;
            const float t0 = float(i) / float(pairCount), t1 = (float(i) + 0.9f) / float(pairCount);
            pair->firstLine.SetWithColor(squares[0], color, squares[0]->Lines[0], squares[0]->Lines[0], t0, t1, true);
            pair->secondLine.SetWithColor(squares[1], color, squares[1]->Lines[0], squares[1]->Lines[0], t0, t1, true);
            SewingStyleProperty* style = styles[size_t(i) % styles.size()];
            pair->firstLine.SetSewingStyle(style, true);
            pair->secondLine.SetSewingStyle(style, true);
            pair->firstLine.Select();
            editor.seamLinePairs.push_back(pair);
            pairs.push_back(pair);
        }
    }
    ~SewnSquares()
    {
        editor.ClearUndoStack();
        editor.seamLinePairs.elements.clear();
        for (SeamLinePair* pair : pairs) delete pair;
        for (Pattern* p : squares) p->DetachFromParent();
        editor.patterns.Clear(false);
        editor.DetachFromParent();
        gLibrary.ClearAll();
    }
    SewnSquares(const SewnSquares&) = delete;
    SewnSquares& operator=(const SewnSquares&) = delete;

    PatternEditor editor;
    std::vector<SewingStyleProperty*> styles;
    std::vector<Pattern*> squares;
    std::vector<SeamLinePair*> pairs;
};

void SeamAllowanceTypeChoice(benchmark::State& state)
{
    SewnSquares garment(20, 200);
    const std::vector<Element*> selected(garment.styles.begin(), garment.styles.end());
    {
        SeamAllowancePropertyWidget page(nullptr);
        page.SetElements(selected);
        QComboBox* type = page.type->comboBox;
        int to = 1;
        for (auto _ : state) {
            type->setCurrentIndex(to);
            to = to == 1 ? 2 : 1;
        }
    }
    if (garment.editor.undoStack.empty()) state.SkipWithError("no step recorded");
}
BENCHMARK(SeamAllowanceTypeChoice)->Unit(benchmark::kMillisecond);

void SewingStyleChoice(benchmark::State& state)
{
    SewnSquares garment(2, 200);
    {
        SewingStylePropertySelectorWidget selector(nullptr);
        selector.SetElements({garment.pairs.front()});
        QComboBox* combo = selector.ui.comboBoxSewingStylePropertyList;
        int to = combo->currentIndex() == 0 ? 1 : 0;
        for (auto _ : state) {
            combo->setCurrentIndex(to);
            to = 1 - to;
        }
    }
    state.counters["steps"] = double(garment.editor.undoStack.size());
    state.counters["lines_on_first_style"] = double(std::count_if(
        garment.pairs.begin(), garment.pairs.end(),
        [&](SeamLinePair* p) { return p->secondLine.SewingStyle == garment.styles.front(); }));
    if (garment.editor.undoStack.empty()) state.SkipWithError("no step recorded");
}
BENCHMARK(SewingStyleChoice)->Unit(benchmark::kMillisecond);

void SewingStylePageChange(benchmark::State& state)
{
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    FillStartupVersionInfo(VersionInfo::Instance());
    gLibrary.Initialize();
    std::vector<Element*> styles;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto* style = new SewingStyleProperty;
        style->name = QStringLiteral("Style %1").arg(i);
        gLibrary.sewingStyles->push_back(style);
        gLibrary.sewingStyleList.push_back(style);
        styles.push_back(style);
    }
    ++static_cast<SewingStyleProperty*>(styles.front())->referenceCount;
    {
        Vestoria window(nullptr, nullptr, nullptr, QString());
        for (auto _ : state) window.ChangePropertyWidget(styles, false);
        if (window.propertyStack->currentIndex() != 12) state.SkipWithError("not the sewing-style page");
        window.ChangePropertyWidget({}, false);
        if (PatternEditor* editor = gLibrary.GetPatternEditor()) {
            if (!editor->undoStack.empty()) state.SkipWithError("showing recorded a step");
            editor->ClearUndoStack();
        }
    }
    gLibrary.mainFrame = nullptr;
    gLibrary.ClearAll();
}
BENCHMARK(SewingStylePageChange)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // On a display the texture row can have its GL context.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
