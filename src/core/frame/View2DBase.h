// View2DBase: the 2D pattern view's core, independent of its widget: its
// editor (the pattern editor, not owned), the redraw request and the delete
// and select-all commands of the window. Owned by the main window. GUI thread only.
#pragma once

namespace Sartorine {

class Editor2D;

class View2DBase {
public:
    virtual ~View2DBase() = default;

    // The window's delete command (what the Delete key and the menus run).
    virtual void DeletePattern() {}
    // Schedules a repaint of the whole window.
    virtual void RequestRedraw() {}
    // The window's select all, one undo step when the selection changed.
    virtual void SelectAll() {}

    Editor2D* editor = nullptr; // null until the view has a garment editor
};

} // namespace Sartorine
