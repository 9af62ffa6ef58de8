// MainFrameBase: the core's interface to the main window, which implements it
// and stores itself in the document store. GUI thread only.
#pragma once

namespace Sartorine {

class View2DBase;
class View3DBase;

class MainFrameBase {
public:
    virtual ~MainFrameBase() = default;

    // Null while the view does not exist.
    virtual View3DBase* GetView3D() = 0;
    virtual View2DBase* GetView2D() = 0;
    virtual void RefreshFabricList() = 0;
    // The 3D view's 15 ms timer; false and nothing without a 3D view.
    virtual bool IsViewTimerActive();
    virtual void SetViewTimerRunning(bool running);
};

} // namespace Sartorine
