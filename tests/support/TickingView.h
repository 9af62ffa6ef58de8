// The 3D view without a widget: repaint requests and the pre-stages'
// progress reports are recorded instead of shown, the progress calls still
// reach the store's progress service. ViewSteps drives a garment through the
// view's own simulation step, one call per timer tick, as the cloth suites
// and benchmarks do.
#pragma once

#include "cloth/ClothController.h"
#include "document/Library.h"
#include "view/View3D.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace VstTest {

class TickingView : public Sartorine::View3D {
public:
    struct Progress {
        QString text;
        unsigned percent = 0;
    };

    void RequestRedraw(bool force) override { redraws.push_back(force); }
    // A frame painted after the last request.
    void Paint() { OnFramePainted(); }

    std::vector<bool> redraws;
    std::vector<Progress> progress;
    int progressEnds = 0;

protected:
    void ShowStageProgress(const char* text, unsigned percent) override
    {
        progress.push_back({QString::fromLatin1(text), percent});
        View3D::ShowStageProgress(text, percent);
    }
    void EndStageProgress() override
    {
        ++progressEnds;
        View3D::EndStageProgress();
    }
};

// Steps the store's current garment as the view's tick does, pre-stages
// first; the garment must be the current one.
struct ViewSteps {
    explicit ViewSteps(Sartorine::ClothController& garment)
    {
        if (Sartorine::gLibrary.currentClothController == &garment) return;
        std::fprintf(stderr, "ViewSteps: the view steps the store's current garment only\n");
        std::abort();
    }

    void Tick()
    {
        float target = 0.0f;
        view.StepSimulation(&target);
    }
    // Ticks until the pre-stages that start now have ended (at most limit).
    void RunPreStages(int limit = 200)
    {
        Tick();
        for (int k = 0; Running() && k < limit; ++k) Tick();
    }
    bool Running() const { return view.preStages.active; }
    unsigned Stage() const { return view.preStages.counter; }
    const std::vector<TickingView::Progress>& Progress() const { return view.progress; }

    TickingView view;
};

} // namespace VstTest
