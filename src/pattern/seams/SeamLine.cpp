#include "pattern/seams/SeamLine.h"

namespace Sartorine {

void SeamLine::SetUp(Shape2D* outline_, Line* startLine_, Line* endLine_, float a, float b,
                     bool forward_)
{
    ReleaseProperty();
    InitDefaults();
    style = 4;
    wholeOutline = true;
    outline = outline_;
    startLine = startLine_;
    endLine = endLine_;
    startParameter = a;
    endParameter = b;
    forward = forward_;
}

} // namespace Sartorine
