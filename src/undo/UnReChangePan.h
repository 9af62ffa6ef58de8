// UnReChangePan: undo record of a change of the document's pan list (a pan
// added, pans deleted, a pan file loaded). Keeps the list as it was and
// exchanges it with the document's on undo and redo. Owns the pans the change
// created; owned by the undo stack. GUI thread only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "core/SuperVector.h"
#include "undo/UnReFunction.h"

#include <vector>

namespace Sartorine {

class Pan;

class UnReChangePan : public UnReFunctionAvatar {
public:
    UnReChangePan(Editor2D* owner, const ElementVector<Pan*>& previousList, std::vector<Pan*> created,
                  std::vector<SelectionSnapshot> before, std::vector<SelectionSnapshot> after);
    ~UnReChangePan() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }
    void Dump(FILE* file) override { UnReFunction::Dump(file); }

    ElementVector<Pan*> previousList;
    std::vector<Pan*> ownedItems;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;

private:
    void Exchange(Editor2D* editor, const std::vector<SelectionSnapshot>& selection);
};

} // namespace Sartorine
