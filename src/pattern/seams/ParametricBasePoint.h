// ParametricBasePoint: a pattern point of a base polyline that is also bound
// to the pattern's mesh by triangle and weights, so it follows the drape.
// Owned by its ParametricBasePolyline; GUI thread only.
#pragma once

#include "pattern/curves/Point.h"

#include <cstdint>
#include <cstdio>

namespace Sartorine {

class Pattern;
class PatternList;
class RecordReader;
struct ParametricPoint;

class ParametricBasePoint : public Point {
public:
    ParametricBasePoint();
    explicit ParametricBasePoint(const ParametricPoint& point);
    ~ParametricBasePoint() override;

    // Re-finds triangle and weights from the point's position after the
    // pattern or its mesh changed.
    void UpdateBinding() override;
    // A pattern and a triangle.
    bool IsBound() const override;
    Element* GetOwner() const override;
    Vector2 GetWorldPosition2D() const override;
    // On the simulated surface, lifted by the surface offset.
    Vector3 GetWorldPosition3D() const override;

    // Half the unit normal of the bound triangle.
    void UpdateSurfaceOffset();

    // The point record, then pattern number, triangle, base position and
    // weights. False for a point without a pattern.
    bool Write(FILE* file) const;
    // The pattern is patterns[patternIndexBase + number]; false, changing
    // nothing, on a short record or a number naming no pattern.
    bool Read(RecordReader& in, unsigned version, const PatternList& patterns,
              unsigned patternIndexBase);

    Pattern* hostPattern = nullptr; // not owned
    int32_t triangle = -1;
    Vector2 basePosition;
    float weights[3] = {0.0f, 0.0f, 0.0f};
    Vector3 offset;
};

} // namespace Sartorine
