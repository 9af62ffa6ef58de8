/*
 * Swaps a live avatar list with the kept one, requests a redraw, restores the selection of the
 * side being entered and lets the subclass finish in AfterExchange. The swap is its own inverse,
 * so undo and redo differ only in the selection they pass. Created elements stay in ownedItems
 * until BeforeDiscard hands them on or the destructor deletes them.
 */
#include "undo/UnReChangeElementList.h"

#include "avatar/Arrangement.h"
#include "avatar/Measure.h"
#include "avatar/Pan.h"
#include "core/frame/MainFrameBase.h"
#include "editor/Editor2D.h"
#include "undo/UndoSteps.h"

#include <algorithm>
#include <utility>

namespace Sartorine {

template <class T>
UnReChangeElementList<T>::UnReChangeElementList(Editor2D* owner, ElementVector<T*>& live,
                                                const ElementVector<T*>& previous,
                                                std::vector<T*> created,
                                                std::vector<SelectionSnapshot> before,
                                                std::vector<SelectionSnapshot> after)
    : UnReFunctionAvatar(owner),
      previousList(previous),
      ownedItems(std::move(created)),
      selectionBefore(std::move(before)),
      selectionAfter(std::move(after)),
      live_(live)
{
    // Exchange swaps this flag along with the elements, so the kept list has to carry the one that
    // belonged to it.
    previousList.ownsElements = previous.ownsElements;
}

template <class T> UnReChangeElementList<T>::~UnReChangeElementList()
{
    // A created element still in the document's list leaves it before it goes.
    auto& elements = live_.elements;
    for (T* item : ownedItems) {
        elements.erase(std::remove(elements.begin(), elements.end(), item), elements.end());
        delete item;
    }
    // After an undo the kept list names the created elements just deleted above, so it must not
    // count as their owner.
    previousList.ownsElements = false;
}

template <class T> void UnReChangeElementList<T>::BeforeDiscard()
{
    ElementVector<T*>* held = HeldList();
    if (!held) return;
    const auto& listed = live_.elements;
    size_t out = 0;
    // Keeps the unlisted items by moving them forward in place: with a, b and c owned and only b
    // listed, b goes to the held list and a and c remain.
    for (T* item : ownedItems) {
        if (std::find(listed.begin(), listed.end(), item) == listed.end()) {
            ownedItems[out++] = item;
            continue;
        }
        held->push_back(item);
        held->ownsElements = true;
    }
    ownedItems.resize(out);
}

template <class T>
void UnReChangeElementList<T>::Exchange(Editor2D* editor,
                                        const std::vector<SelectionSnapshot>& selection)
{
    SwapSyncFlag(editor);
    std::swap(live_.elements, previousList.elements);
    std::swap(live_.ownsElements, previousList.ownsElements);
    RequestRedraw3D();
    RestoreSelection(selection);
    if (editor && MainFrame()) MainFrame()->ShowElementProperties(FirstAliveElement(selection));
    AfterExchange();
}

template <class T> void UnReChangeElementList<T>::Undo(Editor2D* editor)
{
    Exchange(editor, selectionBefore);
}

template <class T> void UnReChangeElementList<T>::Redo(Editor2D* editor)
{
    Exchange(editor, selectionAfter);
}

// The member bodies are visible only here and the header declares these instantiations extern, so
// another element type needs a line in both places to link.
template class UnReChangeElementList<Arrangement>;
template class UnReChangeElementList<Pan>;
template class UnReChangeElementList<Measure>;

} // namespace Sartorine
