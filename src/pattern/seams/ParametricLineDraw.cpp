// ParametricLine: GL drawing of a stretch in the pattern window and on the
// simulated mesh.
#include <GL/glew.h>

#include "pattern/seams/ParametricLine.h"

#include "core/Failure.h"
#include "core/Matrix4.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"

#include <algorithm>

namespace Sartorine {

namespace {

// The shape's 3x3 affine world matrix spread into a 4x4 one that leaves z.
void MultiplyWorldMatrix(const Shape2D& shape)
{
    const Matrix3 w = shape.GetWorldMatrix();
    // GL reads this column by column: elements 6 and 7 of the 3x3 matrix land at 12 and 13, the
    // translation, and the third column (0, 0, 1, 0) passes z through.
    const float m[16] = {w.m[0], w.m[1], 0.0f, w.m[2], w.m[3], w.m[4], 0.0f, w.m[5],
                         0.0f,   0.0f,   1.0f, 0.0f,   w.m[6], w.m[7], 0.0f, w.m[8]};
    glMultMatrixf(m);
}

// Opens its own glBegin, and GL refuses glPointSize inside an open one, so call it only between
// primitives. It leaves point size and colour changed; Draw2D saves both beforehand.
void DrawPoint(const Vector2& p, float size, const Vector3& c, float alpha)
{
    glPointSize(size);
    glColor4f(c.x, c.y, c.z, alpha);
    glBegin(GL_POINTS);
    glVertex2f(p.x, p.y);
    glEnd();
}

// Calls visit(line, from, to) for every piece of the stretch, from the start
// in its direction; a stretch that ends behind its start on the same line
// runs once round the outline.
template <class Visit>
void WalkStretch(const LineList& lines, Line* startLine, float startT, Line* endLine, float endT,
                 bool forward, Visit visit)
{
    const int count = static_cast<int>(lines.size());
    int i = lines.IndexOf(startLine);
    if (i < 0 || count == 0) return;
    Line* line = startLine;
    float a = startT;
    for (int visited = 0; visited <= count; ++visited) {
        // The end line finishes the walk only when its end lies ahead of the current position.
        // Equal parameters count as ahead and give one piece of zero length.
        if (line == endLine && (forward ? a <= endT : a >= endT)) {
            visit(*line, a, endT);
            return;
        }
        if (!visit(*line, a, forward ? 1.0f : 0.0f)) return;
        if (forward) {
            i = (i + 1) % count;
            a = 0.0f;
        } else {
            i = i == 0 ? count - 1 : i - 1;
            a = 1.0f;
        }
        line = lines[i];
        if (!line) return;
    }
}

} // namespace

void ParametricLine::Draw2D(float startPointSize, float endPointSize, const Vector3& startColor,
                            const Vector3& endColor, float lineWidth, const Vector3& lineColor,
                            float alpha) const
{
    // A stretch that isn't valid still shows its start point, provided it has a shape and a start
    // line to place it.
    if (!IsValid(false)) {
        if (!OwnerShape || !StartLine) return;
        glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT);
        glPushMatrix();
        MultiplyWorldMatrix(*OwnerShape);
        DrawPoint(GetEndPoint(0), 6.0f, startColor, alpha);
        glPopMatrix();
        glPopAttrib();
        return;
    }
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
    glPushMatrix();
    MultiplyWorldMatrix(*OwnerShape);
    glLineWidth(lineWidth);
    glColor4f(lineColor.x, lineColor.y, lineColor.z, alpha);
    // DrawRangeGL runs inside this glBegin, so it may issue only vertex calls, in pairs for
    // GL_LINES. Line width has to be set before it.
    glBegin(GL_LINES);
    const LineList& lines = OwnerShape->Lines;
    // Where the ends coincide, WalkStretch would yield just an empty piece, so the whole outline
    // is drawn line by line instead.
    if (IsWholeOutline(false)) {
        for (const Line* line : lines)
            if (line) line->DrawRangeGL(0.0f, 1.0f);
    } else {
        WalkStretch(lines, StartLine, StartT, EndLine, EndT, Forward,
                    [](const Line& line, float a, float b) {
                        line.DrawRangeGL(a, b);
                        return true;
                    });
    }
    glEnd();
    DrawPoint(GetEndPoint(0), startPointSize, startColor, alpha);
    DrawPoint(GetEndPoint(1), endPointSize, endColor, alpha);
    glPopMatrix();
    glPopAttrib();
}

