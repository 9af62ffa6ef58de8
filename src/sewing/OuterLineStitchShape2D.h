// OuterLineStitchShape2D: an outer-line (top) stitch along a stretch of a
// shape's outline (element kind 28, named "Stitch_<id>"). Held by its shape's
// stitch lists; the shape's owning list deletes it. GUI thread only.
#pragma once

#include "pattern/seams/ParametricLine.h"

namespace Sartorine {

class OuterLineStitchShape2D : public ParametricLine {
public:
    OuterLineStitchShape2D();
    // A copy of the source's stretch on the owner shape: the end lines are
    // the owner's lines with the source lines' indices.
    OuterLineStitchShape2D(Shape2D& owner, const OuterLineStitchShape2D& source);
    OuterLineStitchShape2D(const OuterLineStitchShape2D&) = delete;
    OuterLineStitchShape2D& operator=(const OuterLineStitchShape2D&) = delete;
    ~OuterLineStitchShape2D() override;

    // Regenerates the stitch along the stretch of the outline. The stitch
    // keeps no generated path yet, so there is nothing to regenerate.
    virtual void Rebuild();

private:
    void Init();
};

} // namespace Sartorine
