// SeamLinePair: the seam ribbon along the sewn seam, the 2D and 3D drawing
// of the pair and its connectors, and the fold direction read off the
// draped cloth.
#include <GL/glew.h>

#include "sewing/SeamLinePair.h"

#include "core/Failure.h"
#include "core/Matrix3.h"
#include "core/Matrix4.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "graphics/Texture.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"

#include <cmath>

namespace Sartorine {

namespace {

// Used for crossed pairs and, in segment sewing, for a pair whose first line is Marked, which
// happens when its share came out shorter than the snap tolerance.
constexpr Vector3 kShortPart{1.0f, 0.0f, 0.0f};
constexpr Vector3 kSegmentSewing{185.0f / 255.0f, 1.0f, 0.0f};
constexpr Vector3 kInactive{182.0f / 255.0f, 182.0f / 255.0f, 182.0f / 255.0f};

// The index is widened to size_t before multiplying, so a large 32-bit vertex number does not wrap
// when tripled.
Vector3 At(const float* a, uint32_t v) { return {a[3 * size_t(v)], a[3 * size_t(v) + 1], a[3 * size_t(v) + 2]}; }

// `point` counts points, not floats: point 4 fills elements 12 to 14.
void Put(float* a, size_t point, const Vector3& p)
{
    a[3 * point] = p.x;
    a[3 * point + 1] = p.y;
    a[3 * point + 2] = p.z;
}

// Normalised, or `fallback` when shorter than 1e-5.
Vector3 UnitOr(const Vector3& v, const Vector3& fallback)
{
    const float length = v.Length();
    return length < 1e-5f ? fallback : v / length;
}

// DrawConnectors2D dereferences both owner shapes right after this check, so it must stay ahead of
// the matrix calls.
bool BothHaveEnds(const SeamLine& a, const SeamLine& b)
{
    return a.OwnerShape && a.StartLine && a.EndLine && b.OwnerShape && b.StartLine && b.EndLine;
}

// An end of a seam line on its pattern's draped mesh; false when the line
// has no mesh vertices there.
bool EndOnMesh(const SeamLine& line, const Pattern& pattern, int which, Vector3& out)
{
    const Line* outline = which == 0 ? line.StartLine : line.EndLine;
    const float t = which == 0 ? line.StartT : line.EndT;
    if (!outline || !pattern.vertices) return false;
    const std::vector<uint32_t>& vertices = outline->meshVertices;
    const unsigned k = ParametricLine::FindSampleSegment(t, *outline);
    // Two neighbouring samples are needed, k and k + 1. Widening k first keeps the sum from
    // wrapping if k is the largest unsigned value.
    if (size_t(k) + 1 >= vertices.size()) return false;
    const uint32_t a = vertices[k], b = vertices[k + 1];
    if (a >= pattern.Mesh3D::vertexCount || b >= pattern.Mesh3D::vertexCount) return false;
    // f is the share of the far vertex: 0.25 gives three quarters of vertex a and one quarter of
    // vertex b.
    const float f = ParametricLine::SampleSegmentFraction(k, *outline, t);
    out = pattern.vertices[a] * (1.0f - f) + pattern.vertices[b] * f;
    return true;
}

} // namespace

// Sizes the strip for two points per mesh vertex of the first line. Five vertices give 10 points,
// hence 30 position floats, 20 texture floats and 10 indices. UpdateRibbon refuses to fill the
// arrays if the vertex count has changed since, so this must run again after the seam is remeshed.
void SeamLinePair::AllocateRibbon()
{
    const size_t n = firstLine.MeshVertexIndices.size();
    ribbonVertexCount = uint32_t(n);
    // Zeros until the first render update fills them: the ribbon may be
    // drawn before it, and a zero strip covers no pixel.
    ribbonPositions.reset(n ? new float[6 * n]() : nullptr);
    ribbonTexCoords.reset(n ? new float[4 * n]() : nullptr);
    ribbonIndices.reset(n ? new uint32_t[2 * n] : nullptr);
    for (size_t i = 0; i < 2 * n; ++i) ribbonIndices[i] = uint32_t(i);
}

// Rebuilds the strip from the render mesh of one side only, the first line's pattern if it has
// one, otherwise the second's. Early returns leave the previous positions in place.
void SeamLinePair::UpdateRibbon()
{
    Pattern* a = OwningPattern(firstLine);
    Pattern* b = OwningPattern(secondLine);
    // The shortcut needs both patterns. If either line has no owning pattern, the work is done on
    // every call.
    if (a && b && !a->renderRefreshed && !b->renderRefreshed) return;
    const std::vector<uint32_t>* V = &firstLine.MeshVertexIndices;
    const size_t n = V->size();
    // The arrays hold two points per vertex of the side they were sized
    // for; sides that do not match are not paired yet.
    if (n == 0 || secondLine.MeshVertexIndices.size() != n || ribbonVertexCount != n ||
        !ribbonPositions || !ribbonTexCoords)
        return;
    // Both points of a pair get fixed coordinates, (0,0) and (1,1), so the texture varies across
    // the strip and stays constant along it.
    for (size_t i = 0; i < n; ++i) {
        float* uv = ribbonTexCoords.get() + 4 * i;
        uv[0] = uv[1] = 0.0f;
        uv[2] = uv[3] = 1.0f;
    }
    Pattern* pattern = a;
    const bool firstOnPattern = firstLine.OwnerShape && firstLine.OwnerShape->kind == KindPattern;
    const bool secondOnPattern = secondLine.OwnerShape && secondLine.OwnerShape->kind == KindPattern;
    if (!firstOnPattern && secondOnPattern) {
        pattern = b;
        V = &secondLine.MeshVertexIndices;
    }
    if (!pattern) return;
    MatShape* render = pattern->GetRenderShape();
    if (!render || !render->shape) {
        stAssert(false, "SeamLinePair", 549);
        return;
    }
    const float* P = render->shape->GetPositions();
    const float* N = render->shape->GetNormals();
    const uint32_t count = render->shape->GetVertexCount();
    if (!P || !N) return;
    // All indices are checked before the first position is written, so an index beyond the render
    // mesh cannot leave a half-updated strip.
    for (uint32_t v : *V)
        if (v >= count) return;

    float* out = ribbonPositions.get();
    Vector3 previous;
    // Walks the n - 1 segments and writes the pair at the start of each. With n = 4, steps 0 to 2
    // write points 0 to 5, and the last step adds 6 and 7. A single vertex has no direction, so
    // nothing is written.
    for (size_t i = 0; i + 1 < n; ++i) {
        const uint32_t v0 = (*V)[i], v1 = (*V)[i + 1];
        const Vector3 p0 = At(P, v0), n0 = At(N, v0);
        const Vector3 d = UnitOr(At(P, v1) - p0, {1.0f, 0.0f, 0.0f});
        // Perpendicular to both the seam and the normal, so the strip lies flat on the cloth. With
        // a unit normal square to the seam this has length 1, making the strip two units wide.
        const Vector3 s = d.Cross(n0);
        // At an inner vertex the sideways directions of the two adjoining segments are averaged,
        // so the strip bends without a gap. The fallback covers two directions that cancel out.
        const Vector3 w = i == 0 ? s : UnitOr(previous + s, {1.0f, 0.0f, 0.0f});
        // Half a unit along the normal lifts the strip off the cloth, which would otherwise
        // compete with it in the depth test.
        const Vector3 c = p0 + n0 * 0.5f;
        Put(out, 2 * i, c + w);
        Put(out, 2 * i + 1, c - w);
        // The last vertex starts no segment, so it takes the unaveraged direction of the segment
        // that ends there.
        if (i + 2 == n) {
            const Vector3 last = At(P, v1) + At(N, v1) * 0.5f;
            Put(out, 2 * i + 2, last + s);
            Put(out, 2 * i + 3, last - s);
        }
        // The raw direction is kept, not the averaged w, so each joint blends just its two
        // neighbours and bends do not accumulate.
        previous = s;
    }
}

void SeamLinePair::DrawRibbon(Texture* texture)
{
    if (firstLine.MeshVertexIndices.empty() || secondLine.MeshVertexIndices.empty() || !interactive)
        return;
    if (!ribbonPositions || !ribbonTexCoords || !ribbonIndices || ribbonVertexCount == 0) return;
    glPushAttrib(GL_TEXTURE_BIT | GL_POLYGON_BIT);
    // Filled mode is forced because a wireframe setting would reduce the strip to its edges. The
    // pushed polygon state brings the caller's mode back.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (texture) texture->Bind(0, nullptr);
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // These are addresses in client memory, so no buffer object may be bound to the array or
    // element target here, or OpenGL would read them as offsets.
    glVertexPointer(3, GL_FLOAT, 0, ribbonPositions.get());
    glTexCoordPointer(2, GL_FLOAT, 0, ribbonTexCoords.get());
    // Each further pair of points closes one quad, so five seam vertices, 10 indices, draw four
    // quads.
    glDrawElements(GL_QUAD_STRIP, GLsizei(2 * ribbonVertexCount), GL_UNSIGNED_INT, ribbonIndices.get());
    // glPushAttrib does not cover client state, so the arrays have to be switched off by hand.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glPopAttrib();
}

// A crossed pair overrides everything else. Segment sewing, mode 2, looks at Marked and ignores
// `activate`; the other modes show the seam's own colour only while it is active.
Vector3 SeamLinePair::ConnectorColor(int mode) const
{
    if (mode == kCrossedMode) return kShortPart;
    if (mode == 2) return firstLine.Marked ? kShortPart : kSegmentSewing;
    return activate ? firstLine.Color : kInactive;
}

// Connectors go first so that the seam lines lie on top. The attribute push also undoes the width,
// colour and stipple that DrawConnectors2D leaves set.
void SeamLinePair::Draw(int mode, int lineState, bool forceConnectors, const Camera& camera,
                        bool showLength)
{
    if (!interactive) return;
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_ENABLE_BIT);
    DrawConnectors2D(mode, forceConnectors);
    glDisable(GL_LINE_STIPPLE);
    // The seam line's state 2 is the segment-sewing look.
    const int state = mode == 2 ? 2 : IsSelected() ? 1 : lineState;
    // Locked is tested per line, so a seam between a locked and an unlocked shape still shows its
    // unlocked side.
    for (SeamLine* line : {&firstLine, &secondLine})
        if (line->OwnerShape && !line->OwnerShape->Locked)
            line->Draw2D(state, showLength, activate, camera);
    glPopAttrib();
}

