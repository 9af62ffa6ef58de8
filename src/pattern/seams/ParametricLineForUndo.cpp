/*
 * Copies a stretch's two ends and swaps them with the live ones on request; direction, colour and
 * cached parameters are left alone, and with a null line nothing happens.
 */
#include "pattern/seams/ParametricLineForUndo.h"

#include "pattern/seams/ParametricLine.h"

#include <utility>

namespace Sartorine {

ParametricLineForUndo::ParametricLineForUndo(ParametricLine* l) : line(l)
{
    if (!line) return;
    startLine = line->StartLine;
    endLine = line->EndLine;
    startParameter = line->StartT;
    endParameter = line->EndT;
}

void ParametricLineForUndo::Exchange()
{
    if (!line) return;
    std::swap(startLine, line->StartLine);
    std::swap(endLine, line->EndLine);
    std::swap(startParameter, line->StartT);
    std::swap(endParameter, line->EndT);
}

} // namespace Sartorine
