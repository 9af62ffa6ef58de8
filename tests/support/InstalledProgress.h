// A progress manager installed as the store's for one test and taken out
// again however the test ends, so no later test reports into a dead one.
#pragma once

#include "core/STProgressManager.h"
#include "document/Library.h"

namespace VstTest {

struct InstalledProgress {
    Sartorine::STProgressManager manager;
    Sartorine::STProgressManager* previous = Sartorine::gLibrary.progress;

    InstalledProgress()
    {
        Sartorine::gLibrary.progress = &manager;
        manager.Begin(false);
    }
    ~InstalledProgress()
    {
        manager.End();
        Sartorine::gLibrary.progress = previous;
    }
    InstalledProgress(const InstalledProgress&) = delete;
    InstalledProgress& operator=(const InstalledProgress&) = delete;
};

} // namespace VstTest
