// NavigationBindings: the program's default navigation bindings in the
// store's record for one test (pan middle, rotate right, zoom left and
// right, axis key Shift, zoom increment 1, the given zoom direction), and
// the record and the held input as they were afterwards. A store without a
// record (a test's own) gets one for the test, removed again.
#pragma once

#include "core/ViewControlSettings.h"
#include "document/Library.h"

namespace VstTest {

class NavigationBindings {
public:
    explicit NavigationBindings(int zoomDirection = 1)
    {
        using namespace Sartorine;
        if (!gLibrary.viewControl) gLibrary.viewControl = made = new ViewControlSettings;
        saved = *gLibrary.viewControl;
        ViewControlSettings& b = *gLibrary.viewControl;
        b = ViewControlSettings();
        b.panningMouse = b.panningSubMouse = ViewButtonMiddle;
        b.rotationMouse = ViewButtonRight;
        b.zoomMouse = ViewButtonLeft | ViewButtonRight;
        b.axisMovementKey = ViewKeyShift;
        b.zoomIncrement = 1.0f;
        b.zoomDirection = zoomDirection;
        HeldKeyState = HeldButtonState = 0;
    }
    // Before the store is cleared, which resets its record.
    void Restore()
    {
        using namespace Sartorine;
        if (gLibrary.viewControl) *gLibrary.viewControl = saved;
        if (made && gLibrary.viewControl == made) {
            delete made;
            gLibrary.viewControl = nullptr;
        }
        made = nullptr;
        HeldKeyState = HeldButtonState = 0;
    }
    ~NavigationBindings() { Restore(); }
    NavigationBindings(const NavigationBindings&) = delete;
    NavigationBindings& operator=(const NavigationBindings&) = delete;

private:
    Sartorine::ViewControlSettings saved;
    Sartorine::ViewControlSettings* made = nullptr;
};

} // namespace VstTest
