// View2DBase: the 2D pattern view's core, independent of its widget. Owned by
// the main window. GUI thread only.
#pragma once

namespace Sartorine {

class View2DBase {
public:
    virtual ~View2DBase() = default;

    virtual void RequestRedraw() = 0;
};

} // namespace Sartorine
