// PreStages: the "Folding" and "Draping" stages a freshly sewn or folded
// garment runs before ordinary stepping, one stage per view tick: up to 10
// folding stages while a pattern is folded, then 40 draping stages in strong
// air damping, then the seams re-enabled. A template over the garment so the
// view runs it on its cloth controller and tests on a recording one. Plain
// value; GUI thread.
#pragma once

#include "cloth/solver/DeforSartorProperties.h"

#include <cstdint>

namespace Sartorine {

struct PreStages {
    static constexpr unsigned kFoldingStages = 10;
    static constexpr unsigned kDrapingStages = 40;
    static constexpr int kFoldingMode = 0; // DeforSartor step modes
    static constexpr int kDrapingMode = 2;
    static constexpr float kDrapingAirDamping = 10.0f;
    static constexpr float kDrapingTimeStep = 0.01f; // seconds per tick

    bool active = false;
    uint32_t counter = 0; // stages run since they became active

    // One stage of a garment whose stages are active. Sink takes
    // Progress(text, percent) with text "Folding" or "Draping" (untranslated)
    // and Ended() after the last stage, once the seams are re-enabled; the
    // stages are inactive again by then.
    template <class Garment, class Sink>
    void Step(Garment& garment, float timeStep, uint32_t subSteps,
              const DeforSartorProperties& solver, Sink& sink)
    {
        unsigned folding = 0;
        if (counter == 0 && garment.HasUndrapedFoldedPattern()) {
            garment.BeginFolding();
            folding = kFoldingStages;
        } else {
            for (uint32_t i = 0; i < garment.patterns.size() && folding == 0; ++i)
                if (garment.HasFoldedInnerShape(i)) folding = kFoldingStages;
        }
        const unsigned total = folding + kDrapingStages;
        if (counter < folding) {
            if (!garment.HasSimulationData()) garment.BuildSimulationData();
            DeforSartorProperties copy = solver;
            garment.StepN(kFoldingMode, subSteps, timeStep / float(subSteps), &copy);
            sink.Progress("Folding", counter * 100u / total);
            ++counter;
        } else if (counter < total) {
            if (counter == folding && folding != 0) garment.RestoreSavedActivation();
            if (!garment.HasSimulationData()) garment.BuildSimulationData();
            DeforSartorProperties copy = solver;
            copy.airDamping = kDrapingAirDamping;
            garment.StepN(kDrapingMode, subSteps, kDrapingTimeStep / float(subSteps), &copy);
            sink.Progress("Draping", counter * 100u / total);
            ++counter;
        } else {
            garment.ReenableSeams();
            active = false;
            sink.Ended();
        }
    }
};

} // namespace Sartorine
