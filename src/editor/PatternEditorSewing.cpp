// The sewing tools of the pattern window: segment sewing (mode 5), whose
// seam sides are whole outline lines picked one by one (with Shift, a chain
// of lines against one first side), the hover of the garment's seams under
// the pointer and the completion that hands the pending pairs to the
// garment as one undo step.
#include "editor/PatternEditor.h"

#include "core/Failure.h"
#include "core/ViewControlSettings.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "scene/ColorScheme.h"
#include "sewing/SeamLinePair.h"

#include <QCoreApplication>

#include <cfloat>

namespace Sartorine {

namespace {

constexpr int kSeamPairHoverMask = 13;

bool ShiftHeld() { return (HeldKeyState & ViewKeyShift) != 0; }

// Null is answered with false, so a shape pointer left empty by a missed pick can be passed
// straight in.
bool IsSewable(const Shape2D* shape)
{
    return shape && (shape->kind == KindPattern || shape->kind == KindShape2D);
}

// The index is a running count that can pass the end of the table, so it is wrapped by the palette
// size instead of being checked.
Vector3 PaletteColor(uint32_t index) { return SeamColorPalette[index % SeamPaletteSize]; }

// The whole line as a seam side: from its end back to its start when the
// pointer is on its second half, else from start to end.
void CoverWholeLine(SeamLine& side, Shape2D* shape, Line* line, bool forward,
                    const Vector3& color)
{
    if (forward)
        side.SetWithColor(shape, color, line, line, 0.0f, 1.0f, true);
    else
        side.SetWithColor(shape, color, line, line, 1.0f, 0.0f, false);
}

// The first sides of the pending pairs joined: from the first pair's start
// to the last pair's end, on the first pair's shape and in its direction.
void JoinFirstSides(const SeamLinePairList& pending, SeamLine& joined)
{
    // The list must hold at least one pair: front and back are read without a test. With a single
    // pair the joined side is simply that pair's first side.
    const SeamLine& first = pending.elements.front()->firstLine;
    const SeamLine& last = pending.elements.back()->firstLine;
    joined.Set(first.OwnerShape, first.StartLine, last.EndLine, first.StartT, last.EndT,
               first.Forward);
}


} // namespace

QString PatternEditor::InvalidSewingMessage()
{
    return QCoreApplication::translate("PatternEditor",
                                       "The difference between the sewing lines is "
                                       "disproportionately large, or there is an unusual "
                                       "overlapping of sewing lines.");
}

void PatternEditor::UpdateSeamLinePairHover(const Vector2& point, float radius)
{
    auto* shape = dynamic_cast<Shape2D*>(PickShape(point, radius, false, kSeamPairHoverMask, &camera));
    // A shape counts only if the pick left a line hovered on it; otherwise null is handed on, so
    // the highlight is still updated when the pointer is over nothing.
    seamLinePairs.UpdateHoverHighlight(shape && shape->HoveredLine ? shape : nullptr, point, radius);
}

// Sets hoveredShape, sewingLine and sewingLineT for the move and press handlers. Afterwards the
// two pointers are either both set, with a sewable shape, or both null.
void PatternEditor::PickSewingLine(const Vector2& point)
{
    float distance = FLT_MAX;
    auto* shape = dynamic_cast<Shape2D*>(
        PickNearestShape(point, kSewingPickRadius * camera.GetHalfPixelSize(), &distance, &camera));
    // The distance starts at FLT_MAX, and a pick that leaves it there is read as no hit.
    hoveredShape = distance < FLT_MAX ? shape : nullptr;
    sewingLine = hoveredShape ? hoveredShape->HoveredLine : nullptr;
    sewingLineT = sewingLine ? hoveredShape->HoveredParameter : 0.0f;
    if (!sewingLine || !IsSewable(hoveredShape)) {
        hoveredShape = nullptr;
        sewingLine = nullptr;
    }
}

// Gives the last pending pair, making one first if the list is empty, so callers may use front and
// back of the list afterwards.
SeamLinePair& PatternEditor::PendingPair()
{
    if (pendingSeamLinePairs.empty()) {
        // The pair a hover off the outlines let go comes back.
        SeamLinePair* pair = spareSeamLinePair ? spareSeamLinePair.release() : new SeamLinePair;
        pendingSeamLinePairs.push_back(pair);
    }
    return *pendingSeamLinePairs.elements.back();
}

void PatternEditor::EmptyPendingPairs()
{
    // Only a lone pair is put aside, and only while the spare slot is free; any other list goes
    // through Clear.
    if (pendingSeamLinePairs.size() == 1 && !spareSeamLinePair) {
        SeamLinePair* pair = pendingSeamLinePairs.elements.front();
        // The pointer is taken out of the list before the spare slot takes it over, so the pair
        // has one owner at a time. Both its sides are blanked because PendingPair hands it out
        // again as if new.
        pendingSeamLinePairs.elements.clear();
        pair->firstLine.SetWithColor(nullptr, Vector3(), nullptr, nullptr, 0.0f, 0.0f, true);
        pair->secondLine.SetWithColor(nullptr, Vector3(), nullptr, nullptr, 0.0f, 0.0f, true);
        spareSeamLinePair.reset(pair);
        return;
    }
    pendingSeamLinePairs.Clear(true);
}

// What a hover previews depends on sewingClicks: with 0 the first side follows the pointer, with 1
// the second side does, and from 2 on only a held Shift previews a further line. PendingPair runs
// before the branches, since they read the list's front and back.
bool PatternEditor::MoveSegmentSewing()
{
    const Vector2 point = currentPoint;
    PickSewingLine(point);
    PendingPair();
    SeamLinePairList& pending = pendingSeamLinePairs;
    const size_t clicks = size_t(sewingClicks);
    const bool shift = ShiftHeld();
    if (!sewingLine) {
        if (clicks == 0) {
            EmptyPendingPairs();
        } else if (clicks == 1) {
            // The first side was fixed by the click, so leaving the outlines empties only the
            // second one.
            pending.elements.back()->secondLine.SetWithColor(nullptr, Vector3(), nullptr, nullptr,
                                                             0.0f, 0.0f, true);
        } else if (shift && pending.size() == clicks) {
            // As many pairs as clicks means that the last pair is still a preview. The joined side
            // has to be taken while that pair is in the list, because it ends where the pair's
            // first side ends.
            JoinFirstSides(pending, joinedSide);
            pending.DivideLineInProportion(seamLinePairs, &joinedSide, true, 0.0f);
            pending.RemoveAt(pending.size() - 1);
        }
    } else if (clicks < 2) {
        SeamLinePair& pair = *pending.elements.front();
        // Both sides of a pair get the same colour, as seamCounter is not changed between the
        // clicks here. A parameter of exactly 0.5 already runs from end to start.
        CoverWholeLine(clicks == 0 ? pair.firstLine : pair.secondLine, hoveredShape, sewingLine,
                       sewingLineT < 0.5f, PaletteColor(seamCounter));
    } else if (shift) {
        ChainSegment();
    }
    UpdateSeamLinePairHover(point, kSewingPickRadius * camera.GetHalfPixelSize());
    return true;
}

// Previews one more second side for the joined first side. The caller guarantees a hovered line
// and at least two clicks.
void PatternEditor::ChainSegment()
{
    SeamLinePairList& pending = pendingSeamLinePairs;
    const size_t clicks = size_t(sewingClicks);
    // After two clicks there is one finished pair. The first chained hover adds a second, so size
    // 2 equals clicks 2 and later moves edit that pair; the next click makes it 3 against 2, and
    // the pair is fixed.
    const bool editingLast = pending.size() == clicks;
    // Joined before a pair is added below, since a new pair's first side is still empty and would
    // spoil the end of the stretch.
    JoinFirstSides(pending, joinedSide);
    bool chainForward = true;
    const bool chained = pending.FindSecondLineDirection(hoveredShape, chainForward, editingLast);
    SeamLinePair& last = *pending.elements.back();
    if (last.firstLine.OverlapsLine(hoveredShape, sewingLine)) return;
    if (last.secondLine.OverlapsLine(hoveredShape, sewingLine)) {
        // On the line already previewed, the pointer's half may still turn the direction, but only
        // if the chain does not dictate one.
        if (!chained)
            CoverWholeLine(last.secondLine, hoveredShape, sewingLine, sewingLineT < 0.5f,
                           last.secondLine.Color);
        return;
    }
    if (editingLast && pending.CoversLine(hoveredShape, sewingLine, true)) {
        pending.DivideLineInProportion(seamLinePairs, &joinedSide, true, 0.0f);
        pending.RemoveAt(pending.size() - 1);
        return;
    }
    // A preview keeps its colour while it is moved. With seamCounter 4 and one finished pair, the
    // new pair gets index 1 + 4 = 5; on the next move the size is 2, and 2 - 1 + 4 gives 5 again.
    const uint32_t colorIndex =
        uint32_t(editingLast ? pending.size() - 1 : pending.size()) + seamCounter;
    if (pending.size() < clicks) pending.push_back(new SeamLinePair);
    CoverWholeLine(pending.elements.back()->secondLine, hoveredShape, sewingLine,
                   chained ? chainForward : sewingLineT < 0.5f, PaletteColor(colorIndex));
    // The new pair has only a second side so far, so the joined first side is divided anew over
    // the whole list.
    pending.DivideLineInProportion(seamLinePairs, &joinedSide, false, PointGap());
}

void PatternEditor::PressSegmentSewing()
{
    // A press relies on the hover left by the last move.
    if (!IsSewable(hoveredShape) || !sewingLine) return;
    PendingPair();
    ++sewingClicks;
    // Forgetting the hover makes a second press without a move in between stop at the test above,
    // so it cannot count the same line twice.
    hoveredShape = nullptr;
    sewingLine = nullptr;
    // With Shift the pairs stay pending for FinishMultiSegmentSewing; without it the second click
    // completes the seam.
    if (ShiftHeld() || sewingClicks < 2) return;
    if (!pendingSeamLinePairs.AreAllValid(true)) {
        ShowMessageBox(InvalidSewingMessage());
        ResetEditState();
        return;
    }
    AddPendingSeamLinePairs();
}

void PatternEditor::FinishMultiSegmentSewing()
{
    SeamLinePairList& pending = pendingSeamLinePairs;
    if (sewingClicks < 2) return;
    const bool lastInvalid =
        toolMode == FreeSewingMode && !pending.empty() && pending.elements.back() &&
        !pending.elements.back()->IsValid(false, true);
    // Drops a last pair that was never clicked, seen by the size matching the clicks, or one that
    // free sewing left invalid. Three clicks with three pairs, for instance, leave two pairs.
    if (!pending.empty() && (lastInvalid || pending.size() == size_t(sewingClicks))) {
        JoinFirstSides(pending, joinedSide);
        joinedSide.NormalizeEnds();
        pending.DivideLineInProportion(seamLinePairs, &joinedSide, true, 0.0f);
        pending.RemoveAt(pending.size() - 1);
    }
    // Checked only after the preview is gone, so an unclicked line cannot make the clicked ones
    // fail.
    if (!pending.AreAllValid(true) || pending.HasMarkedLine()) {
        ShowMessageBox(InvalidSewingMessage());
        ResetEditState();
        return;
    }
    AddPendingSeamLinePairs();
}

bool PatternEditor::IsBuildingSeam() const
{
    // The first click fixes the first side; until then the pending pair only
    // follows the hover.
    const SeamLinePair* first = pendingSeamLinePairs.empty() ? nullptr : pendingSeamLinePairs[0];
    return sewingClicks >= 1 && first && first->firstLine.OwnerShape;
}

void PatternEditor::AddPendingSeamLinePairs()
{
    SeamLinePairList added;
    for (SeamLinePair* pair : pendingSeamLinePairs)
        if (pair) {
            // The garment is given copies, so the reset of the pending list below does not concern
            // them.
            auto* sewn = new SeamLinePair(pair->firstLine, pair->secondLine);
            sewn->ApplySewingStyle();
            added.push_back(sewn);
        }
    // The copies are cleared here only when they were not taken over.
    if (!AddSeamLinePairsWithUndo(added)) added.Clear(true);
    ResetEditState();
}

} // namespace Sartorine
