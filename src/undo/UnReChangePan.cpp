#include "undo/UnReChangePan.h"

#include "avatar/Pan.h"
#include "models/MainFrameBase.h"
#include "scene/Library.h"
#include "undo/UnReAddFabric.h"

#include <algorithm>
#include <utility>

namespace Sartorine {

UnReChangePan::UnReChangePan(Editor2D* owner, const ElementVector<Pan*>& previous,
                             std::vector<Pan*> created, std::vector<SelectionSnapshot> before,
                             std::vector<SelectionSnapshot> after)
    : UnReFunctionAvatar(owner),
      previousList(previous),
      ownedItems(std::move(created)),
      selectionBefore(std::move(before)),
      selectionAfter(std::move(after))
{
    previousList.ownsElements = previous.ownsElements;
}

UnReChangePan::~UnReChangePan()
{
    // A created pan still in the document's list leaves it before it goes.
    auto& live = gLibrary.pans.elements;
    for (Pan* pan : ownedItems) {
        live.erase(std::remove(live.begin(), live.end(), pan), live.end());
        delete pan;
    }
    previousList.ownsElements = false;
}

void UnReChangePan::Exchange(Editor2D* editor, const std::vector<SelectionSnapshot>& selection)
{
    SwapSyncFlag(editor);
    std::swap(gLibrary.pans.elements, previousList.elements);
    std::swap(gLibrary.pans.ownsElements, previousList.ownsElements);
    RequestRedraw3D();
    RestoreSelection(selection);
    if (editor && gLibrary.mainFrame) gLibrary.mainFrame->ShowPropertiesOf(FirstAliveElement(selection));
    for (Pan* pan : gLibrary.pans)
        if (pan) pan->shown = true;
}

void UnReChangePan::Undo(Editor2D* editor) { Exchange(editor, selectionBefore); }
void UnReChangePan::Redo(Editor2D* editor) { Exchange(editor, selectionAfter); }

} // namespace Sartorine
