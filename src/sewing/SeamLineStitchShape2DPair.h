// SeamLineStitchShape2DPair: a stitch along a stretch of a seam: one look
// drawn on both seam lines of a SeamLinePair over the same fraction of each
// (element kind 28, named "Stitch_<id>"). Owns its two stitch shapes; the
// seam pair is not owned. SeamLineStitchShape2DPairList: the pairs of one
// seam, owning or a working view by its flag. GUI thread only.
#pragma once

#include "core/Element.h"
#include "core/SuperVector.h"
#include "sewing/StitchProperty.h"
#include "sewing/StitchShape2D.h"

#include <QString>

#include <cstdio>

namespace Sartorine {

class SeamLinePair;

class SeamLineStitchShape2DPair : public StitchProperty, public Element {
public:
    SeamLineStitchShape2DPair();
    // A copy of the source bound to the source's seam pair, each side on the
    // source side's stretch.
    SeamLineStitchShape2DPair(SeamLinePair* pair, const SeamLineStitchShape2DPair& source);
    SeamLineStitchShape2DPair(const SeamLineStitchShape2DPair&) = delete;
    SeamLineStitchShape2DPair& operator=(const SeamLineStitchShape2DPair&) = delete;
    ~SeamLineStitchShape2DPair() override;

    void Init();
    // The look, the range and the seam pair; nothing onto itself.
    void CopyFrom(const SeamLineStitchShape2DPair& source);
    // Range 0..1, no seam pair, both sides' paths and meshes cleared.
    void Reset();
    // Binds the pair and fits both sides to the fractions a..b of their seam
    // lines; without seam pair, or with a seam line on no shape, the
    // stretches stay. The meshes are not touched.
    void SetRange(SeamLinePair* pair, float a, float b);

    void UpdateTextureCoordinates() override {}
    void UpdateRenderTextureCoordinates(bool face) override;
    Material* GetMaterial() override;
    Material* GetMaterial(int face) override;
    void Select() override;
    void Deselect() override;

    // Pick name, the sides' stretches, then the textured cells.
    void Draw2D(bool textured, bool display, bool outlineOnly);

    // The look, each side's stretch and mesh, then from and to.
    bool WriteBinary(FILE* file) const;
    // Sides only above version 81, on the seam lines' shapes. False, with
    // the pair to be discarded, on a short or damaged record.
    bool ReadBinary(FILE* file, unsigned version, SeamLinePair* pair, const QString& folder);

    float from = 0.0f;
    float to = 1.0f;
    StitchShape2D shapes[2];
    SeamLinePair* seamPair = nullptr;
};

class SeamLineStitchShape2DPairList : public ElementVector<SeamLineStitchShape2DPair*> {
public:
    explicit SeamLineStitchShape2DPairList(bool owns = false)
        : ElementVector<SeamLineStitchShape2DPair*>(owns)
    {
    }

    void DrawForPicking(bool display);
    void DeselectAll();

    // A u32 count, then each pair.
    bool WriteBinary(FILE* file) const;
    // Pairs whose side meshes are both non-empty are appended; the others
    // are discarded. A short or damaged list appends nothing and gives false.
    bool ReadBinary(FILE* file, unsigned version, SeamLinePair* pair, const QString& folder);
};

} // namespace Sartorine
