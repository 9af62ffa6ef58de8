// ClothControllerDisplayState: the display mode and flags of a garment. Each
// cloth controller has one; the document store keeps one more to carry the
// settings over to the next cloth controller. Plain value; GUI thread only.
#pragma once

#include <vector>

namespace Sartorine {

class ClothControllerDisplayState {
public:
    ClothControllerDisplayState() = default;
    virtual ~ClothControllerDisplayState() = default;

    // Copies every field but the two work lists; then builds the current
    // cloth controller's simulation data when a display that needs them
    // (contact points, the five overlays) is on and they are missing.
    void CopyFrom(const ClothControllerDisplayState& other);

    bool flag0 = true;
    bool fixedPointsShown = true;
    bool contactPointsShown = false;
    bool overlays[5] = {false, false, false, false, false};
    bool seamLinesShown = true;
    bool seamSpringsShown = true;
    // Tacks: their end points drawn, and their opacity.
    bool showTackEnds = false;
    bool memosShown = false;
    bool patternNamesShown = false;
    bool pickingDraw = false;
    float tackOpacity = 0.4f;
    std::vector<int> workList;
    std::vector<int> workList2;
    // 0 thick, 1 texture, 2 fill, 3 wireframe, 5 pressure, 6 strain, 7 fit
    // map, 9 fill without texture.
    int displayMode = 1;
    // The display mode the move tool last chose; it comes back whenever that
    // tool is entered again.
    int rememberedDisplayMode = 1;
};

} // namespace Sartorine
