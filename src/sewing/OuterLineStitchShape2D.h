// OuterLineStitchShape2D: an outer-line (top) stitch along a stretch of a
// shape's outline (element kind 28, named "Stitch_<id>") that carries its
// own look. Held by its shape's stitch lists; the shape's owning list
// deletes it. GUI thread only.
#pragma once

#include "sewing/StitchProperty.h"
#include "sewing/StitchShape2D.h"

namespace Sartorine {

class OuterLineStitchShape2D : public StitchShape2D, public StitchProperty {
public:
    OuterLineStitchShape2D();
    // A copy of the source's stretch on the owner shape (the end lines are
    // the owner's lines with the source lines' indices) with the source's
    // look; the face setting, line distance and flags keep their defaults.
    OuterLineStitchShape2D(Shape2D& owner, const OuterLineStitchShape2D& source);
    OuterLineStitchShape2D(const OuterLineStitchShape2D&) = delete;
    OuterLineStitchShape2D& operator=(const OuterLineStitchShape2D&) = delete;
    ~OuterLineStitchShape2D() override;

    // The front face of the look, for the element queries.
    Material* GetMaterial(int face) override;
    // The look's query: its front face, else the render mesh's material.
    Material* GetMaterial() override;
    Material* GetLookMaterial();
    StitchProperty* GetStitchProperty() override;
    // Runs only when the look's front face has a colour texture.
    void UpdateTextureCoordinates() override;
    void UpdateRenderTextureCoordinates(bool face) override;
    // The pattern window's drawing: the textured cells when the look has a
    // material, then the stretch in its pick state; nothing without the
    // display flag.
    void Draw2D(bool display);

    // Path, cells and texture layout of the stretch in its current look.
    // A look whose thickness or pitch is not a positive number builds the
    // path but no cells.
    void Regenerate() override;
    // One cell of width w per kept path edge, mitred at the joints and
    // straightened at sharp corners unless corners are curved.
    void BuildStitchCells(float w);
    // Splits cells longer than ten thicknesses and repeats the texture a
    // whole number of times along every run of cells.
    void LayOutStitchTexture() override;
    void ApplyTexture(Texture* texture, int index) override;

private:
    void Init();
};

} // namespace Sartorine
