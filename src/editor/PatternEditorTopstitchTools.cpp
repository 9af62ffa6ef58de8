// The topstitch tools of the pattern window: segment topstitch (mode 27)
// stitches the outline line under the pointer whole, free topstitch (mode
// 28) the stretch between two clicks on one outline. The working thick line
// shows what a click would make.
#include "editor/PatternEditor.h"

#include "pattern/curves/Line.h"
#include "pattern/shapes/Shape2D.h"

#include <cmath>
#include <utility>
#include <vector>

namespace Sartorine {

namespace {

bool TakesTopstitch(const Shape2D* shape)
{
    return shape && (shape->kind == KindPattern || shape->kind == KindShape2D) && !shape->Lines.empty();
}

float ListParameterOf(const Line* line, float t) { return line ? line->ToListParameter(t) : 0.0f; }

} // namespace

bool PatternEditor::AddTopstitch(const ParametricLine& stretch)
{
    Shape2D* shape = stretch.OwnerShape;
    if (!TakesTopstitch(shape) || !stretch.StartLine || !stretch.EndLine) return false;
    // Made with the library's default sewing style, as the outline
    // decorations are; the stitch style names it and makes it drawn.
    ThickParametricLine source;
    source.Set(shape, stretch.StartLine, stretch.EndLine, stretch.StartT, stretch.EndT, stretch.Forward);
    source.WholeLoop = false;
    if (!source.IsValid() || source.GetLength() < PointGap()) return false;
    AddThickLinesWithUndo({{shape, new ThickParametricLine(source, ThickParametricLine::Stitch)}});
    return true;
}

bool PatternEditor::UpdateTopstitchPreview()
{
    if (!workingThickLine) NewWorkingThickLine();
    ThickParametricLine& preview = *workingThickLine;
    preview.Style = ThickParametricLine::Stitch;
    preview.SetFlagA();
    if (toolMode == FreeTopstitchMode && topstitchStarted && preview.OwnerShape) {
        // The end goes round the started outline only, the shorter way.
        Shape2D* shape = preview.OwnerShape;
        if (!shape->PickLine(currentPoint, kSewingPickRadius * camera.GetHalfPixelSize(), &camera) ||
            !shape->HoveredLine)
            return false;
        preview.EndLine = shape->HoveredLine;
        preview.EndT = shape->HoveredParameter;
        const float d = shape->Lines.ParameterDifference(ListParameterOf(preview.StartLine, preview.StartT),
                                                         ListParameterOf(preview.EndLine, preview.EndT));
        preview.Forward = d >= 0.0f;
        preview.WholeLoop = false;
        return true;
    }
    PickSewingLine(currentPoint);
    if (!TakesTopstitch(hoveredShape) || !sewingLine) {
        preview.Set(nullptr, nullptr, nullptr, 0.0f, 0.0f, true);
        return false;
    }
    if (toolMode == SegmentTopstitchMode)
        preview.Set(hoveredShape, sewingLine, sewingLine, 0.0f, 1.0f, true);
    else
        preview.Set(hoveredShape, sewingLine, sewingLine, sewingLineT, sewingLineT, true);
    preview.WholeLoop = false;
    return true;
}

bool PatternEditor::MoveTopstitch()
{
    UpdateTopstitchPreview();
    return true;
}

void PatternEditor::PressTopstitch()
{
    // The press point is where the pointer is: a click without a move
    // before it previews first.
    currentPoint = pressPoint;
    if (!UpdateTopstitchPreview()) return;
    if (toolMode == FreeTopstitchMode && !topstitchStarted) {
        topstitchStarted = true;
        return;
    }
    if (AddTopstitch(*workingThickLine)) ResetEditState();
}

} // namespace Sartorine
