/*
 * Raises the update level of the shapes under a list of stitches, telling the kind of each stitch
 * by dynamic cast.
 */
#include "undo/UnReSetParameter.h"

#include "pattern/shapes/Shape2D.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/SeamLineStitchShape2DPair.h"

namespace Sartorine {

namespace {

void RaiseStitchShapeLevel(Shape2D* shape, int level)
{
    // The level never drops: stamped with 5, a shape at 3 goes to 5 and one at 7 stays at 7.
    if (shape && shape->UpdateLevel < level) shape->UpdateLevel = level;
}

} // namespace

void StampStitchShapes(const std::vector<StitchProperty*>& stitches, int level)
{
    for (StitchProperty* stitch : stitches) {
        if (auto* outer = dynamic_cast<OuterLineStitchShape2D*>(stitch)) {
            RaiseStitchShapeLevel(outer->OwnerShape, level);
        } else if (auto* pair = dynamic_cast<SeamLineStitchShape2DPair*>(stitch)) {
            RaiseStitchShapeLevel(pair->shapes[0].OwnerShape, level);
            RaiseStitchShapeLevel(pair->shapes[1].OwnerShape, level);
        }
    }
}

} // namespace Sartorine
