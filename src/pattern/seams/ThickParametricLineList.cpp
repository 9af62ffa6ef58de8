// ThickParametricLineList: drawing in the pattern window and the snapping of
// a new line's ends, and the render shapes of the bands for export. The
// records are in ThickParametricLineRecord.cpp.
#include "pattern/seams/ThickParametricLineList.h"

#include "graphics/MatShape.h"
#include "pattern/curves/LineList.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"

#include <vector>

namespace Sartorine {

// Works on the thick lines of a list as a group: draws them, snaps a new line's ends to theirs,
// and gathers the render shapes of their bands for export. Null entries are skipped throughout.
// Drawing is left to each line's own Draw, which ignores lines without a shape or without flag A.
void ThickParametricLineList::Draw(bool drawRegions, bool drawLine)
{
    for (bool selected : {false, true})
        for (ThickParametricLine* line : elements)
            if (line && (line->SelectedPart != 0) == selected) line->Draw(drawRegions, drawLine);
}

void ThickParametricLineList::DrawStyle(uint32_t style)
{
    // Goes in list order, whether lines are selected or not.
    for (ThickParametricLine* line : elements)
        if (line && line->Style == style) line->Draw(true, true);
}

void ThickParametricLineList::SnapEnds(ThickParametricLine& line, float tolerance)
{
    // The search runs along the line's own outline, so a line without a shape or without both end
    // lines is left unchanged.
    if (!line.OwnerShape || !line.StartLine || !line.EndLine) return;
    const LineList& outline = line.OwnerShape->Lines;
    std::vector<Line*> lines;
    std::vector<float> parameters;
    lines.reserve(elements.size());
    parameters.reserve(elements.size());
    // The start snaps to the ends of the lines, the end to their starts.
    for (const ThickParametricLine* other : elements) {
        // lines and parameters are parallel: entry i of one belongs to entry i of the other, so a
        // skipped line must add to neither.
        if (!other || !other->EndLine) continue;
        lines.push_back(other->EndLine);
        parameters.push_back(other->EndT);
    }
    outline.FindNearestParameter(*line.StartLine, line.StartT, lines, parameters, tolerance, true);
    // The start's candidates must go before the starts are collected, or the end could also snap
    // to other lines' ends.
    lines.clear();
    parameters.clear();
    for (const ThickParametricLine* other : elements) {
        if (!other || !other->StartLine) continue;
        lines.push_back(other->StartLine);
        parameters.push_back(other->StartT);
    }
    outline.FindNearestParameter(*line.EndLine, line.EndT, lines, parameters, tolerance, true);
}

void ThickParametricLineList::CollectThickRegionSceneObjects(std::vector<MatShape*>& sceneObjects,
                                                             std::vector<QString>& names) const
{
    const ElementIdMapType& map = ElementIdMap();
    for (const ThickParametricLine* line : elements) {
        if (!line) continue;
        for (const ThickRegion* region : line->CurrentRegions) {
            if (!region) continue;
            MatShape* shape = nullptr;
            if (region->SourceKind == ThickRegion::StitchLine) {
                const auto it = map.find(region->LinkedElementId);
                // Id 0 means no linked element. The cast gives null for an element of another
                // type, and the region is then left out.
                if (region->LinkedElementId != 0 && it != map.end()) shape = dynamic_cast<MatShape*>(it->second);
            } else if (Pattern* pattern = line->GetPattern()) {
                shape = pattern->GetRenderShape();
            }
            if (!shape) continue;
            // Both vectors grow together, so equal positions match. Shapes can repeat: a line with
            // both allowance regions adds its pattern's shape twice, under the same name.
            sceneObjects.push_back(shape);
            names.push_back(line->name);
        }
    }
}

} // namespace Sartorine
