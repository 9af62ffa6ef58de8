// FramePasses: the passes of one 3D frame by name, and the watcher a
// benchmark installs to time them. The program installs none: each pass
// then costs one test of a null pointer. GUI thread only.
#pragma once

namespace Sartorine {

enum class FramePass { Shadow, Background, Partial, Opaque, Blended, Extras, Count };

// Called as a pass begins (true) and ends (false).
using FramePassWatcher = void (*)(FramePass pass, bool begins);

extern FramePassWatcher gFramePassWatcher;

inline void MarkFramePass(FramePass pass, bool begins)
{
    if (gFramePassWatcher) gFramePassWatcher(pass, begins);
}

} // namespace Sartorine
