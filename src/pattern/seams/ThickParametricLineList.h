// ThickParametricLineList: the thick lines of one shape (hems, decorative
// stitches, seam-line bands), owning or a working view by its flag. GUI
// thread only.
#pragma once

#include "core/SuperVector.h"
#include "pattern/seams/ThickParametricLine.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace Sartorine {

class LineList;
class MatShape;
class PatternList;
class Shape2D;

class ThickParametricLineList : public SuperVector<ThickParametricLine*> {
public:
    explicit ThickParametricLineList(bool owns = false) : SuperVector<ThickParametricLine*>(owns) {}

    // The thick-line block: a count, then every line's record with its
    // stretch.
    bool WriteBinary(FILE* file) const;
    // The block (from version 228) or the old outer-line stitch block (from
    // 76), each record made into a new stitch line (style 3) appended to the
    // list. The stretches are read against the outline when one is given,
    // else against the shape's. A refused block appends nothing.
    bool ReadBinary(FILE* file, unsigned version, Shape2D* shape,
                    const LineList* outline = nullptr);
    bool ReadOuterLineStitches(FILE* file, unsigned version, Shape2D* shape,
                               const QString& textureFolder, const LineList* outline = nullptr);

    // The unselected lines first, then the selected ones, so that a selected
    // line shows on top.
    void Draw(bool drawRegions, bool drawLine);
    // Every line of that style, with its regions.
    void DrawStyle(uint32_t style);
    // ThickParametricLine::UpdateRegions3D on every line.
    void UpdateRegions3D(PatternList& patterns, bool flag) const;
    // A new line's start moves onto the nearest end of the lines of the list
    // (or of its own start line) and its end onto the nearest start, when
    // that lies within the tolerance in millimetres along the outline; only
    // the local parameters change.
    void SnapEnds(ThickParametricLine& line, float tolerance);

    // For the OBJ export: per current region of every line, the render shape
    // that carries its band (a stitch line's own, else the owning pattern's)
    // and the line's name, one entry per region; a region without a render
    // shape adds to neither.
    void CollectThickRegionSceneObjects(std::vector<MatShape*>& sceneObjects,
                                        std::vector<QString>& names) const;

private:
    bool ReadRecords(FILE* file, unsigned version, Shape2D* shape, const QString& textureFolder,
                     const LineList* outline, bool outerLineStitches);
};

} // namespace Sartorine
