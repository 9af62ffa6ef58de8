// ThickParametricLine: a parametric line drawn with a width and a property
// element (element kind 29); base of the seam line. Holds one reference on
// its property element. GUI thread only.
#pragma once

#include "pattern/seams/ParametricLine.h"

namespace Sartorine {

class ThickParametricLine : public ParametricLine {
public:
    ThickParametricLine();
    ThickParametricLine(const ThickParametricLine& other);
    ThickParametricLine& operator=(const ThickParametricLine&) = delete;
    ~ThickParametricLine() override;

    // No stretch, kind 29, flags and style 0, and a reference on the
    // document store's default sewing style (none while its list is empty).
    void InitDefaults();
    void ReleaseProperty();
    // Rebuilds the band regions from the stretch. The line builds no band
    // regions yet, so there is nothing to rebuild.
    void RebuildRegions() {}

    int style = 0; // 4 seam line
    int flags = 0;
    Element* property = nullptr;
};

} // namespace Sartorine
