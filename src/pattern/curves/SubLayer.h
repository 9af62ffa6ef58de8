// SubLayer: a layering link between two patterns, shown in the pattern window
// as an arrow between their centres with a plus or minus handle in the
// middle. Held by value in the pattern editor's list; does not own the
// patterns. GUI thread only, GL context current for drawing.
#pragma once

#include "core/Vector2.h"
#include "core/Vector3.h"

#include <cstdio>

namespace Sartorine {

class Camera;
class PatternList;
class Shape2D;

class SubLayer {
public:
    virtual ~SubLayer() = default;

    void Draw(const Camera& camera);
    void DrawHandle(const Vector2& position, const Vector3& colour, const Camera& camera);
    // True on the handle (within 14 half-pixels of the middle) or within the
    // tolerance of the arrow. Hover mode sets the hover flags, otherwise the
    // selection or the handle output.
    bool HitTest(const Vector2& point, float tolerance, bool hoverMode, const Camera& camera,
                 bool& handleHit);

    // The record: both patterns by the index the pattern list writer gave
    // them, then the direction byte. A missing pattern fails the check.
    bool Write(FILE* file) const;
    // Indices are relative to baseIndex; one that names no pattern gives
    // false and leaves the link as it was.
    bool Read(FILE* file, const PatternList& patterns, int baseIndex);

    Shape2D* first = nullptr;
    Shape2D* second = nullptr;
    bool selected = false;
    bool direction = true;
    bool lineHovered = false;
    bool handleHovered = false;

private:
    bool GetCentres(Vector2& c1, Vector2& c2) const;
};

} // namespace Sartorine
