// UnReChangeArrangement: undo record of a change of the document's
// arrangement point list (a point added, points deleted, an arrangement point
// file loaded). Keeps the list as it was and exchanges it with the document's
// on undo and redo. Owns the points the change created; owned by the undo
// stack. GUI thread only.
#pragma once

#include "undo/UnReChangeElementList.h"

namespace Sartorine {

class UnReChangeArrangement : public UnReChangeElementList<Arrangement> {
public:
    const char* ClassName() const override { return "UnReChangeArrangement"; }
    UnReChangeArrangement(Editor2D* owner, const ElementVector<Arrangement*>& previousList,
                          std::vector<Arrangement*> created, std::vector<SelectionSnapshot> before,
                          std::vector<SelectionSnapshot> after);

protected:
    ElementVector<Arrangement*>* HeldList() override;
    // Every point now listed is to be placed again.
    void AfterExchange() override;
};

} // namespace Sartorine
