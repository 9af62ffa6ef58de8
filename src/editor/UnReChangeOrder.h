// UnReChangeOrder: the undo record of a change of stacking order in the
// pattern window. It keeps the editor's scene tree before and after the
// change and the garment's pattern order of the side not shown, which it
// exchanges with the live one on every undo and redo. It does not touch the
// sync flag. Owned by the pattern editor's stack; owns both deposits, never
// the patterns. Update level 7. GUI thread only.
#pragma once

#include "editor/UnReFunction.h"
#include "pattern/pieces/PatternList.h"

namespace Sartorine {

class HierarchyDeposit;
class PatternEditor;

class UnReChangeOrder : public UnReFunctionCloth {
public:
    // Both deposits pass to the record; the order is copied.
    UnReChangeOrder(PatternEditor* editor, HierarchyDeposit* before, HierarchyDeposit* after,
                    const PatternList& orderBefore);
    ~UnReChangeOrder() override;
    UnReChangeOrder(const UnReChangeOrder&) = delete;
    UnReChangeOrder& operator=(const UnReChangeOrder&) = delete;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 7; }
    int StampUpdateLevel() override;
    const char* ClassName() const override { return "UnReChangeOrder"; }

private:
    void Exchange(HierarchyDeposit* deposit);

    PatternEditor* owner = nullptr;
    HierarchyDeposit* hierarchyBefore = nullptr;
    HierarchyDeposit* hierarchyAfter = nullptr;
    PatternList order;
};

} // namespace Sartorine