void SeamLinePair::DrawConnectors2D(int mode, bool force)
{
    const bool picked = IsSelected();
    // A crossed pair shows its connectors unasked, until it is sewn.
    const bool warn = crossed && !sewn && !force && !highlighted && !picked;
    if (!force && !highlighted && !picked && !warn) return;
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(4, 0xAAAA);
    glLineWidth(picked || warn ? 3.0f : 1.0f);
    // A warning borrows the crossed mode for its colour, whatever mode the caller is in.
    const Vector3 color = ConnectorColor(warn ? kCrossedMode : mode);
    glColor4f(color.x, color.y, color.z, 1.0f);
    if (!BothHaveEnds(firstLine, secondLine)) return;
    const Matrix3 m1 = firstLine.OwnerShape->GetWorldMatrix();
    const Matrix3 m2 = secondLine.OwnerShape->GetWorldMatrix();
    glBegin(GL_LINES);
    // Joins ends of equal number, each taken through its own shape's matrix, so the connectors
    // show which ends will be sewn together.
    for (int end : {0, 1}) {
        const Vector2 p = TransformPoint2D(m1, firstLine.GetEndPoint(end));
        const Vector2 q = TransformPoint2D(m2, secondLine.GetEndPoint(end));
        glVertex2f(p.x, p.y);
        glVertex2f(q.x, q.y);
    }
    glEnd();
}

