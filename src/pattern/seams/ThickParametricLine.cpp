#include "pattern/seams/ThickParametricLine.h"

#include "document/Library.h"
#include "sewing/SewingStyleProperty.h"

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

void ThickParametricLine::InitDefaults()
{
    outline = nullptr;
    startLine = endLine = nullptr;
    startParameter = endParameter = 0.0f;
    kind = KindThickParametricLine;
    flags = 0;
    style = 0;
    ReleaseProperty();
    property = gLibrary.DefaultSewingStyle();
    if (property) ++property->referenceCount;
}

} // namespace Sartorine
