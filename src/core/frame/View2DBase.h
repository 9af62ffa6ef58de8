// View2DBase: the 2D pattern view's core, independent of its widget: its
// editor (the pattern editor, not owned) and the redraw request. Owned by the
// main window. GUI thread only.
#pragma once

namespace Sartorine {

class Editor2D;

class View2DBase {
public:
    virtual ~View2DBase() = default;

    virtual void RequestRedraw() = 0;

    Editor2D* editor = nullptr; // null until the view has a garment editor
};

} // namespace Sartorine
