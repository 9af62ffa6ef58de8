// Seam modify (mode 9): a press picks a seam line (or starts a band), a
// drag moves the picked end or the whole line along its outline on a
// working copy, the release commits it as one undo step; the typed length
// of that line; and the lengths the 2D view's length dialog starts from.
#include "editor/PatternEditor.h"

#include "core/Failure.h"
#include "core/Matrix3.h"
#include "core/ViewControlSettings.h"
#include "editor/UnReTranslateParametricLine.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"


#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

bool ShiftHeld() { return (HeldKeyState & ViewKeyShift) != 0; }

// The length entry picks the outline within 30 screen pixels.
constexpr float kLengthEntryPickPixels = 30.0f;

// Turns a parameter on one line into a position along the whole outline, so that places on
// different lines can be compared and subtracted. A null line counts as position 0.
float ListParameter(const Line* line, float t) { return line ? line->ToListParameter(t) : 0.0f; }

// The stretch fields a seam-line edit writes and restores.
struct Stretch {
    Shape2D* shape;
    Line* startLine;
    Line* endLine;
    // Each parameter is relative to its own line, so two stretches match only if the lines agree
    // as well as the numbers.
    float startT, endT;
    bool forward;

    static Stretch Of(const ParametricLine& l)
    {
        return {l.OwnerShape, l.StartLine, l.EndLine, l.StartT, l.EndT, l.Forward};
    }
    void WriteInto(ParametricLine& l) const
    {
        l.OwnerShape = shape;
        l.StartLine = startLine;
        l.EndLine = endLine;
        l.StartT = startT;
        l.EndT = endT;
        l.Forward = forward;
        // Runs last because it needs all six fields in place. Other members of the target, such as
        // its selection, keep their values.
        l.NormalizeEnds();
    }
};

// The world place at the middle of the stretch.
Vector2 MiddleOf(const SeamLine& line)
{
    // The shape is used without a null check, so the caller must pass a line that has an owner
    // shape.
    const Shape2D* shape = line.OwnerShape;
    const float half = line.GetFraction(false) / 2;
    float p = ListParameter(line.StartLine, line.StartT) + (line.Forward ? half : -half);
    // Wraps the middle past the outline's start. A forward stretch from 0.9 covering 0.4 gives 0.9
    // + 0.2 = 1.1, wrapped to 0.1; a backward one from 0.1 gives -0.1, wrapped to 0.9.
    p -= std::floor(p);
    float local = 0.0f;
    const Line* at = shape->Lines.FindLineAt(p, local);
    return at ? TransformPoint2D(shape->GetWorldMatrix(), at->GetPointAt(local)) : Vector2();
}

} // namespace

void PatternEditor::PressSeamModify()
{
    // Must come before the deselection below, because FinishSelectionStep is given this state as
    // the one before the press.
    TakeSelectionSnapshot(selectionBefore);
    PickSewingLine(pressPoint);
    pickedShape = hoveredShape;
    if (!ShiftHeld()) DeselectEverything();
    SeamLinePairList& pairs = seamLinePairs;
    const QPointF screen(pressScreenPoint.x, pressScreenPoint.y);
    if (pickedShape && sewingLine &&
        pairs.PickSeamLine(pickedShape, pressPoint, PickTolerance(), screen) && pairs.pickedLine) {
        SeamLine& line = *pairs.pickedLine;
        const bool wasSelected = line.SelectedPart != 0;
        // With Shift, a line that was selected is deselected, and any other takes the picked part.
        // The pick itself stays set either way, so a drag can still follow.
        line.SelectedPart = ShiftHeld() && wasSelected ? 0u : uint32_t(pairs.pickedEnd);
        rubberBand = false;
    } else {
        // Clearing the pick keeps the following move and release from editing a line picked
        // earlier.
        pairs.pickedPair = nullptr;
        pairs.pickedLine = nullptr;
        pairs.pickedEnd = 0;
        rubberBand = true;
        rubberBandStart = rubberBandEnd = pressPoint;
    }
    FinishSelectionStep(selectionBefore, true);
}

bool PatternEditor::MoveSeamModify(bool firstMove)
{
    const Vector2 point = currentPoint;
    SeamLine* current = seamLinePairs.pickedLine;
    const bool leftAlone = HeldButtonState == ViewButtonLeft;
    if (leftAlone && firstMove && pickedShape && sewingLine && current) {
        // The first move opens the edit: the drag works on this copy, and CommitSeamLineEdit
        // accepts it only while sewingClicks is 1.
        workingSeamLine = *current;
        seamDragStart = ListParameter(sewingLine, sewingLineT);
        sewingClicks = 1;
    }
    const float radius = kSewingPickRadius * camera.GetHalfPixelSize();
    if (leftAlone && sewingClicks == 1 && current && pickedShape &&
        pickedShape->PickLine(point, radius, &camera) && pickedShape->HoveredLine) {
        // Every move starts again from the stored ends, because the offset is measured from the
        // press. Pressed at 0.30 with the pointer at 0.45, the offset is 0.15 however many moves
        // came between.
        Stretch::Of(*current).WriteInto(workingSeamLine);
        const int part = seamLinePairs.pickedEnd;
        const float offset =
            ListParameter(pickedShape->HoveredLine, pickedShape->HoveredParameter) - seamDragStart;
        // Part 1 moves the start alone, part 2 the end alone, and any other part moves both, which
        // shifts the whole line.
        workingSeamLine.MoveEnds(part != 2, part != 1, offset);
        // An open outline cannot be run through past its ends, so the order of the two ends sets
        // the direction: start 0.7 and end 0.4 make Forward false. On a closed outline the copied
        // direction stays.
        if (!pickedShape->Lines.IsClosed())
            workingSeamLine.Forward = ListParameter(workingSeamLine.EndLine, workingSeamLine.EndT) >=
                                      ListParameter(workingSeamLine.StartLine, workingSeamLine.StartT);
        seamLinePairs.SnapSeamLineEnds(&workingSeamLine, PointGap());
        return true;
    }
    UpdateSeamLinePairHover(point, PickTolerance());
    if (rubberBand) rubberBandEnd = point;
    return true;
}

