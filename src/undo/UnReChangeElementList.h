// UnReChangeElementList: the body shared by the undo records that exchange
// one of the document's avatar lists (pans, arrangement points) with the list
// as it was before a change. Owns the elements the change created; those
// leave the document's list before they are deleted. Owned by the undo
// stack. GUI thread only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "core/SuperVector.h"
#include "editor/UnReFunction.h"

#include <vector>

namespace Sartorine {

template <class T> class UnReChangeElementList : public UnReFunctionAvatar {
public:
    const char* ClassName() const override { return "UnReChangeElementList"; }
    // `live` is the document's list the record exchanges; it outlives the
    // record.
    UnReChangeElementList(Editor2D* owner, ElementVector<T*>& live,
                          const ElementVector<T*>& previousList, std::vector<T*> created,
                          std::vector<SelectionSnapshot> before,
                          std::vector<SelectionSnapshot> after);
    ~UnReChangeElementList() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    // An owned element the document's list names again (one a load without
    // a step let go, which this record took over) goes back to the list
    // that owns such elements instead of going with the record.
    void BeforeDiscard() override;
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }
    void Dump(FILE* file) override { UnReFunction::Dump(file); }

    ElementVector<T*> previousList;
    std::vector<T*> ownedItems;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;

protected:
    // Runs after every exchange, with the document's list in its new state.
    virtual void AfterExchange() {}
    // The document's list that owns what was loaded without a step; null
    // where the record's own destructor keeps what is still listed.
    virtual ElementVector<T*>* HeldList() { return nullptr; }

private:
    void Exchange(Editor2D* editor, const std::vector<SelectionSnapshot>& selection);

    ElementVector<T*>& live_;
};

class Arrangement;
class Pan;
class Measure;
extern template class UnReChangeElementList<Arrangement>;
extern template class UnReChangeElementList<Pan>;
extern template class UnReChangeElementList<Measure>;

} // namespace Sartorine
