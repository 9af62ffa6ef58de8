// ButtonHead: the surface frame at its attachment, the head's mesh placed
// there and the placed drawing of its model.
#include "sewing/ButtonHead.h"

#include "core/Failure.h"
#include "core/Matrix3.h"
#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "graphics/Source.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "sewing/ButtonStyleBase.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

// The factor the button placement turns degrees with.
constexpr float kDegreesPerRadian = 180.0f / 3.141592f;
const Vector3 kSelectedColour(1.0f, 0.0f, 0.0f);
// The bind tacks come first in a head's list.
constexpr size_t kBindTackCount = 3;

// Treats v as a column vector: each result component is one row of m times v. There is no
// translation; PlaceOnPattern adds the origin itself.
Vector3 Apply(const Matrix3& m, const Vector3& v)
{
    return Vector3(m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z, m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
                   m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z);
}

} // namespace

// The lists must be non-empty and of equal length: two points with one side fail the check. In
// that case, or without a style, the constructor returns early and leaves a head with no style and
// no attachments.
ButtonHead::ButtonHead(ButtonHeadStyle* headStyle, const std::vector<ParametricPoint>& points,
                       const std::vector<int32_t>& sides)
{
    for (ParametricPoint& b : bindPoints) b.pattern = this;
    const bool lists = !points.empty() && points.size() == sides.size();
    stAssert(lists, "Source/Cloth/Trim/ButtonHead", 1180);
    stAssert(headStyle != nullptr, "Source/Cloth/Trim/ButtonHead", 1182);
    if (!lists || !headStyle) return;
    // The style must be set before PlaceOnPattern and UpdateTextureCoordinates below, which both
    // read it from the member.
    SetStyle(headStyle);
    InitFromPointsStraight({}, nullptr, true, false, true);
    InitDefaults();
    firstMeshing = 0;
    SetFabric(headStyle->GetFabric());
    Mesh2D::CopyFrom(*headStyle, Vector2(0.0f, 0.0f), false);
    Mesh3D::CopyFrom(*headStyle);
    for (int k = 0; k < 3; ++k) {
        const ButtonBindRecord& r = headStyle->bindRecords[k];
        // The record's triangle numbers and weights refer to the style's mesh, and hold on the
        // head because its meshes were just copied from that style.
        bindPoints[k].triangle = int32_t(r.triangle);
        bindPoints[k].weights[0] = r.w0;
        bindPoints[k].weights[1] = r.w1;
        bindPoints[k].weights[2] = r.w2;
    }
    // Attachments must exist before the placing that follows: without one, ComputeSurfaceFrame
    // fails and the head would stay at the model's own coordinates.
    for (size_t i = 0; i < points.size(); ++i) attachments.emplace_back(points[i], sides[i]);
    PlaceOnPattern(true);
    ResetPlacementInFrontOfAvatar();
    arrangement.InitDefaults();
    arrangement.name = QStringLiteral("Arrangement Point");
    UpdateTextureCoordinates();
    ResetVertexFlags(true);
    BuildVertexTriangleLists();
    ClearParticleSelection();
}

// A head also counts as selected when the pattern under its first attachment is. The argument
// makes no difference.
bool ButtonHead::IsEntirelySelected(bool) { return IsSelected() || HasValidAttachment(); }

void ButtonHead::RebuildTacks()
{
    if (!BeginTackRebuild()) return;
    // Each bind tack joins one point on the head's own model to the matching point of the first
    // attachment. They must be added before the chain tacks, because DrawMarker3D skips the first
    // three entries of the list.
    for (unsigned k = 0; k < kBindTackCount; ++k)
        tacks.push_back(new Tack(bindPoints[k], attachments.front().GetPoint(k)));
    AppendChainTacks();
}

