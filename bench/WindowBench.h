// What the window's file benchmarks share: their garment, 40 square patterns
// of 2,500 vertices (the suites' pattern grid) of one fabric in the
// document's editor, in step with 3D so that a save has nothing to bring over
// first; and their start, offscreen with fresh settings.
#pragma once

#include "core/VersionInfo.h"

#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "support/PatternGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

namespace VstBench {

inline void FillGeneratedGarment(Sartorine::PatternEditor& editor)
{
    using namespace Sartorine;
    gLibrary.root.AddChild(&editor);
    auto* fabric = new Fabric("Bench");
    gLibrary.AddFabric(fabric, false);
    for (int i = 0; i < 40; ++i) {
        const float x = float(i % 8) * 600.0f, y = float(i / 8) * 600.0f;
        auto* p = new Pattern(
            std::vector<Vector2>{{x, y}, {x + 490, y}, {x + 490, y + 490}, {x, y + 490}});
        p->SetFabric(fabric);
        VstTest::MakePatternGrid(*p, 49, 49, 10.0f, Vector2(x, y));
        gLibrary.patterns.push_back(p);
        editor.patterns.AddPattern(p, &editor);
    }
    editor.syncFlag = true;
}

inline int RunWindowBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    Sartorine::FillStartupVersionInfo(Sartorine::VersionInfo::Instance());
    Sartorine::gLibrary.Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace VstBench