void SeamLinePair::DrawConnectors3D(int mode)
{
    const Pattern* a = OwningPattern(firstLine);
    const Pattern* b = OwningPattern(secondLine);
    if (!a || !b) return;
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(4, 0xAAAA);
    // One millimetre toward the viewer along the camera's back axis.
    Vector3 towardViewer;
    if (const Camera* camera = Drawing().GetCamera()) {
        const Matrix4 toWorld = camera->GetCameraToWorld();
        towardViewer = UnitOr(Vector3(toWorld[8], toWorld[9], toWorld[10]), {0.0f, 0.0f, 1.0f});
    }
    const Vector3 color = ConnectorColor(mode);
    glColor4f(color.x, color.y, color.z, 1.0f);
    glLineWidth(mode == kCrossedMode ? 3.0f : 1.0f);
    glBegin(GL_LINES);
    for (int end : {0, 1}) {
        Vector3 p, q;
        // Both ends are resolved before any vertex is sent, since GL_LINES pairs vertices by
        // order. One missing end drops its own connector and leaves the other correct.
        if (!EndOnMesh(firstLine, *a, end, p) || !EndOnMesh(secondLine, *b, end, q)) continue;
        p += towardViewer;
        q += towardViewer;
        glVertex3f(p.x, p.y, p.z);
        glVertex3f(q.x, q.y, q.z);
    }
    glEnd();
    glDisable(GL_LINE_STIPPLE);
}

