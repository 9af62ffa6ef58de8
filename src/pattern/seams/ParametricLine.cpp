#include "pattern/seams/ParametricLine.h"

#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "pattern/shapes/Shape2D.h"

#include <cmath>

namespace Sartorine {

namespace {

void NormalizeEnd(const LineList& lines, bool forward, Line*& line, float& t)
{
    if (!line || lines.empty()) return;
    const int i = lines.IndexOf(line);
    if (i < 0) return;
    if (forward && t == 1.0f) {
        if (Line* next = lines.GetNextLine(static_cast<unsigned>(i))) {
            line = next;
            t = 0.0f;
        }
    } else if (!forward && t == 0.0f) {
        if (Line* previous = lines.GetPreviousLine(static_cast<unsigned>(i))) {
            line = previous;
            t = 1.0f;
        }
    }
}

} // namespace

void ParametricLine::NormalizeEnds()
{
    if (!outline) return;
    NormalizeEnd(outline->Lines, forward, startLine, startParameter);
    NormalizeEnd(outline->Lines, forward, endLine, endParameter);
}

float ParametricLine::GetLength() const
{
    if (!outline || !startLine || !endLine) return 0.0f;
    const LineList& lines = outline->Lines;
    const float a = startLine->ToListParameter(startParameter);
    const float b = endLine->ToListParameter(endParameter);
    float fraction = forward ? b - a : a - b;
    if (fraction < 0.0f && !lines.empty() && lines.IsClosed()) fraction += 1.0f;
    const float total = lines.boundaryLength > 0.0f ? lines.boundaryLength : lines.totalLength;
    return std::fabs(fraction) * total;
}

} // namespace Sartorine
