// Free sewing (mode 6): each seam side runs between two clicked places on
// an outline, its end following the pointer and snapping to the seam ends
// near it; the click table that finishes sides and pairs (with Shift, one
// first side sewn to several second sides); the typed length of the side
// being drawn.
#include "editor/PatternEditor.h"

#include "core/Failure.h"
#include "core/ViewControlSettings.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "scene/ColorScheme.h"
#include "sewing/SeamLinePair.h"


#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Sartorine {

namespace {

// Builds seams from presses and pointer moves in a list of pending pairs. Each move or press picks
// an outline place, updates the side being drawn and, for a press, appends to drawnPoints and runs
// FreeSewingClick. Two counters steer everything: an odd drawnPoints count means a side is under
// way, and sewingClicks counts the sides accepted so far, which tells FreeSide which side is live.
// With several second sides, the one first side is divided again over the pending pairs after each
// change.
bool ShiftHeld() { return (HeldKeyState & ViewKeyShift) != 0; }

Vector3 PaletteColor(size_t index) { return SeamColorPalette[index % SeamPaletteSize]; }

float ListParameter(const Line* line, float t) { return line ? line->ToListParameter(t) : 0.0f; }

// A list parameter past either end: wrapped on a closed outline, else held.
float WrapOrHold(float p, bool closed)
{
    // On a closed outline 1.25 becomes 0.25 and 1.0 becomes 0.0, while an open one holds both at
    // 1.0. One turn is added or removed at most, so p must lie between -1 and 2.
    if (p >= 1.0f) return closed ? p - 1.0f : 1.0f;
    if (p < 0.0f) return closed ? p + 1.0f : 0.0f;
    return p;
}

// The side's millimetres, a whole loop counting as the whole outline.
float CoveredLength(const SeamLine& side)
{
    if (!side.IsValid(false)) return 0.0f;
    const LineList& lines = side.OwnerShape->Lines;
    const float s = ListParameter(side.StartLine, side.StartT);
    const float e = ListParameter(side.EndLine, side.EndT);
    // Parameters 0 and 1 are the same place on a closed outline, so a side between them has no
    // length of its own to tell a full loop from nothing; WholeLoop decides.
    const bool ends = s == e || (s == 0.0f && e == 1.0f) || (s == 1.0f && e == 0.0f);
    if (lines.IsClosed() && side.WholeLoop && ends) return lines.totalLength;
    return side.GetLength(false);
}

void ClearSide(SeamLine& side)
{
    side.SetWithColor(nullptr, Vector3(), nullptr, nullptr, 0.0f, 0.0f, true);
}


} // namespace

SeamLine* PatternEditor::FreeSide()
{
    SeamLinePairList& pending = pendingSeamLinePairs;
    if (pending.empty() || !pending.elements.front()) return nullptr;
    // No side accepted yet means the first side is live, one accepted means its partner, and from
    // two on it is the second side of the newest pair.
    if (sewingClicks == 0) return &pending.elements.front()->firstLine;
    if (sewingClicks == 1) return &pending.elements.front()->secondLine;
    return pending.elements.back() ? &pending.elements.back()->secondLine : nullptr;
}

void PatternEditor::PickFreeSewingLine(const Vector2& point)
{
    PendingPair();
    const SeamLine* side = FreeSide();
    // An even count means no side is under way, so any outline may be picked.
    if (drawnPoints.size() % 2 == 0 || !side || !side->OwnerShape) {
        PickSewingLine(point);
        return;
    }
    // A side under way stays on its own outline.
    Shape2D* shape = side->OwnerShape;
    const bool hit =
        shape->PickLine(point, kSewingPickRadius * camera.GetHalfPixelSize(), &camera);
    // A miss clears the shape, line and parameter together, which UpdateFreeSeamLine reads as no
    // place under the pointer.
    hoveredShape = hit ? shape : nullptr;
    sewingLine = hit ? shape->HoveredLine : nullptr;
    sewingLineT = hit ? shape->HoveredParameter : 0.0f;
}

bool PatternEditor::MoveFreeSewing()
{
    const Vector2 point = currentPoint;
    PickFreeSewingLine(point);
    UpdateFreeSeamLine(PointGap());
    UpdateSeamLinePairHover(point, kSewingPickRadius * camera.GetHalfPixelSize());
    return true;
}

