// ClothRenderLink: what the render meshes of a garment ask of the garment
// that drives them: the pattern or print a mesh shows, the seam pairs whose
// bands lie on its patterns, the display mode and the particle pick; and
// what the views and the thread setting ask: its centre and the release of
// its per-thread buffers. The cloth controller implements it; a cloth
// shape's controller answers it.
// CurrentClothRender() answers the document's current garment through the
// lookup the document store installs (SetCurrentClothRenderLookup), and null
// without a store or a garment. GUI thread only.
#pragma once

namespace Sartorine {

class MatMesh;
class MatShape;
class Pattern;
class PrintTexture;
class SeamLinePairList;
struct Vector3;

class ClothRenderLink {
public:
    // The garment's seam pairs.
    virtual const SeamLinePairList& SeamPairs() const = 0;
    // 0 for the slab display of flat patterns.
    virtual int DisplayMode() const = 0;
    // The pattern one of whose face render meshes is the mesh, the pattern
    // of the render shape, and the print whose overlay mesh it is; null when
    // none.
    virtual Pattern* FindPatternByMatMesh(MatMesh* mesh) = 0;
    virtual Pattern* FindPatternByMatShape(MatShape* shape) = 0;
    virtual PrintTexture* FindPrintItemByOverlayMesh(MatMesh* mesh) = 0;
    // A negative triangle or vertex clears the pick; otherwise records the
    // triangle, the weights of its second and third corner and the render
    // vertex's particle, and holds particles for a drag.
    virtual void SetPickedParticle(MatMesh* mesh, int triangle, float u, float v, int renderVertex) = 0;
    // The centre the preset views turn about.
    virtual Vector3 GarmentCentre() = 0;
    // The per-thread collision buffers of the cloth and of every collider
    // go, to be sized again by the thread count.
    virtual void ReleaseThreadBuffers() = 0;

protected:
    ~ClothRenderLink() = default;
};

// Installs the lookup CurrentClothRender() asks; null makes it answer null.
void SetCurrentClothRenderLookup(ClothRenderLink* (*lookup)());
ClothRenderLink* CurrentClothRender();

} // namespace Sartorine
