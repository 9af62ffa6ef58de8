/*
 * Takes over another display state's settings and, if they call for simulation data, has the
 * current garment's cloth controller build it. The settings are assigned first, because the check
 * reads this object's own updated flags.
 */
#include "cloth/ClothControllerDisplayState.h"

#include "cloth/ClothController.h"
#include "pattern/pieces/GarmentLink.h"

namespace Sartorine {

void ClothControllerDisplayState::CopyFrom(const ClothControllerDisplayState& o)
{
    if (this == &o) return;
    flag0 = o.flag0;
    fixedPointsShown = o.fixedPointsShown;
    contactPointsShown = o.contactPointsShown;
    for (int i = 0; i < 5; ++i) overlays[i] = o.overlays[i];
    seamLinesShown = o.seamLinesShown;
    seamSpringsShown = o.seamSpringsShown;
    showTackEnds = o.showTackEnds;
    memosShown = o.memosShown;
    patternNamesShown = o.patternNamesShown;
    pickingDraw = o.pickingDraw;
    tackOpacity = o.tackOpacity;
    displayMode = o.displayMode;
    rememberedDisplayMode = o.rememberedDisplayMode;

    bool needsData = contactPointsShown;
    for (bool overlay : overlays) needsData = needsData || overlay;
    // The garment asked is the current one, whichever controller owns this state. With no garment,
    // or one of another type, the cast gives null and nothing is built.
    auto* cloth = dynamic_cast<ClothController*>(CurrentGarment());
    if (needsData && cloth && !cloth->HasSimulationData()) cloth->BuildSimulationData();
}

} // namespace Sartorine
