// ButtonHead: a button placed on a pattern; itself a curved pattern of the
// garment, tied to its host by the tacks of its button part. GUI thread only.
#pragma once

#include "pattern/pieces/CurvedPattern.h"
#include "sewing/ButtonBase.h"

#include <cstdint>

namespace Sartorine {

class ButtonHeadStyle;

class ButtonHead : public CurvedPattern, public ButtonBase {
public:
    ButtonHead() = default;
    // A head of the style at the picked points, one side per point (both
    // lists non-empty and of one length, internal check otherwise): the
    // style's meshes copied, its bind points on them, placed on the first
    // point's surface.
    ButtonHead(ButtonHeadStyle* headStyle, const std::vector<ParametricPoint>& points,
               const std::vector<int32_t>& sides);
    ~ButtonHead() override = default;

    // Selected itself, or through the pattern it sits on.
    bool IsEntirelySelected(bool withChildren) override;
    // The three bind tacks (bind point k to point k of the first
    // attachment), then the chain tacks between the linked attachments.
    void RebuildTacks() override;
    // The texture coordinates of the style's render model, when the head
    // has a 2D mesh; one per 2D vertex, zero past the model's.
    void UpdateTextureCoordinates() override;

    // The frame of the first attachment's face on its pattern's 3D mesh: the
    // unit face normal (reversed for side 1), the axis (0, 1, 0) x normal
    // and the angle in degrees that turns (0, 1, 0) onto the normal. False,
    // and nothing written, without an attachment on a face of a pattern.
    bool ComputeSurfaceFrame(Vector3& normal, Vector3& tiltAxis, float& tiltDegrees) const;
    // Places the head again on its first attachment's surface: each vertex
    // of the style's 3D mesh turned about the up axis by the attachment's
    // angle, then tilted onto the surface normal, moved to the attachment
    // point and lifted by the style's height offset along the normal.
    // Unless keepMesh, the style's vertices and triangles are copied over
    // the head's first. The style's positions are always the source, so
    // placing again does not accumulate. A style that is not a head style
    // fails the internal check; without a surface frame nothing is moved.
    void PlaceOnPattern(bool keepMesh);
    // Draws an indexed list of the button's model (triangles or lines over
    // the arrays the caller has set) in the style's frame, moved onto the
    // attachment point, lifted by the style's height offset along the
    // normal and turned onto the surface.
    virtual void DrawPlacedMesh(int mode, uint32_t indexCount, const uint32_t* indices);
    // Its marker on the garment at the surface point, in the frame
    // ComputeSurfaceFrame gives: its chain tacks (not the bind tacks) and a
    // line from the point up to the style's origin with a dot at the point;
    // red when selected. Allocates nothing.
    virtual void DrawMarker3D(const Vector3& surfacePoint, const Vector3& tiltAxis, float tiltDegrees);
    // A white 20 mm square at the button's place.
    void Draw2D() override;

    // On the head's own mesh, at the style's bind records.
    ParametricPoint bindPoints[3];
};

} // namespace Sartorine
