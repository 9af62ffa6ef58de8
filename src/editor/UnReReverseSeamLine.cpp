/*
 * Replays a seam reversal by reversing again, so one routine serves undo and redo and no old
 * values are stored. The constructor changes no seam: it expects pairs that are already reversed.
 */
#include "editor/UnReReverseSeamLine.h"

#include "core/frame/MainFrameBase.h"
#include "editor/Editor2D.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/SeamLinePair.h"

#include <utility>

namespace Sartorine {

UnReReverseSeamLine::UnReReverseSeamLine(Editor2D* editor, std::vector<SeamLinePair*> reversed)
    : UnReFunctionCloth(editor),
      pairs(std::move(reversed))
{
    ShowFirstPair(editor);
}

// The seam page shows the first pair's new direction.
void UnReReverseSeamLine::ShowFirstPair(Editor2D* editor) const
{
    if (editor && editor->mainFrame && !pairs.empty()) editor->mainFrame->ShowElementProperties(pairs.front());
}

void UnReReverseSeamLine::Reverse(SeamLine& line)
{
    // Line and parameter move together, because a parameter has meaning only on its own line: (A,
    // 0.2) to (B, 0.7) becomes (B, 0.7) to (A, 0.2).
    std::swap(line.StartLine, line.EndLine);
    std::swap(line.StartT, line.EndT);
    // The cached ends follow the ends they were taken from.
    std::swap(line.CachedStart, line.CachedEnd);
    line.Forward = !line.Forward;
}

void UnReReverseSeamLine::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (SeamLinePair* pair : pairs) Reverse(pair->firstLine);
    ShowFirstPair(editor);
}

int UnReReverseSeamLine::StampUpdateLevel()
{
    // Both sides are stamped though only the first line turns. A side without an owner shape is
    // skipped.
    for (SeamLinePair* pair : pairs)
        for (Shape2D* shape : {pair->firstLine.OwnerShape, pair->secondLine.OwnerShape})
            if (shape) shape->UpdateLevel = 7;
    return 7;
}

} // namespace Sartorine