void ButtonHead::UpdateTextureCoordinates()
{
    // Each early return in this method leaves the existing texture coordinates as they were.
    if (Mesh2D::vertexCount == 0 || !style) return;
    MatShape* render = style->renderShape;
    if (!render || !render->shape) return;
    const Shape& shape = *render->shape;
    const Source* source = nullptr;
    for (const IndexedMesh* mesh : shape.meshes.elements) {
        if (!mesh) continue;
        // Picks a source that is neither positions nor normals and lies inside the list. With
        // positions in 0, normals in 1 and the list 0, 1, 2, it takes 2. The search does not stop
        // at a match, so the last one over all meshes wins.
        for (int32_t s : mesh->texCoordSources) {
            if (s == mesh->positionSource || s == mesh->normalSource || s < 0 ||
                size_t(s) >= shape.sources.size())
                continue;
            source = shape.sources[size_t(s)];
        }
    }
    if (!source || !source->data || source->stride < 2) return;
    // The array keeps one entry per 2D vertex, which the model's own count
    // need not match: what the model lacks stays at zero.
    textureCoordinates.assign(Mesh2D::vertexCount, Vector2(0.0f, 0.0f));
    // If the model has 100 entries and the mesh 120 vertices, the last 20 keep zero. The stride
    // counts floats per entry: with stride 3, vertex 4 reads data[12] and data[13].
    const uint32_t n = std::min(source->count, Mesh2D::vertexCount);
    for (uint32_t i = 0; i < n; ++i)
        textureCoordinates[i] = Vector2(source->data[size_t(i) * size_t(source->stride)],
                                        source->data[size_t(i) * size_t(source->stride) + 1]);
}

void ButtonHead::DrawMarker3D(const Vector3& surfacePoint, const Vector3& tiltAxis, float tiltDegrees)
{
    if (attachments.empty()) return;
    const bool selected = IsSelected();
    BastingDrawStyle look;
    look.colour = selected ? kSelectedColour : ButtonTackColour();
    // Both colours are the same, so a tack's own picked state does not alter its look here; the
    // head's selection alone decides it.
    look.selectionColour = look.colour;
    look.opacity = selected ? 1.0f : 0.5f;
    look.lineWidth = 1.0f;
    look.endPointSize = selected ? 2.0f : 4.0f;
    look.showEnds = selected;
    // The three bind tacks are passed over, leaving only the chain between attachments to be
    // drawn.
    for (size_t i = kBindTackCount; i < tacks.size(); ++i)
        if (tacks[i]) tacks[i]->Draw3D(look);

    const float height = style ? style->heightOffset : 0.0f;
    glPushMatrix();
    glTranslatef(surfacePoint.x, surfacePoint.y, surfacePoint.z);
    // A near-zero axis means the normal lies along y, so the tilt is about 0 or 180 degrees;
    // comparing with 90 tells the two apart. The turn by rotationAngle, issued last, acts on the
    // vertices first.
    if (tiltAxis.Length() > 1e-6f) glRotatef(tiltDegrees, tiltAxis.x, tiltAxis.y, tiltAxis.z);
    else if (tiltDegrees > 90.0f) glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(attachments.front().rotationAngle, 0.0f, 1.0f, 0.0f);
    // The tacks drawn above leave the current colour white, so it must be set again for the
    // marker.
    glColor4f(look.colour.x, look.colour.y, look.colour.z, look.opacity);
    glBegin(GL_LINES);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, height, 0.0f);
    glEnd();
    glPointSize(look.endPointSize);
    glBegin(GL_POINTS);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glEnd();
    glPopMatrix();
}

// With keepMesh the present 3D mesh is kept as the target, as in the constructor, which has just
// copied it; otherwise it is taken from the style again. If no surface frame can be found, the
// vertices are not moved.
void ButtonHead::PlaceOnPattern(bool keepMesh)
{
    auto* headStyle = dynamic_cast<ButtonHeadStyle*>(style);
    if (!headStyle) {
        ST_ASSERT(false);
        return;
    }
    if (!keepMesh) {
        Mesh3D::CopyFrom(*headStyle);
        // Placed again whenever its pattern is laid out anew: the flags
        // start over only when the style's mesh has another size.
        if (vertexFlagsA.size() != GetVertexCount() || vertexFlagsB.size() != GetVertexCount())
            ResetVertexFlags(true);
    }
    Vector3 n, axis;
    float tilt = 0.0f;
    if (!ComputeSurfaceFrame(n, axis, tilt)) return;
    const ButtonAttachment& a = attachments.front();
    Vector3 p;
    a.mainPoint.pattern->GetPointOnFace3D(&p, uint32_t(a.mainPoint.triangle), a.mainPoint.weights);
    // The head stands off the cloth along the normal: with normal (0, 0, 1) and heightOffset 2 it
    // sits 2 further along z. Side 1 has already flipped n, which puts it on the other face.
    const Vector3 origin = p + n * headStyle->heightOffset;
    Matrix3 turn, onto;
    // The matrix helper is given radians while the angles are kept in degrees. The tilt was made
    // with the same factor, so dividing by it here gives back the angle from acos.
    AxisAngleToMatrix3(turn, a.rotationAngle / kDegreesPerRadian, Vector3(0.0f, 1.0f, 0.0f));
    const float axisLength = axis.Length();
    if (axisLength > 1e-6f) {
        // The axis is scaled to unit length here; the drawing can pass it as it is, because
        // glRotatef normalizes its axis.
        AxisAngleToMatrix3(onto, tilt / kDegreesPerRadian, axis * (1.0f / axisLength));
    } else if (n.y < 0.0f) {
        // Straight down, as the drawing turns it: the model must turn over.
        AxisAngleToMatrix3(onto, 180.0f / kDegreesPerRadian, Vector3(1.0f, 0.0f, 0.0f));
    }
    // The button must turn about its own up axis before it is tilted onto the surface. In the
    // other order, rotationAngle would turn it about the world's y axis and swing it off the
    // normal.
    const Matrix3 r = onto.Multiply(turn);
    const Vector3* source = headStyle->Mesh3D::vertices.get();
    const uint32_t count = std::min(Mesh3D::vertexCount, headStyle->Mesh3D::vertexCount);
    if (!source || !Mesh3D::vertices) return;
    // Reads from the style's unplaced vertices, not the head's own, so placing the head again does
    // not pile one transform on another. The smaller count keeps both arrays within bounds.
    for (uint32_t i = 0; i < count; ++i) Mesh3D::vertices[i] = Apply(r, source[i]) + origin;
    Mesh3D::MarkChanged();
}

