/*
 * Implements the checked accessors and small link edits of the mesh's vertices, edges and faces,
 * the failure path of the internal checks, and two segment intersection tests. Each edit changes
 * only the element it is called on, so the caller must update the matching links on the other side
 * before CheckQuadMesh can pass again.
 */
#include "meshing/QuadStructures.h"

#include "core/StoreHooks.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>

namespace Sartorine {

QuadMeshError::QuadMeshError(const char* sourceFile, int line) : file_(sourceFile), line_(line)
{
    // The text is cut to the size of what_ and stays terminated, however long the path is.
    std::snprintf(what_, sizeof what_, "quad remesher internal check failed at %s:%d", sourceFile, line);
}

void QuadMeshError::WriteReport() const { WriteStoreBugReport(false, file_, line_); }

void FailQuadCheck(const char* sourceFile, int line)
{
    const QuadMeshError error(sourceFile ? sourceFile : "", line);
    // The report reads the editor's history: only on the thread that owns it.
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no owning thread to compare with, and the report is
    // written. On another thread it is left out, and the thrown error still carries the place.
    if (!app || QThread::currentThread() == app->thread()) error.WriteReport();
    throw error;
}

float QuadVertex::GetPosition(uint32_t i) const
{
    QUAD_CHECK(i <= 1);
    return position[i];
}

void QuadVertex::SetPosition(uint32_t i, float value)
{
    QUAD_CHECK(i <= 1);
    position[i] = value;
}

uint32_t QuadVertex::GetEdge(uint32_t n) const
{
    QUAD_CHECK(n < edges.size());
    // Steps n entries from the start, so n is a place in the set's current order and may mean
    // another edge after an insert or erase.
    return *std::next(edges.begin(), n);
}

uint32_t QuadVertex::GetFace(uint32_t n) const
{
    QUAD_CHECK(n < faces.size());
    return *std::next(faces.begin(), n);
}

void QuadVertex::AddEdge(uint32_t e)
{
    QUAD_CHECK(e != NoIndex);
    edges.insert(e);
}

void QuadVertex::AddFace(uint32_t f)
{
    QUAD_CHECK(f != NoIndex);
    faces.insert(f);
}

uint32_t QuadEdge::GetVertex(uint32_t i) const
{
    QUAD_CHECK(i <= 1);
    return vertex[i];
}

uint32_t QuadEdge::GetFace(uint32_t i) const
{
    QUAD_CHECK(i <= 1);
    return face[i];
}

void QuadEdge::SetFace(uint32_t i, uint32_t f)
{
    QUAD_CHECK(i <= 1);
    // Stores into the slot as given, without the sorting ReplaceFace does; the caller keeps the
    // lower face first.
    face[i] = f;
}

// Clears the front key but leaves heapPos, the ends and the faces, so taking the edge out of the
// heap and its ends' sets is up to the caller.
bool QuadEdge::Kill()
{
    QUAD_CHECK(!boundary);
    alive = false;
    state = 0;
    level = NoIndex;
    return true;
}

bool QuadEdge::ReplaceFace(uint32_t oldFace, uint32_t newFace)
{
    QUAD_CHECK(face[0] == oldFace || face[1] == oldFace);
    QUAD_CHECK(face[0] != newFace && face[1] != newFace);
    // Keeps the other face and sorts the pair again: replacing 4 by 12 in (4, 9) gives (9, 12).
    const uint32_t other = face[0] == oldFace ? face[1] : face[0];
    face[0] = std::min(other, newFace);
    face[1] = std::max(other, newFace);
    return true;
}

uint32_t QuadFace::GetVertex(uint32_t i) const
{
    QUAD_CHECK(i <= 3);
    return vertex[i];
}

uint32_t QuadFace::GetEdge(uint32_t i) const
{
    QUAD_CHECK(i <= 3);
    return edge[i];
}

void QuadFace::SetVertex(uint32_t i, uint32_t v)
{
    QUAD_CHECK(i <= 3);
    vertex[i] = v;
}

void QuadFace::SetEdge(uint32_t i, uint32_t e)
{
    QUAD_CHECK(i <= 3);
    edge[i] = e;
}

namespace {
// Refuses when the new value is already in any slot, which would repeat a corner or side: in (5,
// 8, 2, 6), 8 cannot become 2. Nothing is written until all four slots are seen.
bool ReplaceQuadSlot(uint32_t (&slots)[4], uint32_t oldValue, uint32_t newValue)
{
    uint32_t* found = nullptr;
    for (uint32_t& s : slots) {
        if (s == newValue) return false;
        if (s == oldValue && !found) found = &s;
    }
    if (!found) return false;
    *found = newValue;
    return true;
}
} // namespace

bool QuadFace::ReplaceVertex(uint32_t oldVertex, uint32_t newVertex)
{
    return alive && ReplaceQuadSlot(vertex, oldVertex, newVertex);
}

bool QuadFace::ReplaceEdge(uint32_t oldEdge, uint32_t newEdge)
{
    return alive && ReplaceQuadSlot(edge, oldEdge, newEdge);
}

namespace QuadGeometry {

namespace {
float QuadCross2(float ax, float ay, float bx, float by) { return ax * by - ay * bx; }
} // namespace

// Solves p1 + t*r = q1 + s*q for both parameters. For (0,0)-(4,0) and (1,-1)-(1,3), d = 16 and t =
// s = 4/16, so out is (1,0). When the lines meet beyond the segments, out is still written and the
// result is false; when they count as parallel, out is untouched.
bool IntersectSegments(const float p1[2], const float p2[2], const float q1[2], const float q2[2],
                       float out[2])
{
    const float rx = p2[0] - p1[0], ry = p2[1] - p1[1];
    const float sx = q2[0] - q1[0], sy = q2[1] - q1[1];
    const float d = QuadCross2(rx, ry, sx, sy);
    if (std::fabs(d) <= 1e-5f) return false;
    const float wx = q1[0] - p1[0], wy = q1[1] - p1[1];
    const float t = QuadCross2(wx, wy, sx, sy) / d;
    out[0] = p1[0] + t * rx;
    out[1] = p1[1] + t * ry;
    const float s = QuadCross2(wx, wy, rx, ry) / d;
    return t >= 0.0f && t <= 1.0f && s >= 0.0f && s <= 1.0f;
}

bool SegmentsCross(const float p1[2], const float p2[2], const float q1[2], const float q2[2])
{
    float at[2];
    if (!IntersectSegments(p1, p2, q1, q2, at)) return false;
    // Meeting at an end is no crossing: (0,0)-(4,0) and (1,0)-(1,3) meet at the second's start, so
    // segments that share a vertex do not count.
    for (const float* end : {p1, p2, q1, q2}) {
        const float dx = at[0] - end[0], dy = at[1] - end[1];
        if (std::sqrt(dx * dx + dy * dy) < 1e-5f) return false;
    }
    return true;
}

} // namespace QuadGeometry

} // namespace Sartorine
