// Shape2D: the 2D outline element of the pattern window (element kind 17 for
// inner shapes, internal lines and holes; patterns set 15). Owns its outline
// points and lines; its segments are owned by the sewing code. GUI thread only.
#pragma once

#include "core/Element.h"
#include "core/Matrix3.h"
#include "core/SuperVector.h"
#include "pattern/curves/LineList.h"
#include "pattern/curves/PointList.h"

namespace Sartorine {

class Segment;

class Shape2D : public Element {
public:
    Shape2D();
    ~Shape2D() override;

    // Local matrix; shapes outside the scene tree have no parents, so it is
    // also the world matrix.
    Matrix3 GetWorldMatrix() const { return matrix; }

    Matrix3 matrix;
    PointList points{true};
    LineList lines;
    SuperVector<Segment*> segments;
    Element* owner = nullptr; // the node that holds the shape
    bool IsHole = false;
    bool Folded = false;
};

} // namespace Sartorine
