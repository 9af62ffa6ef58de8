// ThickParametricLine: a stretch drawn with a width and a sewing style
// (element kind 29): a plain thick line, a hem, a topstitch or, as SeamLine,
// one side of a seam. Builds and owns the band regions of its style; holds
// one reference on the style. GUI thread only.
#pragma once

#include "core/SuperVector.h"
#include "pattern/seams/ParametricLine.h"
#include "pattern/seams/ThickRegion.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace cwc {
class glShader;
}

namespace Sartorine {

class LineList;
struct MeshTriangleRecord;
class Voxel;
class PatternList;
class PuckeringProperty;
class SeamAllowanceProperty;
class SewingStyleProperty;
class StitchProperty;

class ThickParametricLine : public ParametricLine {
public:
    enum Styles : uint32_t { Plain = 0, Hem = 1, OtherStyle = 2, Stitch = 3, SeamLineStyle = 4 };

    // The normal-map picture of seam-allowance bands.
    static const char* const SeamAllowanceTexturePath;

    ThickParametricLine();
    // The stretch of the source (in practice the editor's temporary line)
    // with its sewing style, named by the style; regions built.
    ThickParametricLine(const ThickParametricLine& source, uint32_t style);
    // The source on a copied shape with the same outline: the lines at the
    // source's line indices; style and sewing style copied; regions built.
    ThickParametricLine(const ThickParametricLine& source, Shape2D* shape);
    // The stretch, flags, style and sewing style; no regions.
    ThickParametricLine(const ThickParametricLine& other);
    ThickParametricLine& operator=(const ThickParametricLine&) = delete;
    ~ThickParametricLine() override;

    // Stretch links, selection, WholeLoop, colour and cached parameters
    // reset (the local parameters and direction stay), kind 29, flags and
    // style at their defaults, and a reference on the library's default
    // sewing style. A style held before is not released.
    void InitDefaults();
    void ReleaseSewingStyle();
    void SetSewingStyle(SewingStyleProperty* style);
    // The style taken (one reference) and the regions rebuilt, with the
    // style's stitches or with the allowance bands only.
    void SetSewingStyle(SewingStyleProperty* style, bool withStitches);
    void SetSewingStyleFromFile(SewingStyleProperty* style, bool buildNow);

    // The regions of the sewing style, in this order: per enabled stitch its
    // line regions then its puckering, then the seam-allowance puckering and
    // the seam-allowance band. Puckering and seam-allowance regions need the
    // shaders on. The regions built before are retired, not deleted.
    void BuildRegions(bool buildNow, bool withStitches);
    void RetireRegions();
    // Rebuilds the current regions' bands in place after the outline
    // changed; a line on no shape has nothing to build from.
    void RebuildRegions();
    // Every current region meshed onto the pattern's triangles (the records
    // and their grid).
    virtual void MapRegions(std::vector<MeshTriangleRecord>& records, const Voxel& grid);
    // The puckering band of every enabled stitch centred on its lines.
    void UpdatePuckeringLayout();
    ThickRegion* AddStitchRegion(StitchProperty* stitch, int32_t repetition, bool buildNow);
    ThickRegion* AddPuckeringRegion(PuckeringProperty* puckering, bool buildNow);
    ThickRegion* AddSeamAllowanceRegion(SeamAllowanceProperty* allowance, int32_t kind,
                                        bool buildNow);

    void CollectStitchRegions(std::vector<ThickRegion*>& out) const;
    int CountRegionsOfKind(int32_t kind) const;
    ThickRegion* FindSeamAllowanceRegion() const;
    // 1 near the start of a stitch-line band, 2 near its end, else 3.
    int HitTestRegionEnds(const Vector2& point, float radius) const;

    // The colour and width of the line in the pattern window.
    void GetLineLook(Vector3& color, float& width, float& alpha) const;
    // 2D pattern window, selection names in use; only lines with flag A.
    void Draw(bool drawRegions, bool drawLine);
    // The regions of one kind in 3D, each with "positionOffset" 0.05 above
    // the one before; the caller's offset runs on through every line.
    void DrawRegions3D(cwc::glShader* program, bool flag, int32_t kind, float& offset) const;
    // After the cloth moved: each stitch region's overlay follows it on the
    // region's visible side; the other bands blend their 3D geometry from
    // the simulated pattern, with a back copy unless `flag`.
    void UpdateRegions3D(PatternList& patterns, bool flag) const;

    // The thick-line record: the stretch when asked, flip, extend start,
    // extend end, the style and the sewing style's place among the styles
    // the file stores (0 when not among them).
    bool WriteBinary(FILE* file, bool withParametricPart) const;
    // Nothing is read before version 228; the style from 230. The stretch is
    // read against the outline when one is given (a shape record still being
    // read), else against the shape's. The stored style index names one of
    // the file's styles; an index past them refuses the record. A refused
    // record leaves the line as it was. The regions of the style read are
    // made but not built.
    bool ReadBinary(FILE* file, unsigned version, Shape2D* shape, bool withParametricPart,
                    const LineList* outline = nullptr);
    // One record of the old outer-line stitch block (both layouts, split at
    // version 82): only the stretch and the three flags are kept. The line
    // then takes the first sewing-style preset, its regions made, not built.
    bool ReadOuterLineStitchRecord(FILE* file, unsigned version, Shape2D* shape,
                                   const QString& textureFolder,
                                   const LineList* outline = nullptr);

    ElementVector<ThickRegion*> CurrentRegions{true};
    ElementVector<ThickRegion*> RetiredRegions{true};
    SewingStyleProperty* SewingStyle = nullptr;
    bool NoEdgeTexture = false;
    bool ExtendStart = true;
    bool ExtendEnd = true;
    bool Flip = false;
    // The decorative page's switches; the bands follow at the next sync.
    bool GetExtendStart() const { return ExtendStart; }
    void SetExtendStart(bool on) { ExtendStart = on; }
    bool GetExtendEnd() const { return ExtendEnd; }
    void SetExtendEnd(bool on) { ExtendEnd = on; }
    bool GetFlip() const { return Flip; }
    void SetFlip(bool on) { Flip = on; }
    bool Reversed = false;
    uint32_t Style = Plain;
    // The element name of a hem or stitch ("Hem_<id>", "Stitch_<id>"); the
    // file keeps no names, so the list reader names what it reads.
    void NameByStyle();

private:
    // Counts the new style before the old one is let go.
    void TakeSewingStyle(SewingStyleProperty* style);
};

} // namespace Sartorine
