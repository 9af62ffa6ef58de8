#include "pattern/pieces/Pattern.h"

#include "graphics/MatShape.h"
#include "graphics/Shape.h"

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

} // namespace Sartorine