// Lets every seam segment vote on which way the two sides fold and sets the fold angle to 1 or -1
// by the balance. Any early return leaves the angle as it was.
void SeamLinePair::AutoSetFoldDirection()
{
    const std::vector<uint32_t>& u = firstLine.MeshVertexIndices;
    const std::vector<uint32_t>& v = secondLine.MeshVertexIndices;
    const size_t n = u.size();
    // At least two vertices are required because the vote is divided by n - 1.
    if (n < 2 || v.size() != n || !ConnectsPatterns()) return;
    Pattern* p1 = OwningPattern(firstLine);
    Pattern* p2 = OwningPattern(secondLine);
    if (!p1 || !p2 || !p1->vertices) return;
    const Vector3* Q = p1->vertices.get();
    const uint32_t qCount = p1->Mesh3D::vertexCount;
    long votes = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        const uint32_t t1 = p1->FindCommonTriangle(u[i], u[i + 1]);
        const uint32_t t2 = p2->FindCommonTriangle(v[i], v[i + 1]);
        // Stepping on from the vertex opposite the seam edge yields the edge's two vertices in the
        // triangle's own order, which the sign test below depends on.
        const uint32_t third = p1->GetThirdVertex(t1, u[i], u[i + 1]);
        const uint32_t a = p1->GetNextVertex(t1, third);
        const uint32_t b = p1->GetNextVertex(t1, a);
        if (a >= qCount || b >= qCount) return;
        const Vector3 nA = p1->GetFaceNormal(t1);
        Vector3 nB = p2->GetFaceNormal(t2);
        const bool e1 = a == u[i];
        const bool e2 = p2->GetNextVertex(t2, v[i]) == v[i + 1];
        // Triangles facing the same way run along a shared edge in opposite directions. If both
        // run along it in the same direction, one normal is turned round to make them comparable.
        if (e1 == e2) nB = -nB;
        // This is sin of half the angle between the normals: at 90 degrees the dot product is 0, c
        // is 1 and s about 0.71. Clamping stops a dot product rounded above 1 from giving the root
        // of a negative number.
        const float c = 1.0f - nA.Dot(nB);
        float s = c < 0.0f ? 0.0f : std::sqrt(c * 0.5f);
        if (nA.Cross(nB).Dot(Q[a] - Q[b]) < 0.0f) s = -s;
        // Only the sign counts, so a sharp fold weighs no more than a slight one, and a flat
        // segment votes positive.
        votes += s >= 0.0f ? 1 : -1;
    }
    // With five segments voting 2 to 3 the mean is -0.2 and the result -1. A tie gives 1.
    SetFoldAngle(float(votes) / float(n - 1) >= 0.0f ? 1.0f : -1.0f);
}

void SeamLinePairList::Draw2D(int mode, bool showLengths, bool forceConnectors,
                              const Camera& camera)
{
    for (SeamLinePair* pair : *this)
        if (pair && pair->GetShow()) pair->Draw(mode, 0, forceConnectors, camera, showLengths);
}

} // namespace Sartorine