void ParametricLine::Draw3D() const
{
    if (!IsValid(false)) return;
    Pattern* pattern = GetPattern();
    if (!pattern) return;
    uint32_t count = 0;
    const Vector3* P = pattern->GetSimulatedPositions(false, count);
    if (!P) return;

    // Offsets everything drawn here by one unit along the axis in elements 8 to 10 of the camera
    // matrix, so the strip doesn't coincide with the mesh edges. Without a camera, or with an axis
    // too short to normalise, the offset stays (-1, 0, 0).
    Vector3 shift(-1.0f, 0.0f, 0.0f);
    if (Camera* camera = Drawing().GetCamera()) {
        const Matrix4& m = camera->worldMatrix;
        const Vector3 c(m[8], m[9], m[10]);
        const float length = c.Length();
        if (length >= 1e-5f) shift = c * (1.0f / length);
    }
    // Mesh vertex k of a line, or null past the positions (a damaged mesh).
    auto at = [&](const Line& line, unsigned k) -> const Vector3* {
        // Only the vertex number is checked against the position count; k itself must already be
        // below the size of meshVertices, which the clamping of edge numbers ensures.
        const uint32_t v = line.meshVertices[k];
        return v < count ? &P[v] : nullptr;
    };
    auto lerp = [](const Vector3& a, const Vector3& b, float f) { return a * (1.0f - f) + b * f; };

    const Line& first = *StartLine;
    Vector3 startPoint, endPoint;
    bool haveStart = false, haveEnd = false;
    if (first.meshVertices.size() >= 2 && first.meshVertexParameters.size() == first.meshVertices.size()) {
        // Edge k joins vertices k and k + 1, so the last usable edge is size - 2: with five
        // vertices, 3. The clamp keeps k0 + 1 in range.
        const unsigned k0 = std::min<unsigned>(FindSampleSegment(StartT, first),
                                               static_cast<unsigned>(first.meshVertices.size() - 2));
        const Vector3* a = at(first, k0);
        const Vector3* b = at(first, k0 + 1);
        if (a && b) {
            startPoint = lerp(*a, *b, SampleSegmentFraction(k0, first, StartT));
            haveStart = true;
        }
    }

    glBegin(GL_LINE_STRIP);
    auto vertex = [&](const Vector3& p) {
        const Vector3 q = p + shift;
        glVertex3f(q.x, q.y, q.z);
    };
    // Each piece adds its vertices to the one open strip. Returning false on unusable mesh data
    // ends the whole walk, yet glEnd is still reached and what was emitted so far stays drawn.
    WalkStretch(OwnerShape->Lines, StartLine, StartT, EndLine, EndT, Forward,
                [&](const Line& line, float a, float u) {
                    const size_t n = line.meshVertices.size();
                    if (n == 0) return false;
                    if (n == 1) {
                        stAssert(false, "ParametricLine", 299);
                        return false;
                    }
                    if (line.meshVertexParameters.size() != n) return false;
                    const unsigned last = static_cast<unsigned>(n - 2);
                    const unsigned kA = std::min(FindSampleSegment(a, line), last);
                    const unsigned kB = std::min(FindSampleSegment(u, line), last);
                    const float fB = SampleSegmentFraction(kB, line, u);
                    unsigned k = kA;
                    float f = SampleSegmentFraction(kA, line, a);
                    // Every mesh edge once, then the last one again at most.
                    for (size_t visits = 0; visits <= n; ++visits) {
                        // Reaching the end's edge is not enough: the end must also lie ahead on
                        // it. With five evenly spaced vertices, 0.1 to 0.6 starts on edge 0 at 0.4
                        // and stops on edge 2 at 0.4, after three passes. A piece of zero length
                        // takes the second test and stops at once.
                        const bool stop = k == kB && ((u > a && f <= fB) || (u <= a && f >= fB));
                        const float g = stop ? fB : (u > a ? 1.0f : 0.0f);
                        const Vector3* p = at(line, k);
                        const Vector3* q = at(line, k + 1);
                        if (!p || !q) return false;
                        vertex(lerp(*p, *q, f));
                        // Overwritten on every pass, so after the walk it holds the last point
                        // emitted, and the end marker sits where the strip really stopped, even if
                        // it was cut short.
                        endPoint = lerp(*p, *q, g);
                        haveEnd = true;
                        vertex(endPoint);
                        if (stop) break;
                        if (u > a) {
                            // last + 1 is the number of edges, so the index wraps among edges and
                            // k + 1 stays a valid vertex.
                            k = (k + 1) % (last + 1);
                            f = 0.0f;
                        } else {
                            k = k == 0 ? last : k - 1;
                            f = 1.0f;
                        }
                    }
                    return true;
                });
    glEnd();

    // Saved only after glEnd, since attributes can't be pushed inside a primitive. The markers
    // keep the caller's colour and get the same offset as the strip through vertex().
    glPushAttrib(GL_POINT_BIT);
    if (haveStart) {
        // Part 3, the whole stretch, enlarges both markers; parts 1 and 2 enlarge only their own.
        glPointSize(SelectedPart == 1 || SelectedPart == 3 ? 8.0f : 6.0f);
        glBegin(GL_POINTS);
        vertex(startPoint);
        glEnd();
    }
    if (haveEnd) {
        glPointSize(SelectedPart == 2 || SelectedPart == 3 ? 8.0f : 6.0f);
        glBegin(GL_POINTS);
        vertex(endPoint);
        glEnd();
    }
    glPopAttrib();
}

} // namespace Sartorine