void PatternEditor::PressFreeSewing()
{
    PickFreeSewingLine(pressPoint);
    // A press off the outlines adds no point, which keeps the odd and even count in step with the
    // sides.
    if (!hoveredShape || !sewingLine) return;
    // Runs before the point is appended: the press that ends a side must still see an odd count,
    // or the side would be started anew.
    UpdateFreeSeamLine(PointGap());
    drawnPoints.push_back(pressPoint);
    FreeSewingClick(ShiftHeld());
}

void PatternEditor::UpdateFreeSeamLine(float tolerance)
{
    SeamLine* live = FreeSide();
    if (!live) return;
    const bool started = drawnPoints.size() % 2 == 1;
    // From the third side on the side being drawn is the one a Shift click
    // started: until then there is none to preview.
    if (sewingClicks >= 2 && (!started || size_t(sewingClicks) > pendingSeamLinePairs.size()))
        return;
    // From the third side on the work is done on a scratch copy, refreshed from the live side each
    // time, so a preview that StoreFreeSide does not store leaves the pair unchanged.
    SeamLine& side = sewingClicks >= 2 ? freeSideScratch : *live;
    if (sewingClicks >= 2) side = *live;
    if (!hoveredShape || !sewingLine) {
        // Off the outlines, a side under way shrinks back to its start but keeps it; one not yet
        // started is emptied.
        if (started) {
            side.EndLine = side.StartLine;
            side.EndT = side.StartT;
            side.WholeLoop = false;
        } else {
            ClearSide(side);
        }
        StoreFreeSide(side);
        return;
    }

    // The seam ends on this outline the end may snap to.
    snapLines.clear();
    // snapLines and snapParameters are parallel: each parameter belongs to the line at the same
    // index.
    snapParameters.clear();
    auto addEnds = [&](const SeamLine& s, bool withStart, bool withEnd) {
        // Parameters of another outline mean nothing here. Unset sides drop out too, since
        // hoveredShape is not null at this point.
        if (s.OwnerShape != hoveredShape) return;
        if (withStart) {
            snapLines.push_back(s.StartLine);
            snapParameters.push_back(s.StartT);
        }
        if (withEnd) {
            snapLines.push_back(s.EndLine);
            snapParameters.push_back(s.EndT);
        }
    };
    for (const SeamLinePair* pair : seamLinePairs) {
        if (!pair) continue;
        addEnds(pair->firstLine, true, true);
        addEnds(pair->secondLine, true, true);
    }
    for (const SeamLinePair* pair : pendingSeamLinePairs) {
        if (!pair) continue;
        for (const SeamLine* s : {&pair->firstLine, &pair->secondLine}) {
            // The live side's end is the thing being moved, so it must not attract itself; its
            // start counts once the side is under way.
            if (s == live)
                addEnds(*s, started, false);
            else
                addEnds(*s, true, true);
        }
    }
    LineList& lines = hoveredShape->Lines;
    // The place that makes the second sides as long as the first side.
    if (started && sewingClicks > 0 && side.OwnerShape && lines.totalLength > 0.0f) {
        // Sums the first sides and takes off the second sides except the last, leaving the length
        // still to be matched. First sides of 200 and 100 with a finished second side of 200 leave
        // 100.
        float r = 0.0f;
        const size_t n = pendingSeamLinePairs.size();
        for (size_t k = 0; k < n; ++k) {
            const SeamLinePair* pair = pendingSeamLinePairs.elements[k];
            if (!pair) continue;
            r += CoveredLength(pair->firstLine);
            if (k + 1 < n) r -= CoveredLength(pair->secondLine);
        }
        if (r > 0.0f) {
            const float start = ListParameter(side.StartLine, side.StartT);
            float p = start + (side.Forward ? r : -r) / lines.totalLength;
            // Brings the place back into one turn in either direction: on a 1000 mm outline, 300
            // mm forward from 0.9 gives 1.2 and so 0.2, and 300 mm backward from 0.1 gives -0.2
            // and so 0.8.
            p -= std::floor(p);
            float local = 0.0f;
            if (Line* line = lines.FindLineAt(p, local)) {
                snapLines.push_back(line);
                snapParameters.push_back(local);
            }
        }
    }
    float t = sewingLineT;
    lines.FindNearestParameter(*sewingLine, t, snapLines, snapParameters, tolerance, false);
    // A live side exists only with a pending pair, so size() - 1 cannot wrap below zero.
    const Vector3 color = PaletteColor(pendingSeamLinePairs.size() - 1 + seamCounter);

    if (!started) {
        side.SetWithColor(hoveredShape, color, sewingLine, sewingLine, t, t, true);
        side.WholeLoop = false;
        // Each new side has to choose its direction afresh on a closed outline.
        directionDecided = false;
    } else if (hoveredShape == side.OwnerShape) {
        side.Color = color;
        side.EndLine = sewingLine;
        side.EndT = t;
        const float s = ListParameter(side.StartLine, side.StartT);
        const float e = ListParameter(side.EndLine, side.EndT);
        if (!lines.IsClosed()) {
            side.Forward = e >= s;
        } else if (!directionDecided) {
            // The first non-zero difference fixes the direction until the next side starts.
            // Deciding on each move could flip the side as its end travels on round the loop.
            const float d = lines.ParameterDifference(s, e);
            if (d != 0.0f) {
                side.Forward = d > 0.0f;
                directionDecided = true;
            }
        }
        side.NormalizeEnds();
    } else {
        // A side cannot span two outlines, so over a different one it shrinks to its start.
        side.EndLine = side.StartLine;
        side.EndT = side.StartT;
        side.WholeLoop = false;
    }
    StoreFreeSide(side);
}

