/*
 * Undoes and redoes the adding of fabrics by swapping the garment's fabric list with a stored one,
 * and clears out fabrics no longer in use. Undo and Redo share one swap, so they must alternate.
 * The record's references keep undone fabrics from the purge until the destructor gives them back.
 */
#include "undo/UnReAddFabric.h"

#include "graphics/ResourceLibrary.h"
#include "graphics/Texture.h"
#include "core/frame/MainFrameBase.h"
#include "document/Library.h"
#include "editor/Editor2D.h"

#include <algorithm>

namespace Sartorine {

// Compacts the store in place: kept entries slide down to the write index, and null entries are
// kept too. With A, null, B, C and only B unused, A, null, C remain. Fabrics go first, so any
// resource reference they give up is gone before the resources are checked.
void PurgeUnreferencedFabrics()
{
    // A listed fabric nobody references yet must not leave the garment lists
    // pointing at a deleted object.
    FabricLibrary& store = gLibrary.fabricLibrary;
    size_t out = 0;
    for (size_t i = 0; i < store.elements.size(); ++i) {
        Fabric* f = store.elements[i];
        if (f && f->referenceCount == 0 && !gLibrary.fabricList.Contains(f) &&
            !gLibrary.fabricsToSave.Contains(f)) {
            // The slot is emptied first, so the store holds no dangling pointer while the fabric
            // is being destroyed.
            store.elements[i] = nullptr;
            delete f;
            continue;
        }
        store.elements[out++] = f;
    }
    store.elements.resize(out);
    Resources().materials.DeleteUnreferenced();
    Resources().textures.DeleteUnreferenced();
    Resources().images.DeleteUnreferenced();
}

UnReAddFabric::UnReAddFabric(Editor2D* owner, const FabricLibrary& previous,
                             std::vector<Fabric*> added, std::vector<SelectionSnapshot> before,
                             std::vector<SelectionSnapshot> after)
    : UnReFunctionCloth(owner),
      previousList(previous),
      addedFabrics(std::move(added)),
      selectionBefore(std::move(before)),
      selectionAfter(std::move(after))
{
    previousList.ownsElements = previous.ownsElements;
    for (Fabric* f : addedFabrics) {
        if (!f) continue;
        ++f->referenceCount;
        f->UpdateThumbnail();
    }
    if (owner && MainFrame()) {
        MainFrame()->ShowPropertiesOf(FirstAliveElement(selectionAfter));
        MainFrame()->SyncFabricListSelection();
    }
}

UnReAddFabric::~UnReAddFabric()
{
    // The exchanged list copy must never delete what it points at.
    previousList.ownsElements = false;
    for (Fabric* f : addedFabrics)
        if (f) f->MinusRefer();
    // Must follow the loop, as the purge only takes fabrics whose count has reached zero.
    PurgeUnreferencedFabrics();
}

void UnReAddFabric::Apply(Editor2D* editor, const std::vector<SelectionSnapshot>& selection)
{
    SwapSyncFlag(editor);
    // Only the pointers change sides; each list keeps its own ownership flag.
    std::swap(gLibrary.fabricList.elements, previousList.elements);
    RequestRedraw3D();
    RestoreSelection(selection);
    if (editor && MainFrame()) {
        MainFrame()->ShowPropertiesOf(FirstAliveElement(selection));
        MainFrame()->SyncFabricListSelection();
    }
}

void UnReAddFabric::Undo(Editor2D* editor) { Apply(editor, selectionBefore); }
void UnReAddFabric::Redo(Editor2D* editor) { Apply(editor, selectionAfter); }

} // namespace Sartorine
