// Pattern: whether the render shapes of its lines show in 3D.
#include "pattern/pieces/Pattern.h"

#include "graphics/MatShape.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/seams/ThickRegion.h"

namespace Sartorine {

namespace {

// Regions name their render shape by element id, with 0 for none. The id is looked up each time,
// so a region whose element is not found or is not a MatShape is passed over.
void ShowRegionsOf(const Shape2D& shape, bool shown)
{
    for (ThickParametricLine* line : shape.ThickLines) {
        if (!line) continue;
        for (ThickRegion* region : line->CurrentRegions)
            if (region && region->LinkedElementId)
                if (auto* render = dynamic_cast<MatShape*>(FindElementById(region->LinkedElementId)))
                    render->shown = shown;
    }
}

} // namespace

void Pattern::SetLinesShownIn3D(bool shown)
{
    // Applies the setting to the pattern's own lines, then to those of its inner shapes.
    ShowRegionsOf(*this, shown);
    for (Shape2D* inner : innerShapes)
        if (inner) ShowRegionsOf(*inner, shown);
}

} // namespace Sartorine