void PatternEditor::StoreFreeSide(const SeamLine& side)
{
    if (sewingClicks < 2) return; // drawn in place
    if (!ShiftHeld()) return;
    SeamLinePairList& pending = pendingSeamLinePairs;
    // Not null here: the caller got its live side from FreeSide, which checks the last pair.
    SeamLinePair& last = *pending.elements.back();
    last.secondLine = side;
    // Comes before the validity test, because dividing the first side changes the line that last
    // is tested with.
    RedistributeFirstSide(false, kMinimumPointGap);
    const bool sewable = last.IsValid(false, true) && !pending.OverlapsLine(&last.secondLine);
    last.firstLine.Marked = last.secondLine.Marked = !sewable;
}

void PatternEditor::RedistributeFirstSide(bool excludeLast, float tolerance)
{
    SeamLinePairList& pending = pendingSeamLinePairs;
    // A single pair holds the whole first side, so there is nothing to divide.
    if (pending.size() < 2) return;
    const SeamLine& first = pending.elements.front()->firstLine;
    // The end of the last first side that has one.
    const SeamLine* last = nullptr;
    // The test runs before the decrement, so the unsigned k covers size - 1 down to 0 without
    // wrapping. A pair just added has no valid first side yet and is passed over.
    for (size_t k = pending.size(); k-- > 0 && !last;)
        if (pending.elements[k] && pending.elements[k]->firstLine.IsValid(false))
            last = &pending.elements[k]->firstLine;
    if (!last) return;
    // Earlier divisions left each pair only a share, so the full side is rebuilt from the front
    // pair's start to the end of the last valid share.
    joinedSide.Set(first.OwnerShape, first.StartLine, last->EndLine, first.StartT, last->EndT,
                   first.Forward);
    // Lets a first side that ends where it starts count as the full outline when it is divided.
    joinedSide.WholeLoop = true;
    joinedSide.NormalizeEnds();
    pending.DivideLineInProportion(seamLinePairs, &joinedSide, excludeLast, tolerance);
}

bool PatternEditor::RefuseFreeSewing()
{
    ShowMessageBox(InvalidSewingMessage());
    ResetEditState();
    return false;
}

