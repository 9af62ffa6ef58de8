// ThickParametricLineList: the thick lines of one shape (hems, decorative
// stitches, seam-line bands), owning or a working view by its flag. GUI
// thread only.
#pragma once

#include "core/SuperVector.h"
#include "pattern/seams/ThickParametricLine.h"

namespace Sartorine {

class ThickParametricLineList : public SuperVector<ThickParametricLine*> {
public:
    explicit ThickParametricLineList(bool owns = false) : SuperVector<ThickParametricLine*>(owns) {}
};

} // namespace Sartorine
