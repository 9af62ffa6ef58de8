// UnReAddSeamLinePair: the undo record of taking the selected seam-line
// pairs out of the garment. It keeps the other state of the garment's pair
// list (its pairs, owning flag, pick and load flag) and exchanges it with
// the live one on undo and redo, then restores the selection of that side.
// It holds one reference on each removed pair; dropped while applied it
// releases those the live list no longer holds (the store's purge frees
// them), dropped while undone nothing. Update level 7. GUI thread only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "editor/UnReFunction.h"
#include "sewing/SeamLinePair.h"

#include <vector>

namespace Sartorine {

class PatternEditor;

class UnReAddSeamLinePair : public UnReFunctionCloth {
public:
    // pairsBefore: the list as it was before the removal, which is applied.
    UnReAddSeamLinePair(PatternEditor* editor, const SeamLinePairList& pairsBefore,
                        std::vector<SelectionSnapshot> selectionBefore,
                        std::vector<SelectionSnapshot> selectionAfter);
    ~UnReAddSeamLinePair() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 7; }
    int StampUpdateLevel() override { return 7; }
    const char* ClassName() const override { return "UnReAddSeamLinePair"; }

    SeamLinePairList storedPairs;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;

private:
    void Exchange(Editor2D* editor, const std::vector<SelectionSnapshot>& selection);
    PatternEditor* owner = nullptr;
    // The pairs the removal took out, each with this record's reference.
    std::vector<SeamLinePair*> removed;
    bool applied = true;
};

} // namespace Sartorine
