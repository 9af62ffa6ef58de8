/*
 * Holds the pointer to the one installed store, which it does not own, and gathers from it what a
 * whole-garment step must remember: the selection, a shallow copy of the garment items and the
 * shown lists.
 */
#include "editor/GarmentStore.h"

#include "editor/GarmentBeforeImages.h"

#include "pattern/pieces/Fabric.h"
#include "sewing/SewingStyleProperty.h"

namespace Sartorine {

namespace {
GarmentStore* gGarmentStore = nullptr;
} // namespace

void SetGarmentStore(GarmentStore* store) { gGarmentStore = store; }
GarmentStore* DocumentStore() { return gGarmentStore; }
PatternEditor* DocumentEditorOfStore()
{
    return gGarmentStore ? gGarmentStore->DocumentEditor() : nullptr;
}

void CopyShownLists(GarmentStore* store, FabricLibrary& fabrics, SewingStylePropertyLibrary& styles)
{
    if (!store) return;
    fabrics.elements = store->FabricList().elements;
    fabrics.ownsElements = store->FabricList().ownsElements;
    styles.elements = store->SewingStyleList().elements;
    styles.ownsElements = store->SewingStyleList().ownsElements;
    styles.linkedLibrary = store->SewingStyleList().linkedLibrary;
}

GarmentBeforeImages::GarmentBeforeImages(ClothItems& editorItems) : store(DocumentStore())
{
    if (store) store->CollectSelection(selection);
    items.ShallowCopy(editorItems);
    CopyShownLists(store, fabrics, styles);
}

GarmentBeforeImages::~GarmentBeforeImages()
{
    // The copied flags stay readable while the object lives; they are cleared here, before the
    // members are destroyed, so these lists do not delete elements they share.
    fabrics.ownsElements = false;
    styles.ownsElements = false;
}

} // namespace Sartorine
