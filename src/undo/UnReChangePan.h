// UnReChangePan: undo record of a change of the document's pan list (a pan
// added, pans deleted, a pan file loaded). Keeps the list as it was and
// exchanges it with the document's on undo and redo, showing the pans then
// listed. Owns the pans the change created; owned by the undo stack. GUI
// thread only.
#pragma once

#include "undo/UnReChangeElementList.h"

namespace Sartorine {

class UnReChangePan : public UnReChangeElementList<Pan> {
public:
    const char* ClassName() const override { return "UnReChangePan"; }
    UnReChangePan(Editor2D* owner, const ElementVector<Pan*>& previousList, std::vector<Pan*> created,
                  std::vector<SelectionSnapshot> before, std::vector<SelectionSnapshot> after);

protected:
    ElementVector<Pan*>* HeldList() override;
    void AfterExchange() override;
};

} // namespace Sartorine
