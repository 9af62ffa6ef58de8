// SeamValidationSteps: the steps of the seam validation before a sync that
// a benchmark times apart, and the watcher it installs to time them inside
// the same run. The program installs none: each mark then costs one test of
// a null pointer. GUI thread only.
#pragma once

namespace Sartorine {

// The seam build on the mesh points, and the re-mesh of every pattern.
enum class SeamValidationStep { SeamBuild, Remesh };

// Called as a step begins (true) and ends (false).
using SeamValidationWatcher = void (*)(SeamValidationStep step, bool begins);

extern SeamValidationWatcher gSeamValidationWatcher;

inline void MarkSeamValidationStep(SeamValidationStep step, bool begins)
{
    if (gSeamValidationWatcher) gSeamValidationWatcher(step, begins);
}

} // namespace Sartorine
