#include "undo/UnReChangePan.h"

#include "avatar/Pan.h"
#include "core/frame/MainFrameBase.h"
#include "document/Library.h"
#include "editor/Editor2D.h"
#include "undo/UndoSteps.h"

#include <utility>

namespace Sartorine {

UnReChangePan::UnReChangePan(Editor2D* owner, const ElementVector<Pan*>& previous,
                             std::vector<Pan*> created, std::vector<SelectionSnapshot> before,
                             std::vector<SelectionSnapshot> after)
    : UnReChangeElementList<Pan>(owner, gLibrary.pans, previous, std::move(created),
                                 std::move(before), std::move(after))
{
}

ElementVector<Pan*>* UnReChangePan::HeldList() { return &gLibrary.heldPans; }

void UnReChangePan::AfterExchange()
{
    for (Pan* pan : gLibrary.pans)
        if (pan) pan->shown = true;
    // The board tree lists the exchanged list.
    if (MainFrame()) MainFrame()->RefreshBoundingVolumeTree(gLibrary.pans.elements, nullptr);
}

} // namespace Sartorine