bool PatternEditor::FreeSewingClick(bool multi)
{
    SeamLinePairList& pending = pendingSeamLinePairs;
    if (pending.empty()) return false;
    const size_t n = drawnPoints.size();
    SeamLinePair& firstPair = *pending.elements.front();
    // The first press only sets a start; UpdateFreeSeamLine has already placed it.
    if (n == 1) return true;
    if (n == 2) {
        // Set before IsValid, so that a double click is judged as a full loop.
        if (doubleClick) firstPair.firstLine.WholeLoop = true;
        if (!firstPair.firstLine.IsValid(false)) return RefuseFreeSewing();
        ++sewingClicks;
        hoveredShape = nullptr;
        return true;
    }
    // The second side may not start inside the first one on the same outline.
    if (n == 3) {
        const SeamLine& first = firstPair.firstLine;
        const SeamLine& second = firstPair.secondLine;
        if (first.OwnerShape == second.OwnerShape &&
            first.ContainsParameter(ListParameter(second.StartLine, second.StartT), false))
            return RefuseFreeSewing();
        return true;
    }
    // From the fourth press on, a press without Shift finishes the pairs, whether the point count
    // is even or odd.
    if (!multi) {
        SeamLine& second = pending.elements.back()->secondLine;
        if (doubleClick) second.WholeLoop = true;
        if (!second.IsValid(false) || !pending.AreAllValid(true)) return RefuseFreeSewing();
        AddPendingSeamLinePairs();
        return true;
    }
    if (n % 2 == 0) {
        SeamLine& second = pending.elements.back()->secondLine;
        if (doubleClick) {
            second.WholeLoop = true;
            const float s = ListParameter(second.StartLine, second.StartT);
            const float e = ListParameter(second.EndLine, second.EndT);
            const bool whole = s == e || (s == 0.0f && e == 1.0f) || (s == 1.0f && e == 0.0f);
            // Clears a mark left by the preview, since HasMarkedLine below would otherwise reject
            // the full loop.
            if (second.OwnerShape && second.OwnerShape->Lines.IsClosed() && whole)
                second.Marked = false;
        }
        RedistributeFirstSide(false, 0.0f);
        if (pending.AreAllValid(false) && !pending.HasMarkedLine()) {
            hoveredShape = nullptr;
            ++sewingClicks;
            return true;
        }
        if (pending.size() > 1) {
            // Must precede the removal: the last pair may hold the final share of the first side,
            // and RedistributeFirstSide needs its end to rebuild the full side. Removing the pair
            // first would shorten the seam.
            RedistributeFirstSide(true, 0.0f);
            pending.RemoveAt(pending.size() - 1);
            return false;
        }
        return RefuseFreeSewing();
    }
    // A further second side starts.
    if (size_t(sewingClicks) <= pending.size()) return true;
    // With two sides accepted and one pair pending, the fifth press gets here and makes the second
    // pair. It has no share of the first side until RedistributeFirstSide runs below.
    auto* pair = new SeamLinePair;
    pending.push_back(pair);
    const Vector3 color = PaletteColor(pending.size() - 1 + seamCounter);
    if (hoveredShape && sewingLine) {
        pair->secondLine.SetWithColor(hoveredShape, color, sewingLine, sewingLine, sewingLineT,
                                      sewingLineT, true);
        pair->secondLine.WholeLoop = false;
    }
    RedistributeFirstSide(false, kMinimumPointGap);
    const bool sewable = pair->IsValid(false, true) && !pending.OverlapsLine(&pair->secondLine);
    pair->firstLine.Marked = pair->secondLine.Marked = !sewable;
    return true;
}

bool PatternEditor::SetFreeSewingLength(const Vector2& point, float length, bool multi)
{
    SeamLine* side = FreeSide();
    Shape2D* shape = pickedShape ? pickedShape : hoveredShape;
    // Written as a negated comparison so that a NaN length is refused along with zero.
    if (!side || !side->OwnerShape || !side->EndLine || !shape || !(shape->Lines.totalLength > 0.0f))
        return false;
    const float outline = shape->Lines.totalLength;
    float x = std::clamp(length / outline, 0.0f, 1.0f);
    // Turns the typed length into the change still needed: on a 1000 mm outline, 300 typed for a
    // side now covering 0.2 leaves 0.1, and a shorter length gives a negative x that pulls the end
    // back.
    x -= side->GetFraction(false) * side->OwnerShape->Lines.totalLength / outline;
    LineList& lines = side->OwnerShape->Lines;
    const float p = WrapOrHold(ListParameter(side->EndLine, side->EndT) + (side->Forward ? x : -x),
                               lines.IsClosed());
    float local = 0.0f;
    if (Line* line = lines.FindLineAt(p, local)) {
        side->EndLine = line;
        side->EndT = local;
    }
    side->NormalizeEnds();
    // Counts as a press, so FreeSewingClick finds the same even count as after a click that ends a
    // side.
    drawnPoints.push_back(point);
    seamLinePairs.SnapSeamLineEnds(side, kMinimumPointGap);
    return FreeSewingClick(multi);
}

} // namespace Sartorine
