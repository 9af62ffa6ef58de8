/*
 * Exchanges the whole sub-layer list or reverses one entry. Both records act on the editor given
 * at construction; the one passed to Undo serves only the sync flag.
 */
#include "undo/UnReSubLayerRecords.h"

#include "core/Failure.h"
#include "editor/PatternEditor.h"

#include <utility>

namespace Sartorine {

UnReChangeSubLayerList::UnReChangeSubLayerList(PatternEditor* editor, std::vector<SubLayer> before)
    : UnReFunctionCloth(editor), storedSubLayers(std::move(before)), owner(editor)
{
}

void UnReChangeSubLayerList::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    // The swap leaves the replaced list in the record, ready for the opposite direction.
    if (owner) std::swap(owner->subLayers, storedSubLayers);
}

UnReToggleSubLayerDirection::UnReToggleSubLayerDirection(PatternEditor* editor, int32_t index)
    : UnReFunctionCloth(editor), subLayerIndex(index), owner(editor)
{
}

void UnReToggleSubLayerDirection::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (!owner) return;
    // With three sub-layers, indexes 0 to 2 pass, while -1 and 3 are refused.
    if (subLayerIndex < 0 || size_t(subLayerIndex) >= owner->subLayers.size()) {
        stAssert(false, "UndoFunctions", 10370);
        return;
    }
    SubLayer& layer = owner->subLayers[size_t(subLayerIndex)];
    layer.direction = !layer.direction;
}

} // namespace Sartorine
