// The navigation bindings the pattern window's suites drive the window with:
// the middle button pans (with Alt it zooms), the right button opens the
// context menus, one wheel notch is one zoom step the usual way. Installed
// in the store for a test's life.
#pragma once

#include "core/ViewControlSettings.h"
#include "document/Library.h"

namespace VstTest {

class PatternWindowBindings {
public:
    PatternWindowBindings() : kept(Sartorine::gLibrary.viewControl)
    {
        using namespace Sartorine;
        bindings.panningMouse = bindings.panningSubMouse = ViewButtonMiddle;
        bindings.popupMenuMouse = ViewButtonRight;
        bindings.zoomKey1 = ViewKeyAlt;
        bindings.zoomMouse = ViewButtonMiddle;
        bindings.zoomIncrement = 1.0f;
        bindings.zoomDirection = 1;
        gLibrary.viewControl = &bindings;
    }
    // Before the store's ClearAll, which deletes its own record.
    ~PatternWindowBindings() { Sartorine::gLibrary.viewControl = kept; }
    PatternWindowBindings(const PatternWindowBindings&) = delete;
    PatternWindowBindings& operator=(const PatternWindowBindings&) = delete;

    Sartorine::ViewControlSettings bindings;

private:
    Sartorine::ViewControlSettings* kept;
};

} // namespace VstTest
