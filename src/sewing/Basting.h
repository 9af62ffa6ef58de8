// Basting: base of the garment's tacks (held in the garment container's
// basting list, which owns them), with the point records their ends are made
// of. GUI thread only.
#pragma once

#include "core/Element.h"
#include "core/Vector3.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace Sartorine {

class Camera;
class Mesh;
class Pattern;
class PatternList;
class RecordReader;

// A point on a pattern: its 2D place in the pattern's own coordinates and the
// triangle (2D and 3D meshes share the numbering) with its weights.
struct ParametricPoint {
    Pattern* pattern = nullptr; // not owned
    float position[2] = {0.0f, 0.0f};
    int32_t triangle = -1;
    float weights[3] = {1.0f, 0.0f, 0.0f};

    // 28 bytes: the pattern's number, position, triangle, weights. False for
    // a point without a pattern, which no file could name.
    bool Write(FILE* file) const;
    // The pattern is patterns[patternIndexBase + number]; false, changing
    // nothing, on a short record or a number naming no pattern.
    bool Read(RecordReader& in, const PatternList& patterns, unsigned patternIndexBase);
    // Bound again to the pattern's current 2D mesh from the stored place
    // (under the pattern's world matrix); the triangle is -1 off the mesh.
    void Relocate();
    // Bound to the triangle at the weights; the 2D place is the weighted
    // 2D mesh corners taken back into the pattern's own coordinates.
    void Set(Pattern* host, int32_t triangleIndex, const float w[3]);
    // On a triangle of its pattern's 3D mesh; Placed3D also asks that the
    // pattern take part in 3D (active or frozen).
    bool OnMesh() const;
    bool Placed3D() const;
    // The place on the pattern's simulated mesh; OnMesh first.
    Vector3 Position3D() const;
};

// A point on a collider triangle, with the collider's counts when it was made:
// the point only holds on that same mesh.
struct SolidParametricPoint {
    int32_t triangle = -1;
    float weights[3] = {1.0f, 0.0f, 0.0f};
    int32_t collider = -1;
    int32_t colliderTriangleCount = 0;
    int32_t colliderVertexCount = 0;

    // The collider index is inside the list and that collider still has the
    // stored counts.
    bool IsValidFor(const std::vector<Mesh*>& colliders) const;

    // 28 bytes: triangle, weights, collider, triangle count, vertex count.
    bool Write(FILE* file) const;
    bool Read(RecordReader& in);
    // The place on the collider; IsValidFor first.
    Vector3 PositionOn(const Mesh& mesh) const;
};

// How the cloth controller asks a basting to draw itself in 3D.
struct BastingDrawStyle {
    Vector3 colour;
    Vector3 selectionColour;
    float opacity = 1.0f;
    float lineWidth = 1.0f;
    float endPointSize = 7.0f;
    bool showEnds = false;
    // The avatar's collision meshes the ends on the avatar lie on.
    const std::vector<Mesh*>* colliders = nullptr;
};

class Basting : public Element {
public:
    Basting() = default;
    ~Basting() override = default;

    // Selects the whole basting.
    void Select() override;

    // Every cloth end bound again to its pattern's new 2D mesh; ends on the
    // avatar stay as they are.
    virtual void RelocateEnds() = 0;

    // The record of the basting's own kind.
    virtual bool WriteBinary(FILE* file) const = 0;
    // Appends the record's entries; false, changing nothing, on a short or
    // damaged record (a count the bytes cannot hold, a pattern not in the list).
    virtual bool ReadBinary(FILE* file, unsigned version, const PatternList& patterns,
                            unsigned patternIndexBase) = 0;

    // The garment body's form: a kind word (0 a tack, 1 on the avatar), then
    // the record. Any non-zero kind reads as a tack on the avatar.
    static bool WriteWithKind(FILE* file, const Basting& basting);
    static std::unique_ptr<Basting> ReadWithKind(FILE* file, unsigned version,
                                                 const PatternList& patterns,
                                                 unsigned patternIndexBase);

    // Its ends (and lines) in the pattern window, in world coordinates.
    virtual void Draw2D() {}
    // Its 3D drawing on the garment under its id as GL name: the lines
    // between placed ends dashed in the colour and white, and with showEnds
    // the ends; the picked part in the selection colour. Allocates nothing.
    virtual void Draw3D(const BastingDrawStyle&) {}
    // Selects the basting and picks the end whose 3D place projects within
    // 4 pixels of the cursor (widget pixels, y from the top), the nearer
    // to the eye of two; the whole basting (2) when none or both at one
    // distance. The base picks the whole basting.
    virtual void PickEnd(const Camera& camera, float x, float y, const std::vector<Mesh*>& colliders);

    // 0 the first end is picked, 1 the second, 2 both.
    int32_t selectedEnd = 2;
};

} // namespace Sartorine
