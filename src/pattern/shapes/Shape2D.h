// Shape2D: the 2D outline element of the pattern window (element kind 17 for
// inner shapes, internal lines and holes; patterns set 15). A 2D scene node
// whose children are further shapes; owns its outline points and lines, while
// its segments are owned by the sewing code. Shape2DList: a list of shapes,
// not owning unless its holder says so. GUI thread only.
#pragma once

#include "core/SuperVector.h"
#include "core/Vector3.h"
#include "pattern/curves/LineList.h"
#include "pattern/curves/Memo.h"
#include "pattern/curves/PointList.h"
#include "scene/SymmetricElement.h"
#include "scene/Transformer2D.h"

namespace Sartorine {

class Segment;

class Shape2D : public Transformer2D, public SymmetricElement {
public:
    Shape2D();
    ~Shape2D() override;

    // The shape at the same place in the twin pattern's inner shapes; null
    // when the lists differ in length or there is no twin.
    SymmetricElement* GetTwin() override;
    // The box of the outline's points and samples in world 2D coordinates.
    void UpdateBoundingBox(bool force);
    Vector2 GetBoundingBoxCenter() const;

    PointList points{true};
    LineList lines;
    SuperVector<Segment*> segments;
    MemoList memoList;
    float boxMinX = 0.0f;
    float boxMinY = 0.0f;
    float boxMaxX = 0.0f;
    float boxMaxY = 0.0f;
    bool IsHole = false;
    bool Folded = false;
    int ModifMode = 0;
    bool hidePoints = false; // the point markers are not drawn
    Vector3 colour{0.0f, 0.0f, 0.0f};
};

class Shape2DList : public TransformerVector<Shape2D*> {
public:
    explicit Shape2DList(bool owns = false) : TransformerVector<Shape2D*>(owns) {}
};

} // namespace Sartorine
