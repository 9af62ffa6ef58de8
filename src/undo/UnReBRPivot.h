// UnReBRPivot: the undo record of a drag of the transform box's pivot. It
// holds the pivot the drag started from; undo and redo exchange it with the
// editor's pivot (the running drag's centre follows). Deletes nothing.
// GUI thread only.
#pragma once

#include "editor/UnReFunction.h"

namespace Sartorine {

// A plain record: the garment records' pivot exchange after each step
// would hand the pivot straight back.
class UnReBRPivot : public UnReFunction {
public:
    // Takes the editor's saved pivot (set when the drag began).
    explicit UnReBRPivot(Editor2D* editor);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    const char* ClassName() const override { return "UnReBRPivot"; }
    // The pivot is the editor's, not the garment's.
    bool ChangesDocument() const override { return false; }

    Vector2 savedPivot;

private:
    void Exchange(Editor2D* editor);
};

} // namespace Sartorine
