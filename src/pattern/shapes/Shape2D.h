// Shape2D: the 2D outline element of the pattern window (element kind 17 for
// inner shapes, internal lines and holes; patterns set 15). A 2D scene node
// whose children are further shapes; owns its outline points and lines, while
// its segments are owned by the sewing code. Shape2DList: a list of shapes,
// not owning unless its holder says so. GUI thread only.
#pragma once

#include "core/SuperVector.h"
#include "pattern/curves/LineList.h"
#include "pattern/curves/PointList.h"
#include "scene/Transformer2D.h"

namespace Sartorine {

class Segment;

class Shape2D : public Transformer2D {
public:
    Shape2D();
    ~Shape2D() override;

    PointList points{true};
    LineList lines;
    SuperVector<Segment*> segments;
    bool IsHole = false;
    bool Folded = false;
};

class Shape2DList : public TransformerVector<Shape2D*> {
public:
    explicit Shape2DList(bool owns = false) : TransformerVector<Shape2D*>(owns) {}
};

} // namespace Sartorine
