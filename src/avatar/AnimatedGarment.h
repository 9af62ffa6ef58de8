// AnimatedGarment: the face of a simulated garment that a recorded garment
// animation drives: its cloth mesh, whether it is simulating, the frame of
// vertices it records and the blend of two frames it plays. The cloth
// controller implements it. CurrentAnimatedGarment() answers the document's
// current garment through the lookup the document store installs
// (SetCurrentAnimatedGarmentLookup), and null without a store or a garment.
// GUI thread only.
#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>

namespace Sartorine {

class InteractiveMesh;
struct Vector3;

class AnimatedGarment {
public:
    // The cloth mesh the animation targets.
    virtual InteractiveMesh* AnimatedMesh() = 0;
    virtual bool IsSimulating() const = 0;
    // The vertices a frame holds when it is written in pattern order.
    virtual int32_t GetRepresentativeVertexCount() = 0;
    // Appends the 3D vertices of every pattern that has some, in pattern
    // order, as three floats each.
    virtual void WriteFrameVertices(std::FILE* stream) const = 0;
    // Blends frames a and b at t into the garment (frames in pattern order
    // unless framesInMeshOrder), then the particles follow.
    virtual void ApplyAnimationFrame(bool framesInMeshOrder, uint32_t frameVertexCount,
                                     const Vector3* a, const Vector3* b, float t) = 0;
    // The name of the garment's render node; empty without one.
    virtual QString RenderNodeName() const = 0;

protected:
    ~AnimatedGarment() = default;
};

// Installs the lookup CurrentAnimatedGarment() asks; null makes it answer
// null.
void SetCurrentAnimatedGarmentLookup(AnimatedGarment* (*lookup)());
AnimatedGarment* CurrentAnimatedGarment();

} // namespace Sartorine
