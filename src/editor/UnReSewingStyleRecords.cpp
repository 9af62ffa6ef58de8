/*
 * Undoes and redoes two kinds of sewing-style change on seams. A reversed direction is simply
 * inverted again, while a chosen side needs both values, so that record swaps two side lists
 * before it applies one. Both records expect the change to be made already when they are built,
 * and both show the first listed element after construction and after each step.
 */
#include "editor/UnReSewingStyleRecords.h"

#include "core/frame/MainFrameBase.h"
#include "editor/PatternEditor.h"
#include "pattern/seams/SeamLine.h"
#include "sewing/SeamLinePair.h"

#include <utility>

namespace Sartorine {

namespace {

// An empty list arrives here as a null element, which is passed on to the frame.
void ShowFirstStyleElement(PatternEditor* editor, Element* first)
{
    if (editor && editor->mainFrame) editor->mainFrame->ShowElementProperties(first);
}

} // namespace

UnReReverseSewingStyleDirection::UnReReverseSewingStyleDirection(PatternEditor* editor,
                                                                 std::vector<SeamLine*> lines_)
    : UnReFunctionCloth(editor),
      lines(std::move(lines_)),
      owner(editor)
{
    ShowFirstStyleElement(owner, lines.empty() ? nullptr : lines.front());
}

void UnReReverseSewingStyleDirection::Invert(SeamLine& line)
{
    // The flag turns first, so that the regions are rebuilt for the new direction.
    line.Reversed = !line.Reversed;
    line.RebuildRegions();
}

void UnReReverseSewingStyleDirection::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (SeamLine* line : lines)
        if (line) Invert(*line);
    ShowFirstStyleElement(owner, lines.empty() ? nullptr : lines.front());
}

UnReReverseSewingStyleForSeamLinePairList::UnReReverseSewingStyleForSeamLinePairList(
    PatternEditor* editor, std::vector<SeamLinePair*> pairs_, std::vector<int32_t> before,
    std::vector<int32_t> after)
    : UnReFunctionCloth(editor),
      pairs(std::move(pairs_)),
      sidesToApply(std::move(before)),
      otherSides(std::move(after)),
      owner(editor)
{
    ShowFirstStyleElement(owner, pairs.empty() ? nullptr : pairs.front());
}

void UnReReverseSewingStyleForSeamLinePairList::ApplySide(SeamLinePair& pair, int32_t side)
{
    if (pair.styleSide == side) return;
    pair.styleSide = side;
    pair.ApplySewingStyle();
}

void UnReReverseSewingStyleForSeamLinePairList::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    // With before {0} and after {1}, undo swaps first, leaving {0} in otherSides, and applies 0;
    // redo swaps back and applies 1. Without the swap, undo would apply the side already set.
    std::swap(sidesToApply, otherSides);
    // otherSides now holds what this step applies.
    for (size_t i = 0; i < pairs.size() && i < otherSides.size(); ++i)
        if (pairs[i]) ApplySide(*pairs[i], otherSides[i]);
    ShowFirstStyleElement(owner, pairs.empty() ? nullptr : pairs.front());
}

} // namespace Sartorine
