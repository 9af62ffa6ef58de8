// OuterLineStitchShape2DList: the outer-line stitches of one shape, owning or
// a working view by its flag. Declared here so that shapes hold it without
// reaching the sewing code; its operations live with the stitch class. GUI
// thread only.
#pragma once

#include "core/SuperVector.h"

#include <cstdio>

namespace Sartorine {

class OuterLineStitchShape2D;
class Shape2D;

class OuterLineStitchShape2DList : public SuperVector<OuterLineStitchShape2D*> {
public:
    explicit OuterLineStitchShape2DList(bool owns = false);
    ~OuterLineStitchShape2DList() override;
    OuterLineStitchShape2DList(const OuterLineStitchShape2DList& other);
    OuterLineStitchShape2DList& operator=(const OuterLineStitchShape2DList& other);

    void Clear(bool deleteElements) override;
    // Appends a copy of every stitch of the source, bound to the owner.
    void AppendCopies(const OuterLineStitchShape2DList& source, Shape2D& owner);
    // Every stitch regenerates its mesh along its stretch.
    void RebuildAll();
    // The block of the shape record: a count, then per stitch its look, its
    // stretch, its mesh and three zero bytes (flip, extend start, extend
    // end).
    bool WriteBinary(FILE* file) const;
};

} // namespace Sartorine
