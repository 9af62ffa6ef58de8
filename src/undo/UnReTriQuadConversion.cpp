/*
 * Switches patterns between the two mesh kinds by writing one stored bit into each pattern's
 * quadMode, matched by list position.
 */
#include "undo/UnReTriQuadConversion.h"

#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"

#include <utility>

namespace Sartorine {

UnReTriQuadConversion::UnReTriQuadConversion(Editor2D* owner, const PatternList& list, std::vector<bool> before,
                                             std::vector<bool> after)
    : UnReFunctionCloth(owner), quadBefore(std::move(before)), quadAfter(std::move(after))
{
    patterns = list;
}

void UnReTriQuadConversion::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    ApplyState(editor, true);
}

void UnReTriQuadConversion::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    ApplyState(editor, false);
}

void UnReTriQuadConversion::ApplyState(Editor2D* editor, bool undoing)
{
    auto* patternEditor = dynamic_cast<PatternEditor*>(editor);
    // Any other kind of editor has no pattern list, so nothing changes.
    if (!patternEditor) return;
    const std::vector<bool>& bits = undoing ? quadBefore : quadAfter;
    const PatternList& current = patternEditor->patterns;
    // Stops at the shorter of the two lists. A null pattern is skipped but still uses up its bit,
    // so later positions stay matched.
    for (size_t d = 0; d < current.size() && d < bits.size(); ++d)
        if (Pattern* p = current[d]) p->quadMode = bits[d];
}

int UnReTriQuadConversion::StampUpdateLevel()
{
    // Never lowers a level already above 7, and the result is 7 even for an empty list.
    for (Pattern* p : patterns)
        if (p && p->UpdateLevel < 7) p->UpdateLevel = 7;
    return 7;
}

} // namespace Sartorine
