// StitchShape2D: construction, the path containers, texture coordinates and
// the drawing in the pattern window.
#include <GL/glew.h>

#include "sewing/StitchShape2D.h"

#include "core/Failure.h"
#include "core/Matrix3.h"
#include "core/Polygon2D.h"
#include "core/SmallHelpers.h"
#include "graphics/MatShape.h"
#include "pattern/curves/LineList.h"
#include "pattern/pieces/GarmentLink.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/StitchPathWork.h"
#include "sewing/StitchProperty.h"

namespace Sartorine {

namespace {

constexpr uint32_t kNoPoint = 0xffffffffu;

uint32_t CheckedPointIndex(uint32_t index)
{
    if (index != kNoPoint) return index;
    ST_ASSERT(false);
    return 0;
}

// Matches lines by position, not identity: the line at index 2 of the source gives the line at
// index 2 of the shape. This needs the shape's lines copied in the same order beforehand; a null
// argument, an unknown line or a shorter list gives null.
Line* LineAtIndexOf(const Shape2D* sourceShape, const Line* sourceLine, Shape2D* shape)
{
    if (!sourceShape || !sourceLine || !shape) return nullptr;
    const int i = sourceShape->Lines.IndexOf(sourceLine);
    if (i < 0 || static_cast<size_t>(i) >= shape->Lines.size()) return nullptr;
    return shape->Lines[static_cast<size_t>(i)];
}

// The shape's 3x3 affine world matrix spread into a 4x4 one that leaves z.
void MultiplyWorldMatrix(const Shape2D& shape)
{
    // Both matrices are stored column by column, so w.m[6] and w.m[7], the translation, land in
    // elements 12 and 13.
    const Matrix3 w = shape.GetWorldMatrix();
    const float m[16] = {w.m[0], w.m[1], 0.0f, w.m[2], w.m[3], w.m[4], 0.0f, w.m[5],
                         0.0f,   0.0f,   1.0f, 0.0f,   w.m[6], w.m[7], 0.0f, w.m[8]};
    glMultMatrixf(m);
}

} // namespace

StitchPathEdge::StitchPathEdge(uint32_t startIndex, uint32_t endIndex)
    : start(CheckedPointIndex(startIndex)), end(CheckedPointIndex(endIndex))
{
}

StitchShape2D::StitchShape2D() = default;

// Copies the stretch only: path, cells and renderElementId keep their defaults until they are
// built for this shape. StartLine or EndLine is null when its line has no counterpart.
StitchShape2D::StitchShape2D(StitchProperty* owner, Shape2D* shape, const StitchShape2D& source)
{
    if (source.OwnerShape) source.OwnerShape->RenumberChildren();
    Line* start = LineAtIndexOf(source.OwnerShape, source.StartLine, shape);
    Line* end = LineAtIndexOf(source.OwnerShape, source.EndLine, shape);
    // The same stretch on the copied lines, its ends as the source has them.
    OwnerShape = shape;
    StartLine = start;
    EndLine = end;
    StartT = source.StartT;
    EndT = source.EndT;
    Forward = source.Forward;
    WholeLoop = source.WholeLoop;
    ownerProperty = owner;
}

StitchShape2D::~StitchShape2D()
{
    ClearPath();
    Mesh2D::Clear();
}

StitchProperty* StitchShape2D::GetStitchProperty() { return ownerProperty; }

// The index is the list size before the push, so the first point gets 0. Edges refer to points by
// it, which is why points can't be reordered without renumbering the edges.
uint32_t StitchShape2D::AppendPathPoint(float x, float y)
{
    StitchPathPoint p;
    p.x = x;
    p.y = y;
    p.index = static_cast<uint32_t>(pathPoints.size());
    pathPoints.push_back(p);
    return p.index;
}

// Created on first use, so a shape that builds no path holds just a null pointer.
StitchPathWork& StitchShape2D::Work()
{
    if (!work_) work_ = std::make_unique<StitchPathWork>();
    return *work_;
}

// Edges index the points, so both lists and the point lookup are emptied together. vertexCells may
// then hold stale cell numbers, which UpdateTextureCoordinates checks against the cell count.
void StitchShape2D::ClearPath()
{
    pathEdges.clear();
    pathPoints.clear();
    if (work_) work_->pathIndex.Clear();
    if (cells.empty()) return;
    // The cells' own arrays are kept for the next rebuild.
    std::vector<StitchCell>& spare = Work().spareCells;
    for (StitchCell& c : cells) spare.push_back(std::move(c));
    cells.clear();
}

// A reused cell can still hold its old corner values after the resize, so the caller must write
// all four. The reference is valid only until the list grows again.
StitchCell& StitchShape2D::AppendCell(std::vector<StitchCell>& list)
{
    std::vector<StitchCell>& spare = Work().spareCells;
    if (spare.empty()) {
        list.emplace_back();
    } else {
        list.push_back(std::move(spare.back()));
        spare.pop_back();
    }
    StitchCell& c = list.back();
    c.corners.resize(4);
    c.texCoords.clear();
    c.runEnd = 0;
    return c;
}

// An id that finds nothing, or an element that is not a MatShape, gives null through the cast.
MatMesh* StitchShape2D::GetMatShape(int)
{
    auto* shape = dynamic_cast<MatShape*>(FindElementById(renderElementId));
    if (!shape || shape->meshes.empty()) return nullptr;
    return shape->meshes[0];
}

void StitchShape2D::UpdateRenderTextureCoordinates(bool face)
{
    if (vertexCount == 0) return;
    MatMesh* mesh = GetMatShape(face ? 1 : 0);
    if (!mesh) return;
    GarmentLink* cloth = CurrentGarment();
    if (!cloth) {
        ST_ASSERT(false);
        return;
    }
    // Without a look the setting falls back to 1, the front.
    const int faceSetting = ownerProperty ? ownerProperty->face : 1;
    const int mode = CombineFlagAndTypeIndex(cloth->DisplayMode() != 0, faceSetting);
    if (textureCoordinates.empty()) return;
    // Every corner the triangles name must have a coordinate to read.
    const size_t corners = size_t(triangleCount) * 3;
    // A single bad index gives up the whole update, so the render mesh is left as it was rather
    // than partly written.
    if (corners > triangles.size()) return;
    for (size_t k = 0; k < corners; ++k)
        if (triangles[k] >= textureCoordinates.size()) return;
    // The cast reads the Vector2 array as packed float pairs, so Vector2 must hold exactly two
    // floats.
    mesh->SetTextureCoordinates(static_cast<uint32_t>(corners),
                                reinterpret_cast<const float*>(textureCoordinates.data()),
                                triangles.data(), face ? 1 : 0, mode);
}

void StitchShape2D::UpdateTextureCoordinates()
{
    if (!OwnerShape || vertexCount == 0) return;
    const size_t n = std::min<size_t>(vertexCount, positions.size());
    // Vertices that lie in none of their cell's triangles read (0, 0) rather
    // than whatever the array held.
    std::vector<Vector2> result(vertexCount, Vector2(0.0f, 0.0f));
    // Cell corners are local while the mesh positions are in the world frame, so the corners are
    // transformed before the test.
    const Matrix3 w = OwnerShape->GetWorldMatrix();
    Vector2 q[8];
    for (size_t i = 0; i < n && i < vertexCells.size(); ++i) {
        const int32_t ci = vertexCells[i];
        if (ci < 0 || static_cast<size_t>(ci) >= cells.size()) continue;
        const StitchCell& c = cells[static_cast<size_t>(ci)];
        // The limit of 8 is the size of q; a cell with fewer than three usable corners has no
        // triangle and leaves its vertices at (0, 0).
        const size_t corners = std::min<size_t>({c.corners.size(), c.texCoords.size(), 8});
        for (size_t k = 0; k < corners; ++k) q[k] = TransformPoint2D(w, c.corners[k]);
        const Vector2& p = positions[i];
        // Four corners give the fan triangles 0-1-2 and 0-2-3. The first one holding the vertex
        // wins.
        for (size_t k = 0; k + 2 < corners; ++k) {
            const Vector2 tri[3] = {q[0], q[k + 1], q[k + 2]};
            float w0 = 0.0f, w1 = 0.0f, w2 = 0.0f;
            if (!Polygon2D::ContainsPoint(tri, 3, p) || !tri[0].GetBarycentric(tri[1], tri[2], p, w0, w1, w2))
                continue;
            // Weights 0.5, 0.25, 0.25 on the coordinates (0, 0), (1, 0), (1, 1) give (0.5, 0.25).
            result[i] = c.texCoords[0] * w0 + c.texCoords[k + 1] * w1 + c.texCoords[k + 2] * w2;
            break;
        }
    }
    textureCoordinates.swap(result);
}

void StitchShape2D::DrawOutline(bool outlineOnly, bool display) const
{
    if (!OwnerShape || !display) return;
    // SelectedPart 1 enlarges the start point, 2 the end point and 3 both, with a thicker line as
    // well: 1 gives sizes 8 and 6 at width 2, 3 gives 8 and 8 at width 4. Any other nonzero value
    // changes just the colours.
    const uint32_t s = SelectedPart;
    const float startSize = (s == 1 || s == 3) ? 8.0f : 6.0f;
    const float endSize = (s == 2 || s == 3) ? 8.0f : 6.0f;
    const bool picked = s != 0;
    const Vector3 line = picked ? Vector3(0.0f, 1.0f, 0.471f) : Vector3(1.0f, 0.0f, 0.0f);
    const Vector3 startColour = picked ? Vector3(1.0f, 0.588f, 0.0f) : Vector3(0.1f, 0.5f, 0.7f);
    const Vector3 endColour = picked ? Vector3(1.0f, 0.745f, 0.0f) : Vector3(0.1f, 0.5f, 0.7f);
    Draw2D(startSize, endSize, startColour, endColour, s == 3 ? 4.0f : 2.0f, line, 0.6f);
    if (outlineOnly || pathEdges.empty() || pathPoints.empty() || !picked) return;

    // False for an index beyond the list, so a bad edge is skipped instead of read out of bounds.
    auto point = [this](uint32_t i, Vector2& out) {
        if (i >= pathPoints.size()) return false;
        out = Vector2(pathPoints[i].x, pathPoints[i].y);
        return true;
    };
    glPushMatrix();
    // The path points are local, so the world matrix has to be applied around this part.
    MultiplyWorldMatrix(*OwnerShape);
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
    glLineWidth(4.0f);
    glColor4f(0.745f, 1.0f, 0.51f, 0.7f);
    glBegin(GL_LINES);
    for (const StitchPathEdge& e : pathEdges) {
        Vector2 a, b;
        if (!point(e.start, a) || !point(e.end, b)) continue;
        glVertex2f(a.x, a.y);
        glVertex2f(b.x, b.y);
    }
    glEnd();
    Vector2 first, last;
    const bool hasFirst = point(pathEdges.front().start, first);
    const bool hasLast = point(pathEdges.back().end, last);
    if (hasFirst) {
        // The point size can't change between glBegin and glEnd, so each end is drawn in a batch
        // of its own, after the lines and therefore over them.
        glPointSize(startSize);
        glColor4f(1.0f, 0.588f, 0.0f, 0.7f);
        glBegin(GL_POINTS);
        glVertex2f(first.x, first.y);
        glEnd();
    }
    if (hasLast) {
        glPointSize(endSize);
        glColor4f(1.0f, 0.745f, 0.0f, 0.7f);
        glBegin(GL_POINTS);
        glVertex2f(last.x, last.y);
        glEnd();
    }
    glPopAttrib();
    glPopMatrix();
}

// With textured false nothing is drawn; the matrix push and pop stay balanced either way.
void StitchShape2D::DrawCells(bool textured) const
{
    if (!OwnerShape) return;
    glPushMatrix();
    MultiplyWorldMatrix(*OwnerShape);
    if (textured) {
        glBegin(GL_QUADS);
        for (const StitchCell& c : cells) {
            if (c.corners.size() < 4 || c.texCoords.size() < 4) continue;
            // Equal y on the first two corners means the picture has no height along that side;
            // such a cell is left out, for example one starting (0, 0.5), (1, 0.5).
            if (c.texCoords[0].y == c.texCoords[1].y) continue;
            for (int k = 0; k < 4; ++k) {
                glTexCoord2f(c.texCoords[k].x, c.texCoords[k].y);
                glVertex2f(c.corners[k].x, c.corners[k].y);
            }
        }
        glEnd();
    }
    glPopMatrix();
}

} // namespace Sartorine
