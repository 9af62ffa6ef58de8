// UnReChangeMeasure: undo record of a change of the avatar's measure list (a
// measure added, measures deleted, a measure file opened). Keeps the list as
// it was and exchanges it with the avatar's on undo and redo. The measures
// the change created are the record's while they are out of the avatar's
// list; destroyed while they are listed, it hands them to the avatar's
// owning list instead. Owned by the undo stack. GUI thread only.
#pragma once

#include "undo/UnReChangeElementList.h"

namespace Sartorine {

class UnReChangeMeasure : public UnReChangeElementList<Measure> {
public:
    const char* ClassName() const override { return "UnReChangeMeasure"; }
    UnReChangeMeasure(Editor2D* owner, const ElementVector<Measure*>& previousList,
                      std::vector<Measure*> created, std::vector<SelectionSnapshot> before,
                      std::vector<SelectionSnapshot> after);
    ~UnReChangeMeasure() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;

private:
    void Refresh(Editor2D* editor, const std::vector<SelectionSnapshot>& selection);
};

} // namespace Sartorine