void PatternEditor::ReleaseSeamModify(const Vector2& drag)
{
    // The commit goes first, and the band selects only if it returns false. An edit undone for
    // overlap returns true and so selects nothing.
    const bool committed = CommitSeamLineEdit(drag);
    if (!committed && rubberBand) SelectInRectangle(ShiftHeld());
}

// The delta is only tested for zero; the new ends come from workingSeamLine.
bool PatternEditor::CommitSeamLineEdit(const Vector2& delta)
{
    SeamLinePair* pair = seamLinePairs.pickedPair;
    SeamLine* line = seamLinePairs.pickedLine;
    if (!pair || !line || (delta.x == 0.0f && delta.y == 0.0f) || !workingSeamLine.OwnerShape ||
        sewingClicks != 1)
        return false;
    const Stretch saved = Stretch::Of(*line);
    const Stretch wanted = Stretch::Of(workingSeamLine);
    // The line has these ends already (a typed length committed them).
    if (wanted.shape == saved.shape && wanted.startLine == saved.startLine &&
        wanted.endLine == saved.endLine && wanted.startT == saved.startT &&
        wanted.endT == saved.endT && wanted.forward == saved.forward)
        return false;
    // Taken before the line is written, so the undo step holds the old ends.
    const ParametricLineForUndo snapshot(line);
    // The checks below look at the real pairs, so the new ends go in first and are put back if a
    // check refuses them.
    wanted.WriteInto(*line);
    if (CheckSewingOverlap(seamLinePairs)) {
        saved.WriteInto(*line);
        return true;
    }
    if (!pair->IsValid(false, true)) {
        ShowMessageBox(InvalidSewingMessage());
        saved.WriteInto(*line);
        ResetEditState();
        return false;
    }
    // Done once the ends have passed both checks, so a refused edit leaves the stitch shapes
    // alone.
    pair->RebuildStitchShapes();
    AddUndo(new UnReTranslateParametricLine(this, pair, snapshot));
    return true;
}

bool PatternEditor::SetSeamLineLength(const Vector2& point, float length)
{
    Shape2D* shape = pickedShape;
    if (!shape || !(shape->Lines.totalLength > 0.0f) || !workingSeamLine.OwnerShape) return false;
    const float outline = shape->Lines.totalLength;
    // The wanted length as a share of the outline: 50 on an outline of 200 gives 0.25, and
    // anything above 200 gives 1.
    float x = std::clamp(length / outline, -1.0f, 1.0f);
    const float tolerance = kLengthEntryPickPixels * 2.0f * camera.GetHalfPixelSize();
    if (shape->PickLine(point, tolerance, &camera) && shape->HoveredLine) {
        // Leaves the change still needed: wanted 0.25 less current 0.20 is 0.05. On a forward line
        // the sign flips, so picked end 1 moves the start by -0.05 and picked end 2 moves the end
        // by +0.05; both lengthen it. A backward line gets the opposite signs.
        x -= workingSeamLine.GetFraction(false) * workingSeamLine.OwnerShape->Lines.totalLength /
             outline;
        if (workingSeamLine.Forward) x = -x;
        switch (seamLinePairs.pickedEnd) {
        case 1: workingSeamLine.MoveEnds(true, false, x); break;
        case 2: workingSeamLine.MoveEnds(false, true, -x); break;
        // A length can be set only by moving one end, so a pick of the whole line is refused.
        default: stAssert(false, "PatternEditor", 20625); return false;
        }
    }
    seamLinePairs.SnapSeamLineEnds(&workingSeamLine, kMinimumPointGap);
    return CommitSeamLineEdit(point);
}

bool PatternEditor::GetSewingLengthEntry(float& length, float& otherLength, Vector2& middle)
{
    if (toolMode == EditSewingMode) {
        const SeamLine* current = seamLinePairs.pickedLine;
        if (!current || !workingSeamLine.IsValid(false)) return false;
        // In this mode the two lengths can differ: the first is that of the stored line, the
        // second that of the working copy.
        length = current->GetLength(false);
        otherLength = workingSeamLine.GetLength(false);
        middle = MiddleOf(workingSeamLine);
        return true;
    }
    if (toolMode != FreeSewingMode || pendingSeamLinePairs.empty()) return false;
    // A single pending pair is measured on the side FreeSide gives, several on the second side of
    // the last one.
    const SeamLine* side = pendingSeamLinePairs.size() == 1
                               ? FreeSide()
                               : &pendingSeamLinePairs.elements.back()->secondLine;
    if (!side || !side->OwnerShape) return false;
    length = otherLength = side->GetLength(false);
    middle = MiddleOf(*side);
    return true;
}

} // namespace Sartorine
