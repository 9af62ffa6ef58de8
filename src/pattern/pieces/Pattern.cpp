#include "pattern/pieces/Pattern.h"

#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "scene/Camera.h"

namespace Sartorine {

Pattern::Pattern() { InitDefaults(); }

void Pattern::InitDefaults()
{
    kind = KindPattern;
    static_cast<PatternDynamicsProperties&>(*this) = PatternDynamicsProperties();
}

bool Pattern::IsShapeSimulated()
{
    const auto& map = ElementIdMap();
    auto it = map.find(static_cast<unsigned>(renderShapeId));
    if (renderShapeId == 0 || it == map.end()) return false;
    auto* shape = dynamic_cast<MatShape*>(it->second);
    return shape && shape->shape && shape->shape->cloth;
}

SymmetricElement* Pattern::GetTwin()
{
    if (twinId == 0) return nullptr;
    const auto& map = ElementIdMap();
    auto it = map.find(static_cast<unsigned>(twinId));
    return it == map.end() ? nullptr : dynamic_cast<Pattern*>(it->second);
}

void Pattern::DrawGrainLine(int toolMode)
{
    UpdateBoundingBox(true);
    // Without an outline the box is inverted and the arrow would be infinite.
    if (Box.IsEmpty()) return;
    grainLine.length = Box.Max.y - Box.Min.y;
    grainLine.center = Box.Centre();
    grainLine.UpdateArrow(GetWorldRotation() + grainAngle);
    grainLine.Draw(IsSelected(), toolMode);
}

void Pattern::DrawNotchMarks(const Camera& camera)
{
    const float halfLength = 20.0f * camera.GetHalfPixelSize();
    for (Line* line : Lines)
        if (line)
            for (const AttachedParameter& a : line->attachedParameters) a.Draw(halfLength);
}

} // namespace Sartorine
