// GarmentBeforeImages: what a whole-garment step takes before its command
// changes anything: the document's selection, a shallow copy of the
// editor's garment container, and the fabric and sewing-style lists the
// store shows (pointers only; the copies never delete). GUI thread only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "editor/ClothItems.h"
#include "pattern/pieces/Fabric.h"
#include "sewing/SewingStyleProperty.h"

#include <vector>

namespace Sartorine {

class GarmentStore;

struct GarmentBeforeImages {
    explicit GarmentBeforeImages(ClothItems& editorItems);
    ~GarmentBeforeImages();
    GarmentBeforeImages(const GarmentBeforeImages&) = delete;
    GarmentBeforeImages& operator=(const GarmentBeforeImages&) = delete;

    GarmentStore* store = nullptr;
    std::vector<SelectionSnapshot> selection;
    ClothItems items;
    FabricLibrary fabrics;
    SewingStylePropertyLibrary styles;
};

} // namespace Sartorine
