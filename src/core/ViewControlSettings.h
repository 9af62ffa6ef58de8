// ViewControlSettings: the one record of the mouse and key bindings that pan,
// rotate and zoom the views. Created and deleted by the document store, filled
// from the settings at start-up. GUI thread only.
#pragma once

namespace Sartorine {

struct ViewControlSettings {
    int panningKey1 = 0;
    int panningKey2 = 0;
    int popupMenuKey1 = 0;
    int popupMenuKey2 = 0;
    int rotationKey1 = 0;
    int rotationKey2 = 0;
    int selectKey1 = 0;
    int selectKey2 = 0;
    int multiSelectKey1 = 0;
    int multiSelectKey2 = 0;
    int zoomKey1 = 0;
    int zoomKey2 = 0;
    float zoomIncrement = 1.0f;
    int zoomDirection = 0;
    int panningMouse = 0;
    int panningSubMouse = 0;
    int popupMenuMouse = 0;
    int rotationMouse = 0;
    int zoomMouse = 0;
    int selectMouse = 0;
    int axisMovementKey = 0;
};

} // namespace Sartorine
