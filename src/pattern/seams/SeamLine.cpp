#include "pattern/seams/SeamLine.h"

namespace Sartorine {

void SeamLine::SetUp(Shape2D* outline_, Line* startLine_, Line* endLine_, float a, float b,
                     bool forward_)
{
    ReleaseSewingStyle();
    InitDefaults();
    Style = SeamLineStyle;
    WholeLoop = true;
    OwnerShape = outline_;
    StartLine = startLine_;
    EndLine = endLine_;
    StartT = a;
    EndT = b;
    Forward = forward_;
}

} // namespace Sartorine
