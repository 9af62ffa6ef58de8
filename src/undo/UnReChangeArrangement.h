// UnReChangeArrangement: undo record of a change of the document's
// arrangement point list (a point added, points deleted, an arrangement point
// file loaded). Keeps the list as it was and exchanges it with the document's
// on undo and redo. Owns the points the change created; owned by the undo
// stack. GUI thread only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "core/SuperVector.h"
#include "undo/UnReFunction.h"

#include <vector>

namespace Sartorine {

class Arrangement;

class UnReChangeArrangement : public UnReFunctionAvatar {
public:
    UnReChangeArrangement(Editor2D* owner, const ElementVector<Arrangement*>& previousList, std::vector<Arrangement*> created,
                  std::vector<SelectionSnapshot> before, std::vector<SelectionSnapshot> after);
    ~UnReChangeArrangement() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }
    void Dump(FILE* file) override { UnReFunction::Dump(file); }

    ElementVector<Arrangement*> previousList;
    std::vector<Arrangement*> ownedItems;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;

private:
    void Exchange(Editor2D* editor, const std::vector<SelectionSnapshot>& selection);
};

} // namespace Sartorine
