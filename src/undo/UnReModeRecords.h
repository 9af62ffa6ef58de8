// The undo records of the main window's work mode and placement-on-fabric
// tab. Both run the window's own quiet change (RunNamedCommand with
// recordUndo false, SetPlacementTab) so undoing records no new step, and put
// back the selection of their side. Neither changes what a save writes, so
// neither makes the garment ask to be saved. Level 0. Owned by the undo
// stack. GUI thread only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "editor/UnReFunction.h"

#include <vector>

namespace Sartorine {

class UnReChangeMode : public UnReFunction {
public:
    // mode: the work mode that was left (0 animation, 1 simulation, 2 sketch,
    // 3 placement on fabric).
    UnReChangeMode(Editor2D* editor, int mode, const std::vector<SelectionSnapshot>& before,
                   const std::vector<SelectionSnapshot>& after);

    const char* ClassName() const override { return "UnReChangeMode"; }
    // The mode is the window's, never written with the garment.
    bool ChangesDocument() const override { return false; }
    // Both switch to the stored mode and store the mode they left.
    void Undo(Editor2D* editor) override { Switch(editor, selectionBefore); }
    void Redo(Editor2D* editor) override { Switch(editor, selectionAfter); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }

    // The command word of a work mode; empty for any other number.
    static const char* ModeWord(int mode);

    int storedMode;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;

private:
    void Switch(Editor2D* editor, const std::vector<SelectionSnapshot>& selection);
};

class UnReChangePlacementOnFabricTab : public UnReFunction {
public:
    UnReChangePlacementOnFabricTab(Editor2D* editor, int tabBefore, int tabAfter,
                                   const std::vector<SelectionSnapshot>& before,
                                   const std::vector<SelectionSnapshot>& after);

    const char* ClassName() const override { return "UnReChangePlacementOnFabricTab"; }
    // Which fabric the placement view shows is the window's, not the garment's.
    bool ChangesDocument() const override { return false; }
    void Undo(Editor2D* editor) override { Show(editor, tabBefore, selectionBefore); }
    void Redo(Editor2D* editor) override { Show(editor, tabAfter, selectionAfter); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }

    int tabBefore;
    int tabAfter;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;

private:
    void Show(Editor2D* editor, int tab, const std::vector<SelectionSnapshot>& selection);
};

} // namespace Sartorine