// On false the three outputs are not written. The triangle is checked against the host's current
// count, because a point off the mesh has triangle -1 and a new meshing can change the count.
bool ButtonHead::ComputeSurfaceFrame(Vector3& normal, Vector3& tiltAxis, float& tiltDegrees) const
{
    if (attachments.empty()) return false;
    const ButtonAttachment& a = attachments.front();
    Pattern* host = a.mainPoint.pattern;
    if (!host || a.mainPoint.triangle < 0 ||
        uint32_t(a.mainPoint.triangle) >= host->GetTriangleCount())
        return false;
    const float corners[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vector3 v[3];
    // A weight of 1 on one corner and 0 on the others yields that corner's place, so three calls
    // give the whole triangle.
    for (int k = 0; k < 3; ++k) host->GetPointOnFace3D(&v[k], uint32_t(a.mainPoint.triangle), corners[k]);
    Vector3 n = (v[1] - v[0]).Cross(v[2] - v[0]);
    NormalizeVec3(n);
    if (a.side == 1) n = n * -1.0f;
    normal = n;
    // This is the cross product of the y axis and the normal, so turning about it by the tilt
    // brings y onto the normal. For normal (1, 0, 0) the axis is (0, 0, -1) and the tilt 90
    // degrees. It shrinks to zero as the normal nears straight up or down.
    tiltAxis = Vector3(n.z, 0.0f, -n.x);
    // A normal a rounding step longer than 1 must not leave acos's domain.
    tiltDegrees = std::acos(std::clamp(n.y, -1.0f, 1.0f)) * kDegreesPerRadian;
    return true;
}

// The vertices come from the arrays the caller has set up, which must hold the model in its own
// coordinates: vertices already moved by PlaceOnPattern would be placed twice.
void ButtonHead::DrawPlacedMesh(int mode, uint32_t indexCount, const uint32_t* indices)
{
    Vector3 n, axis;
    float tilt = 0.0f;
    if (!indices || indexCount == 0 || !ComputeSurfaceFrame(n, axis, tilt)) return;
    const ButtonAttachment& a = attachments.front();
    Vector3 p;
    a.mainPoint.pattern->GetPointOnFace3D(&p, uint32_t(a.mainPoint.triangle), a.mainPoint.weights);
    const Vector3 origin = p + n * (style ? style->heightOffset : 0.0f);
    // Every early return lies above this push, so the matrix stack stays balanced.
    glPushMatrix();
    glTranslatef(origin.x, origin.y, origin.z);
    // The turn about the button's own up axis comes first, then the tilt.
    if (axis.Length() > 1e-6f) {
        glRotatef(tilt, axis.x, axis.y, axis.z);
    } else if (n.y < 0.0f) {
        // Straight down: the axis vanishes, yet the model must still turn over.
        glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
    }
    glRotatef(a.rotationAngle, 0.0f, 1.0f, 0.0f);
    glDrawElements(GLenum(mode), GLsizei(indexCount), GL_UNSIGNED_INT, indices);
    glPopMatrix();
}

} // namespace Sartorine
