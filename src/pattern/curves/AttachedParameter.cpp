#include <GL/glew.h>

#include "pattern/curves/Line.h"

#include <algorithm>

namespace Sartorine {

namespace {

// The point the mark's direction is taken from: the other end of a straight
// line, and for a curve the sample after the parameter (the end sample
// itself at either end, which leaves the fallback direction).
Vector2 NeighbourAt(const Line& line, float u)
{
    if (!line.IsCurved() || line.samples.empty()) {
        const Point* p = u <= 0.0f ? line.end : line.start;
        return p ? p->position : line.GetPointAt(u);
    }
    if (u <= 0.0f) return line.samples.front().position;
    if (u >= 1.0f) return line.samples.back().position;
    const size_t n = std::min(line.samples.size(), line.sampleParameters.size());
    for (size_t i = 0; i < n; ++i)
        if (line.sampleParameters[i] > u) return line.samples[i].position;
    return line.samples.back().position;
}

} // namespace

void AttachedParameter::Draw(float h) const
{
    if (!line) return;
    const Vector2 p = line->GetPointAt(parameter);
    Vector2 d = p - NeighbourAt(*line, parameter);
    NormalizeVector2D(d);
    const Vector2 n(-d.y, d.x);
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT);
    glLineWidth(1.5f);
    glColor3f(1, 0, 0);
    glBegin(GL_LINES);
    glVertex2f(p.x - h * n.x, p.y - h * n.y);
    glVertex2f(p.x + h * n.x, p.y + h * n.y);
    glEnd();
    glPopAttrib();
}

} // namespace Sartorine
