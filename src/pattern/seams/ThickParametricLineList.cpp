// ThickParametricLineList: drawing in the pattern window and the snapping of
// a new line's ends. The records are in ThickParametricLineRecord.cpp.
#include "pattern/seams/ThickParametricLineList.h"

#include "pattern/curves/LineList.h"
#include "pattern/shapes/Shape2D.h"

#include <vector>

namespace Sartorine {

void ThickParametricLineList::Draw(bool drawRegions, bool drawLine)
{
    for (bool selected : {false, true})
        for (ThickParametricLine* line : elements)
            if (line && (line->SelectedPart != 0) == selected) line->Draw(drawRegions, drawLine);
}

void ThickParametricLineList::DrawStyle(uint32_t style)
{
    for (ThickParametricLine* line : elements)
        if (line && line->Style == style) line->Draw(true, true);
}

void ThickParametricLineList::SnapEnds(ThickParametricLine& line, float tolerance)
{
    if (!line.OwnerShape || !line.StartLine || !line.EndLine) return;
    const LineList& outline = line.OwnerShape->Lines;
    std::vector<Line*> lines;
    std::vector<float> parameters;
    lines.reserve(elements.size());
    parameters.reserve(elements.size());
    // The start snaps to the ends of the lines, the end to their starts.
    for (const ThickParametricLine* other : elements) {
        if (!other || !other->EndLine) continue;
        lines.push_back(other->EndLine);
        parameters.push_back(other->EndT);
    }
    outline.FindNearestParameter(*line.StartLine, line.StartT, lines, parameters, tolerance, true);
    lines.clear();
    parameters.clear();
    for (const ThickParametricLine* other : elements) {
        if (!other || !other->StartLine) continue;
        lines.push_back(other->StartLine);
        parameters.push_back(other->StartT);
    }
    outline.FindNearestParameter(*line.EndLine, line.EndT, lines, parameters, tolerance, true);
}

} // namespace Sartorine
