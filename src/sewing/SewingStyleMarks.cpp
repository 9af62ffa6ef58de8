// SewingStylePropertyLibrary: the usage marks the style list shows, from the
// seam pairs and thick lines of the pattern editor and the current cloth.
#include "sewing/SewingStyleProperty.h"

#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/GarmentLink.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ThickParametricLine.h"
#include "sewing/SeamLinePair.h"

namespace Sartorine {

namespace {

// Takes the style of each pair's first line; the second line's style is not looked at. Several
// pairs may share a style, so mark can run more than once on it and must give the same result each
// time.
template <typename Mark> void ForEachFirstLineStyle(SeamLinePairList& pairs, bool selectedOnly, Mark mark)
{
    for (SeamLinePair* pair : pairs)
        if (pair && pair->firstLine.SewingStyle && (!selectedOnly || pair->IsSelected()))
            mark(pair->firstLine.SewingStyle);
}

// Visits a pattern's own thick lines, then those of its inner shapes. It goes one level deep:
// shapes inside an inner shape are not searched.
template <typename Mark> void ForEachThickLineStyle(PatternList& patterns, bool selectedOnly, Mark mark)
{
    auto visit = [&](Shape2D* shape) {
        for (ThickParametricLine* line : shape->ThickLines)
            if (line && line->SewingStyle && (!selectedOnly || line->IsSelected())) mark(line->SewingStyle);
    };
    for (Pattern* pattern : patterns) {
        if (!pattern) continue;
        visit(pattern);
        for (Shape2D* inner : pattern->innerShapes)
            if (inner) visit(inner);
    }
}

} // namespace

void SewingStylePropertyLibrary::MarkSelectedStyles()
{
    // Clearing comes before marking, since the marks below only ever switch the flag on; a style
    // deselected since the last call would otherwise keep it.
    if (linkedLibrary)
        for (SewingStyleProperty* style : *linkedLibrary)
            if (style) style->SetFlagCValue(false);
    const auto mark = [](SewingStyleProperty* style) { style->SetFlagCValue(true); };
    // Without an editor or a current garment that source is skipped, and the cleared flags stand.
    if (EditingState* editor = Editing()) {
        ForEachFirstLineStyle(editor->EditedSeamPairs(), true, mark);
        ForEachThickLineStyle(editor->EditedPatterns(), true, mark);
    }
    if (GarmentLink* cloth = CurrentGarment()) ForEachFirstLineStyle(cloth->SeamPairs(), true, mark);
}

void SewingStylePropertyLibrary::MarkUsedStyles()
{
    // Clears this library's own elements, whereas the selection marks clear the linked library.
    for (SewingStyleProperty* style : elements)
        if (style) style->SetFlagDValue(false);
    const auto mark = [](SewingStyleProperty* style) { style->SetFlagDValue(true); };
    if (EditingState* editor = Editing()) {
        ForEachFirstLineStyle(editor->EditedSeamPairs(), false, mark);
        ForEachThickLineStyle(editor->EditedPatterns(), false, mark);
    }
    // The garment's thick lines count here as well, unlike in the selection marks.
    if (GarmentLink* cloth = CurrentGarment()) {
        ForEachFirstLineStyle(cloth->SeamPairs(), false, mark);
        ForEachThickLineStyle(cloth->Patterns(), false, mark);
    }
}

} // namespace Sartorine
