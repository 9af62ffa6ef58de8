#include "undo/UnReChangeArrangement.h"

#include "avatar/Arrangement.h"
#include "models/MainFrameBase.h"
#include "scene/Library.h"
#include "undo/UnReAddFabric.h"

#include <algorithm>
#include <utility>

namespace Sartorine {

UnReChangeArrangement::UnReChangeArrangement(Editor2D* owner,
                                             const ElementVector<Arrangement*>& previous,
                                             std::vector<Arrangement*> created,
                                             std::vector<SelectionSnapshot> before,
                                             std::vector<SelectionSnapshot> after)
    : UnReFunctionAvatar(owner),
      previousList(previous),
      ownedItems(std::move(created)),
      selectionBefore(std::move(before)),
      selectionAfter(std::move(after))
{
    previousList.ownsElements = previous.ownsElements;
}

UnReChangeArrangement::~UnReChangeArrangement()
{
    // A created point still in the document's list leaves it before it goes.
    auto& live = gLibrary.arrangements.elements;
    for (Arrangement* point : ownedItems) {
        live.erase(std::remove(live.begin(), live.end(), point), live.end());
        delete point;
    }
    previousList.ownsElements = false;
}

void UnReChangeArrangement::Exchange(Editor2D* editor,
                                     const std::vector<SelectionSnapshot>& selection)
{
    SwapSyncFlag(editor);
    std::swap(gLibrary.arrangements.elements, previousList.elements);
    std::swap(gLibrary.arrangements.ownsElements, previousList.ownsElements);
    RequestRedraw3D();
    RestoreSelection(selection);
    if (editor && gLibrary.mainFrame) gLibrary.mainFrame->ShowPropertiesOf(FirstAliveElement(selection));
}

void UnReChangeArrangement::Undo(Editor2D* editor) { Exchange(editor, selectionBefore); }
void UnReChangeArrangement::Redo(Editor2D* editor) { Exchange(editor, selectionAfter); }

} // namespace Sartorine
