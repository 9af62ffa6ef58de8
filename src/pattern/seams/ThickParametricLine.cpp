#include "pattern/seams/ThickParametricLine.h"

namespace Sartorine {

ThickParametricLine::ThickParametricLine()
{
    kind = KindThickParametricLine;
}

ThickParametricLine::ThickParametricLine(const ThickParametricLine& other)
    : ParametricLine(other), style(other.style), flags(other.flags), property(other.property)
{
    if (property) ++property->referenceCount;
}

ThickParametricLine::~ThickParametricLine()
{
    ReleaseProperty();
}

void ThickParametricLine::ReleaseProperty()
{
    if (property) property->MinusRefer();
    property = nullptr;
}

void ThickParametricLine::InitDefaults(Element* defaultProperty)
{
    outline = nullptr;
    startLine = endLine = nullptr;
    startParameter = endParameter = 0.0f;
    kind = KindThickParametricLine;
    flags = 0;
    style = 0;
    ReleaseProperty();
    property = defaultProperty;
    if (property) ++property->referenceCount;
}

} // namespace Sartorine
