// The 3D view's per-tick stage code for the cloth suites, as the view will
// run it: the folding and draping pre-stages through the controller's
// predicates and StepN, then ordinary ticks through the library's step. Each
// pre-stage tick records its progress text and percent.
#pragma once

#include "cloth/ClothController.h"
#include "document/Library.h"
#include "scene/SimulationProperties.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace VstTest {

struct PreStageDriver {
    struct Progress {
        QString text;
        unsigned percent = 0;
    };

    explicit PreStageDriver(Sartorine::ClothController& controller) : cloth(controller) {}

    // One 15 ms timer tick of the view.
    void Tick()
    {
        using namespace Sartorine;
        if (!running && cloth.NeedsPreStages()) {
            running = true;
            n = 0;
        }
        SimulationProperties& settings = gLibrary.simulationProperties;
        const float T = std::max(0.001f, settings.timeStep);
        const uint32_t N = std::clamp<uint32_t>(settings.subStepCount, 1, 50);
        if (running) {
            if (n == 0 && cloth.HasUndrapedFoldedPattern()) {
                cloth.BeginFolding();
                folding = 10;
            } else {
                bool any = false;
                for (uint32_t i = 0; i < cloth.patterns.size(); ++i) any = any || cloth.HasFoldedInnerShape(i);
                folding = any ? 10 : 0;
            }
            if (n < folding) {
                BuildIfMissing();
                DeforSartorProperties properties = settings.solver;
                cloth.StepN(0, N, T / float(N), &properties);
                progress.push_back({QStringLiteral("Folding"), n * 100 / (folding + 40)});
                ++n;
            } else if (n < folding + 40) {
                if (n == folding && folding > 0) cloth.RestoreSavedActivation();
                BuildIfMissing();
                DeforSartorProperties properties = settings.solver;
                properties.airDamping = 10.0f;
                cloth.StepN(2, N, 0.01f / float(N), &properties);
                progress.push_back({QStringLiteral("Draping"), n * 100 / (folding + 40)});
                ++n;
            } else {
                cloth.ReenableSeams();
                running = false;
            }
            return;
        }
        if (cloth.HasSeamsToReenable()) cloth.ReenableSeams();
        BuildIfMissing();
        float dt = 0.0f, end = 0.0f;
        uint32_t count = 0;
        gLibrary.PlanSubSteps(dt, count, end);
        bool ended = false;
        gLibrary.StepControllers(count, dt, ended);
    }

    // Ticks until the pre-stage that starts now has ended (at most limit).
    void RunPreStages(int limit = 200)
    {
        Tick();
        for (int k = 0; running && k < limit; ++k) Tick();
    }

    void BuildIfMissing()
    {
        if (!cloth.HasSimulationData()) cloth.BuildSimulationData();
    }

    Sartorine::ClothController& cloth;
    bool running = false;
    unsigned n = 0;
    unsigned folding = 0;
    std::vector<Progress> progress;
};

} // namespace VstTest
