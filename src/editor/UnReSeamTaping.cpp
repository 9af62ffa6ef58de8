/*
 * Flips the taping of the listed lines and brings the cloth springs into line, one shape at a
 * time: find the shape's pattern, look up its springs, flip the lines, then push the line data.
 * Undo and redo share this pass because a second flip cancels the first.
 */
#include "editor/UnReSeamTaping.h"

#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/GarmentLink.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"

#include <utility>

namespace Sartorine {

Pattern* TapingPatternOf(Shape2D& shape) { return dynamic_cast<Pattern*>(shape.GetOwnerPattern()); }

TapingSprings* CurrentTapingSprings(Pattern* pattern)
{
    // No pattern, a pattern without cloth and a cloth that is not the current garment all give
    // null.
    GarmentLink* controller = pattern ? pattern->clothController : nullptr;
    if (!controller || controller != CurrentGarment()) return nullptr;
    return controller->LineSprings();
}

void PushTapingLineData(Shape2D& shape, Pattern* pattern, TapingSprings* springs)
{
    if (!pattern) return;
    shape.ResetElasticVertices(springs);
    shape.ApplyLinePropertiesToCloth(pattern->Mesh2D::positions, springs);
}

UnReSeamTaping::UnReSeamTaping(PatternEditor* editor, std::map<Shape2D*, std::vector<Line*>> changed)
    : UnReFunctionCloth(editor),
      changedLines(std::move(changed))
{
}

void UnReSeamTaping::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (!dynamic_cast<PatternEditor*>(editor)) return;
    for (auto& [shape, lines] : changedLines) {
        if (!shape) continue;
        Pattern* pattern = TapingPatternOf(*shape);
        // Each shape's own springs, never another shape's.
        TapingSprings* springs = CurrentTapingSprings(pattern);
        // Stands in for the mesh of a shape that has no pattern, whose lines are still flipped;
        // static, so the reference below stays valid.
        static const std::vector<Vector2> noMesh;
        const std::vector<Vector2>& mesh = pattern ? pattern->Mesh2D::positions : noMesh;
        // The flip reads the line's present state, so a line listed twice would end up unchanged.
        for (Line* line : lines)
            if (line) line->SetSeamTaping(mesh, !line->seamTaping, springs);
        PushTapingLineData(*shape, pattern, springs);
    }
}

} // namespace Sartorine
