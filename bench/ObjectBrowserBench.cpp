// The object browser's scene tree over a large garment (200 patterns, 400
// seam pairs with 2,000 stitches): the whole rebuild after a document change,
// the selection sync after a selection step elsewhere, and sorting 10,000
// items by the natural order; and the fabric list's rebuild with 200 fabrics.
#include "app/browsers/FabricListWidget.h"
#include "app/browsers/SelectTreeCtrl.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Transformer.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SeamLineStitchShape2DPair.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidgetItemIterator>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

struct Garment {
    Garment()
    {
        gLibrary.Initialize();
        gLibrary.root.AddChild(&editor);
        for (int i = 0; i < 200; ++i) {
            auto* pattern = new Pattern;
            pattern->name = QStringLiteral("Pattern%1").arg(i);
            gLibrary.patterns.push_back(pattern);
            editor.patterns.push_back(pattern);
            editor.AddChild(pattern);
            if (i % 2 == 0) pattern->Select();
        }
        for (int i = 0; i < 400; ++i) {
            auto* pair = new SeamLinePair;
            pair->name = QStringLiteral("Seam%1").arg(i);
            gLibrary.seamLinePairs.push_back(pair);
            editor.seamLinePairs.push_back(pair);
            for (int s = 0; s < 5; ++s) {
                auto* stitch = new SeamLineStitchShape2DPair;
                static_cast<Element&>(*stitch).name = QStringLiteral("Stitch%1").arg(s);
                pair->stitchPairs.push_back(stitch);
            }
        }
    }
    PatternEditor editor;
};

Garment& TheGarment()
{
    static Garment garment;
    return garment;
}

std::unique_ptr<SelectTreeCtrl> SceneTree()
{
    auto tree = std::make_unique<SelectTreeCtrl>(nullptr, nullptr);
    tree->setColumnCount(2);
    tree->setSortingEnabled(true);
    tree->header()->setSortIndicator(0, Qt::AscendingOrder);
    return tree;
}

void BM_RefreshScene(benchmark::State& state)
{
    TheGarment();
    auto tree = SceneTree();
    for (auto _ : state) tree->RefreshScene(&gLibrary.root, nullptr);
    int items = 0;
    for (QTreeWidgetItemIterator it(tree.get()); *it; ++it) ++items;
    state.counters["items"] = double(items);
}
BENCHMARK(BM_RefreshScene)->Unit(benchmark::kMillisecond);

void BM_UpdateSelection(benchmark::State& state)
{
    TheGarment();
    auto tree = SceneTree();
    tree->RefreshScene(&gLibrary.root, nullptr);
    std::vector<Element*> out;
    for (auto _ : state) {
        tree->UpdateSelection(out, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["selected"] = double(out.size());
}
BENCHMARK(BM_UpdateSelection)->Unit(benchmark::kMillisecond);

// 100 children of the root, 9,900 under the first of them.
void BM_SortTenThousand(benchmark::State& state)
{
    Transformer root;
    std::vector<std::unique_ptr<Transformer>> nodes;
    auto add = [&](Transformer* parent, const QString& name) {
        nodes.push_back(std::make_unique<Transformer>());
        nodes.back()->name = name;
        parent->AddChild(nodes.back().get());
        return nodes.back().get();
    };
    for (int i = 0; i < 100; ++i) add(&root, QStringLiteral("Node%1").arg(99 - i));
    for (int i = 0; i < 9900; ++i)
        add(nodes.front().get(), QStringLiteral("%1%2").arg(QChar('A' + i % 26)).arg(i));
    auto tree = SceneTree();
    tree->RefreshScene(&root, nullptr);
    bool ascending = false;
    for (auto _ : state) {
        tree->sortByColumn(0, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
    }
    for (auto& node : nodes) node->DetachFromParent();
}
BENCHMARK(BM_SortTenThousand)->Unit(benchmark::kMillisecond);

// 200 fabrics in the store, a third of them selected; made once.
void TwoHundredFabrics()
{
    TheGarment();
    static const bool made = [] {
        for (int i = 0; i < 200; ++i) {
            auto* fabric = new Fabric(QStringLiteral("FABRIC_%1").arg(i));
            gLibrary.AddFabric(fabric, false);
            if (i % 3 == 0) fabric->Select();
        }
        return true;
    }();
    benchmark::DoNotOptimize(made);
}

// Every row made again, with the in-use and pattern marks walked once.
void BM_FabricListRefresh(benchmark::State& state)
{
    TwoHundredFabrics();
    FabricListWidget list(nullptr, nullptr);
    for (auto _ : state) {
        list.Refresh();
        // The rows replaced are deleted later, as in the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["rows"] = double(list.RowCount());
}
BENCHMARK(BM_FabricListRefresh)->Unit(benchmark::kMillisecond);

// A selection step elsewhere: the rows' looks brought in line while one
// fabric's selection changes each time.
void BM_FabricListUpdateItems(benchmark::State& state)
{
    TwoHundredFabrics();
    FabricListWidget list(nullptr, nullptr);
    list.Refresh();
    Fabric* toggled = list.FabricAt(1);
    for (auto _ : state) {
        toggled->IsSelected() ? toggled->Deselect() : toggled->Select();
        list.UpdateItems();
    }
    toggled->Deselect();
}
BENCHMARK(BM_FabricListUpdateItems)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
