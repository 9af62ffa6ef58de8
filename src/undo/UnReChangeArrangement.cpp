/*
 * Binds the shared list record to the library's arrangement points: the base class swaps the lists
 * and then calls AfterExchange, which flags each listed point for an update and refreshes the
 * point tree if there is a main frame.
 */
#include "undo/UnReChangeArrangement.h"

#include "avatar/Arrangement.h"
#include "core/frame/MainFrameBase.h"
#include "document/Library.h"
#include "editor/Editor2D.h"
#include "undo/UndoSteps.h"

#include <utility>

namespace Sartorine {

UnReChangeArrangement::UnReChangeArrangement(Editor2D* owner,
                                             const ElementVector<Arrangement*>& previous,
                                             std::vector<Arrangement*> created,
                                             std::vector<SelectionSnapshot> before,
                                             std::vector<SelectionSnapshot> after)
    : UnReChangeElementList<Arrangement>(owner, gLibrary.arrangements, previous, std::move(created),
                                         std::move(before), std::move(after))
{
}

// With this list given, BeforeDiscard moves owned points that are still listed into it, so the
// destructor does not delete them.
ElementVector<Arrangement*>* UnReChangeArrangement::HeldList() { return &gLibrary.heldArrangements; }

void UnReChangeArrangement::AfterExchange()
{
    for (Arrangement* point : gLibrary.arrangements)
        if (point) point->forceUpdate = 1;
    if (MainFrame()) MainFrame()->RefreshArrangementPointTree(nullptr, nullptr);
}

} // namespace Sartorine
