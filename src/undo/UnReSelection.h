// UnReSelection: the undo record of a selection step. Keeps the selection
// before and after as snapshot lists (owned copies); undo puts the before
// list back, redo the after list, and both keep the window's browsers in
// step. Building it tells the editor, shows the new selection in the window
// and refits the transform box. Level 0. Owned by the undo stack. GUI thread
// only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "editor/UnReFunction.h"

#include <vector>

namespace Sartorine {

class UnReSelection : public UnReFunctionCloth {
public:
    UnReSelection(Editor2D* editor, const std::vector<SelectionSnapshot>& before,
                  const std::vector<SelectionSnapshot>& after);

    const char* ClassName() const override { return "UnReSelection"; }
    bool ChangesDocument() const override { return false; }
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;

    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;

private:
    // Restores `shown`, then tells the editor and the window.
    void Apply(Editor2D* editor, const std::vector<SelectionSnapshot>& shown,
               const std::vector<SelectionSnapshot>& other);
};

// A selection step from before to the store's selection now, handed to the
// document's pattern editor; none when the two are the same or there is no
// store or editor.
void AddSelectionUndoIfChanged(const std::vector<SelectionSnapshot>& before);

} // namespace Sartorine
