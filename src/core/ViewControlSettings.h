// ViewControlSettings: the user's navigation bindings (which mouse button with
// which keys pans, rotates, zooms, opens the context menu or constrains a move
// to an axis), kept in the "View Control" settings group. One record for the
// process, held by the document store; the held key and button state is kept
// current by the views' event handlers. GUI thread only.
#pragma once

class QSettings;

namespace Sartorine {

// Key mask bits: Qt modifier bits plus the space bar's key code as a flag.
enum ViewControlKey : int {
    ViewKeyNone = 0,
    ViewKeyCtrl = 0x4000000,
    ViewKeyShift = 0x2000000,
    ViewKeyAlt = 0x8000000,
    ViewKeySpace = 0x20,
};

// Button mask bits, as Qt's mouse buttons.
enum ViewControlButton : int {
    ViewButtonLeft = 1,
    ViewButtonRight = 2,
    ViewButtonMiddle = 4,
};

// Keys and buttons held now, written by the views' mouse, wheel and key
// handlers.
extern int HeldKeyState;
extern int HeldButtonState;

// Stored index to mask: key 0 none, 1 Ctrl, 2 Alt, 3 Shift, 4 Space; mouse
// 0 left, 1 right, 2 middle, 3 left and right. Unknown indices give 0.
int ViewControlKeyFromIndex(int index);
int ViewControlMouseFromIndex(int index);
// The panning main button takes index 3 as the left button alone.
int ViewControlPanningMouseFromIndex(int index);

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
    float zoomIncrement = 0.0f; // factor of each wheel zoom step
    int zoomDirection = 0;      // which way the wheel zooms (the views read it)
    int panningMouse = 0;
    int panningSubMouse = 0;
    int popupMenuMouse = 0;
    int rotationMouse = 0;
    int zoomMouse = 0;
    int selectMouse = 0;
    int axisMovementKey = 0;

    // Setters take the stored index, as the preferences page writes it.
    void SetPanningSubMouse(int index) { panningSubMouse = ViewControlMouseFromIndex(index); }
    void SetPopupMenuKey1(int index) { popupMenuKey1 = ViewControlKeyFromIndex(index); }
    void SetPopupMenuKey2(int index) { popupMenuKey2 = ViewControlKeyFromIndex(index); }
    void SetPopupMenuMouse(int index) { popupMenuMouse = ViewControlMouseFromIndex(index); }
    void SetRotationKey1(int index) { rotationKey1 = ViewControlKeyFromIndex(index); }
    void SetRotationKey2(int index) { rotationKey2 = ViewControlKeyFromIndex(index); }
    void SetRotationMouse(int index) { rotationMouse = ViewControlMouseFromIndex(index); }
    void SetSelectKey1(int index) { selectKey1 = ViewControlKeyFromIndex(index); }
    void SetSelectKey2(int index) { selectKey2 = ViewControlKeyFromIndex(index); }
    void SetSelectMouse(int index) { selectMouse = ViewControlMouseFromIndex(index); }
    void SetMultiSelectKey1(int index) { multiSelectKey1 = ViewControlKeyFromIndex(index); }
    void SetMultiSelectKey2(int index) { multiSelectKey2 = ViewControlKeyFromIndex(index); }
    void SetZoomKey1(int index) { zoomKey1 = ViewControlKeyFromIndex(index); }
    void SetZoomKey2(int index) { zoomKey2 = ViewControlKeyFromIndex(index); }
    void SetZoomMouse(int index) { zoomMouse = ViewControlMouseFromIndex(index); }
    void SetAxisMovementKey(int index) { axisMovementKey = ViewControlKeyFromIndex(index); }

    // The panning binding on its main button, or on its sub-button (with the
    // panning keys only when both buttons are the same).
    bool IsPanningBindingPressed() const;
    // The axis key with either panning button.
    bool IsAxisMovementKeyPressed() const;
};

// Whether the held keys and buttons match a binding (its two keys joined).
bool IsInputBindingPressed(int keyMask, int buttonMask);
// The left button alone, with neither Alt alone nor Space alone held.
bool IsPlainLeftButtonHeld();

// Writes the default of every "View Control" key the store lacks (start-up,
// before the first load).
void StoreMissingViewControlDefaults();
// The same through an open handle on the store "preference".
void StoreMissingViewControlDefaults(QSettings& preference);
// Reads the stored bindings into the record; missing keys read as 0.
void LoadViewControlSettings(ViewControlSettings& record);
// The bindings the defaults above give, without reading the store: what a
// fresh or cleared document store navigates with until the user's are read.
ViewControlSettings DefaultViewControlSettings();

} // namespace Sartorine
