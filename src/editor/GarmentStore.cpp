#include "editor/GarmentStore.h"

namespace Sartorine {

namespace {
GarmentStore* gGarmentStore = nullptr;
} // namespace

void SetGarmentStore(GarmentStore* store) { gGarmentStore = store; }
GarmentStore* DocumentStore() { return gGarmentStore; }

} // namespace Sartorine
